// The font substitution dialogs on their real templates: the lines of the
// screen's TrueType families, the device-font list, a choice written back as
// the settings' table at once, and the default button.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "control_items.h"
#include "persistence/printer_data/font_table_refs.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "sheets_fixture.h"
#include "ui64/controls/control_binding.h"
#include "ui64/modules/font_substitution.h"
#include "ui64/sheets/sheet_commit.h"

namespace {

// Control ids used by both dialog templates, 1009 and 4004. The two lists have the same ids in
// each, but the item showing the chosen face differs: kFace on 1009, kUserFace on 4004.
constexpr WORD kLines = 2385, kDevices = 2384, kFace = 2383, kUserFace = 2291, kDefault = 2386;

// Builds a line as the dialog's list holds it: the face filled or cut to 31 characters, then " >
// ", then the device font. "Arial" gets 26 spaces, so the arrow is at 31 to 33 and the device font
// starts at 34 whatever the face.
std::u16string Padded(std::u16string face, const std::u16string& device) {
  face.resize(31, u' ');
  return face + u" > " + device;
}

// The face of a line as the dialog shows it: without the filling spaces.
std::u16string ShownFace(const std::u16string& line) {
  // Takes 32 characters, so the space before the arrow comes along even after a face of 31 and is
  // then trimmed. With nothing but spaces, find_last_not_of gives npos, npos + 1 wraps to 0, and
  // the result is empty.
  std::u16string face = line.substr(0, 32);
  face.erase(face.find_last_not_of(u' ') + 1);
  return face;
}

// Compares just the 31 characters of the face, so a line is found whatever device font it shows at
// the moment. Gives -1 when the face has no line; callers must check that before using it as a
// row.
int IndexOfFace(HWND list, const std::u16string& face) {
  auto items = ListBoxItems(list);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].substr(0, 31) == Padded(face, u"").substr(0, 31)) return int(i);
  return -1;
}

}  // namespace

