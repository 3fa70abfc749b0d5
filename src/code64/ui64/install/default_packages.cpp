// Driver file sets and default settings packages.
#include "ui64/install/default_packages.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/default_presets.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_members.h"
#include "settings/text/wide_text.h"
#include "ui64/install/batch_install_marks.h"
#include "ui64/install/install_paths.h"
#include "ui64/install/package_notices.h"
#include "ui64/install/user_lists_upgrade.h"
#include "ui64/services/favourites.h"
#include "ui64/services/job_merge_keys.h"
#include "ui64/services/message_box_forms.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

// Installs the files that a driver package lists in its INIs and registers its presets and quality
// files for a printer. The language section of the model-list INI names the extra files and, under
// "DefaultZst", a package whose own lists are walked next. InstallDriverFileSets walks them with
// kInstallFromDriver, InstallModelDefaultPresets with kInstallRegister after storing the package's
// printer fields. RunPresetRefresh rebuilds the presets afterwards and leaves a mark that keeps it
// from running again.
constexpr int kTimeRuleNotOlder = 1;
constexpr int kTypeNoPrinterData = 2;
constexpr DWORD kDefaultPackagePrinterFieldFlags = kTransferRead | kTransferPrinterLevel;
constexpr DWORD kStoredClass = 2;

// The first character is tested before the second, so an empty string is answered without reading
// past its terminator.
bool PackagePathHasDrive(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// An absolute name of the driver package is installed at that place; a
// relative one is used in the driver directory.
void PlaceDriverPackageFile(const WCHAR* configured, WCHAR* path, SettingsContext* ctx) {
  if (PackagePathHasDrive(configured)) {
    WideCopy(path, MAX_PATH, configured);
    InstallDriverFile(path, FindFileName(path), kInstallTypeCopyIfNewer, ctx);
  } else {
    // The name goes into the buffer first because MakeDriverDirPathIfRelative completes it in
    // place. No file is installed on this branch.
    WideCopy(path, MAX_PATH, configured);
    MakeDriverDirPathIfRelative(path, ctx);
  }
}

// Quality lists: reset with bit 0; the listed file is installed at its own
// place only inside the settings or the driver folder.
void ResetQualityListForWalk(DWORD flags, SettingsContext* ctx) {
  // A walk without kInstallRegister leaves the registered quality list as it stands.
  if (flags & kInstallRegister) ClearQualityList(ctx);
}

// Answers whether a listed file may be used where it lies; the source path is not changed. If the
// settings folder cannot be had, the driver folder still decides.
bool PlaceQualityFile(WCHAR* source, DWORD, SettingsContext* ctx) {
  WCHAR settings[MAX_PATH] = {};
  if (GetSettingsDirectory(settings, MAX_PATH, ctx) && IsPathInsideFolder(source, settings)) return true;
  return IsPathInsideFolder(source, GetDriverDirectory(ctx)) != 0;
}

// A file without a display name is registered with null instead of an empty name, and it does not
// fail the walk.
bool RegisterQualityFile(ListedFileWalk& walk) {
  WCHAR name[MAX_PATH] = {};
  ReadQualityFileDisplayName(walk.source, walk.section, name);
  AddInstalledQualityFile(walk.ctx, walk.copy, name[0] ? name : nullptr);
  return true;
}

// The initialiser is positional: the keys, the transfer kind and the switch come first, then the
// callbacks in the order reset, place, register.
const ListedFileKind kQualityFiles = {
    u"NumDefqualityfiles",
    u"Defqualityfiles%u",
    u"DrvInstQualityDone",
    kTransferQuality,
    true,
    ResetQualityListForWalk,
    PlaceQualityFile,
    RegisterQualityFile,
};

// The mark is stored twice, as the text "1" in the user settings INI and as a DWORD in printer
// data. RunPresetRefresh tests the INI copy.
void WritePresetRefreshMarks(SettingsContext* ctx) {
  WriteIniString(GetPrinterSection(ctx), u"PresetRefresh", u"1", GetUserSettingsIniPath(ctx));
  DWORD one = 1;
  SetPrinterDataValue(ctx->printer, &one, sizeof(one), u"PresetRefresh");
}

}  // namespace

int InstallListedQualityFiles(const WCHAR* listFile, const WCHAR* language, DWORD flags, SettingsContext* ctx) {
  return InstallListedFiles(kQualityFiles, listFile, language, flags, ctx, 0, nullptr);
}

