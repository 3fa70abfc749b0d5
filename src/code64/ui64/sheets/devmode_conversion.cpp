// DrvConvertDevMode: the size step first; then a driver-default request
// installs a printer met for the first time (or answers the model defaults),
// and a conversion upgrades the stored settings of a printer this driver set
// up. The installing flag is up only while installation steps run.
#include "ui64/sheets/devmode_conversion.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include "description/option_model/option_model_access.h"
#include "description/value_checks/devmode_versions.h"
#include "persistence/companions/print_notification.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/settings_files/default_settings.h"
#include "persistence/system/process_locks.h"
#include "session/contexts.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/lock_checks.h"
#include "settings/records/record_sizes.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/batch_install_marks.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/model_database.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/printer_information.h"
#include "ui64/install/printer_installation.h"
#include "ui64/install/printer_open.h"
#include "ui64/install/settings_folders.h"
#include "ui64/install/user_install.h"
#include "ui64/install/user_lists_upgrade.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/devmode_merge.h"
#include "ui64/services/devmode_sizes.h"
#include "ui64/services/job_items.h"
#include "ui64/services/server_configuration.h"
#include "ui64/services/settings_contexts.h"

namespace {

// The quick default path may take a parked context of any flags, by name.
constexpr DWORD kQuickDefaultOpenFlags = kOpenReuseByName | kOpenReuseAnyFlags | kOpenNoAdminCheck | kOpenNoMutex;
constexpr DWORD kInstallOpenFlags = kOpenNoAdminCheck | kOpenNoMutex;
constexpr DWORD kUpgradeMergeFlags = 0x4000008;
constexpr DWORD kUpgradeSaveFlags = kSaveForce | kSaveCustomFunctions;
// A printer a terminal-server client brought along, and the server type of
// such a printer: its stamp never counts as a first installation.
constexpr std::u16string_view kClientPrinterMark = u"\\Client";
constexpr BYTE kServerTypeClientPrinter = 17;
// CheckPrivateDevmodeVersion.
constexpr int kVersionUpgradable = 1;
constexpr int kVersionIncompatible = 2;

// Contexts of these paths are freed at once: their records were changed
// without being stored, and no later opener may take them from the cache.
SettingsContext* OpenInstallContext(HANDLE printer, DWORD flags) {
  return OpenSettingsContextWithFlags(printer, printer, nullptr, flags, kKindUserInterface);
}

DEVMODEW* RecordDevmode(SettingsContext* ctx) { return reinterpret_cast<DEVMODEW*>(ctx->record->bytes); }

// The context's DEVMODE into a caller's DEVMODE of any size, which keeps its
// own header words; the record takes a caller's DEVMODE the same way.
void CopyRecordToCaller(SettingsContext* ctx, DEVMODEW* out) { MergeDevmodeVersions(RecordDevmode(ctx), out); }
void CopyCallerToRecord(const DEVMODEW* in, SettingsContext* ctx) { MergeDevmodeVersions(in, RecordDevmode(ctx)); }

// The server's DEVMODE takes the place of the installed default (build
// feature 7). False only when no context opens; *serverType: what the
// service reported.
bool TakeServerDevmode(const WCHAR* name, HANDLE printer, DEVMODEW* out, BYTE* serverType) {
  const DWORD size = GetDevmodeSize();
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]());
  if (!buffer) return true;
  SettingsContextHold hold(OpenInstallContext(printer, kInstallOpenFlags), kDestroyNow);
  SettingsContext* ctx = hold.get();
  if (!ctx || !ctx->record) return false;
  auto* pulled = reinterpret_cast<DEVMODEW*>(buffer.get());
  if (!PullServerDevmode(ctx, pulled, serverType)) return true;
  // The service's bytes are read only as a DEVMODE of this size: its size
  // members lead to the private version.
  if (DWORD(pulled->dmSize) + pulled->dmDriverExtra != size) return true;
  switch (CheckPrivateDevmodeVersion(pulled)) {
    case kVersionUpgradable: {
      DWORD recordSize = size;
      if (ConvertDevmodeByMode(name, pulled, RecordDevmode(ctx), &recordSize, CDM_CONVERT) == 1) {
        UpgradePrivateDevmode(pulled, ctx);
        MergeDevmode(ctx, nullptr, kUpgradeMergeFlags);
        std::memcpy(out, RecordDevmode(ctx), size);
      }
      break;
    }
    case kVersionIncompatible: break;  // the installed default stays
    default: std::memcpy(out, pulled, size);
  }
  return true;
}