// Each test starts with the device fonts Courier, @Mincho and Letter Gothic and a table that maps
// Arial to Letter Gothic. The vertical name is left out of the list, so Courier is row 0 and
// Letter Gothic row 1, and a face without a table entry is expected to show Courier.
class FontSubstitutionTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    printer_ = Open();
    ctx_ = Context(printer_);
    ASSERT_NE(ctx_, nullptr);
    ctx_->workArea->sheet.kind = kSheetDevice;
    BindControls(ctx_, nullptr);
    // Created without WS_VISIBLE, so nothing appears on the screen; it is the host handed to
    // ShowPage and the parent of the combo box made in one test.
    host_ = CreateWindowExW(0, u"Static", u"host", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    PutDeviceFonts({u"Courier", u"@Mincho", u"Letter Gothic"});
    PutTable({{u"Arial", u"Letter Gothic"}});
  }
  void TearDown() override {
    // The host is null when SetUp stopped at its assertion. Destroying it also destroys its child
    // windows, before the base fixture takes down the rest.
    if (host_) DestroyWindow(host_);
    UiSheetTest::TearDown();
  }

  // Replaces the device fonts and empties the option fonts, so the dialog's list can hold these
  // names alone. The names must fit the record's field, as the copy has no length check.
  void PutDeviceFonts(std::initializer_list<const char16_t*> names) {
    auto* fonts = static_cast<DeviceFontRecord*>(AllocZeroed(sizeof(DeviceFontRecord) * names.size()));
    int i = 0;
    for (const char16_t* n : names) std::memcpy(fonts[i++].name, n, (std::char_traits<char16_t>::length(n) + 1) * 2);
    // The field holds a 32-bit reference, not a pointer: DetachFontArray turns it back into the
    // array so that the old one can be freed before the new one is attached. Count and reference
    // must be set together, or readers would run past the array.
    FreeZeroed(DetachFontArray(uint32_t(GetOptionValue(ctx_, kField_zdmDeviceFont))));
    SetOptionValue(ctx_, kField_zdmDeviceFontNum, names.size());
    SetOptionValue(ctx_, kField_zdmDeviceFont, AttachFontArray(fonts));
    FreeZeroed(DetachFontArray(uint32_t(GetOptionValue(ctx_, kField_zdmOptionFont))));
    SetOptionValue(ctx_, kField_zdmOptionFontNum, 0);
    SetOptionValue(ctx_, kField_zdmOptionFont, 0);
  }
  // The strings are copied without a terminator; the zeroed memory supplies it, so a name must be
  // shorter than its field. The caller owns the table until it attaches or frees it.
  static FontSubstitutionEntry* MakeTable(std::vector<std::pair<std::u16string, std::u16string>> pairs) {
    auto* table = static_cast<FontSubstitutionEntry*>(AllocZeroed(sizeof(FontSubstitutionEntry) * pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
      std::copy(pairs[i].first.begin(), pairs[i].first.end(), table[i].faceName);
      std::copy(pairs[i].second.begin(), pairs[i].second.end(), table[i].deviceFont);
    }
    return table;
  }
  // Frees the former table and hands the new one to the settings, which hold it by reference from
  // then on; it must not be freed here.
  void PutTable(std::vector<std::pair<std::u16string, std::u16string>> pairs) {
    FreeZeroed(DetachFontArray(uint32_t(GetOptionValue(ctx_, kField_zdmFontTable))));
    SetOptionValue(ctx_, kField_zdmFontTableNum, pairs.size());
    SetOptionValue(ctx_, kField_zdmFontTable, AttachFontArray(MakeTable(pairs)));
  }
  // The settings' table as face -> device font pairs.
  std::vector<std::pair<std::u16string, std::u16string>> Table() {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    // The array still belongs to the settings, so the names are copied out. A null array gives an
    // empty result even if the count is not zero.
    auto* t = static_cast<const FontSubstitutionEntry*>(GetFontTableArray(ctx_, kField_zdmFontTable));
    int count = int(GetOptionValue(ctx_, kField_zdmFontTableNum));
    for (int i = 0; t && i < count; ++i) out.emplace_back(t[i].faceName, t[i].deviceFont);
    return out;
  }

  // The dialog made from its template, its controls bound to their windows,
  // and both lists filled as the attach step does (in the templates' order,
  // the lines first, or the device fonts first).
  PageRecord* Show(WORD id, bool linesFirst = false) {
    // Gives null when the page cannot be made, so tests assert on the result before using its
    // window.
    PageRecord* page = ShowPage(ctx_, id, host_);
    if (!page) return nullptr;
    for (WORD list : linesFirst ? std::vector<WORD>{kLines, kDevices} : std::vector<WORD>{kDevices, kLines})
      EXPECT_EQ(Send(page, list, WM_INITDIALOG), 1);
    return page;
  }
  // Calls the handler directly with the record of the control, bypassing the window procedure, so
  // the result is the handler's own: 1 for a message it took, 0 for one it left.
  int Send(PageRecord* page, WORD id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return HandleFontSubstitutionControl(ctx_, page, FindControlByControlId(ctx_, page, id), message, wParam, lParam);
  }
  int Choose(PageRecord* page, WORD id, int index) {
    // LB_SETCURSEL sends no notification to the parent, unlike a click by the user, so
    // LBN_SELCHANGE has to be passed to the handler by hand.
    SendDlgItemMessageW(page->window, id, LB_SETCURSEL, WPARAM(index), 0);
    return Send(page, id, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE));
  }
  static HWND Item(PageRecord* page, WORD id) { return GetDlgItem(page->window, id); }
  static std::u16string Text(PageRecord* page, WORD id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(page->window, id, text, 64);
    return text;
  }

  HANDLE printer_ = nullptr;
  SettingsContext* ctx_ = nullptr;
  HWND host_ = nullptr;
};

TEST_F(FontSubstitutionTest, OneLinePerTrueTypeFamilyWithItsDeviceFont) {
  PageRecord* page = Show(1009, true);
  ASSERT_NE(page, nullptr);
  auto lines = ListBoxItems(Item(page, kLines));
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    // Characters 0 to 30 are the face and 31 to 33 the arrow, which also shows that short names
    // were filled up.
    EXPECT_EQ(line.substr(31, 3), u" > ");
    EXPECT_NE(line[0], u'@') << "vertical faces never appear";
    for (const char16_t* raster : {u"System", u"Terminal", u"Fixedsys"})
      EXPECT_NE(line.substr(0, 31), Padded(raster, u"").substr(0, 31)) << "raster families never appear";
  }
  // The table's face shows its device font; every other face the first one.
  EXPECT_NE(std::find(lines.begin(), lines.end(), Padded(u"Arial", u"Letter Gothic")), lines.end());
  // Needs Times New Roman among the families the screen reports; it has no table entry, so it
  // falls to the first device font that is not vertical.
  EXPECT_NE(std::find(lines.begin(), lines.end(), Padded(u"Times New Roman", u"Courier")), lines.end());
  EXPECT_EQ(SendMessageW(Item(page, kLines), LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(page, kFace), ShownFace(lines[0]));
  // Device fonts: no vertical names, and the chosen line's font chosen.
  const std::vector<std::u16string> devices = {u"Courier", u"Letter Gothic"};
  EXPECT_EQ(ListBoxItems(Item(page, kDevices)), devices);
  // The families depend on the machine, so the expected row is worked out from the first line's
  // own text, from character 34 on.
  const auto chosen = std::find(devices.begin(), devices.end(), lines[0].substr(34));
  ASSERT_NE(chosen, devices.end());
  EXPECT_EQ(SendMessageW(Item(page, kDevices), LB_GETCURSEL, 0, 0), chosen - devices.begin());
}

