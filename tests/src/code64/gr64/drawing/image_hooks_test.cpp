// The bit-block hooks and banding in a print job: bitmaps drawn through the
// driver, the stream read back and the image records decoded.
#include <algorithm>
#include <climits>
#include <functional>
#include <vector>
#include "engine/eng_brush.h"
#include "engine/eng_owners.h"
#include "engine_bitmaps.h"
#include "graphics_fixture.h"
#include "stream_reader.h"

namespace {

// The hook types are written out by hand and Hook<T> casts to them unchecked. A parameter missing
// here would still compile and would go wrong in the call.
typedef BOOL (*BitBltProc)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                           POINTL*, ROP4);
typedef BOOL (*StretchBltProc)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                               RECTL*, POINTL*, ULONG);
typedef BOOL (*CopyBitsProc)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
typedef BOOL (*BandProc)(SURFOBJ*, POINTL*);
typedef HSURF (*EnableSurfaceProc)(DHPDEV);
typedef VOID (*DisableSurfaceProc)(DHPDEV);

// Tests run in a fixed order: change the settings, call Start, draw through the hooks, then call
// EndJob and look at the decoded records. Settings have to come before Start, which makes the
// device context from them. Fields of the device record can be changed only after Start, when the
// record exists.
class ImageHookTest : public GraphicsTest {
 protected:
  // A colour printer and a colour document unless a test says otherwise.
  void SetUp() override {
    GraphicsTest::SetUp();
    Set(kField_zdmMachineTypeColor, 1);
    JobDevmode()->dmColor = DMCOLOR_COLOR;
    JobDevmode()->dmFields |= DM_COLOR;
  }
  void TearDown() override {
    // The bitmaps go before the base class takes down what the tests drew with.
    for (HSURF s : bitmaps_) EngDeleteSurface(s);
    GraphicsTest::TearDown();
  }

  // A device context for the settings as they stand, with a job and a page.
  void Start(bool startPage = true) {
    output_ = rootPath("job.zolp");
    dc_ = Device();
    ASSERT_NE(dc_, nullptr);
    zolp::JobRecord job;
    job.document = u"Images";
    job.outputFile = output_;
    // The job is registered with its output file first, because HostStartDoc refers to it by its
    // id.
    ASSERT_TRUE(zolp::AddJob(kPrinter, job));
    ASSERT_TRUE(zolp::HostStartDoc(*dc_, job.document.c_str(), job.id));
    if (startPage) {
      ASSERT_TRUE(zolp::HostStartPage(*dc_));
    }
  }

  // Ends the job (the page first unless banding ended it); the last page, checked.
  zolpstream::Page EndJob(bool sendPage = true) {
    if (sendPage) {
      EXPECT_TRUE(zolp::HostSendPage(*dc_));
    }
    EXPECT_TRUE(zolp::HostEndDoc(*dc_, 0));
    zolpstream::Stream s;
    EXPECT_TRUE(zolpstream::ReadStreamFile(output_, s));
    // Faults are checked for the whole stream, so a test that looks at one page still fails on a
    // malformed record elsewhere in the job.
    EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
    // A stream without pages gives an empty Page, so tests compare the opcodes or the number of
    // images to notice that nothing was sent.
    return s.pages.empty() ? zolpstream::Page{} : s.pages.back();
  }

