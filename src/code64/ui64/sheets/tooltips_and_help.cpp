// Tooltips of the controls and the context help of the pages. A tooltip is
// armed when the pointer reaches a control and shown by the page's timer a
// second later, if the pointer is still there.
#include "ui64/sheets/tooltips_and_help.h"
#include <algorithm>
#include <climits>
#include <string>
#include <vector>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/context/settings_undo.h"
#include "ui64/controls/child_rect.h"
#include "ui64/controls/control_drawing.h"
#include "ui64/controls/item_metrics.h"
#include "ui64/controls/list_item_pictures.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/modules/preset_list_entries.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/help_files.h"
#include "ui64/sheets/help_topics.h"
#include "ui64/sheets/html_help.h"

namespace {


constexpr UINT kTooltipDelay = 1000;
constexpr uint16_t kItemComboTypes[] = {kControlType_ComboBox, kControlType_OwnerDrawnCombo};
constexpr uint16_t kIllustrationControls[] = {2067, 3203};
constexpr COLORREF kTooltipColour = 0xD8FFFF;
constexpr int kRightMargin = 16;
constexpr int kBottomMargin = 12;

// Which part of its control the tooltip belongs to; one tooltip per context.
struct TooltipKey {
  const SettingsContext* owner = nullptr;
  int32_t key = 0;
};
TooltipKey g_key;

int32_t KeyOf(const SettingsContext* ctx) { return g_key.owner == ctx ? g_key.key : INT32_MIN; }

bool IsItemCombo(const ControlRecord* control) {
  for (uint16_t t : kItemComboTypes)
    if (control->controlType == t) return true;
  return false;
}

bool IsIllustration(const ControlRecord* control) {
  for (uint16_t id : kIllustrationControls)
    if (control->controlId == id) return true;
  return false;
}

// The popup goes, and a shown one leaves the page to repaint.
void RemoveTooltip(SettingsContext* ctx, HWND pageWindow) {
  DialogState& d = ctx->workArea->dialogs;
  const bool wasShown = d.tooltipWindow && !d.tooltipTimerPending;
  if (d.tooltipTimerPending) {
    KillTimer(pageWindow, kTooltipTimer);
    d.tooltipTimerPending = 0;
  }
  if (!d.tooltipWindow) return;
  DestroyWindow(d.tooltipWindow);
  d.tooltipWindow = nullptr;
  d.tooltipTarget = nullptr;
  d.tooltipControlId = 0;
  g_key = {};
  if (wasShown && pageWindow) PostMessageW(pageWindow, WM_PAINT, 0, 0);
}

// A font of the same face and height, owned by the caller; null without one.
HFONT CopyOfFont(HFONT font) {
  LOGFONTW description{};
  if (!font || !GetObjectW(font, sizeof description, &description)) return nullptr;
  return CreateFontIndirectW(&description);
}

// Lines split at `separator` (a line feed after a carriage return is
// skipped): the widest line and the lines' heights added up.
SIZE MeasureLines(HDC dc, const std::u16string& text, char16_t separator) {
  SIZE total{};
  for (size_t at = 0;;) {
    const size_t end = text.find(separator, at);
    const std::u16string line = text.substr(at, end == std::u16string::npos ? end : end - at);
    SIZE size{};
    MeasureText(dc, line.empty() ? nullptr : line.c_str(), &size);
    if (line.empty()) size.cx = 0;
    total.cx = std::max(total.cx, size.cx);
    total.cy += size.cy;
    if (end == std::u16string::npos) return total;
    at = end + 1;
    if (separator == u'\r' && at < text.size() && text[at] == u'\n') ++at;
  }
}

// The icon cell of the preset list under a page point, and its centre.
struct PresetCell {
  int index = -1;
  int x = 0, y = 0;
};

PresetCell FindPresetCell(const ControlRecord* list, HWND pageWindow, int x, int y) {
  PresetCell cell;
  const ItemMetricsRow* metrics = FindItemMetrics(list->controlId);
  if (!list->window || !metrics || metrics->cellWidth <= 0 || metrics->rowHeight <= 0) return cell;
  const RECT r = ChildRectIn(pageWindow, list->window);
  if (x < r.left || y < r.top || y >= r.top + metrics->rowHeight) return cell;
  const int column = (x - r.left) / metrics->cellWidth;
  const int index = int(SendMessageW(list->window, LB_GETTOPINDEX, 0, 0)) + column;
  if (index >= int(SendMessageW(list->window, LB_GETCOUNT, 0, 0))) return cell;
  cell.index = index;
  cell.x = r.left + column * metrics->cellWidth + metrics->cellWidth / 2;
  cell.y = r.top + metrics->rowHeight / 2;
  return cell;
}

// The preset's comment with its "\n" as line breaks, read under an undo
// level that leaves the settings as they were.
std::u16string PresetComment(SettingsContext* ctx, ControlRecord* list, int index) {
  std::vector<WCHAR> buffer(kTextBufferChars);
  PushSettingsUndo(ctx);
  GetPresetListItemText(ctx, list, index, 2, buffer.data());
  PopSettingsUndo(ctx, 1);
  std::u16string text(buffer.data());
  for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 2))
    text.replace(at, 2, u"\r\n");
  return text;
}

