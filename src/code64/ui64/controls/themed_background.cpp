// Themed page background.
#include "ui64/controls/themed_background.h"
#include <prsht.h>
#include <shlwapi.h>
#include <uxtheme.h>
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "ui64/sheets/page_procedure.h"

namespace {

// The theme library and the common controls are bound at each use.
typedef decltype(&OpenThemeData) OpenThemeDataProc;
typedef decltype(&CloseThemeData) CloseThemeDataProc;
typedef decltype(&DrawThemeBackground) DrawThemeBackgroundProc;
typedef decltype(&IsThemeActive) IsThemeActiveProc;

// A page of this flag is shown as a dialog of its own, not in the sheet.
constexpr uint32_t kPageSubDialog = 0x4;

template <class T>
T Proc(HMODULE module, const char* name) {
  // Gives null when the library lacks the export, so callers test the result before use. The step
  // through a plain function pointer avoids a direct cast between unrelated function types.
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

int GetCommonControlsVersion() {
  HMODULE module = LoadLibraryW(u"comctl32.dll");
  if (!module) return 0;
  int version = 0;
  if (auto get = Proc<DLLGETVERSIONPROC>(module, "DllGetVersion")) {
    // The structure's size has to be filled in before the call, since DllGetVersion uses it to
    // tell which layout it was given.
    DLLVERSIONINFO info{sizeof info, 0, 0, 0, 0};
    // Version 5.82 becomes 582 and 6.0 becomes 600, which is why the page background asks for more
    // than 599.
    if (get(&info) >= 0) version = int(info.dwMajorVersion * 100 + info.dwMinorVersion);
  }
  FreeLibrary(module);
  return version;
}

bool DrawThemedPageBackground(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, int width,
                              int height, int intoGivenRect) {
  HMODULE module = LoadLibraryW(u"UxTheme.DLL");
  if (!module) return false;
  auto open = Proc<OpenThemeDataProc>(module, "OpenThemeData");
  auto close = Proc<CloseThemeDataProc>(module, "CloseThemeData");
  auto draw = Proc<DrawThemeBackgroundProc>(module, "DrawThemeBackground");
  auto active = Proc<IsThemeActiveProc>(module, "IsThemeActive");
  bool drawn = false;
  HWND pageWindow = GetPageWindow(page);
  // The theme is opened only when all four calls were found, so a non-null handle also means that
  // each of them can be used below.
  HTHEME theme = open && close && draw && active ? open(pageWindow, u"Tab") : nullptr;
  if (theme) {
    HWND pictureWindow = control ? GetDlgItem(pageWindow, control->controlId) : nullptr;
    if (page && !(page->flags & kPageSubDialog) && !intoGivenRect && active() == 1 &&
        GetCommonControlsVersion() > 599 && ctx->workArea->pictures.background == GetSysColor(COLOR_BTNFACE) &&
        pictureWindow) {
      // The pane as the picture control sees it, clipped to the control.
      RECT pane{}, clip{};
      GetClientRect(pageWindow, &pane);
      SendMessageW(pageWindow, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pane));
      // Treats the rectangle as two points and moves it into the control's coordinates: for a
      // control 30 to the right in the page, a left edge of 0 becomes -30.
      MapWindowPoints(pageWindow, pictureWindow, reinterpret_cast<POINT*>(&pane), 2);
      GetClientRect(pictureWindow, &clip);
      // The clip must not reach beyond the bitmap behind `dc`, even if the control is larger.
      if (clip.right > width) clip.right = width;
      if (clip.bottom > height) clip.bottom = height;
      drawn = draw(theme, dc, TABP_PANE, 0, &pane, &clip) >= 0;
    }
    close(theme);
  }
  // Freed last, because the theme handle and the call pointers are usable only while the library
  // is loaded.
  FreeLibrary(module);
  return drawn;
}
