// Bitmaps: device-dependent bitmaps, DIB sections, and moving pixels between
// device-independent bitmaps (DIBs of 1 to 32 bits, with colour tables) and
// bitmaps. Pixels between formats go through the engine's copies.
#include "gdi_bitmaps.h"
#include <algorithm>
#include <cstring>
#include "gdi_objects.h"
#include "process/last_error.h"

namespace zolp {

// Checks run from header to colour table, and out is filled along the way, so its contents count
// only when the result is true.
bool ReadDibFormat(const BITMAPINFO* info, UINT usage, HDC hdc, DibFormat& out) {
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // INT32_MIN is refused because its negation does not fit a LONG. The sign of the height carries
  // the row order: negative means top row first.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return false;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return false;
  }
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
    return false;
  out = DibFormat{};
  out.width = h.biWidth;
  out.height = h.biHeight < 0 ? -LONG(h.biHeight) : h.biHeight;
  out.topDown = h.biHeight < 0;
  out.bitCount = h.biBitCount;
  // Rows round up to whole DWORDs: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
  // bytes. The 64-bit arithmetic cannot wrap for any positive LONG width and height, so the limit
  // below sees the true size.
  ULONGLONG stride = (ULONGLONG(out.width) * out.bitCount + 31) / 32 * 4;
  ULONGLONG size = stride * ULONGLONG(out.height);
  if (size > 0x40000000ull) return false;
  out.stride = size_t(stride);
  out.imageSize = size_t(size);
  // The colour table starts where the header says it ends, which lies beyond 40 bytes for the
  // longer header versions.
  const BYTE* after = reinterpret_cast<const BYTE*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    std::memcpy(masks, after, sizeof masks);
    // Only the standard layouts: 5-5-5 and 8-8-8.
    bool standard = (out.bitCount == 16 && masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F) ||
                    (out.bitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
    if (!standard) return false;
  }
  if (out.bitCount <= 8) {
    // biClrUsed of 0 means a full table. Larger counts are cut to what the depth can address, so 8
    // bits never read more than 256 entries. The count is therefore at least 1, which the padding
    // below needs for back().
    size_t count = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << out.bitCount) : size_t(1) << out.bitCount;
    if (usage == DIB_PAL_COLORS) {
      // Indexes into the device context's palette.
      auto dc = FindDc(hdc);
      auto palette = dc ? FindGdiObject(dc->state.palette, OBJ_PAL) : nullptr;
      if (!palette) return false;
      const WORD* indexes = reinterpret_cast<const WORD*>(after);
      for (size_t i = 0; i < count; ++i) {
        // An index past the end of the palette takes its last entry.
        const PALETTEENTRY& e = palette->entries[std::min<size_t>(indexes[i], palette->entries.size() - 1)];
        out.colours.push_back({e.peBlue, e.peGreen, e.peRed, 0});
      }
    } else if (usage == DIB_RGB_COLORS) {
      const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(after);
      out.colours.assign(table, table + count);
    } else {
      return false;
    }
    // Pixel values past a short table take its last colour.
    while (out.colours.size() < (size_t(1) << out.bitCount)) out.colours.push_back(out.colours.back());
  }
  return true;
}

