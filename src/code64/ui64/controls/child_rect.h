// Where a child window stands in its parent's client area.
#pragma once
#include <windows.h>

// The child's screen rectangle in the parent's client coordinates.
inline RECT ChildRectIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}
