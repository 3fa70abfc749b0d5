// The watermark and copy-protect miniatures drawn over a paper picture held
// in the picture buffer, read back pixel by pixel.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include "path_map.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/picture_drawing.h"
#include "ui64/watermark_previews.h"

namespace {

// Side of the square bitmap and of the rectangle handed to the drawing calls, so pixel coordinates
// run from 0 to 99.
constexpr int kSide = 100;
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Starts inside out, so the first pixel found sets all four edges through min and max. With no
// pixel found, right stays -1 and left 100, which Empty reports; Width and Height are then -100
// and mean nothing.
struct Box {
  int left = kSide, top = kSide, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

}  // namespace

// The draw calls and Find share one bitmap through composition_. Nothing clears it between draws,
// so a test calls Paper before drawing again, or the earlier picture would be counted too.
class WatermarkPreviewTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx_ = SheetContext();
    ASSERT_NE(ctx_, nullptr);
    screen_ = GetDC(nullptr);
    composition_ = CreateCompatibleDC(screen_);
    // Made compatible with the screen, not with composition_: a new memory DC holds a monochrome
    // bitmap, and a bitmap made to match it could not hold red.
    bitmap_ = CreateCompatibleBitmap(screen_, kSide, kSide);
    previous_ = SelectObject(composition_, bitmap_);
    // A new bitmap has no defined contents, and Find takes whatever is not white for drawing.
    Paper();
    ctx_->workArea->pictures.memoryDC = composition_;
    // A paper of 4960 x 7016 dots at 600 dpi: 8 whole inches on its short side.
    SetOptionChoice(ctx_, kField_zdmDstPaperWidthDot, 4960);
    SetOptionChoice(ctx_, kField_zdmDstPaperLengthDot, 7016);
    // 4960 / 600 is 8.27 inches and 7016 / 600 is 11.69, an upright paper. It stays so in every
    // test; the miniature's orientation comes from the width and height passed to the draw call.
    SetOptionValue(ctx_, kField_zdmDstResolutionW, 600);
    preview_ = FindControlByControlId(ctx_, FindPageById(ctx_, 1003), 2039);
    ASSERT_NE(preview_, nullptr);
  }
  void TearDown() override {
    // Cleared first, so the context no longer holds the DC when it is deleted and the base
    // teardown runs.
    ctx_->workArea->pictures.memoryDC = nullptr;
    // A bitmap cannot be deleted properly while it is selected into a DC, so the original object
    // goes back in first.
    SelectObject(composition_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(composition_);
    ReleaseDC(nullptr, screen_);
    UiSheetTest::TearDown();
  }

  void Paper() {
    HBRUSH brush = CreateSolidBrush(kPaper);
    const RECT all{0, 0, kSide, kSide};
    FillRect(composition_, &all, brush);
    DeleteObject(brush);
  }
  void Text(uint16_t field, const char16_t* text) { SetFieldString(ctx_, FindFieldDescriptor(ctx_, field), text); }
  // A red text watermark at full density, unframed, centred, drawn over the paper.
  void RedText(const char16_t* text, int angle) {
    // Writes the whole set on each call, so an angle, density or switch changed by an earlier step
    // does not carry over. A test that wants another value must therefore set it after this call.
    SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 1);
    SetOptionValue(ctx_, kField_zdmWmKind, 1);
    Text(kField_wdmWmChar, text);
    Text(kField_wdmWmFontName, u"Arial");
    SetOptionValue(ctx_, kField_wdmWmColor, 1);
    // Find compares colours exactly, so a lighter red from a lower density would not count as
    // kRed.
    SetOptionChoice(ctx_, kField_wdmWmDensity, 100);
    SetOptionChoice(ctx_, kField_wdmWmAngle, uint32_t(angle));
    SetOptionChoice(ctx_, kField_wdmWmFontPoint, 144);
    SetOptionValue(ctx_, kField_wdmWmEffect, 0);
    SetOptionValue(ctx_, kField_wdmWmPosi, 0);
    SetOptionValue(ctx_, kField_wdmWmPosiTile, 0);
    SetOptionChoice(ctx_, kField_wdmWmOpaque, 0);
  }
  // The pixels of the colour (or, with `changed`, every pixel that is not paper).
  Box Find(COLORREF colour, bool changed = false) {
    Box b;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const COLORREF p = GetPixel(composition_, x, y);
        // With changed set, the colour argument is ignored, which is why callers pass 0 for it.
        if (changed ? p == kPaper : p != colour) continue;
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
    return b;
  }
  // Width and height are the size asked for the miniature, while the rectangle is the whole bitmap
  // around it. The result is 1 when a watermark was drawn and 0 when watermarks are off.
  int Watermark(int width, int height) {
    const RECT r{0, 0, kSide, kSide};
    return DrawWatermarkPreview(ctx_, preview_, width, height, nullptr, &r);
  }

  SettingsContext* ctx_ = nullptr;
  HDC screen_ = nullptr, composition_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  ControlRecord* preview_ = nullptr;
};