int InstallListedDriverFiles(const WCHAR* modelListIni, const WCHAR* language, SettingsContext* ctx) {
  const uint32_t count = ReadIniInt(language, u"NumInstallfiles", 0, modelListIni);
  // Numbering starts at 1, so a count of 2 reads "Installfiles1" and "Installfiles2". A missing
  // count reads as 0 and installs nothing; the second bound limits the loop when the INI holds a
  // huge count.
  for (uint32_t n = 1; n <= count && n < kIniNumberAbsent; ++n) {
    WCHAR key[32], path[MAX_PATH] = {};
    wsprintfW(key, u"Installfiles%u", n);
    // A gap in the numbering is passed over and does not end the list.
    if (!ReadIniString(language, key, u"", path, MAX_PATH, modelListIni)) continue;
    if (!ExpandInstallPath(path, MAX_PATH, ctx) || !path[0]) continue;
    InstallDriverFileEx(path, FindFileName(path), kInstallTypeCopyIfNewer, ctx, kTimeRuleNotOlder);
  }
  return 1;
}

int InstallDriverFileSets(SettingsContext* ctx, DWORD flags) {
  if (!ctx) return 0;
  FillDefaultPresetFileSections(ctx);
  WCHAR modelList[MAX_PATH] = {}, package[MAX_PATH] = {};
  // The model list must be resolved first, since both the extra files and "DefaultZst" are read
  // from it.
  PlaceDriverPackageFile(ctx->modelInfo->modelListIniName, modelList, ctx);
  const WCHAR* language = GetLanguageSection(ctx);
  InstallListedDriverFiles(modelList, language, ctx);
  WCHAR configured[MAX_PATH] = {};
  if (ReadIniString(language, u"DefaultZst", u"", configured, MAX_PATH, modelList)) {
    PlaceDriverPackageFile(configured, package, ctx);
    TellPackageListCounts(package, language);
    InstallListedPresetFiles(package, language, flags | kInstallFromDriver, ctx, 0, nullptr);
    InstallListedQualityFiles(package, language, flags | kInstallFromDriver, ctx);
  }
  return 1;
}

int ReadModelDefaultZst(WCHAR* buffer, SettingsContext* ctx) {
  if (!buffer || !ctx) return 0;
  // Emptied before the other tests, so a caller finds an empty string after a failure from here
  // on.
  buffer[0] = 0;
  const WCHAR* modelList = GetModelListIniPath(ctx);
  if (!IsAbsolutePath(modelList)) return 0;
  return ReadIniString(GetLanguageSection(ctx), u"DefaultZst", u"", buffer, MAX_PATH, modelList) ? 1 : 0;
}

int IsBatchSettingsFile(const WCHAR* path) {
  DWORD count = 0;
  const WCHAR* extension = FindFileExtension(path, &count);
  // The extension is checked before the disk is asked, so a path ending in ".ini" is refused
  // without looking for the file.
  if (!extension || count < 1 || count > 3 || !WideEqualsNoCase(extension, u"zsb")) return 0;
  return IsFilePresent(path);
}

int InstallPresetAndQualityLists(const WCHAR* package, const WCHAR* language, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !package || !language) return 0;
  SavePrinterSettingsSection(package, kDefaultPackagePrinterFieldFlags, ctx);
  TellPackageListCounts(package, language);
  const int presets = InstallListedPresetFiles(package, language, flags | kInstallRegister, ctx, 0, nullptr);
  // Runs even when the presets failed; the two results are combined only afterwards, so presets 1
  // and quality 0 give 0.
  const int quality = InstallListedQualityFiles(package, language, flags | kInstallRegister, ctx);
  return presets && quality ? 1 : 0;
}

