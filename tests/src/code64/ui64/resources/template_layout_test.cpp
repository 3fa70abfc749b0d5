// Every page and dialog of the model's resource bundle, made from its
// template, measured with the font its controls draw in: each text fits its
// control (width, and height down to the descenders; a static over the lines
// it breaks into), no two controls overlap, and a group box holds whatever it
// touches.
#include <gtest/gtest.h>
#include <algorithm>
#include <commctrl.h>
#include <cstdlib>
#include <map>
#include <prsht.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "template_fixture.h"
#include "text/utf.h"
#include "ui64/controls/list_controls.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

struct Item {
  HWND window;
  int id;
  std::u16string cls, text;
  DWORD style;
  RECT rect;  // in the dialog's client area
};

std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return s;
}

// The dialog's controls; shown: only those a person sees (visible, and more
// than the single pixel a control folded away by its dialog keeps).
std::vector<Item> ItemsOf(HWND dialog, bool shown) {
  std::vector<Item> items;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetClientRect(c, &r);
    if (shown && (!IsWindowVisible(c) || r.right <= 1 || r.bottom <= 1)) continue;
    Item it{c, GetDlgCtrlID(c), {}, {}, DWORD(GetWindowLongPtrW(c, GWL_STYLE)), {}};
    WCHAR buffer[512] = {};
    GetClassNameW(c, buffer, 64);
    it.cls = Lower(buffer);
    GetWindowTextW(c, buffer, 512);
    it.text = ShownText(buffer);
    GetWindowRect(c, &it.rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&it.rect), 2);
    items.push_back(it);
  }
  return items;
}

// The dialog's controls that take room on it, shown yet or not: the rows
// a page folds away keep a single pixel.
std::vector<Item> ItemsTakingRoom(HWND dialog) {
  std::vector<Item> items;
  for (const Item& it : ItemsOf(dialog, false))
    if (it.rect.right - it.rect.left > 1 && it.rect.bottom - it.rect.top > 1) items.push_back(it);
  return items;
}

bool IsGroupBox(const Item& it) { return it.cls == u"button" && (it.style & BS_TYPEMASK) == BS_GROUPBOX; }
bool IsRadio(const Item& it) {
  return it.cls == u"button" && ((it.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON ||
                                 (it.style & BS_TYPEMASK) == BS_RADIOBUTTON);
}
bool IsCheck(const Item& it) {
  UINT type = it.style & BS_TYPEMASK;
  return it.cls == u"button" && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                                 type == BS_AUTO3STATE);
}
bool IsTextStatic(const Item& it) {
  UINT type = it.style & SS_TYPEMASK;
  return it.cls == u"static" && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
}