  template <class T>
  T Hook(ULONG index) {
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(driver_.hooks[index]));
  }

  SURFOBJ* Surface() { return zolp::HostSurface(*dc_); }

  // A bitmap of the engine's with pixel (x, y) = value(x, y), low byte first.
  SURFOBJ* Bitmap(ULONG format, LONG w, LONG h, const PixelValue& value, bool topDown = true) {
    HSURF s = NewEngineBitmap(format, w, h, topDown, value);
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    // Noted before locking, so TearDown deletes the bitmap even when the test stops early.
    bitmaps_.push_back(s);
    return EngLockSurface(s);
  }

  static std::vector<BYTE> Opcodes(const zolpstream::Page& page) {
    std::vector<BYTE> out;
    for (const auto& r : page.records) out.push_back(r.opcode);
    return out;
  }
  static std::vector<zolpstream::Image> Images(const zolpstream::Page& page) {
    std::vector<zolpstream::Image> images;
    for (const auto& r : page.records) {
      if (r.opcode != 0x20) continue;
      // The entry is added before decoding, so an image that fails to decode keeps its place and
      // the indexes still follow the drawing order.
      images.emplace_back();
      std::string fault;
      EXPECT_TRUE(zolpstream::DecodeImage(r.bytes, images.back(), &fault)) << fault;
    }
    return images;
  }
  // The result points into the page, which must therefore outlive it.
  static const zolpstream::Record* First(const zolpstream::Page& page, BYTE opcode) {
    for (const auto& r : page.records)
      if (r.opcode == opcode) return &r;
    return nullptr;
  }

  BOOL Stretch(SURFOBJ* source, XLATEOBJ* xlate, RECTL dst, RECTL src, SURFOBJ* mask = nullptr) {
    POINTL maskPoint{0, 0};
    // No clip, colour adjustment or halftone origin is passed. The mask's point goes along only
    // when there is a mask.
    return Hook<StretchBltProc>(INDEX_DrvStretchBlt)(Surface(), source, mask, nullptr, xlate, nullptr, nullptr, &dst,
                                                     &src, mask ? &maskPoint : nullptr, COLORONCOLOR);
  }
  // The low byte of rop4 is the foreground operation and the high byte the background one, so
  // 0xCCCC is a plain copy. No mask is passed.
  BOOL Blit(SURFOBJ* source, XLATEOBJ* xlate, RECTL dst, POINTL from, BRUSHOBJ* brush, ROP4 rop4) {
    return Hook<BitBltProc>(INDEX_DrvBitBlt)(Surface(), source, nullptr, nullptr, xlate, &dst, &from, nullptr, brush,
                                             nullptr, rop4);
  }

  std::string output_;
  zolp::DeviceContextHost* dc_ = nullptr;
  std::vector<HSURF> bitmaps_;
};

// Blue, green, red bytes of a 24-bit pixel as a value.
DWORD Bgr(BYTE blue, BYTE green, BYTE red) { return DWORD(blue) | DWORD(green) << 8 | DWORD(red) << 16; }

TEST_F(ImageHookTest, OneBitImageGoesAtItsOwnSizeWithItsPalette) {
  Start();
  ULONG colours[2] = {0x0000FF, 0x00FF00};
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 2, colours};
  // A set bit selects the second palette entry. Pixels (0, 0) and (2, 1) have sums divisible by 3,
  // so they must come out as 0x00FF00, and (1, 0) as 0x0000FF.
  SURFOBJ* source = Bitmap(BMF_1BPP, 100, 10, [](LONG x, LONG y) -> DWORD { return (x + y) % 3 == 0; });
  ASSERT_TRUE(Stretch(source, &xlate, {50, 60, 250, 80}, {0, 0, 100, 10}));
  zolpstream::Page page = EndJob();
  // Clip reset is not needed: no clip was ever set. ROP, then the image.
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x31, 0x20, 0x61}));
  const zolpstream::Record* r = First(page, 0x20);
  ASSERT_NE(r, nullptr);
  // A row of 100 bits is padded to 16 bytes, so ten rows after the 62-byte header end at 222, and
  // the record is rounded up to a multiple of four.
  EXPECT_EQ(r->size, 224u);
  auto images = Images(page);
  const zolpstream::Image& image = images[0];
  EXPECT_EQ(image.format, 0x00);
  EXPECT_EQ(image.dataOffset, 62u);
  EXPECT_EQ(image.x, 50);
  EXPECT_EQ(image.width, 200);
  EXPECT_EQ(image.height, 20);
  EXPECT_EQ(image.columns, 100u);
  EXPECT_EQ(image.rows, 10u);
  // The lowest byte of a table entry is red and goes first, so 0x0000FF is sent as FF 00 00.
  EXPECT_EQ(image.palette, (std::vector<uint8_t>{0xFF, 0, 0, 0, 0xFF, 0}));
  EXPECT_EQ(image.Rgb(0, 0), 0x00FF00u);
  EXPECT_EQ(image.Rgb(1, 0), 0x0000FFu);
  EXPECT_EQ(image.Rgb(2, 1), 0x00FF00u);
}

