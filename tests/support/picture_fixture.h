// The sample printer with both of the model's resource bundles in its
// driver folder, a colour model, and a 32-bit canvas that can stand as the
// shared target of the pictures.
#pragma once
#include <windows.h>
#include <filesystem>
#include <map>
#include <string>
#include "files/path_map.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/sheets/page_procedure.h"

constexpr int kPictureControlId = 2100;

class PictureTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx = Context(Open());
    ASSERT_TRUE(ctx);
    SetOptionValue(ctx, kField_zdmMachineTypeColor, 1);
    target_ = CreateCompatibleDC(nullptr);
  }
  void TearDown() override {
    if (old_) SelectObject(target_, old_);
    if (canvas_) DeleteObject(canvas_);
    DeleteDC(target_);
    UiSheetTest::TearDown();
  }

  // A 32-bit canvas of one colour as the shared target the pictures go to.
  void Canvas(int width, int height, COLORREF colour) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    canvas_ = CreateDIBSection(target_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    ASSERT_NE(canvas_, nullptr);
    old_ = SelectObject(target_, canvas_);
    width_ = width;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width, height};
    FillRect(target_, &all, brush);
    DeleteObject(brush);
    ctx->workArea->pictures.sharedTarget = target_;
  }
  COLORREF Pixel(int x, int y) { return GetPixel(target_, x, y); }
  // How often each colour appears in the rectangle.
  std::map<COLORREF, int> Colours(int left, int top, int right, int bottom) {
    std::map<COLORREF, int> seen;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ++seen[Pixel(x, y)];
    return seen;
  }
  // A page window with a picture control, as the sheets show them.
  HWND PageWithControl(PageRecord& page, ControlRecord& control, WNDPROC pictureProc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = pictureProc;
    wc.lpszClassName = u"ZolpPictureTest";
    // A class is process-wide: one left by an earlier test would keep its
    // procedure, so each test makes it anew with its own.
    UnregisterClassW(wc.lpszClassName, nullptr);
    EXPECT_NE(RegisterClassExW(&wc), 0);
    HWND pageWindow = CreateWindowExW(0, u"#32770", u"Page", WS_POPUP | WS_VISIBLE, 50, 40, 300, 220, nullptr,
                                      nullptr, nullptr, nullptr);
    HWND picture = CreateWindowExW(0, u"ZolpPictureTest", u"", WS_CHILD | WS_VISIBLE, 60, 50, 108, 91, pageWindow,
                                   reinterpret_cast<HMENU>(intptr_t(kPictureControlId)), nullptr, nullptr);
    EXPECT_TRUE(pageWindow && picture);
    page = PageRecord{};
    page.pageId = 1002;
    page.flags = 1;
    SetPageWindow(&page, pageWindow);
    control = ControlRecord{};
    control.controlId = kPictureControlId;
    return picture;
  }
  void SetTheme(bool active, int commonControls = 610) {
    // The version as "major.minor": 610 is 6.10.
    SetMachine("[display]\nThemeActive=" + std::to_string(active ? 1 : 0) + "\n[windows]\nCommonControls=" +
               std::to_string(commonControls / 100) + "." + std::to_string(commonControls % 100) + "\n");
  }

  SettingsContext* ctx = nullptr;
  HDC target_ = nullptr;
  HBITMAP canvas_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
  int width_ = 0;
};
