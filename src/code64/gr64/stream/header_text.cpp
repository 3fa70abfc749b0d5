// Expansion of command templates: groups chosen by their condition, items in
// order, setting references through the value-kind table and the special
// texts of fields with a special selector.
#include "gr64/stream/header_text.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <winddi.h>
#include <winspool.h>
#include "description/block/description_block.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "gr64/device/settings_variants.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/chapter_module.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/library/thread_slot.h"
#include "settings/text/ansi_text.h"

namespace {

// Special selectors of fields whose text is made here.
enum Selector : uint64_t {
  // AppendSpecialText compares these numbers with the selector of a field's entry. A selector that
  // is not listed, such as 4 or 8, leaves the field to the value-kind table.
  kSelectTime = 1,
  kSelectMargin = 2,
  kSelectDriverName = 3,
  kSelectIniPath = 5,
  kSelectLogFile = 6,
  kSelectDriverFile = 7,
  kSelectShiftX = 9,
  kSelectShiftY = 10,
  kSelectChapters = 11,
  kSelectDriverDirectory = 12,
  kSelectLocalized = 13,
};

// This one is a single bit tested within a kind, while kKindFontTable is compared with the whole
// kind.
constexpr uint16_t kKindNoText = 0x2000;
constexpr uint16_t kKindFontTable = 0x401;
constexpr size_t kAnsiTextBytes = 262;

// The text being built: counted in the size pass, written in the fill pass,
// never past the capacity the size pass measured.
struct TextSink {
  char* buffer;       // null in the size pass
  uint32_t capacity;  // 0: no limit (size pass)
  uint32_t length;