int InstallModelDefaultPresets(DWORD flags, int type, SettingsContext* ctx) {
  if (!ctx) return 0;
  WCHAR package[MAX_PATH] = {};
  const WCHAR* language = GetLanguageSection(ctx);
  // The order of these tests matters: the first fills the buffer, the second completes it in
  // place, and the last needs the full path to find the file.
  if (ReadModelDefaultZst(package, ctx) && MakeDriverDirPathIfRelative(package, ctx) && language[0] &&
      IsBatchSettingsFile(package)) {
    const int done = InstallPresetAndQualityLists(package, language, flags, ctx);
    // The marks are written for a failed installation too, with done as 0, and SetBatchInst gives
    // the context the same value.
    WriteBatchInstallDoneMarks(GetUserSettingsIniPath(ctx), GetPrinterSection(ctx), done, type != kTypeNoPrinterData,
                               ctx);
    SetBatchInst(ctx, BYTE(done));
    CopyJobMergeKeys(ctx, kJobMergeSetPackage, package);
  }
  const WCHAR* batch = GetBatchInstallIniPath(ctx);
  if (batch[0]) {
    // A null value removes the key instead of writing an empty one.
    WriteIniString(GetPrinterSection(ctx), u"DefaultZstName", nullptr, batch);
    WriteIniString(GetPrinterSection(ctx), u"BatchInstallDone", nullptr, batch);
  }
  return 1;
}

int ConfirmPresetDrop(SettingsContext* ctx) {
  // Only IDCANCEL refuses; every other answer lets the drop go on.
  return ShowOkCancelMessage(ctx, nullptr, kString_ReplaceDefaultPresets) == IDCANCEL ? 0 : 1;
}

// ask is reduced to 0 or 1 before the cast, because a plain cast to BYTE would turn 256 into 0.
int UiInstallDefaultPresets(SettingsContext* ctx, int ask) { return InstallDefaultPresets(ctx, BYTE(ask ? 1 : 0)); }

int RunPresetRefresh(SettingsContext* ctx, int type) {
  if (!ctx) return 1;
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const WCHAR* section = GetPrinterSection(ctx);
  const bool packInstalled = ReadIniInt(section, u"PackInstallDone", 0, ini) == 1;
  // Returns without writing the marks, so a later refresh of another type is still possible.
  if (type == kPresetRefreshDeviceSheet && packInstalled) return 1;
  // Such a document sheet goes on as a silent refresh, without dialog or notice. This must precede
  // the terminal server test below, which lets only the silent type through.
  if (type == kPresetRefreshDocumentSheet && (GetOptionValue(ctx, kField_zdmBiDirect) == 1 || packInstalled))
    type = kPresetRefreshSilent;
  if (IsIniFlagSet(ini, section, u"PresetRefresh")) return 1;
  const bool terminalServer = DetectTerminalServer(ctx->printer) != 0;
  if (type != kPresetRefreshSilent && terminalServer) return 1;
  if (type == kPresetRefreshDocumentSheet) {
    // The flag is set just for the time the dialog is open and has to be cleared before the result
    // is judged, as the next line may return.
    ctx->workArea->subDialogOpen = 1;
    OpenSubDialog(ctx, kSubDialogKindPresetRefresh, kDialog_DIALOG_OPTION, nullptr);
    ctx->workArea->subDialogOpen = 0;
    // Any result but 1 leaves the marks unwritten, so the dialog can appear again next time.
    if (ctx->workArea->subDialogResult != 1) return 1;
    SaveSettingsToPrinterData(ctx->printer, ctx, kStoredClass, 0);
  }
  const bool refreshed = UiInstallDefaultPresets(ctx, 0) != 0;
  // Written whatever the refresh returned, so a failed one is not repeated until the mark is
  // reset.
  WritePresetRefreshMarks(ctx);
  // The notice says the presets were brought up to date: it comes once they
  // were, never before the options are confirmed nor after a refresh that failed.
  if (refreshed && type != kPresetRefreshSilent)
    ShowMessageWithStyle(ctx, nullptr, kString_PresetsRefreshed, MB_ICONINFORMATION, 0);
  return 1;
}

int IsZstVersionIncompatible(const WCHAR* file, const WCHAR*, int* missing, SettingsContext* ctx) {
  if (!file || !ctx) return 1;
  const uint32_t version = ReadIniInt(GetLanguageSection(ctx), u"ZstVersion", int(kIniNumberAbsent), file);
  if (version == kIniNumberAbsent) {
    // Written only in this case, so the caller must set it to 0 beforehand to tell a missing
    // version from a different one.
    if (missing) *missing = 1;
    return 1;
  }
  // The last two digits do not count: 312 and 305 both give 3 and are compatible, while 412 gives
  // 4 and is not compatible with them.
  return version / 100 != uint32_t(ctx->modelInfo->privateVersion) / 100 ? 1 : 0;
}
