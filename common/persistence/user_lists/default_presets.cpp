// Default presets: the listed settings files become user presets backed by
// per-user copies. The list is outside input: every file the installer
// writes or deletes lies in the settings folder under the listed file's own
// name, and entries whose file name is empty, "." or ".." are skipped.
#include "persistence/user_lists/default_presets.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/condition_rules.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/listed_files.h"
#include "persistence/user_lists/preset_file_check.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/text/wide_text.h"

namespace {

constexpr int kTitleChars = 261;
constexpr uint32_t kTitleMatchFeature = 16;
constexpr int kNameMatchChars = 8;
constexpr int kTitleMatchChars = 36;
constexpr DWORD kCopyImportFlags = kTransferSettings;

const WCHAR* Ini(SettingsContext* ctx) { return GetUserSettingsIniPath(ctx); }
bool IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

WCHAR Fold(WCHAR c) { return (c >= u'a' && c <= u'z') ? WCHAR(c - u'a' + u'A') : c; }

// Compares at most `count` characters without regard to case.
bool SamePrefixNoCase(const WCHAR* a, const WCHAR* b, int count) {
  for (int i = 0; i < count; ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
    if (!a[i]) return true;
  }
  return true;
}

bool SameNoCase(const WCHAR* a, const WCHAR* b) { return SamePrefixNoCase(a, b, 0x7FFFFFFF); }

// A listed file's own name may become a file of the settings folder: not
// empty, not "." or "..", and no other separator or drive inside it.
bool IsUsableFileName(const WCHAR* path) {
  const WCHAR* name = FindFileName(path);
  if (!name || !name[0] || lstrcmpW(name, u".") == 0 || lstrcmpW(name, u"..") == 0) return false;
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'/' || *p == u':') return false;
  return true;
}

const WCHAR* ListedFileExtension(const WCHAR* path) {
  DWORD count = 0;
  const WCHAR* extension = FindFileExtension(path, &count);
  return count && extension ? extension : nullptr;
}

// The header of a per-user copy, checked against this printer exactly.
bool CopyHeaderMatches(const WCHAR* copy, SettingsContext* ctx) {
  DWORD position = 0;
  return CheckSettingsFileHeader(copy, GetSettingsSectionName(ctx), kTransferRead, ctx, nullptr, nullptr, &position,
                                 1) == 1;
}

}  // namespace

int ReadListedFilePath(const WCHAR* list, const WCHAR* section, const WCHAR* format, uint32_t n, WCHAR* path,
                       SettingsContext* ctx) {
  WCHAR key[32];
  wsprintfW(key, format, n);
  path[0] = 0;
  ReadIniString(section, key, u"", path, MAX_PATH, list);
  return path[0] && ResolveListedFilePath(path, MAX_PATH, ctx) && IsUsableFileName(path) ? 1 : 0;
}

DWORD ReadIniStringChecked(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* dest,
                           DWORD capacity, const WCHAR* file) {
  if (!section || !key || !defaultText || !dest || !capacity || !file) return 0;
  return ReadIniString(section, key, defaultText, dest, capacity, file);
}

int WriteIniInt(const WCHAR* file, const WCHAR* section, int value, const WCHAR* key) {
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  WriteIniString(section, key, text, file);
  return 1;
}

void ReadPresetFileTitle(const WCHAR* file, const WCHAR* section, WCHAR* name, WCHAR* comment) {
  ReadIniStringChecked(section, u"setname", u"", name, kTitleChars - 1, file);
  ReadIniStringChecked(section, u"setcomment", u"", comment, kTitleChars - 1, file);
}

int GetDefaultPresetListFile(WCHAR* buffer, SettingsContext* ctx) {
  if (!buffer || !ctx) return 0;
  buffer[0] = 0;
  const WCHAR* ini = Ini(ctx);
  if (!IsDrivePath(ini)) return 0;
  ReadIniString(GetSettingsSectionName(ctx), u"DefaultZst", u"", buffer, MAX_PATH, ini);
  return buffer[0] ? 1 : 0;
}

int FindMatchingPresetRecord(const WCHAR* file, const WCHAR* title, int recordCount, const PresetRecord* records,
                             int* index) {
  if (!file || !records) return 0;
  const WCHAR* name = FindFileName(file);
  for (int i = 0; i < recordCount; ++i) {
    bool same = SamePrefixNoCase(name, FindFileName(records[i].listedPath), kNameMatchChars);
    if (!same && IsBuildFeatureEnabled(kTitleMatchFeature) && title)
      same = SamePrefixNoCase(title, records[i].name, kTitleMatchChars);
    if (same) {
      if (index) *index = i;
      return 1;
    }
  }
  return 0;
}

