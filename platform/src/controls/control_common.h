// What the built-in list and bar controls share (internal): notifications
// to the parent, the items of list and combo boxes, text, colour and
// drawing helpers, and the mouse-tracking loop.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "commctrl.h"
#include "windows/window_table.h"

namespace zolp {

// Marks a control for painting and passes a message's answer on.
inline LRESULT Repainted(HWND hwnd, LRESULT result) {
  InvalidateRect(hwnd, nullptr, TRUE);
  return result;
}
// WM_NOTIFY to the parent; the header's sender fields are filled in.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);
// WM_HSCROLL or WM_VSCROLL with a code and a position to the parent.
void NotifyScroll(HWND control, bool vertical, WORD code, int position);
// The brush a parent answers to a WM_CTLCOLOR* message about a control,
// else the system colour's brush.
HBRUSH ParentBrush(HWND parent, HWND control, UINT message, HDC hdc, int fallbackColour);
// The client area inside a WS_BORDER frame.
RECT InsideBorder(HWND hwnd);
// A frame of one line round the client area when the window has WS_BORDER.
void PaintBorder(HWND hwnd, HDC hdc);
// A button with a triangle pointing up, down, left or right.
enum class Arrow { Up,
                   Down,
                   Left,
                   Right };
void PaintArrowButton(HDC hdc, RECT r, Arrow arrow, bool enabled);
// The height of a line of text in the window's font.
int LineHeight(HWND hwnd);
// The client point of a mouse message.
POINT MousePoint(LPARAM lParam);
// Text in a cell: on the highlight colour when selected, else on the
// background already there in the DC's text colour.
void DrawCellText(HDC hdc, const std::u16string& text, RECT r, bool selected, bool enabled, UINT format = DT_LEFT);
// Case-insensitive comparison of UTF-16 texts; `prefix`: a starts with b.
bool SameText(const std::u16string& a, const std::u16string& b, bool prefix);
// The order of sorted lists: case-insensitive, shorter first.
bool TextLess(const std::u16string& a, const std::u16string& b);

// Holds the mouse for a control between its button-down and button-up: a
// blocking point of the test driver, which runs the next script steps
// until `released` is set. False when the driver unwound.
bool TrackMouse(HWND control, const bool& released);
// The messages a scroll bar and a trackbar answer alike (the arrow keys
// wanted, a repaint when enabled or disabled, no erasing, and a held button
// let go when destroyed); false for other messages.
bool BarMessage(HWND bar, UINT msg, bool& released, LRESULT& result);

// The items of a list box or of a combo box's list. Without strings (an
// owner-drawn box without the has-strings style) an item is its data.
struct ListItems {
  struct Item {
    std::u16string text;
    ULONG_PTR data = 0;
  };
  std::vector<Item> items;
  bool hasStrings = true;
  bool sorted = false;
  int selected = -1;
  int top = 0;

  int Count() const { return int(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // Where an added item goes: the end, or its sorted place.
  int Add(LPARAM value);
  // -1 appends; the index, or -1 when out of range.
  int Insert(int at, LPARAM value);
  // The count left, or -1.
  int Erase(int at);
  void Clear();
  // The first item after `after` (wrapping; -1: from the start) whose text
  // starts with (or equals) the text; items without strings compare data.
  int Find(int after, LPARAM value, bool exact) const;
  // LB_GETTEXT/CB_GETLBTEXT: the length copied, or -1.
  int CopyText(int i, LPWSTR out) const;
  int TextLength(int i) const;

  // The item messages list and combo boxes share, by their LB_* or CB_*
  // codes in the order of `ItemMessages`; false for another message.
  struct ItemMessages {
    UINT add, insert, erase, reset, count, getText, getTextLength, getData, setData, find, findExact;
  };
  bool Answer(const ItemMessages& codes, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Whether the message changes the items (and so what the control shows);
  // the queries change nothing and repaint nothing.
  static bool Changes(const ItemMessages& codes, UINT msg) {
    return msg == codes.add || msg == codes.insert || msg == codes.erase || msg == codes.reset || msg == codes.setData;
  }
};

// WM_MEASUREITEM to the control's parent about one item (-1: a combo box's
// field); the height it answers, or `height` when it answers none.
int MeasureItem(HWND control, UINT controlType, int item, int height);

}  // namespace zolp

namespace zolp {

// Where a user puts the mouse on these controls, for the test driver's
// steps. Each scrolls the control first when the target is out of sight,
// as a user would.
enum class ScrollAction { LineUp,
                          LineDown,
                          PageUp,
                          PageDown,
                          Thumb };
// A scroll bar or trackbar: where the button goes down and where it comes
// up (for the thumb: dragged to the place of `thumbPosition`); false when
// the control is of another class or has no such part now.
bool ScrollBarPoints(HWND bar, ScrollAction action, int thumbPosition, POINT* press, POINT* release);
bool TrackbarPoints(HWND bar, ScrollAction action, int thumbPosition, POINT* press, POINT* release);
// The same on the bar a list box or list view draws along its edge.
bool ListBarPoints(HWND list, ScrollAction action, int thumbPosition, POINT* press, POINT* release);
// The dropped list of a combo box and the point of an item in it.
HWND ComboListItemPoint(HWND combo, int index, POINT* point);
// A tree item's label, or its expand button; false when the item is hidden
// under a collapsed parent (or has no button).
bool TreeItemPoint(HWND tree, HTREEITEM item, bool button, POINT* point);

}  // namespace zolp
