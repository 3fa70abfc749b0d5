// Property sheets: the context from INIT to DESTROY, the pages, the header
// and the stores at the end.
#include "ui64/sheets/property_sheets.h"
#include <cstring>
#include "description/option_model/option_model_helpers.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/companions/job_control.h"
#include "persistence/companions/print_notification.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/resource_strings.h"
#include "persistence/system/system_checks.h"
#include "session/contexts.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/records/record_members.h"
#include "settings/records/record_sizes.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/install_ini.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/settings_file_operations.h"
#include "ui64/install/user_install.h"
#include "ui64/modules/build_switches.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/bidi_sheet_state.h"
#include "ui64/services/devmode_merge.h"
#include "ui64/services/job_items.h"
#include "ui64/services/platform_flags.h"
#include "ui64/services/server_configuration.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/services/user_codes.h"
#include "ui64/sheets/entry_points.h"
#include "ui64/sheets/environment_getters.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/sheet_commit.h"

namespace {

// Runs the device and document property sheets through the reasons the common property sheet
// sends. INIT opens a settings context, gathers flags and printer state, merges the DEVMODE, adds
// the pages and leaves the context in UserData, where later reasons find it. DESTROY stores the
// settings when the sheet was applied, reports a result and closes the context. In between, the
// context's work area carries the callback, the applied state and the saved record. A document
// call without an info record skips the sheet and goes to NoUiDocumentProperties.
constexpr DWORD kSheetContextKind = kKindUserInterface;
constexpr DWORD kDeviceMergeFlags = 0x400000A;
constexpr DWORD kDocumentMergeFlags = 0x2000000;
constexpr DWORD kPrintNotificationMergeFlag = 0x400000;
constexpr DWORD kDeviceJobItems = 0x2000;  // the network key
constexpr DWORD kDocumentJobItems = 158;
constexpr DWORD kDocumentJobItemsNoAuth = 14494;
constexpr DWORD kAuthenticationPasswordItem = 0x1000;
constexpr DWORD kAuthenticationUserItem = 9;
// PSUIHDRF_NOAPPLYNOW leaves out the Apply button, and PSUIHDRF_PROPTITLE has the system add its
// "Properties" wording to the title.
constexpr WORD kInfoHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
constexpr const WCHAR* kInstallIniName = u"KQ00C170.ini";

// The defaults make FirstTakeOver false; it is true only with `ex` clear and `on` set.
struct BidiState {
  bool ex = true;
  bool on = false;
  bool FirstTakeOver() const { return !ex && on; }
};

BidiState ReadBidiState(SettingsContext* ctx) {
  BidiState s;
  s.ex = IsBidiExFlagOrBidiOff(ctx) != 0;
  // The second flag has two sources: the bidi settings flag when the mode is not 1 and bidi
  // settings exist, otherwise the flag read with the printer handle.
  if (GetServerClientMode(ctx) != 1 && HasBidiSettings(ctx)) s.on = IsBidiSettingsFlagOn(ctx) != 0;
  else s.on = IsBidiFlagOn(ctx->printer, ctx) != 0;
  return s;
}

// The installation INI's first-use values.
void ApplyInstallIni(SettingsContext* ctx) {
  auto* path = static_cast<WCHAR*>(AllocZeroed(MAX_PATH * sizeof(WCHAR)));
  if (!path) return;
  MakeSettingsDirPath(path, MAX_PATH, kInstallIniName, ctx);
  if (IsFilePresent(path)) {
    const WCHAR* section = GetPrinterSection(ctx);
    // The default of -1 becomes 255 in the BYTE cast and matches neither case, so an INI without
    // this key changes nothing.
    switch (BYTE(ReadIniInt(section, u"ZolpInstDone", -1, path))) {
      case 1: SetOptionValue(ctx, kField_zdmLanguageID, BYTE(ReadIniInt(section, u"DispLang", 0, path))); break;
      case 0: SyncInstallIniSettings(section, ctx); break;
      default: break;
    }
  }
  FreeZeroed(path);
}

// INIT steps 1 to 6 of both sheets; the context or null.
SettingsContext* OpenSheetContext(HANDLE printer, bool document) {
  SettingsContext* ctx = OpenSettingsContext(printer, printer, nullptr, kSheetContextKind);
  if (!ctx) return nullptr;
  // The context is closed here, so a caller that gets null has nothing to release.
  if (!ctx->optionModel) {
    CloseSettingsContext(ctx);
    return nullptr;
  }
  CheckOpenedDevmode(ctx);
  HandleRenamedPrinter(ctx);
  // Only the document sheet pulls the server's settings. This comes before ApplyInstallIni, so the
  // INI's values are applied on top of them.
  if (document && IsBuildFeatureEnabled(kFeatureServerSettings)) PullServerSettings(ctx);
  ApplyInstallIni(ctx);
  SetTse(ctx, BYTE(DetectTerminalServer(printer) ? 1 : 0));
  SetAdmin(ctx, BYTE(CheckAdministratorRights(ctx) ? 1 : 0));
  return ctx;
}

void SetCompanionFlags(SettingsContext* ctx, bool lt, bool ta) {
  if (lt) SetLTInstalledOn(ctx);
  else SetLTInstalledOff(ctx);
  if (ta) SetTAInstalledOn(ctx);
  else SetTAInstalledOff(ctx);
}

// The common tail of INIT; false when the pages cannot be created.
bool FinishInit(PROPSHEETUI_INFO* info, SettingsContext* ctx, WORD kind) {
  // COM is prepared only for HTML help on systems before Vista; CloseSheetContext undoes it when
  // sheet.comInitialized is set.
  if (UsesHtmlHelpFile(ctx) && !IsVistaOrLater()) InitComForHelp(ctx);
  InitLocaleFromUserCountry(ctx);
  SheetCommitState& sheet = ctx->workArea->sheet;
  // The callback and its handle must be stored before CreateSheetPages runs, because it reads them
  // from here and adds no pages without them.
  sheet.callback = reinterpret_cast<void*>(info->pfnComPropSheet);
  sheet.callbackHandle = info->hComPropSheet;
  sheet.devicePageApplied = 0;
  sheet.kind = kind;
  sheet.firstPageId = 0;
  return CreateSheetPages(ctx, kind == kSheetDevice ? kDevicePageFlag : kDocumentPageFlag) >= 0;
}

void CloseSheetContext(SettingsContext* ctx) {
  if (ctx->workArea->sheet.comInitialized) UninitComForHelp(ctx);
  SheetCommitState& sheet = ctx->workArea->sheet;
  // The saved record is a separate block whose only pointer is in the work area, so it is freed
  // before the context closes.
  if (sheet.savedRecord) {
    FreeZeroed(sheet.savedRecord);
    sheet.savedRecord = nullptr;
  }
  sheet.callback = nullptr;
  sheet.callbackHandle = nullptr;
  CloseSettingsContext(ctx);
}

void ReportResult(SettingsContext* ctx, PROPSHEETUI_INFO* info) {
  info->Result = CPSUI_OK;
  auto callback = reinterpret_cast<PFNCOMPROPSHEET>(ctx->workArea->sheet.callback);
  // The result goes out twice: in the info record and through the common property sheet's
  // callback. This must run before CloseSheetContext, which clears the callback.
  if (callback) callback(ctx->workArea->sheet.callbackHandle, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
}

void UpdateDirectoryPublication(HANDLE printer) {
  // Level 7 with DSPRINT_UPDATE asks the spooler to refresh the printer's entry in the directory
  // service. The return value is ignored, so a failure does not stop the sheet.
  PRINTER_INFO_7W update{nullptr, DSPRINT_UPDATE};
  SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&update), 0);
}

