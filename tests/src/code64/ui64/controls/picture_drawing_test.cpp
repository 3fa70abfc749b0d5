// Drawing the illustration's pictures from the model's bundles: libraries by
// id, key colours of 4- and 8-bit pictures, drawing over the target, the
// themed and the classic background, colour-adjusted base pictures, file
// pictures, and a whole illustration composed off-screen and saved as PNG.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "gdi/png_writer.h"
#include "picture_fixture.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_paint_dc.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/picture_table.h"
#include "ui64/services/picture_loading.h"
#include "ui64/sheets/page_procedure.h"

namespace ui = zolp::ui;

namespace {

constexpr COLORREF kDrawingBackground = RGB(10, 20, 30);
constexpr COLORREF kStapleGrey = RGB(64, 64, 64);
constexpr COLORREF kMarkGreen = RGB(0, 128, 0);

// The illustration a picture control paints: the paper and two marks.
SettingsContext* gPainted = nullptr;

LRESULT CALLBACK PictureControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  if (gPainted) {
    BeginPictureBuffer(gPainted);
    DrawPicture(gPainted, nullptr, nullptr, window, nullptr, 8213, kPictureBase, 0);
    // The marks go over the paper drawn before them.
    DrawPicture(gPainted, nullptr, nullptr, window, nullptr, 6230,
                kPictureCentreX | kPictureCentreY | kPictureOverTarget, 0);
    DrawPicture(gPainted, nullptr, nullptr, window, nullptr, 6228, kPictureOverTarget, 0);
    FlushPictureBuffer(gPainted, window, nullptr);
  }
  EndPaint(window, &paint);
  return 0;
}

class PictureDrawing : public PictureTest {
 protected:
  void TearDown() override {
    gPainted = nullptr;
    PictureTest::TearDown();
  }
};

}  // namespace

