// The printer illustration of the Basic page as a person sees it: a control
// as large as its picture, which shows the machine with its trays where the
// hot spots lie, drawn from the model's bundle for the installed printer.
#include <gtest/gtest.h>
#include "png_writer.h"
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