TEST_F(ImageHookTest, TwentyFourBitStretchGoesGreyToAMonochromePrinterButNotInABlit) {
  // Set before Start, so that the device context is made for a monochrome printer.
  Set(kField_zdmMachineTypeColor, 0);
  Start();
  SURFOBJ* source = Bitmap(BMF_24BPP, 5, 2, [](LONG x, LONG y) -> DWORD { return Bgr(BYTE(40 * x), BYTE(100 * y), 200); });
  ASSERT_TRUE(Stretch(source, nullptr, {0, 0, 50, 20}, {0, 0, 5, 2}));
  ASSERT_TRUE(Blit(source, nullptr, {100, 0, 105, 2}, {0, 0}, nullptr, 0xCCCC));
  zolpstream::Page page = EndJob();
  auto images = Images(page);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].format, 0x32);
  // Five grey pixels of one byte each, padded to a multiple of four.
  EXPECT_EQ(images[0].rowBytes, 8u);
  for (int x = 0; x < 5; ++x) {
    // The weights add up to 1024, so the shift by 10 divides by their sum and white stays 255. For
    // x = 0 this is (61200 + 60100) >> 10 = 118.
    BYTE grey = BYTE((306 * 200 + 601 * 100 + 117 * (40 * x)) >> 10);
    EXPECT_EQ(images[0].Rgb(DWORD(x), 1), DWORD(grey) * 0x010101u) << x;
  }
  EXPECT_EQ(images[1].format, 0xA4);  // 24 bits of a blit, no palette
  // Pixel (4, 1) is blue 160, green 100 and red 200, unchanged by any grey conversion.
  EXPECT_EQ(images[1].Rgb(4, 1), 0xC864A0u);
}

TEST_F(ImageHookTest, GreyRampPalettesAreLeftOutAndOthersSentWhole) {
  Start();
  ULONG ramp[256], five[5] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F};
  // Entry i is the grey of level i, so the index already is the colour and the palette carries
  // nothing. Pixel (3, 2) has index 16 * 2 + 3 = 35 and must read as grey 35.
  for (ULONG i = 0; i < 256; ++i) ramp[i] = i * 0x010101;
  XLATEOBJ grey{1, XO_TABLE, 0, 0, 256, ramp}, short4{2, XO_TABLE, 0, 0, 5, five};
  SURFOBJ* eight = Bitmap(BMF_8BPP, 4, 4, [](LONG x, LONG y) -> DWORD { return DWORD(16 * y + x); });
  SURFOBJ* four = Bitmap(BMF_4BPP, 4, 4, [](LONG x, LONG) -> DWORD { return DWORD(x); });
  ASSERT_TRUE(Stretch(eight, &grey, {0, 0, 8, 8}, {0, 0, 4, 4}));
  ASSERT_TRUE(Stretch(four, &short4, {0, 0, 8, 8}, {0, 0, 4, 4}));
  auto images = Images(EndJob());
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].format, 0x22);
  EXPECT_TRUE(images[0].palette.empty());
  EXPECT_EQ(images[0].Rgb(3, 2), 35u * 0x010101u);
  EXPECT_EQ(images[1].format, 0x01);
  // A four-bit image gets all 16 entries of three bytes, although the table has five. Byte 15 is
  // the first one after the table's last entry, and it must be zero.
  ASSERT_EQ(images[1].palette.size(), 48u);
  EXPECT_EQ(images[1].Rgb(3, 0), 0x0A0B0Cu);
  EXPECT_EQ(images[1].palette[3 * 5], 0);  // beyond the table's entries
}

