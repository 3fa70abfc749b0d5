// The watermark and copy-protect miniatures drawn over a paper picture held
// in the picture buffer, read back pixel by pixel; and the same previews as
// the sample printer's pages show them, read from the pictures of the pages.
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>
#include "control_items.h"
#include "description/block/description_block.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "files/path_map.h"
#include "gdi/png_writer.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/watermark_previews.h"
#include "ui64/install/printer_events.h"

namespace ui = zolp::ui;

namespace {

constexpr int kSide = 100;
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kPaperEdge = RGB(64, 64, 64);  // the frame of the paper pictures

struct Box {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Inside(const Box& outer) const {
    return left > outer.left && right < outer.right && top > outer.top && bottom < outer.bottom;
  }
};

// Pixels as COLORREF, rows top down.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> at;
  COLORREF At(int x, int y) const { return at[size_t(y) * size_t(width) + size_t(x)]; }
};

Pixels PixelsOfDC(HDC dc, int width, int height) {
  Pixels p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.at.push_back(GetPixel(dc, x, y));
  return p;
}

// The pixels of `colour` (or, with `changed`, every pixel that is not paper).
Box Find(const Pixels& p, COLORREF colour, bool changed = false) {
  Box b;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const COLORREF c = p.At(x, y);
      if (changed ? c == kPaper : c != colour) continue;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
    }
  return b;
}

// Rows of ink: runs of pixel rows that hold the colour.
std::vector<std::pair<int, int>> InkRows(const Pixels& p, COLORREF ink) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < p.height; ++y) {
    bool inked = false;
    for (int x = 0; x < p.width; ++x) inked = inked || p.At(x, y) == ink;
    if (inked && (runs.empty() || runs.back().second != y - 1)) runs.push_back({y, y});
    else if (inked) runs.back().second = y;
  }
  return runs;
}

int Rightmost(const Pixels& p, std::pair<int, int> run, COLORREF ink) {
  int right = -1;
  for (int y = run.first; y <= run.second; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) == ink) right = std::max(right, x);
  return right;
}

void SetText(SettingsContext* ctx, uint16_t field, const char16_t* text) {
  SetFieldString(ctx, FindFieldDescriptor(ctx, field), text);
}

// A paper of 4960 x 7016 dots at 600 dpi: 8 whole inches on its short side.
void SetEightInchPaper(SettingsContext* ctx) {
  SetOptionChoice(ctx, kField_zdmDstPaperWidthDot, 4960);
  SetOptionChoice(ctx, kField_zdmDstPaperLengthDot, 7016);
  SetOptionValue(ctx, kField_zdmDstResolutionW, 600);
}

// A red text watermark at full density, unframed, centred, drawn over the paper.
void SetRedTextWatermark(SettingsContext* ctx, const char16_t* text, int angle) {
  SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 1);
  SetOptionValue(ctx, kField_zdmWmKind, 1);
  SetText(ctx, kField_wdmWmChar, text);
  SetText(ctx, kField_wdmWmFontName, u"Arial");
  SetOptionValue(ctx, kField_wdmWmColor, 1);
  SetOptionChoice(ctx, kField_wdmWmDensity, 100);
  SetOptionChoice(ctx, kField_wdmWmAngle, uint32_t(angle));
  SetOptionChoice(ctx, kField_wdmWmFontPoint, 144);
  SetOptionValue(ctx, kField_wdmWmEffect, 0);
  SetOptionValue(ctx, kField_wdmWmPosi, 0);
  SetOptionValue(ctx, kField_wdmWmPosiTile, 0);
  SetOptionChoice(ctx, kField_wdmWmOpaque, 0);
}

