// An image page through the driver's blit hooks, with the colour
// translation from the image's colours to the device's palette.
#include "host_image_page.h"
#include <algorithm>
#include "eng_objects.h"
#include "eng_owners.h"
#include "eng_xlate.h"
#include "winbase.h"

namespace zolp {

namespace {

// Makes a gradient test image and draws a PageImage on a device context's surface. HostDrawImage
// wraps the pixels in a temporary bitmap surface, builds the colour translation and the clip, and
// moves the target into the band. It then makes one drawing call: the driver's stretch, the
// driver's blit or the engine's stretch. Smart pointers free the temporary surface and the
// translation on every return.
typedef BOOL (*StretchBltProc)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                               RECTL*, POINTL*, ULONG);
typedef BOOL (*BitBltProc)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                           POINTL*, ROP4);

template <class T>
T HookOf(const DeviceContextHost& dc, ULONG index, FLONG hook) {
  // The surface's flags must name the hook as well; a null table entry also comes back as null, so
  // the caller moves on to its next choice.
  if (!dc.driver || !(HostSurfaceHooks(dc) & hook)) return nullptr;
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(dc.driver->hooks[index]));
}

struct XlateDeleter {
  void operator()(XLATEOBJ* x) const { DeleteXlate(x); }
};
struct SurfaceDeleter {
  void operator()(SURFOBJ* s) const { EngDeleteSurface(s->hsurf); }
};

}  // namespace

PageImage ImageTestPage(LONG width, LONG height, LONG scale) {
  PageImage image;
  if (scale < 1) scale = 1;
  // Rounded up so that the pixels cover the page: 1000 wide at scale 3 gives 334.
  const LONG w = (width + scale - 1) / scale, h = (height + scale - 1) / scale;
  if (w <= 0 || h <= 0 || !image.pixels.Allocate(w, h, BMF_24BPP)) return image;
  const RasterBitmap& b = image.pixels.view;
  // The top tenth holds the grey steps; an image under 10 rows high has none.
  const LONG wedge = h / 10;
  for (LONG y = 0; y < h; ++y) {
    for (LONG x = 0; x < w; ++x) {
      ULONG v;
      if (y < wedge) {
        // x * 8 / w runs from 0 to 7; step 3 gives 3 * 255 / 7 = 109, the grey 0x6D6D6D.
        ULONG g = ULONG(x * 8 / w) * 255 / 7;  // eight grey steps
        v = g * 0x010101;
      } else {
        // r and g stay at 254 or less, so bl is at least 255 - 127 - 127 = 1 and the unsigned
        // subtraction does not wrap.
        ULONG r = ULONG(x * 255 / w), g = ULONG((y - wedge) * 255 / (h - wedge)), bl = 255 - r / 2 - g / 2;
        v = r << 16 | g << 8 | bl;
      }
      RasterPutPixel(b, x, y, v);
    }
  }
  image.colours = ColourDescription::ForFormat(BMF_24BPP);
  image.target = {0, 0, width, height};
  return image;
}

bool HostDrawImage(DeviceContextHost& dc, const PageImage& image, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  SURFOBJ* surface = HostSurface(dc);
  const RasterBitmap& pixels = image.pixels.view;
  if (!surface || !pixels.Valid()) return fail("no surface or no image");
  // The surface points at the image's own pixels, so the image must outlive it, and deleting the
  // surface leaves them alone.
  HBITMAP bitmap = EngCreateBitmap({pixels.width, pixels.height}, pixels.delta, pixels.format, BMF_TOPDOWN,
                                   pixels.scan0);
  std::unique_ptr<SURFOBJ, SurfaceDeleter> source(bitmap ? EngLockSurface(reinterpret_cast<HSURF>(bitmap)) : nullptr);
  ColourDescription device = ColourDescription::ForFormat(surface->iBitmapFormat);
  if (dc.devInfo.hpalDefault) PaletteColours(dc.devInfo.hpalDefault, device);
  std::unique_ptr<XLATEOBJ, XlateDeleter> xlate(
      NewXlate(image.colours, pixels.format, device, surface->iBitmapFormat));
  ClipOwner clip(HostClip(dc, {}));
  if (!source || !xlate || !clip) return fail("out of memory");
  RECTL target = image.target;
  // Page coordinates become band coordinates: with the band's origin at y = 600, a target from 500
  // to 900 becomes -100 to 300, and the clip cuts off the rest.
  if (dc.inBand) {
    target.left -= dc.bandOrigin.x, target.right -= dc.bandOrigin.x;
    target.top -= dc.bandOrigin.y, target.bottom -= dc.bandOrigin.y;
    // An image that misses the band is not handed to the driver.
    RECTL band = HostBandRect(dc);
    // Mirrored targets have top and bottom exchanged, hence max and min. Nothing to draw counts as
    // success.
    if (std::max(target.top, target.bottom) <= band.top || std::min(target.top, target.bottom) >= band.bottom)
      return true;
  }
  RECTL whole{0, 0, pixels.width, pixels.height};
  POINTL zero{0, 0};
  BOOL ok;
  if (auto stretch = HookOf<StretchBltProc>(dc, INDEX_DrvStretchBlt, HOOK_STRETCHBLT)) {
    ok = stretch(surface, source.get(), nullptr, clip.get(), xlate.get(), nullptr, &zero, &target, &whole, nullptr,
                 COLORONCOLOR);
  } else if (auto blit = HookOf<BitBltProc>(dc, INDEX_DrvBitBlt, HOOK_BITBLT);
             blit && target.right - target.left == pixels.width && target.bottom - target.top == pixels.height) {
    ok = blit(surface, source.get(), nullptr, clip.get(), xlate.get(), &target, &zero, nullptr, nullptr, nullptr,
              0xCCCC);
  } else {
    ok = EngStretchBlt(surface, source.get(), nullptr, clip.get(), xlate.get(), nullptr, &zero, &target, &whole,
                       nullptr, COLORONCOLOR);
  }
  return ok ? true : fail("the image call failed");
}

}  // namespace zolp