TEST_F(PictureDrawing, KeyPixelsShowTheBackground) {
  struct Case {
    const char* name;
    unsigned id;
    DWORD flags;
    COLORREF key;       // the picture's key colour
    COLORREF keyShows;  // what the key pixels become
    COLORREF drawn;     // a colour of the picture itself
  } cases[] = {
      {"4 bits keyed on the white of the bottom-left pixel", 6228, 0, RGB(255, 255, 255), kDrawingBackground, kStapleGrey},
      {"8 bits keyed on the key colour", 6230, 0, kPictureKeyColour, kDrawingBackground, kMarkGreen},
      {"over what the target holds", 6230, kPictureOverTarget, kPictureKeyColour, RGB(200, 180, 0), kMarkGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas(40, 30, RGB(200, 180, 0));
    ctx->workArea->pictures.background = kDrawingBackground;
    RECT rect{0, 0, 40, 30};
    DrawPicture(ctx, nullptr, nullptr, nullptr, &rect, c.id, c.flags, 1);
    std::map<COLORREF, int> seen = Colours(0, 0, 40, 30);
    EXPECT_EQ(seen.count(c.key), 0u);
    EXPECT_GT(seen[c.keyShows], 0);
    EXPECT_GT(seen[c.drawn], 0);
    // Centred: the rectangle's corner is outside the picture and shows the
    // background too.
    EXPECT_EQ(Pixel(0, 0), c.keyShows);
    SelectObject(target_, old_);
    DeleteObject(canvas_);
    canvas_ = nullptr, old_ = nullptr;
  }
}

TEST_F(PictureDrawing, ThemedPagesShowTheTabPaneBehindKeyPixels) {
  PageRecord page;
  ControlRecord control;
  PageWithControl(page, control, PictureControlProc);
  ui::PaintPending();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    const char* name;
    bool theme;
    int commonControls;
    COLORREF background;
    bool themed;
  } cases[] = {
      {"themed", true, 610, face, true},
      {"classic", false, 610, face, false},
      {"old common controls", true, 582, face, false},
      {"a background of its own", true, 610, kDrawingBackground, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTheme(c.theme, c.commonControls);
    Canvas(40, 30, RGB(200, 180, 0));
    ctx->workArea->pictures.background = c.background;
    RECT rect{0, 0, 40, 30};
    DrawPicture(ctx, &page, &control, nullptr, &rect, 6230, 0, 0);
    // The mark's corner is a key pixel.
    COLORREF corner = Pixel(8, 3);
    if (c.themed) {
      EXPECT_NE(corner, face);
      EXPECT_GE(GetRValue(corner), 244);
      EXPECT_GT(GetBValue(corner), GetGValue(corner));  // the pane's cool white
    } else {
      EXPECT_EQ(corner, c.background);
    }
    EXPECT_EQ(Pixel(12, 15), kMarkGreen);
    SelectObject(target_, old_);
    DeleteObject(canvas_);
    canvas_ = nullptr, old_ = nullptr;
  }
  // Drawn into a given rectangle, or on a page shown as a dialog of its own,
  // the page is never themed.
  SetTheme(true);
  Canvas(40, 30, RGB(200, 180, 0));
  ctx->workArea->pictures.background = face;
  RECT rect{0, 0, 40, 30};
  DrawPicture(ctx, &page, &control, nullptr, &rect, 6230, 0, 1);
  EXPECT_EQ(Pixel(8, 3), face);
  page.flags = 4;
  DrawPicture(ctx, &page, &control, nullptr, &rect, 6230, 0, 0);
  EXPECT_EQ(Pixel(8, 3), face);
}

TEST_F(PictureDrawing, BasePicturesShowTheColourAdjustments) {
  // The paper's text lines are blue; a monochrome model shows them grey, a
  // brighter setting lighter.
  struct Case {
    const char* name;
    uint64_t colourModel;
    int brightness;
    COLORREF line;
  } cases[] = {
      {"colour", 1, 50, RGB(0, 0, 160)},
      {"monochrome", 0, 50, RGB(17, 17, 17)},
      {"brighter", 1, 70, RGB(3, 2, 163)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas(108, 91, RGB(200, 180, 0));
    SetOptionValue(ctx, kField_zdmMachineTypeColor, c.colourModel);
    ctx->workArea->pictures.adjustments.brightness = c.brightness;
    DrawPicture(ctx, nullptr, nullptr, nullptr, nullptr, 8213, kPictureBase, 0);
    EXPECT_EQ(Pixel(0, 0), RGB(200, 180, 0));  // no window and no rectangle: nothing drawn
    RECT rect{0, 0, 108, 91};
    DrawPicture(ctx, nullptr, nullptr, nullptr, &rect, 8213, kPictureBase, 0);
    EXPECT_EQ(Pixel(40, 14), c.line);
    EXPECT_EQ(ctx->workArea->pictures.stretchOnFlush, 1);
    EXPECT_EQ(ctx->workArea->pictures.baseWidth, 108);
    SelectObject(target_, old_);
    DeleteObject(canvas_);
    canvas_ = nullptr, old_ = nullptr;
  }
}

TEST_F(PictureDrawing, FilePicturesAreStretchedOverTheRectangle) {
  // Two by two: red, green on the bottom row; blue, white on the top.
  std::vector<BYTE> file(14 + 40 + 16);
  file[0] = 'B', file[1] = 'M';
  BITMAPINFOHEADER header{40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
  std::memcpy(file.data() + 14, &header, 40);
  const BYTE rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  std::memcpy(file.data() + 54, rows, 16);
  std::string host;
  ASSERT_TRUE(zolp::MapPath(u"C:\\picture.bmp", host));
  std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  Canvas(20, 20, RGB(1, 1, 1));
  RECT rect{0, 0, 20, 20};
  DrawLayeredPicture(ctx, nullptr, nullptr, target_, &rect, 0, 0, u"C:\\picture.bmp", kPictureBase, 0);
  EXPECT_EQ(Pixel(2, 17), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(17, 17), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(17, 2), RGB(255, 255, 255));
  // A refused file draws nothing.
  file[28] = 2;
  std::ofstream(host, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  FillRect(target_, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DrawLayeredPicture(ctx, nullptr, nullptr, target_, &rect, 0, 0, u"C:\\picture.bmp", kPictureBase, 0);
  EXPECT_EQ(Pixel(2, 17), RGB(0, 0, 0));
}

TEST_F(PictureDrawing, AComposedIllustrationHasNoKeyColourLeft) {
  PageRecord page;
  ControlRecord control;
  HWND picture = PageWithControl(page, control, PictureControlProc);
  gPainted = ctx;
  InvalidateRect(picture, nullptr, TRUE);
  std::string path = rootPath("illustration.png"), error;
  ASSERT_TRUE(ui::CapturePng(GetPageWindow(&page), path, &error)) << error;
  zolp::RgbPicture shot;
  ASSERT_TRUE(zolp::ReadPng(path, shot, &error)) << error;
  auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
  int paper = 0, mark = 0, staple = 0;
  for (LONG y = 0; y < shot.height; ++y) {
    for (LONG x = 0; x < shot.width; ++x) {
      uint32_t p = shot.At(x, y);
      ASSERT_NE(p, rgb(kPictureKeyColour)) << x << "," << y;
      bool inside = x >= 60 && x < 168 && y >= 50 && y < 141;
      paper += inside && p == rgb(RGB(255, 255, 255));
      mark += inside && p == rgb(kMarkGreen);
      staple += inside && p == rgb(kStapleGrey);
    }
  }
  EXPECT_GT(paper, 1000);
  EXPECT_GT(mark, 100);
  EXPECT_GT(staple, 50);
  EXPECT_EQ(ctx->workArea->pictures.buffering, 0);
  EXPECT_EQ(ctx->workArea->pictures.memoryDC, nullptr);
}
