// The combo box ("ComboBox") with its dropped list ("ComboLBox", a popup
// owned by the combo's top-level window): drop-down lists and drop-downs,
// owner drawing of the items and of the closed field (ODS_COMBOBOXEDIT),
// item data, and the notifications of what the user does. A choice the user
// makes in the dropped list sends CBN_SELENDOK, CBN_CLOSEUP and
// CBN_SELCHANGE; CB_SETCURSEL and the other CB_* messages send nothing.
// While the list is dropped the arrows move its highlight, Enter chooses the
// highlighted item and Escape closes the list keeping the old choice (the
// combo asks the dialog for both keys then); F4, Alt+Down and Alt+Up drop
// the list and close it choosing the highlighted item.
#include <algorithm>
#include <utility>
#include "control_common.h"
#include "windows/window_paint.h"

namespace zolp {

namespace {

// The state of one combo, shared by ComboBoxProc and by ComboListProc, which reaches it through
// the list window's link. The sizes here are starting values that WM_CREATE replaces. hover is
// more than the mouse position: the arrow keys move it as well, and F4 and Enter choose it.
struct ComboData {
  ListItems list;
  int itemHeight = 13;    // an item of the list
  int fieldHeight = 15;   // the selection field, inside its border
  int droppedHeight = 0;  // the whole combo when dropped, as created
  HWND dropped = nullptr;
  int hover = -1;  // the item under the mouse in the dropped list
  bool focused = false;
};

struct ComboListData {
  HWND combo = nullptr;
};

// Pixels between the window's edge and the field on each side, so a field 15 high gives a closed
// combo of 15 + 2 * 3 = 21.
constexpr int kBorder = 3;

bool ComboOwnerDrawn(DWORD style) { return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// The low two bits are one number, not separate flags: CBS_DROPDOWNLIST is 3 and contains the bits
// of CBS_SIMPLE and CBS_DROPDOWN, so only an equality test tells them apart.
bool IsDropDownList(DWORD style) { return (style & 3) == CBS_DROPDOWNLIST; }
int ArrowWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The window is as high as its field; the height it was made with is the
// height when dropped.
void FitField(HWND hwnd, ComboData& d) {
  // Only the bottom edge in the window record is changed, so WM_CREATE and WM_SIZE must read the
  // requested height before they call this.
  auto w = PeekWindowRecord(hwnd);
  if (w) w->rect.bottom = w->rect.top + d.fieldHeight + 2 * kBorder;
}

int ListRows(const ComboData& d) {
  // What the dropped height leaves below the closed combo, less 2 pixels for the list's own
  // border, in whole rows. With 100 dropped, a field of 15 and items of 13 that is 77 / 13 = 5
  // rows; three items need only 3, and an empty list still gets one. Drop, Key and
  // ComboListItemPoint all scroll by this number.
  int room = (d.droppedHeight - d.fieldHeight - 2 * kBorder - 2) / std::max(d.itemHeight, 1);
  return std::clamp(std::min(room, d.list.Count()), 1, std::max(d.list.Count(), 1));
}

// Applies a selection without notifying anyone; callers acting for the user send CBN_SELCHANGE
// themselves. An index out of range clears the selection to -1, and for combos with an edit field
// it empties the text too.
void SetSelection(HWND hwnd, ComboData& d, int i) {
  d.list.selected = d.list.Valid(i) ? i : -1;
  auto w = PeekWindowRecord(hwnd);
  if (w && !IsDropDownList(w->style) && d.list.hasStrings)
    w->text = d.list.Valid(i) ? d.list.items[size_t(i)].text : u"";
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Drop(HWND hwnd, ComboData& d) {
  if (d.dropped) return;
  // The parent may fill the list while it handles this, so the rows and the scroll position are
  // worked out afterwards. It may also drop the list itself, which is why d.dropped is tested a
  // second time.
  NotifyCommand(hwnd, CBN_DROPDOWN);
  if (d.dropped || !IsWindow(hwnd)) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  int rows = ListRows(d);
  // Puts the selected item on the last visible row where the limits allow: item 7 of 10 with 5
  // rows gives top 3, showing 3 to 7. No selection (-1) comes out as 0.
  d.list.top = std::clamp(d.list.selected - rows + 1, 0, std::max(d.list.Count() - rows, 0));
  d.hover = d.list.selected;
  d.dropped = CreateWindowExW(0, u"ComboLBox", u"", WS_POPUP | WS_BORDER, r.left, r.bottom, r.right - r.left,
                              rows * d.itemHeight + 2, hwnd, nullptr, nullptr, nullptr);
  if (!d.dropped) return;
  // Until this link is set DataOfList finds no combo, so ComboListProc hands the messages sent
  // during creation to DefWindowProcW.
  ControlData<ComboListData>(d.dropped)->combo = hwnd;
  // Shown without activation because the focus has to stay on the combo: its WM_KILLFOCUS closes
  // the list again.
  ShowWindow(d.dropped, SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Closes the dropped list; with a chosen item the user's choice is applied.
void CloseUp(HWND hwnd, ComboData& d, bool byUser, int chosen) {
  if (!d.dropped) return;
  HWND list = d.dropped;
  // Cleared before the window is destroyed, so that a nested call made during the destruction or
  // from a notification returns at the first test.
  d.dropped = nullptr;
  DestroyWindow(list);
  InvalidateRect(hwnd, nullptr, TRUE);
  // A close by program sends CBN_CLOSEUP alone and ignores the chosen index; the selection stays.
  if (!byUser) {
    NotifyCommand(hwnd, CBN_CLOSEUP);
    return;
  }
  // An invalid index such as -1 is how callers cancel: the parent gets CBN_SELENDCANCEL and
  // CBN_CLOSEUP, and the old selection stays.
  bool ok = d.list.Valid(chosen);
  NotifyCommand(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  NotifyCommand(hwnd, CBN_CLOSEUP);
  if (!ok || !IsWindow(hwnd)) return;
  // The selection changes after CBN_CLOSEUP but before CBN_SELCHANGE, so a parent asking for
  // CB_GETCURSEL sees the old item in the first and the new one in the second. Choosing the item
  // already selected still sends CBN_SELCHANGE.
  SetSelection(hwnd, d, chosen);
  NotifyCommand(hwnd, CBN_SELCHANGE);
}

// Draws both the closed field and the rows of the list. With index -1 an owner-drawing parent
// receives item id 0xFFFFFFFF and data 0; otherwise the window's own text stands in for the
// missing item.
void DrawItem(HWND combo, HDC hdc, ComboData& d, int i, RECT r, UINT state) {
  auto w = PeekWindowRecord(combo);
  if (ComboOwnerDrawn(w->style)) {
    DRAWITEMSTRUCT dis{ODT_COMBOBOX, UINT(w->id), UINT(i), ODA_DRAWENTIRE, state, combo, hdc, r,
                       d.list.Valid(i) ? d.list.items[size_t(i)].data : 0};
    SendMessageW(w->parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
  } else {
    DrawCellText(hdc, d.list.Valid(i) ? d.list.items[size_t(i)].text : w->text, r, (state & ODS_SELECTED) != 0,
                 !(state & ODS_DISABLED));
  }
}

void PaintField(HWND hwnd, ComboData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r{};
  GetClientRect(hwnd, &r);
  bool enabled = IsWindowEnabled(hwnd);
  FillSysColour(hdc, r, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  DrawTwoLineEdge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  int arrow = ArrowWidth();
  // In a window 100 wide with a 16 pixel arrow the button covers 82 to 98 and the field ends at
  // 81, so the two don't touch.
  PaintArrowButton(hdc, {r.right - kBorder + 1 - arrow, r.top + 2, r.right - 2, r.bottom - 2}, Arrow::Down, enabled);
  RECT field{r.left + kBorder, r.top + kBorder, r.right - kBorder - arrow, r.bottom - kBorder};
  UINT state = ODS_COMBOBOXEDIT | (enabled ? 0 : ODS_DISABLED);
  // While the list is dropped the highlight belongs to its hovered row, so the field shows none.
  if (d.focused && !d.dropped) state |= ODS_SELECTED | ODS_FOCUS;
  DrawItem(hwnd, hdc, d, d.list.selected, field, state);
  EndPaint(hwnd, &ps);
}

// Gives null when the list has no combo yet or the combo's window is gone; *combo is set in either
// case.
ComboData* DataOfList(HWND list, HWND* combo) {
  auto* l = ControlData<ComboListData>(list);
  *combo = l ? l->combo : nullptr;
  return *combo && IsWindow(*combo) ? ControlData<ComboData>(*combo) : nullptr;
}

int ListItemAt(const ComboData& d, POINT p) {
  // Row 0 starts at y = 1, below the border. With items of 13 and top 3, y = 14 gives 3 + 13 / 13
  // = item 4. Division rounds towards zero, so y = 0 or less would count as the first row without
  // the test below.
  int i = d.list.top + int(p.y - 1) / std::max(d.itemHeight, 1);
  return p.y >= 1 && d.list.Valid(i) ? i : -1;
}

// Whether a key message is one the dropped list takes from the dialog.
bool ListKey(const ComboData& d, const MSG* m) {
  return d.dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
}

// Handles the keys for both states of the combo. With the list dropped, movement changes only the
// highlight and tells the parent nothing; with it closed, each move is a finished choice.
LRESULT Key(HWND hwnd, ComboData& d, WPARAM key) {
  int n = d.list.Count();
  if (key == VK_F4) {
    if (d.dropped) CloseUp(hwnd, d, true, d.hover);
    else Drop(hwnd, d);
    return 0;
  }
  if (d.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
    // Escape passes -1, which CloseUp treats as a cancel.
    CloseUp(hwnd, d, true, key == VK_RETURN ? d.hover : -1);
    return 0;
  }
  if (key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END) return 0;
  if (n == 0) return 0;
  int at = d.dropped ? d.hover : d.list.selected;
  // With nothing selected (-1) both Up and Down arrive at item 0, since -2 and 0 are clamped to
  // the same place.
  at = key == VK_HOME ? 0 : key == VK_END ? n - 1
                                          : std::clamp(at + (key == VK_UP ? -1 : 1), 0, n - 1);
  if (d.dropped) {
    d.hover = at;
    // The highlight stays in sight.
    int rows = ListRows(d);
    // Scrolls just far enough: with 5 rows and top 3, moving to item 8 makes top 4.
    if (at < d.list.top) d.list.top = at;
    else if (at >= d.list.top + rows) d.list.top = at - rows + 1;
    InvalidateRect(d.dropped, nullptr, TRUE);
  } else if (at != d.list.selected) {
    // The test above keeps a key pressed at either end of the list from sending CBN_SELCHANGE for
    // nothing.
    SetSelection(hwnd, d, at);
    NotifyCommand(hwnd, CBN_SELCHANGE);
  }
  return 0;
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  ComboData* d = ControlData<ComboData>(hwnd);
  if (!w || !d) return 0;
  ListItems& list = d->list;
  auto changed = [hwnd](LRESULT result) { return Repainted(hwnd, result); };
  switch (msg) {
    case WM_CREATE: {
      // An owner-drawn combo without CBS_HASSTRINGS stores the callers' values as item data and
      // has no texts to show, sort or search.
      list.hasStrings = !ComboOwnerDrawn(w->style) || (w->style & CBS_HASSTRINGS);
      list.sorted = (w->style & CBS_SORT) != 0;
      d->itemHeight = d->fieldHeight = LineHeight(hwnd);
      if (ComboOwnerDrawn(w->style)) {
        // The field first (item -1), then the items.
        d->fieldHeight = MeasureItem(hwnd, ODT_COMBOBOX, -1, d->fieldHeight);
        d->itemHeight = MeasureItem(hwnd, ODT_COMBOBOX, 0, d->itemHeight);
      }
      // Has to come before FitField, which overwrites the height the combo was created with.
      d->droppedHeight = int(w->rect.bottom - w->rect.top);
      FitField(hwnd, *d);
      return 0;
    }
    case WM_SIZE: {
      // A new height is the dropped height; the field keeps its own.
      int h = int(w->rect.bottom - w->rect.top);
      // The closed height itself means there is nothing to learn, as when only the width changed.
      // With a field of 15, a height of 21 is ignored, while 120 becomes the dropped height and
      // the window returns to 21.
      if (h != d->fieldHeight + 2 * kBorder) {
        d->droppedHeight = h;
        FitField(hwnd, *d);
      }
      return 0;
    }
    case WM_DESTROY:
      if (d->dropped) DestroyWindow(std::exchange(d->dropped, nullptr));
      return 0;
    case CB_GETCURSEL: return list.selected;
    case CB_SETCURSEL:
      // An index of -1 clears the selection and also answers CB_ERR, so that result need not mean
      // failure.
      SetSelection(hwnd, *d, int(wParam));
      return list.Valid(int(wParam)) ? LRESULT(wParam) : CB_ERR;
    case CB_SELECTSTRING: {
      int i = list.Find(int(wParam), lParam, false);
      if (i < 0) return CB_ERR;
      SetSelection(hwnd, *d, i);
      return i;
    }
    case CB_SHOWDROPDOWN:
      // Unlike a selection set by message, this does notify: Drop sends CBN_DROPDOWN and CloseUp
      // sends CBN_CLOSEUP.
      if (wParam) Drop(hwnd, *d);
      else CloseUp(hwnd, *d, false, -1);
      return TRUE;
    case CB_GETDROPPEDSTATE: return d->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return CB_ERR;
      GetWindowRect(hwnd, r);
      r->bottom = r->top + std::max(d->droppedHeight, d->fieldHeight + 2 * kBorder);
      return TRUE;
    }
    // Index -1 stands for the field; any other index gives the one height all items share.
    case CB_GETITEMHEIGHT: return int(wParam) == -1 ? d->fieldHeight : d->itemHeight;
    case CB_SETITEMHEIGHT:
      if (lParam <= 0 || lParam > 255) return CB_ERR;
      if (int(wParam) == -1) {
        d->fieldHeight = int(lParam);
        FitField(hwnd, *d);
      } else {
        d->itemHeight = int(lParam);
      }
      return changed(0);
    case CB_GETTOPINDEX: return list.top;
    case CB_SETTOPINDEX:
      if (!list.Valid(int(wParam))) return CB_ERR;
      list.top = int(wParam);
      return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      // A combo with an edit field keeps its text in the window, where SetSelection puts it. A
      // drop-down list has no text but that of its selected item.
      if (!IsDropDownList(w->style)) return DefWindowProcW(hwnd, msg, wParam, lParam);
      std::u16string text = list.Valid(list.selected) && list.hasStrings ? list.items[size_t(list.selected)].text : u"";
      if (msg == WM_GETTEXTLENGTH) return LRESULT(text.size());
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      // Leaves room for the terminator: a buffer of 4 takes "Hel" from "Hello" and the answer is
      // 3. A size of 0 was turned away above because the subtraction would wrap round.
      size_t n = std::min<size_t>(wParam - 1, text.size());
      std::copy_n(text.data(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(hwnd)) return 0;
      SetFocus(hwnd);
      POINT p = MousePoint(lParam);
      RECT r{};
      GetClientRect(hwnd, &r);
      // A drop-down with an edit field drops only from its button.
      if (!IsDropDownList(w->style) && p.x < r.right - ArrowWidth() - kBorder) return 0;
      // A click on an open combo cancels, whatever row is highlighted.
      if (d->dropped) CloseUp(hwnd, *d, true, -1);
      else Drop(hwnd, *d);
      return 0;
    }
    case WM_KEYDOWN: return Key(hwnd, *d, wParam);
    case WM_SYSKEYDOWN:
      // The high bit of GetKeyState means the key is down. Both arrows are passed on as F4, so
      // either one toggles the list.
      if ((wParam == VK_DOWN || wParam == VK_UP) && (GetKeyState(VK_MENU) & 0x8000)) return Key(hwnd, *d, VK_F4);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      // DLGC_WANTMESSAGE is asked for only while the list is dropped; otherwise Enter and Escape
      // remain the dialog's.
      return DLGC_WANTARROWS | DLGC_WANTCHARS |
             (ListKey(*d, reinterpret_cast<const MSG*>(lParam)) ? DLGC_WANTMESSAGE : 0);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      d->focused = msg == WM_SETFOCUS;
      // The list is closed first, so the parent hears CBN_CLOSEUP before CBN_KILLFOCUS.
      if (!d->focused && d->dropped) CloseUp(hwnd, *d, true, -1);
      NotifyCommand(hwnd, d->focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return changed(0);
    case WM_PAINT: PaintField(hwnd, *d); return 0;
    // PaintField fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    default: {
      static const ListItems::ItemMessages codes = {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                                    CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA,
                                                    CB_SETITEMDATA, CB_FINDSTRING, CB_FINDSTRINGEXACT};
      // Answer may shift the selected index: an item added in front turns 2 into 3, and deleting
      // the selected one gives -1. The old value is kept to notice that.
      int selected = list.selected;
      LRESULT result = 0;
      if (!list.Answer(codes, msg, wParam, lParam, result)) return DefWindowProcW(hwnd, msg, wParam, lParam);
      // A deleted selection also empties a drop-down's field.
      if (list.selected != selected) SetSelection(hwnd, *d, list.selected);
      return ListItems::Changes(codes, msg) ? changed(result) : result;
    }
  }
}

// The dropped list keeps nothing of its own but the link to its combo; items, scroll position and
// highlight are read from the combo's data.
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = nullptr;
  ComboData* d = DataOfList(hwnd, &combo);
  if (!d) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (!hdc) return 0;
      RECT r{};
      GetClientRect(hwnd, &r);
      FillRect(hdc, &r, ParentBrush(GetParent(combo), hwnd, WM_CTLCOLORLISTBOX, hdc, COLOR_WINDOW));
      PaintBorder(hwnd, hdc);
      // Rows follow each other from y = 1, so items of 13 cover 1 to 14, 14 to 27 and so on, until
      // one would start on the bottom border.
      for (int i = d->list.top; i < d->list.Count(); ++i) {
        RECT item{1, 1 + (i - d->list.top) * d->itemHeight, r.right - 1, 1 + (i - d->list.top + 1) * d->itemHeight};
        if (item.top >= r.bottom - 1) break;
        DrawItem(combo, hdc, *d, i, item, i == d->hover ? ODS_SELECTED | ODS_FOCUS : 0);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
      int i = ListItemAt(*d, MousePoint(lParam));
      // A point on no item leaves the highlight where it was, and moving within one row repaints
      // nothing.
      if (i >= 0 && i != d->hover) {
        d->hover = i;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      int i = ListItemAt(*d, MousePoint(lParam));
      // The choice is made on release. CloseUp destroys this very window, so nothing after it may
      // use hwnd.
      if (i >= 0) CloseUp(combo, *d, true, i);
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace zolp

namespace zolp {

// Scrolls an item of the dropped list into view and gives the list window with a point in the
// middle of that item's row, in client coordinates. It returns null and leaves the point alone
// when the window is no combo, the list is closed or the index is invalid.
HWND ComboListItemPoint(HWND combo, int index, POINT* point) {
  auto w = PeekWindowRecord(combo);
  if (!w || FoldClassName(w->className) != u"combobox") return nullptr;  // subclassed ones too
  ComboData* d = ControlData<ComboData>(combo);
  if (!d || !d->dropped || !d->list.Valid(index)) return nullptr;
  int rows = ListRows(*d);
  // With 5 rows and top 3, index 8 makes top 4; with items of 13 the point's y is then 1 + 4 * 13
  // + 6 = 59.
  if (index < d->list.top) d->list.top = index;
  else if (index >= d->list.top + rows) d->list.top = index - rows + 1;
  InvalidateRect(d->dropped, nullptr, TRUE);
  *point = {4, 1 + (index - d->list.top) * d->itemHeight + d->itemHeight / 2};
  return d->dropped;
}

}  // namespace zolp
