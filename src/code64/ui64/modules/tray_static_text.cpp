#include "ui64/modules/tray_static_text.h"
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/child_rect.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/picture_table.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/value_texts.h"

namespace {

constexpr TrayStaticTextEntry kTrayTexts[] = {
    {2410, 0},
    {2412, 1},
    {2413, 2},
    {2411, 28},
    {2458, 0},
    {2459, 1},
    {2460, 2},
    {2461, 28},
    {2462, 0},
    {2463, 1},
    {2464, 2},
    {2465, 28},
    {2518, 0},
    {2519, 1},
    {2520, 2},
    {2521, 28},
    {2538, 3},
    {2539, 25},
    {2540, 27},
    {2541, 3},
    {2542, 25},
    {2543, 27},
    {2544, 3},
    {2545, 25},
    {2546, 27},
    {2547, 3},
    {2548, 25},
    {2549, 27},
    {2566, 25},
    {2567, 25},
    {2568, 25},
    {2569, 25},
    {2770, 4},
    {2768, 4},
    {2717, 4},
    {2809, 29},
    {2718, 4},
    {2810, 29},
    {2772, 0},
    {2782, 1},
    {2783, 2},
    {2786, 3},
    {2787, 25},
    {2784, 25},
    {2788, 27},
    {2785, 28},
    {2720, 4},
    {2812, 29},
    {2754, 0},
    {2760, 1},
    {2761, 2},
    {2764, 3},
    {2765, 25},
    {2762, 25},
    {2766, 27},
    {2763, 28},
    {2719, 4},
    {2811, 29},
    {0, 0},
};
static_assert(std::size(kTrayTexts) == 58 + 1);

// The tray texts of page 1010 in the printer's order.
constexpr uint16_t kOptionPageTrayTexts[] = {2410, 2412, 2413, 2538, 2539, 2566, 2770, 2411, 2540};


bool IsHidden(const ControlRecord* c) { return (c->state & kControlHiddenBits) != 0; }

const TrayStaticTextEntry* FindTrayText(uint16_t controlId) {
  for (const TrayStaticTextEntry* row = kTrayTexts; row->controlId; ++row)
    if (row->controlId == controlId) return row;
  return nullptr;
}

std::u16string LoadText(SettingsContext* ctx, UINT id) {
  WCHAR text[kResourceStringChars] = {};
  LoadResourceString(ctx, id, text, kResourceStringChars, 0);
  return text;
}

std::u16string ChoiceText(SettingsContext* ctx, uint32_t choice) {
  uint16_t id = GetChoiceTextStringId(uint16_t(choice));
  return id ? LoadText(ctx, id) : std::u16string();
}

// The text of a tray field's value as the list control of its kind names it.
std::u16string TrayValueText(SettingsContext* ctx, uint16_t listControlId, uint16_t fieldId) {
  ControlRecord* list = FindControlByControlId(ctx, nullptr, listControlId);
  if (!list || !list->field.entry) return {};
  // The tray field's own map gives the choice (a paper's, for a paper code);
  // the list's field names it.
  uint32_t choice = FieldValueToChoice(ctx, list->field.entry, GetOptionChoice(ctx, fieldId));
  return ChoiceText(ctx, choice);
}

SIZE Extent(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  return size;
}

void DrawLine(HDC dc, const std::u16string& text, RECT rect, UINT extra = 0) {
  DrawTextW(dc, text.c_str(), int(text.size()), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | extra);
}

}  // namespace

const TrayStaticTextEntry* GetTrayStaticTextTable() { return kTrayTexts; }

int DrawModelStaticText(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message) {
  if (!ctx || !page) return 0;
  if (message == WM_ERASEBKGND && !control) {
    for (const TrayStaticTextEntry* row = kTrayTexts; row->controlId && !control; ++row) {
      ControlRecord* c = FindControlByControlId(ctx, page, row->controlId);
      if (c && !IsHidden(c)) control = c;
    }
    message = WM_PAINT;
  }
  if (!control || IsHidden(control)) return 0;
  const TrayStaticTextEntry* row = FindTrayText(control->controlId);
  return row ? PaintTrayStaticText(ctx, page, control, message, row->trayIndex, 0) : 0;
}

namespace {

// The options frame ends under the last shown tray text (bottom: that text's
// bottom in the page), keeping the room it keeps under its last line (room),
// and what stands under the frame in its column moves up or down with its
// bottom, so that the trays a printer lacks leave no empty band in the frame
// nor under it. The tray texts (read) stay where they are placed. 1 when
// anything moved.
int FitOptionFrame(HWND page, const std::vector<HWND>& texts, LONG bottom, LONG room) {
  HWND frame = GetDlgItem(page, kControl_INIT_GROUP_OPTION);
  if (!frame) return 0;
  const RECT f = ChildRectIn(page, frame);
  const LONG by = bottom + room - f.bottom;
  if (by == 0) return 0;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == frame || std::find(texts.begin(), texts.end(), child) != texts.end()) continue;
    const RECT r = ChildRectIn(page, child);
    if (r.top >= f.bottom && r.left >= f.left && r.left < f.right)
      MoveWindow(child, r.left, r.top + by, r.right - r.left, r.bottom - r.top, TRUE);
  }
  MoveWindow(frame, f.left, f.top, f.right - f.left, f.bottom + by - f.top, TRUE);
  return 1;
}

}  // namespace

