// Text edits and numeric edits: what the field holds shown in the edit, and
// what the user types stored in the field. The rules run when a numeric edit
// loses the focus, not while the user types.
#include "ui64/controls/edit_controls.h"
#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "description/block/description_block.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/ansi_text.h"
#include "settings/text/language_tables.h"
#include "settings/units/display_units.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/control_pending_ids.h"
#include "ui64/controls/value_application.h"
#include "ui64/services/control_lookups.h"

namespace {

constexpr uint16_t kPasswordDisplay = 256;
constexpr int kTextLimit = 260;
constexpr int kDefaultDigits = 6;
constexpr int kFormattedChars = 32;
// The largest signed 32-bit dot count at 1200 dpi in whole millimetres and
// whole inches.
constexpr int32_t kLargestWholeMillimetres = 45455070;
constexpr int32_t kLargestWholeInches = 1789569;

// Module notifications of the numeric edits: {control, value or answer}.

uint64_t Notify(SettingsContext* ctx, int event, const ControlRecord* control, uint64_t value) {
  uint64_t packet[2] = {uint64_t(reinterpret_cast<uintptr_t>(control)), value};
  BroadcastModuleEvent(ctx, event, packet);
  return packet[1];
}

FieldEntry* Field(const ControlRecord* control) { return control->field.entry; }

bool HasStorage(const FieldEntry* entry) { return entry && FieldTypeBlock(uint32_t(entry->type)) != 0; }

// The option's first value record when the option is of `kind`.
const void* ValueRecord(const ControlRecord* control, uint16_t kind) {
  if (!control->optionNode) return nullptr;
  const OptionNode node = LoadRecord<OptionNode>(control->optionNode);
  return (node.type & 0xFF) == kind ? node.valueData : nullptr;
}

bool NumericRecord(const ControlRecord* control, RangeValue* out) {
  const void* at = ValueRecord(control, kUiNumeric);
  if (at) *out = LoadRecord<RangeValue>(at);
  return at != nullptr;
}

bool IsMultiLine(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE) != 0; }
bool IsLength(const ControlRecord* control) { return (control->flagWord & kLengthControl) != 0; }
bool IsHidden(const ControlRecord* control) { return (control->state & kControlHiddenBits) != 0; }
bool HasFocus(const ControlRecord* control) { return control->window && GetFocus() == control->window; }
bool FieldJustChanged(const FieldEntry* entry) { return entry && (entry->state & kFieldChangeBits) == 1; }

std::u16string WindowText(HWND window, int capacity) {
  std::vector<WCHAR> buffer(size_t(capacity) + 1, 0);
  GetWindowTextW(window, buffer.data(), capacity);
  return buffer.data();
}

