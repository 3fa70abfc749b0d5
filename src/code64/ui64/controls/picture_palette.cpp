// Shared picture palette. The user interface draws on one thread; the
// palette and the display answer live from the library's start to its end and
// are not locked.
#include "ui64/controls/picture_palette.h"

namespace {

constexpr int kEntries = 256;
constexpr COLORREF kProbe = RGB(51, 51, 255);

struct SharedPalette {
  WORD version = 0x300;
  WORD count = kEntries;
  PALETTEENTRY entries[kEntries] = {};
};
static_assert(sizeof(SharedPalette) == 4 + 4 * kEntries);

SharedPalette gPalette;
int gPaletteDisplay = -1;  // not yet known

bool IsPaletteDisplay() {
  if (gPaletteDisplay < 0) {
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!display) return false;  // asked again next time
    gPaletteDisplay = GetNearestColor(display, kProbe) != kProbe ? 1 : 0;
    DeleteDC(display);
  }
  return gPaletteDisplay == 1;
}

}  // namespace

HPALETTE UpdatePicturePalette(HDC dc, int index, COLORREF colour) {
  bool palette = IsPaletteDisplay();
  if (!dc) return reinterpret_cast<HPALETTE>(uintptr_t(palette ? 1 : 0));
  if (!palette || index >= kEntries) return nullptr;
  if (index >= 0) {
    gPalette.entries[index] = PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    return nullptr;
  }
  HPALETTE created = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&gPalette));
  if (!created) return nullptr;
  HPALETTE previous = SelectPalette(dc, created, FALSE);
  RealizePalette(dc);
  return previous;
}

void ResetPicturePalette() {
  gPalette = SharedPalette{};
  gPaletteDisplay = -1;
}

void RestorePicturePalette(HDC dc, HPALETTE previous) {
  if (!dc || !previous) return;
  HPALETTE own = SelectPalette(dc, previous, FALSE);
  if (own && own != previous) DeleteObject(own);
}
