// Visual styles and the common controls' version, from the machine settings.
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include "process/last_error.h"
#include "process/machine.h"
#include "text/utf.h"
#include "uxtheme.h"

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

// Class lists set with SetWindowTheme, by window.
struct WindowThemes {
  std::mutex lock;
  std::map<HWND, std::u16string> classLists;
};

WindowThemes& Themes() {
  static WindowThemes themes;
  return themes;
}

// The class list set for the window; false when none is (a list left by a
// destroyed window is dropped).
bool WindowClassList(HWND hwnd, std::u16string* list) {
  WindowThemes& t = Themes();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.classLists.find(hwnd);
  if (it == t.classLists.end()) return false;
  if (!IsWindow(hwnd)) {
    t.classLists.erase(it);
    return false;
  }
  *list = it->second;
  return true;
}

}  // namespace

WINBASEAPI HRESULT WINAPI SetWindowTheme(HWND hwnd, LPCWSTR, LPCWSTR subIdList) {
  if (!IsWindow(hwnd)) return E_INVALIDARG;
  WindowThemes& t = Themes();
  std::lock_guard<std::mutex> g(t.lock);
  if (subIdList) t.classLists[hwnd] = subIdList;
  else t.classLists.erase(hwnd);
  return S_OK;
}

WINBASEAPI HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR classList) {
  std::u16string own;
  if (hwnd && WindowClassList(hwnd, &own)) classList = own.c_str();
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
