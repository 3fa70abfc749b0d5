// Sheet commit.
#include "ui64/sheets/sheet_commit.h"
#include <windows.h>
#include <compstui.h>
#include "description/option_model/option_model_helpers.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/printer_data/printer_data_store.h"
#include "session/contexts.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/font_table_data.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/compact_block.h"
#include "ui64/services/devmode_sizes.h"
#include "ui64/services/job_items.h"
#include "ui64/services/platform_flags.h"
#include "ui64/services/user_codes.h"

namespace {

// Carries what was chosen on a property sheet to the job-control session, the printer's stored
// settings and the DEVMODE the caller gets back. An apply runs from ApplyDevicePageSettings into
// StoreSheetSettings, which branches on the sheet kind; both branches, like the close functions,
// end in CommitDeviceSettings or CommitDocumentSettings. These recompute the derived settings
// before anything is saved. The steps share the work area's sheet state: its kind, the input and
// output DEVMODE, the callback and the apply flags.
constexpr DWORD kDocumentItems = 0x189E;  // items 2, 3, 4, 5, 8, 9 and 10
constexpr uint16_t kNetworkKeyEntered = 4;
constexpr int kCommitMode = 3;
constexpr int kDocumentStoreMode = 4;

DWORD CallerMode(const SettingsContext* ctx) { return ctx->workArea->docPropertiesMode; }

// The collation of a DEVMODE handed back: the caller's own where it asked for
// it and the system or the call source says so, else the sort setting. Sort
// switched on the sheet is the user's answer to the caller: the DEVMODE then
// says what the job will do, as the sort setting prints it.
void ApplyCollationRule(SettingsContext* ctx, DEVMODEW* target) {
  const SheetCommitState& sheet = ctx->workArea->sheet;
  const DEVMODEW* input = sheet.input;
  // Both the flag and the value are cleared, so a collation copied from elsewhere does not survive
  // when sorting is unavailable.
  if (!IsSortTypeAvailable(ctx)) {
    target->dmFields &= ~DWORD(DM_COLLATE);
    target->dmCollate = 0;
    return;
  }
  const DWORD sort = (GetOptionValue(ctx, kField_zdmFuncSelectSort) & 0xFFFF) ? 1 : 0;
  // With sortOnOpen 0 and sort now 1 on a document sheet this is true, so the caller's dmCollate
  // is passed over and 1 is written. On a device sheet it stays false.
  const bool switchedOnSheet = sheet.kind == kSheetDocument && sort != sheet.sortOnOpen;
  if (input && (input->dmFields & DM_COLLATE) && !switchedOnSheet &&
      (IsWindows2000BeforeSP4() || GetOptionValue(ctx, kField_zdmCallSrc) != 1)) {
    target->dmFields |= DM_COLLATE;
    target->dmCollate = input->dmCollate;
    return;
  }
  target->dmFields |= DM_COLLATE;
  target->dmCollate = short(sort);
}

// Calls the pointer without testing it, so the caller must have checked sheet.callback first.
void CallSheetBack(SettingsContext* ctx) {
  SheetCommitState& sheet = ctx->workArea->sheet;
  auto callback = reinterpret_cast<PFNCOMPROPSHEET>(sheet.callback);
  callback(sheet.callbackHandle, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(sheet.callbackHandle), CPSUI_OK);
}

}  // namespace

int ApplyDevicePageSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  SheetCommitState& sheet = ctx->workArea->sheet;
  // Held across the store, the new snapshot and the item pull, then written back after them, so
  // none of these can leave another value behind.
  uint64_t presentMode = GetOptionValue(ctx, kField_zdmPresentUIMode);
  sheet.applying = 1;
  int result = StoreSheetSettings(ctx);
  // The old lists go before new ones are saved, and both steps follow the store, so the new
  // starting point is the applied state.
  FreeInitialSettingsLists(ctx);
  SaveInitialSettings(ctx);
  PullJobControlItems(ctx, kJobItemsAll);
  SetOptionValue(ctx, kField_zdmPresentUIMode, presentMode);
  sheet.devicePageApplied = 1;
  if (sheet.callback) {
    // A device sheet reports back on each apply; another kind does so only when the caller's mode
    // asks for output through DM_UPDATE or DM_COPY.
    if (sheet.kind == kSheetDevice) {
      // Level 7 with DSPRINT_UPDATE asks the spooler to refresh the printer's published directory
      // data; no object GUID is needed for that.
      PRINTER_INFO_7W update{nullptr, DSPRINT_UPDATE};
      SetPrinterW(ctx->printer, 7, reinterpret_cast<BYTE*>(&update), 0);
      CallSheetBack(ctx);
    } else if (CallerMode(ctx) & (DM_UPDATE | DM_COPY)) {
      CallSheetBack(ctx);
    }
  }
  sheet.applying = 0;
  return result;
}

