// Rules that decide whether a settings file is offered on a printer: the
// [disable] key of the driver, the [condition] groups over the condition
// values of the description, and the watermark test; and the import that
// copies a file's rules and settings into another file.
#include <cstring>
#include <memory>
#include <new>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/condition_rules.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/ansi_text.h"

namespace {

// Tests the rules in a settings file against this printer, adds files to the preset list, and
// imports one file into another. Condition groups must all hold, while within a group the first
// alternative that holds is enough; each alternative is an expression read from left to right.
// Adding a file applies the three tests only when flag 0x40 asks for them. The import carries the
// settings through the context itself, between an undo push and its pop.
constexpr int kValueChars = 3072;      // a [condition] value, wide
constexpr int kAnsiValueBytes = 3072;  // its ANSI copy
constexpr int kExpressionChars = 259;  // characters of an expression that count
constexpr int kTermNameBytes = 260;
constexpr DWORD kSectionCopyChars = 30720;
constexpr uint32_t kAbsentVersion = 0xFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The file name's extension after its last ".", or empty text.
const WCHAR* ExtensionAfterLastDot(const WCHAR* path) {
  // Only the file name is searched, so a dot in a directory name is not taken for an extension:
  // "C:\a.b\file" gives empty text.
  const WCHAR* name = FindFileName(path);
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = name; p && *p; ++p)
    if (*p == u'.') dot = p;
  return dot ? dot + 1 : u"";
}

}  // namespace

int EvaluateConditionExpression(const char* text, int result, const OptionNode* node, SettingsContext* ctx) {
  if (!text) return result;
  // Connectors have no precedence. In "A|B&C" a true A skips B and C then decides, as in (A|B)&C;
  // in "A&B|C" a false A ends the expression with 0, as in A&(B|C).
  char previous = '&';
  const char* p = text;
  for (;;) {
    while (IsBlank(*p)) ++p;
    bool negate = false;
    if (*p == '!') {
      negate = true;
      ++p;
    }
    char name[kTermNameBytes];
    size_t length = 0;
    for (; *p && !IsBlank(*p) && *p != '|' && *p != '&'; ++p)
      if (length + 1 < sizeof name) name[length++] = *p;
    name[length] = 0;
    while (IsBlank(*p)) ++p;
    char connector = 0;
    if (*p == '|' || *p == '&') connector = *p++;
    // The end of the text arrives here as an empty name, so this is also the normal way out of the
    // loop.
    if (length == 0) return result;
    // After a true term and "|" the next term is skipped, but its own connector still counts for
    // the term that follows.
    if (result == 1 && previous == '|') {
      previous = connector;
      continue;
    }
    previous = connector;
    // An unknown name is false, whatever "!" says.
    const ValueNameEntry* value = FindValueByName(name);
    if (!value) {
      result = 0;
    } else {
      // A plain name is true when its value is disabled on the option node, and "!" makes it true
      // when the value is available.
      int disabled = IsOptionValueDisabled(node, uint16_t(value->choiceId), ctx) ? 1 : 0;
      result = negate ? !disabled : disabled;
    }
    if (result == 0 && connector == '&') return 0;
  }
}

int EvaluateConditionOptions(const WCHAR* filePath, SettingsContext* ctx) {
  if (!ctx || !filePath) return 1;
  const SymbolEntry* symbol = FindSymbolByName("ZPD_ConditionOption");
  const OptionNode* node = symbol ? GetOptionNodeByItemId(symbol->symbolId, ctx) : nullptr;
  if (!node) return 1;
  std::unique_ptr<WCHAR[]> wide(new (std::nothrow) WCHAR[kValueChars]);
  std::unique_ptr<char[]> ansi(new (std::nothrow) char[kAnsiValueBytes]);
  if (!wide || !ansi) return 1;
  int result = 1;
  // The first group that fails ends the search, since all groups have to hold.
  for (int group = 0; group <= 9 && result == 1; ++group) {
    for (int alternative = 0; alternative <= 9; ++alternative) {
      WCHAR key[24] = u"ConditionOption0_0";
      // Positions 15 and 17 are the two digits: group 2 with alternative 1 reads
      // "ConditionOption2_1".
      key[15] = WCHAR(u'0' + group);
      key[17] = WCHAR(u'0' + alternative);
      std::memset(wide.get(), 0, kValueChars * sizeof(WCHAR));
      // Alternatives must be numbered without gaps, as a missing one ends its group. When even
      // alternative 0 is missing, the result stays 1 and the next group is read.
      if (ReadIniString(kConditionSection, key, u"", wide.get(), kExpressionChars + 1, filePath) == 0 || !wide[0]) break;
      WideToAnsi(ansi.get(), wide.get(), kExpressionChars + 1);
      result = EvaluateConditionExpression(ansi.get(), result, node, ctx);
      if (result == 1) break;
    }
  }
  return result;
}