TEST_F(ImageHookTest, BlacknessAndWhitenessFillWithABrushOfTheirOwn) {
  Start();
  RECTL rect{10, 10, 20, 20};
  ASSERT_TRUE(Blit(nullptr, nullptr, rect, {0, 0}, nullptr, 0x0000));
  ASSERT_TRUE(Blit(nullptr, nullptr, rect, {0, 0}, nullptr, 0xFFFF));
  zolpstream::Page page = EndJob();
  // The second fill sends new colours, a ROP and the rectangle, but not 0x40 and 0x32 again, since
  // that state is unchanged. The record numbers used below depend on this order.
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x40, 0x30, 0x32, 0x31, 0x10, 0x30, 0x31, 0x10, 0x61}));
  const BYTE* black = page.Bytes(page.records[2]);
  const BYTE* blackRop = page.Bytes(page.records[4]);
  const BYTE* white = page.Bytes(page.records[6]);
  const BYTE* whiteRop = page.Bytes(page.records[7]);
  // Joining the bytes with OR shows any that is not 0, and the AND for white shows any that is not
  // 0xFF.
  EXPECT_EQ(black[4] | black[5] | black[6], 0);
  // The two fills differ in the ROP as well as in the colour: 0xFF goes with black and 0x00 with
  // white.
  EXPECT_EQ(blackRop[1], 0xFF);
  EXPECT_EQ(white[4] & white[5] & white[6], 0xFF);
  EXPECT_EQ(whiteRop[1], 0x00);
  EXPECT_EQ(page.records[5].size, 40u);
}

TEST_F(ImageHookTest, SuppressedDrawingAndBadRecords) {
  Start();
  SURFOBJ* source = Bitmap(BMF_24BPP, 2, 2, [](LONG, LONG) -> DWORD { return 0; });
  RecordOf(dc_)->suppressDrawing = 1;
  // Suppressed calls still report success, so the caller does not take them for failed drawing.
  // The opcodes at the end show that nothing was written.
  EXPECT_TRUE(Stretch(source, nullptr, {0, 0, 2, 2}, {0, 0, 2, 2}));
  EXPECT_TRUE(Blit(source, nullptr, {0, 0, 2, 2}, {0, 0}, nullptr, 0xCCCC));
  RecordOf(dc_)->suppressDrawing = 0;
  // A zeroed surface leads to no device record, so the hook must refuse it with an error code and
  // not touch the stream.
  SURFOBJ stranger{};
  SetLastError(0);
  RECTL rect{0, 0, 2, 2};
  EXPECT_FALSE(Hook<BitBltProc>(INDEX_DrvBitBlt)(&stranger, source, nullptr, nullptr, nullptr, &rect, nullptr, nullptr,
                                                 nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Opcodes(EndJob()), (std::vector<BYTE>{0x60, 0x61}));
}

// A destination whose width or height is INT_MIN has a magnitude no record
// can carry: the call draws nothing rather than a record of negative size.
TEST_F(ImageHookTest, DestinationsOfNoExpressibleSizeSendNoImage) {
  Start();
  SURFOBJ* source = Bitmap(BMF_24BPP, 2, 2, [](LONG x, LONG) -> DWORD { return Bgr(BYTE(x), 0, 0); });
  SURFOBJ* indexed = Bitmap(BMF_8BPP, 2, 2, [](LONG x, LONG) -> DWORD { return DWORD(x); });
  // -1 - INT_MAX is exactly INT_MIN, so the subtraction fits in 32 bits. Its magnitude,
  // 2147483648, is one more than INT_MAX and does not. Each rectangle is tried with a 24-bit and
  // an 8-bit source.
  const RECTL cases[] = {
      {0, 0, INT_MIN, 20},    // right - left = INT_MIN
      {INT_MAX, 0, -1, 20},   // the same from the other end
      {0, 0, 20, INT_MIN},    // the height
      {-1, INT_MAX, 20, -1},  // both ends of the height
  };
  for (const RECTL& dst : cases)
    for (SURFOBJ* s : {source, indexed})
      EXPECT_FALSE(Stretch(s, nullptr, dst, {0, 0, 2, 2})) << dst.left << " " << dst.top << " " << dst.right << " "
                                                           << dst.bottom;
  // A mirrored destination of an ordinary size still goes, mirrored in a work bitmap.
  EXPECT_TRUE(Stretch(source, nullptr, {10, 0, -5, 20}, {0, 0, 2, 2}));
  zolpstream::Page page = EndJob();  // read back without a fault
  auto images = Images(page);
  // The one image is the mirrored stretch. Its edges 10 and -5 are put in order, giving x = -5 and
  // a width of 15.
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].x, -5);
  EXPECT_EQ(images[0].width, 15);
}