int ArrangeOptionTrayTexts(SettingsContext* ctx, PageRecord* page) {
  if (!ctx || !page || page->pageId != kDialog_DIALOG_INIT || !page->window) return 0;
  struct Text {
    HWND window;
    RECT rect;  // in the page's coordinates
  };
  std::vector<Text> shown, hidden;
  std::vector<LONG> places;
  std::vector<HWND> texts;
  for (uint16_t id : kOptionPageTrayTexts) {
    ControlRecord* c = FindControlByControlId(ctx, page, id);
    HWND window = c ? c->window : nullptr;
    if (!window || !IsWindow(window)) continue;
    const RECT r = ChildRectIn(page->window, window);
    (IsHidden(c) ? hidden : shown).push_back({window, r});
    places.push_back(r.top);
    texts.push_back(window);
  }
  // The shown texts take the top places in order, the hidden ones the rest,
  // so the places stay the same set however often the texts are arranged.
  std::sort(places.begin(), places.end());
  const size_t count = shown.size();
  shown.insert(shown.end(), hidden.begin(), hidden.end());
  // The room the frame keeps under its last line: the texts inside the frame
  // are those the last arrangement showed (it ended the frame under them).
  LONG room = -1;
  if (HWND frame = GetDlgItem(page->window, kControl_INIT_GROUP_OPTION)) {
    const RECT f = ChildRectIn(page->window, frame);
    LONG lowest = -1;
    for (const Text& t : shown) lowest = t.rect.bottom <= f.bottom ? std::max(lowest, t.rect.bottom) : lowest;
    if (lowest >= 0) room = f.bottom - lowest;
  }
  int moved = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const RECT& r = shown[i].rect;
    if (r.top == places[i]) continue;
    MoveWindow(shown[i].window, r.left, places[i], r.right - r.left, r.bottom - r.top, TRUE);
    moved = 1;
  }
  if (room >= 0 && count) {
    const RECT& last = shown[count - 1].rect;
    moved |= FitOptionFrame(page->window, texts, places[count - 1] + (last.bottom - last.top), room);
  }
  return moved;
}

int PaintTrayStaticText(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, int trayIndex,
                        int mode) {
  if (!ctx || !page || !control || !control->window) return 0;
  HWND window = control->window;
  if (message == WM_ERASEBKGND) {
    PostMessageW(window, WM_PAINT, 0, 0);
    return 1;
  }
  if (message != WM_PAINT) return 0;

  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessageW(page->window, WM_GETFONT, 0, 0)));
  const bool disabled = (control->state & kControlDisabledBits) != 0;
  COLORREF oldText = SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF oldBack = SetBkColor(dc, face);
  RECT rect{};
  GetClientRect(window, &rect);
  HBRUSH fill = CreateSolidBrush(face);
  FillRect(dc, &rect, fill);

  // A tray text bound to no setting has no tray to name: the paper of the
  // first tray would read as if it were chosen.
  const bool hasTray = page->pageId == kDialog_DIALOG_INIT || control->field.entry;
  std::u16string name;
  if (!hasTray) {
    mode = -1;
  } else if (page->pageId == kDialog_DIALOG_INIT) {
    WCHAR own[kResourceStringChars] = {};
    GetWindowTextW(window, own, kResourceStringChars);
    name = own;
  } else {
    name = ChoiceText(ctx, GetControlChoice(ctx, control));
    if (mode == 0 || mode == 1) name += LoadText(ctx, kString_TraySuffix);
  }
  DrawLine(dc, name, rect);

  if (mode == 0 || mode == 1) {
    const SIZE nameSize = Extent(dc, name);
    RECT rest = rect;
    rest.left += nameSize.cx;
    const bool hasPicture = trayIndex < 29 || trayIndex > 31;
    std::u16string media;
    if (FindControlByControlId(ctx, nullptr, kControl_OPTION_CHOICE_PAPERSIZE)) {
      LONG reserved = hasPicture ? nameSize.cy : 0;
      if (mode == 0) {
        media = TrayValueText(ctx, kControl_OPTION_CHOICE_PAPERMEDIA, uint16_t(kField_zdmTray1Media + trayIndex));
        reserved += Extent(dc, u"/" + media).cx;
      }
      const std::u16string paper =
          TrayValueText(ctx, kControl_OPTION_CHOICE_PAPERSIZE, uint16_t(kField_zdmTray1Paper + trayIndex));
      RECT paperRect = rest;
      paperRect.right = std::max(rest.left, rest.right - reserved);
      const LONG paperWidth = Extent(dc, paper).cx;
      // A short paper text leaves the rest of the width to what follows it.
      if (paperWidth < paperRect.right - paperRect.left) paperRect.right = paperRect.left + paperWidth;
      DrawLine(dc, paper, paperRect, DT_END_ELLIPSIS | DT_NOPREFIX);
      rest.left = paperRect.right;
    }
    if (hasPicture) {
      const bool orientOn = GetOptionValue(ctx, uint16_t(kField_zdmTrayOrient0 + trayIndex)) != 0;
      const bool feedOn = GetOptionValue(ctx, kField_zdmMachineTypeFeed) == 1;
      const int picture = orientOn == feedOn ? kLandscapeFeedPicture : kPortraitFeedPicture;
      // The picture's own square, one text height wide, past the texts
      // already drawn: the picture repaints the whole rectangle it is given.
      RECT square{rest.left, rect.top, std::min(rect.right, rest.left + nameSize.cy), rect.bottom};
      DrawLayeredPicture(ctx, page, control, dc, &square, (square.right - square.left) / 2,
                         (square.bottom - square.top) / 2, MAKEINTRESOURCEW(picture), kPictureCentreX | kPictureCentreY, 0);
      rest.left += nameSize.cy;
      if (mode == 0) DrawLine(dc, u"/" + media, rest);
    }
  }

  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldFont);
  DeleteObject(fill);
  EndPaint(window, &paint);
  return 1;
}