void Replace(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A stored line break is the two characters backslash and n.
void ToDisplayLines(std::u16string& text) { Replace(text, u"\\n", u"\r\n"); }
void ToStoredLines(std::u16string& text) { Replace(text, u"\r\n", u"\\n"); }

std::u16string FieldText(SettingsContext* ctx, const FieldEntry* entry) {
  // A field that holds no text reads as the six characters of "wrong": room
  // for them whatever the field's size.
  std::vector<WCHAR> buffer(std::max<size_t>(FieldTypeSize(uint32_t(entry->type)) + 2, 8), 0);
  GetFieldString(ctx, entry, buffer.data());
  return buffer.data();
}

// The text as the field can hold it: cut to its size in ANSI bytes.
std::u16string CutToField(const std::u16string& text, const FieldEntry* entry) {
  const int bytes = int(FieldTypeSize(uint32_t(entry->type)));
  if (bytes < 1) return u"";
  std::vector<char> ansi(size_t(bytes) + 1, 0);
  WideToAnsi(ansi.data(), text.c_str(), bytes - 1);
  ansi[size_t(bytes) - 1] = 0;
  std::vector<WCHAR> wide(size_t(bytes) + 1, 0);
  AnsiToWide(wide.data(), ansi.data(), bytes + 1);
  return wide.data();
}

// The edit shows text the code page lacks, and the field holds what it made
// of that text: the edit keeps the text as typed, for the dialog's OK to
// refuse by name, rather than show the default characters in its place.
bool HoldsUnkeptTypedText(const ControlRecord* control, std::u16string shown, const std::u16string& stored) {
  if (!HasStorage(Field(control)) || CharactersAnsiLacks(shown.c_str()).empty()) return false;
  if (IsMultiLine(control->window)) ToStoredLines(shown);
  return CutToField(shown, Field(control)) == stored;
}

// Keeps the adjust-position field marked while a numeric-edit handler runs,
// so that the formatter and the parser take a minus sign for it.
class AdjustPositionMark {
 public:
  AdjustPositionMark(SettingsContext* ctx, const ControlRecord* control) : ctx_(ctx) {
    NoteAdjustPositionField(ctx, control);
  }
  ~AdjustPositionMark() { ClearAdjustPositionField(ctx_); }
  AdjustPositionMark(const AdjustPositionMark&) = delete;
  AdjustPositionMark& operator=(const AdjustPositionMark&) = delete;

 private:
  SettingsContext* ctx_;
};

int LengthFactor(SettingsContext* ctx) { return IsMetricDisplayUnit(ctx) ? 10 : 100; }

std::u16string UnitText(SettingsContext* ctx, const RangeValue& record) {
  WCHAR unit[kUnitChars] = {};
  if (record.lead) LoadResourceString(ctx, uint16_t(record.lead), unit, kUnitChars, 0);
  return unit;
}

// A value in units of 1/factor with the option's unit, as the edit shows it.
std::u16string FormatNumber(SettingsContext* ctx, int factor, int32_t value, const RangeValue* record) {
  WCHAR text[kFixedPointChars] = {};
  FormatFixedPoint(text, factor, value, ctx);
  std::u16string result = text;
  if (record && record->lead) result += UnitText(ctx, *record);
  return result;
}

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// The digits of a typed number; `overflow` when they do not fit 32 bits,
// `point` when the number has a decimal separator.
int32_t ScanDisplayNumber(const WCHAR* text, int factor, SettingsContext* ctx, bool* overflow, bool* point = nullptr) {
  *overflow = false;
  if (point) *point = false;
  if (!text) return 0;
  const WCHAR separator = UsesDecimalComma(ctx) ? u',' : u'.';
  int decimals = 0;
  for (int f = factor; f > 1; f /= 10) ++decimals;
  bool negative = false;
  const WCHAR* p = text;
  // A separator just before a digit starts a number without whole digits:
  // .5 is a half, not 5.
  while (*p && !IsDigit(*p) && !(*p == separator && IsDigit(p[1]))) {
    if (*p == u'-') negative = true;
    ++p;
  }
  if (!*p) return 0;
  int64_t value = 0;
  auto take = [&](WCHAR digit) {
    value = value * 10 + (digit - u'0');
    if (value > INT32_MAX) *overflow = true;
    return !*overflow;
  };
  for (; IsDigit(*p); ++p)
    if (!take(*p)) return 0;
  int read = 0;
  if (*p == separator) {
    if (point) *point = true;
    for (++p; read < decimals && IsDigit(*p); ++p, ++read)
      if (!take(*p)) return 0;
  }
  for (; read < decimals; ++read)
    if (!take(u'0')) return 0;
  return negative ? -int32_t(value) : int32_t(value);
}

// The value the edit stands for, in the field's units: what a module shows
// in its place (in display units), else the field's.
int32_t CurrentValue(SettingsContext* ctx, const ControlRecord* control) {
  const uint64_t answer = Notify(ctx, kModuleEventShownLength, control, 0);
  return answer ? SetLengthFromDisplayUnits(ctx, 0, int32_t(answer)) : int32_t(GetFieldChoice(ctx, Field(control)));
}

// The text the edit shows for a value: a length in the display unit, held to
// the custom-size limits where the option's range does not go past them.
std::u16string ValueText(SettingsContext* ctx, const ControlRecord* control, const RangeValue* record, int32_t value) {
  if (!IsLength(control)) return FormatNumber(ctx, record ? record->fifth : 0, value, record);
  int32_t shown = GetLengthInDisplayUnits(ctx, 0, value);
  if (record) {
    int32_t low = INT32_MIN, high = INT32_MAX;
    GetCustomSizeLimitsInDisplayUnits(ctx, control, &low, &high);
    if (value <= record->maximum && shown > high) shown = high;
    if (value >= record->minimum && shown < low) shown = low;
  }
  return FormatNumber(ctx, LengthFactor(ctx), shown, record);
}

// The key the edit is taking, the innermost first; null when it takes none.
NumericEditKey* KeyOf(SettingsContext* ctx, HWND edit) {
  for (NumericEditKey* key = ctx->workArea->dialogs.numericEditKey; key; key = key->outer)
    if (key->edit == edit) return key;
  return nullptr;
}

// Refuses the text the edit just took: it shows again the text and the
// selection it had before the key. A text the program set has no key to go
// back to: the edit shows the value it stands for, which is what prints. Its
// notice of the text put back is its own, and is not checked again.
void PutBack(SettingsContext* ctx, ControlRecord* control, const RangeValue* record) {
  NumericEditKey* key = KeyOf(ctx, control->window);
  std::optional<NumericEditKey> standIn;
  if (!key) key = &standIn.emplace(ctx, control->window, ValueText(ctx, control, record, CurrentValue(ctx, control)));
  key->puttingBack = true;
  SetWindowTextW(control->window, key->text.c_str());
  SendMessageW(control->window, EM_SETSEL, WPARAM(key->from), LPARAM(key->to));
  key->puttingBack = false;
}

}  // namespace