// A red 4 x 4 bitmap of 24 bits, tiled over the whole miniature, which starts
// as a copy of the paper.
void SetRedTiledImageWatermark(SettingsContext* ctx) {
  std::string host;
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  ASSERT_TRUE(zolp::MapPath(u"C:\\_zolp\\red.bmp", host));
  std::vector<uint8_t> file(54 + 4 * 4 * 3, 0);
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
  for (size_t p = 54; p < file.size(); p += 3) file[p + 2] = 0xFF;
  std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 1);
  SetOptionValue(ctx, kField_zdmWmKind, 2);
  SetText(ctx, kField_wdmWmImage, u"C:\\_zolp\\red.bmp");
  SetOptionChoice(ctx, kField_wdmWmFontScale, 100);
  SetOptionValue(ctx, kField_wdmWmPosiTile, 1);
  SetOptionChoice(ctx, kField_wdmWmOpaque, 1);
}

// Red copy-protect text "COPY" in rows four lines apart.
void SetRedCopyProtectRows(SettingsContext* ctx) {
  SetOptionValue(ctx, kField_zdmFuncSelectCopyProtect, 1);
  SetOptionValue(ctx, kField_zdmCopyProtectColor, 1);
  SetOptionChoice(ctx, kField_zdmCopyProtectDensity, 5);
  SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectCopyGuard, 0);
  SetText(ctx, kField_zdmCopyProtectChar, u"COPY");
  SetText(ctx, kField_zdmCopyProtectFontName, u"Arial");
  SetOptionChoice(ctx, kField_zdmCopyProtectFontPoint, 144);
  SetOptionChoice(ctx, kField_zdmCopyProtectAngle, 0);
  SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectRepeat, 1);
  SetOptionValue(ctx, kField_zdmCopyProtectLinePitch, 70 * 4);
}

// With reverse on, the first row is the same upright text and the second
// differs, running from the right edge of the miniature leftwards.
void ExpectRowsAlternate(const Pixels& upright, const Pixels& reversed, int miniatureRight) {
  const auto uprightRows = InkRows(upright, kRed), reversedRows = InkRows(reversed, kRed);
  ASSERT_GE(uprightRows.size(), 2u);
  ASSERT_GE(reversedRows.size(), 2u);
  for (int y = uprightRows[0].first; y <= uprightRows[0].second; ++y)
    for (int x = 0; x < upright.width; ++x) ASSERT_EQ(upright.At(x, y), reversed.At(x, y)) << x << "," << y;
  EXPECT_NE(upright.at, reversed.at);
  EXPECT_GE(Rightmost(reversed, reversedRows[1], kRed), miniatureRight - 4);
}

}  // namespace

class WatermarkPreviewTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx_ = SheetContext();
    ASSERT_NE(ctx_, nullptr);
    screen_ = GetDC(nullptr);
    composition_ = CreateCompatibleDC(screen_);
    bitmap_ = CreateCompatibleBitmap(screen_, kSide, kSide);
    previous_ = SelectObject(composition_, bitmap_);
    Paper();
    ctx_->workArea->pictures.memoryDC = composition_;
    SetEightInchPaper(ctx_);
    preview_ = FindControlByControlId(ctx_, FindPageById(ctx_, 1003), 2039);
    ASSERT_NE(preview_, nullptr);
  }
  void TearDown() override {
    ctx_->workArea->pictures.memoryDC = nullptr;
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
  void RedText(const char16_t* text, int angle) { SetRedTextWatermark(ctx_, text, angle); }
  Box Find(COLORREF colour, bool changed = false) { return ::Find(PixelsOfDC(composition_, kSide, kSide), colour, changed); }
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
  ASSERT_FALSE(red.Empty()) << "full density draws the full colour";
  // The landscape miniature: 66 x 48 at (16, 23).
  const Box touched = Find(0, true);
  EXPECT_GE(touched.left, 16);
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
  EXPECT_TRUE(Find(kRed).Empty());

  // Watermarks off: nothing drawn.
  Paper();
  RedText(u"SECRET", 0);
  SetOptionValue(ctx_, kField_zdmFuncSelectWaterMark, 0);
  EXPECT_EQ(Watermark(68, 50), 0);
  EXPECT_TRUE(Find(0, true).Empty());
}