int IsSettingFileEnabled(const WCHAR* filePath, SettingsContext* ctx) {
  if (!ctx || !filePath) return 1;
  // The key is the driver's name; any value other than 0 disables the file.
  return ReadIniInt(kDisableSection, GetDriverName(ctx), 0, filePath) == 0 ? 1 : 0;
}

int IsSettingFileWatermarkFree(const WCHAR* filePath, SettingsContext* ctx) {
  if (!ctx) return 0;
  if (GetOptionValue(ctx, kField_zdmFunc2SelectTintBlockUI) == 0) return 1;
  if (!filePath) return 0;
  const WCHAR* extension = ExtensionAfterLastDot(filePath);
  const WCHAR* section = nullptr;
  // The kind of file decides which section holds its settings. The comparison is case-sensitive,
  // and another extension leaves no section, which gives 0 below.
  if (lstrcmpW(extension, kUserCopyExtension) == 0)
    section = GetSettingsSectionName(ctx);
  else if (lstrcmpW(extension, kSettingFileExtension) == 0)
    section = GetSharedSection(ctx);
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmFuncSelectWaterMark);
  const WCHAR* name = entry && entry->extra ? entry->extra->name : nullptr;
  if (!section || !name || !name[0]) return 0;
  return ReadIniInt(section, name, 0, filePath) == 0 ? 1 : 0;
}

int HasZstVersion(const WCHAR* filePath, SettingsContext* ctx) {
  if (!ctx || !filePath) return 0;
  // The default 0xFFFF stands for an absent key, so a stored version of 0 still counts as present.
  return ReadIniInt(GetSettingsSectionName(ctx), u"ZstVersion", int(kAbsentVersion), filePath) != kAbsentVersion
             ? 1
             : 0;
}

int AddUserSettingFile(const WCHAR* filePath, const WCHAR* title, const WCHAR* comment, DWORD flags,
                       SettingsContext* ctx) {
  if (!ctx) return 1;
  if ((flags & 0x40) && !(IsSettingFileEnabled(filePath, ctx) && EvaluateConditionOptions(filePath, ctx) &&
                          IsSettingFileWatermarkFree(filePath, ctx)))
    return 1;
  // An empty title is listed as "NoName", and a null comment as empty text.
  AppendPresetListEntry(ctx, filePath, title && title[0] ? title : u"NoName", comment ? comment : u"");
  return 1;
}

void ImportUserSettingFile(const WCHAR* targetPath, const WCHAR* sourcePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !targetPath || !sourcePath) return;
  std::unique_ptr<WCHAR[]> buffer(new (std::nothrow) WCHAR[kSectionCopyChars]);
  if (!buffer) return;
  for (const WCHAR* section : {kConditionSection, kDisableSection}) {
    // A null key removes the whole section, as in the Windows profile functions. Rules the target
    // had before are thus gone even when the source has none to copy.
    WriteIniString(section, nullptr, nullptr, targetPath);
    std::memset(buffer.get(), 0, kSectionCopyChars * sizeof(WCHAR));
    DWORD n = ReadIniSectionEntries(section, buffer.get(), kSectionCopyChars, sourcePath);
    if (n && buffer[0]) WriteIniSectionEntries(section, buffer.get(), targetPath);
  }
  // The restore overwrites the context's settings with the source's and the save writes them to
  // the target, so the push must come before both and the pop after them.
  PushSettingsUndo(ctx);
  RestoreSettingsFromFile(ctx->printer, sourcePath, flags | kTransferImport, ctx);
  SaveSettingsToFile(ctx->printer, targetPath, flags | kTransferImport, ctx);
  WCHAR readOnly[MAX_PATH + 1] = {};
  ReadIniString(GetSharedSection(ctx), u"Readonly", u"", readOnly, MAX_PATH, sourcePath);
  // The mark is read from the shared section but written to the settings section; without a value
  // in the source, the target's is left alone.
  if (readOnly[0]) WriteIniString(GetSettingsSectionName(ctx), u"Readonly", readOnly, targetPath);
  PopSettingsUndo(ctx, 1);
}
