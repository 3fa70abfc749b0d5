// User lists after an upgrade and the sections of the default files.
#include "ui64/install/user_lists_upgrade.h"
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/user_lists/default_presets.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"
#include "ui64/install/font_table_data.h"
#include "ui64/install/install_paths.h"
#include "ui64/modules/free_size_slots.h"
#include "ui64/modules/stamp_lists.h"
#include "ui64/services/job_merge_keys.h"
#include "ui64/services/preset_files.h"
#include "ui64/services/quality_list_files.h"

namespace {

// Completes the default files from a source INI and brings a user's lists up to date after an
// upgrade. FillDefaultPresetFileSections finds the package named by "DefaultZst", walks its two
// file lists and lets CopyKeptSection move the sections kept for each target, all through one
// shared text buffer. RefreshUserListsAfterUpgrade is separate: it runs the refresh steps of the
// individual lists one after another.
constexpr DWORD kSectionTextChars = 30720;

// The files a source INI completes and the sections it keeps for each.
struct DefaultFileList {
  const WCHAR* entryFormat;  // number 0: the source INI; 1 to count: the files
  const WCHAR* countKey;
  bool presetSections;  // "condition" and "disable" besides the language section
};
constexpr DefaultFileList kDefaultFileLists[] = {
    {u"Deficonfiles%u", u"NumDeficonfiles", true},
    {u"Defqualityfiles%u", u"NumDefqualityfiles", false},
};

// The section "<name><target's file name>" of the source, when not empty,
// replaces the target's section "<name>".
void CopyKeptSection(const WCHAR* source, const WCHAR* target, const WCHAR* name, WCHAR* text) {
  // For a target "C:\x\a.ini" and the name "N" the source section is "Na.ini", so one source can
  // hold sections for many targets.
  std::u16string kept = std::u16string(name) + FindFileName(target);
  WCHAR section[kIniSectionNameMax + 1] = {};
  WideCopy(section, kIniSectionNameMax + 1, kept.c_str());
  SanitizeIniSectionName(section);
  // Two NULs form an empty section text, which clears what the previous call left in the shared
  // buffer.
  text[0] = text[1] = 0;
  // An absent or empty source section leaves the target's own section as it is.
  if (ReadIniSectionEntries(section, text, kSectionTextChars, source) == 0) return;
  WCHAR plain[kIniSectionNameMax + 1] = {};
  WideCopy(plain, kIniSectionNameMax + 1, name);
  SanitizeIniSectionName(plain);
  WriteIniSectionEntries(plain, text, target);
}

}  // namespace

int FillDefaultPresetFileSections(SettingsContext* ctx) {
  if (!ctx) return 0;
  WCHAR package[MAX_PATH] = {};
  const WCHAR* language = GetSharedSection(ctx);
  ReadIniString(language, u"DefaultZst", u"", package, MAX_PATH, GetModelListIniPath(ctx));
  // A model without a default package has nothing to fill, which counts as success.
  if (!package[0]) return 1;
  MakeDriverDirPathIfRelative(package, ctx);
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[kSectionTextChars]);
  if (!text) return 0;
  WCHAR languageCode[kIniSectionNameMax + 1] = {};
  WideCopy(languageCode, kIniSectionNameMax + 1, language);
  for (const DefaultFileList& list : kDefaultFileLists) {
    WCHAR key[32], source[MAX_PATH] = {};
    wsprintfW(key, list.entryFormat, 0u);
    // A list without a source file is skipped, and the other list is still handled.
    if (!ReadIniString(languageCode, key, u"", source, MAX_PATH, package)) continue;
    MakeDriverDirPathIfRelative(source, ctx);
    // A count below 0 lists nothing.
    const int count = int(ReadIniInt(languageCode, list.countKey, 0, package));
    if (count <= 0) continue;
    // The cap keeps the highest number below kIniNumberAbsent.
    for (uint32_t n : ListedEntryNumbers(package, languageCode, list.entryFormat,
                                         std::min(uint32_t(count), kIniNumberAbsent - 1))) {
      WCHAR target[MAX_PATH] = {};
      if (!ReadListedFilePath(package, languageCode, list.entryFormat, n, target, ctx)) continue;
      // Only the preset list takes the two extra sections; the language section is copied for both
      // lists.
      if (list.presetSections) {
        CopyKeptSection(source, target, kConditionSection, text.get());
        CopyKeptSection(source, target, kDisableSection, text.get());
      }
      CopyKeptSection(source, target, languageCode, text.get());
    }
  }
  return 1;
}

int RefreshUserListsAfterUpgrade(HANDLE printer, SettingsContext* ctx) {
  if (!ctx) return 1;
  // The printer may be null here, as CheckConnectionInstall passes none; remote printers skip this
  // step.
  if (!IsRemotePrinter(ctx)) SaveDeviceSheetPrinterData(printer, ctx);
  RefreshJobMergeKeys(ctx);
  UpgradePresetFiles(ctx);
  RefreshQualityFilesAfterUpgrade(ctx);
  RefreshStampsAfterUpgrade(ctx);
  RefreshFreeSizesAfterUpgrade(ctx);
  // The results of the steps are not looked at, so 1 does not say that each of them succeeded.
  return 1;
}
