// The font substitution dialogs. A line of the substitution list is the face
// filled up to 31 characters, " > " and the device font, so the device font
// always starts at character 34 and the face ends before character 32.
#include "ui64/modules/font_substitution.h"
#include <algorithm>
#include <cstring>
#include <prsht.h>
#include <string>
#include <vector>
#include "persistence/printer_data/font_tables.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/services/font_lists.h"
#include "ui64/sheets/page_refresh.h"

namespace {


constexpr size_t kSubstitutionFaceChars = 31;
constexpr size_t kFaceCut = 32;
constexpr size_t kDeviceFontStart = 34;
constexpr const WCHAR kSeparator[] = u" > ";
static_assert(kSubstitutionFaceChars + std::char_traits<char16_t>::length(kSeparator) == kDeviceFontStart);

// A name of at most `limit` characters from a field that may not be terminated.
std::u16string Bounded(const WCHAR* text, size_t limit) {
  size_t n = 0;
  while (text && n < limit && text[n]) ++n;
  return std::u16string(text ? text : u"", n);
}

std::u16string ListLine(HWND list, int index) {
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
  if (length < 0) return {};
  std::vector<WCHAR> text(size_t(length) + 1, 0);
  SendMessageW(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
  return std::u16string(text.data(), Bounded(text.data(), size_t(length)).size());
}

std::u16string FacePart(const std::u16string& line) { return line.substr(0, std::min(line.size(), kFaceCut)); }

// The face as a person reads it: the spaces that line the device fonts up
// in the list are no part of its name.
std::u16string ShownFace(const std::u16string& line) {
  std::u16string face = FacePart(line);
  face.erase(face.find_last_not_of(u' ') + 1);
  return face;
}

std::u16string DeviceFontPart(const std::u16string& line) {
  return line.size() > kDeviceFontStart ? line.substr(kDeviceFontStart) : std::u16string();
}

HWND PageWindow(const PageRecord* page) { return page ? page->window : nullptr; }

void ShowFace(PageRecord* page, const std::u16string& line) {
  const std::u16string face = ShownFace(line);
  // Only one of the two exists on either dialog.
  SetDlgItemTextW(PageWindow(page), kControl_TTF_SELECT_TTF, face.c_str());
  SetDlgItemTextW(PageWindow(page), kControl_USER_TTF_SELECT_TTF, face.c_str());
}

void TellSheetChanged(PageRecord* page) {
  HWND window = PageWindow(page);
  if (window) SendMessageW(GetParent(window), PSM_CHANGED, WPARAM(window), 0);
}

// Owner-drawn text: opaque, clipped to `box`, vertically centred in the item.
void DrawCellText(HDC dc, const RECT& item, const RECT& box, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  int y = item.top + (int(item.bottom - item.top) - int(size.cy)) / 2;
  ExtTextOutW(dc, box.left, y, ETO_OPAQUE | ETO_CLIPPED, &box, text.c_str(), UINT(text.size()), nullptr);
}

// Both lists: the face (or the device font) left, and for the substitution
// list a divider in the middle with the device font to its right.
int DrawFontLine(const ControlRecord* control, const DRAWITEMSTRUCT* item, bool substitution) {
  if (!item || !item->hDC) return 1;
  HDC dc = item->hDC;
  const RECT& rect = item->rcItem;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    int back = COLOR_WINDOW, fore = COLOR_MENUTEXT;
    if (control->state & kControlDisabledBits) back = COLOR_BTNFACE, fore = COLOR_GRAYTEXT;
    else if (item->itemState & ODS_SELECTED) back = COLOR_HIGHLIGHT, fore = COLOR_HIGHLIGHTTEXT;
    FillRect(dc, &rect, GetSysColorBrush(back));
    SetTextColor(dc, GetSysColor(fore));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
    const std::u16string line = int(item->itemID) >= 0 ? ListLine(item->hwndItem, int(item->itemID)) : u"";
    DrawCellText(dc, rect, rect, ShownFace(line));
    if (substitution) {
      RECT right = rect;
      right.left = (rect.left + rect.right) / 2;
      MoveToEx(dc, right.left - 1, rect.top, nullptr);
      LineTo(dc, right.left - 1, rect.bottom);
      DrawCellText(dc, rect, right, DeviceFontPart(line));
      MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
      LineTo(dc, rect.right, rect.bottom - 1);
    }
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBack);
  }
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &rect);
  return 1;
}

