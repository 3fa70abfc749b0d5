// The focus given back when a modal window closes, and the keys of
// dialogs: Tab and Shift+Tab through the WS_TABSTOP controls,
// arrows within a WS_GROUP group (checking auto radio buttons), Enter for
// the focused push button or the default one, Escape for IDCANCEL, and
// Alt with a letter (WM_SYSCHAR) for the control whose text marks that
// letter with '&': a label or group box moves the focus to the control
// after it, a button is clicked (a push button pressed, a check box
// toggled, a radio button chosen).
#include <algorithm>
#include "text/wide_case.h"
#include "window_input.h"
#include "window_table.h"

namespace zolp {

namespace {

bool Shown(const std::shared_ptr<Window>& w) { return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// The controls of a dialog in tab order: children in z-order, the controls
// of visible control parents (property-sheet pages) in their place.
void TabOrder(HWND root, std::vector<HWND>& out) {
  auto w = PeekWindowRecord(root);
  if (!w) return;
  for (HWND c : std::vector<HWND>(w->children)) {
    auto cw = PeekWindowRecord(c);
    if (!cw) continue;
    if (cw->exStyle & WS_EX_CONTROLPARENT) {
      if (Shown(cw)) TabOrder(c, out);
    } else {
      out.push_back(c);
    }
  }
}

// The next item of `items` after `from` (or before it) that passes `take`,
// wrapping around; `from` itself when no other does.
template <class Take>
HWND Step(const std::vector<HWND>& items, HWND from, bool previous, Take take) {
  if (items.empty()) return nullptr;
  auto at = std::find(items.begin(), items.end(), from);
  size_t n = items.size(), start = at == items.end() ? (previous ? 0 : n - 1) : size_t(at - items.begin());
  for (size_t k = 1; k <= n; ++k) {
    size_t i = previous ? (start + n - k) % n : (start + k) % n;
    if (take(items[i])) return items[i];
  }
  return nullptr;
}

LRESULT DialogCode(HWND control, const MSG* msg) {
  return control ? SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, LPARAM(msg)) : 0;
}

// Focus moved by a dialog key: an edit's text is selected.
void DialogFocus(HWND control) {
  SetFocus(control);
  if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

// The letter a text marks with '&' ("&&" is an '&' shown), upper case; 0
// when it marks none.
char16_t MnemonicOf(const std::u16string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return UpperCase(text[i + 1]);
    ++i;
  }
  return 0;
}

// Alt with a letter: the next control after the focus, round the dialog's
// Tab order, whose text marks the letter; only labels, group boxes and
// buttons take mnemonics (the text of an edit or a list is what the person
// typed or chose). True when a control took it.
bool TakeMnemonic(HWND dialog, HWND focus, WCHAR letter) {
  const char16_t wanted = UpperCase(char16_t(letter));
  std::vector<HWND> items;
  TabOrder(dialog, items);
  auto marks = [wanted](HWND h) {
    auto w = PeekWindowRecord(h);
    if (!Shown(w) || !IsWindowVisible(h)) return false;
    LRESULT code = DialogCode(h, nullptr);
    if (!(code & (DLGC_STATIC | DLGC_BUTTON))) return false;
    if (FoldClassName(w->className) == u"static" && (w->style & SS_NOPREFIX)) return false;
    return MnemonicOf(w->text) == wanted;
  };
  HWND found = Step(items, focus, false, marks);
  if (!found) return false;
  LRESULT code = DialogCode(found, nullptr);
  if (code & DLGC_STATIC) {
    // A label names the control after it: the first one that is not a
    // label, which takes the focus when it can.
    auto at = std::find(items.begin(), items.end(), found);
    for (++at; at != items.end(); ++at) {
      auto w = PeekWindowRecord(*at);
      if (!w || !(w->style & WS_VISIBLE) || (DialogCode(*at, nullptr) & DLGC_STATIC)) continue;
      if (Shown(w) && IsWindowVisible(*at)) DialogFocus(*at);
      break;
    }
    return true;
  }
  SendMessageW(found, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

std::vector<HWND> GroupOf(HWND control) {
  auto c = PeekWindowRecord(control);
  auto parent = PeekWindowRecord(c ? c->parent : nullptr);
  if (!parent) return {};
  const std::vector<HWND> siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), control);
  if (at == siblings.end()) return {};
  auto first = at;
  while (first != siblings.begin()) {
    auto fw = PeekWindowRecord(*first);
    if (fw && (fw->style & WS_GROUP)) break;
    --first;
  }
  auto last = at + 1;
  while (last != siblings.end()) {
    auto lw = PeekWindowRecord(*last);
    if (lw && (lw->style & WS_GROUP)) break;
    ++last;
  }
  return std::vector<HWND>(first, last);
}

void GiveFocusBack(HWND saved) {
  HWND now = GetFocus();
  if (now && IsWindowVisible(now)) return;
  if (!saved || !IsWindow(saved)) return;
  if (IsWindowVisible(saved) && IsWindowEnabled(saved)) {
    SetFocus(saved);
    return;
  }
  if (HWND next = GetNextDlgTabItem(TopLevelOf(saved), saved, FALSE)) DialogFocus(next);
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!FindWindowRecord(dialog)) return nullptr;
  std::vector<HWND> items;
  TabOrder(dialog, items);
  return Step(items, control, previous, [](HWND h) {
    auto w = PeekWindowRecord(h);
    return Shown(w) && (w->style & WS_TABSTOP) && IsWindowVisible(h);
  });
}

WINBASEAPI HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!FindWindowRecord(dialog)) return nullptr;
  auto c = PeekWindowRecord(control);
  auto parent = PeekWindowRecord(c ? c->parent : dialog);
  if (!parent) return nullptr;
  std::vector<HWND> group = GroupOf(control);
  if (group.empty()) return parent->children.empty() ? nullptr : parent->children.front();
  HWND next = Step(group, control, previous, [](HWND h) { return Shown(PeekWindowRecord(h)) && IsWindowVisible(h); });
  return next ? next : control;
}