NumericEditKey::NumericEditKey(SettingsContext* context, HWND window)
    : ctx(context), edit(window), text(WindowText(window, kTextBufferChars)), outer(context->workArea->dialogs.numericEditKey) {
  SendMessageW(window, EM_GETSEL, WPARAM(&from), LPARAM(&to));
  ctx->workArea->dialogs.numericEditKey = this;
}

NumericEditKey::NumericEditKey(SettingsContext* context, HWND window, std::u16string shown)
    : ctx(context), edit(window), text(std::move(shown)), outer(context->workArea->dialogs.numericEditKey) {
  from = to = DWORD(text.size());
  ctx->workArea->dialogs.numericEditKey = this;
}

NumericEditKey::~NumericEditKey() { ctx->workArea->dialogs.numericEditKey = outer; }

int32_t ParseDisplayNumber(const WCHAR* text, int factor, SettingsContext* ctx) {
  bool overflow = false;
  return ScanDisplayNumber(text, factor, ctx, &overflow);
}

bool NumericEditTakesDecimals(const ControlRecord* control) {
  RangeValue record{};
  return IsLength(control) || (NumericRecord(control, &record) && record.fifth > 1);
}

ZOLP_INIT_HANDLER(InitTextEdit) {
  (void)ctx, (void)page;
  const FieldEntry* entry = Field(control);
  if (!entry || !control->window) return 0;
  if (const void* at = ValueRecord(control, kUiString)) {
    const StringRecord record = LoadRecord<StringRecord>(at);
    int limit = uint16_t(record.number);
    if (limit > kTextLimit && (control->flagWord & kEditLimit260)) limit = kTextLimit;
    SendMessageW(control->window, EM_LIMITTEXT, WPARAM(limit), 0);
    if (record.displayKinds == kPasswordDisplay && SendMessageW(control->window, EM_GETPASSWORDCHAR, 0, 0) != u'*')
      SendMessageW(control->window, EM_SETPASSWORDCHAR, u'*', 0);
    return 1;
  }
  const uint32_t size = FieldTypeSize(uint32_t(entry->type)), kind = FieldTypeKind(uint32_t(entry->type));
  const int limit = (kind == K_WTEXT8 || kind == K_WTEXT) ? int(size / 2) - 1 : int(size) - 1;
  SendMessageW(control->window, EM_LIMITTEXT, WPARAM(limit > 0 ? limit : 0), 0);
  return 1;
}

ZOLP_UPDATE_HANDLER(UpdateTextEdit) {
  (void)page;
  if (!control->window || GetControlExtraRecord(control, kExtraListDisplay)) return;
  const std::u16string shown = WindowText(control->window, kTextBufferChars);
  std::u16string text = HasStorage(Field(control)) ? FieldText(ctx, Field(control)) : shown;
  if (HoldsUnkeptTypedText(control, shown, text)) return;
  if (IsMultiLine(control->window)) ToDisplayLines(text);
  if (text != shown) SetWindowTextW(control->window, text.c_str());
}

