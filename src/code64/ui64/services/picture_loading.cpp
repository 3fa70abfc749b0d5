// Picture loading.
#include "ui64/services/picture_loading.h"
#include "persistence/system/resource_strings.h"
#include "ui64/services/bitmap_file.h"
#include "ui64/services/picture_libraries.h"

namespace {

// The resource's bytes and size, or null.
const BYTE* FindBitmapResource(HMODULE module, const WCHAR* name, DWORD* size) {
  // Callers pass the result of their module look-up straight in, so a library that was not found
  // ends here.
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, name, RT_BITMAP);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  *size = SizeofResource(module, found);
  // The pointer leads into the loaded module: there is nothing to free, and it is valid only while
  // that module stays loaded.
  return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

}  // namespace

HBITMAP LoadPictureBitmap(SettingsContext* ctx, unsigned id) {
  HMODULE module = GetPictureModule(ctx, id);
  // The bitmap belongs to the caller, who releases it with DeleteObject.
  return module ? LoadBitmapW(module, MAKEINTRESOURCEW(id)) : nullptr;
}

const BITMAPINFO* LoadPictureResource(SettingsContext* ctx, unsigned id) {
  DWORD size = 0;
  return reinterpret_cast<const BITMAPINFO*>(FindBitmapResource(GetPictureModule(ctx, id), MAKEINTRESOURCEW(id), &size));
}

HBITMAP LoadNamedPictureBitmap(SettingsContext* ctx, const WCHAR* name) {
  HMODULE module = GetNeutralResourceModule(ctx);
  return module && name ? LoadBitmapW(module, name) : nullptr;
}

HBITMAP LoadBitmapFile(const WCHAR* path, int* width, int* height) {
  // Zeroed first, so that each early return below leaves 0 in both.
  if (width) *width = 0;
  if (height) *height = 0;
  BitmapFileImage image;
  if (!ReadBitmapFile(path, &image)) return nullptr;
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return nullptr;
  auto* info = reinterpret_cast<const BITMAPINFO*>(image.info.data());
  // CBM_INIT makes the call fill the new bitmap from the file's rows; the display's DC decides its
  // colour format.
  HBITMAP bitmap = CreateDIBitmap(display, &info->bmiHeader, CBM_INIT, image.bits.data(), info, DIB_RGB_COLORS);
  // The DC serves only the creation; the bitmap outlives it.
  DeleteDC(display);
  if (bitmap) {
    if (width) *width = image.layout.width;
    // A negative height marks rows stored top-down: -200 is reported as 200.
    if (height) *height = image.layout.height < 0 ? -image.layout.height : image.layout.height;
  }
  return bitmap;
}

void DrawIconOnWindow(SettingsContext* ctx, HWND window, unsigned iconId) {
  if (!window) return;
  HMODULE module = GetResourceModule(ctx);
  if (!module) return;
  // LoadIconW gives a shared icon, so it is not destroyed after drawing.
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(iconId));
  if (!icon) return;
  if (HDC dc = GetDC(window)) {
    // Painted straight onto the window, so it lasts only until that area is repainted.
    DrawIcon(dc, 0, 0, icon);
    ReleaseDC(window, dc);
  }
}

bool FindPaletteDib(SettingsContext* ctx, unsigned id, const WCHAR* name, PaletteDib* dib) {
  DWORD size = 0;
  // A name takes precedence and the id is then ignored; names are looked up in the neutral library
  // only.
  const BYTE* bytes = name ? FindBitmapResource(GetNeutralResourceModule(ctx), name, &size)
                           : FindBitmapResource(GetPictureModule(ctx, id), MAKEINTRESOURCEW(id), &size);
  // Filled by the header check below, whose size argument is widened to 64 bits before the file
  // header is added, so the sum cannot wrap. The size test stands before it so that a resource
  // shorter than an info header is never parsed.
  BitmapFileLayout layout;
  // The model's libraries are checked as a file would be: a packed DIB is a
  // bitmap file without its 14-byte file header.
  if (!bytes || size < kBitmapInfoHeaderBytes || !CheckBitmapInfoHeader(bytes, uint64_t(size) + kBitmapFileHeaderSize, &layout) ||
      layout.bitCount > 8)
    return false;
  // All pointers lead into the resource itself, so they are valid only while its library stays
  // loaded. On false `dib` is left untouched.
  dib->header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
  dib->colours = reinterpret_cast<const RGBQUAD*>(bytes + kBitmapInfoHeaderBytes);
  dib->colourCount = layout.paletteEntries;
  dib->bits = bytes + layout.infoBytes;
  return true;
}