bool Intersect(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

std::string Name(const Item& it) {
  std::ostringstream s;
  s << it.id << " '" << zolp::Utf16ToUtf8(it.text) << "' [" << it.rect.left << "," << it.rect.top << " "
    << it.rect.right - it.rect.left << "x" << it.rect.bottom - it.rect.top << "]";
  return s.str();
}

// The room a control leaves its text, in pixels, as the stand-in's controls
// draw it: a check box or radio button puts a 13-pixel box and a gap of 4
// before its text, a group box starts its caption 8 pixels in and keeps 2
// clear on the right, a push button keeps its frame and focus rectangle clear.
struct TextRoom {
  LONG width, height;
};

bool RoomFor(const Item& it, TextRoom& room) {
  LONG w = it.rect.right - it.rect.left, h = it.rect.bottom - it.rect.top;
  if (IsTextStatic(it)) room = {w, h};
  else if (IsCheck(it) || IsRadio(it)) room = {w - 17, h};
  else if (IsGroupBox(it)) room = {w - 10, h};
  else if (it.cls == u"button") room = {w - 6, h - 2};
  else return false;
  return true;
}

// What is wrong with one dialog's layout, one line a fault.
std::vector<std::string> LayoutFaults(HWND dialog, bool shown = false) {
  std::vector<std::string> faults;
  std::vector<Item> items = ItemsOf(dialog, shown);
  RECT client{};
  GetClientRect(dialog, &client);
  for (const Item& it : items) {
    if (!Inside(it.rect, client)) faults.push_back("outside the dialog: " + Name(it));
    TextRoom room{};
    if (it.text.empty() || !RoomFor(it, room)) continue;
    // A static breaks its text between words; the other controls keep it on one line.
    // Measured in the font the control draws in.
    HDC hdc = GetDC(it.window);
    HGDIOBJ font = HGDIOBJ(SendMessageW(it.window, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(hdc, font) : nullptr;
    RECT text{0, 0, room.width, 0};
    DrawTextW(hdc, it.text.c_str(), int(it.text.size()), &text,
              DT_CALCRECT | (IsTextStatic(it) ? DT_WORDBREAK : DT_SINGLELINE));
    if (old) SelectObject(hdc, old);
    ReleaseDC(it.window, hdc);
    if (text.right > room.width)
      faults.push_back("text " + std::to_string(text.right) + " wide in " + std::to_string(room.width) + ": " +
                       Name(it));
    if (text.bottom > room.height)
      faults.push_back("text " + std::to_string(text.bottom) + " high in " + std::to_string(room.height) + ": " +
                       Name(it));
  }
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t k = i + 1; k < items.size(); ++k) {
      const Item &a = items[i], &b = items[k];
      if (!Intersect(a.rect, b.rect)) continue;
      // Two controls of one kind on exactly one spot are alternatives of which
      // the dialog shows one (the length edit of each unit): the printer's
      // description hides the others.
      if (a.cls == b.cls && SameRect(a.rect, b.rect)) continue;
      if (IsGroupBox(a) || IsGroupBox(b)) {
        const Item& box = IsGroupBox(a) ? a : b;
        const Item& other = IsGroupBox(a) ? b : a;
        if (!Inside(other.rect, box.rect) && !Inside(box.rect, other.rect))
          faults.push_back("across the edge of group box " + Name(box) + ": " + Name(other));
        continue;
      }
      faults.push_back("overlap: " + Name(a) + " and " + Name(b));
    }
  // The radio buttons that follow a group box in the template are its own.
  for (size_t i = 0; i < items.size(); ++i) {
    if (!IsGroupBox(items[i])) continue;
    for (size_t k = i + 1; k < items.size() && (IsRadio(items[k]) || items[k].cls == u"static"); ++k)
      if (IsRadio(items[k]) && !Inside(items[k].rect, items[i].rect))
        faults.push_back("outside its group box " + Name(items[i]) + ": " + Name(items[k]));
  }
  return faults;
}

// Pixels a closed drop-down list keeps beside the text of its field: its
// sunken border (3 each side), the arrow button (the scroll bar's width) and
// the 2 the field keeps clear on each side of its text. The dropped list is
// as wide as the combo and keeps less, so a value that fits the field fits it.
constexpr LONG kComboRoom = 2 * 3 + 17 + 2 * 2;

// The combos of a dialog whose widest value does not fit, one line each, and
// the rows of tools/combo_values.txt (every combo's widest value) that make
// the generator fit them.
void ComboFaults(HWND dialog, int templateId, std::string& faults, std::string& rows) {
  for (const Item& it : ItemsOf(dialog, true)) {
    if (it.cls != u"combobox") continue;
    const LONG width = it.rect.right - it.rect.left;
    const LRESULT count = SendMessageW(it.window, CB_GETCOUNT, 0, 0);
    HDC hdc = GetDC(it.window);
    HGDIOBJ old = SelectObject(hdc, HGDIOBJ(SendMessageW(it.window, WM_GETFONT, 0, 0)));
    std::u16string widest;
    LONG most = 0;
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[512] = {};
      if (SendMessageW(it.window, CB_GETLBTEXTLEN, WPARAM(i), 0) >= 512) continue;
      SendMessageW(it.window, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
      RECT r{0, 0, 0, 0};
      DrawTextW(hdc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      if (r.right > most) most = r.right, widest = text;
    }
    SelectObject(hdc, old);
    ReleaseDC(it.window, hdc);
    if (widest.empty()) continue;
    rows += std::to_string(templateId) + " " + std::to_string(it.id) + " " + zolp::Utf16ToUtf8(widest) + "\n";
    if (most + kComboRoom <= width) continue;
    faults += std::to_string(templateId) + " combo " + std::to_string(it.id) + ": '" + zolp::Utf16ToUtf8(widest) +
              "' needs " + std::to_string(most + kComboRoom) + " pixels, has " + std::to_string(width) + "\n";
  }
}

// The widest of a set of texts in a window's font, in pixels, and which.
struct Widest {
  LONG pixels = 0;
  std::u16string text;
};
Widest WidestText(HWND window, const std::vector<std::u16string>& texts) {
  HDC hdc = GetDC(window);
  HGDIOBJ old = SelectObject(hdc, HGDIOBJ(SendMessageW(window, WM_GETFONT, 0, 0)));
  Widest widest;
  for (const std::u16string& text : texts) {
    RECT r{0, 0, 0, 0};
    DrawTextW(hdc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    if (r.right > widest.pixels) widest = {r.right, text};
  }
  SelectObject(hdc, old);
  ReleaseDC(window, hdc);
  return widest;
}

LONG TextHeight(HWND window) {
  HDC hdc = GetDC(window);
  HGDIOBJ old = SelectObject(hdc, HGDIOBJ(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(hdc, u"Ag", 2, &size);
  SelectObject(hdc, old);
  ReleaseDC(window, hdc);
  return size.cy;
}

std::vector<std::u16string> ComboTexts(HWND combo) {
  std::vector<std::u16string> texts;
  const LRESULT count = combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[512] = {};
    if (SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) >= 512) continue;
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    texts.emplace_back(text);
  }
  return texts;
}

// Pixels a list box keeps beside the text of an item: its border (1 each
// side), the vertical scroll bar and 2 clear each side; an owner-drawn list
// draws a check box or value picture, two text heights wide, before each text.
constexpr LONG kListRoom = 2 * 1 + 17 + 2 * 2;
// A report column keeps 2 clear each side of its text and 2 before the next.
constexpr LONG kColumnRoom = 2 * 2 + 2;
// An edit keeps its border and inset of 3 on each side of its text.
constexpr LONG kEditRoom = 2 * 3;

// The report list view's columns that show the values of the page's lists
// rather than texts of their own: the tray list shows each tray's paper size
// (column 1) and media type (column 3) as their drop-down lists name them.
struct ColumnValues {
  int listId, column, comboId;
};
constexpr ColumnValues kColumnValues[] = {{2166, 1, 2168}, {2166, 3, 2170}};

// Whether a list of the context's dialog draws each item's picture alone (the
// n-up, duplex, staple and punch lists and the like): the strings of its
// choices, which the settings summaries show, are not drawn there.
bool DrawsPicturesAlone(SettingsContext* ctx, int templateId, int listId) {
  PageRecord* page = ctx ? FindPageById(ctx, uint16_t(templateId)) : nullptr;
  const ControlRecord* list = page ? FindControlByControlId(ctx, page, uint16_t(listId)) : nullptr;
  return list && (list->flagWord & kControlPictureList);
}

// The list boxes and report list views of a dialog whose widest text does not
// fit, one line each, and rows of tools/combo_values.txt (the widest text of
// each list) that make the generator fit them. An item of an owner-drawn list
// without text of its own draws the string its item data names, unless the
// list of the context's dialog draws pictures alone.
void ListFaults(HWND dialog, int templateId, SettingsContext* ctx, std::string& faults, std::string& rows) {
  HMODULE strings = ctx ? GetResourceModule(ctx) : nullptr;
  auto row = [&](const Item& it, const Widest& widest) {
    rows += std::to_string(templateId) + " " + std::to_string(it.id) + " " + zolp::Utf16ToUtf8(widest.text) + "\n";
  };
  auto report = [&](const Item& it, const std::string& what, const Widest& widest, LONG room) {
    if (widest.pixels <= room) return;
    faults += std::to_string(templateId) + " list " + std::to_string(it.id) + what + ": '" +
              zolp::Utf16ToUtf8(widest.text) + "' needs " + std::to_string(widest.pixels) + " pixels, has " +
              std::to_string(room) + "\n";
  };
  for (const Item& it : ItemsOf(dialog, true)) {
    const LONG width = it.rect.right - it.rect.left;
    if (it.cls == u"listbox") {
      if (DrawsPicturesAlone(ctx, templateId, it.id)) continue;
      std::vector<std::u16string> texts;
      const LRESULT count = SendMessageW(it.window, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[512] = {};
        if (SendMessageW(it.window, LB_GETTEXTLEN, WPARAM(i), 0) < 512)
          SendMessageW(it.window, LB_GETTEXT, WPARAM(i), LPARAM(text));
        const LRESULT data = SendMessageW(it.window, LB_GETITEMDATA, WPARAM(i), 0);
        if (!text[0] && data > 0 && data < 0x10000) LoadStringW(strings, UINT(data), text, 512);
        if (text[0]) texts.emplace_back(text);
      }
      const Widest widest = WidestText(it.window, texts);
      if (widest.text.empty()) continue;
      LONG room = width - kListRoom;
      if (it.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) room -= 2 * TextHeight(it.window);
      row(it, widest);
      report(it, "", widest, room);
    } else if (it.cls == u"syslistview32" && (it.style & LVS_TYPEMASK) == LVS_REPORT) {
      RECT client{};
      GetClientRect(it.window, &client);
      const LRESULT items = SendMessageW(it.window, LVM_GETITEMCOUNT, 0, 0);
      LONG left = 1;  // inside the border
      Widest widestOfAll;
      for (int c = 0;; ++c) {
        const LONG columnWidth = LONG(SendMessageW(it.window, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
        if (columnWidth <= 0) break;
        const LONG room = std::min(left + columnWidth, client.right - 1) - left - kColumnRoom;
        left += columnWidth;
        WCHAR title[256] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = title;
        column.cchTextMax = 256;
        SendMessageW(it.window, LVM_GETCOLUMNW, WPARAM(c), LPARAM(&column));
        std::vector<std::u16string> texts{title};
        for (const ColumnValues& v : kColumnValues)
          if (v.listId == it.id && v.column == c) {
            const std::vector<std::u16string> values = ComboTexts(GetDlgItem(dialog, v.comboId));
            texts.insert(texts.end(), values.begin(), values.end());
          }
        for (LRESULT i = 0; i < items; ++i) {
          WCHAR text[512] = {};
          LVITEMW item{};
          item.iSubItem = c;
          item.pszText = text;
          item.cchTextMax = 512;
          SendMessageW(it.window, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&item));
          if (text[0]) texts.emplace_back(text);
        }
        const Widest widest = WidestText(it.window, texts);
        if (widest.pixels > widestOfAll.pixels) widestOfAll = widest;
        report(it, " column " + std::to_string(c), widest, room);
      }
      if (!widestOfAll.text.empty()) row(it, widestOfAll);
    }
  }
}

// Opens every dialog the sheets can open, as they open it (after its own
// procedure has moved, folded and filled its controls), hands it to `look`
// and cancels it.
template <typename Look>
void LookAtDialog(SettingsContext* ctx, const PageRecord& page, Look look) {
  zolp::ui::ResetDriver();
  zolp::ui::AddStep(
      "measure", [&] { look(zolp::ui::ModalWindow(), page); }, true);
  zolp::ui::AddStep(
      "cancel", [] {
        PostMessageW(zolp::ui::ModalWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      },
      true);
  OpenSubDialog(ctx, 0, page.pageId, nullptr);
  zolp::ui::ResetDriver();
}

template <typename Look>
void ForEachSheetDialog(SettingsContext* ctx, Look look) {
  for (uint64_t i = 0; i < ctx->pages->count; ++i) {
    const PageRecord& page = static_cast<const PageRecord*>(ctx->pages->rows)[i];
    if (page.flags & 0x23) continue;  // the sheets' own pages
    LookAtDialog(ctx, page, look);
  }
}

}  // namespace

class TemplateLayoutTest : public PageTemplateTest {};

// The dialogs as the sample printer fills them.
class SampleTemplateTest : public TemplateLayoutTest {
 protected:
  static constexpr const char16_t* kSample = u"Sample Printer";
  void SetUp() override {
    TemplateLayoutTest::SetUp();
    AddSamplePackage(kSample);
  }
};

TEST_F(TemplateLayoutTest, EveryTextFitsAndNoTwoControlsOverlap) {
  std::string report;
  for (const PageRecord* page : Pages()) {
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << page->name;
    for (const std::string& fault : LayoutFaults(dialog))
      report += std::to_string(page->pageId) + " " + page->name + ": " + fault + "\n";
    DestroyWindow(dialog);
  }
  EXPECT_EQ(report, "");
}

// A check box, radio button or picture that explains itself while greyed
// gets its information icon in the 20 pixels left of it, level with its top
// when it is taller than the icon, else with its bottom. The icon covers no
// other control, and one in a frame stays inside it (the Basic page's Centre
// on Page once put its icon across the Scaling frame's edge onto the Print
// Size list; the print quality's Fast and the cover's Blank put theirs across
// their frame or their pictures, and the tray picture its icon on the Paper
// Source label).
TEST_F(TemplateLayoutTest, AnInformationIconCoversNothingElse) {
  constexpr LONG kIcon = 20;
  std::string report;
  int explained = 0;
  for (const PageRecord* page : Pages()) {
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << page->name;
    const std::vector<Item> items = ItemsTakingRoom(dialog);
    for (int i = 0; i < page->controlCount; ++i) {
      const ControlRecord& control = page->controls[i];
      if (!control.infoStringId) continue;
      const Item* owner = nullptr;
      for (const Item& it : items)
        if (it.id == control.controlId &&
            (IsCheck(it) || IsRadio(it) || (it.cls == u"static" && (it.style & SS_TYPEMASK) == SS_BITMAP)))
          owner = &it;
      if (!owner) continue;
      ++explained;
      const RECT& r = owner->rect;
      const LONG left = std::max(r.left - kIcon, LONG(0));
      const LONG top = std::max(r.bottom - r.top > kIcon ? r.top : r.bottom - kIcon, LONG(0));
      const RECT icon{left, top, left + kIcon, top + kIcon};
      for (const Item& it : items) {
        if (&it == owner || !Intersect(icon, it.rect)) continue;
        if (IsGroupBox(it) && Inside(r, it.rect) && Inside(icon, it.rect)) continue;
        report += std::to_string(page->pageId) + " " + page->name + ": the icon of " + Name(*owner) + " covers " +
                  Name(it) + "\n";
      }
    }
    DestroyWindow(dialog);
  }
  EXPECT_GT(explained, 0);
  EXPECT_EQ(report, "");
}

// The measure itself: a label cut short or cut below, a check box whose text
// runs past its edge, two controls on one spot, a control across the edge of
// a group box and a radio button beside its own are each found, in a dialog
// made for the test.
TEST_F(TemplateLayoutTest, MeasureFindsEachKindOfFault) {
  struct Child {
    const char16_t* cls;
    const char16_t* text;
    DWORD style;
    int x, y, cx, cy;  // pixels
  };
  const Child label{u"Static", u"Copies:", SS_LEFT, 0, 50, 80, 20};
  struct Case {
    const char* what;
    Child first, second;
    const char* fault;  // the start of the one fault found, or "" for none
  } cases[] = {
      {"label that fits", {u"Static", u"Copies:", SS_LEFT, 0, 0, 80, 20}, label, ""},
      {"label cut short", {u"Static", u"Copies:", SS_LEFT, 0, 0, 20, 20}, label, "text "},
      {"label cut below", {u"Static", u"Copies:", SS_LEFT, 0, 0, 80, 8}, label, "text "},
      {"sentence over two lines", {u"Static", u"Copies of each page", SS_LEFT, 0, 0, 90, 40}, label, ""},
      {"sentence cut after its first line", {u"Static", u"Copies of each page", SS_LEFT, 0, 0, 90, 20}, label, "text "},
      {"check box text past its edge", {u"Button", u"Copies", BS_AUTOCHECKBOX, 0, 0, 50, 20}, label, "text "},
      {"two labels on one spot", {u"Static", u"A", SS_LEFT, 0, 0, 80, 20}, {u"Static", u"B", SS_LEFT, 40, 10, 80, 20}, "overlap"},
      {"two edits on one spot, one of them shown at a time", {u"Edit", u"", 0, 0, 0, 80, 20}, {u"Edit", u"", 0, 0, 0, 80, 20}, ""},
      {"two edits a pixel apart", {u"Edit", u"", 0, 0, 0, 80, 20}, {u"Edit", u"", 0, 1, 0, 80, 20}, "overlap"},
      {"a label and an edit on one spot", {u"Static", u"A", SS_LEFT, 0, 0, 80, 20}, {u"Edit", u"", 0, 0, 0, 80, 20}, "overlap"},
      {"radio inside its group box", {u"Button", u"Box", BS_GROUPBOX, 0, 0, 100, 60}, {u"Button", u"", BS_AUTORADIOBUTTON, 10, 20, 40, 20}, ""},
      {"check box across a group box", {u"Button", u"Box", BS_GROUPBOX, 0, 0, 100, 60}, {u"Button", u"", BS_AUTOCHECKBOX, 90, 20, 40, 20}, "across the edge"},
      {"radio beside its group box", {u"Button", u"Box", BS_GROUPBOX, 0, 0, 100, 60}, {u"Button", u"", BS_AUTORADIOBUTTON, 0, 70, 40, 20}, "outside its group box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    int id = 101;
    for (const Child& k : {c.first, c.second})
      CreateWindowExW(0, k.cls, k.text, WS_CHILD | WS_VISIBLE | k.style, k.x, k.y, k.cx, k.cy, dialog,
                      reinterpret_cast<HMENU>(UINT_PTR(id++)), nullptr, nullptr);
    std::vector<std::string> faults = LayoutFaults(dialog);
    if (!*c.fault) {
      EXPECT_TRUE(faults.empty()) << faults.front();
    } else {
      ASSERT_EQ(faults.size(), 1u) << faults.front();
      EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
    }
    DestroyWindow(dialog);
  }
}

// The combo measure finds a value cut short in a list too narrow for it, and
// none in one wide enough, in a dialog made for the test.
TEST_F(TemplateLayoutTest, ComboMeasureFindsAValueCutShort) {
  for (int width : {60, 200}) {
    SCOPED_TRACE(width);
    HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, width, 100,
                                 dialog, reinterpret_cast<HMENU>(UINT_PTR(101)), nullptr, nullptr);
    for (const char16_t* value : {u"Tray 1", u"Large Capacity Tray"})
      SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(value));
    std::string faults, rows;
    ComboFaults(dialog, 1, faults, rows);
    EXPECT_EQ(rows, "1 101 Large Capacity Tray\n");
    EXPECT_EQ(faults.empty(), width == 200) << faults;
    DestroyWindow(dialog);
  }
}

// The list measure finds an item cut short in a list box and a title cut
// short in a report column, and none where they are wide enough, in a dialog
// made for the test.
TEST_F(TemplateLayoutTest, ListMeasureFindsATextCutShort) {
  for (int width : {80, 400}) {
    SCOPED_TRACE(width);
    HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, 0, width, 60,
                                dialog, reinterpret_cast<HMENU>(UINT_PTR(101)), nullptr, nullptr);
    for (const char16_t* value : {u"Tray 1", u"Large Capacity Tray"})
      SendMessageW(list, LB_ADDSTRING, 0, LPARAM(value));
    HWND view = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 0, 100,
                                width, 80, dialog, reinterpret_cast<HMENU>(UINT_PTR(102)), nullptr, nullptr);
    for (int n = 0; n < 4; ++n) {
      std::u16string title = n == 1 ? u"Paper Size" : u"Tray";
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.cx = width / 4;
      column.pszText = title.data();
      column.iSubItem = n;
      SendMessageW(view, LVM_INSERTCOLUMNW, WPARAM(n), LPARAM(&column));
    }
    std::string faults, rows;
    ListFaults(dialog, 1, nullptr, faults, rows);
    EXPECT_EQ(rows, "1 101 Large Capacity Tray\n1 102 Paper Size\n");
    if (width == 400) {
      EXPECT_EQ(faults, "");
    } else {
      EXPECT_NE(faults.find("1 list 101: 'Large Capacity Tray'"), std::string::npos) << faults;
      EXPECT_NE(faults.find("1 list 102 column 1: 'Paper Size'"), std::string::npos) << faults;
    }
    DestroyWindow(dialog);
  }
}

// The dialogs as the sheets open them, after their own procedures have moved,
// folded and filled their controls: what a person sees keeps apart and fits.
TEST_F(TemplateLayoutTest, EveryDialogAsTheSheetsShowItKeepsItsControlsApart) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  std::string report;
  ForEachSheetDialog(ctx, [&](HWND dialog, const PageRecord& page) {
    for (const std::string& fault : LayoutFaults(dialog, true))
      report += std::to_string(page.pageId) + " " + page.name + ": " + fault + "\n";
  });
  EXPECT_EQ(report, "");
}

// A label stands on the line of what it names, to its left: the font
// substitution dialogs name the face of the chosen line and the printer fonts
// beside them, the user code confirmation names the code it shows, the
// password confirmation its box, the two custom paper dialogs their length,
// width and tray, the disk limit its number box (a label of the template
// alone, with the static id), the cover, insert sheet and back cover dialogs
// their tray and media type, the user code page whether a code is asked for,
// the colour balance each of its three colours (labels of the template alone
// too, told apart by their texts).
TEST_F(TemplateLayoutTest, LabelsStandBesideWhatTheyName) {
  const struct {
    uint16_t page, label, named;
    const char16_t* text = nullptr;  // of a label of the template alone
  } cases[] = {{1009, 2382, 2383},
               {1009, 4004, 2384},
               {4004, 2289, 2291},
               {4004, 4007, 2384},
               {1028, 4000, 4001},
               {4005, 4000, 2527},
               {4020, 4000, 2996},
               {4021, 4000, 2999},
               {1017, 4013, 2220},
               {1017, 4017, 2224},
               {1041, 4000, 2682},
               {1041, 4007, 2689},
               {1041, 4017, 2697},
               {4029, 0xFFFF, 3110, u"Disk Limit"},
               {1030, 4001, 2440},
               {1030, 4019, 2861},
               {1031, 4001, 2443},
               {1031, 4019, 2863},
               {1043, 4002, 2752},
               {1043, 4010, 2865},
               {1008, 0xFFFF, 4001, u"User Code Mode"},
               {1038, 0xFFFF, 2272, u"Red"},
               {1038, 0xFFFF, 2274, u"Green"},
               {1038, 0xFFFF, 2276, u"Blue"}};
  for (const auto& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << c.page;
    const RECT* label = nullptr;
    const RECT* named = nullptr;
    std::vector<Item> items = ItemsOf(dialog, false);
    for (const Item& it : items) {
      if (uint16_t(it.id) == c.label && (!c.text || it.text == c.text)) label = &it.rect;
      if (it.id == c.named) named = &it.rect;
    }
    ASSERT_TRUE(label && named) << c.page << " " << c.label << " " << c.named;
    EXPECT_LE(label->right, named->left) << c.page << " " << c.label << " is not left of " << c.named;
    EXPECT_LT(label->top, named->bottom) << c.page << " " << c.label << " is not on the line of " << c.named;
    EXPECT_GT(label->bottom, named->top) << c.page << " " << c.label << " is not on the line of " << c.named;
    DestroyWindow(dialog);
  }
}

// A box in which a secret is typed a second time says so right above it:
// the job password, the authentication password and the network key, each
// asked again before it is kept.
TEST_F(TemplateLayoutTest, ASecondEntrySaysToTypeItAgain) {
  const struct {
    uint16_t page, box;
  } cases[] = {{4005, 2527}, {4020, 2996}, {4021, 2999}};
  for (const auto& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << c.page;
    std::vector<Item> items = ItemsTakingRoom(dialog);
    const Item* box = nullptr;
    for (const Item& it : items)
      if (it.id == c.box) box = &it;
    ASSERT_NE(box, nullptr) << c.page << " " << c.box;
    bool said = false;
    for (const Item& it : items) {
      const bool above = it.rect.bottom <= box->rect.top && it.rect.left < box->rect.right &&
                         box->rect.left < it.rect.right;
      said = said || (IsTextStatic(it) && above && Lower(it.text).find(u"again") != std::u16string::npos);
    }
    EXPECT_TRUE(said) << c.page << ": nothing above " << c.box << " says to type it again";
    DestroyWindow(dialog);
  }
}

// What a frame holds says something of its own: no control inside a frame
// repeats the frame's caption (a "Pattern" box in a "Pattern" frame reads as
// one thing said twice, and leaves unsaid what the box turns on).
TEST_F(TemplateLayoutTest, NoControlRepeatsTheCaptionOfItsFrame) {
  // The words of a caption as a person reads them: no mnemonic, no colon or
  // dots after them, no case.
  auto words = [](std::u16string s) {
    s.erase(std::remove(s.begin(), s.end(), u'&'), s.end());
    while (!s.empty() && (s.back() == u':' || s.back() == u'.' || s.back() == u' ')) s.pop_back();
    return Lower(s);
  };
  std::string report;
  for (const PageRecord* page : Pages()) {
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << page->name;
    std::vector<Item> items = ItemsTakingRoom(dialog);
    for (const Item& frame : items) {
      if (!IsGroupBox(frame) || frame.text.empty()) continue;
      for (const Item& it : items)
        if (&it != &frame && !it.text.empty() && Inside(it.rect, frame.rect) && words(it.text) == words(frame.text))
          report += std::to_string(page->pageId) + ": " + Name(it) + " in the frame " + Name(frame) + "\n";
    }
    DestroyWindow(dialog);
  }
  EXPECT_EQ(report, "");
}

// A slider stands right under the box that shows its number, where a person
// reads the two as one setting: the stamps' density, size and angle, the
// copy protection's, the colour balance's brightness.
TEST_F(TemplateLayoutTest, ASliderStandsUnderItsNumber) {
  const struct {
    uint16_t page, edit, slider;
  } cases[] = {{1022, 2322, 4021}, {1022, 2325, 4024}, {1022, 2328, 4027}, {1023, 2344, 4013}, {4017, 2935, 2934}, {4017, 2953, 4029}, {4017, 2956, 4032}, {4017, 2965, 4035}, {1038, 2263, 2264}, {1038, 2272, 2273}};
  for (const auto& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << c.page;
    RECT edit{}, slider{};
    GetWindowRect(GetDlgItem(dialog, c.edit), &edit);
    GetWindowRect(GetDlgItem(dialog, c.slider), &slider);
    EXPECT_GE(slider.top, edit.bottom) << c.page << " " << c.slider;
    EXPECT_LE(slider.top - edit.bottom, 8) << c.page << ": " << c.slider << " is not under " << c.edit;
    EXPECT_TRUE(slider.left < edit.right && edit.left < slider.right) << c.page << ": " << c.slider << " apart";
    DestroyWindow(dialog);
  }
}

// A page's preset name edit stands right under its preset list, where a
// person reads it as the name of the preset chosen there (not under another
// setting, whose second box it would seem to be).
TEST_F(TemplateLayoutTest, ThePresetNameStandsUnderThePresetList) {
  const struct {
    uint16_t page, list, edit;
  } cases[] = {{1002, 2036, 2388}, {1003, 2078, 2389}, {1004, 2095, 2390}, {1005, 2109, 2391}};
  for (const auto& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << c.page;
    std::vector<Item> items = ItemsOf(dialog, false);
    const Item* list = nullptr;
    const Item* edit = nullptr;
    for (const Item& it : items) {
      if (it.id == c.list) list = &it;
      if (it.id == c.edit) edit = &it;
    }
    ASSERT_TRUE(list && edit) << c.page;
    EXPECT_TRUE(edit->rect.left < list->rect.right && list->rect.left < edit->rect.right) << c.page;
    EXPECT_GT(edit->rect.top, list->rect.top) << c.page;
    // Below the list's line (its label beside it aside), nothing comes first.
    const LONG below = list->rect.top + (edit->rect.bottom - edit->rect.top);
    for (const Item& it : items) {
      const bool across = it.rect.left < edit->rect.right && edit->rect.left < it.rect.right;
      if (&it != edit && across && it.rect.top >= below) {
        EXPECT_GE(it.rect.top, edit->rect.top) << c.page << ": " << it.id << " stands between the preset list and its name";
      }
    }
    DestroyWindow(dialog);
  }
}

// Two radio groups of one dialog read as two: each stands in a frame of its
// own that holds none of the other's buttons, and the arrow keys, which move
// within a group, wrap from a group's last button to its first. The colour
// balance and the quality of a user quality: what the adjustment covers, and
// the object adjusted (greyed with its choice under Whole Page, which must not
// read as a third choice beside it).
TEST_F(TemplateLayoutTest, EachRadioGroupHasAFrameOfItsOwn) {
  const struct {
    uint16_t page;
    std::vector<int> groups[2];
  } cases[] = {{1038, {{2633, 2634}, {2635, 2636, 2637}}}, {1021, {{2633, 2634}, {2635, 2636, 2637}}}};
  for (const auto& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << c.page;
    // The arrow keys pass over what a person cannot see.
    ShowWindow(host_, SW_SHOW);
    ShowWindow(dialog, SW_SHOW);
    std::vector<Item> items = ItemsOf(dialog, false);
    auto rectOf = [&](int id) {
      for (const Item& it : items)
        if (it.id == id) return it.rect;
      ADD_FAILURE() << c.page << ": no item " << id;
      return RECT{};
    };
    for (int g = 0; g < 2; ++g) {
      const std::vector<int>& own = c.groups[g];
      const std::vector<int>& other = c.groups[1 - g];
      bool framed = false;
      for (const Item& box : items) {
        if (!IsGroupBox(box)) continue;
        bool holdsOwn = true, holdsOther = false;
        for (int id : own) holdsOwn = holdsOwn && Inside(rectOf(id), box.rect);
        for (int id : other) holdsOther = holdsOther || Inside(rectOf(id), box.rect);
        framed = framed || (holdsOwn && !holdsOther && !box.text.empty());
      }
      EXPECT_TRUE(framed) << c.page << ": the group of " << own.front() << " has no captioned frame of its own";
      HWND first = GetDlgItem(dialog, own.front()), last = GetDlgItem(dialog, own.back());
      EXPECT_EQ(GetNextDlgGroupItem(dialog, last, FALSE), first) << c.page << ": " << own.back();
      EXPECT_EQ(GetNextDlgGroupItem(dialog, first, TRUE), last) << c.page << ": " << own.front();
    }
    DestroyWindow(dialog);
  }
}

// The cover, insert sheet and back cover dialogs read top down: the media
// type's combo right under the tray's, the text of what that tray holds
// right under them, the pictures of the printer with that tray and of the
// sheet side by side under it, and the document's own paper source under
// its label, which names it as the chapters dialog does.
TEST_F(TemplateLayoutTest, TheCoverDialogsKeepTheTrayAndItsTextsTogether) {
  const struct {
    uint16_t page, tray, media, trayText, printer, sheet, sourceLabel, sourceText;
  } cases[] = {{1030, 2440, 2861, 2458, 4000, 4014, 4003, 2462}, {1031, 2443, 2863, 2518, 4000, 4015, 4005, 2462}, {1043, 2752, 2865, 2754, 4000, 4001, 4007, 2462}};
  // Rows that follow each other are a gap of a few pixels apart.
  constexpr LONG kNextLine = 8;
  // The document's own tray is named as the chapters dialog names it: the
  // tray of the job's other pages.
  HWND chapters = Make(*FindPageById(nullptr, 1044));
  ASSERT_NE(chapters, nullptr);
  const std::u16string otherPages = ControlText(chapters, 4014);
  DestroyWindow(chapters);
  ASSERT_NE(otherPages, u"");
  for (const auto& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << c.page;
    auto rectOf = [&](int id) {
      RECT r{};
      GetWindowRect(GetDlgItem(dialog, id), &r);
      return r;
    };
    // A combo's window holds its dropped list: its field is the closed height.
    auto closed = [&](int id) {
      RECT r = rectOf(id);
      r.bottom = r.top + LONG(SendMessageW(GetDlgItem(dialog, id), CB_GETITEMHEIGHT, WPARAM(-1), 0)) + 6;
      return r;
    };
    RECT tray = closed(c.tray), media = closed(c.media);
    EXPECT_EQ(media.left, tray.left) << c.page;
    EXPECT_GE(media.top, tray.bottom) << c.page;
    EXPECT_LE(media.top - tray.bottom, kNextLine) << c.page << ": the media type is not right under the tray";
    RECT trayText = rectOf(c.trayText), label = rectOf(c.sourceLabel), source = rectOf(c.sourceText);
    RECT printer = rectOf(c.printer), sheet = rectOf(c.sheet);
    EXPECT_GE(trayText.top, media.bottom) << c.page;
    EXPECT_LE(trayText.top - media.bottom, kNextLine) << c.page << ": what the tray holds is not under it";
    EXPECT_EQ(printer.left, trayText.left) << c.page;
    EXPECT_GE(printer.top, trayText.bottom) << c.page;
    EXPECT_LE(printer.top - trayText.bottom, kNextLine) << c.page << ": the printer is not under its tray";
    EXPECT_EQ(sheet.top, printer.top) << c.page << ": the sheet is not beside the printer";
    EXPECT_GE(sheet.left, printer.right) << c.page;
    EXPECT_GE(label.top, std::max(printer.bottom, sheet.bottom)) << c.page;
    EXPECT_LE(label.top - std::max(printer.bottom, sheet.bottom), kNextLine) << c.page << ": a gap above the paper source";
    EXPECT_EQ(source.left, label.left) << c.page;
    EXPECT_GE(source.top, label.bottom) << c.page;
    EXPECT_LE(source.top - label.bottom, kNextLine) << c.page << ": the tray text is not under its label";
    EXPECT_EQ(ControlText(dialog, c.sourceLabel), otherPages) << c.page;
    DestroyWindow(dialog);
  }
}

// A picture that stands for a radio button stands on its left, on its line,
// where a person reads the two as one choice: the print modes, the cover
// print types, the device options' tray orientations, the sorting kinds, the
// bypass tray's paper orientations, the overlay's directions (two pictures
// each, the nearer one right beside it). A picture of a whole group stands
// beside its rows, not on a line of its own.
TEST_F(TemplateLayoutTest, APictureStandsBesideItsRadioButton) {
  // Right beside it, or with the room of the information icon between them
  // where one of the radio buttons shows one.
  constexpr LONG kBeside = 8, kIconRoom = 22;
  for (uint16_t id : {1006, 1030, 1031, 1043, 1011, 1014, 4013, 4025}) {
    const PageRecord* page = FindPageById(nullptr, id);
    ASSERT_NE(page, nullptr) << id;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << id;
    int pictures = 0;
    for (int i = 0; i < page->controlCount; ++i) {
      const ControlRecord& picture = page->controls[i];
      if (picture.controlType != kControlType_Picture || picture.linkedId <= 0) continue;
      ++pictures;
      RECT p{}, r{};
      GetWindowRect(GetDlgItem(dialog, picture.controlId), &p);
      GetWindowRect(GetDlgItem(dialog, picture.linkedId), &r);
      // The nearest picture of the radio button's own is right beside it.
      LONG nearest = p.right;
      for (int k = 0; k < page->controlCount; ++k) {
        const ControlRecord& other = page->controls[k];
        if (other.controlType != kControlType_Picture || other.linkedId != picture.linkedId) continue;
        RECT o{};
        GetWindowRect(GetDlgItem(dialog, other.controlId), &o);
        nearest = std::max(nearest, o.right);
      }
      EXPECT_LE(p.right, r.left) << id << ": " << picture.controlId << " is not left of " << picture.linkedId;
      bool explained = false;
      for (int k = 0; k < page->controlCount; ++k)
        explained |= page->controls[k].controlType == kControlType_RadioButton && page->controls[k].infoStringId != 0;
      EXPECT_LE(r.left - nearest, explained ? kIconRoom : kBeside)
          << id << ": " << picture.controlId << " far from " << picture.linkedId;
      EXPECT_LE(p.top, r.top) << id << ": " << picture.linkedId << " is not on the line of " << picture.controlId;
      EXPECT_GE(p.bottom, r.bottom) << id << ": " << picture.linkedId << " is not on the line of "
                                    << picture.controlId;
    }
    EXPECT_GT(pictures, 0) << id;
    DestroyWindow(dialog);
  }
  // The print balance by media, which no setting of the sample holds, takes
  // no room on the quality page: its picture and its media type's label.
  const PageRecord* quality = FindPageById(nullptr, 1006);
  HWND dialog = Make(*quality);
  ASSERT_NE(dialog, nullptr);
  for (int id : {4015, 4016}) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    EXPECT_EQ(rect.right - rect.left, 0) << id;
    EXPECT_EQ(rect.bottom - rect.top, 0) << id;
  }
  DestroyWindow(dialog);
}