int IsPresetFileUsable(const WCHAR* file, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  std::unique_ptr<SettingsRecord> saved(new (std::nothrow) SettingsRecord);
  if (!saved) return 0;
  std::memcpy(saved.get(), ctx->record, sizeof(SettingsRecord));
  RestoreSettingsFromFile(ctx->printer, file, kPresetReadFlags, ctx);
  int answer = 1;
  if (!(GetContextLastError(ctx) & 1)) {
    const FieldPageBinding* binding = FindFieldPageControl(kField_zdmPresetNo);
    const PageRecord* page = binding ? FindPageById(ctx, binding->pageId) : nullptr;
    const ControlRecord* control = page ? FindControlByControlId(ctx, page, binding->controlId) : nullptr;
    const FieldEntry* field = control ? FindFieldBySymbolId(ctx, control->symbolId) : nullptr;
    const OptionNode* node = field ? GetOptionNode(uint16_t(field->id), ctx) : nullptr;
    if (node) answer = int32_t(GetOptionConditionalValue(node, ctx)) <= 0 ? 1 : 0;
  }
  std::memcpy(ctx->record, saved.get(), sizeof(SettingsRecord));
  return answer;
}

namespace {

// Preset lists: the list is reset unless kept; listed files are installed
// into the settings folder under their own name, never over the listed path.
void ResetPresetListForWalk(DWORD flags, SettingsContext* ctx) {
  if ((flags & kInstallRegister) && !(flags & kInstallKeepList) &&
      !((flags & kInstallAddDirectly) && (flags & kInstallFilter)))
    ResetPresetList(ctx);
}

bool PlacePresetFile(WCHAR* source, DWORD flags, SettingsContext* ctx) {
  if (!(flags & kInstallFromDriver)) return true;
  WCHAR installed[MAX_PATH + 1] = {};
  if (!MakeSettingsDirPath(installed, MAX_PATH, FindFileName(source), ctx) || !installed[0]) return false;
  lstrcpynW(source, installed, MAX_PATH + 1);
  return true;
}

// Adds the preset entry of a listed file; false stops the walk (the list is full).
bool RegisterPresetFile(ListedFileWalk& walk) {
  SettingsContext* ctx = walk.ctx;
  const DWORD flags = walk.flags;
  WCHAR title[kTitleChars] = {}, comment[kTitleChars] = {};
  ReadPresetFileTitle(walk.source, walk.section, title, comment);
  const int next = walk.count + 1;
  if (flags & kInstallFilter) {
    if (!IsSettingFileEnabled(walk.source, ctx) || !EvaluateConditionOptions(walk.source, ctx) ||
        !IsSettingFileWatermarkFree(walk.source, ctx))
      return true;
    if (flags & kInstallAddDirectly) {
      if (next > kMaxPresets) return false;
      AddUserSettingFile(walk.copy, title, comment, flags, ctx);
      walk.count = next;
    } else if (!FindMatchingPresetRecord(walk.source, title, walk.recordCount, walk.records, nullptr) &&
               walk.n != 1 && (flags & kInstallKeepList)) {
      if (next > kMaxPresets) return false;
      AddUserSettingFile(walk.copy, title, comment, flags, ctx);
      walk.count = next;
      if (!CopyHeaderMatches(walk.copy, ctx)) {
        ImportUserSettingFile(walk.copy, walk.source, kCopyImportFlags, ctx);
        // The copy is written now, before the list that names it.
        FlushGatheredIniFile(walk.copy);
      }
    }
  } else if (IsSettingFileEnabled(walk.source, ctx)) {
    if (next > kMaxPresets) return false;
    AddUserSettingFile(walk.copy, title, comment, flags, ctx);
    walk.count = next;
  }
  return true;
}

const ListedFileKind kPresetFiles = {
    u"NumDeficonfiles",
    u"Deficonfiles%u",
    u"DrvInstPresetDone",
    kCopyImportFlags,
    false,
    ResetPresetListForWalk,
    PlacePresetFile,
    RegisterPresetFile,
};

}  // namespace

namespace {

// Upper-case form of an ASCII letter; list keys are ASCII.
WCHAR AsciiUpper(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c; }

}  // namespace

