// Settings-file operations of the user-interface library.
#include "ui64/install/settings_file_operations.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "settings/context/context.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/install_paths.h"
#include "ui64/services/message_box_forms.h"

namespace {
// WriteSettingsTextFile adds these bits to the caller's flags, so that transfer is a write
// whatever the caller passed.
constexpr DWORD kTextCopyFlags = kTransferWrite | kTransferZsdSection;
constexpr DWORD kPackageFieldFlags = kTransferWrite | kTransferPrinterLevel;
constexpr WCHAR kTextCopyName[] = u"KQ00C172.txt";
}  // namespace

int UiCheckSettingsFileHeader(const WCHAR* filePath, const WCHAR* section, DWORD flags, int show,
                              SettingsContext* ctx, const char* sectionPointer, char* sectionText, DWORD* position,
                              int exactVersion) {
  int result = CheckSettingsFileHeader(filePath, section, flags, ctx, sectionPointer, sectionText, position,
                                       exactVersion);
  // The quality bit silences the message even when show is set; the caller still gets 0 and has to
  // stop by itself.
  if (!result && show && !(flags & kTransferQuality)) ShowMessageWithText(ctx, nullptr, kString_SettingsFileOtherModel, filePath);
  return result ? 1 : 0;
}

int UiApplyRestoredFieldFixups(SettingsContext* ctx, const WCHAR* filePath, const WCHAR* section, DWORD) {
  if (CheckFileAgainstLocks(ctx, filePath, section)) return 1;
  ShowMessageWithText(ctx, nullptr, kString_SettingsNotApplied, filePath);
  return 0;
}

int SaveDefaultZstFieldRanges(SettingsContext* ctx) {
  if (!ctx) return 0;
  WCHAR package[MAX_PATH] = {};
  // A model that names no default package has nothing to save, which counts as success.
  if (!ReadModelDefaultZst(package, ctx)) return 1;
  MakeDriverDirPathIfRelative(package, ctx);
  const WCHAR* language = GetLanguageSection(ctx);
  IniWriteGather gather;
  WriteSettingsFileHeader(package, nullptr, ctx, language, nullptr, 0);
  TransferPrinterFieldRanges(package, kPackageFieldFlags, ctx, language);
  gather.Commit();
  return 1;
}

int WriteSettingsTextCopy(HANDLE printer, const WCHAR* settingsFile, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  // Flags beyond these two bits go straight through, with the printer's own name left in the work
  // area.
  if (flags & ~DWORD(kTransferWrite | kTransferQuiet)) return WriteSettingsTextFile(printer, settingsFile, flags, ctx);
  ContextWorkArea* area = ctx->workArea;
  GetPrinterSection(ctx);
  // The transfer takes its names from the context, so the driver's name stands in for the
  // printer's during this one call. The real name waits in savedSection, and no return may come
  // between here and the copy back, or the context would go on under the driver's name.
  lstrcpynW(area->savedSection, area->printerName, kSectionChars);
  lstrcpynW(area->printerName, GetDriverName(ctx), kNameChars);
  int result = WriteSettingsTextFile(printer, settingsFile, flags, ctx);
  lstrcpynW(area->printerName, area->savedSection, kNameChars);
  return result;
}

int WriteSettingsTextFile(HANDLE printer, const WCHAR*, DWORD flags, SettingsContext* ctx) {
  WCHAR path[MAX_PATH] = {};
  // An empty first character means that no path could be made, so nothing is transferred.
  if (!ctx || !MakeSettingsDirPath(path, MAX_PATH, kTextCopyName, ctx)[0]) return 0;
  return TransferSettingsFileFields(printer, path, flags | kTextCopyFlags, ctx);
}