// Raster mode: the page drawn band by band as the engine plays it.
class BandingTest : public ImageHookTest {
 protected:
  // The page is not started here, because in raster mode that belongs to playing the bands. The
  // last check makes sure that the settings really led to a banding surface; without it the tests
  // could pass through the vector path.
  void StartRaster(short colour) {
    Set(kField_zdmImagePrint, 1);
    Set(kField_zdmColorProcess, 1);
    JobDevmode()->dmColor = colour;
    Start(false);
    ASSERT_TRUE(zolp::HostSurfaceIsBanding(*dc_));
  }

  // A band surface 4960 pixels wide over a page of 6600 rows.
  void UseA4960Band() {
    Pdev* pdev = RecordOf(dc_);
    // The old surface goes first, since the band's size is taken from these fields when a surface
    // is enabled. The new handle must then be stored in the context, or drawing would go to the
    // surface just disabled. Call this after StartRaster and before playing any band.
    Hook<DisableSurfaceProc>(INDEX_DrvDisableSurface)(dc_->record);
    pdev->bandWidth = 4960;
    pdev->pageHeight = 6600;
    dc_->surface = Hook<EnableSurfaceProc>(INDEX_DrvEnableSurface)(dc_->record);
    ASSERT_NE(dc_->surface, nullptr);
  }

  // Plays the page as the engine does, band by band: each band gets the
  // rectangles (page coordinates) as BLACKNESS blits. The band origins, in
  // the order played.
  std::vector<POINTL> Play(const std::vector<RECTL>& black) {
    std::vector<POINTL> origins;
    auto bitBlt = Hook<BitBltProc>(INDEX_DrvBitBlt);
    // The callback runs once for each band, and its result tells the host whether the band was
    // drawn.
    EXPECT_TRUE(zolp::HostPrintPage(*dc_, [&](zolp::DeviceContextHost& d) {
      origins.push_back(d.bandOrigin);
      zolp::ClipOwner clip(zolp::HostClip(d, {}));
      bool ok = clip != nullptr;
      for (const RECTL& r : black) {
        // The band bitmap starts at its own (0, 0), so the origin is subtracted. A rectangle from
        // row 500 to 700 becomes -12 to 188 in a band that starts at row 512, and the part above
        // the band has to be clipped away.
        RECTL local{r.left - d.bandOrigin.x, r.top - d.bandOrigin.y, r.right - d.bandOrigin.x,
                    r.bottom - d.bandOrigin.y};
        // After one failed blit, ok keeps the remaining rectangles from being drawn and the
        // failure is returned.
        ok = ok && bitBlt(zolp::HostSurface(d), nullptr, nullptr, clip.get(), nullptr, &local, nullptr, nullptr,
                          nullptr, nullptr, 0);
      }
      return ok;
    }));
    return origins;
  }
};