LONG DeviceInit(PROPSHEETUI_INFO* info) {
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  SettingsContext* ctx = OpenSheetContext(header->hPrinter, false);
  if (!ctx) return -1;
  if (GetServerClientMode(ctx) != 1 && IsBidiSettingsFlagOn(ctx)) LoadBidiSettings(ctx);
  RequestDeviceQuery(ctx, nullptr);
  bool noPermission = (header->Flags & DPS_NOPERMISSION) != 0;
  // Called before the merge and again after it, so the call source, sheet type and permission hold
  // for the pages whatever the merge leaves in those fields.
  auto setEnvironment = [&] {
    SetCallSrcProperty(ctx);
    SetPropertyTypeDevice(ctx);
    if (noPermission) SetNoPermissionOn(ctx);
    else SetNoPermissionOff(ctx);
  };
  if (IsNt5OrLater()) SetOSKind2000(ctx);
  else SetOSKindNT40(ctx);
  setEnvironment();
  SetCompanionFlags(ctx, IsCompanionAppInstalled(kCompanionLT, ctx), IsCompanionAppInstalled(kCompanionTA, ctx));
  UpdateUserCodeProviderFlags(ctx);
  if (IsFeatureLevelSupported(ctx, 0, nullptr)) PullJobControlItems(ctx, kDeviceJobItems);
  // The preset refresh is skipped when the user lacks permission or the BiDirect value is not 0.
  if (GetNoPermission(ctx) == 0 && GetBiDirect(ctx) == 0) RunPresetRefresh(ctx, 2);
  // The device sheet has no caller's DEVMODE to merge, hence the null. On failure UserData has not
  // been set yet, so closing the context is enough.
  if (!MergeDevmode(ctx, nullptr, kDeviceMergeFlags)) {
    CloseSettingsContext(ctx);
    return -1;
  }
  // The User Code page shows the code in force, which no DEVMODE carries.
  PullUserCode(ctx);
  // From here DispatchReason can find the context, so a later failure in INIT has to reset this to
  // 0.
  info->UserData = ULONG_PTR(ctx);
  setEnvironment();
  ctx->workArea->sheet.canWritePrinter = noPermission ? 0 : 1;
  if (!FinishInit(info, ctx, kSheetDevice)) {
    CloseSheetContext(ctx);
    info->UserData = 0;  // later reasons must not use the closed context
    return -1;
  }
  // The plug-in page comes after the sheet's own pages. DeviceDestroy releases the plug-in under
  // the same two conditions, so change both together.
  if (IsBuildFeatureEnabled(kFeatureTintBlock) && IsFeatureLevelSupported(ctx, 3, nullptr)) AddTintBlockPluginPage(ctx);
  return 1;
}