namespace {

// A combo's window holds its dropped list: its field is the closed height.
RECT FieldRect(const Item& it) {
  RECT r = it.rect;
  if (it.cls == u"combobox") r.bottom = r.top + LONG(SendMessageW(it.window, CB_GETITEMHEIGHT, WPARAM(-1), 0)) + 6;
  return r;
}

// The lists and edits of a page that no label names: none beside it on its
// line, none right above it, and not the first control of a captioned frame.
std::vector<std::string> FieldsWithoutLabel(const std::vector<Item>& items, int namedElsewhere) {
  constexpr LONG kNextLine = 8;
  std::vector<std::string> unnamed;
  for (const Item& it : items) {
    const bool edit = it.cls == u"edit" && (it.style & WS_BORDER);
    if ((it.cls != u"combobox" && !edit) || it.id == namedElsewhere) continue;
    const RECT r = FieldRect(it);
    bool named = false;
    for (const Item& other : items) {
      if (other.text.empty() || &other == &it) continue;
      const RECT& o = other.rect;
      if (IsTextStatic(other)) {
        const bool beside = o.right <= r.left && r.left - o.right <= kNextLine && o.top < r.bottom && o.bottom > r.top;
        const bool above = o.bottom <= r.top && r.top - o.bottom <= kNextLine && o.left == r.left;
        named = named || beside || above;
      }
      if (IsGroupBox(other) && Inside(r, o)) {
        // The first control of a captioned frame: nothing of it stands above.
        bool first = true;
        for (const Item& inner : items)
          if (&inner != &other && &inner != &it && Inside(inner.rect, o) && inner.rect.bottom <= r.top) first = false;
        named = named || first;
      }
    }
    if (!named) unnamed.push_back(Name(it));
  }
  return unnamed;
}

}  // namespace

