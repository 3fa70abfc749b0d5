// Visual styles ("UxTheme.dll") and the version query of the common controls
// ("comctl32.dll", declared in shlwapi.h), both answered from the machine
// settings: themes are active when the display's ThemeActive is 1.
#pragma once
#include "windows.h"

typedef HANDLE HTHEME;


// Tab control parts.
#define TABP_PANE 9

#ifdef __cplusplus
extern "C" {
#endif

// A theme for the window when themes are active and the class list names a
// class the theme draws ("Tab"); null otherwise.
WINBASEAPI HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR classList);
WINBASEAPI HRESULT WINAPI CloseThemeData(HTHEME theme);
// The tab pane (TABP_PANE): a light vertical gradient over the rectangle,
// clipped to the clip rectangle when one is given.
WINBASEAPI HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                              const RECT* clip);
WINBASEAPI BOOL WINAPI IsThemeActive(void);
// Replaces the class list that OpenThemeData uses for the window (null keeps
// the caller's); a list that names no class, such as " ", turns visual styles
// off for the window. The application name is kept for nothing here.
WINBASEAPI HRESULT WINAPI SetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList);

#ifdef __cplusplus
}
#endif