TEST_F(WatermarkPreviewTest, ATiledImageFillsTheMiniatureOfEitherOrientation) {
  SetRedTiledImageWatermark(ctx_);
  struct Case {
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
  SetRedCopyProtectRows(ctx_);
  const RECT r{0, 0, kSide, kSide};
  auto draw = [&](ControlRecord* c, int reverse) {
    Paper();
    SetOptionValue(ctx_, kField_zdmCopyProtectFuncSelectReverse, uint64_t(reverse));
    EXPECT_EQ(DrawCopyProtectPreview(ctx_, c, 50, 69, nullptr, &r), 1);
    return PixelsOfDC(composition_, kSide, kSide);
  };
  // The miniature's right edge is at 24 + 48.
  ExpectRowsAlternate(draw(text, 0), draw(text, 1), 24 + 48);

  // The copy-guard pattern fills the whole miniature; a copy-protect that is off draws nothing.
  draw(pattern, 0);
  const Box filled = Find(kRed);
  EXPECT_EQ(filled.left, 24);
  EXPECT_EQ(filled.top, 15);
  EXPECT_EQ(filled.Width(), 48);
  EXPECT_EQ(filled.Height(), 67);
  SetOptionValue(ctx_, kField_zdmFuncSelectCopyProtect, 0);
  Paper();
  EXPECT_EQ(DrawCopyProtectPreview(ctx_, pattern, 50, 69, nullptr, &r), 0);
  EXPECT_EQ(DrawCopyProtectPreview(ctx_, preview_, 50, 69, nullptr, &r), 0);
}

// The previews as the sample printer's pages show them: after each change the
// picture control repaints, and the sheet's picture is written as a PNG file
// (page-<id>-preview-<n>.png in the build folder) and read back.
class PreviewOnPageTest : public UiSheetTest {
 protected:
  // The control's area of the sheet's picture, repainted and written to the
  // file; false with the message in *error.
  static bool Shot(WORD controlId, const std::string& file, Pixels& shot, std::string* error) {
    HWND page = ui::CurrentSheetPage(), sheet = GetParent(page), picture = GetDlgItem(page, controlId);
    if (!picture) return false;
    InvalidateRect(picture, nullptr, FALSE);
    // A file of this process's own: the same test runs alone and in its
    // program's whole run at the same time, and neither reads the other's.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zolp-" + std::to_string(getpid()) + "-" + file)).string();
    zolp::RgbPicture png;
    const bool read = ui::CapturePng(sheet, path, error) && zolp::ReadPng(path, png, error);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (!read) return false;
    RECT s{}, r{};
    GetWindowRect(sheet, &s);
    GetWindowRect(picture, &r);
    shot = Pixels{r.right - r.left, r.bottom - r.top, {}};
    for (LONG y = r.top - s.top; y < r.bottom - s.top; ++y)
      for (LONG x = r.left - s.left; x < r.right - s.left; ++x) {
        const uint32_t c = png.At(x, y);
        shot.at.push_back(RGB(BYTE(c >> 16), BYTE(c >> 8), BYTE(c)));
      }
    return true;
  }

  // The control's area of the sheet's picture after each change.
  std::vector<Pixels> Shots(SettingsContext* ctx, WORD pageId, WORD controlId,
                            const std::vector<std::function<void()>>& changes) {
    std::vector<Pixels> shots;
    std::string error;
    const std::string name = "page-" + std::to_string(pageId) + "-preview-";
    ui::Check("capture " + name, [&] {
      for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        Pixels p;
        if (!Shot(controlId, name + std::to_string(i + 1) + ".png", p, &error)) return;
        shots.push_back(std::move(p));
      }
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, {pageId});
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(error, "");
    EXPECT_EQ(shots.size(), changes.size()) << "control " << controlId << " of page " << pageId;
    return shots;
  }
};

// The sample's preview offers one paper picture for each paper size and print
// orientation: the one whose frame the watermark previews take.
TEST_F(PreviewOnPageTest, ThePreviewDrawsThePaperOfTheSizeAndOrientation) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  const ControlRecord* preview = FindControlByControlId(ctx, FindPageById(ctx, 1003), 2039);
  ASSERT_TRUE(preview && preview->optionNode);
  struct Case {
    uint64_t paper;  // dmPaperSize
    uint16_t upright, turned;
  } cases[] = {{9, 6001, 6002}, {1, 6004, 6003}, {8, 6005, 6006}, {11, 6009, 6010}, {5, 6011, 6012}, {37, 6013, 6014}};
  for (const Case& c : cases)
    for (uint64_t orientation : {1, 2}) {
      SetOptionValue(ctx, kField_dmPaperSize, c.paper);
      SetOptionValue(ctx, kField_dmOrientation, orientation);
      std::vector<uint16_t> drawn;
      for (const OptionValue* v = GetNextValueOfListOption(preview->optionNode, nullptr); v;
           v = GetNextValueOfListOption(preview->optionNode, v)) {
        const uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
        if (!IsOptionValueDisabled(preview->optionNode, choice, ctx)) drawn.push_back(choice);
      }
      EXPECT_EQ(drawn, (std::vector<uint16_t>{orientation == 1 ? c.upright : c.turned}))
          << "paper " << c.paper << ", orientation " << orientation;
    }
}