// The device font of the substitution list's chosen line chosen in the
// device-font list, so that the list shows the row the line names; none when
// no line is chosen or no device font matches.
void SelectLineDeviceFont(PageRecord* page) {
  HWND lines = GetDlgItem(PageWindow(page), kControl_TTF_CHOICE_TTF);
  HWND devices = GetDlgItem(PageWindow(page), kControl_TTF_CHOICE_DEVICEFONT);
  if (!lines || !devices) return;
  const int chosen = int(SendMessageW(lines, LB_GETCURSEL, 0, 0));
  const std::u16string device = chosen >= 0 ? DeviceFontPart(ListLine(lines, chosen)) : std::u16string();
  // Exact and case-sensitive, which LB_FINDSTRINGEXACT is not.
  int found = -1;
  const int count = chosen >= 0 ? int(SendMessageW(devices, LB_GETCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count && found < 0; ++i)
    if (ListLine(devices, i) == device) found = i;
  SendMessageW(devices, LB_SETCURSEL, WPARAM(found), 0);
  if (found >= 0 && !IsWindowEnabled(devices)) SendMessageW(devices, LB_SETTOPINDEX, WPARAM(found), 0);
}

// The substitution list filled from the screen's font families; line 0 chosen.
int FillSubstitutionList(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  HWND list = control->window;
  if (!list) return 1;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  FontEnumContext enumeration{ctx, control, ctx && ctx->workArea ? ctx->workArea->textBuffer : nullptr};
  if (HDC screen = GetDC(nullptr)) {
    EnumFontFamiliesW(screen, nullptr, AddFontFamilyEntry, reinterpret_cast<LPARAM>(&enumeration));
    ReleaseDC(nullptr, screen);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  ShowFace(page, ListLine(list, 0));
  if (HWND devices = GetDlgItem(PageWindow(page), kControl_TTF_CHOICE_DEVICEFONT))
    SendMessageW(devices, LB_SETTOPINDEX, 0, 0);
  // The device-font list is filled after this one when the dialog opens, and
  // chooses the line's font then; after Restore Defaults it is full already.
  SelectLineDeviceFont(page);
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

// The chosen line's face shown, its device font chosen in the device-font list.
int ShowChosenLine(PageRecord* page, ControlRecord* control) {
  const int chosen = int(SendMessageW(control->window, LB_GETCURSEL, 0, 0));
  if (chosen < 0) return 1;
  ShowFace(page, ListLine(control->window, chosen));
  SelectLineDeviceFont(page);
  return 1;
}

int FillDeviceFontList(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  HWND list = control->window;
  if (!list) return 1;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const int count = GetDeviceFontCount(ctx);
  for (int i = 0; i < count; ++i) {
    const std::u16string name = Bounded(GetDeviceFontName(ctx, i), kFontNameChars);
    // Vertical variants are not offered.
    if (!name.empty() && name[0] == u'@') continue;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  SelectLineDeviceFont(page);
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

// The chosen device font replaces the device font of the chosen line.
int ChooseDeviceFont(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  HWND lines = GetDlgItem(PageWindow(page), kControl_TTF_CHOICE_TTF);
  const int line = lines ? int(SendMessageW(lines, LB_GETCURSEL, 0, 0)) : -1;
  const int device = int(SendMessageW(control->window, LB_GETCURSEL, 0, 0));
  if (line < 0 || device < 0) return 1;
  std::u16string text = ListLine(lines, line);
  text.resize(kDeviceFontStart, u' ');
  text += ListLine(control->window, device);
  SendMessageW(lines, LB_INSERTSTRING, WPARAM(line), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(lines, LB_DELETESTRING, WPARAM(line + 1), 0);
  SendMessageW(lines, LB_SETCURSEL, WPARAM(line), 0);
  StoreSubstitutionList(ctx, lines);
  TellSheetChanged(page);
  return 1;
}

int RestoreDefaultTable(SettingsContext* ctx, PageRecord* page) {
  SetFontSubstitutionTable(ctx, 0, nullptr);
  AttachControl(ctx, page, FindControlByControlId(ctx, page, kControl_TTF_CHOICE_TTF));
  TellSheetChanged(page);
  RefreshPage(ctx, page, 1);
  return 1;
}

bool IsCommandOf(UINT message, WPARAM wParam, const ControlRecord* control, WORD code) {
  return message == WM_COMMAND && LOWORD(wParam) == control->controlId && HIWORD(wParam) == code;
}

}  // namespace

int FontSubstitutionMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                                LPARAM lParam, void*) {
  auto* record = static_cast<PageRecord*>(page);
  if (!record || (record->pageId != kDialog_TTF && record->pageId != kDialog_DIALOG_USER_TTF)) return 0;
  return HandleFontSubstitutionControl(ctx, record, static_cast<ControlRecord*>(control), message, wParam, lParam);
}

int HandleFontSubstitutionControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                                  WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  switch (control->controlId) {
    case kControl_TTF_CHOICE_TTF:
      if (message == WM_INITDIALOG) return FillSubstitutionList(ctx, page, control);
      if (IsCommandOf(message, wParam, control, LBN_SELCHANGE)) return ShowChosenLine(page, control);
      if (message == WM_DRAWITEM) return DrawFontLine(control, item, true);
      return 0;
    case kControl_TTF_CHOICE_DEVICEFONT:
      if (message == WM_INITDIALOG) return FillDeviceFontList(ctx, page, control);
      if (IsCommandOf(message, wParam, control, LBN_SELCHANGE)) return ChooseDeviceFont(ctx, page, control);
      if (message == WM_DRAWITEM) return DrawFontLine(control, item, false);
      return 0;
    case kControl_TTF_BUTTON_DEFAULT:
      return message == WM_COMMAND ? RestoreDefaultTable(ctx, page) : 0;
    default: return 0;
  }
}

int CALLBACK AddFontFamilyEntry(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
  auto* enumeration = reinterpret_cast<FontEnumContext*>(data);
  if (!font || !(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@') return 1;
  if (!enumeration || !enumeration->control || !enumeration->control->window || !enumeration->text) return 1;
  const std::u16string face = Bounded(font->lfFaceName, kSubstitutionFaceChars);
  HWND target = enumeration->control->window;
  if (enumeration->control->controlId == kControl_TTF_CHOICE_TTF) {
    std::u16string line = face;
    line.resize(kSubstitutionFaceChars, u' ');
    line += kSeparator;
    line += Bounded(FindSubstituteFont(enumeration->ctx, face.c_str()), kSubstitutionFaceChars);
    std::copy(line.begin(), line.end(), enumeration->text);
    enumeration->text[line.size()] = 0;
    SendMessageW(target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(enumeration->text));
  } else {
    std::copy(face.begin(), face.end(), enumeration->text);
    enumeration->text[face.size()] = 0;
    LRESULT index = SendMessageW(target, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(enumeration->text));
    if (index >= 0) SendMessageW(target, CB_SETITEMDATA, WPARAM(index), index);
  }
  return 1;
}

void StoreSubstitutionList(SettingsContext* ctx, HWND list) {
  const int lines = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  if (lines < 0) return;
  const std::u16string standard = Bounded(GetDeviceFontName(ctx, 0), kFontNameChars);
  std::vector<int> differing;
  for (int i = 0; i < lines; ++i)
    if (DeviceFontPart(ListLine(list, i)) != standard) differing.push_back(i);
  // An empty table is one block too, so that the settings take it as empty
  // rather than loading the printer's default table.
  auto* table = static_cast<FontSubstitutionEntry*>(
      AllocZeroed(sizeof(FontSubstitutionEntry) * std::max<size_t>(differing.size(), 1)));
  if (!table) {
    SetFontSubstitutionTable(ctx, 0, nullptr);
    return;
  }
  for (size_t k = 0; k < differing.size(); ++k) {
    const std::u16string line = ListLine(list, differing[k]);
    std::u16string face = FacePart(line);
    face.erase(face.find_last_not_of(u' ') + 1);
    const std::u16string device = DeviceFontPart(line).substr(0, kFontNameChars - 1);
    face.resize(std::min<size_t>(face.size(), kFontNameChars - 1));
    std::copy(face.begin(), face.end(), table[k].faceName);
    std::copy(device.begin(), device.end(), table[k].deviceFont);
  }
  SetFontSubstitutionTable(ctx, int(differing.size()), table);
}