ZOLP_COMMAND_HANDLER(TextEditCommand) {
  (void)page, (void)lParam;
  FieldEntry* entry = Field(control);
  if (!HasStorage(entry) || !control->window) return 0;
  const bool multiLine = IsMultiLine(control->window);
  switch (HIWORD(wParam)) {
    case EN_CHANGE:
    case EN_UPDATE: {
      std::u16string text = WindowText(control->window, kTextBufferChars);
      if (multiLine) ToStoredLines(text);
      text = CutToField(text, entry);
      if (text != FieldText(ctx, entry)) SetFieldString(ctx, entry, text.c_str());
      return 1;
    }
    case EN_KILLFOCUS: {
      std::u16string text = WindowText(control->window, int(FieldTypeSize(uint32_t(entry->type))) + 2);
      if (multiLine) ToStoredLines(text);
      const size_t length = text.size();
      if (!(control->flagWord & kEditKeepBlanks)) {
        const size_t first = text.find_first_not_of(u' ');
        text = first == std::u16string::npos ? u"" : text.substr(first, text.find_last_not_of(u' ') - first + 1);
      }
      if (text.size() != length) {
        SetFieldString(ctx, entry, text.c_str());
        if (multiLine) ToDisplayLines(text);
        SetWindowTextW(control->window, text.c_str());
      }
      return 0;
    }
    default: return 0;
  }
}

ZOLP_INIT_HANDLER(InitNumericEdit) {
  (void)page;
  if (!Field(control) || !control->window) return 0;
  AdjustPositionMark mark(ctx, control);
  RangeValue record{};
  int limit = kDefaultDigits;
  if (NumericRecord(control, &record)) limit = uint16_t(record.first) + int(UnitText(ctx, record).size());
  SendMessageW(control->window, EM_LIMITTEXT, WPARAM(limit), 0);
  return 1;
}

ZOLP_UPDATE_HANDLER(UpdateNumericEdit) {
  (void)page;
  FieldEntry* entry = Field(control);
  if (!entry || !control->window) return;
  AdjustPositionMark mark(ctx, control);
  RangeValue record{};
  const bool hasRecord = NumericRecord(control, &record);
  const bool length = IsLength(control);
  const std::u16string shown = WindowText(control->window, kTextBufferChars);
  bool empty = shown.empty();

  int32_t typed = 0;
  if (length) {
    typed = SetLengthFromDisplayUnits(ctx, 0, ParseDisplayNumber(shown.c_str(), LengthFactor(ctx), ctx));
    // A new display unit makes every length edit show its value again.
    if (FieldJustChanged(FindFieldDescriptor(ctx, kField_zdmDspUnit))) empty = true;
  } else {
    typed = ParseDisplayNumber(shown.c_str(), hasRecord ? record.fifth : 0, ctx);
  }
  const int32_t current = CurrentValue(ctx, control);
  bool same = false;
  if (length && !IsMetricDisplayUnit(ctx) && Notify(ctx, kModuleEventFreeSizeBox, control, 0))
    same = ParseDisplayNumber(shown.c_str(), 100, ctx) ==
           GetLengthInDisplayUnits(ctx, 0, int32_t(GetFieldChoice(ctx, entry)));

  const bool focused = HasFocus(control);
  if (!((empty && !focused) || (FieldJustChanged(entry) && !focused) || (typed != current && !same))) return;

  int32_t value = current;
  if (length && hasRecord && empty && !IsHidden(control)) {
    if (value > record.maximum) SetFieldChoice(ctx, entry, uint32_t(value = record.maximum));
    else if (value < record.minimum) SetFieldChoice(ctx, entry, uint32_t(value = record.minimum));
  }
  const std::u16string text = ValueText(ctx, control, hasRecord ? &record : nullptr, value);
  lstrcpynW(ctx->workArea->textBuffer, text.c_str(), kTextBufferChars);
  if (text != WindowText(control->window, kTextBufferChars)) SetWindowTextW(control->window, text.c_str());
}