TEST_F(BandingTest, WithEmfSpoolingTheFirstBandStartsThePageUnlessTheEngineDid) {
  StartRaster(DMCOLOR_MONOCHROME);
  Pdev* pdev = RecordOf(dc_);
  pdev->emfSpool = 1;
  // Cleared to stand for an engine that did not call DrvStartPage.
  pdev->pageStarted = 0;
  // No DrvStartPage: the bands start the page, and a second page too.
  SURFOBJ* band = Surface();
  for (int page = 0; page < 2; ++page) {
    POINTL origin{};
    ASSERT_TRUE(Hook<BandProc>(INDEX_DrvStartBanding)(band, &origin));
    // The flag stays 0 although banding has begun, which is how the next page can be seen to need
    // a start as well.
    EXPECT_EQ(pdev->pageStarted, 0);
    // The end of the page is signalled by an origin of -1. The guard keeps the loop finite should
    // that signal not come.
    for (int guard = 0; guard < 30 && origin.x != -1; ++guard) ASSERT_TRUE(Hook<BandProc>(INDEX_DrvNextBand)(band, &origin));
    EXPECT_EQ(origin.y, -1);
  }
  // The engine started this one itself: one page, not two.
  Play({});
  EXPECT_TRUE(zolp::HostEndDoc(*dc_, 0));
  zolpstream::Stream s;
  ASSERT_TRUE(zolpstream::ReadStreamFile(output_, s));
  EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
  // Two pages started by their bands and one played through the host. A page started twice would
  // raise the count.
  EXPECT_EQ(s.pages.size(), 3u);
}

TEST_F(BandingTest, APageOf6600RowsGoesAsThirteenBandsOf512) {
  StartRaster(DMCOLOR_MONOCHROME);
  UseA4960Band();
  EXPECT_EQ(Surface()->sizlBitmap.cy, 512);
  std::vector<POINTL> origins = Play({});
  // 6600 / 512 is a little under 12.9, so a thirteenth band is needed. It starts at 12 * 512 =
  // 6144.
  ASSERT_EQ(origins.size(), 13u);
  EXPECT_EQ(origins[12].y, 6144);
  EXPECT_EQ(RecordOf(dc_)->bandCount, 13u);
  auto images = Images(EndJob(false));
  ASSERT_EQ(images.size(), 13u);
  for (const auto& image : images) {
    EXPECT_EQ(image.format, 0x20);  // one bit, no palette
    EXPECT_EQ(image.mode, 0x04);    // a band of raster mode
    EXPECT_EQ(image.columns, 4960u);
    EXPECT_EQ(image.rows, 512u);
  }
  EXPECT_EQ(images[12].y, 6144);
  // The last band is sent whole and ends at 6656, which is 56 rows past the page.
  EXPECT_EQ(images[12].y + images[12].height, 6656);
  EXPECT_EQ(images[12].Rgb(4959, 511), 0xFFFFFFu);  // below the page: white
}

TEST_F(ImageHookTest, MirroredAndCroppedSourcesGoThroughAWorkBitmap) {
  Start();
  SURFOBJ* source = Bitmap(BMF_24BPP, 3, 2, [](LONG x, LONG y) -> DWORD { return Bgr(BYTE(x), BYTE(y), 9); });
  // The destination runs from 30 down to 0, so the image goes at x = 0 with width 30 and its
  // columns turned round: column 0 shows source column 2.
  ASSERT_TRUE(Stretch(source, nullptr, {30, 0, 0, 20}, {0, 0, 3, 2}));  // right < left
  ASSERT_TRUE(Stretch(source, nullptr, {0, 0, 20, 20}, {1, 1, 3, 2}));  // a part of the source
  auto images = Images(EndJob());
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].x, 0);
  EXPECT_EQ(images[0].width, 30);
  EXPECT_EQ(images[0].columns, 3u);
  EXPECT_EQ(images[0].Rgb(0, 0), Bgr(2, 0, 9));
  EXPECT_EQ(images[0].Rgb(2, 1), Bgr(0, 1, 9));
  // The work bitmap holds just the requested part, so the source offset is 0 again. The first
  // pixel sent is the source's (1, 1).
  EXPECT_EQ(images[1].sourceX, 0);
  EXPECT_EQ(images[1].columns, 2u);
  EXPECT_EQ(images[1].rows, 1u);
  EXPECT_EQ(images[1].Rgb(0, 0), Bgr(1, 1, 9));
}