// The default path: the model defaults for a connection or a printer set up
// before, else the printer's first installation on this machine.
BOOL DriverDefaultDevmode(const WCHAR* name, DEVMODEW* out) {
  PrinterByName printer(name, {PRINTER_READ});
  if (!printer) return FALSE;
  const bool remote = IsRemotePrinterHandle(printer.get()) != 0;
  if (!remote && !printer.Open(name, {PRINTER_ALL_ACCESS})) return FALSE;
  HANDLE h = printer.get();
  InstallInProgressScope installing;
  if (remote || (IsBatchInstallDone(h, nullptr) && HasPrinterDevmode(h))) {
    SettingsContextHold hold(OpenInstallContext(h, kQuickDefaultOpenFlags), kDestroyNow);
    if (!hold || !hold.get()->record) return FALSE;
    BuildModelDefaultSettings(hold.get());
    std::memcpy(out, RecordDevmode(hold.get()), GetDevmodeSize());
    return TRUE;
  }
  {
    SettingsMutexHold held;
    if (!InitializePrinterSettings(h, out, kInstallLocalDefault)) return FALSE;
  }
  SetInstallInProgress(0);
  BYTE serverType = 0;
  if (IsBuildFeatureEnabled(kFeatureServerSettings) && !TakeServerDevmode(name, h, out, &serverType)) return FALSE;
  const bool clientPrinter =
      std::u16string_view(name).find(kClientPrinterMark) != std::u16string_view::npos || serverType == kServerTypeClientPrinter;
  return WriteInstallStamp(h, kStampInstalled, clientPrinter ? kStampMachine : kStampMachineFirst) ? TRUE : FALSE;
}

// The default DEVMODE names the printer it belongs to, as the spooler stores
// it and an application reads it back: at most 31 characters and the end.
void NameDevmodeAfterPrinter(const WCHAR* name, DEVMODEW* out) {
  if (!name || !out) return;
  std::memset(out->dmDeviceName, 0, sizeof out->dmDeviceName);
  const size_t length = std::u16string_view(name).size();
  std::memcpy(out->dmDeviceName, name, std::min(length, size_t(CCHDEVICENAME - 1)) * sizeof(WCHAR));
}

// A printer this driver never set up on this machine has no shared copy of
// its user settings; a path that cannot be built does not prove that.
bool WasSetUpHere(HANDLE printer) {
  WCHAR path[MAX_PATH] = {};
  return !BuildIniFileName(path, 0, printer) || IsFilePresent(path);
}

// Stored settings of an older minor version brought up to this driver with
// the converted DEVMODE, which then takes the upgraded settings.
void UpgradeOlderSettings(HANDLE printer, const DEVMODEW* in, DEVMODEW* out, SettingsContext* ctx) {
  RefreshModelResourceDll(ctx);
  CopyCallerToRecord(out, ctx);
  InstallDriverFileSets(ctx, kFileSetsRefresh);
  LoadModuleData(ctx);
  ResetCustomFunctions(printer, ctx, kUpgradeSaveFlags);
  UpgradePrivateDevmode(in, ctx);
  if (IsFeatureLevelSupported(ctx, 1, nullptr)) QueryPrintNotification(ctx, 1);
  MergeDevmode(ctx, nullptr, kUpgradeMergeFlags);
  RefreshUserListsAfterUpgrade(printer, ctx);
  CopyRecordToCaller(ctx, out);
  TransferPrinterInformation(printer, nullptr, 1, ctx);
  SecureSharedSettingsFiles(ctx);
  if (IsFeatureLevelSupported(ctx, 2, nullptr) && GetLockInfoField(ctx) && IsDefaultLocked(ctx))
    RefreshDefaultSettings(ctx);
}