  void Append(const char* text, size_t n) {
    if (!text) return;
    for (size_t i = 0; i < n; ++i) {
      if (buffer) {
        // A fill pass with a capacity of 0 writes nothing at all. Otherwise the text is cut at the
        // capacity and length stops there.
        if (length >= capacity) return;
        buffer[length] = text[i];
      }
      ++length;
    }
  }
  void Append(const char* text) {
    if (text) Append(text, std::strlen(text));
  }
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  // The last character written, replaced (the closing quote of a list line).
  void ReplaceLast(char c) {
    // The length does not change, so the size pass needs no counterpart to this replacement.
    if (length == 0) return;
    if (buffer && length - 1 < capacity) buffer[length - 1] = c;
  }
};

// What both passes of one expansion must see alike: the clock the size pass
// read, packed into one per-thread slot as year, month, day, hour, minute and
// second, so the fill pass prints the time the size pass measured.
ThreadSlot g_snapshotClock;
static_assert(sizeof(uintptr_t) >= 8, "the packed clock needs 48 bits");

// The year sits from bit 40 up and each smaller unit takes one byte, so 14:07:09 fills the low 24
// bits with 0x0E0709. SnapshotClock must unpack in the same layout.
void SaveSnapshotClock(const ENG_TIME_FIELDS& t) {
  uint64_t packed = uint64_t(t.usYear) << 40 | uint64_t(t.usMonth & 0xFF) << 32 | uint64_t(t.usDay & 0xFF) << 24 |
                    uint64_t(t.usHour & 0xFF) << 16 | uint64_t(t.usMinute & 0xFF) << 8 | uint64_t(t.usSecond & 0xFF);
  g_snapshotClock.Set(uintptr_t(packed));
}

// The slot belongs to the thread, so the fill pass has to run on the thread of its size pass.
// Another size pass on that thread in between would replace the time.
ENG_TIME_FIELDS SnapshotClock() {
  uint64_t packed = g_snapshotClock.Get();
  ENG_TIME_FIELDS t{};
  t.usYear = USHORT(packed >> 40);
  t.usMonth = USHORT(packed >> 32 & 0xFF);
  t.usDay = USHORT(packed >> 24 & 0xFF);
  t.usHour = USHORT(packed >> 16 & 0xFF);
  t.usMinute = USHORT(packed >> 8 & 0xFF);
  t.usSecond = USHORT(packed & 0xFF);
  return t;
}

struct Affix {
  const char* prefix;
  const char* suffix;
};

// Block records sit wherever the layout put them: each is copied out.
OptionNode NodeOf(const OptionNode* node) { return LoadRecord<OptionNode>(node); }

// A missing node or command gives two null pointers, which Append skips, so the value is then
// printed bare.
Affix AffixOf(const OptionNode* node) {
  if (!node) return {nullptr, nullptr};
  const OptionCommandRecord* command = NodeOf(node).command;
  if (!command) return {nullptr, nullptr};
  auto c = LoadRecord<OptionCommandRecord>(command);
  return {c.first, c.second};
}

void AppendAffixed(const Affix& affix, const char* text, TextSink& out) {
  out.Append(affix.prefix);
  out.Append(text);
  out.Append(affix.suffix);
}

void AppendAffixed(const Affix& affix, const std::string& text, TextSink& out) {
  AppendAffixed(affix, text.c_str(), out);
}

std::string Ansi(const WCHAR* text, int bytes = int(kAnsiTextBytes) - 2) {
  if (!text) return {};
  // The buffer has a fixed size, so `bytes` must not exceed kAnsiTextBytes; callers here pass 32
  // or take the default of 260. Zero filling and the forced last zero keep the result terminated.
  char buffer[kAnsiTextBytes] = {};
  WideToAnsi(buffer, text, bytes);
  buffer[kAnsiTextBytes - 1] = 0;
  return buffer;
}

// Text from outside the description (settings, names, paths) inside a PJL
// line: a double quote or a control byte would end the value or the line and
// let the text say something of its own, so each becomes an apostrophe.
std::string PjlSafe(std::string text) {
  // One byte replaces one byte, so the length is unchanged. The unsigned cast keeps bytes from
  // 0x80 up out of the control range where char is signed.
  for (char& c : text)
    if (c == '"' || static_cast<unsigned char>(c) < 0x20) c = '\'';
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + PjlSafe(text) + "\""; }

const OptionValue* FindValue(const OptionNode* node, uint32_t choice) {
  // Only the low 16 bits are compared, so a choice of 0x10005 finds the value with id 5, and the
  // first match wins. The result points into the description block, so its fields must be read
  // through LoadRecord.
  for (auto* v = static_cast<const OptionValue*>(NodeOf(node).valueData); v; v = LoadRecord<OptionValue>(v).next)
    if (uint16_t(LoadRecord<OptionValue>(v).choiceId) == uint16_t(choice)) return v;
  return nullptr;
}

const char* CommandOf(const OptionValue* v) { return LoadRecord<OptionValue>(v).command; }

// The number of a number option in the printer's unit: choice x multiplier /
// divisor. The sheet owns the range record's first words (the edit's unit
// string, digit count, decimal factor and page size), so the printer's scale
// is the seventh and eighth numbers; a 0 there is a scale not given (1), so
// a record that gives none prints the value the user chose as it is.
bool NumberOf(const OptionNode* node, uint64_t value, uint64_t extraMul, uint64_t extraDiv, int64_t* out) {
  const void* at = NodeOf(node).valueData;
  if (!at) return false;
  const RangeValue range = LoadRecord<RangeValue>(at);
  uint64_t multiplier = 1, divisor = 1;
  RangeScale(range, &multiplier, &divisor);
  // All factors are multiplied before the single division, so rounding happens once: choice 7 with
  // multiplier 10 and divisor 4 gives 70 / 4 = 17, where dividing first would give 10. A zero
  // divisor makes the function fail, and its callers then print nothing.
  uint64_t below = divisor * extraDiv;
  if (below == 0) return false;
  *out = int64_t(int32_t(uint32_t(value * multiplier * extraMul / below)));
  return true;
}

// Value-kind handlers: the text of the setting's value; -1 on failure.
typedef int (*ValueTextHandler)(SettingsContext* ctx, const OptionNode* node, const FieldEntry* entry,
                                uint32_t choice, TextSink& out);

int ListValueText(SettingsContext*, const OptionNode* node, const FieldEntry*, uint32_t choice, TextSink& out) {
  // An unknown choice prints nothing, not even the prefix, and still counts as success. A value
  // found without a command prints prefix and suffix alone.
  if (const OptionValue* v = FindValue(node, choice)) AppendAffixed(AffixOf(node), CommandOf(v), out);
  return 0;
}

// The entry is not used here, which lets AppendChapterLines pass null for it.
int BooleanValueText(SettingsContext*, const OptionNode* node, const FieldEntry*, uint32_t choice, TextSink& out) {
  if (const void* at = NodeOf(node).valueData) {
    auto b = LoadRecord<BooleanRecord>(at);
    AppendAffixed(AffixOf(node), choice ? b.trueCommand : b.falseCommand, out);
  }
  return 0;
}

int NumberValueText(SettingsContext*, const OptionNode* node, const FieldEntry*, uint32_t choice, TextSink& out) {
  int64_t n;
  if (NumberOf(node, choice, 1, 1, &n)) AppendAffixed(AffixOf(node), std::to_string(int32_t(n)), out);
  return 0;
}

int StringValueText(SettingsContext* ctx, const OptionNode* node, const FieldEntry* entry, uint32_t,
                    TextSink& out) {
  const BYTE* at = GetFieldAddress(ctx, entry);
  // The -1 travels up through ExpandItems and ends the whole expansion, unlike a missing list
  // value.
  if (!at) return -1;
  uint32_t type = uint32_t(entry->type);
  uint32_t kind = FieldTypeKind(type);
  // These kinds hold wide text and their size is in bytes: a 64-byte field has 32 characters and
  // gets a 66-byte ANSI buffer, two bytes for each character and two for the end. An empty wide
  // text still prints prefix and suffix; an empty narrow text prints nothing.
  if (kind == 11 || kind == 13) {
    size_t chars = FieldTypeSize(type) / 2;
    std::u16string wide(chars, u'\0');
    std::memcpy(wide.data(), at, chars * 2);
    std::string text(chars * 2 + 2, '\0');
    WideToAnsi(text.data(), wide.c_str(), int(chars * 2 + 2));
    AppendAffixed(AffixOf(node), PjlSafe(text.c_str()), out);
  } else if (at[0]) {
    // strnlen stops at the field's size, since a narrow text may fill the field without a closing
    // zero.
    std::string text(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), FieldTypeSize(type)));
    AppendAffixed(AffixOf(node), PjlSafe(text), out);
  }
  return 0;
}