// The face is shown as a person reads it, and the device-font list opens on
// the row of the chosen line, whichever list is filled first and after the
// default table is restored.
TEST_F(FontSubstitutionTest, TheChosenLineShowsItsFaceAndDeviceFontWhenTheDialogOpens) {
  // Both faces map to row 1, so if either heads the list, a selection merely left on row 0 is
  // noticed.
  PutTable({{u"DejaVu Sans", u"Letter Gothic"}, {u"Arial", u"Letter Gothic"}});
  for (bool linesFirst : {true, false}) {
    SCOPED_TRACE(linesFirst ? "lines first" : "device fonts first");
    PageRecord* page = Show(1009, linesFirst);
    ASSERT_NE(page, nullptr);
    HWND lines = Item(page, kLines);
    const std::u16string first = ListBoxText(lines, 0);
    EXPECT_EQ(Text(page, kFace), ShownFace(first));
    EXPECT_NE(Text(page, kFace).back(), u' ');
    // Row 1 and not 2, because @Mincho takes no row in the list.
    const int expected = first.substr(34) == u"Letter Gothic" ? 1 : 0;
    EXPECT_EQ(SendMessageW(Item(page, kDevices), LB_GETCURSEL, 0, 0), expected) << std::string(first.begin(), first.end());
  }
  PageRecord* page = FindPageById(ctx_, 1009);
  EXPECT_EQ(Send(page, kDefault, WM_COMMAND, MAKEWPARAM(kDefault, BN_CLICKED)), 1);
  const std::u16string first = ListBoxText(Item(page, kLines), 0);
  // Compares the texts of the two lists rather than a fixed row, so it holds whatever default
  // table the button brings in.
  EXPECT_EQ(ListBoxText(Item(page, kDevices), int(SendMessageW(Item(page, kDevices), LB_GETCURSEL, 0, 0))),
            first.substr(34));
}

TEST_F(FontSubstitutionTest, EnumeratedFamiliesBecomeLinesOrComboItems) {
  PageRecord* page = Show(1009);
  ASSERT_NE(page, nullptr);
  HWND lines = Item(page, kLines);
  SendMessageW(lines, LB_RESETCONTENT, 0, 0);
  // 31 characters is the most LOGFONTW's face name holds besides its terminator. Such a name fills
  // the column exactly, with no space before the arrow's own.
  const std::u16string longest = u"A Face Name Of 31 Characters Ok";
  ASSERT_EQ(longest.size(), 31u);
  struct Case {
    std::u16string face;
    DWORD type;
    std::u16string line;  // empty: no line
  } cases[] = {
      {longest, TRUETYPE_FONTTYPE, longest + u" > Courier"},
      {u"Short", TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, Padded(u"Short", u"Courier")},
      {u"Arial", TRUETYPE_FONTTYPE, Padded(u"Arial", u"Letter Gothic")},
      {u"@Vertical", TRUETYPE_FONTTYPE, u""},
      {u"Small Bitmap", RASTER_FONTTYPE, u""},
      {u"Printer Only", DEVICE_FONTTYPE, u""},
  };
  // The record the enumeration callback receives through its LPARAM. The control in it decides the
  // form of the entry: a padded line for kLines, a combo box item for other controls.
  FontEnumContext enumeration{ctx_, FindControlByControlId(ctx_, page, kLines), ctx_->workArea->textBuffer};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face.begin(), c.face.end()));
    SendMessageW(lines, LB_RESETCONTENT, 0, 0);
    LOGFONTW font{};
    std::copy(c.face.begin(), c.face.end(), font.lfFaceName);
    // The result is 1 for skipped families too, since GDI ends an enumeration as soon as its
    // callback returns 0.
    EXPECT_EQ(AddFontFamilyEntry(&font, nullptr, c.type, LPARAM(&enumeration)), 1);
    EXPECT_EQ(ListBoxItems(lines), c.line.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.line});
  }
  EXPECT_EQ(AddFontFamilyEntry(nullptr, nullptr, TRUETYPE_FONTTYPE, LPARAM(&enumeration)), 1);

  // Any other control is a combo box: the face, with its index as its data.
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, host_, nullptr,
                               nullptr, nullptr);
  // A record made by hand and bound to no page; the callback needs just an id other than kLines
  // and a window.
  ControlRecord fonts{};
  fonts.controlId = 2300;
  fonts.window = combo;
  FontEnumContext toCombo{ctx_, &fonts, ctx_->workArea->textBuffer};
  for (const char16_t* face : {u"Arial", u"@Vertical", u"Courier New"}) {
    LOGFONTW font{};
    std::char_traits<char16_t>::copy(font.lfFaceName, face, std::char_traits<char16_t>::length(face));
    AddFontFamilyEntry(&font, nullptr, TRUETYPE_FONTTYPE, LPARAM(&toCombo));
  }
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
  WCHAR text[64] = {};
  SendMessageW(combo, CB_GETLBTEXT, 1, LPARAM(text));
  EXPECT_EQ(std::u16string(text), u"Courier New");
  // The data counts the items added, not the families seen: @Vertical was skipped, so Courier New,
  // third in the loop, has 1.
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 1);
}

