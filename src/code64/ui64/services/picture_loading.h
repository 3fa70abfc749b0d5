// Loading the pictures of the illustration: bitmaps of the model's resource
// libraries by id or name, bitmap files, and the icon of a window.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// LoadBitmapW from the library the id's range names; null without.
HBITMAP LoadPictureBitmap(SettingsContext* ctx, unsigned id);
// The RT_BITMAP resource (a packed DIB) of the id from the same library;
// null without.
const BITMAPINFO* LoadPictureResource(SettingsContext* ctx, unsigned id);
// LoadBitmapW by name from the neutral library; null without.
HBITMAP LoadNamedPictureBitmap(SettingsContext* ctx, const WCHAR* name);
// A device-dependent bitmap of the display from a checked bitmap file; null,
// with width and height 0, when the file is missing or refused.
HBITMAP LoadBitmapFile(const WCHAR* path, int* width, int* height);
// LoadIconW from the localized library, drawn at (0, 0) of the window.
void DrawIconOnWindow(SettingsContext* ctx, HWND window, unsigned iconId);

// A packed DIB of at most 8 bits per pixel, checked against its resource's
// size: its header, colour table and rows.
struct PaletteDib {
  const BITMAPINFOHEADER* header;
  const RGBQUAD* colours;
  DWORD colourCount;
  const BYTE* bits;
};
// The palette picture of a resource (by id, or by name when `name` is set);
// false for deeper pictures and for resources that do not hold what their
// header says.
bool FindPaletteDib(SettingsContext* ctx, unsigned id, const WCHAR* name, PaletteDib* dib);
