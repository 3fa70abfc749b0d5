// Entry points of the user-interface library.
#include "ui64/sheets/entry_points.h"
#include <cstdint>
#include "description/cache/cache.h"
#include "description/value_checks/devmode_versions.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/system_checks.h"
#include "session/contexts.h"
#include "session/module_entry.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/records/devmode_identity.h"
#include "settings/records/record_sizes.h"
#include "ui64/controls/picture_palette.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/user_install.h"
#include "ui64/services/devmode_merge.h"
#include "ui64/services/host_process.h"
#include "ui64/services/localized_strings_escape.h"
#include "ui64/services/platform_flags.h"
#include "ui64/services/server_configuration.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/services/user_codes.h"
#include "ui64/sheets/environment_getters.h"
#include "ui64/sheets/property_sheets.h"
#include "ui64/sheets/sheet_commit.h"

namespace {

// UiDllMain sets it before the common start-up runs, and it is not cleared at detach.
HINSTANCE g_module = nullptr;

constexpr DWORD kNoSheetKind = kKindDocumentProperties;
constexpr DWORD kNoSheetMergeFlags = 0x22000008;

// The companion and user-code answers taken before a merge, set again after
// it because the merge may copy the caller's values over them.
struct EnvironmentAnswers {
  bool lt = false;
  bool ta = false;
  bool userCodeGet = false;
};

// Both branches write their flag, since a merge can leave either value behind: an answer of false
// must clear a flag the caller's DEVMODE brought in as on.
void SetCompanionFlags(SettingsContext* ctx, const EnvironmentAnswers& a) {
  if (a.lt) SetLTInstalledOn(ctx);
  else SetLTInstalledOff(ctx);
  if (a.ta) SetTAInstalledOn(ctx);
  else SetTAInstalledOff(ctx);
}

// One remembered answer drives both flags, so they agree after this call whatever the merge
// copied.
void SetUserCodeFlags(SettingsContext* ctx, const EnvironmentAnswers& a) {
  if (a.userCodeGet) {
    SetUserCodeGetOn(ctx);
    SetUserCodeDllOn(ctx);
  } else {
    SetUserCodeGetOff(ctx);
    SetUserCodeDllOff(ctx);
  }
}

}  // namespace

HINSTANCE GetUiModuleHandle() { return g_module; }

// The handle is recorded before RunCommonModuleEntry, so it is already readable there. Every
// reason is passed on, thread notifications included, but the palette is reset only at process
// attach and detach. The result is TRUE in all cases, so a load is never refused here.
BOOL UiDllMain(HINSTANCE instance, DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  RunCommonModuleEntry(reason);
  if (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH) ResetPicturePalette();
  return TRUE;
}

INT DocumentEventEntry(HANDLE printer, HDC hdc, int event, ULONG, PVOID, ULONG, PVOID) {
  // Only the low word selects the event: 0x10005 is handled like 5, DOCUMENTEVENT_STARTDOC.
  switch (event & 0xFFFF) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST: return 1;
    case DOCUMENTEVENT_STARTDOC:
      CheckUserInstall(printer);
      SendLocalizedStringsEscape(printer, hdc);
      return 1;
    case DOCUMENTEVENT_STARTPAGE: CheckUserInstall(printer); return 1;
    case DOCUMENTEVENT_STARTDOCPOST:
      // The model dialog hook is offered this event and takes no action.
      return 1;
    // 0 tells the spooler that the event is not supported, while the 1 of the other cases means
    // success.
    default: return 0;
  }
}

namespace {

LONG RunDocumentProperties(HWND hwnd, HANDLE printer, LPWSTR deviceName, PDEVMODEW devmodeOut, PDEVMODEW devmodeIn,
                           DWORD mode) {
  // Checked ahead of both paths, so an unsound input DEVMODE reaches neither the sheets nor the
  // merge.
  if (!IsCallerDevmodeSound(devmodeIn)) return -1;
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = devmodeIn;
  header.pdmOut = devmodeOut;
  header.fMode = mode;
  if (mode & DM_PROMPT) {
    // Starts at 0, so a sheet that closes without storing a result counts as cancelled.
    DWORD result = 0;
    LONG shown = CallCommonPropertySheetUI(hwnd, DocumentPropertySheets, LPARAM(&header), &result);
    return shown < 0 ? shown : LONG(result);
  }
  return NoUiDocumentProperties(&header);
}

}  // namespace

