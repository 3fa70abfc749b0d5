// Work bitmaps: engine bitmaps the driver draws into when a record cannot
// carry the source as it is (conversion, cropping, mirroring, reduction,
// masks, stretched patterns).
#include <cstdint>
#include "gr64/device/pdev.h"
#include "gr64/drawing/image_records.h"
#include "gr64/drawing/images.h"

SURFOBJ* CreateWorkBitmap(Pdev* pdev, HSURF* handle, LONG width, LONG height, ULONG format) {
  *handle = nullptr;
  uint64_t stride = BitmapStride(format, width);
  // The engine keeps the size and the stride in 32 bits.
  if (stride == 0 || height <= 0 || stride > 0x7FFFFFFF || stride * uint64_t(height) > 0x7FFFFFFF) return nullptr;
  SIZEL size{width, height};
  HBITMAP bitmap = EngCreateBitmap(size, LONG(stride), format, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr);
  if (!bitmap) return nullptr;
  HSURF surface = reinterpret_cast<HSURF>(bitmap);
  SURFOBJ* locked = nullptr;
  if (EngAssociateSurface(surface, pdev->engineDevice, 0)) locked = EngLockSurface(surface);
  if (!locked) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  *handle = surface;
  return locked;
}

void ReleaseWorkBitmap(HSURF handle, SURFOBJ* surface) {
  if (surface) EngUnlockSurface(surface);
  if (handle) EngDeleteSurface(handle);
}