TEST_F(ImageHookTest, ShrunkenDeepImagesAreReducedWhenScalingIsAllowed) {
  Start();
  // Set after Start, because the device record is made there.
  RecordOf(dc_)->imageScalingAllowed = 1;
  SURFOBJ* source = Bitmap(BMF_32BPP, 200, 100, [](LONG x, LONG) -> DWORD { return x < 100 ? 0xFF : 0xFF0000; });
  ASSERT_TRUE(Stretch(source, nullptr, {0, 0, 100, 50}, {0, 0, 200, 100}));
  ASSERT_TRUE(Stretch(source, nullptr, {0, 0, 400, 200}, {0, 0, 200, 100}));  // larger: the printer scales
  auto images = Images(EndJob());
  ASSERT_EQ(images.size(), 2u);
  // The size flag marks an image already reduced by the driver, here from 200 by 100 to 100 by 50.
  // The enlarged one below has the flag clear and keeps its 200 columns.
  EXPECT_EQ(images[0].sizeFlags, 0x02);
  EXPECT_EQ(images[0].columns, 100u);
  EXPECT_EQ(images[0].rows, 50u);
  EXPECT_EQ(images[0].format, 0x24);  // 32 bits converted
  // Columns 10 and 90 lie well away from the colour change at column 50, so the check does not
  // depend on how pixels at the edge are mixed.
  EXPECT_EQ(images[0].Rgb(10, 10), 0x0000FFu);
  EXPECT_EQ(images[0].Rgb(90, 10), 0xFF0000u);
  EXPECT_EQ(images[1].sizeFlags, 0);
  EXPECT_EQ(images[1].columns, 200u);
}

TEST_F(ImageHookTest, MaskedStretchSendsTheMaskThenTheImage) {
  Start();
  SURFOBJ* source = Bitmap(BMF_24BPP, 4, 1, [](LONG, LONG) -> DWORD { return 0x0000FF; });
  SURFOBJ* mask = Bitmap(BMF_1BPP, 4, 1, [](LONG x, LONG) -> DWORD { return x < 2; });
  ASSERT_TRUE(Stretch(source, nullptr, {0, 0, 40, 10}, {0, 0, 4, 1}, mask));
  zolpstream::Page page = EndJob();
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x31, 0x31, 0x20, 0x31, 0x20, 0x61}));
  // The first image is combined with OR and the second with AND. Where the mask image is white, OR
  // makes the page white and AND then leaves the source colour. Where it is black, OR changes
  // nothing, and AND with the white of the second image changes nothing either, so the page shows
  // through.
  EXPECT_EQ(page.Bytes(page.records[2])[1], 0xEE);
  EXPECT_EQ(page.Bytes(page.records[4])[1], 0x88);
  auto images = Images(page);
  // 0xCCAA draws the source where the mask is clear: the mask image is
  // the inverse of the mask, the image white where the mask is set.
  EXPECT_EQ(images[0].format, 0x20);
  EXPECT_EQ(images[0].Rgb(0, 0), 0u);
  EXPECT_EQ(images[0].Rgb(3, 0), 0xFFFFFFu);
  EXPECT_EQ(images[1].Rgb(0, 0), 0xFFFFFFu);
  EXPECT_EQ(images[1].Rgb(3, 0), 0x0000FFu);
}