LONG DeviceDestroy(PROPSHEETUI_INFO* info, SettingsContext* ctx) {
  if (IsBuildFeatureEnabled(kFeatureTintBlock) && IsFeatureLevelSupported(ctx, 3, nullptr)) ReleaseTintBlockPlugin(ctx);
  // CreateSheetPages sets `applied` to 0, so a sheet closed without being applied takes the cancel
  // branch and stores nothing.
  if (ctx->workArea->sheet.applied == 1) {
    if (IsFeatureLevelSupported(ctx, 0, nullptr)) {
      // Bit 4 of the mask decides whether the network key goes out as entered. Without it the
      // field is overwritten first and then sent, so the order of those two calls matters.
      uint16_t mask = GetAuthenticationEntryMask(ctx, 4);
      BindAndOpenJobControlSession(ctx);
      if (mask & 4) {
        SendJobControlItems(ctx, kDeviceJobItems);
      } else {
        SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmAuthenticationNetworkKey), u"");
        SendJobControlItems(ctx, kDeviceJobItems);
        ShowEmptiedNetworkKey(ctx);
      }
      // An authentication mode of 0 also resets the secure mode. This happens before
      // CommitDeviceSheet, so the commit runs with both values in step.
      if (GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode) == 0)
        SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode, 0);
      CloseAndUnbindJobControlSession(ctx);
    }
    CommitDeviceSheet(ctx);
    if (IsSaveDeviceSetupEnabled(ctx)) {
      SaveDefaultZstFieldRanges(ctx);
      SavePrinterFieldsToFile(nullptr, 8, ctx);
    }
    RunPresetRefresh(ctx, 1);
    // The bidi settings are cleared only when RewriteBidiFlag returns nonzero.
    if (RewriteBidiFlag(ctx)) ClearBidiSettings(ctx);
    ReportResult(ctx, info);
  } else {
    info->Result = CPSUI_CANCEL;
  }
  CloseSheetContext(ctx);
  info->UserData = 0;
  return 1;
}