ZOLP_COMMAND_HANDLER(NumericEditCommand) {
  (void)page, (void)lParam;
  FieldEntry* entry = Field(control);
  if (IsHidden(control) || !control->window) return 0;
  AdjustPositionMark mark(ctx, control);
  RangeValue record{};
  const bool hasRecord = NumericRecord(control, &record);
  switch (HIWORD(wParam)) {
    case EN_UPDATE: {
      if (!hasRecord || !record.lead) return 0;
      const std::u16string unit = UnitText(ctx, record);
      const std::u16string text = WindowText(control->window, kTextBufferChars);
      int limit = uint16_t(record.first);
      if (text.size() >= unit.size() && text.compare(text.size() - unit.size(), unit.size(), unit) == 0)
        limit += int(unit.size());
      SendMessageW(control->window, EM_LIMITTEXT, WPARAM(limit), 0);
      return 0;
    }
    case EN_CHANGE: {
      if (!entry) return 0;
      if (const NumericEditKey* key = KeyOf(ctx, control->window); key && key->puttingBack) return 0;
      const uint32_t kind = FieldTypeKind(uint32_t(entry->type));
      if (kind < K_S8 || kind > K_U32) return 1;
      const std::u16string text = WindowText(control->window, kTextBufferChars);
      const bool length = IsLength(control);
      bool overflow = false;
      const int factor = length ? LengthFactor(ctx) : hasRecord ? record.fifth
                                                                : 0;
      bool point = false;
      const int32_t raw = ScanDisplayNumber(text.c_str(), factor, ctx, &overflow, &point);
      const int32_t typed = length ? SetLengthFromDisplayUnits(ctx, 0, raw) : raw;
      // A number the field cannot hold would be stored cut to its width and
      // shown so (40000 copies as -25536), whatever the option's range. A
      // count takes no fraction: pasted (3.5 copies) it would show one number
      // and print another.
      int64_t low = 0, high = 0;
      StoredFieldRange(uint32_t(entry->type), &low, &high);
      bool refused = overflow || typed < low || typed > high || (point && factor <= 1);
      if (length) {
        bool wholeOverflow = false;
        const int32_t whole = ScanDisplayNumber(text.c_str(), 0, ctx, &wholeOverflow);
        refused = refused || wholeOverflow || (!IsSignedNumberFormat(ctx) && typed < 0) ||
                  whole > (IsMetricDisplayUnit(ctx) ? kLargestWholeMillimetres : kLargestWholeInches);
      }
      if (refused) {
        PutBack(ctx, control, hasRecord ? &record : nullptr);
        return 0;
      }
      if (length && raw == GetLengthInDisplayUnits(ctx, 0, int32_t(GetFieldChoice(ctx, entry)))) return 0;
      if (uint32_t(typed) == GetFieldChoice(ctx, entry)) return 0;
      Notify(ctx, kModuleEventTypedLength, control, uint64_t(int64_t(raw)));
      SetFieldChoice(ctx, entry, uint32_t(typed));
      return 1;
    }
    default: return 0;
  }
}

namespace {
bool IsCustomSizePage(const PageRecord* page) {
  return page && (page->pageId == kDialog_DIALOG_FREESIZE || page->pageId == kDialog_DIALOG_FREESIZE_INPUT);
}
}  // namespace

