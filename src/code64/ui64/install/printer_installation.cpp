// Printer installation and upgrade: printer data the other libraries read,
// the printer's section of the user settings, shared folders, preset and
// quality files, batch-installation values, font tables, the job-control
// companion and the configuration-transfer service, in one fixed order.
#include "ui64/install/printer_installation.h"
#include <cstring>
#include "description/option_model/option_model_access.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/companions/print_notification.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/system_checks.h"
#include "session/contexts.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/fields/lock_checks.h"
#include "settings/records/record_sizes.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/driver_file_expansion.h"
#include "ui64/install/font_table_data.h"
#include "ui64/install/install_ini.h"
#include "ui64/install/model_database.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/printer_information.h"
#include "ui64/install/settings_folders.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/bidi_sheet_state.h"
#include "ui64/services/job_items.h"
#include "ui64/services/job_merge_keys.h"
#include "ui64/services/server_configuration.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/services/user_codes.h"

namespace {

constexpr DWORD kOpenModeDefault = 1;
constexpr DWORD kOpenModeRebuilt = 3;  // a rebuilt default DEVMODE, not the stored one
// Job-control items: the connection's reset, the values emptied from a
// local printer's settings.
constexpr DWORD kConnectionResetItems = 158;
constexpr DWORD kClearedJobItems = 14495;
// Module events of the installation.

struct ModelRegistrationEvent {
  uint64_t type;
  uint64_t registerModel;  // a module sets 1
};

// How one run goes: the type it runs as and the flags the variants leave.
struct InstallRun {
  int type = 0;           // 0, 1 or 2 once the variants are turned
  bool refresh = false;   // type 6
  bool firstUse = false;  // type 7
  bool local() const { return type != kInstallConnection; }
};

InstallRun TurnVariant(int requested) {
  InstallRun run;
  run.type = requested;
  if (requested == kInstallUserRefresh) run.type = kInstallReinitialize, run.refresh = true;
  if (requested == kInstallConnectionFirstUse) run.type = kInstallConnection, run.firstUse = true;
  return run;
}

// A folder that is the default folder, holds it or lies in it.
bool OverlapsFolder(const WCHAR* folder, const WCHAR* defaultFolder) {
  return IsSamePath(folder, defaultFolder) || IsPathInsideFolder(folder, defaultFolder) ||
         IsPathInsideFolder(defaultFolder, folder);
}

void DeleteDefaultFolderWhenUnused(HANDLE printer, SettingsContext* ctx, const InstallRun& run) {
  if (!IsNt5OrLater() || run.type == kInstallReinitialize) return;
  if (!GetOptionValue(ctx, kField_wdmCustomFunc1) && !GetOptionValue(ctx, kField_zdmHidden2Func7)) return;
  if (IsDefaultSettingsFolderUnused(printer, run.type == kInstallConnection)) DeleteDefaultSharedSettingsFolder(nullptr);
}

// Steps 15 to 23: job-control items, batch or model defaults, job-merge keys,
// install marks and the model database.
void InstallPackagesAndMarks(SettingsContext* ctx, const InstallRun& run, bool batchPending) {
  const WCHAR* section = GetPrinterSection(ctx);
  ResetJobControlUserFlags(ctx);
  PushJobControlItems(ctx, kJobItemsDriverInfo);
  if (!run.local()) {
    BindAndOpenJobControlSession(ctx);
    ResetJobControlItems(ctx, kConnectionResetItems);
    CloseAndUnbindJobControlSession(ctx);
  }
  bool session = HasPendingBatchSection(ctx) != 0;
  if (session) BindAndOpenJobControlSession(ctx);
  bool applied = ApplyBatchInstallKeys(ctx) && ApplyBatchInstallSection(0, ctx, run.refresh ? 1 : 0);
  if (!applied) {
    InstallModelDefaultPresets(0, run.type, ctx);
    batchPending = false;
  }
  InitializeUserCodeIfEnabled(ctx);
  CopyJobMergeKeys(ctx, kJobMergeInitial, nullptr);
  if (batchPending) WriteIniString(section, u"PackInstallDone", u"1", GetUserSettingsIniPath(ctx));
  if (!run.local()) WriteIniString(section, u"DrvInstVersion", ctx->modelInfo->descriptionVersion, GetUserSettingsIniPath(ctx));
  if (run.local()) {
    RegisterModelInDatabase(ctx);
  } else {
    ModelRegistrationEvent event{uint64_t(run.type), 0};
    BroadcastModuleEvent(ctx, kModuleEventConnectionModel, &event);
    if (event.registerModel == 1) RegisterModelInDatabase(ctx);
  }
  if (session) CloseAndUnbindJobControlSession(ctx);
}

// Step 25: what only a local printer gets.
void InstallLocalPrinterData(HANDLE printer, SettingsContext* ctx, const InstallRun& run) {
  QueryPrintNotification(ctx, 0);
  UpdateUserCodeProviderFlags(ctx);
  ClearJobItems(ctx, kClearedJobItems);
  // A refresh or a printer whose configuration came from its server keeps
  // the printer-level settings it has.
  if ((run.type == kInstallReinitialize && run.refresh) || GetTalcomConnectionState(ctx) == 1)
    SaveFontTablesFromModel(printer, ctx);
  else
    SaveSettingsAndFontTables(printer, ctx);
  if (GetLockInfoField(ctx) && IsDefaultLocked(ctx) && ctx->workArea->defaultCopy) {
    std::memcpy(ctx->workArea->defaultCopy, ctx->record, sizeof(SettingsRecord));
    SaveLockDefaultData(printer, ctx);
  }
  RegisterDriverFileNames(printer, ctx);
  WriteBidiFlag(printer, 0, ctx);
  WriteBidiExFlagToPrinterData(printer, 0);
  WriteBidiFunc(printer, 0, ctx);
}

// Step 30: a connection takes the server's administrator locks.
void ReloadServerLocks(HANDLE printer, SettingsContext* ctx) {
  LoadFieldWithStorage(printer, ctx, FindFieldDescriptor(ctx, kField_zdmLock000InfoBitDefault),
                       kStoreSourcePrinterData, K_U8, u"zdmLock000InfoBit", kField_zdmLock000InfoBitDefault,
                       kField_zdmLock000InfoBitResolution);
  LoadFieldWithStorage(printer, ctx, FindFieldDescriptor(ctx, kField_zdmLock001InfoBitColor),
                       kStoreSourcePrinterData, K_U8, u"zdmLock001InfoBit", kField_zdmLock001InfoBitColor,
                       kField_zdmLock001InfoBit7);
  ReadFieldFromPrinterData(printer, ctx, FindFieldDescriptor(ctx, kField_zdmLockDstResolutionBoth), 0, nullptr);
  ApplyAdministratorLocks(printer, ctx);
  BroadcastModuleEvent(ctx, kModuleEventApplyResolutionLock, nullptr);
  BroadcastModuleEvent(ctx, kModuleEventApplySettingLocks, nullptr);
}

}  // namespace