LONG DocumentInit(PROPSHEETUI_INFO* info) {
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  SettingsContext* ctx = OpenSheetContext(header->hPrinter, true);
  if (!ctx) return -1;
  DWORD mergeFlags = kDocumentMergeFlags;
  // The query and the extra merge flag belong together: the flag is passed to the merge only when
  // the notification state has just been queried.
  if (IsFeatureLevelSupported(ctx, 1, nullptr) && GetPresentUIMode(ctx) == 0) {
    QueryPrintNotification(ctx, 1);
    mergeFlags |= kPrintNotificationMergeFlag;
  }
  if (GetServerClientMode(ctx) != 1 && IsBidiSettingsFlagOn(ctx)) LoadBidiSettings(ctx);
  RefreshBidiStateOnOpen(ctx, nullptr);
  // Read once into a local copy, so the steps before and after the merge take the same decision
  // even if the merge changes the flags.
  BidiState bidi = ReadBidiState(ctx);
  SheetCommitState& sheet = ctx->workArea->sheet;
  if (bidi.FirstTakeOver()) {
    ApplyBidiDefaultTrays(ctx);
    // Allocated before the merge, so that running out of memory ends INIT early. The copy itself
    // is made after the merge.
    sheet.savedRecord = static_cast<SettingsRecord*>(AllocZeroed(GetSettingsRecordSize()));
    if (!sheet.savedRecord) {
      CloseSettingsContext(ctx);
      return -1;
    }
  }
  DWORD mode = header->fMode;
  SetCallSourceAndSystem(ctx, mode);
  SetPropertyTypeDocument(ctx);
  if (mode & DM_NOPERMISSION) SetNoPermissionOn(ctx);
  else SetNoPermissionOff(ctx);
  // These two answers and the user code state below are kept in locals because they are written
  // again after the merge.
  bool lt = IsCompanionAppInstalled(kCompanionLT, ctx) != 0;
  bool ta = IsCompanionAppInstalled(kCompanionTA, ctx) != 0;
  SetCompanionFlags(ctx, lt, ta);
  UpdateUserCodeProviderFlags(ctx);
  bool userCodeGet = GetUserCodeGet(ctx) == 1;
  // Windows 2000 before SP4 refreshes the presets only when a test write to the printer data
  // succeeds. Other systems go by the call source, which must be 1. Both need permission.
  if (IsWindows2000BeforeSP4()) {
    if (GetNoPermission(ctx) == 0 &&
        WriteFieldToPrinterData(ctx->printer, ctx, FindFieldDescriptor(ctx, kField_zdmSourceOptionTypeDuplex)))
      RunPresetRefresh(ctx, 0);
  } else if (GetCallSrc(ctx) == 1 && GetNoPermission(ctx) == 0) {
    RunPresetRefresh(ctx, 0);
  }
  // The caller's mode bits and the merge flags share one word: a mode of 12 with
  // kDocumentMergeFlags alone gives 0x200000C.
  if (!MergeDevmode(ctx, header->pdmIn, mode | mergeFlags)) {
    CloseSheetContext(ctx);
    return -1;
  }
  SetCompanionFlags(ctx, lt, ta);
  // Restores the user code state from before the merge; the Get and Dll flags are set or cleared
  // as a pair.
  if (userCodeGet) {
    SetUserCodeGetOn(ctx);
    SetUserCodeDllOn(ctx);
  } else {
    SetUserCodeGetOff(ctx);
    SetUserCodeDllOff(ctx);
  }
  info->UserData = ULONG_PTR(ctx);
  if (bidi.FirstTakeOver()) {
    // The trays are applied a second time because the merge has run since, and the snapshot must
    // include them. DocumentDestroy stores this snapshot if the user cancels.
    ApplyBidiDefaultTrays(ctx);
    std::memcpy(sheet.savedRecord, ctx->record, GetSettingsRecordSize());
  } else if (sheet.savedRecord) {
    FreeZeroed(sheet.savedRecord);
    sheet.savedRecord = nullptr;
  }
  // Only the caller's pointers are kept here, not copies of the DEVMODEs.
  sheet.input = header->pdmIn;
  sheet.output = header->pdmOut;
  // Only the low 16 bits of the option value count.
  sheet.sortOnOpen = (GetOptionValue(ctx, kField_zdmFuncSelectSort) & 0xFFFF) ? 1 : 0;
  // DocumentDestroy tests this mode to decide whether an applied sheet is committed.
  ctx->workArea->docPropertiesMode = mode;
  if (!FinishInit(info, ctx, kSheetDocument)) {
    CloseSheetContext(ctx);
    info->UserData = 0;  // later reasons must not use the closed context
    return -1;
  }
  return 1;
}