LONG DocumentPropertiesEntry(HWND hwnd, HANDLE printer, LPWSTR deviceName, PDEVMODEW devmodeOut,
                             PDEVMODEW devmodeIn, DWORD mode) {
  // A size query ends here, before the user installation check and before any context is opened.
  if (mode == 0 || !devmodeOut) return LONG(GetDevmodeSize());
  CheckUserInstall(printer);
  LONG r = RunDocumentProperties(hwnd, printer, deviceName, devmodeOut, devmodeIn, mode);
  // Positive results become IDOK (1) and 0 becomes IDCANCEL (2); a negative one, such as -1 for an
  // unsound input, passes through unchanged.
  if (r > 0) return IDOK;
  if (r == 0) return IDCANCEL;
  return r;
}

LONG AdvancedDocumentPropertiesEntry(HWND hwnd, HANDLE printer, LPWSTR deviceName, PDEVMODEW devmodeOut,
                                     PDEVMODEW devmodeIn) {
  if (!devmodeOut) return LONG(GetDevmodeSize());
  CheckUserInstall(printer);
  // Only a positive result gives 1; a cancelled sheet (0) and a failure (-1) both come back as 0.
  return RunDocumentProperties(hwnd, printer, deviceName, devmodeOut, devmodeIn, DM_ADVANCED | DM_PROMPT | DM_COPY) > 0
             ? 1
             : 0;
}

BOOL PrinterPropertiesEntry(HWND hwnd, HANDLE printer) {
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  DWORD value = 1;
  // The write doubles as the permission test: when it fails, the sheets are told through
  // DPS_NOPERMISSION that the user may not change the printer.
  if (!WritePermissionData(printer, &value, sizeof value)) header.Flags |= DPS_NOPERMISSION;
  // The result variable is the one that held the permission value, so it
  // starts at 1; a sheet that could not be shown is a failure all the same.
  if (CallCommonPropertySheetUI(hwnd, DevicePropertySheets, LPARAM(&header), &value) < 0) return FALSE;
  return value ? TRUE : FALSE;
}

// When -1 comes from a missing library or export, *result is left untouched, so callers set it
// beforehand.
LONG CallCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI callback, LPARAM header, DWORD* result) {
  HMODULE library = LoadLibraryA("compstui.dll");
  if (!library) return -1;
  using Export = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
  auto run = reinterpret_cast<Export>(GetProcAddress(library, "CommonPropertySheetUIW"));
  LONG r = run ? run(owner, callback, header, result) : -1;
  FreeLibrary(library);
  return r;
}

void CheckOpenedDevmode(SettingsContext* ctx) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(ctx->record->bytes);
  // The size is compared first, and the private part is examined only when dmSize plus
  // dmDriverExtra gives exactly this driver's size.
  bool rebuild = DWORD(dm->dmSize) + dm->dmDriverExtra != GetDevmodeSize();
  if (!rebuild && !IsPrivateDevmodeCurrent(dm)) {
    // Result 1 means an upgradable version. Another model, or any other result for a part that is
    // not current, falls to the rebuild.
    if (IsPrivateDevmodeSameModel(dm) && CheckPrivateDevmodeVersion(dm) == 1) UpgradePrivateDevmode(dm, ctx);
    else rebuild = true;
  }
  // Only a rebuild drops the font tables and sets up the printer state again; an upgrade in place
  // keeps both.
  if (rebuild) {
    BuildModelDefaultSettings(ctx);
    FreeFontTables(ctx);
    InitPrinterState(ctx);
  }
}

// Before Windows 2000 SP4 the mode is not consulted. Afterwards the last setter wins:
// DM_USER_DEFAULT on SP4 outside Explorer first sets the property source, then replaces it with
// the application source.
void SetCallSourceAndSystem(SettingsContext* ctx, DWORD mode) {
  if (IsWindows2000BeforeSP4()) {
    SetCallSrcProperty(ctx);
    SetOSKind2000(ctx);
  } else {
    if (mode & DM_USER_DEFAULT) {
      SetCallSrcProperty(ctx);
      if (IsWindows2000SP4() && !IsHostExplorer()) SetCallSrcAppl(ctx);
    } else {
      SetCallSrcAppl(ctx);
    }
    if (IsNt5OrLater()) SetOSKind2000(ctx);
    else SetOSKindNT40(ctx);
  }
}