struct ValueKindHandlerEntry {
  uint16_t kind;
  ValueTextHandler handler;
};

// The whole kind must match a row, and the null handler ends the search. A kind without a row
// prints nothing and is no error.
const ValueKindHandlerEntry kValueKindHandlers[] = {
    {0x001, ListValueText},
    {0x004, BooleanValueText},
    {0x008, NumberValueText},
    {0x010, StringValueText},
    {0x101, ListValueText},
    {0x201, ListValueText},
    {0x401, ListValueText},
    {0, nullptr},
};

// "@PJL SET SUBFONTTABLE" after a font-table value whose substitution is on.
void AppendSubstitutionLine(SettingsContext* ctx, const OptionNode* node, uint32_t choice, TextSink& out) {
  const OptionValue* value = FindValue(node, choice);
  // A pair count of 0 on the chosen value means that substitution is off, and the line is left
  // out.
  if (!value || LoadRecord<FontOptionValue>(value).pairCount == 0) return;
  int64_t count = int64_t(GetOptionValue(ctx, kField_zdmFontTableNum));
  const auto* table = static_cast<const WCHAR*>(GetFontTableArray(ctx, kField_zdmFontTable));
  if (!table || count <= 0) return;
  out.Append("@PJL SET SUBFONTTABLE = \"");
  for (int64_t i = 0; i < count; ++i) {
    // Each pair takes 64 characters, two names of up to 32 that need not be terminated; the limit
    // of 32 passed to Ansi goes with that layout.
    const WCHAR* entry = table + 64 * i;
    out.Append(PjlSafe(Ansi(entry, 32)));
    out.Append("+");
    out.Append(PjlSafe(Ansi(entry + 32, 32)));
    out.Append("/");
  }
  // Every pair ends in a slash, so the last one turns into the closing quote: "A+B/C+D/ becomes
  // "A+B/C+D".
  out.ReplaceLast('"');
  out.Append(" \r\n");
}