LONG DocumentDestroy(PROPSHEETUI_INFO* info, SettingsContext* ctx) {
  // INIT's copy was local and is gone, so the state is read again, before the commit and the flag
  // changes below.
  BidiState bidi = ReadBidiState(ctx);
  SheetCommitState& sheet = ctx->workArea->sheet;
  if (sheet.applied == 1) {
    BindAndOpenJobControlSession(ctx);
    if (IsFeatureLevelSupported(ctx, 0, nullptr)) {
      SendJobControlItems(ctx, kDocumentJobItems);
      // Bits 1 and 2 of the mask stand for user name and password. A mask of 3 leaves both alone,
      // 1 overwrites and resends only the password, and 0 also deletes the user item and
      // overwrites the name.
      uint16_t mask = GetAuthenticationEntryMask(ctx, 3);
      if (!(mask & 1)) {
        DeleteJobControlItem(ctx, kAuthenticationUserItem);
        SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmAuthenticationUserName), u"");
      }
      if (!(mask & 2)) {
        SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmAuthenticationPassword), u"");
        SendJobControlItems(ctx, kAuthenticationPasswordItem);
      }
    } else {
      SendJobControlItems(ctx, kDocumentJobItemsNoAuth);
    }
    FetchJobControlItems(ctx, 1);
    CloseAndUnbindJobControlSession(ctx);
    // Settings are stored only if the caller asked for an update or a copy: a mode of 14 contains
    // DM_COPY and commits, 12 contains neither bit and does not.
    if (ctx->workArea->docPropertiesMode & (DM_UPDATE | DM_COPY)) CommitDocumentSheet(ctx);
    if (bidi.FirstTakeOver()) SetBidiExFlag(ctx);
    if (IsSaveDeviceSetupEnabled(ctx)) {
      SaveDefaultZstFieldRanges(ctx);
      SavePrinterFieldsToFile(nullptr, 8, ctx);
    }
    ReportResult(ctx, info);
  } else if (IsNt5OrLater() && sheet.devicePageApplied) {
    if (bidi.FirstTakeOver()) SetBidiExFlag(ctx);
    ReportResult(ctx, info);
  } else if (bidi.FirstTakeOver()) {
    // The settings taken from the printer are stored although the user
    // cancelled.
    if (sheet.savedRecord) {
      // The snapshot replaces the record before the commit, so edits made on the pages are
      // dropped; without this copy the cancelled edits would be stored.
      std::memcpy(ctx->record, sheet.savedRecord, GetSettingsRecordSize());
      FreeZeroed(sheet.savedRecord);
      sheet.savedRecord = nullptr;
      CommitDocumentSheet(ctx);
    }
    SetBidiExFlag(ctx);
    ReportResult(ctx, info);
  } else {
    info->Result = CPSUI_CANCEL;
  }
  // Runs after ReportResult on purpose, and also frees a saved record that the branches above did
  // not use.
  CloseSheetContext(ctx);
  info->UserData = 0;
  return 1;
}

LONG InfoHeader(PROPSHEETUI_INFO* info, LPARAM lParam, LPWSTR printerName) {
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
  if (!header) return -1;
  header->Flags = kInfoHeaderFlags;
  // The title is the caller's string, passed on by pointer and not copied.
  header->pTitle = printerName;
  // IconID is looked up in this module, whereas the page templates come from GetResourceModule.
  header->hInst = GetUiModuleHandle();
  header->IconID = kSheetIconId;
  (void)info;
  return 1;
}

