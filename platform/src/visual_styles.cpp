// Visual styles and the common controls' version, from the machine settings.
#include "uxtheme.h"
#include <algorithm>
#include <cctype>
#include <string>
#include "last_error.h"
#include "machine.h"
#include "utf.h"

using namespace zolp;

namespace {

// The one theme every window shares: the handle only has to be non-null.
int g_tabTheme;

// Whether a ";"-separated class list names "Tab" (any case).
bool NamesTab(LPCWSTR classList) {
  std::string list = classList ? Utf16ToUtf8(classList) : std::string();
  std::transform(list.begin(), list.end(), list.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (list.compare(start, end - start, "tab") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

WINBASEAPI HTHEME WINAPI OpenThemeData(HWND, LPCWSTR classList) {
  if (!Machine().themeActive || !NamesTab(classList)) return Fail<HTHEME>(ERROR_NOT_FOUND);
  return &g_tabTheme;
}

WINBASEAPI HRESULT WINAPI CloseThemeData(HTHEME theme) { return theme == &g_tabTheme ? S_OK : E_INVALIDARG; }

WINBASEAPI HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC hdc, int part, int, const RECT* rect,
                                              const RECT* clip) {
  if (theme != &g_tabTheme || !hdc || !rect || part != TABP_PANE) return E_INVALIDARG;
  RECT area = *rect;
  if (clip) {
    area.left = std::max(area.left, clip->left), area.top = std::max(area.top, clip->top);
    area.right = std::min(area.right, clip->right), area.bottom = std::min(area.bottom, clip->bottom);
  }
  LONG height = std::max<LONG>(rect->bottom - rect->top, 1);
  for (LONG y = area.top; y < area.bottom; ++y) {
    // From near white at the pane's top to a warm light grey at its bottom.
    LONG t = std::clamp<LONG>(y - rect->top, 0, height);
    BYTE r = BYTE(252 - 8 * t / height), g = BYTE(252 - 9 * t / height), b = BYTE(254 - 16 * t / height);
    HBRUSH brush = CreateSolidBrush(RGB(r, g, b));
    RECT line{area.left, y, area.right, y + 1};
    FillRect(hdc, &line, brush);
    DeleteObject(brush);
  }
  return S_OK;
}

WINBASEAPI BOOL WINAPI IsThemeActive(void) { return Machine().themeActive ? TRUE : FALSE; }
