// Tooltip removal and context help. Arming a tooltip over a control belongs
// to the controls' window procedure and is not built here yet.
#include "ui64/tooltips_and_help.h"
#include <vector>
#include "settings/catalogue.h"
#include "settings/context.h"
#include "ui64/control_lookups.h"
#include "ui64/help_files.h"
#include "ui64/help_topics.h"
#include "ui64/html_help.h"
#include "ui64/printer_data_registration.h"

namespace {

constexpr UINT_PTR kTooltipTimer = 1;
constexpr uint16_t kGroupBoxType = 4;

// {control id, help id} of every control of the page with a help id, ended by
// a zero pair: what WinHelp's popup help takes.
std::vector<DWORD> HelpPairs(const PageRecord* page) {
  std::vector<DWORD> pairs;
  for (int i = 0; page && i < page->controlCount; ++i)
    if (page->controls[i].helpId) {
      pairs.push_back(page->controls[i].controlId);
      pairs.push_back(page->controls[i].helpId);
    }
  pairs.push_back(0);
  pairs.push_back(0);
  return pairs;
}

}  // namespace

void HideTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int, int) {
  if (!ctx || !ctx->workArea) return;
  DialogState& d = ctx->workArea->dialogs;
  // A pending tooltip is only dropped by its timer test.
  if (!control && d.tooltipWindow && d.tooltipTimerPending) return;
  bool wasShown = d.tooltipWindow && !d.tooltipTimerPending;
  if (d.tooltipTimerPending) {
    KillTimer(pageWindow, kTooltipTimer);
    d.tooltipTimerPending = 0;
  }
  if (d.tooltipWindow) {
    DestroyWindow(d.tooltipWindow);
    d.tooltipWindow = nullptr;
    d.tooltipTarget = nullptr;
    d.tooltipControlId = 0;
    if (wasShown && pageWindow) PostMessageW(pageWindow, WM_PAINT, 0, 0);
  }
}

void ShowTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int x, int y, int) {
  HideTooltip(ctx, control, pageWindow, x, y);
}

void TooltipTimerFired(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->dialogs.tooltipWindow) return;
  // The popup paints its own text; make it do so now.
  HWND popup = ctx->workArea->dialogs.tooltipWindow;
  InvalidateRect(popup, nullptr, TRUE);
  UpdateWindow(popup);
}

void ShowContextHelp(HWND pageWindow, HWND target, UINT message) {
  if (!pageWindow || !target) return;
  auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(pageWindow, DWLP_USER));
  PageRecord* page = FindPageByWindow(ctx, pageWindow);
  ControlRecord* control = page ? FindControlByWindow(ctx, page, target) : nullptr;
  if (!control || (control->state & kControlHiddenBits)) return;
  const WCHAR* helpFile = GetHelpFilePath(ctx);
  HWND window = message == WM_HELP || control->controlType != kGroupBoxType ? target : pageWindow;
  if (UsesHtmlHelpFile(ctx)) {
    InvokeHtmlHelp(window, helpFile, 0, DWORD_PTR(FindHelpTopicPath(control->helpId)));
    return;
  }
  std::vector<DWORD> pairs = HelpPairs(page);
  WinHelpW(window, helpFile, message == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU, ULONG_PTR(pairs.data()));
}