// A small count is walked number by number; a larger one reads the section
// once and walks only the numbers it names. A section too large to read whole
// is walked number by number.
std::vector<uint32_t> ListedEntryNumbers(const WCHAR* list, const WCHAR* section, const WCHAR* format, uint32_t last) {
  constexpr uint32_t kWalkedDirectly = 64;
  std::vector<uint32_t> numbers;
  std::unique_ptr<WCHAR[]> text(last > kWalkedDirectly ? new (std::nothrow) WCHAR[kIniSectionTextSize] : nullptr);
  const DWORD length = text ? ReadIniSectionEntries(section, text.get(), kIniSectionTextSize, list) : 0;
  if (!text || length + 2 >= kIniSectionTextSize) {
    for (uint32_t n = 1; n <= last; ++n) numbers.push_back(n);
    return numbers;
  }
  std::u16string prefix(format);
  prefix.resize(prefix.find(u"%u"));
  for (const WCHAR* line = text.get(); *line; line += lstrlenW(line) + 1) {
    const WCHAR* at = line;
    while (*at == u' ' || *at == u'\t') ++at;
    size_t matched = 0;
    while (matched < prefix.size() && AsciiUpper(at[matched]) == AsciiUpper(prefix[matched])) ++matched;
    if (matched < prefix.size()) continue;
    uint64_t n = 0;
    const WCHAR* digit = at + matched;
    for (; *digit >= u'0' && *digit <= u'9' && n <= last; ++digit) n = n * 10 + uint64_t(*digit - u'0');
    if (digit == at + matched || n == 0 || n > last) continue;
    numbers.push_back(uint32_t(n));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

int InstallListedFiles(const ListedFileKind& kind, const WCHAR* listFile, const WCHAR* section, DWORD flags,
                       SettingsContext* ctx, int recordCount, PresetRecord* records) {
  if (!ctx || !listFile || !section) return 0;
  kind.resetList(flags, ctx);
  ListedFileWalk walk = {listFile, section, flags, ctx, 0, nullptr, nullptr, GetPresetCount(ctx), recordCount,
                         records};
  // A count below 0 lists nothing (the installer tells it).
  const int listed = int(ReadIniInt(section, kind.countKey, int(kIniNumberAbsent), listFile));
  if (listed == int(kIniNumberAbsent) || listed <= 0) return 1;
  if (!IsDrivePath(Ini(ctx))) return 0;
  int r = 1;
  for (uint32_t n : ListedEntryNumbers(listFile, section, kind.entryFormat, std::min(uint32_t(listed), kIniNumberAbsent - 1))) {
    WCHAR source[MAX_PATH + 1] = {};
    if (!ReadListedFilePath(listFile, section, kind.entryFormat, n, source, ctx)) continue;
    WCHAR copy[MAX_PATH + 1] = {};
    if (!GetUserCopyFilePath(copy, source, MAX_PATH, ctx) || !AcceptListedPresetFile(source, ctx)) continue;
    if (!kind.placeTarget(source, flags, ctx)) continue;
    walk.n = n;
    walk.source = source;
    walk.copy = copy;
    if ((flags & kInstallRegister) && !kind.registerEntry(walk)) break;
    if ((flags & kInstallImportAll) && ((flags & kInstallRegister) || kind.importWithoutRegister))
      ImportUserSettingFile(copy, source, kind.importFlags, ctx);
    if (flags & kInstallFromDriver) {
      r = InstallDriverFile(source, FindFileName(source), kInstallTypeCopyIfNewer, ctx);
      if ((flags & kInstallAddDirectly) && !r) r = InstallDriverFile(source, FindFileName(source), kInstallTypeCopyIfNewer, ctx);
      if (IsFilePresent(copy)) {
        if (!(flags & kInstallNoImportIntoCopy) && !IsUserCopyWhole(copy, kind.importFlags, ctx))
          ImportUserSettingFile(copy, source, kind.importFlags, ctx);
      } else if (!(flags & kInstallNoImportIntoCopy) ||
                 IsSettingsFileListed(Ini(ctx), GetSettingsSectionName(ctx), copy)) {
        r = 1;
        if (flags & kInstallAddDirectly) r = InstallDriverFile(copy, FindFileName(source), kInstallTypeIfMissing, ctx);
        if (!HasZstVersion(copy, ctx)) ImportUserSettingFile(copy, source, kind.importFlags, ctx);
        if (!r) r = 1;
      } else {
        r = 1;
      }
    }
    if (flags & kInstallDeleteCopies) DeleteFileForced(copy);
  }
  if ((flags & kInstallAddDirectly) && r) WriteIniInt(listFile, section, 1, kind.doneMark);
  return r;
}

bool IsUserCopyWhole(const WCHAR* copy, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !ctx->record || !CopyHeaderMatches(copy, ctx)) return false;
  SettingsUndoScope undo(ctx);
  int read = 0;
  return RestorePresetFile(ctx, copy, flags, &read) == PresetFileFault::kNone && read != 0;
}

int InstallListedPresetFiles(const WCHAR* listFile, const WCHAR* section, DWORD flags, SettingsContext* ctx,
                             int recordCount, PresetRecord* records) {
  return InstallListedFiles(kPresetFiles, listFile, section, flags, ctx, recordCount, records);
}

namespace {

// The installation of the default presets over the list as the file holds
// it now (the caller holds the settings mutex). With `dropping` given, it
// only tells whether presets would be dropped, and changes nothing.
int ReinstallPresetList(SettingsContext* ctx, bool* dropping) {
  const WCHAR* printer = GetSettingsSectionName(ctx);
  int n = GetPresetCount(ctx);
  if (n < 0) n = 0;
  if (n > kMaxPresets) n = kMaxPresets;
  std::unique_ptr<PresetRecord[]> records(new (std::nothrow) PresetRecord[n ? n : 1]());
  if (!records) return 0;
  for (int i = 0; i < n; ++i) {
    PresetRecord& record = records[i];
    WCHAR key[32];
    ReadIniString(printer, FormatPresetKey(key, i, 0), u"", record.listedPath, MAX_PATH, Ini(ctx));
    SetSettingFileExtension(record.zsdPath, record.listedPath, MAX_PATH);
    ReadIniString(printer, FormatPresetKey(key, i, 1), u"", record.name, 513, Ini(ctx));
    ReadIniString(printer, FormatPresetKey(key, i, 2), u"", record.comment, 513, Ini(ctx));
  }
  WCHAR list[MAX_PATH + 1] = {};
  if (!GetDefaultPresetListFile(list, ctx)) return 0;
  const WCHAR* language = GetSharedSection(ctx);
  const uint32_t listed = ReadIniInt(language, u"NumDeficonfiles", int(kIniNumberAbsent), list);
  if (listed == kIniNumberAbsent) return 0;
  std::vector<std::u16string> paths;
  for (uint32_t k = 1; k <= listed; ++k) {
    WCHAR path[MAX_PATH + 1] = {};
    if (!ReadListedFilePath(list, language, u"Deficonfiles%u", k, path, ctx)) return 0;
    paths.emplace_back(path);
  }
  for (int i = 0; i < n; ++i) {
    PresetRecord& record = records[i];
    const WCHAR* extension = ListedFileExtension(record.listedPath);
    if (!extension) continue;
    if (SameNoCase(extension, kUserCopyExtension)) {
      for (const std::u16string& path : paths) {
        if (!SameNoCase(FindFileName(record.zsdPath), FindFileName(path.c_str()))) continue;
        if (!EvaluateConditionOptions(record.listedPath, ctx) || !IsSettingFileWatermarkFree(record.listedPath, ctx))
          record.drop = 1;
        break;
      }
    } else if (!IsPresetFileUsable(record.listedPath, ctx)) {
      record.drop = 1;
    }
  }
  if (dropping) {
    for (int i = 0; i < n; ++i) *dropping = *dropping || records[i].drop;
    return 1;
  }
  // The list is emptied and written again in one rewrite of the file: a
  // process ended on the way leaves it as it was or as it is made here, never
  // with a count that no longer takes in the user's presets.
  IniWriteGather gather;
  ResetPresetList(ctx);
  for (int i = 0; i < n; ++i)
    if (!records[i].drop) AppendPresetListEntry(ctx, records[i].listedPath, records[i].name, records[i].comment);
  const int installed =
      InstallListedPresetFiles(list, language, kInstallRegister | kInstallFilter | kInstallKeepList, ctx, n, records.get());
  return gather.CommitOwn() && installed ? 1 : 0;
}

}  // namespace

int InstallDefaultPresets(SettingsContext* ctx, BYTE ask) {
  if (!ctx) return 0;
  // The list is read, changed and written in one hold of the settings mutex,
  // so that a preset another process saves meanwhile is kept. The question
  // whether presets may be dropped is asked outside the hold (a person may
  // leave it open); the list is read again after it.
  const LibraryHooks& hooks = GetLibraryHooks();
  if (ask && hooks.confirmPresetDrop) {
    bool dropping = false;
    {
      SettingsMutexHold hold(ctx);
      if (!ReinstallPresetList(ctx, &dropping)) return 0;
    }
    if (dropping && !hooks.confirmPresetDrop(ctx)) return 0;
  }
  SettingsMutexHold hold(ctx);
  return ReinstallPresetList(ctx, nullptr);
}