TEST_F(WatermarkPreviewTest, ARedTextWatermarkIsRedInsideTheMiniatureOnly) {
  RedText(u"SECRET", 0);
  ASSERT_EQ(Watermark(68, 50), 1);
  const Box red = Find(kRed);
  // Must stop the test: with nothing drawn, touched would have left 100 and right -1, and the four
  // bounds below would pass.
  ASSERT_FALSE(red.Empty()) << "full density draws the full colour";
  // The landscape miniature: 66 x 48 at (16, 23).
  const Box touched = Find(0, true);
  EXPECT_GE(touched.left, 16);
  // Box edges are inclusive, hence the -1: the columns allowed are 16 to 81 and the rows 23 to 70.
  EXPECT_LE(touched.right, 16 + 66 - 1);
  EXPECT_GE(touched.top, 23);
  EXPECT_LE(touched.bottom, 23 + 48 - 1);
  EXPECT_TRUE(Find(kPictureKeyColour).Empty());
  EXPECT_GT(red.Width(), red.Height()) << "an unturned line of text";

  // Turned by 90 degrees the block stands upright.
  Paper();
  RedText(u"SECRET", 90);
  ASSERT_EQ(Watermark(68, 50), 1);
  const Box turned = Find(kRed);
  ASSERT_FALSE(turned.Empty());
  EXPECT_GT(turned.Height(), turned.Width());

  // Density 0 is white: nothing red.
  Paper();
  RedText(u"SECRET", 0);
  SetOptionChoice(ctx_, kField_wdmWmDensity, 0);
  Watermark(68, 50);
  // White text on white paper leaves no trace, so only the absence of red can be checked here.
  EXPECT_TRUE(Find(kRed).Empty());

  // Watermarks off: nothing drawn.
  Paper();
  RedText(u"SECRET", 0);
  SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 0);
  EXPECT_EQ(Watermark(68, 50), 0);
  EXPECT_TRUE(Find(0, true).Empty());
}

TEST_F(WatermarkPreviewTest, ATiledImageFillsTheMiniatureOfEitherOrientation) {
  // A red 4 x 4 bitmap of 24 bits.
  std::string host;
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  // The watermark field takes the Windows path, but the stream below needs the host path it maps
  // to.
  ASSERT_TRUE(zolp::MapPath(u"C:\\_zolp\\red.bmp", host));
  {
    // 54 bytes of headers, then 4 rows of 12 bytes. 12 is already a multiple of 4, so the rows
    // need no padding, and the file is 102 bytes.
    std::vector<uint8_t> file(54 + 4 * 4 * 3, 0);
    // BMP numbers are stored low byte first: 102 becomes 66 00 00 00 in hexadecimal.
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    file[26] = 1, file[28] = 24;
    put32(34, 48);
    // Pixels are stored blue, green, red, so the third byte of each is the red one.
    for (size_t p = 54; p < file.size(); p += 3) file[p + 2] = 0xFF;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first draw reads it.
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 1);
  SetOptionValue(ctx_, kField_zdmWmKind, 2);
  Text(kField_wdmWmImage, u"C:\\_zolp\\red.bmp");
  SetOptionChoice(ctx_, kField_wdmWmFontScale, 100);
  SetOptionValue(ctx_, kField_wdmWmPosiTile, 1);
  SetOptionChoice(ctx_, kField_wdmWmOpaque, 1);
  struct Case {
    // Size asked for, then the expected corner and size of the red area, which is two pixels
    // smaller each way: 68 x 50 gives 66 x 48.
    int width, height, x, y, w, h;
  } cases[] = {{68, 50, 16, 23, 66, 48}, {50, 69, 25, 15, 48, 67}};
  for (const Case& c : cases) {
    Paper();
    ASSERT_EQ(Watermark(c.width, c.height), 1);
    const Box red = Find(kRed);
    EXPECT_EQ(red.left, c.x) << c.width;
    EXPECT_EQ(red.top, c.y) << c.width;
    EXPECT_EQ(red.Width(), c.w) << c.width;
    EXPECT_EQ(red.Height(), c.h) << c.width;
  }
  // A large scale asks for no more than the miniature shows.
  Paper();
  SetOptionChoice(ctx_, kField_wdmWmFontScale, 60000);
  ASSERT_EQ(Watermark(68, 50), 1);
  EXPECT_EQ(Find(kRed).Width(), 66);
}

