// An image page as the engine hands it to a driver (internal): a bitmap of
// its own format and colours stretched onto a page rectangle. zolphost and
// the tests print it.
#pragma once
#include <string>
#include "driver_host.h"
#include "raster/raster.h"

namespace zolp {

struct PageImage {
  OwnedRaster pixels;         // top-down
  ColourDescription colours;  // what its pixel values stand for
  RECTL target{};             // page pixels; exchanged edges mirror
};

// A 24-bit image of colour gradients over a grey wedge for a page of the
// size given, its pixels `scale` page pixels wide (the printer enlarges it);
// an image without pixels when memory is short.
PageImage ImageTestPage(LONG width, LONG height, LONG scale);
// Draws the image: through the driver's DrvStretchBlt when its surface hooks
// it, else through DrvBitBlt when the sizes agree and it hooks that, else by
// the engine's own stretch on a bitmap surface; moved to the band and
// clipped to it while a band plays. False with a message when a call fails.
bool HostDrawImage(DeviceContextHost& dc, const PageImage& image, std::string* error);

}  // namespace zolp