// The Basic page reads as a person expects: every list and box says what it
// is (a label on its line at its left, or right above it, or the caption of
// the frame it opens), the paper size stands right under the picture of the
// page it makes, and whatever scales the page stands in one frame.
TEST_F(TemplateLayoutTest, TheBasicPageNamesEachControlAndKeepsTheScalingTogether) {
  constexpr LONG kNextLine = 8;
  const PageRecord* page = FindPageById(nullptr, kDialog_BASIC);
  ASSERT_NE(page, nullptr);
  HWND dialog = Make(*page);
  ASSERT_NE(dialog, nullptr);
  // What the page shows: the rows that take no room on it left out.
  const std::vector<Item> items = ItemsTakingRoom(dialog);
  auto find = [&](int id) -> const Item* {
    for (const Item& it : items)
      if (it.id == id) return &it;
    ADD_FAILURE() << "no item " << id;
    return nullptr;
  };
  // The preset name edit names itself under the preset list.
  EXPECT_EQ(FieldsWithoutLabel(items, 2388), std::vector<std::string>{});
  const Item* preview = find(kControl_BASIC_STATIC_PREVIEW);
  const Item* label = find(kControl_BASIC_STATIC_PAPERSIZE);
  const Item* paper = find(kControl_PRESET_CHOICE_PAPERSIZE2);
  ASSERT_TRUE(preview && label && paper);
  EXPECT_EQ(label->rect.left, preview->rect.left);
  EXPECT_GE(label->rect.top, preview->rect.bottom);
  EXPECT_LE(label->rect.top - preview->rect.bottom, kNextLine) << "the paper size is not right under the page";
  EXPECT_GE(paper->rect.top, label->rect.bottom);
  // The scaling switch, its method, the scales and the centring in one frame
  // that holds nothing else.
  const std::vector<int> scaling = {2069, 2070, 2216, 2217, 2251, 2252, 2075};
  const Item* frame = nullptr;
  for (const Item& it : items)
    if (IsGroupBox(it) && Inside(find(2069)->rect, it.rect)) frame = &it;
  ASSERT_NE(frame, nullptr) << "the scaling switch stands in no frame";
  EXPECT_FALSE(frame->text.empty());
  for (int id : scaling) {
    if (const Item* it = find(id)) {
      EXPECT_TRUE(Inside(FieldRect(*it), frame->rect)) << Name(*it) << " outside " << Name(*frame);
    }
  }
  for (const Item& it : items) {
    const bool input = it.cls == u"combobox" || it.cls == u"edit" || IsCheck(it);
    if (input && Inside(FieldRect(it), frame->rect)) {
      EXPECT_NE(std::find(scaling.begin(), scaling.end(), it.id), scaling.end()) << Name(it) << " in the scaling frame";
    }
  }
  DestroyWindow(dialog);
}