// Stored settings of this version: the driver's files and the printer-level
// values renewed.
void RefreshCurrentSettings(HANDLE printer, SettingsContext* ctx) {
  RefreshModelResourceDll(ctx);
  InstallDriverFileSets(ctx, kFileSetsRefresh);
  TransferPrinterInformation(printer, nullptr, 1, ctx);
  ResetCustomFunctions(printer, ctx, kUpgradeSaveFlags);
  SecureSharedSettingsFiles(ctx);
}

// The convert path after a successful copy: the printer's stored settings
// follow the driver update, by the version of the incoming private part.
BOOL UpgradeStoredSettings(const WCHAR* name, const DEVMODEW* in, DEVMODEW* out) {
  const int version = CheckPrivateDevmodeVersion(in);
  PrinterByName printer(name, {IsRemotePrinterByName(name) ? DWORD(PRINTER_READ) : DWORD(PRINTER_ALL_ACCESS)});
  if (!printer) return FALSE;
  HANDLE h = printer.get();
  if (!WasSetUpHere(h)) return TRUE;
  InstallInProgressScope installing;
  SettingsContextHold hold(OpenInstallContext(h, kInstallOpenFlags), kDestroyNow);
  SettingsContext* ctx = hold.get();
  if (!ctx || !ctx->record) return FALSE;
  SyncDriverInfoToJobControl(ctx);
  WritePrinterNameData(h);
  const WCHAR* section = GetPrinterSection(ctx);
  WORD stamp = kStampUpgraded;
  if (HasBatchInstallSettings(section) || HasDriverDirBatchSettings(section, h)) {
    if (!InitializePrinterSettings(h, out, kInstallBatchConversion)) return FALSE;
    stamp = kStampBatchConverted;
  } else if (version == kVersionUpgradable) {
    UpgradeOlderSettings(h, in, out, ctx);
  } else if (version == kVersionIncompatible) {
    if (!InitializePrinterSettings(h, out, kInstallReinitialize)) return FALSE;
    BuildModelDefaultSettings(ctx);
    if (IsFeatureLevelSupported(ctx, 1, nullptr)) QueryPrintNotification(ctx, 0);
    CopyRecordToCaller(ctx, out);
    stamp = kStampInstalled;
  } else {
    RefreshCurrentSettings(h, ctx);
  }
  SetInstallInProgress(0);
  return WriteInstallStamp(h, stamp, kStampMachine) ? TRUE : FALSE;
}

}  // namespace

BOOL ConvertDevModeEntry(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG needed, DWORD mode) {
  // A negative size offers no room.
  const DWORD offered = needed && *needed > 0 ? DWORD(*needed) : 0;
  DWORD size = offered;
  int step = ConvertDevmodeByMode(printerName, input, output, needed ? &size : nullptr, mode);
  if (needed && size != offered) *needed = LONG(size);
  // An unknown mode goes on to nothing: FALSE with the last error as it was.
  if (mode == CDM_CONVERT && step == 1) {
    // The settings files the upgrade writes key by key are each written once.
    IniWriteGather gather;
    return UpgradeStoredSettings(printerName, input, output);
  }
  if (mode == CDM_DRIVER_DEFAULT && step == 2) {
    if (!DriverDefaultDevmode(printerName, output)) return FALSE;
    NameDevmodeAfterPrinter(printerName, output);
    return TRUE;
  }
  return step == 1 ? TRUE : FALSE;
}
