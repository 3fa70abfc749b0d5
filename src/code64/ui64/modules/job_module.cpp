// The job type and authentication module of the pages (row 9): its window
// messages go to the job page controls; its commands and events add the
// version query, the rule dialog of the last command and the hidden-function
// dialog to the common row's.
#include <prsht.h>
#include "persistence/modules/module_hooks.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/job_page_controls.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/services/bidi_sheet_state.h"
#include "ui64/services/job_items.h"
#include "ui64/services/user_codes.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

constexpr uint16_t kCommandVersionQuery = 250;
constexpr uint16_t kCommandRuleDialog = 324;
constexpr int kModalSubDialog = 4;
constexpr uint64_t kCalledFromProperties = 1;  // zdmCallSrc of the property sheets

PageRecord* CurrentPage(SettingsContext* ctx) { return FindPageById(ctx, uint16_t(ctx->currentPageId)); }

// Event 14: Ctrl+Shift double click on a page opens the hidden functions.
void OpenHiddenFunctions(SettingsContext* ctx, PageCommandEvent* event) {
  if (GetOptionValue(ctx, kField_zdmCallSrc) != kCalledFromProperties) return;
  auto* page = event ? static_cast<PageRecord*>(event->page) : nullptr;
  HWND window = page ? page->window : nullptr;
  OpenSubDialog(ctx, kModalSubDialog, kDialog_DIALOG_HIDDEN_FUNC, window);
  PageRecord* current = CurrentPage(ctx);
  if (ctx->workArea->subDialogResult == 1 && current && current->window)
    SendMessageW(GetParent(current->window), PSM_CHANGED, WPARAM(current->window), 0);
}

}  // namespace

int JobModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) {
  if (!ctx || !ctx->workArea) return 0;
  if (code == kCommandVersionQuery) {
    PageRecord* page = CurrentPage(ctx);
    QueryPrinterVersionInfo(ctx, page ? page->window : nullptr);
    PullUserCode(ctx);
    return 1;
  }
  if (code == kCommandRuleDialog) {
    PageRecord* page = CurrentPage(ctx);
    ControlRecord* control = page ? FindControlByControlId(ctx, page, ctx->workArea->dialogs.lastCommandId) : nullptr;
    if (control && control->optionNode) OpenRuleDialog(ctx, page, control->optionNode, control->command);
    return 1;
  }
  return GeneralModuleCommand(ctx, code, privateData);
}

int JobModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                         LPARAM lParam, void*) {
  return HandleJobPageControl(ctx, static_cast<PageRecord*>(page), static_cast<ControlRecord*>(control), message,
                              wParam, lParam);
}

int JobModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData) {
  if (event == kModuleEventSecretClick) {
    if (ctx && ctx->workArea) OpenHiddenFunctions(ctx, static_cast<PageCommandEvent*>(data));
    return 1;
  }
  return GeneralModuleEvent(ctx, event, data, privateData);
}