// The Favorites page names each list and edit, and keeps what belongs
// together in one column, one line after another: the paper (its size, the
// size it prints at, its source, media and output), and the three scales.
TEST_F(TemplateLayoutTest, TheFavoritesPageNamesEachControlAndKeepsItsKindsTogether) {
  constexpr LONG kNextLine = 8;
  const PageRecord* page = FindPageById(nullptr, 1001);
  ASSERT_NE(page, nullptr);
  HWND dialog = Make(*page);
  ASSERT_NE(dialog, nullptr);
  const std::vector<Item> items = ItemsTakingRoom(dialog);
  EXPECT_EQ(FieldsWithoutLabel(items, 0), std::vector<std::string>{});
  const std::vector<int> kinds[] = {{2017, 2023, 2007, 2009, 2011}, {2016, 2033, 2035}};
  for (const std::vector<int>& kind : kinds) {
    std::vector<RECT> rects;
    for (int id : kind)
      for (const Item& it : items)
        if (it.id == id) rects.push_back(FieldRect(it));
    ASSERT_EQ(rects.size(), kind.size()) << kind.front();
    for (size_t k = 1; k < rects.size(); ++k) {
      EXPECT_EQ(rects[k].right, rects[0].right) << kind[k] << " is not in the column of " << kind[0];
      EXPECT_GE(rects[k].top, rects[k - 1].bottom) << kind[k];
      EXPECT_LE(rects[k].top - rects[k - 1].bottom, kNextLine + 14) << kind[k] << " does not follow " << kind[k - 1];
    }
  }
  DestroyWindow(dialog);
}

// A picture's name stands right under it, over no other picture: the
// rotation dialog's print results of an upright and of a landscape document,
// each named Portrait or Landscape under its own picture.
TEST_F(TemplateLayoutTest, APicturesNameStandsUnderIt) {
  const struct {
    uint16_t page, picture, name;
    const char16_t* text;
  } cases[] = {{4028, 4007, 4005, u"Portrait"}, {4028, 4008, 4006, u"Landscape"}};
  constexpr LONG kUnder = 4;
  for (const auto& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << c.page;
    std::vector<Item> items = ItemsOf(dialog, false);
    const Item* picture = nullptr;
    const Item* name = nullptr;
    for (const Item& it : items) {
      if (it.id == c.picture) picture = &it;
      if (it.id == c.name) name = &it;
    }
    ASSERT_TRUE(picture && name) << c.page << " " << c.picture;
    EXPECT_EQ(name->text, c.text) << c.page << " " << c.name;
    EXPECT_GE(name->rect.top, picture->rect.bottom) << c.name << " is not under " << c.picture;
    EXPECT_LE(name->rect.top - picture->rect.bottom, kUnder) << c.name << " is not right under " << c.picture;
    // Centred under its picture: the two share their middle within two pixels.
    const LONG middle = (picture->rect.left + picture->rect.right) / 2;
    EXPECT_LE(std::abs((name->rect.left + name->rect.right) / 2 - middle), 2) << c.name;
    for (const Item& other : items) {
      if (other.cls != u"static" || (other.style & SS_TYPEMASK) != SS_BITMAP || other.id == c.picture) continue;
      const bool across = other.rect.left < name->rect.right && name->rect.left < other.rect.right;
      EXPECT_FALSE(across && other.rect.bottom <= name->rect.top && name->rect.top - other.rect.bottom <= kUnder)
          << c.name << " stands under " << other.id << " too";
    }
    DestroyWindow(dialog);
  }
}

