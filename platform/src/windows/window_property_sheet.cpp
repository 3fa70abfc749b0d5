// Property sheets: a modal window with a tab control, the pages (each made
// when first shown) and the OK, Cancel and Apply buttons; commands of other
// buttons of the sheet go to the current page. OK and Apply send
// PSN_APPLY to every page made so far and stop at a page that answers
// PSNRET_INVALID_NOCHANGEPAGE, which is then shown; Cancel sends PSN_RESET.
// The sheet takes Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp
// from any control before the control sees them (they change the page);
// the tab strip is the last Tab stop, after the sheet's buttons, and its
// arrow keys change the page too.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include "process/last_error.h"
#include "prsht.h"
#include "window_driver.h"
#include "window_input.h"
#include "window_table.h"

struct _PSP {
  PROPSHEETPAGEW page;  // the caller's description, copied
  bool inSheet = false;
};

namespace zolp {

namespace {

struct SheetState {
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<HWND> windows;  // null until the page is shown
  int current = -1;
  HWND tab = nullptr;
  bool changed = false;
  bool ended = false;
  INT_PTR result = 0;
};

std::map<HWND, SheetState>& Sheets() {
  static std::map<HWND, SheetState> sheets;
  return sheets;
}

SheetState* StateOf(HWND sheet) {
  auto it = Sheets().find(sheet);
  return it == Sheets().end() ? nullptr : &it->second;
}

LRESULT Notify(HWND sheet, HWND page, UINT code, LPARAM param = 0) {
  PSHNOTIFY n{{sheet, 0, code}, param};
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
  return SendMessageW(page, WM_NOTIFY, 0, LPARAM(&n));
}

// The page's display area: the tab control's rectangle less its frame.
RECT PageArea(HWND sheet) {
  SheetState* s = StateOf(sheet);
  RECT r{};
  if (!s || !s->tab) return r;
  GetClientRect(s->tab, &r);
  RECT tabRect{};
  GetWindowRect(s->tab, &tabRect);
  RECT sheetRect{};
  GetWindowRect(sheet, &sheetRect);
  r.left += tabRect.left - sheetRect.left, r.right += tabRect.left - sheetRect.left;
  r.top += tabRect.top - sheetRect.top, r.bottom += tabRect.top - sheetRect.top;
  SendMessageW(s->tab, TCM_ADJUSTRECT, FALSE, LPARAM(&r));
  return r;
}

HWND MakePage(HWND sheet, int index) {
  SheetState* s = StateOf(sheet);
  _PSP* psp = s->pages[size_t(index)];
  const PROPSHEETPAGEW& p = psp->page;
  HWND page = nullptr;
  if (p.dwFlags & PSP_DLGINDIRECT) {
    page = CreateDialogFromTemplate(p.hInstance, p.pResource, 1 << 20, sheet, p.pfnDlgProc, LPARAM(&psp->page),
                                    DialogMode::Child);
  } else {
    size_t size = 0;
    const DLGTEMPLATE* tpl = LoadDialogTemplate(p.hInstance, p.pszTemplate, &size);
    if (tpl)
      page = CreateDialogFromTemplate(p.hInstance, tpl, size, sheet, p.pfnDlgProc, LPARAM(&psp->page),
                                      DialogMode::Child);
    if (auto w = PeekWindowRecord(page); w && IS_INTRESOURCE(p.pszTemplate))
      w->templateId = int(uintptr_t(p.pszTemplate));
  }
  s = StateOf(sheet);  // the page procedure may have changed the sheet
  if (!s || !page) return nullptr;
  RECT area = PageArea(sheet);
  RECT own{};
  GetClientRect(page, &own);
  MoveWindow(page, area.left, area.top, own.right, own.bottom, FALSE);
  // Pages lie over the tab control: the sheet puts each on top as it is made.
  if (auto up = PeekWindowRecord(sheet)) {
    auto& t = WindowTable::Get();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    std::erase(up->children, page);
    up->children.insert(up->children.begin(), page);
  }
  s->windows[size_t(index)] = page;
  return page;
}

// Posted to the sheet after a page took the focus on its first Tab stop:
// wParam the page, lParam the stop.
constexpr UINT kSettleFocus = WM_APP + 0x3F00;

// The first Tab stop of a page takes the focus, an edit with its text selected.
void FocusFirstStop(HWND page) {
  HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
  if (!first) return;
  SetFocus(first);
  if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(first, EM_SETSEL, 0, -1);
}

// Shows page `index`; false when the current page refuses to be left or the
// page cannot be made.
bool SelectPage(HWND sheet, int index) {
  SheetState* s = StateOf(sheet);
  if (!s || index < 0 || size_t(index) >= s->pages.size()) return false;
  if (index == s->current) return true;
  if (s->current >= 0) {
    HWND old = s->windows[size_t(s->current)];
    if (old && Notify(sheet, old, PSN_KILLACTIVE)) return false;
  }
  s = StateOf(sheet);
  HWND page = s->windows[size_t(index)];
  HWND focus = GetFocus();
  // A page shown before may hold the focus already: a box it refused at OK.
  const bool placed = page && focus && IsWithin(focus, page);
  if (!page && !(page = MakePage(sheet, index))) return false;
  s = StateOf(sheet);
  HWND old = s->current >= 0 ? s->windows[size_t(s->current)] : nullptr;
  // A page being made puts the focus on its first control; a focus outside
  // the page that goes (on the tab strip, a button) stays where it was.
  if (old && focus && !IsWithin(focus, old) && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
  if (old) ShowWindow(old, SW_HIDE);
  s->current = index;
  SendMessageW(s->tab, TCM_SETCURSEL, WPARAM(index), 0);
  const HWND beforeActive = GetFocus();
  Notify(sheet, page, PSN_SETACTIVE);
  ShowWindow(page, SW_SHOW);
  // The focus ends on the page's first Tab stop, as the page shows now,
  // whether it was made now (the focus its making gave came before the page
  // showed its settings: a radio button other than the chosen one) or shown
  // before (left on the page that went, the focus would stay on a hidden
  // window). It stays on the tab strip or a button of the sheet, and on a
  // control of this page the page itself put it on.
  HWND now = GetFocus();
  const bool pageChose = (placed || now != beforeActive) && now && IsWithin(now, page) && now != page;
  const bool usable = now && IsWindowVisible(now) && IsWindowEnabled(now);
  const bool onSheet = now && GetParent(now) == sheet && !IsWithin(now, page);
  const bool label = now && (SendMessageW(now, WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
  if (!usable || label || !(onSheet || pageChose)) {
    FocusFirstStop(page);
    // What showing the page posted (its first refresh, which checks its
    // radio buttons) may move the first stop to the chosen radio button.
    PostMessageW(sheet, kSettleFocus, WPARAM(page), LPARAM(GetFocus()));
  }
  return true;
}

// Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and
// Ctrl+PageUp the one before, round the ends; a focus on the tab strip
// stays there, any other goes to the new page's first Tab stop. True when
// the key was one of these (it reaches no control then).
bool TakePageKey(HWND sheet, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !(GetKeyState(VK_CONTROL) & 0x8000)) return false;
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  int step = 0;
  if (msg.wParam == VK_TAB) step = shift ? -1 : 1;
  else if (msg.wParam == VK_NEXT) step = 1;
  else if (msg.wParam == VK_PRIOR) step = -1;
  if (!step) return false;
  SheetState* s = StateOf(sheet);
  if (!s || s->pages.empty()) return true;
  int n = int(s->pages.size());
  int target = ((s->current < 0 ? 0 : s->current) + step + n) % n;
  HWND focus = GetFocus();
  bool onStrip = focus && focus == s->tab;
  if (SelectPage(sheet, target) && !onStrip && (s = StateOf(sheet)) && s->current == target) {
    HWND page = s->windows[size_t(target)];
    if (page && !IsWithin(GetFocus(), page)) FocusFirstStop(page);
  }
  return true;
}

// PSN_KILLACTIVE to the current page, then PSN_APPLY to every made page.
bool Apply(HWND sheet) {
  SheetState* s = StateOf(sheet);
  if (!s) return false;
  if (s->current >= 0 && s->windows[size_t(s->current)] && Notify(sheet, s->windows[size_t(s->current)], PSN_KILLACTIVE))
    return false;
  for (size_t i = 0; (s = StateOf(sheet)) && i < s->windows.size(); ++i) {
    HWND page = s->windows[i];
    if (!page || !IsWindow(page)) continue;
    LRESULT r = Notify(sheet, page, PSN_APPLY, 0);
    if (r == PSNRET_INVALID_NOCHANGEPAGE || r == PSNRET_INVALID) {
      if (r == PSNRET_INVALID_NOCHANGEPAGE) SelectPage(sheet, int(i));
      return false;
    }
  }
  if ((s = StateOf(sheet))) {
    s->changed = false;
    if (HWND apply = GetDlgItem(sheet, ID_APPLY_NOW)) EnableWindow(apply, FALSE);
  }
  return true;
}

void Cancel(HWND sheet) {
  SheetState* s = StateOf(sheet);
  if (!s) return;
  if (s->current >= 0 && s->windows[size_t(s->current)] &&
      Notify(sheet, s->windows[size_t(s->current)], PSN_QUERYCANCEL) && !IsUnwinding())
    return;
  for (size_t i = 0; (s = StateOf(sheet)) && i < s->windows.size(); ++i)
    if (s->windows[i] && IsWindow(s->windows[i])) Notify(sheet, s->windows[i], PSN_RESET);
  if ((s = StateOf(sheet))) s->ended = true, s->result = 0;
}

void PressButton(HWND sheet, int button) {
  SheetState* s = StateOf(sheet);
  if (!s || s->ended) return;
  switch (button) {
    case PSBTN_OK:
      if (Apply(sheet) && (s = StateOf(sheet))) s->ended = true, s->result = 1;
      break;
    case PSBTN_APPLYNOW: Apply(sheet); break;
    case PSBTN_CANCEL: Cancel(sheet); break;
    default: break;
  }
}

INT_PTR CALLBACK SheetProc(HWND sheet, UINT msg, WPARAM wParam, LPARAM lParam) {
  SheetState* s = StateOf(sheet);
  if (!s) return FALSE;
  LRESULT result = 0;
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: PressButton(sheet, PSBTN_OK); break;
        case IDCANCEL: PressButton(sheet, PSBTN_CANCEL); break;
        case ID_APPLY_NOW: PressButton(sheet, PSBTN_APPLYNOW); break;
        default:
          // Commands of buttons the sheet does not know go to the current page.
          if (s->current >= 0 && s->windows[size_t(s->current)])
            SendMessageW(s->windows[size_t(s->current)], WM_COMMAND, wParam, lParam);
          break;
      }
      return TRUE;
    case PSM_PRESSBUTTON: PressButton(sheet, int(wParam)); break;
    case PSM_SETCURSEL: {
      int index = int(wParam);
      if (lParam) {
        auto it = std::find(s->pages.begin(), s->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lParam));
        index = it == s->pages.end() ? -1 : int(it - s->pages.begin());
      }
      result = SelectPage(sheet, index);
      break;
    }
    case PSM_CHANGED:
      s->changed = true;
      if (HWND apply = GetDlgItem(sheet, ID_APPLY_NOW)) EnableWindow(apply, TRUE);
      break;
    case PSM_UNCHANGED:
      s->changed = false;
      if (HWND apply = GetDlgItem(sheet, ID_APPLY_NOW)) EnableWindow(apply, FALSE);
      break;
    case PSM_CANCELTOCLOSE:
      if (HWND cancel = GetDlgItem(sheet, IDCANCEL)) EnableWindow(cancel, FALSE);
      break;
    case PSM_GETCURRENTPAGEHWND:
      result = s->current >= 0 ? LRESULT(s->windows[size_t(s->current)]) : 0;
      break;
    case PSM_GETTABCONTROL: result = LRESULT(s->tab); break;
    case kSettleFocus: {
      // The focus the page was shown with, where nothing moved it since.
      HWND page = reinterpret_cast<HWND>(wParam);
      if (s->current >= 0 && s->windows[size_t(s->current)] == page && GetFocus() == reinterpret_cast<HWND>(lParam) &&
          GetNextDlgTabItem(page, nullptr, FALSE) != GetFocus())
        FocusFirstStop(page);
      break;
    }
    case PSM_ISDIALOGMESSAGE: {
      auto* m = reinterpret_cast<MSG*>(lParam);
      result = m && (TakePageKey(sheet, *m) || IsDialogMessageW(sheet, m));
      break;
    }
    case WM_NOTIFY: {
      // The user clicked a tab: show its page, or keep the tab of the page
      // that refused to be left.
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->hwndFrom != s->tab || header->code != TCN_SELCHANGE) return FALSE;
      int index = int(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
      if (!SelectPage(sheet, index) && (s = StateOf(sheet))) SendMessageW(s->tab, TCM_SETCURSEL, WPARAM(s->current), 0);
      break;
    }
    default: return FALSE;
  }
  SetWindowLongPtrW(sheet, DWLP_MSGRESULT, result);
  return TRUE;
}

// What a page's template says before the page is made (an empty caption and
// size when it cannot be read).
DialogTemplateFacts PageFacts(const PROPSHEETPAGEW& p) {
  DialogTemplateFacts facts;
  if (p.dwFlags & PSP_DLGINDIRECT) {
    ReadDialogTemplateFacts(p.pResource, 1 << 20, facts);
  } else {
    size_t size = 0;
    const DLGTEMPLATE* tpl = LoadDialogTemplate(p.hInstance, p.pszTemplate, &size);
    ReadDialogTemplateFacts(tpl, size, facts);
  }
  return facts;
}

HWND AddButton(HWND sheet, int id, const char16_t* text, int x, int y, DWORD extra) {
  return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra, x, y, 75, 23, sheet,
                         reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
}

}  // namespace

