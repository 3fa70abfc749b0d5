// Device-independent bitmaps (internal): the checked description of a DIB
// a caller hands in, and an engine bitmap over its bits.
#pragma once
#include <memory>
#include <vector>
#include "gdi_objects.h"

namespace zolp {

struct DibFormat {
  LONG width = 0, height = 0;
  bool topDown = false;
  int bitCount = 0;
  size_t stride = 0, imageSize = 0;  // bytes, DWORD-aligned rows
  std::vector<RGBQUAD> colours;      // 8 bits or fewer: every pixel value has one
};

// Checks a BITMAPINFO: header of 40 bytes or more, positive width, 1, 4, 8,
// 16, 24 or 32 bits, BI_RGB (or the standard BI_BITFIELDS masks), an image
// below 1 GiB; the colour table from the info (DIB_RGB_COLORS) or the
// context's palette (DIB_PAL_COLORS).
bool ReadDibFormat(const BITMAPINFO* info, UINT usage, HDC hdc, DibFormat& out);
// A bitmap object whose surface is the caller's bits (not copied, not
// freed); it must not outlive them.
std::shared_ptr<GdiObject> BitmapOverDib(const DibFormat& format, const void* bits);

}  // namespace zolp