// "@PJL SET DEVFONTID" from the device-font table.
void AppendDeviceFontLine(SettingsContext* ctx, TextSink& out) {
  int64_t count = int64_t(int32_t(GetOptionValue(ctx, kField_zdmDeviceFontNum)));
  const auto* table = static_cast<const BYTE*>(GetFontTableArray(ctx, kField_zdmDeviceFont));
  if (!table || count <= 0) return;
  out.Append("@PJL SET DEVFONTID = \"");
  for (int64_t i = 0; i < count; ++i) {
    // A record is 68 bytes: a 4-byte word whose low half is the number, then a name of 32 wide
    // characters. A number of 0xFFFF marks a record to skip.
    const BYTE* record = table + 68 * i;
    uint32_t word;
    std::memcpy(&word, record, 4);
    if (uint16_t(word) == 0xFFFF) continue;
    // One character longer than the stored name, so a name that fills all 32 is still terminated.
    WCHAR name[33] = {};
    std::memcpy(name, record + 4, 64);
    out.Append(std::to_string(uint16_t(word)));
    out.Append("+");
    out.Append(PjlSafe(Ansi(name, 32)));
    out.Append("/");
  }
  out.ReplaceLast('"');
  out.Append(" \r\n");
}

// The text of a value of a field's option, by stored field value.
std::string ValueTextOf(SettingsContext* ctx, uint16_t fieldId, uint64_t value) {
  const OptionNode* node = FindOptionNode(fieldId, ctx);
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  if (!node || !entry) return {};
  const OptionNode n = NodeOf(node);
  uint16_t kind = BaseUiType(n.type);
  if (kind == kUiBoolean) {
    if (!n.valueData) return {};
    auto b = LoadRecord<BooleanRecord>(n.valueData);
    const char* t = value ? b.trueCommand : b.falseCommand;
    return t ? t : "";
  }
  if (kind & kUiPickOne) {
    for (auto* at = static_cast<const OptionValue*>(n.valueData); at;) {
      auto v = LoadRecord<OptionValue>(at);
      // The list holds choice ids while the caller has a stored field value, so each id is
      // converted before the comparison. Without a match the result is empty, and
      // AppendChapterLine then drops the line.
      if (ChoiceToFieldValue(ctx, entry, uint32_t(v.choiceId)) == uint32_t(value)) return v.command ? v.command : "";
      at = v.next;
    }
  }
  return {};
}

void AppendChapterLine(const std::string& key, const std::string& value, TextSink& out) {
  if (key.empty() || value.empty()) return;
  out.Append("@PJL SET " + key + " = " + value + " \r\n");
}

std::string MakeChapterKey(const char* name, size_t number) { return name + std::to_string(number); }

void AppendChapterLines(SettingsContext* ctx, const OptionNode* node, uint32_t choice, TextSink& out) {
  // The setting's own on or off text comes first and is printed even when chapters are off; the
  // lines below need a nonzero choice.
  BooleanValueText(ctx, node, nullptr, choice, out);
  if (!choice) return;
  int n = int(GetOptionValue(ctx, kField_wdmChapterNum));
  size_t m = size_t(GetOptionValue(ctx, kField_wdmChapterTrayMax));
  if (n <= 0 || m == 0) return;
  std::vector<ChapterEntry> entries;
  for (int i = 0; i < n; ++i) {
    ChapterEntry* e = GetChapterEntry(ctx, i);
    // The first entry that cannot be read ends the list, and the entries before it are still
    // printed.
    if (!e) break;
    entries.push_back(*e);
  }
  struct Tray {
    uint16_t tray;
    uint8_t mode;
  };
  // Distinct trays in order of first use, taken from entries of kind 0 and 3 and limited to m.
  // With m = 2, the trays 5, 7, 5, 9 give the list 5, 7. A later entry for a listed tray replaces
  // its mode when its print value is not 0.
  std::vector<Tray> trays;
  for (const ChapterEntry& e : entries) {
    if (e.kind != 0 && e.kind != 3) continue;
    bool found = false;
    for (Tray& t : trays)
      if (t.tray == e.tray) {
        if (e.print) t.mode = e.print;
        found = true;
      }
    if (!found && trays.size() < m) trays.push_back({e.tray, e.print});
  }
  bool duplex = GetOptionValue(ctx, kField_zdmFuncSelectDuplex) != 0;
  for (size_t k = 0; k < trays.size(); ++k) {
    AppendChapterLine(MakeChapterKey("CHAPTERPRINTTRAY", k + 1), ValueTextOf(ctx, kField_wdmChapterTray, trays[k].tray), out);
    // ON needs both the duplex setting and a tray mode of 1.
    AppendChapterLine(MakeChapterKey("CHAPTERPRINTDUPLEX", k + 1), duplex && trays[k].mode == 1 ? "ON" : "OFF", out);
  }
  auto trayKey = [&](uint16_t tray) {
    // Page lines name a tray by its key from the list above, not by its value. A tray that is not
    // in the list gets the number after the last one.
    size_t position = trays.size() + 1;
    for (size_t k = 0; k < trays.size(); ++k)
      if (trays[k].tray == tray) {
        position = k + 1;
        break;
      }
    return MakeChapterKey("CHAPTERPRINTTRAY", position);
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const ChapterEntry& e = entries[i];
    // The number follows the entry's position whatever its kind, so all lines of one entry share
    // it.
    size_t k = i + 1;
    if (e.kind != 3) AppendChapterLine(MakeChapterKey("CHAPTERPAGENUMBER", k), std::to_string(e.page), out);
    if (e.kind == 3) {
      std::string range = Ansi(e.pageRange, 32);
      unsigned a = 0, b = 0;
      // "3-7" gives start 3 and end 7, and "5" gives 5 for both. Text without a leading number
      // prints no start or end, but the tray line still follows.
      int got = std::sscanf(range.c_str(), "%u-%u", &a, &b);
      if (got >= 1) {
        if (got == 1) b = a;
        AppendChapterLine(MakeChapterKey("CHAPTERPAGESTART", k), std::to_string(a), out);
        AppendChapterLine(MakeChapterKey("CHAPTERPAGEEND", k), std::to_string(b), out);
      }
      AppendChapterLine(MakeChapterKey("CHAPTERPAGETRAY", k), trayKey(e.tray), out);
    } else if (e.kind == 0) {
      AppendChapterLine(MakeChapterKey("CHAPTERPAGE", k), e.print == 1 || e.print == 2 ? "COPY" : "BLANK", out);
      AppendChapterLine(MakeChapterKey("CHAPTERPAGETRAY", k), trayKey(e.tray), out);
    } else {
      AppendChapterLine(MakeChapterKey("CHAPTERPAGE", k), "BREAK", out);
    }
  }
}

