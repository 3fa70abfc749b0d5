// Visual styles and the common controls' version from the machine settings,
// and points mapped between windows.
#include <gtest/gtest.h>
#include <fstream>
#include <shlwapi.h>
#include <string>
#include <uxtheme.h>
#include "test_root.h"
#include "windows/window_driver.h"

namespace {

class VisualStyles : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    zolp::ui::ResetDriver();
  }
  void TearDown() override {
    zolp::ui::DestroyAllWindows();
    zolp::ui::ResetDriver();
    MachineRootTest::TearDown();
  }
  // Each call replaces the whole file, so settings from an earlier call are gone. The text may
  // open further sections of its own, as the [windows] one below does. The tests expect the next
  // call to follow the new settings without reloading the library.
  void Display(const std::string& lines) { std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[display]\n"
                                                                                                   << lines; }
};

}  // namespace

TEST_F(VisualStyles, ThemesAndVersionFollowTheMachine) {
  HMODULE theme = LoadLibraryW(u"UxTheme.DLL");
  ASSERT_TRUE(theme);
  Display("ThemeActive=0\n");
  EXPECT_FALSE(IsThemeActive());
  // With themes off, even a class that has theme data gives no handle.
  EXPECT_EQ(OpenThemeData(nullptr, u"Tab"), nullptr);
  Display("ThemeActive=1\n[windows]\nCommonControls=5.82\n");
  EXPECT_TRUE(IsThemeActive());
  EXPECT_EQ(OpenThemeData(nullptr, u"Button"), nullptr);
  // The class list is tried name by name without regard to case: Button alone gave nothing above,
  // so the handle comes from TAB.
  HTHEME tab = OpenThemeData(nullptr, u"Button;TAB");
  ASSERT_NE(tab, nullptr);
  auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(LoadLibraryW(u"comctl32.dll"), "DllGetVersion"));
  ASSERT_TRUE(getVersion);
  // The size field must be set before the call. The setting 5.82 comes back split, as major 5 and
  // minor 82.
  DLLVERSIONINFO version{sizeof version, 0, 0, 0, 0};
  EXPECT_EQ(getVersion(&version), S_OK);
  EXPECT_EQ(version.dwMajorVersion, 5u);
  EXPECT_EQ(version.dwMinorVersion, 82u);
  // Eight bytes cannot hold the five DWORDs of the structure, so the call refuses it.
  version.cbSize = 8;
  EXPECT_EQ(getVersion(&version), E_INVALIDARG);

  // The pane's gradient, inside the clip only.
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, 20 by 40 pixels at 32 bits each.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, canvas);
  // The clip is the left half of the pane. Pixel (15, 5) lies in the pane but outside the clip, so
  // it must keep the black laid down first.
  RECT all{0, 0, 20, 40}, clip{0, 0, 10, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(DrawThemeBackground(tab, dc, TABP_PANE, 0, &all, &clip), S_OK);
  COLORREF top = GetPixel(dc, 0, 0), bottom = GetPixel(dc, 0, 39);
  EXPECT_EQ(top, RGB(252, 252, 254));
  // The blue part must fall from top to bottom; the exact bottom colour is left open.
  EXPECT_LT(GetBValue(bottom), GetBValue(top));
  EXPECT_EQ(GetPixel(dc, 15, 5), RGB(0, 0, 0));
  EXPECT_EQ(CloseThemeData(tab), S_OK);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  FreeLibrary(theme);
  // A machine without the library shows classic pages.
  std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[machine]\nMissingLibraries=UxTheme.dll\n";
  // The setting spells the name with a small .dll, so the match ignores case.
  EXPECT_EQ(LoadLibraryW(u"UxTheme.DLL"), nullptr);
}

TEST_F(VisualStyles, AWindowsOwnClassListReplacesTheCallers) {
  Display("ThemeActive=1\n");
  // Two windows, so that a list set on one can be seen to leave the other alone.
  HWND a = CreateWindowExW(0, u"ScrollBar", u"", WS_POPUP, 0, 0, 100, 16, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"ScrollBar", u"", WS_POPUP, 0, 0, 100, 16, nullptr, nullptr, nullptr, nullptr);
  auto set = reinterpret_cast<HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR)>(
      GetProcAddress(LoadLibraryW(u"UxTheme.DLL"), "SetWindowTheme"));
  ASSERT_TRUE(set) << "found by name, as the driver looks it up";
  EXPECT_EQ(set(a, u" ", u" "), S_OK);
  EXPECT_EQ(OpenThemeData(a, u"Tab"), nullptr) << "a blank list names no class: no visual styles";
  // Window b has no list of its own yet, so the blank one on a must not matter here.
  HTHEME other = OpenThemeData(b, u"Tab");
  EXPECT_NE(other, nullptr);
  CloseThemeData(other);
  EXPECT_EQ(set(b, nullptr, u"Tab"), S_OK);
  // Button has no theme data of its own, as the test above shows, so a handle here can only come
  // from the window's Tab list.
  HTHEME own = OpenThemeData(b, u"Button");
  EXPECT_NE(own, nullptr) << "the window's list in place of the caller's";
  CloseThemeData(own);
  EXPECT_EQ(set(a, nullptr, nullptr), S_OK);
  HTHEME back = OpenThemeData(a, u"Tab");
  EXPECT_NE(back, nullptr) << "no list: the caller's again";
  CloseThemeData(back);
  DestroyWindow(a);
  // The handle no longer names a window, so even a list that was accepted before is refused.
  EXPECT_EQ(set(a, nullptr, u" "), E_INVALIDARG);
  DestroyWindow(b);
}

TEST_F(VisualStyles, PointsMapBetweenWindows) {
  // A popup without a border, so its client area starts at its corner (50, 40) and the child's at
  // (60, 30) inside it.
  HWND top = CreateWindowExW(0, u"#32770", u"Top", WS_POPUP, 50, 40, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD, 60, 30, 100, 50, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && child);
  POINT points[2] = {{0, 0}, {300, 200}};
  // The result packs the horizontal shift in the low word and the vertical one in the high word.
  // The WORD casts keep the sign bits of -60 from spilling into the upper half.
  EXPECT_EQ(MapWindowPoints(top, child, points, 2), int(WORD(-60) | DWORD(WORD(-30)) << 16));
  EXPECT_EQ(points[0].x, -60);
  EXPECT_EQ(points[0].y, -30);
  // The shift applies to each point of the array: 300 - 60 = 240.
  EXPECT_EQ(points[1].x, 240);
  POINT screen{0, 0};
  // A null target means the screen, so the child's origin lands at 50 + 60 = 110 and 40 + 30 = 70.
  MapWindowPoints(child, nullptr, &screen, 1);
  EXPECT_EQ(screen.x, 110);
  EXPECT_EQ(screen.y, 70);
  DestroyWindow(child);
  // Between live windows the shift would be (60, 30), so zero can only mean failure here.
  EXPECT_EQ(MapWindowPoints(child, top, &screen, 1), 0);
}