void ResetCustomFunctions(HANDLE printer, SettingsContext* ctx, DWORD saveFlags) {
  SetOptionValue(ctx, kField_wdmCustomFunc1, GetOptionDefaultValue(kField_wdmCustomFunc1, ctx));
  SaveSettingsToPrinterData(printer, ctx, 2, saveFlags);
}

InstallInProgressScope::InstallInProgressScope() { SetInstallInProgress(1); }
InstallInProgressScope::~InstallInProgressScope() { SetInstallInProgress(0); }

int IsDefaultSettingsFolderUnused(HANDLE printer, int connection) {
  WCHAR defaultFolder[MAX_PATH] = {};
  if (!GetDefaultSharedSettingsDir(defaultFolder, MAX_PATH)) return 0;
  // An empty registry value sends every lookup back to the default folder.
  WCHAR machine[MAX_PATH + 1] = {};
  if (!ReadDriverRegistryValue(kSettingsDirectoryValue, machine, MAX_PATH * sizeof(WCHAR)) || !machine[0] ||
      OverlapsFolder(machine, defaultFolder))
    return 0;
  if (!connection) return 1;
  WCHAR client[MAX_PATH] = {};
  return ResolvePrinterDataDirectory(printer, kClientDirectoryValue, client, MAX_PATH) == 1 && client[0] &&
                 !OverlapsFolder(client, defaultFolder)
             ? 1
             : 0;
}

int InitializePrinterSettings(HANDLE printer, DEVMODEW* out, int type) {
  // The settings files it writes key by key are each written once, at the
  // end (or with the event's or the caller's own gather).
  IniWriteGather gather;
  InstallRun run = TurnVariant(type);
  DWORD openFlags = (run.type == kInstallReinitialize ? kOpenModeRebuilt : kOpenModeDefault) | kOpenNoMutex |
                    kOpenNoAdminCheck | (type == kInstallBatchConversion ? kOpenLoadStored : 0);
  SettingsContext* ctx = OpenSettingsContextWithFlags(printer, printer, nullptr, openFlags, kKindUserInterface);
  if (!ctx) return 0;
  if (run.type == kInstallBatchConversion) run.type = kInstallLocalDefault;
  const WCHAR* section = GetPrinterSection(ctx);

  ApplyDirectoryKeysFromModelList(printer, section);
  ApplyDirectoryKeysFromBatchIni(printer, section);
  if (IsNt5OrLater()) CreateSharedSettingsFolder(printer);
  ResetCustomFunctions(printer, ctx, kSaveCustomFunctions);
  DeleteDefaultFolderWhenUnused(printer, ctx, run);
  bool batchPending = HasBatchInstallSettings(section) != 0;
  ExpandCompressedDriverFiles(ctx);
  if (IsNt5OrLater()) SetOSKind2000(ctx);
  else SetOSKindNT40(ctx);
  if (run.local()) WriteHelpFileNameData(ctx);
  SyncInstallIniSettings(section, ctx);
  TransferPrinterInformation(printer, nullptr, 0, ctx);
  if (run.local()) {
    WritePrinterNameData(printer);
    WriteDriverNameData(printer);
    SaveDefaultFontTablesIfMissing(printer, ctx);
  }
  ClearBidiSettings(ctx);
  // Without its buffers the file sets fail, and nothing that builds on the
  // installed files may run.
  if (InstallDriverFileSets(ctx, 0)) InstallPackagesAndMarks(ctx, run, batchPending);
  RepairFreeSizesAndStamps(ctx);
  BroadcastModuleEvent(ctx, kModuleEventInstallFinished, nullptr);
  if (run.local()) InstallLocalPrinterData(printer, ctx, run);
  WriteLogSettings(run.local() ? 1 : 0, ctx);
  if (run.type == kInstallLocalDefault && out) {
    SetEnvironmentFields(ctx);
    std::memcpy(out, ctx->record->bytes, GetDevmodeSize());
  }
  SecureSharedSettingsFiles(ctx);
  if (IsBuildFeatureEnabled(kFeatureServerSettings)) {
    if (run.type == kInstallReinitialize && !run.refresh) ConnectServerConfiguration(ctx);
    else if (run.type == kInstallConnection && !run.firstUse && GetTalcomConnectionState(ctx) == 1)
      ClearServerSavedInformation(ctx);
  }
  if (run.type == kInstallConnection && IsRemotePrinter(ctx)) ReloadServerLocks(printer, ctx);
  DestroySettingsContextNow(ctx, kDestroyNow);
  return 1;
}