TEST_F(WatermarkPreviewTest, CopyProtectRowsAlternateWithReverse) {
  ControlRecord* text = FindControlByControlId(ctx_, FindPageById(ctx_, 4017), 2943);
  ControlRecord* pattern = FindControlByControlId(ctx_, FindPageById(ctx_, 4017), 2931);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(pattern, nullptr);
  SetOptionValue(ctx_, kField_zdmFuncSelectCopyProtect, 1);
  SetOptionValue(ctx_, kField_zdmCopyProtectColor, 1);
  SetOptionChoice(ctx_, kField_zdmCopyProtectDensity, 5);
  SetOptionValue(ctx_, kField_zdmCopyProtectFuncSelectCopyGuard, 0);
  Text(kField_zdmCopyProtectChar, u"COPY");
  Text(kField_zdmCopyProtectFontName, u"Arial");
  SetOptionChoice(ctx_, kField_zdmCopyProtectFontPoint, 144);
  SetOptionChoice(ctx_, kField_zdmCopyProtectAngle, 0);
  SetOptionValue(ctx_, kField_zdmCopyProtectFuncSelectRepeat, 1);
  SetOptionValue(ctx_, kField_zdmCopyProtectLinePitch, 70 * 4);
  const RECT r{0, 0, kSide, kSide};
  // Returns a copy of the pixels, row by row, so that two draws can be compared although they
  // share the bitmap. The bitmap itself keeps the last draw.
  auto draw = [&](ControlRecord* c, int reverse) {
    Paper();
    SetOptionValue(ctx_, kField_zdmCopyProtectFuncSelectReverse, uint64_t(reverse));
    EXPECT_EQ(DrawCopyProtectPreview(ctx_, c, 50, 69, nullptr, &r), 1);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) pixels.push_back(GetPixel(composition_, x, y));
    return pixels;
  };
  // Rows of red ink, each a run of inked pixel rows.
  auto rows = [&](const std::vector<COLORREF>& pixels) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < kSide; ++y) {
      bool ink = false;
      for (int x = 0; x < kSide; ++x) ink = ink || pixels[size_t(y * kSide + x)] == kRed;
      // A gap of at least one row without ink starts a new run. Ink in rows 20 to 24 and 30 to 33
      // gives {20, 24} and {30, 33}.
      if (ink && (runs.empty() || runs.back().second != y - 1)) runs.push_back({y, y});
      else if (ink) runs.back().second = y;
    }
    return runs;
  };
  const auto upright = draw(text, 0), reversed = draw(text, 1);
  const auto uprightRows = rows(upright), reversedRows = rows(reversed);
  // Both runs are indexed below, so fewer than two must end the test here.
  ASSERT_GE(uprightRows.size(), 2u);
  ASSERT_GE(reversedRows.size(), 2u);
  // The first row is the same upright text; the second differs.
  for (int y = uprightRows[0].first; y <= uprightRows[0].second; ++y)
    for (int x = 0; x < kSide; ++x)
      ASSERT_EQ(upright[size_t(y * kSide + x)], reversed[size_t(y * kSide + x)]) << x << "," << y;
  EXPECT_NE(upright, reversed);
  // The second row runs from the right edge of the miniature (24 + 48) leftwards.
  auto rightmost = [&](const std::vector<COLORREF>& pixels, std::pair<int, int> run) {
    int right = -1;
    for (int y = run.first; y <= run.second; ++y)
      for (int x = 0; x < kSide; ++x)
        if (pixels[size_t(y * kSide + x)] == kRed) right = std::max(right, x);
    return right;
  };
  // The last column of the miniature is 71; red must reach column 68 or beyond, which leaves at
  // most three columns without full red.
  EXPECT_GE(rightmost(reversed, reversedRows[1]), 24 + 48 - 4);

  // The copy-guard pattern fills the whole miniature; a copy-protect that is off draws nothing.
  draw(pattern, 0);
  // Reads the bitmap as the pattern draw just left it; the returned copy is not needed.
  const Box filled = Find(kRed);
  EXPECT_EQ(filled.left, 24);
  EXPECT_EQ(filled.top, 15);
  EXPECT_EQ(filled.Width(), 48);
  EXPECT_EQ(filled.Height(), 67);
  SetOptionValue(ctx_, kField_zdmFuncSelectCopyProtect, 0);
  Paper();
  EXPECT_EQ(DrawCopyProtectPreview(ctx_, pattern, 50, 69, nullptr, &r), 0);
  // The switch is tested with the watermark page's control as well, which must also give 0.
  EXPECT_EQ(DrawCopyProtectPreview(ctx_, preview_, 50, 69, nullptr, &r), 0);
}
