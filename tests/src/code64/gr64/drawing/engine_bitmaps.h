// Engine bitmaps filled pixel by pixel, for tests that hand the driver
// sources and patterns of every depth.
#pragma once
#include <windows.h>
#include <functional>
#include <winddi.h>

// The value of pixel (x, y), low byte first.
typedef std::function<DWORD(LONG x, LONG y)> PixelValue;

// A bitmap of the engine's with every pixel set from value; null when the
// engine refuses it. The caller deletes it with EngDeleteSurface.
inline HSURF NewEngineBitmap(ULONG format, LONG w, LONG h, bool topDown, const PixelValue& value) {
  LONG bits = format == BMF_1BPP ? 1 : format == BMF_4BPP ? 4
                                   : format == BMF_8BPP   ? 8
                                   : format == BMF_16BPP  ? 16
                                   : format == BMF_24BPP  ? 24
                                                          : 32;
  LONG stride = (w * bits + 31) / 32 * 4;
  HSURF s = reinterpret_cast<HSURF>(EngCreateBitmap({w, h}, stride, format, topDown ? BMF_TOPDOWN : 0, nullptr));
  if (!s) return nullptr;
  SURFOBJ* so = EngLockSurface(s);
  for (LONG y = 0; y < h; ++y) {
    BYTE* row = static_cast<BYTE*>(so->pvScan0) + y * so->lDelta;
    for (LONG x = 0; x < w; ++x) {
      DWORD v = value(x, y);
      if (bits < 8) {
        LONG shift = 8 - bits - (x * bits) % 8;
        row[x * bits / 8] = BYTE((row[x * bits / 8] & ~(((1 << bits) - 1) << shift)) | (v << shift));
      } else {
        for (LONG b = 0; b < bits / 8; ++b) row[x * bits / 8 + b] = BYTE(v >> (8 * b));
      }
    }
  }
  EngUnlockSurface(so);
  return s;
}