// The margin dialog's Units button stands under the margins it changes the
// unit of, within their frames' column, as the dialog shows it once its
// procedure has folded the controls the printer lacks away: beside the page
// preview that ends that column right under the margins, so that nothing
// but the preview stands between the margins and the button.
TEST_F(TemplateLayoutTest, TheUnitsButtonStandsUnderTheMargins) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  bool seen = false;
  ForEachSheetDialog(ctx, [&](HWND dialog, const PageRecord& page) {
    if (page.pageId != 1024) return;
    seen = true;
    RECT units{}, frame{}, preview{};
    GetWindowRect(GetDlgItem(dialog, 2505), &units);
    GetWindowRect(GetDlgItem(dialog, 4043), &frame);
    GetWindowRect(GetDlgItem(dialog, 2039), &preview);
    EXPECT_GE(units.left, frame.left);
    EXPECT_LE(units.right, frame.right);
    EXPECT_GE(units.top, frame.bottom);
    EXPECT_GE(preview.left, frame.left);
    EXPECT_GE(preview.top, frame.bottom);
    EXPECT_LE(preview.top - frame.bottom, 8) << "the preview stands apart from the margins";
    EXPECT_GE(units.left, preview.right) << "the Units button is not beside the preview";
    EXPECT_GE(units.top, preview.top);
    EXPECT_LE(units.bottom, preview.bottom) << "the Units button stands apart from the margins";
  });
  EXPECT_TRUE(seen);
}

// Restore Defaults comes after the settings of its dialog (to their right,
// or below them in its column), so that it does not stand among them.
TEST_F(TemplateLayoutTest, RestoreDefaultsFollowsTheSettings) {
  for (uint16_t id : {1003, 1004, 1010, 1011, 1016, 1019, 1029}) {
    const PageRecord* page = FindPageById(nullptr, id);
    ASSERT_NE(page, nullptr) << id;
    uint16_t defaults = 0;
    for (int i = 0; i < page->controlCount; ++i) {
      const SymbolEntry* s = FindSymbolById(page->controls[i].symbolId);
      const std::string name = s ? s->name : "";
      if (name.size() > 15 && name.ends_with("_BUTTON_DEFAULT")) defaults = page->controls[i].controlId;
    }
    ASSERT_NE(defaults, 0) << id;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << id;
    std::vector<Item> items = ItemsOf(dialog, false);
    const Item* button = nullptr;
    for (const Item& it : items)
      if (it.id == defaults) button = &it;
    ASSERT_NE(button, nullptr) << id;
    for (const Item& it : items) {
      const bool closes = it.id == IDOK || it.id == IDCANCEL || it.id == 6 || it.id == 7 || it.id == 8 || it.id == 9;
      if (&it == button || closes || it.rect.right - it.rect.left <= 0 || it.rect.bottom - it.rect.top <= 0) continue;
      EXPECT_TRUE(it.rect.left < button->rect.left || it.rect.top < button->rect.top)
          << id << ": " << it.id << " '" << zolp::Utf16ToUtf8(it.text) << "' comes after Restore Defaults";
    }
    DestroyWindow(dialog);
  }
}

// What a person reads in a list is whole: every value of every combo of both
// sheets' pages and of every dialog they open fits the closed field and the
// dropped list, every item of a list box fits beside its picture, and every
// column of a report list holds its title and what it shows, on the sample
// printer of the tree as the sheets fill them.
TEST_F(TemplateLayoutTest, EveryListShowsItsWidestValueWhole) {
  zolp::PrinterRecord r;
  r.name = u"Sample";
  r.driverName = u"ZOLP Office 4570";
  // Under a name of its own: the test printer holds the description's file name.
  const std::string description = rootPath("sample.dat");
  std::filesystem::copy_file(SourcePath("samples/KQ5CE1A0.dat"), description);
  std::string error;
  ASSERT_TRUE(zolp::AddPrinter(r, description, &error)) << error;
  zolp::PrinterRecord shown;
  ASSERT_TRUE(zolp::LoadPrinter(r.name, shown));
  CopyBundles(shown.driverFolder);
  ASSERT_EQ(WritePrinterNameData(Open(u"Sample")), 1);
  SettingsContext* ctx = SheetContext(u"Sample");
  ASSERT_NE(ctx, nullptr);
  std::string faults, rows;
  int measured = 0;
  for (WORD kind : {WORD(0x01), WORD(0x02)}) {
    std::vector<WORD> templates;
    for (uint64_t i = 0; i < ctx->pages->count; ++i) {
      const PageRecord& page = static_cast<const PageRecord*>(ctx->pages->rows)[i];
      if (page.flags & kind) templates.push_back(page.pageId);
    }
    ctx->workArea->sheet.kind = kind == 0x01 ? kSheetDocument : kSheetDevice;
    zolp::ui::ResetDriver();
    for (size_t i = 0; i < templates.size(); ++i) {
      zolp::ui::AddStep("show", [i] { SendMessageW(GetParent(zolp::ui::CurrentSheetPage()), PSM_SETCURSEL, i, 0); });
      zolp::ui::AddStep("measure", [&, i] {
        ComboFaults(zolp::ui::CurrentSheetPage(), templates[i], faults, rows);
        ListFaults(zolp::ui::CurrentSheetPage(), templates[i], ctx, faults, rows);
        ++measured;
      });
    }
    zolp::ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, templates);
  }
  ctx->workArea->sheet.kind = kSheetDocument;
  ForEachSheetDialog(ctx, [&](HWND dialog, const PageRecord& page) {
    ComboFaults(dialog, page.pageId, faults, rows);
    ListFaults(dialog, page.pageId, ctx, faults, rows);
    ++measured;
  });
  EXPECT_GT(measured, 70);
  EXPECT_EQ(faults, "") << "put these rows in tools/combo_values.txt and run tools/make_dialog_templates.py:\n"
                        << rows;
}

// A dialog opened over the sheets in which a person sets something can be
// left: it holds a button that ends it (OK, Cancel, Yes, No or Close) where
// a person sees it.
TEST_F(TemplateLayoutTest, EveryDialogAPersonSetsSomethingInHasAButtonThatEndsIt) {
  constexpr uint32_t kModalDialog = 0x4, kSheetPage = 0x23, kFileDialog = 0xFF00;
  std::string report;
  int dialogs = 0;
  for (const PageRecord* page : Pages()) {
    if (!(page->flags & kModalDialog) || (page->flags & (kSheetPage | kFileDialog))) continue;
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << page->name;
    bool sets = false, ends = false;
    for (const Item& it : ItemsOf(dialog, false)) {
      if (!(it.style & WS_VISIBLE)) continue;
      sets |= it.cls == u"edit" || it.cls == u"combobox" || it.cls == u"listbox" || IsCheck(it) || IsRadio(it);
      ends |= it.cls == u"button" && !IsCheck(it) && !IsRadio(it) && !IsGroupBox(it) &&
              (it.id == IDOK || it.id == IDCANCEL || it.id == IDYES || it.id == IDNO || it.id == IDCLOSE);
    }
    if (sets) ++dialogs;
    if (sets && !ends) report += std::to_string(page->pageId) + " " + page->name + "\n";
    DestroyWindow(dialog);
  }
  EXPECT_GE(dialogs, 10);
  EXPECT_EQ(report, "") << "dialogs without a button that ends them";
}

// The chapter dialog's list draws its columns at shares of its width; the
// titles above it stand each over its own column, in that column's width.
TEST_F(TemplateLayoutTest, TheChapterListsTitlesStandOverItsColumns) {
  const PageRecord* page = nullptr;
  for (const PageRecord* p : Pages())
    if (p->pageId == 1044) page = p;
  ASSERT_NE(page, nullptr);
  HWND dialog = Make(*page);
  ASSERT_NE(dialog, nullptr);
  auto rect = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT client{};
  GetClientRect(GetDlgItem(dialog, 2800), &client);
  const RECT list = rect(2800);
  const LONG inner = list.left + 1, w = client.right;  // inside the list's border
  struct Column {
    int title;
    LONG from, to;  // shares of 320 of the list's width
  } columns[] = {{4021, 0, 50}, {4022, 50, 142}, {4024, 142, 246}, {4025, 246, 320}};
  for (const Column& c : columns) {
    SCOPED_TRACE(c.title);
    const RECT title = rect(c.title);
    EXPECT_GE(list.top - title.bottom, 0);  // right above the list
    EXPECT_LE(list.top - title.bottom, 3);
    EXPECT_LE(std::abs(title.left - (inner + w * c.from / 320)), 2);
    EXPECT_LE(title.right, inner + w * c.to / 320 + 2);
  }
  DestroyWindow(dialog);
}

