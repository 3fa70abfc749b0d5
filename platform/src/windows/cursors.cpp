// Cursors: the system's own (made once, shared) and those of a module's
// RT_GROUP_CURSOR and RT_CURSOR resources; the current cursor is a handle
// the stand-in keeps (there is no screen to show it on).
#include <cstring>
#include <map>
#include <mutex>
#include "icons.h"
#include "process/last_error.h"
#include "winmodule.h"

namespace zolp {

namespace {

struct CursorTable {
  std::mutex lock;
  std::map<std::pair<HINSTANCE, uintptr_t>, HCURSOR> loaded;
  HCURSOR current = nullptr;
};

CursorTable& Cursors() {
  static auto* t = new CursorTable();
  return *t;
}

bool IsSystemCursor(uintptr_t id) {
  return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32651);
}

// A system cursor: a black arrow outlined in white, its point the hot spot.
HCURSOR MakeSystemCursor() {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateBitmap(32, 32, 1, 32, nullptr);
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);
  const POINT arrow[] = {{0, 0}, {0, 16}, {4, 12}, {8, 20}, {10, 19}, {6, 11}, {12, 11}};
  HGDIOBJ old = SelectObject(dc, mask);
  PatBlt(dc, 0, 0, 32, 32, WHITENESS);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, arrow, 7);
  SelectObject(dc, colour);
  PatBlt(dc, 0, 0, 32, 32, BLACKNESS);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Polygon(dc, arrow, 7);
  SelectObject(dc, old);
  DeleteDC(dc);
  return AddSharedIcon(colour, mask, true, {0, 0});
}

// A cursor of the module: the directory's first image, whose data starts
// with the hot spot (two 16-bit values) before the packed DIB.
HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name) {
  WORD imageId = 0;
  if (!FirstImageOfGroup(instance, name, RT_GROUP_CURSOR, imageId)) return nullptr;
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(imageId), RT_CURSOR);
  if (!found) return nullptr;
  DWORD size = SizeofResource(instance, found);
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  if (!data || size < 4 + sizeof(BITMAPINFOHEADER)) return Fail<HCURSOR>(ERROR_INVALID_DATA, nullptr);
  WORD x = 0, y = 0;
  std::memcpy(&x, data, 2);
  std::memcpy(&y, data + 2, 2);
  return IconFromResourceImage(reinterpret_cast<const BITMAPINFO*>(data + 4), size - 4, true, {x, y});
}

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!name) return Fail<HCURSOR>(ERROR_INVALID_PARAMETER, nullptr);
  CursorTable& t = Cursors();
  auto key = std::make_pair(instance, uintptr_t(name));
  if (IS_INTRESOURCE(name)) {
    std::lock_guard<std::mutex> g(t.lock);
    if (auto it = t.loaded.find(key); it != t.loaded.end()) return it->second;
  }
  HCURSOR cursor = nullptr;
  if (!instance) {
    if (!IS_INTRESOURCE(name) || !IsSystemCursor(uintptr_t(name)))
      return Fail<HCURSOR>(1813 /* ERROR_RESOURCE_TYPE_NOT_FOUND */, nullptr);
    cursor = MakeSystemCursor();
  } else {
    cursor = LoadModuleCursor(instance, name);
  }
  if (cursor && IS_INTRESOURCE(name)) {
    std::lock_guard<std::mutex> g(t.lock);
    auto [it, added] = t.loaded.emplace(key, cursor);
    cursor = it->second;
  }
  return cursor;
}

WINBASEAPI BOOL WINAPI DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

WINBASEAPI HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  CursorTable& t = Cursors();
  std::lock_guard<std::mutex> g(t.lock);
  HCURSOR old = t.current;
  t.current = cursor;
  return old;
}

WINBASEAPI HCURSOR WINAPI GetCursor(void) {
  CursorTable& t = Cursors();
  std::lock_guard<std::mutex> g(t.lock);
  return t.current;
}

}  // extern "C"