// A null DEVMODE passes, since input is optional. SIZE_MAX stands for the room because the caller
// gives no buffer length; a failure also sets the last error.
bool IsCallerDevmodeSound(const DEVMODEW* devmode) {
  if (!devmode || IsDevmodeSizeClaimSound(devmode, SIZE_MAX)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Once the context is open, each way out must close it. The stored DEVMODE is put in order first,
// then the environment flags are set, the caller's input is merged and the output is written.
LONG NoUiDocumentProperties(DOCUMENTPROPERTYHEADER* header) {
  if (!header) return -1;
  if (!IsCallerDevmodeSound(header->pdmIn)) return -1;
  header->cbOut = GetDevmodeSize();
  if (header->fMode == 0 || !header->pdmOut) return LONG(header->cbOut);
  SettingsContext* ctx =
      OpenSettingsContextWithSubKind(header->hPrinter, header->hPrinter, nullptr, kNoSheetKind, header->fMode);
  if (!ctx) return -1;
  if (!ctx->optionModel) {
    CloseSettingsContext(ctx);
    return -1;
  }
  // Must precede the flag setters below: a rebuild to model defaults would otherwise discard what
  // they wrote to the private part.
  CheckOpenedDevmode(ctx);
  SheetCommitState& sheet = ctx->workArea->sheet;
  // The caller's buffers are borrowed, not copied here; CommitOutputDevmode receives only the
  // context.
  sheet.input = header->pdmIn;
  sheet.output = header->pdmOut;
  ctx->workArea->docPropertiesMode = header->fMode;
  HandleRenamedPrinter(ctx);
  if (IsBuildFeatureEnabled(kFeatureServerSettings)) PullServerSettings(ctx);

  DWORD mode = header->fMode;
  SetCallSourceAndSystem(ctx, mode);
  if (mode & DM_NOPERMISSION) SetNoPermissionOn(ctx);
  else SetNoPermissionOff(ctx);
  if (IsRemotePrinter(ctx)) SetServerClientModeClient(ctx);
  else SetServerClientModeServer(ctx);
  EnvironmentAnswers answers;
  answers.lt = IsCompanionAppInstalled(kCompanionLT, ctx) != 0;
  answers.ta = IsCompanionAppInstalled(kCompanionTA, ctx) != 0;
  SetCompanionFlags(ctx, answers);
  UpdateUserCodeProviderFlags(ctx);
  // Read after the provider update, so the remembered answer is the one that update left.
  answers.userCodeGet = GetUserCodeGet(ctx) == 1;

  // Without DM_MODIFY the input is ignored: mode DM_COPY (2) returns the stored settings, while
  // DM_MODIFY with DM_COPY (10) merges the input first.
  if ((mode & DM_MODIFY) && header->pdmIn) {
    if (!MergeDevmode(ctx, header->pdmIn, mode | kNoSheetMergeFlags)) {
      CloseSettingsContext(ctx);
      return -1;
    }
    SetCompanionFlags(ctx, answers);
    SetUserCodeFlags(ctx, answers);
  }
  // DM_MODIFY alone still returns IDOK but writes no output.
  if (mode & (DM_UPDATE | DM_COPY)) CommitOutputDevmode(ctx);
  CloseSettingsContext(ctx);
  return IDOK;
}

void InitComForHelp(SettingsContext* ctx) {
  // S_FALSE, COM already initialized on this thread, also counts as success and needs its own
  // CoUninitialize; a failure leaves the mark unset.
  if (CoInitialize(nullptr) >= 0) ctx->workArea->sheet.comInitialized = 1;
}

void UninitComForHelp(SettingsContext* ctx) {
  // Only a recorded success is undone, and clearing the mark makes a second call harmless. COM
  // requires this on the thread that initialized it.
  if (ctx->workArea->sheet.comInitialized != 1) return;
  CoUninitialize();
  ctx->workArea->sheet.comInitialized = 0;
}