LONG SetResult(PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* set = reinterpret_cast<SETRESULT_INFO*>(lParam);
  if (!set) return -1;
  info->Result = ULONG_PTR(set->Result);
  return 1;
}

// The reasons after the sheet's own checks: INIT opens the context, every
// other reason needs it.
LONG DispatchReason(PROPSHEETUI_INFO* info, LPARAM lParam, LPWSTR printerName, LONG (*init)(PROPSHEETUI_INFO*),
                    LONG (*destroy)(PROPSHEETUI_INFO*, SettingsContext*)) {
  if (info->Reason == PROPSHEETUI_REASON_INIT) return init(info);
  auto* ctx = reinterpret_cast<SettingsContext*>(info->UserData);
  // UserData is 0 after a failed INIT and after DESTROY, so a reason arriving then is refused
  // rather than run on a closed context.
  if (!ctx) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return InfoHeader(info, lParam, printerName);
    case PROPSHEETUI_REASON_DESTROY: return destroy(info, ctx);
    case PROPSHEETUI_REASON_SET_RESULT: return SetResult(info, lParam);
    case PROPSHEETUI_REASON_GET_ICON: return -1;
    default: return 1;
  }
}

}  // namespace

bool SheetShowsPage(SettingsContext* ctx, const PageRecord* page, WORD mask) {
  // A page needs a flag bit in common with the sheet's mask, and its symbol must not be disabled.
  return (page->flags & mask) && !IsOptionDisabled(ctx, page->symbolId);
}

int CreateSheetPages(SettingsContext* ctx, WORD mask) {
  if (!ctx || !ctx->workArea) return 0;
  SheetCommitState& sheet = ctx->workArea->sheet;
  auto callback = reinterpret_cast<PFNCOMPROPSHEET>(sheet.callback);
  if (!callback || !sheet.callbackHandle) return 0;
  // Every INIT that gets this far starts as not applied, which is the state DESTROY treats as
  // cancelled.
  sheet.applied = 0;
  int count = 0;
  for (uint64_t i = 0; i < ctx->pages->count; ++i) {
    const auto* page = static_cast<const PageRecord*>(ctx->pages->rows) + i;
    if (!SheetShowsPage(ctx, page, mask)) continue;
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_HASHELP;
    psp.hInstance = GetResourceModule(ctx);
    psp.pszTemplate = MAKEINTRESOURCEW(page->pageId);
    psp.pfnDlgProc = PageDialogProc;
    // PageDialogProc gets the context through lParam, so the context must stay open as long as the
    // pages exist.
    psp.lParam = LPARAM(ctx);
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&psp);
    // Counts a page only when it was created and the callback accepted it; a page that fails is
    // passed over and the loop goes on.
    if (handle && callback(sheet.callbackHandle, CPSFUNC_ADD_HPROPSHEETPAGE, LPARAM(handle), 0)) ++count;
  }
  return count;
}

LONG CALLBACK DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (!info) return -1;
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  if (!header) return -1;
  // DESTROY skips the per-user check, so the context opened at INIT is released even if the check
  // would fail by then.
  if (info->Reason != PROPSHEETUI_REASON_DESTROY && CheckUserInstall(header->hPrinter) != 1) return -1;
  UpdateDirectoryPublication(header->hPrinter);
  return DispatchReason(info, lParam, header->pszPrinterName, DeviceInit, DeviceDestroy);
}

LONG CALLBACK DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (!info) {
    // Without an info record lParam is the document header itself; otherwise the header comes from
    // lParamInit.
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
    if (!header || !IsCallerDevmodeSound(header->pdmIn)) return -1;
    // Run only with a nonzero mode and an output buffer. Its result is not used here, so the call
    // goes on even when the check fails.
    if (header->fMode && header->pdmOut) CheckUserInstall(header->hPrinter);
    return NoUiDocumentProperties(header);
  }
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  if (!header || !IsCallerDevmodeSound(header->pdmIn)) return -1;
  if (CheckUserInstall(header->hPrinter) != 1) return -1;
  return DispatchReason(info, lParam, header->pszPrinterName, DocumentInit, DocumentDestroy);
}