TEST_F(FontSubstitutionTest, AChoiceIsWrittenAtOnceAndDefaultsAreNotStored) {
  PageRecord* page = Show(1009);
  ASSERT_NE(page, nullptr);
  HWND lines = Item(page, kLines);
  const auto before = ListBoxItems(lines);

  // With no line selected a device font changes nothing.
  SendMessageW(lines, LB_SETCURSEL, WPARAM(-1), 0);
  EXPECT_EQ(Choose(page, kDevices, 1), 1);
  EXPECT_EQ(ListBoxItems(lines), before);
  EXPECT_EQ(Table(), (decltype(Table()){{u"Arial", u"Letter Gothic"}}));

  // Choosing a line shows its face and selects its device font.
  const int times = IndexOfFace(lines, u"Times New Roman"), arial = IndexOfFace(lines, u"Arial");
  // Both families must be present on the machine; a -1 passed on as a row would clear the
  // selection and make the later checks meaningless.
  ASSERT_GE(times, 0);
  ASSERT_GE(arial, 0);
  EXPECT_EQ(Choose(page, kLines, arial), 1);
  EXPECT_EQ(Text(page, kFace), u"Arial");
  EXPECT_EQ(SendMessageW(Item(page, kDevices), LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Choose(page, kLines, times), 1);
  EXPECT_EQ(SendMessageW(Item(page, kDevices), LB_GETCURSEL, 0, 0), 0);

  // A new device font for the line: the line and the table change together.
  EXPECT_EQ(Choose(page, kDevices, 1), 1);
  EXPECT_EQ(ListBoxText(lines, times), Padded(u"Times New Roman", u"Letter Gothic"));
  // The line is changed in its place and stays selected, so a further device font can be chosen
  // for it without picking the line again.
  EXPECT_EQ(SendMessageW(lines, LB_GETCURSEL, 0, 0), times);
  EXPECT_EQ(int(ListBoxItems(lines).size()), int(before.size()));
  auto both = Table();
  // Sorted because the order of the table's entries is not part of what is checked.
  std::sort(both.begin(), both.end());
  EXPECT_EQ(both, (decltype(Table()){{u"Arial", u"Letter Gothic"}, {u"Times New Roman", u"Letter Gothic"}}));

  // Both lines back on the first device font: the table is empty.
  Choose(page, kDevices, 0);
  // Times New Roman was still the selected line for the choice before this one. Arial is selected
  // now, so the next choice of row 0 takes away the last entry, as pairs with the first device
  // font are not stored.
  Choose(page, kLines, arial);
  Choose(page, kDevices, 0);
  EXPECT_EQ(ListBoxText(lines, arial), Padded(u"Arial", u"Courier"));
  EXPECT_EQ(GetOptionValue(ctx_, kField_zdmFontTableNum), 0u);
  EXPECT_TRUE(Table().empty());
}

TEST_F(FontSubstitutionTest, TheUserDialogShowsTheFaceInItsOwnItemAndOtherPagesAreLeftAlone) {
  PageRecord* page = Show(4004);
  ASSERT_NE(page, nullptr);
  const auto lines = ListBoxItems(Item(page, kLines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Text(page, kUserFace), ShownFace(lines[0]));
  EXPECT_EQ(Item(page, kFace), nullptr);

  ControlRecord* list = FindControlByControlId(ctx_, page, kLines);
  EXPECT_EQ(FontSubstitutionMessageProc(ctx_, page, list, WM_COMMAND, MAKEWPARAM(kLines, LBN_SELCHANGE), 0, nullptr),
            1);
  // A page that is neither of the two font dialogs gets 0 even with a valid list record, and so
  // does a message without a control.
  EXPECT_EQ(FontSubstitutionMessageProc(ctx_, FindPageById(ctx_, 1001), list, WM_INITDIALOG, 0, 0, nullptr), 0);
  EXPECT_EQ(FontSubstitutionMessageProc(ctx_, page, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
  EXPECT_EQ(Send(page, kLines, WM_COMMAND, MAKEWPARAM(kDevices, LBN_SELCHANGE)), 0) << "another control's command";
}

TEST_F(FontSubstitutionTest, TheDefaultButtonReloadsThePrintersDefaultTable) {
  auto* defaults = MakeTable({{u"Courier New", u"Letter Gothic"}});
  ASSERT_EQ(WriteFontTableValues(printer_, defaults, 1, kFontTableDefault), 1);
  // The values are in the printer's data by now, so this copy can go before the dialog is shown.
  FreeZeroed(defaults);
  PageRecord* page = Show(1009);
  ASSERT_NE(page, nullptr);
  HWND lines = Item(page, kLines);
  EXPECT_EQ(Send(page, kDefault, WM_COMMAND, MAKEWPARAM(kDefault, BN_CLICKED)), 1);
  // The default table replaces the settings' one as a whole: the Arial entry from SetUp is gone,
  // not merged, and Arial's line falls back to Courier.
  EXPECT_EQ(Table(), (decltype(Table()){{u"Courier New", u"Letter Gothic"}}));
  EXPECT_EQ(ListBoxText(lines, IndexOfFace(lines, u"Arial")), Padded(u"Arial", u"Courier"));
  EXPECT_EQ(ListBoxText(lines, IndexOfFace(lines, u"Courier New")), Padded(u"Courier New", u"Letter Gothic"));
}

TEST_F(FontSubstitutionTest, LinesAreDrawnInTwoColumnsInTheColoursOfTheirState) {
  PageRecord* page = Show(1009);
  ASSERT_NE(page, nullptr);
  BITMAPINFO info{};
  // A 200 by 20 bitmap of 32 bits per pixel, the size of the item drawn below; the negative height
  // makes row 0 the top one in memory.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Draws row 0 of the list into the bitmap, with the whole 200 by 20 area as its rectangle, so
  // pixel positions can be checked directly.
  auto draw = [&](WORD id, UINT state) {
    DRAWITEMSTRUCT item{ODT_LISTBOX, id, 0, ODA_DRAWENTIRE, state, Item(page, id), dc, {0, 0, 200, 20}, 0};
    return Send(page, id, WM_DRAWITEM, id, LPARAM(&item));
  };
  const COLORREF black = RGB(0, 0, 0);
  EXPECT_EQ(draw(kLines, ODS_SELECTED), 1);
  // Half of 200 is 100, and the divider is the column before it, 99. Row 1 is near the top edge,
  // clear of the bottom line at row 19.
  EXPECT_EQ(GetPixel(dc, 99, 1), black) << "the divider left of the middle";
  EXPECT_EQ(GetPixel(dc, 150, 19), black) << "the line along the bottom row";
  EXPECT_EQ(GetPixel(dc, 197, 1), GetSysColor(COLOR_HIGHLIGHT));
  ControlRecord* list = FindControlByControlId(ctx_, page, kLines);
  // Sets the disabled bit in the control's record, not in the window; the handler takes the state
  // from there, while the item is still reported as selected.
  list->state |= 0x4;
  draw(kLines, ODS_SELECTED);
  EXPECT_EQ(GetPixel(dc, 197, 1), GetSysColor(COLOR_BTNFACE)) << "disabled wins over selected";
  // The device-font list: one column, no lines.
  EXPECT_EQ(draw(kDevices, 0), 1);
  // The same two points that were black for the lines now have the plain background, as this list
  // has neither divider nor bottom line.
  EXPECT_EQ(GetPixel(dc, 99, 1), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetPixel(dc, 150, 19), GetSysColor(COLOR_WINDOW));
  // GDI does not delete a bitmap that is selected into a device context, so the former one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