TEST_F(ImageHookTest, CopyBitsSendsTheSourceAndCopiesFromThePageAreWhite) {
  Start();
  SURFOBJ* source = Bitmap(BMF_24BPP, 10, 10, [](LONG x, LONG y) -> DWORD { return Bgr(BYTE(x), BYTE(y), 1); });
  auto copy = Hook<CopyBitsProc>(INDEX_DrvCopyBits);
  // The second rectangle is 5 by 3 and reads from (2, 3), so it takes part of the source and the
  // image sent must be cropped to that size.
  RECTL whole{100, 100, 110, 110}, part{200, 200, 205, 203};
  POINTL origin{0, 0}, from{2, 3};
  ASSERT_TRUE(copy(Surface(), source, nullptr, nullptr, &whole, &origin));
  ASSERT_TRUE(copy(Surface(), source, nullptr, nullptr, &part, &from));
  // From the page into a bitmap: white.
  SURFOBJ* target = Bitmap(BMF_24BPP, 4, 4, [](LONG, LONG) -> DWORD { return 0; });
  RECTL all{0, 0, 4, 4};
  ASSERT_TRUE(copy(target, Surface(), nullptr, nullptr, &all, &origin));
  // Byte 11 is the last byte of the fourth pixel, so this checks that white reaches the end of the
  // first row.
  EXPECT_EQ(static_cast<BYTE*>(target->pvScan0)[3 * 4 - 1], 0xFF);
  auto images = Images(EndJob());
  // Copying from the page drew into a bitmap in memory and added no image to the job.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].columns, 10u);
  EXPECT_EQ(images[0].Rgb(9, 9), Bgr(9, 9, 1));
  EXPECT_EQ(images[1].format, 0x24);
  EXPECT_EQ(images[1].columns, 5u);
  EXPECT_EQ(images[1].rows, 3u);
  EXPECT_EQ(images[1].width, 5);
  // The first pixel sent is the source's (2, 3).
  EXPECT_EQ(images[1].Rgb(0, 0), Bgr(2, 3, 1));
}

TEST_F(BandingTest, ABlackRectangleDecodesAtItsPixelsAndTheRestIsWhite) {
  // Both passes play the same rectangle in a job of their own, so the one-bit and the colour path
  // are held to the same pixels.
  for (short colour : {short(DMCOLOR_MONOCHROME), short(DMCOLOR_COLOR)}) {
    SCOPED_TRACE(colour);
    StartRaster(colour);
    RECTL rect{100, 500, 300, 700};  // across the first band's end
    Play({rect});
    auto images = Images(EndJob(false));
    // The rectangle lies across a band boundary, so at least two bands are needed to show it
    // whole.
    ASSERT_GE(images.size(), 2u);
    // Wrong pixels are counted and checked once at the end; an expectation for each sample could
    // bury the log in messages.
    uint32_t wrong = 0;
    for (const auto& image : images) {
      EXPECT_EQ(image.mode & 0x04, 0x04);
      // Steps of 7 rows and 5 columns keep the run short. They could miss an edge that is off by
      // one, which is why the edges are tested by themselves below.
      for (uint32_t y = 0; y < image.rows; y += 7)
        for (uint32_t x = 0; x < image.columns; x += 5) {
          // Image pixels are turned into page coordinates with the band's position, so one
          // rectangle serves for every band.
          LONG px = image.x + LONG(x), py = image.y + LONG(y);
          bool inside = px >= rect.left && px < rect.right && py >= rect.top && py < rect.bottom;
          wrong += image.Rgb(x, y) != (inside ? 0u : 0xFFFFFFu);
        }
      // The edges exactly.
      if (image.y <= rect.top && rect.top < image.y + LONG(image.rows)) {
        uint32_t row = uint32_t(rect.top - image.y);
        EXPECT_EQ(image.Rgb(99, row), 0xFFFFFFu);
        EXPECT_EQ(image.Rgb(100, row), 0u);
        EXPECT_EQ(image.Rgb(299, row), 0u);
        EXPECT_EQ(image.Rgb(300, row), 0xFFFFFFu);
        // With the edge in row 0 the row above would lie in the previous band, and row - 1 would
        // wrap round to a huge number.
        if (row) {
          EXPECT_EQ(image.Rgb(150, row - 1), 0xFFFFFFu);
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
    // The context is deleted and taken off the fixture's list, so the next pass makes a new one
    // for its colour mode and the fixture does not delete this one a second time.
    zolp::DeleteDeviceContext(*dc_);
    contexts_.clear();
  }
}

}  // namespace