// The detailed settings, the nested sheet that the Favorites page's Detailed
// Settings... opens, as a person sees each of its pages: every text fits its
// control, and the buttons the sheet gains to save the preset show their
// captions whole. The message boxes the document sheet raises show their
// texts whole and keep their items apart: a question (film on both sides), a
// notice (the bypass tray) and a failure (the printer's configuration unread).
TEST_F(SampleTemplateTest, TheDetailedSettingsAndTheMessageBoxesShowEveryTextWhole) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  namespace ui = zolp::ui;
  constexpr int kNestedPages = 4;
  std::string report;
  std::set<WORD> looked;
  auto look = [&](HWND window, const std::string& what, bool textsOnly) {
    for (const std::string& fault : LayoutFaults(window, true))
      if (!textsOnly || fault.rfind("text ", 0) == 0) report += what + ": " + fault + "\n";
  };
  ui::ResetDriver();
  ui::Click(kControl_PRESET_BUTTON_CHANGE);
  for (int tab = 0; tab < kNestedPages; ++tab) {
    ui::ChooseTab(ID_PSTABCONTROL, tab);
    ui::Check("a page of the detailed settings", [&, tab] {
      HWND page = ui::CurrentSheetPage();
      PageRecord* record = page ? FindPageByWindow(ctx, page) : nullptr;
      ASSERT_NE(record, nullptr);
      looked.insert(record->pageId);
      look(page, "page " + std::to_string(record->pageId), true);
      // The sheet's own items hold its pages: only their texts are measured.
      if (tab == 0) look(GetParent(page), "the sheet", true);
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  int boxes = 0;
  const struct {
    const char* steps;
    int answer;
  } raising[] = {{"combo 2007 text Bypass Tray\n", IDOK},
                 {"combo 2007 text Auto Tray Select\ncombo 2009 text Film\npage 2\nclick 2086\n", IDCANCEL},
                 {"page 6\nclick 2160\n", IDOK}};
  std::string error;
  for (const auto& r : raising) {
    ASSERT_TRUE(ui::AddScriptText(r.steps, &error)) << error;
    ui::AddStep(
        "measure the message box", [&] {
          look(ui::ModalWindow(), "message box", false);
          ++boxes;
        },
        true);
    ui::AnswerMessageBox(r.answer);
    ui::SelectSheetPage(0);
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {kDialog_PRESET, kDialog_BASIC, kDialog_EDIT, kDialog_FINISH, kDialog_OTHERS, kDialog_PRINTQUALITY,
                 kDialog_DIALOG_INIT});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(looked, (std::set<WORD>{kDialog_BASIC, kDialog_EDIT, kDialog_FINISH, kDialog_OTHERS}));
  EXPECT_EQ(boxes, 3);
  EXPECT_EQ(report, "");
}

// The save-preset dialog shows the name it proposes and the comment of each
// preset of the sample whole, and its longest name too (36 characters); so
// does the preset maintenance dialog its comment.
TEST_F(SampleTemplateTest, SavePresetShowsNamesAndCommentsWhole) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::vector<std::u16string> names{u"Stapled Two-Sided Handouts in Colour"}, comments;
  WCHAR key[32] = {}, text[1025] = {};
  const int count = GetPresetCount(ctx);
  ASSERT_GE(count, 7);
  for (int i = 0; i < count; ++i) {
    for (int kind : {1, 2}) {
      GetPrivateProfileStringW(GetSettingsSectionName(ctx), FormatPresetKey(key, i, kind), u"", text, 1025,
                               GetUserSettingsIniPath(ctx));
      (kind == 1 ? names : comments).push_back((kind == 1 ? u"Copy of " : u"") + std::u16string(text));
    }
  }
  int looked = 0;
  LookAtDialog(ctx, *FindPageById(ctx, 1032), [&](HWND dialog, const PageRecord&) {
    for (auto [id, texts] : {std::pair{2452, &names}, std::pair{2453, &comments}}) {
      HWND edit = GetDlgItem(dialog, id);
      ASSERT_NE(edit, nullptr) << id;
      RECT r{};
      GetClientRect(edit, &r);
      const Widest widest = WidestText(edit, *texts);
      EXPECT_LE(widest.pixels + kEditRoom, r.right) << id << ": '" << zolp::Utf16ToUtf8(widest.text) << "'";
    }
    ++looked;
  });
  LookAtDialog(ctx, *FindPageById(ctx, 1007), [&](HWND dialog, const PageRecord&) {
    HWND edit = GetDlgItem(dialog, 2146);
    ASSERT_NE(edit, nullptr);
    RECT r{};
    GetClientRect(edit, &r);
    const Widest widest = WidestText(edit, comments);
    EXPECT_LE(widest.pixels + kEditRoom, r.right) << "1007: '" << zolp::Utf16ToUtf8(widest.text) << "'";
    ++looked;
  });
  EXPECT_EQ(looked, 2);
}

// The preset maintenance dialog's summary stands under the label that says
// what it shows, shows its last line whole and names each setting once: no
// two of its lines start with one name; the comment under it stands under a
// label of its own.
TEST_F(SampleTemplateTest, PresetSummaryStandsUnderItsLabelAndNamesEachSettingOnce) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  int looked = 0;
  LookAtDialog(ctx, *FindPageById(ctx, 1007), [&](HWND dialog, const PageRecord&) {
    HWND summary = GetDlgItem(dialog, 2148);
    ASSERT_NE(summary, nullptr);
    RECT label{}, list{};
    GetWindowRect(GetDlgItem(dialog, 4000), &label);
    GetWindowRect(summary, &list);
    EXPECT_EQ(label.left, list.left);
    EXPECT_GE(list.top, label.bottom);
    EXPECT_LE(list.top - label.bottom, 8) << "the summary is not under its label";
    EXPECT_NE(ControlText(dialog, 4000), u"");
    RECT client{};
    GetClientRect(summary, &client);
    EXPECT_LE(client.bottom % TextHeight(summary), 2) << "the summary's last line is cut";
    const Item* commentLabel = nullptr;
    const std::vector<Item> items = ItemsOf(dialog, true);
    const auto comment = std::find_if(items.begin(), items.end(), [](const Item& it) { return it.id == 2146; });
    ASSERT_NE(comment, items.end());
    for (const Item& it : items)
      if (IsTextStatic(it) && !it.text.empty() && it.rect.left == comment->rect.left &&
          it.rect.bottom <= comment->rect.top && comment->rect.top - it.rect.bottom <= 8)
        commentLabel = &it;
    EXPECT_NE(commentLabel, nullptr) << "the comment has no label over it";
    UpdateWindow(summary);  // the summary is written as it is painted
    std::vector<WCHAR> text(size_t(GetWindowTextLengthW(summary)) + 1);
    GetWindowTextW(summary, text.data(), int(text.size()));
    std::map<std::u16string, int> names;
    std::u16string all(text.data()), line;
    for (size_t at = 0; at <= all.size(); ++at) {
      if (at < all.size() && all[at] != u'\r' && all[at] != u'\n') {
        line += all[at];
        continue;
      }
      const size_t colon = line.find(u':');
      if (colon != std::u16string::npos) ++names[line.substr(0, colon)];
      line.clear();
    }
    EXPECT_GT(names.size(), 8u);
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << zolp::Utf16ToUtf8(name);
    ++looked;
  });
  EXPECT_EQ(looked, 1);
}

// The locked settings' summary says what it lists, in a caption a person
// cannot type in, and shows many of its lines at once.
TEST_F(SampleTemplateTest, LockedSettingsSummaryNamesWhatItListsAndShowsItsLines) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  int looked = 0;
  LookAtDialog(ctx, *FindPageById(ctx, 4032), [&](HWND dialog, const PageRecord&) {
    HWND caption = GetDlgItem(dialog, 4000), summary = GetDlgItem(dialog, 3164);
    ASSERT_TRUE(caption && summary);
    UpdateWindow(summary);  // the summary is written as it is painted
    EXPECT_NE(ControlText(dialog, 4000), u"");
    EXPECT_TRUE(GetWindowLongPtrW(caption, GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(GetWindowLongPtrW(caption, GWL_STYLE) & WS_TABSTOP);
    EXPECT_GT(SendMessageW(summary, EM_GETLINECOUNT, 0, 0), 12);
    RECT r{};
    GetClientRect(summary, &r);
    EXPECT_GE(r.bottom / TextHeight(summary), 12);
    ++looked;
  });
  EXPECT_EQ(looked, 1);
}

// The Finishing page of the sample: the preset's name stands right under the
// preset list it names, and the separation sheets, which no setting of the
// page holds, are not shown; nor is a user quality's output resolution, which
// the sample keeps as the document's, nor its colour switches and 168-line
// switch, which keep no setting.
TEST_F(SampleTemplateTest, WhatThePagesShowActsOnSomething) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  RECT list{}, name{};
  std::vector<int> shown;
  auto look = [&](std::initializer_list<int> ids) {
    for (int id : ids)
      if (IsWindowVisible(GetDlgItem(zolp::ui::CurrentSheetPage(), id))) shown.push_back(id);
  };
  zolp::ui::Check("the Finishing page", [&] {
    HWND page = zolp::ui::CurrentSheetPage();
    GetWindowRect(GetDlgItem(page, 2095), &list);
    GetWindowRect(GetDlgItem(page, 2390), &name);
    look({2710, 2711, 2712, 2713});
  });
  zolp::ui::SelectSheetPage(1);
  zolp::ui::Check("the Other Settings page", [&] { look({4013, 4014, 4003, 4004, 4005, 4006, 4007, 4010}); });
  zolp::ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1004, 1029});
  EXPECT_EQ(zolp::ui::StuckReport(), "");
  EXPECT_EQ(shown, std::vector<int>{});
  EXPECT_GE(name.top, list.bottom);
  EXPECT_LE(name.top - list.bottom, 10) << "the name right under the list";
  EXPECT_LT(name.left, list.right);
  EXPECT_GT(name.right, list.left);
}