void ShowEmptiedNetworkKey(SettingsContext* ctx) {
  ctx->workArea->textBuffer[0] = 0;
  const PageRecord* page = FindPageById(ctx, kDialog_ADVANCED);
  HWND window = page ? page->window : nullptr;
  if (window && GetDlgItem(window, kControl_ADVANCED_EDIT_NETWORK_KEY))
    SetDlgItemTextW(window, kControl_ADVANCED_EDIT_NETWORK_KEY, ctx->workArea->textBuffer);
}

int StoreSheetSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  if (ctx->workArea->sheet.kind == kSheetDevice) {
    BindAndOpenJobControlSession(ctx);
    // Without this bit the key field is rewritten before it is sent, so the session gets the new
    // content and not the earlier one.
    if (!(GetAuthenticationEntryMask(ctx, kNetworkKeyEntered) & kNetworkKeyEntered)) {
      SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmAuthenticationNetworkKey), u"");
      SendJobControlItems(ctx, kJobItemNetworkKey);
      ShowEmptiedNetworkKey(ctx);
      if (GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode) == 0)
        SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode, 0);
    } else {
      SendJobControlItems(ctx, kJobItemNetworkKey);
    }
    CloseAndUnbindJobControlSession(ctx);
    RunPresetRefresh(ctx, 1);
    return CommitDeviceSheet(ctx);
  }
  BindAndOpenJobControlSession(ctx);
  SendJobControlItems(ctx, kDocumentItems);
  // Fetched while the session is still open and ahead of the commit, so the commit works with the
  // fetched code.
  FetchJobControlItems(ctx, kJobItemUserCode);
  CloseAndUnbindJobControlSession(ctx);
  return CommitDocumentSettings(ctx, kDocumentStoreMode);
}

int CommitDeviceSettings(SettingsContext* ctx, int mode) {
  SaveUserCodeIfEnabled(ctx);
  RecomputeDerivedSettings(ctx->record, ctx, mode);
  SaveDeviceSheetPrinterData(ctx->printer, ctx);
  // Parked contexts hold the printer's configuration as it was: the next
  // capability query or document sheet must read the one just stored.
  PurgeContextCache(1);
  return 1;
}

int CommitDocumentSettings(SettingsContext* ctx, int mode) {
  // The chapter list's trays against the paper that prints, before the list
  // is stored with the settings (a paper the sheet changed without a
  // choice, as a Restore Defaults does, checks them here).
  if (ctx->workArea->chapterLoaded) ValidateModuleSettings(ctx);
  // Derived values come first because the output DEVMODE is copied from the record. The save comes
  // last, after CommitOutputDevmode has cleared the job items and synced the scale.
  RecomputeDerivedSettings(ctx->record, ctx, mode);
  CommitOutputDevmode(ctx);
  SavePrinterSettings(ctx->printer, ctx);
  return 1;
}

// The device apply also comes through here and so uses mode 3, while the document apply passes
// mode 4.
int CommitDeviceSheet(SettingsContext* ctx) { return CommitDeviceSettings(ctx, kCommitMode); }

int CommitDocumentSheet(SettingsContext* ctx) { return CommitDocumentSettings(ctx, kCommitMode); }

int CommitOutputDevmode(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->record) return 1;
  DWORD mode = CallerMode(ctx);
  if (!(mode & (DM_UPDATE | DM_COPY))) return 1;
  if (mode & DM_COPY) PublishCompactCapabilities(ctx);
  // Must precede the copies below, which take the record's bytes as they stand.
  ClearJobItems(ctx, kJobItemsAll);
  SheetCommitState& sheet = ctx->workArea->sheet;
  auto* own = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
  SyncDevmodeScale(own, ctx);
  // Here the collation rule touches only the output copy. In the other branch it changes the
  // record itself, after the output has been copied.
  if ((mode & DM_COPY) || (ctx->workArea->kind & kKindDocumentProperties)) {
    CopyDevmodeToCallerSize(own, sheet.input, sheet.output);
    if (sheet.output) ApplyCollationRule(ctx, sheet.output);
  } else {
    if (sheet.output) CopyDevmodeToCallerSize(own, sheet.input, sheet.output);
    ApplyCollationRule(ctx, own);
  }
  // The copy also took the caller's input DEVMODE into account, so the scale is synced again on
  // the result.
  if (sheet.output) SyncDevmodeScale(sheet.output, ctx);
  return 1;
}

// Unlike CommitDocumentSettings, this neither checks the chapter list nor recomputes derived
// settings.
int CommitOutputDevmodeAndSave(SettingsContext* ctx) {
  CommitOutputDevmode(ctx);
  SavePrinterSettings(ctx->printer, ctx);
  return 1;
}