// Selector 13: the localized text of the value, else its own text.
void AppendLocalizedValue(SettingsContext* ctx, const OptionNode* node, uint32_t choice, TextSink& out) {
  const OptionValue* v = FindValue(node, choice);
  if (!v || !CommandOf(v)) return;
  // The row with key 0 ends the table. A choice without a row falls through to the value's own
  // command.
  for (EscapeStringRecord* row = GetEscapeStringTable(); row->key; ++row) {
    if (row->key != uint16_t(choice)) continue;
    // Loads into the row of the shared table, the same text that FillEscapeStrings writes.
    LoadResourceString(ctx, row->stringId, row->text, 260, 0);
    AppendAffixed(AffixOf(node), PjlSafe(Ansi(row->text)), out);
    return;
  }
  AppendAffixed(AffixOf(node), CommandOf(v), out);
}

// Margins in the destination resolution: choice x multiplier x r / (divisor x 1200).
void AppendMargin(SettingsContext* ctx, const OptionNode* node, uint32_t choice, bool negate, TextSink& out) {
  int64_t n;
  uint64_t r = GetOptionValue(ctx, kField_zdmDstResolutionW);
  // With multiplier and divisor 1, a choice of 100 becomes 100 x 600 / 1200 = 50 at 600 dpi and
  // stays 100 at 1200.
  if (!NumberOf(node, choice, r, 1200, &n)) return;
  AppendAffixed(AffixOf(node), std::to_string(negate ? -int32_t(n) : int32_t(n)), out);
}