ZOLP_MESSAGE_HANDLER(NumericEditMessage) {
  (void)wParam, (void)lParam;
  if (message != WM_KILLFOCUS || !control->window) return 0;
  FieldEntry* entry = Field(control);
  AdjustPositionMark mark(ctx, control);
  RangeValue record{};
  const bool hasRecord = NumericRecord(control, &record);
  const bool length = IsLength(control);
  // Whether the edit shows the value its field holds, read as the next
  // update reads it: leaving such an edit, as the keys that move the focus
  // do, marks nothing changed, so the chosen preset stays. A length shows
  // its value rounded to the display unit and may read back as a
  // neighbouring value: the text the stored value formats to stands for it.
  const uint32_t choiceBefore = entry ? GetFieldChoice(ctx, entry) : 0;
  bool asShown = false;
  if (entry) {
    const std::u16string text = WindowText(control->window, kTextBufferChars);
    const int32_t read = length ? SetLengthFromDisplayUnits(ctx, 0, ParseDisplayNumber(text.c_str(), LengthFactor(ctx), ctx))
                                : ParseDisplayNumber(text.c_str(), hasRecord ? record.fifth : 0, ctx);
    asShown = !text.empty() && uint32_t(read) == choiceBefore;
    if (!asShown && !text.empty() && length && hasRecord)
      asShown = text == FormatNumber(ctx, LengthFactor(ctx), GetLengthInDisplayUnits(ctx, 0, int32_t(choiceBefore)), &record)
                            .substr(0, kFormattedChars);
  }
  if (hasRecord && entry) {
    const std::u16string text = WindowText(control->window, kTextBufferChars);
    const int32_t choice = int32_t(GetFieldChoice(ctx, entry));
    int32_t typed = 0;
    if (length) {
      std::u16string current =
          FormatNumber(ctx, LengthFactor(ctx), GetLengthInDisplayUnits(ctx, 0, choice), &record).substr(0, kFormattedChars);
      typed = text != current ? SetLengthFromDisplayUnits(ctx, 0, ParseDisplayNumber(text.c_str(), LengthFactor(ctx), ctx))
                              : choice;
    } else {
      typed = ParseDisplayNumber(text.c_str(), record.fifth, ctx);
    }
    const uint64_t answer = Notify(ctx, kModuleEventStoredLength, control, 0);
    const int32_t stored = answer ? SetLengthFromDisplayUnits(ctx, 0, int32_t(answer)) : choice;
    if (stored != typed) {
      if (answer) Notify(ctx, kModuleEventNewLength, control, uint64_t(int64_t(typed)));
      SetFieldChoice(ctx, entry, uint32_t(typed));
    }
    // A number beyond the option's range would be kept as typed and printed
    // as the option's default (a job takes nothing outside the range): it is
    // pulled to the nearest limit, which the box then shows. The custom paper
    // pages pull their lengths to the paper limits below instead.
    if (!IsCustomSizePage(page) && record.maximum > record.minimum &&
        (typed < record.minimum || typed > record.maximum)) {
      const int32_t limit = typed < record.minimum ? record.minimum : record.maximum;
      if (length) Notify(ctx, kModuleEventNewLength, control, uint64_t(int64_t(limit)));
      SetFieldChoice(ctx, entry, uint32_t(limit));
    }
  }
  ApplyControlValue(ctx, page, control, 0, 0);
  if (IsCustomSizePage(page) && length && hasRecord && entry) {
    int32_t low = INT32_MIN, high = INT32_MAX;
    GetCustomSizeLimitsInDisplayUnits(ctx, control, &low, &high);
    const int32_t shown = GetLengthInDisplayUnits(ctx, 0, int32_t(GetFieldChoice(ctx, entry)));
    if (shown < low || shown > high) {
      const int32_t dots = SetLengthFromDisplayUnits(ctx, 0, shown < low ? low : high);
      Notify(ctx, kModuleEventNewLength, control, uint64_t(int64_t(dots)));
      SetFieldChoice(ctx, entry, uint32_t(dots));
    }
  }
  if (entry && !(asShown && GetFieldChoice(ctx, entry) == choiceBefore)) {
    // The next update rewrites the text. The page is asked for one: the
    // control the focus goes to may start none (a scroll bar), and the box
    // would go on showing a number pulled into the range meanwhile.
    entry->state = (entry->state & ~kFieldChangeBits) | 1;
    InvalidateRect(control->window, nullptr, FALSE);
    PostRepaint(page);
  } else if (entry) {
    // The number stands, written another way than the box writes it (0.5 for
    // 0.50, 3,5 pasted into a count where the comma is no separator, 0.555
    // read as 0.55): the box shows the number that prints, and nothing is
    // marked changed.
    const std::u16string text = ValueText(ctx, control, hasRecord ? &record : nullptr, CurrentValue(ctx, control));
    if (text != WindowText(control->window, kTextBufferChars)) SetWindowTextW(control->window, text.c_str());
  }
  return 0;
}
