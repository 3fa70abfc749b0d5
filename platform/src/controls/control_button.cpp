// The "Button" class: push and default push buttons, check boxes (two and
// three states), radio buttons with their group, group boxes and
// owner-drawn buttons (WM_DRAWITEM to the parent). A press pushes the
// button and captures the mouse; the release inside clicks it.
#include "windows/window_input.h"
#include "windows/window_paint.h"
#include "windows/window_table.h"

namespace zolp {

namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // pressed with the mouse, capture held
  HANDLE image = nullptr;
};

UINT TypeOf(const Window& w) { return w.style & BS_TYPEMASK; }

bool IsCheckType(UINT type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsRadio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

UINT StateOf(const ButtonState& s) { return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0); }

// An owner-drawn button asks its parent to draw it.
void DrawOwnerButton(HWND hwnd, const Window& w, const ButtonState& s, HDC hdc, UINT action) {
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_BUTTON;
  d.CtlID = UINT(w.id);
  d.itemAction = action;
  d.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) | ((w.style & WS_DISABLED) ? ODS_DISABLED : 0);
  d.hwndItem = hwnd;
  d.hDC = hdc;
  GetClientRect(hwnd, &d.rcItem);
  if (w.parent) SendMessageW(w.parent, WM_DRAWITEM, WPARAM(w.id), LPARAM(&d));
}

// A change of state shows at once: owner-drawn buttons are drawn for it.
void Redraw(HWND hwnd, const Window& w, const ButtonState& s, UINT ownerAction) {
  if (TypeOf(w) == BS_OWNERDRAW && IsWindowVisible(hwnd)) {
    HDC hdc = GetDC(hwnd);
    if (hdc) {
      DrawOwnerButton(hwnd, w, s, hdc, ownerAction);
      ReleaseDC(hwnd, hdc);
    }
    return;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void SetCheck(HWND hwnd, Window& w, ButtonState& s, UINT check) {
  UINT type = TypeOf(w);
  if (!IsCheckType(type)) return;
  if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
  if (check > BST_INDETERMINATE) check = BST_CHECKED;
  // The tab stop of an auto radio group stays with its checked member.
  if (type == BS_AUTORADIOBUTTON) {
    if (check) w.style |= WS_TABSTOP;
    else w.style &= ~DWORD(WS_TABSTOP);
  }
  if (s.check != check) {
    s.check = check;
    Redraw(hwnd, w, s, ODA_DRAWENTIRE);
  }
}

// A user's click: auto buttons change their check, then the parent hears.
void Clicked(HWND hwnd, const std::shared_ptr<Window>& w, ButtonState& s) {
  switch (TypeOf(*w)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, *w, s, s.check ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SetCheck(hwnd, *w, s, (s.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(hwnd, *w, s, BST_CHECKED);
      for (HWND other : GroupOf(hwnd)) {
        auto o = PeekWindowRecord(other);
        if (other != hwnd && o && o->proc == ButtonProc && IsRadio(TypeOf(*o)))
          SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      break;
    default: break;
  }
  NotifyCommand(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, const Window& w, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  Redraw(hwnd, w, s, ODA_SELECT);
}

// A press first takes the focus. The control that loses it may refuse (a
// field whose check shows a message and puts the focus back): the message
// box took the mouse, and the press presses nothing.
bool TakeFocus(HWND hwnd) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  return IsWindow(hwnd) && GetFocus() == hwnd;
}

LRESULT DialogCodeOf(const Window& w) {
  switch (TypeOf(w)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return 0;
  auto* s = ControlData<ButtonState>(hwnd);
  UINT type = TypeOf(*w);
  switch (msg) {
    case WM_GETDLGCODE: return DialogCodeOf(*w);
    case WM_NCHITTEST:
      // A group box lets the mouse through to what lies under it.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case BM_GETCHECK: return IsCheckType(type) ? s->check : 0;
    case BM_SETCHECK: SetCheck(hwnd, *w, *s, UINT(wParam)); return 0;
    case BM_GETSTATE: return StateOf(*s);
    case BM_SETSTATE: SetPushed(hwnd, *w, *s, wParam != 0); return 0;
    case BM_SETSTYLE:
      w->style = (w->style & 0xFFFF0000u) | LOWORD(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_GETIMAGE: return LRESULT(s->image);
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return LRESULT(old);
    }
    case BM_CLICK:
      // A click on a hidden or disabled button does nothing, and neither
      // does one whose focus the control that had it took back.
      if (!IsWindowEnabled(hwnd) || !IsWindowVisible(hwnd) || type == BS_GROUPBOX) return 0;
      if (!TakeFocus(hwnd)) return 0;
      Clicked(hwnd, w, *s);
      return 0;
    case WM_LBUTTONDBLCLK:
      // Radio and owner-drawn buttons, and those that ask for it, report
      // double clicks; the others take the second press as a press.
      if (IsRadio(type) || type == BS_OWNERDRAW || (w->style & BS_NOTIFY)) {
        NotifyCommand(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX || !TakeFocus(hwnd)) return 0;
      SetCapture(hwnd);
      s->tracking = true;
      SetPushed(hwnd, *w, *s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) {
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
        SetPushed(hwnd, *w, *s, PtInRect(&r, p) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!s->tracking) return 0;
      bool inside = s->pushed;
      s->tracking = false;
      SetPushed(hwnd, *w, *s, false);
      ReleaseCapture();
      if (inside && IsWindow(hwnd)) Clicked(hwnd, w, *s);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (s->tracking && HWND(lParam) != hwnd) {
        s->tracking = false;
        SetPushed(hwnd, *w, *s, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) SetPushed(hwnd, *w, *s, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->pushed && !s->tracking) {
        SetPushed(hwnd, *w, *s, false);
        Clicked(hwnd, w, *s);
      }
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd, *w, *s, ODA_FOCUS);
      if (w->style & BS_NOTIFY) NotifyCommand(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      if (s->pushed && !s->tracking) SetPushed(hwnd, *w, *s, false);
      Redraw(hwnd, *w, *s, ODA_FOCUS);
      if (w->style & BS_NOTIFY) NotifyCommand(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT:
      if (type == BS_OWNERDRAW) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) DrawOwnerButton(hwnd, *w, *s, hdc, ODA_DRAWENTIRE);
        EndPaint(hwnd, &ps);
      } else {
        PaintButton(hwnd, StateOf(*s));
      }
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  SendMessageW(b, BM_SETCHECK, check, 0);
  return TRUE;
}

WINBASEAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  return b ? UINT(SendMessageW(b, BM_GETCHECK, 0, 0)) : 0;
}

WINBASEAPI BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  auto w = FindWindowRecord(dialog);
  if (!w) return FALSE;
  for (HWND c : std::vector<HWND>(w->children)) {
    int id = GetDlgCtrlID(c);
    if (id >= first && id <= last) SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

}  // extern "C"