// The text of a field with a special selector; true when the selector is one.
bool AppendSpecialText(SettingsContext* ctx, const OptionNode* node, const FieldEntry* entry, uint32_t choice,
                       TextSink& out) {
  Affix affix = AffixOf(node);
  switch (entry->selector) {
    case kSelectTime: {
      const ENG_TIME_FIELDS t = SnapshotClock();
      char text[64];
      // The date is a complete line of its own ahead of the setting's prefix, so the affix wraps
      // only the time.
      std::snprintf(text, sizeof text, "@PJL SET DATE = \"%04d/%02d/%02d\" \r\n", t.usYear, t.usMonth, t.usDay);
      out.Append(text);
      std::snprintf(text, sizeof text, "\"%02d:%02d:%02d\"", t.usHour, t.usMinute, t.usSecond);
      AppendAffixed(affix, text, out);
      return true;
    }
    case kSelectMargin:
      AppendMargin(ctx, node, choice, false, out);
      return true;
    case kSelectShiftX:
    case kSelectShiftY: {
      uint64_t dir = GetOptionValue(ctx, kField_zdmShiftDir);
      // Direction 2 negates X, 3 negates Y and 4 negates both; other values leave the shift
      // positive.
      bool negate = entry->selector == kSelectShiftX ? (dir == 2 || dir == 4) : (dir == 3 || dir == 4);
      AppendMargin(ctx, node, choice, negate, out);
      return true;
    }
    case kSelectDriverName: {
      std::string driver = Ansi(GetDriverName(ctx));
      out.Append("@PJL SET ZOLPDRIVERNAME = " + Quoted(driver) + " \r\n");
      std::string printer = Ansi(GetPrinterSection(ctx));
      AppendAffixed(affix, Quoted(printer), out);
      return true;
    }
    case kSelectIniPath: {
      std::string path = PjlSafe(Ansi(GetUserSettingsIniPath(ctx)));
      if (!path.empty()) AppendAffixed(affix, path, out);
      return true;
    }
    case kSelectLogFile:
    case kSelectDriverFile: {
      WCHAR name[MAX_PATH + 1] = {};
      // Returning true without text still marks the selector as handled, so the value-kind table
      // does not print the field instead.
      if (!ReadLogFileName(name, sizeof name - sizeof(WCHAR), ctx)) return true;
      std::u16string text(name);
      // Swaps the last three characters, so NAME.LOG becomes NAME.DLL; a name of three characters
      // or fewer is kept.
      if (entry->selector == kSelectDriverFile && text.size() > 3) text.replace(text.size() - 3, 3, u"DLL");
      std::string ansi = PjlSafe(Ansi(text.c_str()));
      if (!ansi.empty()) AppendAffixed(affix, ansi, out);
      return true;
    }
    case kSelectChapters:
      AppendChapterLines(ctx, node, choice, out);
      return true;
    case kSelectDriverDirectory: {
      std::string dir = PjlSafe(Ansi(GetDriverDirectory(ctx)));
      if (!dir.empty()) AppendAffixed(affix, dir, out);
      return true;
    }
    case kSelectLocalized:
      AppendLocalizedValue(ctx, node, choice, out);
      return true;
    default:
      return false;
  }
}

// Declared ahead because items and groups expand each other.
int ExpandItems(SettingsContext* ctx, const CommandItem* items, TextSink& out, int depth);

int ExpandGroup(SettingsContext* ctx, const CommandBlock* group, TextSink& out, int depth) {
  // Bounds the recursion: the outermost group has depth 0 and each nested one adds 1. A group
  // deeper than 64 expands to nothing and does not fail the template.
  if (!group || depth > 64) return 0;
  auto g = LoadRecord<CommandBlock>(group);
  // A group without a condition takes its then part. A missing else part is an empty item list and
  // gives 0.
  bool chosen = !g.condition || EvaluateConstraintExpression(g.condition, ctx) != 0;
  return ExpandItems(ctx, chosen ? g.thenPart : g.elsePart, out, depth);
}

int ExpandSettingReference(SettingsContext* ctx, const CommandItem* at, TextSink& out) {
  auto item = LoadRecord<FieldCommandItem>(at);
  FieldEntry* entry = FindFieldBySymbolId(ctx, item.symbolId);
  const OptionNode* node = FindOptionNodeBySymbol(item.symbolId, uint16_t(item.number), ctx);
  // An unknown setting fails the template instead of leaving a gap in the text.
  if (!entry || !node) return -1;
  uint16_t kind = NodeOf(node).type & ~kUiIdentity;
  uint32_t choice = GetFieldChoice(ctx, entry);
  // Special selectors come before the value-kind table, and a handled one also skips the
  // substitution line below.
  if (entry->selector && AppendSpecialText(ctx, node, entry, choice, out)) return 0;
  int result = 0;
  if (!(kind & kKindNoText)) {
    for (const ValueKindHandlerEntry* row = kValueKindHandlers; row->handler; ++row) {
      if (row->kind != kind) continue;
      result = row->handler(ctx, node, entry, choice, out);
      break;
    }
  }
  if (result >= 0 && kind == kKindFontTable) AppendSubstitutionLine(ctx, node, choice, out);
  return result;
}

