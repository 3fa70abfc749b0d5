// A banded page played through a driver: a small driver of the test whose
// surface is a banding bitmap collects each band into a page; the page shows
// every drawing call moved and clipped to the bands exactly once.
#include <gtest/gtest.h>
#include <vector>
#include "engine/driver_host.h"
#include "engine/host_image_page.h"
#include "raster/raster.h"
#include "winbase.h"
#include "winddi.h"

namespace {

// The page height is no multiple of the band height: bands start at rows 0, 30, 60 and 90, and the
// last has only 10 rows on the page.
constexpr LONG kWidth = 64, kPageHeight = 100, kBandHeight = 30;

// The test driver's state: one device at a time.
struct BandDriver {
  // Kept by EnablePdev, because EnableSurface needs it to tie the surface to its device.
  HDEV device = nullptr;
  HSURF surface = nullptr;
  // The page position of the band now on the surface. StartBanding and NextBand set it together
  // with the origin they hand to the host.
  POINTL band{0, 0};
  int bands = 0, startPages = 0, sentPages = 0;
  bool endless = false;  // never reports the last band
  // The whole page, put together from the finished bands by NextBand.
  zolp::OwnedRaster page;
} g;

// Fills in only the page height of the device's data and hands back the address of the global
// state as the driver's handle, which must not be null.
DHPDEV WINAPI EnablePdev(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG* gdiInfo, ULONG, DEVINFO*, HDEV device,
                         LPWSTR, HANDLE) {
  reinterpret_cast<GDIINFO*>(gdiInfo)->ulVertRes = kPageHeight;
  g.device = device;
  return reinterpret_cast<DHPDEV>(&g);
}
VOID WINAPI DisablePdev(DHPDEV) {}
HSURF WINAPI EnableSurface(DHPDEV) {
  LONG stride = LONG(zolp::RasterStride(BMF_24BPP, kWidth));
  // The surface is one band high, not a page. With no bits passed in, the engine supplies the
  // memory.
  g.surface = reinterpret_cast<HSURF>(EngCreateBitmap({kWidth, kBandHeight}, stride, BMF_24BPP, BMF_TOPDOWN, nullptr));
  EngMarkBandingSurface(g.surface);
  EngAssociateSurface(g.surface, g.device, 0);
  return g.surface;
}
VOID WINAPI DisableSurface(DHPDEV) { EngDeleteSurface(g.surface); }
BOOL WINAPI StartPage(SURFOBJ*) { return ++g.startPages, TRUE; }
BOOL WINAPI SendPage(SURFOBJ*) { return ++g.sentPages, TRUE; }
// Puts the first band at the top of the page and whitens the surface, so that pixels nobody draws
// come out white.
BOOL WINAPI StartBanding(SURFOBJ* so, POINTL* origin) {
  g.band = *origin = {0, 0};
  return EngEraseSurface(so, nullptr, 0xFFFFFF);
}
// Called when a band has been drawn: saves it to the page, whitens the surface for the next one,
// then moves on or ends the page. The copy must come before the erase, or the band is lost.
BOOL WINAPI NextBand(SURFOBJ* so, POINTL* origin) {
  ++g.bands;
  zolp::RasterBitmap band;
  zolp::RasterFromSurface(so, band);
  // The second condition stops at the page's end: in the band at row 90 only rows 0 to 9 are
  // copied. In an endless run past the page it copies nothing.
  for (LONG y = 0; y < kBandHeight && g.band.y + y < kPageHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      zolp::RasterPutPixel(g.page.view, x, g.band.y + y, zolp::RasterGetPixel(band, x, y));
  EngEraseSurface(so, nullptr, 0xFFFFFF);
  LONG bottom = g.band.y + kBandHeight;
  if (bottom >= kPageHeight && !g.endless) {
    *origin = {-1, -1};
    // The origin (-1, -1) tells the host that no band is left, and the driver sends the page
    // itself.
    return SendPage(so);
  }
  g.band = *origin = {0, bottom};
  return TRUE;
}

// Goes by way of the plain void function type, which compilers accept as a step between unlike
// function types without a warning.
template <class F>
PFN Fn(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

class BandHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the context is created, since the driver's functions store their device and
    // surface in g.
    g = BandDriver{};
    ASSERT_TRUE(g.page.Allocate(kWidth, kPageHeight, BMF_24BPP));
    driver_.hooks[INDEX_DrvEnablePDEV] = Fn(EnablePdev);
    driver_.hooks[INDEX_DrvDisablePDEV] = Fn(DisablePdev);
    driver_.hooks[INDEX_DrvEnableSurface] = Fn(EnableSurface);
    driver_.hooks[INDEX_DrvDisableSurface] = Fn(DisableSurface);
    driver_.hooks[INDEX_DrvStartPage] = Fn(StartPage);
    driver_.hooks[INDEX_DrvSendPage] = Fn(SendPage);
    driver_.hooks[INDEX_DrvStartBanding] = Fn(StartBanding);
    driver_.hooks[INDEX_DrvNextBand] = Fn(NextBand);
    std::string error;
    ASSERT_TRUE(zolp::CreateDeviceContext(driver_, nullptr, u"band", nullptr, dc_, &error)) << error;
    ASSERT_TRUE(zolp::HostSurfaceIsBanding(dc_));
  }
  void TearDown() override { zolp::DeleteDeviceContext(dc_); }
  ULONG At(LONG x, LONG y) { return zolp::RasterGetPixel(g.page.view, x, y); }

  zolp::GraphicsDriver driver_;
  zolp::DeviceContextHost dc_;
};

TEST_F(BandHostTest, EachBandSeesTheDrawingMovedAndClippedToIt) {
  zolp::PageShape box;  // crosses the bands at rows 30 and 60
  box.kind = zolp::PageShape::kFill;
  box.figures = {zolp::RectangleFigure({10, 25, 30, 70})};
  box.fillColour = 0x000000;
  zolp::PageShape clipped = box;  // a fill seen through a window
  // The figure covers the whole page, so the clip alone shapes what is seen, and it too must be
  // moved for each band.
  clipped.figures = {zolp::RectangleFigure({0, 0, kWidth, kPageHeight})};
  clipped.fillColour = 0x0000FF;
  clipped.clip = {{40, 50, 50, 95}};
  zolp::PageImage image;
  ASSERT_TRUE(image.pixels.Allocate(2, 2, BMF_24BPP));
  zolp::RasterFill(image.pixels.view, {0, 0, 2, 2}, 0xFF0000);
  image.target = {52, 20, 60, 40};
  int passes = 0;
  // The callback draws the whole page each time it runs; the host runs it once per band.
  ASSERT_TRUE(zolp::HostPrintPage(dc_, [&](zolp::DeviceContextHost& dc) {
    ++passes;
    std::string error;
    return zolp::HostDrawShape(dc, box) && zolp::HostDrawShape(dc, clipped) && zolp::HostDrawImage(dc, image, &error);
  }));
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(g.bands, 4);
  EXPECT_EQ(g.startPages, 1);
  EXPECT_EQ(g.sentPages, 1);  // by the driver's last band, not the host
  EXPECT_FALSE(dc_.inBand);
  for (LONG y = 0; y < kPageHeight; ++y) {
    // The three areas share no column and their right and bottom edges are outside, so each pixel
    // has one expected colour. A row lost or doubled at a band's edge would show here.
    for (LONG x = 0; x < kWidth; ++x) {
      ULONG expected = 0xFFFFFF;
      if (x >= 10 && x < 30 && y >= 25 && y < 70) expected = 0x000000;
      if (x >= 40 && x < 50 && y >= 50 && y < 95) expected = 0x0000FF;
      if (x >= 52 && x < 60 && y >= 20 && y < 40) expected = 0xFF0000;
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(BandHostTest, ADriverThatNeverEndsThePageIsStopped) {
  g.endless = true;
  EXPECT_FALSE(zolp::HostPrintPage(dc_, [](zolp::DeviceContextHost&) { return true; }));
  // 100 / 30 is 3, plus 2 makes 5: the host gives up one band after the four that the page needs.
  EXPECT_EQ(g.bands, kPageHeight / kBandHeight + 2);
  EXPECT_FALSE(dc_.inBand);
  // A failed drawing fails the page at once.
  g = BandDriver{};
  ASSERT_TRUE(g.page.Allocate(kWidth, kPageHeight, BMF_24BPP));
  // The reset above cleared the handle while the surface made in SetUp still lives; DisableSurface
  // needs it back to delete that surface.
  g.surface = dc_.surface;
  EXPECT_FALSE(zolp::HostPrintPage(dc_, [](zolp::DeviceContextHost&) { return false; }));
  // The failure comes before the first band is handed to the driver.
  EXPECT_EQ(g.bands, 0);
}

}  // namespace