TEST_F(PreviewOnPageTest, TheEditPagesPreviewShowsTheWatermarkOnThePaperOfEitherOrientation) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  auto text = [ctx](int angle) {
    return [ctx, angle] {
      SetEightInchPaper(ctx);
      SetRedTextWatermark(ctx, u"TOP", angle);
    };
  };
  const std::vector<Pixels> shots = Shots(ctx, 1003, 2039,
                                          {
                                              [ctx] { SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 0); },
                                              text(0),
                                              text(90),
                                              [ctx] { SetRedTiledImageWatermark(ctx); },
                                              [ctx] { SetOptionValue(ctx, kField_dmOrientation, 2); },
                                          });
  ASSERT_EQ(shots.size(), 5u);
  for (const Pixels& shot : shots) EXPECT_TRUE(Find(shot, kPictureKeyColour).Empty());
  // The upright A4 paper alone.
  const Box paper = Find(shots[0], kPaperEdge);
  ASSERT_FALSE(paper.Empty());
  EXPECT_EQ(paper.Width(), 48);
  EXPECT_EQ(paper.Height(), 67);
  EXPECT_TRUE(Find(shots[0], kRed).Empty());
  // A red text at full density lies on the paper; turned by 90 degrees it stands.
  const Box line = Find(shots[1], kRed), turned = Find(shots[2], kRed);
  ASSERT_FALSE(line.Empty());
  ASSERT_FALSE(turned.Empty());
  EXPECT_TRUE(line.Inside(paper));
  EXPECT_TRUE(turned.Inside(paper));
  EXPECT_GT(line.Width(), line.Height());
  EXPECT_GT(turned.Height(), turned.Width());
  // A tiled image covers the miniature: 48 x 67 upright, 66 x 48 on the landscape paper.
  const Box upright = Find(shots[3], kRed), landscape = Find(shots[4], kRed);
  EXPECT_EQ(upright.Width(), 48);
  EXPECT_EQ(upright.Height(), 67);
  EXPECT_EQ(landscape.Width(), 66);
  EXPECT_EQ(landscape.Height(), 48);
}

TEST_F(PreviewOnPageTest, TheCopyProtectDialogsTextRowsAlternateUprightAndUpsideDown) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  auto rows = [ctx](int reverse) {
    return [ctx, reverse] {
      SetEightInchPaper(ctx);
      SetRedCopyProtectRows(ctx);
      SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectReverse, uint64_t(reverse));
    };
  };
  const std::vector<Pixels> shots = Shots(ctx, 4017, 2943, {rows(0), rows(1)});
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Find(shots[1], kPictureKeyColour).Empty());
  // The upright miniature, 48 wide, is centred two pixels left of the middle.
  ExpectRowsAlternate(shots[0], shots[1], shots[0].width / 2 - 24 - 2 + 48);
}

