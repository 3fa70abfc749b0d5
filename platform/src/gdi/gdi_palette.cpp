// Palettes: logical palettes, their selection and realization, the system
// palette of a palette display (twenty static colours and what foreground
// palettes realized), and nearest colours.
#include <algorithm>
#include <mutex>
#include <utility>
#include "gdi_objects.h"
#include "process/last_error.h"

namespace zolp {

namespace {

// Keeps one palette of 256 slots for the whole process and answers palette and nearest-colour
// queries. Selecting a palette only stores its handle in the device context; its colours reach the
// shared slots when RealizePalette runs afterwards, and only on a palette display. Slots 0 to 9
// and 246 to 255 hold the static colours, and `used` tells which slots colour matching may choose.
// The lock guards the slots once System() has built them.
struct SystemPalette {
  std::mutex lock;
  PALETTEENTRY entries[256] = {};
  bool used[256] = {};
};

// Built on the first call from the stock palette's twenty entries: entry 10 lands in slot 246 and
// entry 19 in slot 255. It is never deleted, so it stays usable while other statics are destroyed
// at exit.
SystemPalette& System() {
  static auto* p = [] {
    auto* s = new SystemPalette();
    auto stock = FindGdiObject(GetStockObject(DEFAULT_PALETTE), OBJ_PAL);
    for (int i = 0; i < 10; ++i) {
      s->entries[i] = stock->entries[size_t(i)];
      s->entries[246 + i] = stock->entries[size_t(10 + i)];
      s->used[i] = s->used[246 + i] = true;
    }
    return s;
  }();
  return *p;
}

// Squared distance ranks colours like the real distance without a root; its largest value, 3 * 255
// * 255 = 195075, fits an int.
int Distance(const PALETTEENTRY& e, COLORREF c) {
  int r = int(e.peRed) - GetRValue(c), g = int(e.peGreen) - GetGValue(c), b = int(e.peBlue) - GetBValue(c);
  return r * r + g * g + b * b;
}

// Whether drawing on the context goes through the system palette.
bool UsesSystemPalette(const DeviceContext& dc) { return dc.type != OBJ_MEMDC && DisplayHasPalette(); }

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0)
    return Fail<HPALETTE>(ERROR_INVALID_PARAMETER, nullptr);
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_PAL;
  o->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(AddGdiObject(o));
}

WINBASEAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  auto dc = FindDc(hdc);
  if (!dc || !FindGdiObject(palette, OBJ_PAL)) return Fail<HPALETTE>(ERROR_INVALID_HANDLE, nullptr);
  return static_cast<HPALETTE>(std::exchange(dc->state.palette, palette));
}

WINBASEAPI UINT WINAPI RealizePalette(HDC hdc) {
  auto dc = FindDc(hdc);
  auto palette = dc ? FindGdiObject(dc->state.palette, OBJ_PAL) : nullptr;
  if (!palette) return Fail<UINT>(ERROR_INVALID_HANDLE, GDI_ERROR);
  if (!DisplayHasPalette() || palette->stock) return 0;
  // A foreground palette takes the free slots between the static colours.
  SystemPalette& s = System();
  std::lock_guard<std::mutex> g(s.lock);
  UINT mapped = 0;
  // Entry i goes to slot 10 + i, and entries past the 236 free slots are dropped, so a palette of
  // 256 entries maps 236. After a shorter palette the remaining slots stay as an earlier
  // realization filled them.
  for (size_t i = 0; i < palette->entries.size() && 10 + i < 246; ++i) {
    s.entries[10 + i] = palette->entries[i];
    s.entries[10 + i].peFlags = 0;
    s.used[10 + i] = true;
    ++mapped;
  }
  return mapped;
}

WINBASEAPI UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
  auto p = FindGdiObject(palette, OBJ_PAL);
  if (!p || p->entries.empty()) return Fail<UINT>(ERROR_INVALID_HANDLE, CLR_INVALID);
  size_t best = 0;
  // The strict comparison keeps the lowest index when two entries are equally near.
  for (size_t i = 1; i < p->entries.size(); ++i)
    if (Distance(p->entries[i], colour & 0xFFFFFF) < Distance(p->entries[best], colour & 0xFFFFFF)) best = i;
  return UINT(best);
}

WINBASEAPI COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF colour) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<COLORREF>(ERROR_INVALID_HANDLE, CLR_INVALID);
  colour &= 0xFFFFFF;
  if (UsesSystemPalette(*dc)) {
    SystemPalette& s = System();
    std::lock_guard<std::mutex> g(s.lock);
    // The static slots are always marked used, so the search ends with a valid index.
    int best = -1;
    for (int i = 0; i < 256; ++i)
      if (s.used[i] && (best < 0 || Distance(s.entries[i], colour) < Distance(s.entries[best], colour))) best = i;
    return RGB(s.entries[best].peRed, s.entries[best].peGreen, s.entries[best].peBlue);
  }
  SURFOBJ* so = DcSurface(*dc);
  // A window or display context shows the colour as asked here; a memory bitmap answers with what
  // its own depth and colour table can store.
  if (dc->type != OBJ_MEMDC || !so) return colour;
  return ColourOfSurface(so, SurfaceColour(so, colour));
}

WINBASEAPI UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto p = FindGdiObject(palette, OBJ_PAL);
  if (!p) return Fail<UINT>(ERROR_INVALID_HANDLE, 0);
  if (!entries) return UINT(p->entries.size());
  if (start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

// Changes the logical palette alone and never its size; the system slots keep the old colours
// until the palette is realized again.
WINBASEAPI UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = FindGdiObject(palette, OBJ_PAL);
  if (!p || !entries || p->stock) return Fail<UINT>(ERROR_INVALID_PARAMETER, 0);
  if (start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

WINBASEAPI UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
  if (!FindDc(hdc)) return Fail<UINT>(ERROR_INVALID_HANDLE, 0);
  if (!DisplayHasPalette()) return 0;
  if (!entries) return 256;
  if (start >= 256) return 0;
  SystemPalette& s = System();
  std::lock_guard<std::mutex> g(s.lock);
  UINT n = std::min<UINT>(count, 256 - start);
  std::copy_n(s.entries + start, n, entries);
  return n;
}

}  // extern "C"