int ExpandItems(SettingsContext* ctx, const CommandItem* items, TextSink& out, int depth) {
  int result = 0;
  for (const CommandItem* item = items; item; item = LoadRecord<CommandItem>(item).next) {
    switch (LoadRecord<CommandItem>(item).kind) {
      case kItemField:
        result = ExpandSettingReference(ctx, item, out);
        break;
      case kItemText: {
        auto text = LoadRecord<TextCommandItem>(item);
        // The stored length counts one byte beyond the text, so a length of 5 appends 4 characters
        // and a length of 1 appends none.
        if (text.length > 1 && text.text) out.Append(text.text, size_t(text.length - 1));
        break;
      }
      case kItemBlock:
        result = ExpandGroup(ctx, LoadRecord<BlockCommandItem>(item).block, out, depth + 1);
        break;
      case kItemDeviceFonts:
        AppendDeviceFontLine(ctx, out);
        result = 0;
        break;
      default:
        return -1;
    }
    // Stops at the first failure; what was appended before it stays in the sink and in the
    // reported length.
    if (result == -1) return -1;
  }
  return result;
}

const CommandBlock* TemplateOf(SettingsContext* ctx, TemplateSlot slot) {
  return ctx && ctx->optionModel ? ctx->optionModel->templates[slot] : nullptr;
}

// The order of the rows matters as well as their keys: FillEscapeStrings fills by position, while
// AppendLocalizedValue searches by key. The zero key must stay last, since both loops stop there.
EscapeStringRecord g_escapeStrings[] = {{731, 15000, {}}, {733, 15001, {}}, {735, 15002, {}}, {0, 0, {}}};

}  // namespace

EscapeStringRecord* GetEscapeStringTable() { return g_escapeStrings; }

void FillEscapeStrings(const BYTE* in, ULONG inSize) {
  if (!in) return;
  // The division drops an incomplete last record, and records beyond the table's rows are ignored.
  const ULONG records = inSize / sizeof(EscapeStringRecord);
  ULONG position = 0;
  for (EscapeStringRecord* row = GetEscapeStringTable(); row->key && position < records; ++row, ++position) {
    EscapeStringRecord given;
    std::memcpy(&given, in + position * sizeof given, sizeof given);
    size_t n = 0;
    // Only the text is taken from the input; the key given there is not compared. At most 260
    // characters are copied and the zero goes behind them.
    for (; n < 260 && given.text[n]; ++n) row->text[n] = given.text[n];
    row->text[n] = 0;
  }
}

// Call it first with fill 0 to measure, then with a buffer and the same length variable, which
// carries the limit into the fill pass. No terminating zero is written or counted. A nonzero fill
// with a null buffer acts as a size pass.
int ExpandTemplate(SettingsContext* ctx, const CommandBlock* group, int fill, char* buffer, uint32_t* length) {
  TextSink out{fill ? buffer : nullptr, 0, 0};
  if (out.buffer) {
    // The fill pass writes no more than the size pass measured.
    out.capacity = length && *length ? *length : 0;
  } else {
    ENG_TIME_FIELDS now{};
    EngQueryLocalTime(&now);
    SaveSnapshotClock(now);
  }
  int result = ExpandGroup(ctx, group, out, 0);
  if (out.buffer && out.capacity && out.length > out.capacity) out.length = out.capacity;
  if (length) *length = out.length;
  // A size pass gives 1 for text to send and 0 for an empty template, while a successful fill pass
  // gives 0. In both passes -1 means failure.
  if (!fill && result == 0 && out.length > 0) result = 1;
  return result;
}

// Without a context or option model the template is null, and the result is 0 with a length of 0.
int ExpandJobStartTemplate(SettingsContext* ctx, int fill, char* buffer, uint32_t* length) {
  return ExpandTemplate(ctx, TemplateOf(ctx, kJobStart), fill, buffer, length);
}

int ExpandPageStartTemplate(SettingsContext* ctx, int fill, char* buffer, uint32_t* length) {
  return ExpandTemplate(ctx, TemplateOf(ctx, kPageStart), fill, buffer, length);
}

int ExpandPageEndTemplate(SettingsContext* ctx, int fill, char* buffer, uint32_t* length) {
  return ExpandTemplate(ctx, TemplateOf(ctx, kPageEnd), fill, buffer, length);
}