namespace {

// The pixels of `shot` that differ from `base`, and the tint of their colours.
struct Ink {
  Box box;
  bool red = false, blue = false;  // a pixel redder than blue, bluer than red
};

Ink InkAgainst(const Pixels& base, const Pixels& shot) {
  Ink ink;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const COLORREF c = shot.At(x, y);
      if (c == base.At(x, y)) continue;
      ink.box.left = std::min(ink.box.left, x), ink.box.right = std::max(ink.box.right, x);
      ink.box.top = std::min(ink.box.top, y), ink.box.bottom = std::max(ink.box.bottom, y);
      ink.red = ink.red || GetRValue(c) > GetBValue(c);
      ink.blue = ink.blue || GetBValue(c) > GetRValue(c);
    }
  return ink;
}

}  // namespace

// The sample's driver package brings its model list: a new printer starts with
// the model's five stamps, page 1003 lists them, and with the watermark on the
// preview draws the chosen one in its colour.
TEST_F(PreviewOnPageTest, TheSamplesStampsAreListedAndTheChosenOneIsPreviewed) {
  const std::string host = DriverFolderFile(u"KQ5CE172.ini");
  ASSERT_FALSE(host.empty());
  std::filesystem::copy_file(SourcePath("samples/KQ5CE172.ini"), host);
  CreateDirectoryW(u"C:\\_zolp", nullptr);  // where the user settings keep the stamps
  // The spooler's event once the driver files are in place.
  ASSERT_TRUE(PrinterEventEntry(const_cast<LPWSTR>(kPrinter), PRINTER_EVENT_INITIALIZE, 0, 0));
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);

  struct Stamp {
    const char16_t* text;
    bool red, blue;
  } const stamps[] = {{u"CONFIDENTIAL", false, false},
                      {u"DRAFT", true, false},
                      {u"COPY", false, true},
                      {u"URGENT", true, false},
                      {u"SAMPLE", false, false}};
  std::string error;
  std::vector<std::u16string> listed, loaded;
  Pixels off;
  std::vector<Pixels> shots;
  ui::Check("the stamp list, the watermark off", [&] {
    // The sample's output paper is the original's, so the preview sizes the
    // stamp to the A4 sheet at 600 dpi without help.
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmDstPaperWidthDot), 4960u);
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmDstPaperLengthDot), 7015u);
    listed = ComboItems(GetDlgItem(ui::CurrentSheetPage(), 2089));
    EXPECT_EQ(IsDlgButtonChecked(ui::CurrentSheetPage(), 2088), BST_UNCHECKED);
    Shot(2039, "page-1003-stamp-off.png", off, &error);
  });
  ui::Click(2088);
  for (const Stamp& s : stamps) {
    ui::ChooseComboText(2089, s.text);
    ui::Check("the preview of a stamp", [&] {
      WCHAR text[kTextBufferChars] = {};
      GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmWmChar), text);
      loaded.push_back(text);
      Pixels p;
      if (Shot(2039, "page-1003-stamp-" + std::to_string(shots.size()) + ".png", p, &error))
        shots.push_back(std::move(p));
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1003});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(error, "");

  std::vector<std::u16string> texts;
  for (const Stamp& s : stamps) texts.push_back(s.text);
  EXPECT_EQ(listed, texts);
  EXPECT_EQ(loaded, texts) << "the chosen stamp is the watermark";
  ASSERT_EQ(shots.size(), std::size(stamps));
  const Box paper = Find(off, kPaperEdge);
  ASSERT_FALSE(paper.Empty());
  for (size_t i = 0; i < shots.size(); ++i) {
    const Ink ink = InkAgainst(off, shots[i]);
    ASSERT_FALSE(ink.box.Empty()) << i;
    EXPECT_TRUE(ink.box.Inside(paper)) << i;
    EXPECT_EQ(ink.red, stamps[i].red) << i;
    EXPECT_EQ(ink.blue, stamps[i].blue) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(shots[i].at, shots[j].at) << i << " and " << j << " look alike";
  }
}