// The Initial Settings page as the sample shows it: the spool folder button
// stands with the other buttons that open a dialog, in the left column; the
// options frame, fitted to the sample's trays, has the user ID right under
// it, apart from it, and About and Restore Defaults under the user ID: none
// of them reads as part of the options or of the spool folder.
TEST_F(SampleTemplateTest, TheInitialSettingsPageKeepsEachButtonWithItsKind) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  constexpr int kAuthentication = 4004, kCustomSizes = 4014, kSpoolFolder = 4021, kOptions = 2159,
                kUserIdLabel = 4044, kUserId = 2241, kAbout = 2112, kDefaults = 4023;
  std::map<int, RECT> at;
  std::vector<int> shownUnderOptions;  // top down by their middles, a line from the left
  zolp::ui::Check("the Initial Settings page", [&] {
    HWND page = zolp::ui::CurrentSheetPage();
    for (int id : {kAuthentication, kCustomSizes, kSpoolFolder, kOptions, kUserIdLabel, kUserId, kAbout, kDefaults}) {
      RECT r{};
      if (HWND w = GetDlgItem(page, id); w && IsWindowVisible(w)) GetWindowRect(w, &r);
      at[id] = r;
    }
    std::vector<std::pair<LONG, int>> under;
    for (const Item& it : ItemsOf(page, true)) {
      RECT r = it.rect;
      MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&r), 2);
      if (r.top >= at[kOptions].bottom && r.left >= at[kOptions].left && r.left < at[kOptions].right)
        under.push_back({(r.top + r.bottom) / 2 * 10000 + r.left, it.id});
    }
    std::sort(under.begin(), under.end());
    for (const auto& [top, id] : under) shownUnderOptions.push_back(id);
  });
  zolp::ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1010});
  EXPECT_EQ(zolp::ui::StuckReport(), "");
  EXPECT_LT(at[kSpoolFolder].right, at[kOptions].left) << "the spool folder in the column of the other buttons";
  EXPECT_GE(at[kSpoolFolder].top, at[kAuthentication].bottom);
  EXPECT_GE(at[kSpoolFolder].top, at[kCustomSizes].top) << "the spool folder after the other buttons";
  EXPECT_EQ(shownUnderOptions, (std::vector<int>{kUserIdLabel, kUserId, kAbout, kDefaults}));
  EXPECT_GT(at[kUserIdLabel].top, at[kOptions].bottom) << "the user ID apart from the options frame";
}

// The Favorites page's preset name shows the name of each preset of the
// sample whole, as the save-preset dialog does.
TEST_F(SampleTemplateTest, TheFavoritesPageShowsEachPresetsNameWhole) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::vector<std::u16string> names;
  WCHAR key[32] = {}, text[1025] = {};
  const int count = GetPresetCount(ctx);
  ASSERT_GE(count, 7);
  for (int i = 0; i < count; ++i) {
    GetPrivateProfileStringW(GetSettingsSectionName(ctx), FormatPresetKey(key, i, 1), u"", text, 1025,
                             GetUserSettingsIniPath(ctx));
    names.emplace_back(text);
  }
  LONG room = 0;
  Widest widest;
  zolp::ui::Check("the Favorites page", [&] {
    HWND edit = GetDlgItem(zolp::ui::CurrentSheetPage(), 2408);
    ASSERT_NE(edit, nullptr);
    RECT r{};
    GetClientRect(edit, &r);
    room = r.right;
    widest = WidestText(edit, names);
  });
  zolp::ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(zolp::ui::StuckReport(), "");
  EXPECT_FALSE(widest.text.empty());
  EXPECT_LE(widest.pixels + kEditRoom, room) << "'" << zolp::Utf16ToUtf8(widest.text) << "'";
}

// A switch or button that keeps no setting is not shown, and the switches
// around it close up over its place (the Others page, the job actions, the
// stamps' two-sided printing); the
// Advanced page's authentication frame holds both its switches and the
// network key they ask for.
TEST_F(SampleTemplateTest, SwitchesThatKeepNoSettingLeaveNoGap) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::vector<int> shown;
  std::vector<RECT> others, actions, framed;
  RECT frame{};
  auto look = [&](HWND dialog, std::initializer_list<int> ids) {
    for (int id : ids)
      if (IsWindowVisible(GetDlgItem(dialog, id))) shown.push_back(id);
  };
  auto checksOf = [](HWND dialog, std::vector<RECT>& checks) {
    for (const Item& it : ItemsOf(dialog, true))
      if (IsCheck(it)) checks.push_back(it.rect);
  };
  zolp::ui::Check("the Others page", [&] {
    look(zolp::ui::CurrentSheetPage(), {4004, 4009});
    checksOf(zolp::ui::CurrentSheetPage(), others);
  });
  zolp::ui::SelectSheetPage(1);
  zolp::ui::Check("the Advanced page", [&] {
    look(zolp::ui::CurrentSheetPage(), {4010});
    for (const Item& it : ItemsOf(zolp::ui::CurrentSheetPage(), true)) {
      if (it.id == 4000) frame = it.rect;
      if (it.id == 2985 || it.id == 2986 || it.id == 2988) framed.push_back(it.rect);
    }
  });
  zolp::ui::SelectSheetPage(2);
  zolp::ui::Check("the Initial Settings page", [&] { look(zolp::ui::CurrentSheetPage(), {4010}); });
  zolp::ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1005, 4019, 1010});
  EXPECT_EQ(zolp::ui::StuckReport(), "");
  LookAtDialog(ctx, *FindPageById(ctx, 1016), [&](HWND dialog, const PageRecord&) {
    look(dialog, {4003});
    checksOf(dialog, actions);
  });
  LookAtDialog(ctx, *FindPageById(ctx, 1022), [&](HWND dialog, const PageRecord&) { look(dialog, {2878}); });
  LookAtDialog(ctx, *FindPageById(ctx, 1023), [&](HWND dialog, const PageRecord&) { look(dialog, {2879}); });
  EXPECT_EQ(shown, std::vector<int>{});
  // The check boxes of one column follow each other a line apart.
  for (const std::vector<RECT>* checks : {&others, &actions}) {
    ASSERT_GE(checks->size(), 6u);
    for (const RECT& upper : *checks)
      for (const RECT& lower : *checks) {
        if (lower.left != upper.left || lower.top <= upper.top) continue;
        bool between = false;
        for (const RECT& c : *checks) between |= c.left == upper.left && c.top > upper.top && c.top < lower.top;
        if (!between) {
          EXPECT_LE(lower.top - upper.bottom, 8) << "a gap above the switch at " << lower.top;
        }
      }
  }
  ASSERT_EQ(framed.size(), 3u);
  for (const RECT& r : framed) EXPECT_TRUE(Inside(r, frame)) << r.left << "," << r.top;
}

// A value a dialog only reports stands in a frame a person cannot type over:
// the version dialog's driver version and, while one is asked for, its user
// code (the sample's printer reports no other version), and the values the
// locked settings dialog locks (the sample's tray, print type, media, pages
// per sheet and colour).
TEST_F(SampleTemplateTest, ReportedValuesCannotBeTypedOver) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const struct {
    WORD dialog;
    std::vector<int> values;
    int shown;  // a value the sample has, so the box is not empty
  } kDialogs[] = {{1025, {4003, 4008}, 4003}, {4031, {3142, 3144, 3146, 3150, 3154}, 3142}};
  // A user code asked for (IDS_USERCODE_ON), so the version dialog shows it.
  SetOptionChoice(ctx, kField_zdmLogCodeUse, 7586);
  int looked = 0;
  for (const auto& d : kDialogs) {
    LookAtDialog(ctx, *FindPageById(ctx, d.dialog), [&](HWND dialog, const PageRecord&) {
      EXPECT_NE(ControlText(dialog, d.shown), u"") << d.dialog;
      for (int id : d.values) {
        HWND edit = GetDlgItem(dialog, id);
        ASSERT_NE(edit, nullptr) << d.dialog << " " << id;
        EXPECT_TRUE(IsWindowVisible(edit)) << d.dialog << " " << id;
        EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & WS_BORDER) << d.dialog << " " << id;
        const std::u16string before = ControlText(dialog, id);
        SetFocus(edit);
        SendMessageW(edit, WM_CHAR, 'x', 0);
        EXPECT_EQ(ControlText(dialog, id), before) << d.dialog << " " << id;
      }
      ++looked;
    });
  }
  EXPECT_EQ(looked, 2);
}

// The job actions a printer offers are named as the print type list names
// the print method each one allows.
TEST_F(SampleTemplateTest, TheJobActionsAreNamedAsThePrintTypesAre) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const FieldEntry* method = FindFieldDescriptor(ctx, kField_zdmPrnMethod);
  ASSERT_NE(method, nullptr);
  // Check box of dialog 1016, print method it allows.
  const std::pair<int, uint32_t> kActions[] = {{4000, 5}, {4001, 2}, {4002, 3}, {4004, 7}, {4005, 8}, {4006, 9}, {4007, 10}, {4008, 6}, {4013, 1}};
  int looked = 0;
  LookAtDialog(ctx, *FindPageById(ctx, 1016), [&](HWND dialog, const PageRecord&) {
    for (auto [id, value] : kActions) {
      WCHAR name[256] = {};
      LoadResourceString(ctx, FieldValueToChoice(ctx, method, value), name, 256, 0);
      EXPECT_NE(name[0], 0) << value;
      EXPECT_EQ(ControlText(dialog, id), std::u16string(name)) << id;
    }
    ++looked;
  });
  EXPECT_EQ(looked, 1);
}

// The settings summary names each switch of a user quality as the box a
// person ticks names it (summary label, then the page and the box).
TEST_F(SampleTemplateTest, TheQualitySummaryNamesEachSwitchAsItsBoxDoes) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const struct {
    UINT label;
    uint16_t page, box;
  } kSwitches[] = {{241, 1021, 4021}, {1101, 1021, 2282}, {1105, 1029, 4000}, {1106, 1029, 4001}};
  for (const auto& s : kSwitches) {
    HWND dialog = Make(*FindPageById(nullptr, s.page));
    ASSERT_NE(dialog, nullptr) << s.page;
    WCHAR label[256] = {};
    LoadResourceString(ctx, s.label, label, 256, 0);
    std::u16string line = Lower(label);
    while (!line.empty() && (line.back() == u' ' || line.back() == u':')) line.pop_back();
    EXPECT_EQ(line, Lower(ControlText(dialog, s.box))) << s.label;
    DestroyWindow(dialog);
  }
}