// The stride comes from the format, so the engine walks the caller's rows exactly as ReadDibFormat
// measured them. GetDIBits also writes through this surface, which is why the const of bits is
// cast away.
std::shared_ptr<GdiObject> BitmapOverDib(const DibFormat& format, const void* bits) {
  static const ULONG kFormats[33] = {0, BMF_1BPP, 0, 0, BMF_4BPP, 0, 0, 0, BMF_8BPP, 0, 0, 0, 0, 0, 0, 0, BMF_16BPP,
                                     0, 0, 0, 0, 0, 0, 0, BMF_24BPP, 0, 0, 0, 0, 0, 0, 0, BMF_32BPP};
  HBITMAP surface = EngCreateBitmap({format.width, format.height}, LONG(format.stride), kFormats[format.bitCount],
                                    format.topDown ? BMF_TOPDOWN : 0, const_cast<void*>(bits));
  if (!surface) return nullptr;
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_BITMAP;
  o->surface = reinterpret_cast<HSURF>(surface);
  o->bitCount = format.bitCount;
  o->colours = format.colours;
  // Registration lets SurfaceColourTable find these colours when it is given only the SURFOBJ.
  RegisterSurfaceOwner(o.get());
  return o;
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  // Device-dependent bits take the next depth that exists.
  int depth = bitCount <= 1 ? 1 : bitCount <= 4 ? 4
                              : bitCount <= 8   ? 8
                              : bitCount <= 16  ? 16
                              : bitCount <= 24  ? 24
                                                : 32;
  // The depth computed above for more than 32 bits is never used.
  if (bitCount > 32) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  // An empty size gives a one-pixel monochrome bitmap.
  if (width == 0 || height == 0) width = height = 1, depth = 1, bits = nullptr;
  // Negative sizes count by their magnitude. Rows are stored top first, matching the order of the
  // caller's bits.
  auto o = NewBitmap(std::abs(width), std::abs(height), depth, true);
  if (!o) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  if (bits) {
    // The caller's rows are WORD-aligned, top row first.
    SURFOBJ* so = BitmapSurface(*o);
    // A one-bit row of 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes. Surface rows are
    // DWORD-aligned and may be longer, so rows are copied one at a time with separate strides.
    size_t from = (size_t(std::abs(width)) * size_t(depth) + 15) / 16 * 2;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
      std::memcpy(static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta,
                  static_cast<const BYTE*>(bits) + size_t(y) * from, std::min<size_t>(from, size_t(so->lDelta)));
  }
  return static_cast<HBITMAP>(AddGdiObject(o));
}

WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<HBITMAP>(ERROR_INVALID_HANDLE, nullptr);
  // The display's depth is the starting point. A memory context replaces it with the depth and
  // colour table of its selected bitmap, so indexed pixels keep their meaning when moved between
  // the two.
  int depth = DisplayBitCount();
  std::vector<RGBQUAD> colours;
  if (dc->type == OBJ_MEMDC) {
    auto bitmap = FindGdiObject(dc->bitmap, OBJ_BITMAP);
    if (bitmap) depth = bitmap->bitCount, colours = bitmap->colours;
  } else if (dc->window) {
    depth = 32;  // window pictures
  }
  // An empty size still yields a usable handle, a one-pixel monochrome bitmap, as CreateBitmap
  // gives for zero sizes.
  if (width <= 0 || height <= 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  auto o = NewBitmap(width, height, depth, true);
  if (!o) return Fail<HBITMAP>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  // Replaces the grey ramp that NewBitmap fills in.
  if (!colours.empty()) o->colours = colours;
  return static_cast<HBITMAP>(AddGdiObject(o));
}

WINBASEAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                           DWORD) {
  DibFormat format;
  // Sections backed by a file mapping are refused; the pixel memory is allocated by the engine.
  if (section || !ReadDibFormat(info, usage, hdc, format)) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  auto o = NewBitmap(format.width, format.height, format.bitCount, format.topDown);
  if (!o) return Fail<HBITMAP>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  o->dibSection = true;
  // The surface's owner entry points at the object, so colours set after NewBitmap are seen by
  // later lookups.
  if (format.bitCount <= 8) o->colours = format.colours;
  // pvBits is the start of the pixel memory for either row order, whereas pvScan0 is the top row,
  // which lies last in a bottom-up bitmap. The memory belongs to the bitmap object.
  if (bits) *bits = BitmapSurface(*o)->pvBits;
  return static_cast<HBITMAP>(AddGdiObject(o));
}

WINBASEAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                         const BITMAPINFO* info, UINT usage) {
  if (!header || header->biWidth <= 0 || header->biHeight == 0) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  // The header supplies only the size; depth and colours come from the context. The pixels,
  // described separately by info, are converted by SetDIBits.
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, header->biWidth, std::abs(header->biHeight));
  if (!bitmap) return nullptr;
  if ((init & CBM_INIT) && bits && info &&
      SetDIBits(hdc, bitmap, 0, UINT(std::abs(info->bmiHeader.biHeight)), bits, info, usage) == 0) {
    // No handle reaches the caller on failure, so the bitmap must be deleted here. The last error
    // stays as SetDIBits left it.
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // extern "C"
