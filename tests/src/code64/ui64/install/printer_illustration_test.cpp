// The printer illustration of the Basic page as a person sees it: a control
// as large as its picture, which shows the machine with its trays where the
// hot spots lie, drawn from the model's bundle for the installed printer.
#include <gtest/gtest.h>
#include "gdi/png_writer.h"
#include "sheets_fixture.h"

namespace ui = zolp::ui;

class PrinterIllustrationTest : public UiSheetTest {};

TEST_F(PrinterIllustrationTest, TheIllustrationIsAsLargeAsItsPictureAndShowsTheTrays) {
  AddPrinterWithOptions(u"Illustrated", "printer_illustration.zpd");
  SettingsContext* ctx = SheetContext(u"Illustrated");
  ASSERT_NE(ctx, nullptr);
  zolp::RgbPicture shown;
  RECT size{};
  ui::Check("the illustration", [&] {
    HWND illustration = GetDlgItem(ui::CurrentSheetPage(), 2067);
    GetClientRect(illustration, &size);
    ui::CaptureWindow(illustration, shown);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002});
  EXPECT_EQ(ui::StuckReport(), "");
  // The picture is 170 x 106 pixels; the control holds it whole.
  EXPECT_GE(size.right, 170);
  EXPECT_GE(size.bottom, 106);
  ASSERT_GE(shown.width, 170);
  ASSERT_GE(shown.height, 106);
  // Points inside the parts of the picture, in its colours: the regions of
  // the hot spots are the trays.
  struct Spot {
    const char* what;
    LONG x, y;
    uint32_t rgb;
  } spots[] = {
      {"the body", 80, 60, 0xE6E6E6},
      {"tray 1", 95, 62, 0xC0C0C0},
      {"tray 2", 95, 71, 0xC0C0C0},
      {"the bypass tray", 150, 64, 0xFFFFFF},
      {"the large-capacity tray", 150, 90, 0xC0C0C0},
      {"the output tray", 100, 29, 0xFFFFFF},
  };
  for (const Spot& s : spots) EXPECT_EQ(shown.At(s.x, s.y), s.rgb) << s.what;
}

// On the sample printer, a click on a tray of the illustration chooses that
// tray in the paper-source list and in the settings; a click on the output
// tray chooses it in the output list. A tray the printer does not have (the
// large-capacity tray is not installed) leaves the choice as it was. The
// bypass tray chosen so asks for its paper, as the list does.
TEST_F(PrinterIllustrationTest, AClickOnATrayChoosesItInTheList) {
  ASSERT_NO_FATAL_FAILURE(AddSamplePrinter(u"Sample Office"));
  struct Case {
    const char* what;
    POINT spot;           // in the illustration
    uint16_t combo;       // the list the click acts on
    LPARAM item;          // its chosen item's data afterwards
    std::u16string text;  // and that item's text
    uint16_t field;       // the setting
    uint64_t value;       // and its value
    bool asks;            // the choice asks for the paper first
  } cases[] = {
      {"tray 1", {100, 62}, 2007, 2, u"Tray 1", kField_dmDefaultSource, 1, false},
      {"tray 2", {100, 72}, 2007, 3, u"Tray 2", kField_dmDefaultSource, 3, false},
      {"the bypass tray", {150, 64}, 2007, 4, u"Bypass Tray", kField_dmDefaultSource, 4, true},
      {"the large-capacity tray is not installed", {150, 90}, 2007, 4, u"Bypass Tray", kField_dmDefaultSource, 4, false},
      {"the output tray", {100, 29}, 2066, 339, u"Top Bin", kField_zdmOutputTrayID, 1, false},
  };
  SettingsContext* ctx = SheetContext(u"Sample Office");
  ASSERT_NE(ctx, nullptr);
  // The rear bin first, so that the click on the output tray changes it.
  SetOptionChoice(ctx, kField_zdmOutputTrayID, 7170);
  struct Seen {
    LRESULT item = -1;
    std::u16string text;
    uint64_t value = 0;
  };
  std::vector<Seen> seen(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ui::Check(c.what, [&] {
      HWND page = ui::CurrentSheetPage();
      RECT picture{};
      GetWindowRect(GetDlgItem(page, 2067), &picture);
      ui::QueueClick(POINT{picture.left + c.spot.x, picture.top + c.spot.y}, ui::MouseClick::Left, 0);
    });
    if (c.asks) ui::AnswerMessageBox(IDOK);
    ui::Check(c.what, [&, i] {
      HWND combo = GetDlgItem(ui::CurrentSheetPage(), c.combo);
      const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
      WCHAR text[256] = {};
      if (index >= 0) {
        seen[i].item = SendMessageW(combo, CB_GETITEMDATA, WPARAM(index), 0);
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
      }
      seen[i].text = text;
      seen[i].value = GetOptionValue(ShownContext(), c.field);
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1002});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ui::MessageBoxLog()[0].text, u"Load the paper in the bypass tray before printing.");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(seen[i].item, cases[i].item);
    EXPECT_EQ(seen[i].text, cases[i].text);
    EXPECT_EQ(seen[i].value, cases[i].value);
  }
}