// A combo item's text: its list-item string when it has one, else its own.
std::u16string ComboItemText(SettingsContext* ctx, ControlRecord* combo, int item) {
  std::vector<WCHAR> buffer(kTextBufferChars);
  const LRESULT data = SendMessageW(combo->window, CB_GETITEMDATA, WPARAM(item), 0);
  const uint16_t id = data == CB_ERR ? 0 : GetListItemTextId(combo, uint16_t(data & 0xFFFF));
  if (id) {
    LoadResourceString(ctx, id, buffer.data(), kTextBufferChars, 0);
  } else {
    const LRESULT length = SendMessageW(combo->window, CB_GETLBTEXTLEN, WPARAM(item), 0);
    if (length >= 0 && length < kTextBufferChars) SendMessageW(combo->window, CB_GETLBTEXT, WPARAM(item), LPARAM(buffer.data()));
  }
  return buffer.data();
}

// Keeps the text box inside the screen, clear of the taskbar.
void PlaceInWorkArea(POINT& at, SIZE text) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HWND taskbar = FindWindowW(u"Shell_TrayWnd", nullptr)) {
    RECT bar{};
    GetWindowRect(taskbar, &bar);
    const int midX = area.right / 2, midY = area.bottom / 2;
    if (bar.left > midX) area.right = bar.left;
    else if (bar.right < midX) area.left = bar.right;
    else if (bar.bottom < midY) area.top = bar.bottom;
    else if (bar.top > midY) area.bottom = bar.top;
  }
  if (at.x + text.cx + kRightMargin > area.right) at.x = std::max(area.right - text.cx - kRightMargin, area.left + kRightMargin);
  if (at.y + text.cy + kBottomMargin > area.bottom) at.y = std::max(area.bottom - text.cy - kBottomMargin, area.top + kBottomMargin);
}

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

void ShowTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int x, int y, int item) {
  if (!ctx || !ctx->workArea) return;
  DialogState& d = ctx->workArea->dialogs;
  const bool combo = control && IsItemCombo(control);
  // An item of the open list tells of that item; the closed combo tells what
  // the choice is for where it has a text of its own, rather than repeat
  // the value it shows.
  const bool listItem = combo && item >= 0;
  PresetCell cell;
  if (control && control->controlType == kControlType_PresetList) {
    cell = FindPresetCell(control, pageWindow, x, y);
    if (cell.index >= 0) x = cell.x, y = cell.y;
  }
  int32_t key;
  if (combo && item >= 0) {
    key = item;
  } else {
    if (combo && control->window) item = int(SendMessageW(control->window, CB_GETCURSEL, 0, 0));
    key = control && IsIllustration(control) ? y : x;
  }
  if (control && d.tooltipControlId && d.tooltipControlId == control->controlId && KeyOf(ctx) == key) return;
  // A pending tooltip is only dropped by its timer test.
  if (!control && d.tooltipWindow && d.tooltipTimerPending) return;
  RemoveTooltip(ctx, pageWindow);
  if (!control) return;
  if (!control->tooltipStringId && !(combo && item >= 0) && control->controlType != kControlType_PresetList) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  HFONT pageFont = pageWindow ? HFONT(SendMessageW(pageWindow, WM_GETFONT, 0, 0)) : nullptr;
  HFONT font = CopyOfFont(pageFont);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  std::u16string text;
  SIZE size{};
  bool armed = true;
  if (control->controlType == kControlType_PresetList) {
    text = cell.index >= 0 ? PresetComment(ctx, control, cell.index) : u"";
    armed = !text.empty();
    size = MeasureLines(dc, text, u'\r');
  } else if (combo && item >= 0 && (listItem || !control->tooltipStringId)) {
    text = ComboItemText(ctx, control, item);
    MeasureText(dc, text.c_str(), &size);
  } else {
    std::vector<WCHAR> buffer(kTextBufferChars);
    LoadResourceString(ctx, control->tooltipStringId, buffer.data(), kTextBufferChars, 1);
    text = buffer.data();
    size = MeasureLines(dc, text, u'\n');
  }
  if (font) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  DeleteDC(dc);
  if (!armed) return;
  const SIZE box{size.cx + 8, size.cy + 6};
  POINT at{x, y};
  ClientToScreen(pageWindow, &at);
  PlaceInWorkArea(at, size);
  HWND popup = CreateWindowExW(0, u"STATIC", text.c_str(), WS_POPUP | WS_BORDER, at.x, at.y, box.cx, box.cy,
                               pageWindow, nullptr, GetResourceModule(ctx), nullptr);
  if (!popup) return;
  if (pageFont) SendMessageW(popup, WM_SETFONT, WPARAM(pageFont), 0);
  d.tooltipWindow = popup;
  d.tooltipControlId = control->controlId;
  d.tooltipTarget = control->window;
  g_key = {ctx, key};
  SetTimer(pageWindow, kTooltipTimer, kTooltipDelay, nullptr);
  d.tooltipTimerPending = 1;
}

void HideTooltip(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, int x, int y) {
  ShowTooltip(ctx, control, pageWindow, x, y, -1);
}

void DropTooltip(SettingsContext* ctx, HWND pageWindow) {
  if (ctx && ctx->workArea) RemoveTooltip(ctx, pageWindow);
}

void ShowTooltipOfGreyedControl(SettingsContext* ctx, ControlRecord* control, HWND pageWindow, POINT screen) {
  if (!control || !control->window || !pageWindow) return;
  RECT r{};
  GetWindowRect(control->window, &r);
  POINT tip = control->controlType == kControlType_PresetList ? screen : POINT{r.left, r.bottom + kTooltipGap};
  ScreenToClient(pageWindow, &tip);
  HideTooltip(ctx, control, pageWindow, tip.x, tip.y);
}

void TooltipTimerFired(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->dialogs.tooltipWindow) return;
  HWND popup = ctx->workArea->dialogs.tooltipWindow;
  HDC dc = GetDC(popup);
  if (!dc) return;
  std::vector<WCHAR> text(kTextBufferChars);
  GetWindowTextW(popup, text.data(), kTextBufferChars);
  HFONT font = CopyOfFont(HFONT(SendMessageW(popup, WM_GETFONT, 0, 0)));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  RECT r{};
  GetClientRect(popup, &r);
  HBRUSH brush = CreateSolidBrush(kTooltipColour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  r = RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  DrawTextW(dc, text.data(), -1, &r, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  if (font) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  ReleaseDC(popup, dc);
  ValidateRect(popup, nullptr);
}

void ShowContextHelp(HWND pageWindow, HWND target, UINT message) {
  if (!pageWindow || !target) return;
  auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(pageWindow, DWLP_USER));
  PageRecord* page = FindPageByWindow(ctx, pageWindow);
  ControlRecord* control = page ? FindControlByWindow(ctx, page, target) : nullptr;
  if (!control || (control->state & kControlHiddenBits)) return;
  const WCHAR* helpFile = GetHelpFilePath(ctx);
  HWND window = message == WM_HELP || control->controlType != kControlType_GroupBox ? target : pageWindow;
  if (UsesHtmlHelpFile(ctx)) {
    InvokeHtmlHelp(window, helpFile, 0, DWORD_PTR(FindHelpTopicPath(control->helpId)));
    return;
  }
  std::vector<DWORD> pairs = HelpPairs(page);
  WinHelpW(window, helpFile, message == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU, ULONG_PTR(pairs.data()));
}