bool IsPropertySheet(HWND hwnd) { return StateOf(hwnd) != nullptr; }

namespace ui {

const PROPSHEETPAGEW* DescribeSheetPage(HPROPSHEETPAGE page) { return page ? &page->page : nullptr; }

}  // namespace ui

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (!page || page->dwSize < offsetof(PROPSHEETPAGEW, pfnCallback) || page->dwSize > sizeof(PROPSHEETPAGEW))
    return Fail<HPROPSHEETPAGE>(ERROR_INVALID_PARAMETER, nullptr);
  auto* psp = new _PSP{};
  std::memcpy(&psp->page, page, page->dwSize);
  return psp;
}

WINBASEAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (!page || page->inSheet) return FALSE;
  delete page;
  return TRUE;
}

WINBASEAPI INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header) {
  if (!header || header->dwSize < sizeof(PROPSHEETHEADERW) || header->nPages == 0)
    return Fail<INT_PTR>(ERROR_INVALID_PARAMETER, -1);
  std::vector<HPROPSHEETPAGE> pages;
  bool owned = (header->dwFlags & PSH_PROPSHEETPAGE) != 0;
  for (UINT i = 0; i < header->nPages; ++i) {
    HPROPSHEETPAGE p = owned ? CreatePropertySheetPageW(&header->ppsp[i]) : header->phpage[i];
    if (!p) return -1;
    p->inSheet = true;
    pages.push_back(p);
  }
  std::u16string caption = header->pszCaption && !IS_INTRESOURCE(header->pszCaption) ? header->pszCaption : u"";
  if (header->dwFlags & PSH_PROPTITLE) caption += u" Properties";
  // The sheet is as large as its largest page (at least the size it always
  // had); every tab shows its caption from the start: the page's own title,
  // or its template's caption.
  SIZE largest{412, 408};
  std::vector<std::u16string> captions;
  for (HPROPSHEETPAGE page : pages) {
    const PROPSHEETPAGEW& p = page->page;
    DialogTemplateFacts facts = PageFacts(p);
    largest.cx = std::max(largest.cx, facts.pixels.cx);
    largest.cy = std::max(largest.cy, facts.pixels.cy);
    bool titled = (p.dwFlags & PSP_USETITLE) && p.pszTitle && !IS_INTRESOURCE(p.pszTitle);
    captions.push_back(titled ? std::u16string(p.pszTitle) : facts.caption);
  }
  const HWND focusBefore = GetFocus();
  HWND sheet = CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                               60, 40, 440, 520, header->hwndParent, nullptr, header->hInstance, nullptr);
  INT_PTR result = -1;
  if (sheet) {
    SheetState& s = Sheets()[sheet];
    s.pages = pages;
    s.windows.assign(pages.size(), nullptr);
    SetWindowLongPtrW(sheet, DWLP_DLGPROC, LONG_PTR(SheetProc));
    RECT tabRect{0, 0, largest.cx, largest.cy};
    s.tab = CreateWindowExW(0, u"SysTabControl32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_MULTILINE, 7, 7,
                            largest.cx + 8, largest.cy, sheet, reinterpret_cast<HMENU>(UINT_PTR(ID_PSTABCONTROL)),
                            nullptr, nullptr);
    for (size_t i = 0; i < pages.size(); ++i) {
      TCITEMW tab{TCIF_TEXT, 0, 0, captions[i].data(), 0, 0, 0};
      SendMessageW(s.tab, TCM_INSERTITEMW, WPARAM(i), LPARAM(&tab));
    }
    // The tabs wrap into as many rows as their texts need at that width.
    SendMessageW(s.tab, TCM_ADJUSTRECT, TRUE, LPARAM(&tabRect));
    int tabWidth = tabRect.right - tabRect.left, tabHeight = tabRect.bottom - tabRect.top;
    MoveWindow(s.tab, 7, 7, tabWidth, tabHeight, FALSE);
    int width = tabWidth + 14 + 6, buttons = 7 + tabHeight + 9;
    MoveWindow(sheet, 60, 40, width, buttons + 23 + 41, FALSE);
    int x = width - 8 - 75 * 3 - 12;
    SendMessageW(sheet, DM_SETDEFID, IDOK, 0);
    AddButton(sheet, IDOK, u"OK", x, buttons, BS_DEFPUSHBUTTON);
    AddButton(sheet, IDCANCEL, u"Cancel", x + 81, buttons, 0);
    if (!(header->dwFlags & PSH_NOAPPLYNOW)) AddButton(sheet, ID_APPLY_NOW, u"&Apply", x + 162, buttons, WS_DISABLED);
    SendMessageW(sheet, DM_SETDEFID, IDOK, 0);
    // The tab strip comes last in the Tab order: the page's controls, the
    // buttons, the strip, and round to the page. Pages are put above it.
    SetWindowPos(s.tab, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND owner = header->hwndParent ? TopLevelOf(header->hwndParent) : nullptr;
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    UINT start = header->nStartPage < pages.size() ? header->nStartPage : 0;
    if (SelectPage(sheet, int(start))) {
      ShowWindow(sheet, SW_SHOW);
      SheetState* st = StateOf(sheet);
      if (!RunModalLevel(BlockingKind::Sheet, sheet, st->ended) && !st->ended) {
        Cancel(sheet);
        st->ended = true;
        st->result = 0;
      }
      result = st->result;
    }
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    DestroyWindow(sheet);
    Sheets().erase(sheet);
    GiveFocusBack(focusBefore);
  }
  for (HPROPSHEETPAGE p : pages) delete p;  // the sheet owns its pages
  return result;
}

}  // extern "C"