WINBASEAPI BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
  auto w = PeekWindowRecord(dialog);
  if (!w || !w->isDialog || !msg || !IsWithin(msg->hwnd, dialog)) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSCHAR) return FALSE;
  HWND focus = msg->hwnd == dialog ? nullptr : msg->hwnd;
  LRESULT code = DialogCode(focus, msg);
  if (code & DLGC_WANTMESSAGE) return FALSE;
  // A mnemonic no control marks goes on to the window (no menu takes it).
  if (msg->message == WM_SYSCHAR) return TakeMnemonic(dialog, focus, WCHAR(msg->wParam));
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      HWND next = GetNextDlgTabItem(dialog, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      if (next) DialogFocus(next);
      return TRUE;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) || !focus) return FALSE;
      HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      if (!next || next == focus) return TRUE;
      DialogFocus(next);
      // Moving onto an auto radio button chooses it.
      if ((DialogCode(next, nullptr) & DLGC_RADIOBUTTON) &&
          (GetWindowLongPtrW(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessageW(next, BM_CLICK, 0, 0);
      return TRUE;
    }
    case VK_RETURN: {
      // The focused push button, else the default button (IDOK without one).
      int id = IDOK;
      if (focus && IsWithin(focus, dialog) && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetDlgCtrlID(focus);
      } else {
        LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
      }
      HWND button = focus && GetDlgCtrlID(focus) == id ? focus : GetDlgItem(dialog, id);
      if (button && !IsWindowEnabled(button)) return TRUE;
      SendMessageW(button && GetParent(button) != dialog ? GetParent(button) : dialog, WM_COMMAND,
                   MAKELONG(id, BN_CLICKED), LPARAM(button));
      return TRUE;
    }
    case VK_ESCAPE:
      SendMessageW(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
      return TRUE;
    default: return FALSE;
  }
}

}  // extern "C"
