// User-mode drawing: device contexts and objects, shapes, text, palettes,
// window pictures saved as PNG files, and bitmaps, icons and menus of a
// resource bundle.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include "gdi/png_writer.h"
#include "test_root.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

// Fixture that gives each test a memory device context. A test that needs pixels calls Canvas
// first; bits_ then points into the section owned by bitmap_, so it is valid only until TearDown
// deletes that bitmap.
class Gdi : public MachineRootTest {
 protected:
  // The base class is set up first and torn down last, so the driver resets and the window cleanup
  // happen between the two.
  void SetUp() override {
    MachineRootTest::SetUp();
    ui::ResetDriver();
    dc_ = CreateCompatibleDC(nullptr);
  }
  // The old bitmap goes back first because DeleteObject refuses a bitmap that is still selected.
  // Both handles stay null in tests that never call Canvas, hence the two checks.
  void TearDown() override {
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    DeleteDC(dc_);
    ui::DestroyAllWindows();
    ui::ResetDriver();
    MachineRootTest::TearDown();
  }
  // A white 32-bit DIB section selected into the memory device context.
  void Canvas(int width, int height) {
    BITMAPINFO info{};
    // The negative height asks for rows from the top down. With 32 bits a pixel there is no row
    // padding either, so pixel (x, y) is bits_[y * width + x].
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // Replaces the whole settings file. The stream is a temporary that closes at the end of the
  // statement, so the setting is on disk before the caller's next drawing call.
  void SetDisplayBits(int bits) {
    std::ofstream(rootPath("machine.ini")) << "[display]\nBitsPerPixel=" << bits << "\n";
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

}  // namespace

TEST_F(Gdi, ShapesCoverTheirPixelsAndLinesLeaveOutTheirLastPixel) {
  Canvas(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(dc_, red);
  // Right and bottom edges are exclusive: 2 to 10 covers pixels 2 to 9. The default black pen
  // draws the outline and the selected brush fills the inside, so (9, 9) is black, (3, 3) red and
  // (10, 10) still white.
  EXPECT_TRUE(Rectangle(dc_, 2, 2, 10, 10));
  struct Case {
    int x, y;
    COLORREF colour;
  } cases[] = {
      {2, 2, kBlack}, {9, 9, kBlack}, {9, 2, kBlack}, {5, 5, kRed}, {3, 3, kRed}, {10, 10, kWhite}, {1, 1, kWhite}};
  for (const Case& c : cases) EXPECT_EQ(GetPixel(dc_, c.x, c.y), c.colour) << c.x << "," << c.y;
  // The pixels are stored as the DIB says: blue, green, red, unused.
  EXPECT_EQ(bits_[5 * 20 + 5], 0x00FF0000u);
  // Row 15 is clear of the rectangle above, so white at (10, 15) shows where the line ends and
  // white at (9, 14) that it is one pixel thick.
  MoveToEx(dc_, 0, 15, nullptr);
  EXPECT_TRUE(LineTo(dc_, 10, 15));
  EXPECT_EQ(GetPixel(dc_, 0, 15), kBlack);
  EXPECT_EQ(GetPixel(dc_, 9, 15), kBlack);
  EXPECT_EQ(GetPixel(dc_, 10, 15), kWhite);
  EXPECT_EQ(GetPixel(dc_, 9, 14), kWhite);
  // A viewport moves what follows; PatBlt with DSTINVERT flips the pixels.
  SetViewportOrgEx(dc_, 12, 12, nullptr);
  // With the origin at (12, 12) the 2 x 2 patch covers device pixels 12 and 13 each way, turning
  // white into black.
  EXPECT_TRUE(PatBlt(dc_, 0, 0, 2, 2, DSTINVERT));
  EXPECT_EQ(GetPixel(dc_, 0, 0), kBlack);
  // GetPixel takes logical coordinates too. Once the origin is back at zero, the same black pixel
  // has to be read as (12, 12), and (14, 14) lies just past the patch.
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(dc_, 12, 12), kBlack);
  EXPECT_EQ(GetPixel(dc_, 14, 14), kWhite);
  // A clip rectangle keeps drawing inside it.
  IntersectClipRect(dc_, 0, 0, 4, 20);
  // Asks for columns 0 to 19, of which the clip lets through 0 to 3.
  RECT wide{0, 18, 20, 20};
  FillRect(dc_, &wide, red);
  EXPECT_EQ(GetPixel(dc_, 3, 19), kRed);
  EXPECT_EQ(GetPixel(dc_, 4, 19), CLR_INVALID);  // outside the clip
  // A pixel outside the clip cannot be read, so whether column 4 stayed white shows only after the
  // clip is gone.
  SelectClipRgn(dc_, nullptr);
  EXPECT_EQ(GetPixel(dc_, 4, 19), kWhite);
  // An excluded rectangle keeps drawing out of it, also inside a clip.
  ExcludeClipRect(dc_, 2, 2, 6, 6);
  // The fill covers 0 to 7 each way less the hole at 2 to 5, so (1, 1) and (6, 6) are the nearest
  // diagonal pixels on either side of the hole.
  RECT all{0, 0, 8, 8};
  FillRect(dc_, &all, red);
  EXPECT_EQ(GetPixel(dc_, 1, 1), kRed);
  EXPECT_EQ(GetPixel(dc_, 6, 6), kRed);
  EXPECT_EQ(GetPixel(dc_, 3, 3), CLR_INVALID);
  // Clip changes add up until SelectClipRgn clears them. What remains here is columns 1 to 3 of
  // rows 0 to 3, less the earlier hole: (0, 1) falls to the new exclusion and (1, 5) to the
  // intersection.
  IntersectClipRect(dc_, 0, 0, 4, 4);
  ExcludeClipRect(dc_, 0, 0, 1, 4);
  EXPECT_EQ(GetPixel(dc_, 0, 1), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc_, 1, 1), kRed);
  EXPECT_EQ(GetPixel(dc_, 1, 5), CLR_INVALID);
  SelectClipRgn(dc_, nullptr);
  SelectObject(dc_, oldBrush);
  DeleteObject(red);
}

TEST_F(Gdi, ObjectsAreCheckedSelectedOnceAndNeverReused) {
  Canvas(4, 4);
  // A bitmap in a device context is neither deleted nor selected elsewhere.
  EXPECT_FALSE(DeleteObject(bitmap_));
  HDC other = CreateCompatibleDC(dc_);
  // The bitmap is still held by dc_, so the second context gets null and keeps what it had.
  EXPECT_EQ(SelectObject(other, bitmap_), nullptr);
  DeleteDC(other);
  HPEN pen = CreatePen(PS_SOLID, 3, kRed);
  LOGPEN described{};
  // The return value is the number of bytes written, so it must equal the size of the structure
  // that fits the object's kind.
  EXPECT_EQ(GetObjectW(pen, sizeof described, &described), int(sizeof described));
  EXPECT_EQ(described.lopnWidth.x, 3);
  EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
  EXPECT_EQ(GetObjectType(dc_), DWORD(OBJ_MEMDC));
  EXPECT_TRUE(DeleteObject(pen));
  // A deleted handle stays dead: deleting it again fails, its type reads as 0, and the next pen
  // gets another value, so a stale handle cannot come to name a new object.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  HPEN next = CreatePen(PS_SOLID, 1, kRed);
  EXPECT_NE(next, pen);
  DeleteObject(next);
  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), DWORD(OBJ_BRUSH));
  DIBSECTION ds{};
  // Passing the size of a DIBSECTION returns the header as well as the bitmap. The height keeps
  // the minus sign given by Canvas, and the pixel pointer is the one CreateDIBSection handed out.
  EXPECT_EQ(GetObjectW(bitmap_, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(ds.dsBmih.biHeight, -4);
  EXPECT_EQ(ds.dsBm.bmBits, bits_);
}

TEST_F(Gdi, TextIsDrawnInsideItsExtentInTheTextColour) {
  Canvas(120, 40);
  // A negative height sets the character height, not the height of the whole cell, so the test
  // compares against the metrics and not against 16.
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(dc_, font);
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"Hello", 5, &extent));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_GT(extent.cx, 20);
  EXPECT_EQ(extent.cy, tm.tmHeight);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, kRed);
  ASSERT_TRUE(TextOutW(dc_, 10, 5, u"Hello", 5));
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      COLORREF c = GetPixel(dc_, x, y);
      // Glyph edges must not be blended: each pixel is exactly the text colour or the background.
      EXPECT_TRUE(c == kRed || c == kWhite);
      // The box is half open, like the rectangles: it starts at the TextOutW position (10, 5) and
      // leaves out its right and bottom limits.
      bool in = x >= 10 && x < 10 + extent.cx && y >= 5 && y < 5 + extent.cy;
      if (c == kRed) (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  // DrawTextW measures like the extent, and breaks lines between words.
  RECT r{0, 0, 500, 0};
  // DT_CALCRECT draws nothing; it returns the text height and sets the rectangle to the measured
  // width, here from 500 down to that of the word.
  EXPECT_EQ(DrawTextW(dc_, u"Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(r.right, extent.cx);
  // Two pixels more than one word leaves no room for a space and a second one, so the text must
  // take two lines.
  RECT narrow{0, 0, extent.cx + 2, 0};
  EXPECT_EQ(DrawTextW(dc_, u"Hello Hello", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
  // "&&" is one ampersand, "&x" marks x.
  RECT a{0, 0, 500, 0}, b{0, 0, 500, 0};
  DrawTextW(dc_, u"&Hello", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.right, extent.cx);
  // DT_NOPREFIX makes the ampersand an ordinary character with a width of its own, so the same
  // string measures wider than before.
  DrawTextW(dc_, u"&Hello", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(b.right, extent.cx);
  // The font must leave the device context before it is deleted; a stock font takes its place
  // because the first SelectObject result was not kept.
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

namespace {
// Results gathered by Collect. Entry i of faces and entry i of types describe the same family;
// stopAfter 0 means no limit.
struct Enumerated {
  std::vector<std::u16string> faces;
  std::vector<DWORD> types;
  int stopAfter = 0;
};
// The enumeration passes data through unchanged, so it must be the address of an Enumerated that
// outlives the call. EnumFontFamiliesW returns the last callback result, which is why the tests
// expect 1 after a full run and 0 after a stop.
int CALLBACK Collect(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<Enumerated*>(data);
  seen->faces.push_back(font->lfFaceName);
  seen->types.push_back(type);
  // TrueType families say so in their metrics too.
  EXPECT_EQ((metrics->tmPitchAndFamily & TMPF_TRUETYPE) != 0, type == TRUETYPE_FONTTYPE);
  EXPECT_GT(metrics->tmHeight, 0);
  // With stopAfter 2 the first call sees one face and returns 1, the second sees two and returns
  // 0, leaving exactly two entries.
  return seen->stopAfter && int(seen->faces.size()) >= seen->stopAfter ? 0 : 1;
}
}  // namespace

TEST_F(Gdi, FontFamiliesAreEnumeratedOnceEachWithTheirType) {
  Enumerated all;
  EXPECT_EQ(EnumFontFamiliesW(dc_, nullptr, Collect, LPARAM(&all)), 1);
  // Looks up a face's type. A missing face gives 0, which is none of the font type values, so the
  // expectation fails instead of passing by accident.
  auto type = [&](const std::u16string& face) {
    for (size_t i = 0; i < all.faces.size(); ++i)
      if (all.faces[i] == face) return all.types[i];
    return DWORD(0);
  };
  EXPECT_EQ(type(u"Arial"), DWORD(TRUETYPE_FONTTYPE));
  EXPECT_EQ(type(u"Terminal"), DWORD(RASTER_FONTTYPE));
  // The count must be exactly 1: a family reported once for each of its styles would fail here.
  EXPECT_EQ(std::count(all.faces.begin(), all.faces.end(), u"DejaVu Sans"), 1);
  // One family by name (without case), and a callback that stops.
  Enumerated one;
  EXPECT_EQ(EnumFontFamiliesW(dc_, u"times new roman", Collect, LPARAM(&one)), 1);
  // The name was asked for in lower case, but the callback gets the family's own spelling.
  EXPECT_EQ(one.faces, std::vector<std::u16string>{u"Times New Roman"});
  Enumerated first;
  first.stopAfter = 2;
  EXPECT_EQ(EnumFontFamiliesW(dc_, nullptr, Collect, LPARAM(&first)), 0);
  EXPECT_EQ(first.faces.size(), 2u);
}

TEST_F(Gdi, NearestColoursFollowThePaletteDisplaySetting) {
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  const COLORREF probe = RGB(51, 51, 255);
  EXPECT_EQ(GetNearestColor(display, probe), probe);
  EXPECT_EQ(GetDeviceCaps(display, RASTERCAPS) & RC_PALETTE, 0);
  // The device context is already open at this point, so the expectations below also require the
  // setting to be looked up after creation, not fixed by CreateDCW.
  SetDisplayBits(8);
  EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 8);
  EXPECT_NE(GetDeviceCaps(display, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetNearestColor(display, probe), RGB(0, 0, 255));  // the static blue
  // A realized palette brings its colours to the display.
  struct {
    // LOGPALETTE ends in an array of one entry; the member after it supplies the second, and
    // CreatePalette reads both through head because the count is 2.
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } log{{0x300, 2, {{51, 51, 255, 0}}}, {{10, 20, 30, 0}}};
  HPALETTE palette = CreatePalette(&log.head);
  ASSERT_NE(palette, nullptr);
  // Red differs by 2 from entry 1 (10, 20, 30), while entry 0 is far away in blue.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(12, 20, 30)), 1u);
  HPALETTE old = SelectPalette(display, palette, FALSE);
  // The result is the number of entries mapped, here both. Entry 0 is the probe colour, so the
  // probe now comes back exact instead of as the static blue.
  EXPECT_EQ(RealizePalette(display), 2u);
  EXPECT_EQ(GetNearestColor(display, probe), probe);
  PALETTEENTRY e{};
  EXPECT_EQ(GetPaletteEntries(palette, 1, 1, &e), 1u);
  EXPECT_EQ(e.peGreen, 20);
  // The former palette goes back first so that the new one is no longer in use when deleted.
  SelectPalette(display, old, FALSE);
  DeleteObject(palette);
  DeleteDC(display);
}

TEST_F(Gdi, WindowPicturesShowTheStandardLookAndSaveAsPng) {
  HWND dialog = CreateWindowExW(0, u"#32770", u"Pictures", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  HWND button = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE, 20, 30, 80, 24, dialog,
                                reinterpret_cast<HMENU>(IDOK), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  // The window's own drawing lands in its picture at the child's place.
  HDC hdc = GetDC(button);
  // Button position (40, 12) is picture position (60, 42), as the button sits at (20, 30) in the
  // dialog.
  SetPixel(hdc, 40, 12, kRed);
  ReleaseDC(button, hdc);
  std::string path = rootPath("dialog.png"), error;
  ASSERT_TRUE(ui::CapturePng(dialog, path, &error)) << error;
  zolp::RgbPicture picture;
  ASSERT_TRUE(zolp::ReadPng(path, picture, &error)) << error;
  ASSERT_EQ(picture.width, 200);
  ASSERT_EQ(picture.height, 100);
  // A COLORREF keeps red in its low byte, while the picture keeps it in bits 16 to 23: RGB(255, 0,
  // 0) is 0x0000FF and becomes 0xFF0000.
  auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
  EXPECT_EQ(picture.At(5, 5), rgb(GetSysColor(COLOR_BTNFACE)));
  // The bottom right pixel of the 80 x 24 button, (99, 53) in the picture.
  EXPECT_EQ(picture.At(20 + 79, 30 + 23), rgb(GetSysColor(COLOR_3DDKSHADOW)));  // the button's edge
  // The paint ran after the pixel was set: the button face covers it.
  EXPECT_EQ(picture.At(60, 42), rgb(GetSysColor(COLOR_BTNFACE)));
  int text = 0;
  for (LONG y = 30; y < 54; ++y)
    for (LONG x = 20; x < 100; ++x) text += picture.At(x, y) == rgb(GetSysColor(COLOR_BTNTEXT));
  EXPECT_GT(text, 5);  // "OK"
  // A script step captures into the capture folder, by a plain name only.
  ui::SetCaptureFolder(root());
  ui::Capture("../escape");
  ui::Capture("second");
  // Both calls count as steps, the one with a path in its name included, so a name is not turned
  // down when its step is added.
  EXPECT_EQ(ui::StepsLeft(), 2u);
}

TEST_F(Gdi, BundlesGiveBitmapsIconsAndMenus) {
  std::filesystem::create_directories(rootPath("c/drivers"));
  // Compiles the resource script straight into the folder that the machine sees as C:\drivers. The
  // single quotes keep each path one shell argument.
  std::string command = "'" + BinaryPath("bin/zolpres") + "' '" + SourcePath("tests/platform/src/gdi/pictures/pictures.rcs") +
                        "' '" + rootPath("c/drivers/ZA5ZC1XX.DLL") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  HMODULE bundle = LoadLibraryExW(u"C:\\drivers\\ZA5ZC1XX.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(bundle, nullptr) << GetLastError();
  // Bitmaps keep their depth and colour table.
  HBITMAP four = LoadBitmapW(bundle, MAKEINTRESOURCEW(6228));
  HBITMAP eight = LoadBitmapW(bundle, MAKEINTRESOURCEW(6230));
  ASSERT_TRUE(four && eight);
  BITMAP bm{};
  GetObjectW(four, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 4);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 12);
  // Canvas was not called, so old is the context's default bitmap. It has to return before the
  // loaded bitmaps can be deleted; selecting the second one already frees the first.
  HGDIOBJ old = SelectObject(dc_, four);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 0, 11), kWhite);
  EXPECT_EQ(GetPixel(dc_, 4, 3), kRed);
  SelectObject(dc_, eight);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(204, 0, 51));
  EXPECT_EQ(GetPixel(dc_, 2, 2), RGB(0, 200, 0));
  SelectObject(dc_, old);
  EXPECT_EQ(LoadBitmapW(bundle, MAKEINTRESOURCEW(10001)), nullptr);
  // The last error is read directly after the failed load, before another call can change it.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  // An icon's mask marks its transparent colour; the picture is black there.
  HICON icon = LoadIconW(bundle, MAKEINTRESOURCEW(64082));
  ASSERT_NE(icon, nullptr);
  // Loading the same icon again gives the same handle: loaded icons are shared, and the test does
  // not destroy them.
  EXPECT_EQ(LoadIconW(bundle, MAKEINTRESOURCEW(64082)), icon);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  old = SelectObject(dc_, info.hbmMask);
  // White in the mask means the background shows through, black means the icon's own pixel is
  // drawn.
  EXPECT_EQ(GetPixel(dc_, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dc_, 5, 5), kBlack);
  SelectObject(dc_, info.hbmColor);
  EXPECT_EQ(GetPixel(dc_, 0, 0), kBlack);
  SelectObject(dc_, old);
  HICON opaque = LoadIconW(bundle, MAKEINTRESOURCEW(64083));
  ASSERT_TRUE(GetIconInfo(opaque, &info));
  old = SelectObject(dc_, info.hbmMask);
  // This icon's corner is opaque, so the mask is black there and the picture keeps its white, the
  // reverse of the icon before.
  EXPECT_EQ(GetPixel(dc_, 0, 0), kBlack);
  SelectObject(dc_, info.hbmColor);
  EXPECT_EQ(GetPixel(dc_, 0, 0), kWhite);
  SelectObject(dc_, old);
  // A cursor is an icon with its hot spot.
  HCURSOR cursor = LoadCursorW(bundle, MAKEINTRESOURCEW(8000));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(LoadCursorW(bundle, MAKEINTRESOURCEW(8000)), cursor);
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  // GetIconInfo serves both kinds; fIcon tells them apart, and the hot spot is checked with two
  // different numbers so that swapped axes would show.
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 3u);
  EXPECT_EQ(info.yHotspot, 4u);
  old = SelectObject(dc_, info.hbmMask);
  EXPECT_EQ(GetPixel(dc_, 0, 0), kWhite);
  SelectObject(dc_, old);
  EXPECT_EQ(LoadCursorW(bundle, MAKEINTRESOURCEW(64082)), nullptr);  // an icon is not a cursor
  // Menus keep their tree, ids, texts and states.
  HMENU menu = LoadMenuW(bundle, MAKEINTRESOURCEW(300));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 301u);
  // An entry that opens a submenu has no command id, which is reported as -1.
  EXPECT_EQ(GetMenuItemID(menu, 0), UINT(-1));
  WCHAR text[16];
  // The result counts characters without the terminator but with the ampersand, which is kept in
  // the text: five for "E&xit".
  EXPECT_EQ(GetMenuStringW(menu, 302, text, 16, MF_BYCOMMAND), 5);
  EXPECT_EQ(std::u16string(text), u"E&xit");
  EXPECT_NE(GetMenuState(menu, 302, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(menu, 310, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_NE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_TRUE(DestroyMenu(menu));
  // Destroying a menu takes its submenus along, so the submenu's handle is now invalid and its
  // count is -1.
  EXPECT_EQ(GetMenuItemCount(file), -1);
  DeleteObject(four);
  DeleteObject(eight);
  FreeLibrary(bundle);
}

TEST_F(Gdi, TheResourceCompilerRefusesBadPictures) {
  std::filesystem::create_directories(rootPath("src"));
  // Six bytes: the BMP signature, but less than the 14 bytes of a BMP file header.
  std::ofstream(rootPath("src/short.bmp"), std::ios::binary) << "BM0123";
  std::filesystem::copy_file(SourcePath("tests/platform/src/gdi/pictures/icon4.bmp"), rootPath("src/icon4.bmp"),
                             std::filesystem::copy_options::overwrite_existing);
  struct Case {
    const char* source;
  } cases[] = {
      {"@bitmap 1, short.bmp\n"},
      {"@bitmap 1, missing.bmp\n"},
      {"@icon 1, short.bmp, 12345G\n"},
      {"@cursor 1, icon4.bmp\n"},                       // no hot spot
      {"@cursor 1, icon4.bmp, 99, 0\n"},                // a hot spot outside
      {"@menu 5\npopup \"a\"\nitem 1, \"b\"\n@end\n"},  // popup without end
      {"@menu 5\nitem x, \"b\"\n@end\n"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same script, and the stream closes at the end of the statement, so
    // the compiler reads the finished text.
    std::ofstream(rootPath("src/bad.rcs"), std::ios::trunc) << c.source;
    std::string command = "'" + BinaryPath("bin/zolpres") + "' '" + rootPath("src/bad.rcs") + "' '" +
                          rootPath("out.dll") + "' 2>/dev/null";
    // A refusal is any exit status but zero. Its error output is expected and dropped, so the
    // script text is printed to identify a case that was wrongly accepted.
    EXPECT_NE(std::system(command.c_str()), 0) << c.source;
  }
}

TEST_F(Gdi, BlitsApplyTheirRasterOperationsFromATable) {
  Canvas(1, 1);
  // Source and target: a 32-bit bitmap in a second memory device context.
  HDC src = CreateCompatibleDC(dc_);
  HBITMAP srcBitmap = CreateCompatibleBitmap(dc_, 1, 1);
  HGDIOBJ oldSrc = SelectObject(src, srcBitmap);
  // The red bytes 0xF0, 0xCC and 0xAA between them hold all eight combinations of target, source
  // and pattern bits, so each bit of an operation's table is exercised.
  const COLORREF d = RGB(0xF0, 0x0F, 0x3C), s = RGB(0xCC, 0x33, 0x55), p = RGB(0xAA, 0x66, 0x0F);
  HBRUSH brush = CreateSolidBrush(p);
  HGDIOBJ oldBrush = SelectObject(dc_, brush);
  SetPixel(src, 0, 0, s);
  // Each result bit is the ROP3's bit at index pattern * 4 + source * 2 + target.
  auto expected = [&](DWORD rop) {
    // Bits 16 to 23 of the operation code are its truth table; for SRCCOPY, 0x00CC0020, that is
    // 0xCC.
    BYTE rop3 = BYTE(rop >> 16);
    COLORREF out = 0;
    for (int bit = 0; bit < 24; ++bit) {
      // For SRCCOPY at bit 7 all three inputs are 1, index 7, and 0xCC has that bit set; at bit 5
      // pattern and target are 1 but source is 0, index 5, which is clear. Both results equal the
      // source bit.
      int index = int((p >> bit) & 1) << 2 | int((s >> bit) & 1) << 1 | int((d >> bit) & 1);
      out |= COLORREF((rop3 >> index) & 1) << bit;
    }
    return out;
  };
  const DWORD rops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                        MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
  for (DWORD rop : rops) {
    // Each operation overwrites the target, so it is set again before the next.
    SetPixel(dc_, 0, 0, d);
    EXPECT_TRUE(BitBlt(dc_, 0, 0, 1, 1, src, 0, 0, rop)) << std::hex << rop;
    EXPECT_EQ(GetPixel(dc_, 0, 0), expected(rop)) << std::hex << rop;
  }
  // FillRect tiles a hatch in the brush colour over the background colour.
  HBRUSH cross = CreateHatchBrush(HS_CROSS, kRed);
  HBITMAP canvas = CreateBitmap(8, 8, 1, 32, nullptr);
  SelectObject(src, canvas);
  RECT all{0, 0, 8, 8};
  ASSERT_TRUE(FillRect(src, &all, cross));
  int red = 0, white = 0;
  // A pixel of a third colour adds 0 to either count, so it would leave the totals short of 64.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) (GetPixel(src, x, y) == kRed ? red : white) += GetPixel(src, x, y) == kWhite || GetPixel(src, x, y) == kRed;
  // The row and the column share a pixel: 8 + 8 - 1 = 15, which leaves 64 - 15 = 49 for the
  // background.
  EXPECT_EQ(red, 15);  // one row and one column of the 8 x 8 cell
  EXPECT_EQ(white, 49);
  DeleteObject(cross);
  SelectObject(dc_, oldBrush);
  DeleteObject(brush);
  SelectObject(src, oldSrc);
  DeleteObject(canvas);
  DeleteObject(srcBitmap);
  DeleteDC(src);
}

TEST_F(Gdi, DibsOfEveryDepthGoInAndComeOutWithTheirColours) {
  // A 4 x 2 picture: red, green, blue, white over black, grey, black, white.
  const COLORREF colours[8] = {kRed, RGB(0, 255, 0), RGB(0, 0, 255), kWhite, kBlack, RGB(128, 128, 128), kBlack, kWhite};
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    // Laid out like a BITMAPINFO with room for the largest colour table, 256 entries. GetDIBits
    // fills in the table and SetDIBits reads it back, so both must be given the same object.
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD table[256];
    } info{};
    info.h = {sizeof(BITMAPINFOHEADER), 4, -2, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    // Paint the picture into a 32-bit bitmap, move it out at this depth and
    // back into a fresh 32-bit bitmap.
    HBITMAP first = CreateBitmap(4, 2, 1, 32, nullptr), second = CreateBitmap(4, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc_, first);
    // Index 5 lands at (1, 1), the second pixel of the lower row.
    for (int i = 0; i < 8; ++i) SetPixel(dc_, i % 4, i / 4, colours[i]);
    // GetDIBits and SetDIBits need their bitmap out of any device context, so each is selected
    // only while its pixels are set or read.
    SelectObject(dc_, old);
    // Rows are padded to four bytes; the largest case, 32 bits, needs 4 * 4 * 2 = 32 bytes, so 64
    // is enough for each depth.
    std::vector<BYTE> bits_(64);
    ASSERT_EQ(GetDIBits(dc_, first, 0, 2, bits_.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2) << bits;
    ASSERT_EQ(SetDIBits(dc_, second, 0, 2, bits_.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2) << bits;
    old = SelectObject(dc_, second);
    for (int i = 0; i < 8; ++i) {
      // At one bit the expected colour is worked out from weighted lightness: red gives 76 and
      // blue 28, so both become black, while green gives 150 and becomes white.
      COLORREF c = colours[i], got = GetPixel(dc_, i % 4, i / 4);
      // One bit: black or white by the colour's lightness.
      if (bits == 1) c = (30 * GetRValue(c) + 59 * GetGValue(c) + 11 * GetBValue(c)) / 100 >= 128 ? kWhite : kBlack;
      if (bits == 1 && i == 5) continue;  // grey falls either way
      // 16 bits keep five bits a channel; the 8-bit table's greys are steps of 6 or 7.
      int slack = bits == 16 ? 8 : bits == 8 ? 4
                                             : 0;
      // With no slack at 4 bits, the grey of 128 must be in the 16-colour table exactly.
      EXPECT_NEAR(GetRValue(got), GetRValue(c), slack) << bits << " " << i;
      EXPECT_NEAR(GetBValue(got), GetBValue(c), slack) << bits << " " << i;
    }
    SelectObject(dc_, old);
    DeleteObject(first);
    DeleteObject(second);
  }
}

TEST_F(Gdi, IconsDrawOverTheBackgroundAndStretchesScale) {
  Canvas(40, 40);
  // A background colour that the checked icon pixels do not have, so finding it after DrawIcon
  // proves the pixel was skipped.
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  RECT all{0, 0, 40, 40};
  FillRect(dc_, &all, green);
  std::filesystem::create_directories(rootPath("c/drivers"));
  std::string command = "'" + BinaryPath("bin/zolpres") + "' '" + SourcePath("tests/platform/src/gdi/pictures/pictures.rcs") +
                        "' '" + rootPath("c/drivers/ZA5ZC1XX.DLL") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  HMODULE bundle = LoadLibraryExW(u"C:\\drivers\\ZA5ZC1XX.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HICON icon = LoadIconW(bundle, MAKEINTRESOURCEW(64082));
  ASSERT_TRUE(DrawIcon(dc_, 10, 10, icon));
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 128, 0));  // transparent white
  // Drawn at (10, 10), this is the icon's own pixel (5, 5), one its mask marks as opaque.
  EXPECT_EQ(GetPixel(dc_, 15, 15), kBlack);          // the square
  // StretchBlt doubles a 4-bit picture.
  HBITMAP picture = LoadBitmapW(bundle, MAKEINTRESOURCEW(6228));
  HDC src = CreateCompatibleDC(dc_);
  HGDIOBJ old = SelectObject(src, picture);
  // This mode repeats or drops pixels without blending them, so exact colours can be expected
  // after scaling.
  SetStretchBltMode(dc_, COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(dc_, 0, 0, 32, 24, src, 0, 0, 16, 12, SRCCOPY));
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(0, 0, 255));
  // At double size target (9, 7) comes from source (4, 3), dividing by two and rounding down;
  // likewise (2, 22) comes from (1, 11).
  EXPECT_EQ(GetPixel(dc_, 9, 7), kRed);
  EXPECT_EQ(GetPixel(dc_, 2, 22), kWhite);
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(picture);
  // FillRect took the brush as an argument and it was never selected, so it can be deleted without
  // restoring another.
  DeleteObject(green);
  FreeLibrary(bundle);
}
