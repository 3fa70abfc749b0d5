// What a device record of the sample printer tells the engine: GDIINFO and
// DEVINFO for print qualities, papers and colour modes, and the surface.
#include "graphics_fixture.h"

namespace {

class EngineDescriptionTest : public GraphicsTest {
 protected:
  // The job's print quality, taken through the public DEVMODE.
  DEVMODEW* WithQuality(short quality) {
    // Changes the fixture's own job settings and returns them, so a quality stays in force for
    // later contexts in the same test. The dmFields bit marks the member as set.
    DEVMODEW* dm = JobDevmode();
    dm->dmPrintQuality = quality;
    dm->dmFields |= DM_PRINTQUALITY;
    return dm;
  }
  // A paper in dots: the source geometry fields of the job's settings.
  void Paper(uint32_t width, uint32_t length, uint32_t printWidth, uint32_t printLength, uint32_t x, uint32_t y) {
    Set(kField_zdmSrcPaperWidthDot, width);
    Set(kField_zdmSrcPaperLengthDot, length);
    Set(kField_zdmSrcPaperPrnWidthDot, printWidth);
    Set(kField_zdmSrcPaperPrnLengthDot, printLength);
    Set(kField_zdmSrcXOffset, x);
    Set(kField_zdmSrcYOffset, y);
  }
};

// The expected style step is the resolution divided by 25, as in 600 / 25 = 24. The diagonal
// aspect fits the resolution times 1.414, cut to a whole number: 1200 gives 1696 and 2400 gives
// 3393. A quality of 0 expects the same values as 600.
struct QualityCase {
  short quality;
  ULONG dpi, styleStep, aspectXY, patternSize;
};

TEST_F(EngineDescriptionTest, ResolutionDecidesAspectStyleStepAndPatternSize) {
  const QualityCase cases[] = {
      {0, 600, 24, 848, HT_PATSIZE_8x8_M},       {600, 600, 24, 848, HT_PATSIZE_8x8_M},
      {1200, 1200, 48, 1696, HT_PATSIZE_12x12_M}, {2400, 2400, 96, 3393, HT_PATSIZE_16x16_M},
      {150, 150, 6, 212, HT_PATSIZE_4x4_M},       {300, 300, 12, 424, HT_PATSIZE_6x6_M},
  };
  for (const QualityCase& c : cases) {
    auto* dc = Device(WithQuality(c.quality));
    ASSERT_NE(dc, nullptr);
    const GDIINFO& g = dc->gdiInfo;
    EXPECT_EQ(g.ulLogPixelsX, c.dpi) << c.quality;
    EXPECT_EQ(g.ulLogPixelsY, c.dpi) << c.quality;
    EXPECT_EQ(g.ulAspectX, c.dpi);
    EXPECT_EQ(g.ulAspectY, c.dpi);
    EXPECT_EQ(g.ulAspectXY, c.aspectXY) << c.quality;
    EXPECT_EQ(g.xStyleStep, 1);
    EXPECT_EQ(g.yStyleStep, 1);
    EXPECT_EQ(g.denStyleStep, LONG(c.styleStep)) << c.quality;
    EXPECT_EQ(g.ulHTPatternSize, c.patternSize) << c.quality;
    EXPECT_EQ(g.ulVersion, 0x500u);
    EXPECT_EQ(g.ulTechnology, ULONG(DT_RASPRINTER));
    EXPECT_EQ(g.flTextCaps, 0x581Fu);
    EXPECT_EQ(g.ulPrimaryOrder, ULONG(PRIMARY_ORDER_CBA));
    EXPECT_EQ(g.flHTFlags, ULONG(HT_FLAG_HAS_BLACK_DYE));
    EXPECT_EQ(g.ciDevice.Red.x, 6380);
    EXPECT_EQ(g.ciDevice.MagentaInYellowDye, 10000);
  }
}

// The metric goes into kField_zdmExtPrintArea. With 2 the sizes are expected in whole millimetres;
// with the 0 used in the other rows they are expected as negative micrometres.
struct PaperCase {
  uint32_t width, length, printWidth, printLength, x, y;
  short quality;
  int16_t metric;
};

TEST_F(EngineDescriptionTest, PaperGivesSizesInPixelsAndMicrometres) {
  const PaperCase cases[] = {
      {4960, 7016, 4760, 6816, 100, 100, 600, 0},   // A4 at 600 dpi
      {5100, 6600, 4900, 6400, 100, 100, 600, 2},   // Letter, shown in millimetres
      {9920, 14032, 9720, 13832, 200, 200, 1200, 0},
  };
  for (const PaperCase& c : cases) {
    Paper(c.width, c.length, c.printWidth, c.printLength, c.x, c.y);
    Set(kField_zdmExtPrintArea, uint64_t(c.metric));
    auto* dc = Device(WithQuality(c.quality));
    ASSERT_NE(dc, nullptr);
    const GDIINFO& g = dc->gdiInfo;
    EXPECT_EQ(g.ulHorzRes, c.printWidth);
    EXPECT_EQ(g.ulVertRes, c.printLength);
    EXPECT_EQ(g.szlPhysSize.cx, LONG(c.width));
    EXPECT_EQ(g.szlPhysSize.cy, LONG(c.length));
    EXPECT_EQ(g.ptlPhysOffset.x, LONG(c.x));
    EXPECT_EQ(g.ptlPhysOffset.y, LONG(c.y));
    // Works in tenths of a millimetre with integer division, and the order of rounding matters. At
    // 600 dpi, 4760 * 254 / 600 gives 2015, so the width is -201500 micrometres. For Letter, 4900
    // dots give 2074 tenths and then 207 millimetres.
    LONG tenthWidth = LONG(c.printWidth * 254 / uint32_t(c.quality));
    LONG tenthLength = LONG(c.printLength * 254 / uint32_t(c.quality));
    if (c.metric == 2) {
      EXPECT_EQ(g.ulHorzSize, ULONG(tenthWidth / 10));
      EXPECT_EQ(g.ulVertSize, ULONG(tenthLength / 10));
    } else {
      // GDI reads a negative size as micrometres, but the member is unsigned, so it must be cast
      // to LONG before the comparison.
      EXPECT_EQ(LONG(g.ulHorzSize), -tenthWidth * 100);
      EXPECT_EQ(LONG(g.ulVertSize), -tenthLength * 100);
    }
    // The vector surface has the page's size.
    SURFOBJ* so = zolp::HostSurface(*dc);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->sizlBitmap.cx, LONG(c.printWidth));
    EXPECT_EQ(so->sizlBitmap.cy, LONG(c.printLength));
    EXPECT_EQ(so->iType, STYPE_DEVICE);
  }
}

struct ColourCase {
  uint64_t raster, process, colour;
  ULONG bitsPixel, planes, colours, registers, htFormat, caps, dither;
};

TEST_F(EngineDescriptionTest, ColourModesFromTheTable) {
  // Raster rows vary the halftone format and dither format with the colour mode, while vector rows
  // keep 24 bits for both. In vector mode with process 1, colour 2 gives 8 colours and 20 palette
  // registers, and colour 1 gives 2 of each.
  const ColourCase cases[] = {
      {1, 1, 1, 1, 1, 2, 2, HT_FORMAT_1BPP, 0x430 | GCAPS_FORCEDITHER, BMF_1BPP},
      {1, 2, 2, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP, 0x430, BMF_24BPP},
      {0, 1, 2, 1, 1, 8, 20, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
      {0, 1, 1, 1, 1, 2, 2, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
      {0, 2, 2, 24, 1, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
      {0, 0, 2, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
  };
  Paper(4960, 7016, 4760, 6816, 100, 100);
  for (const ColourCase& c : cases) {
    Set(kField_zdmImagePrint, c.raster);
    Set(kField_zdmColorProcess, c.process);
    // Colour has to be set in the public DEVMODE as well as through the private process field,
    // since the two vary independently in the table. Each row overwrites all three inputs, so
    // nothing carries over from the row before.
    JobDevmode()->dmColor = short(c.colour);
    JobDevmode()->dmFields |= DM_COLOR;
    auto* dc = Device();
    ASSERT_NE(dc, nullptr);
    const GDIINFO& g = dc->gdiInfo;
    const DEVINFO& d = dc->devInfo;
    SCOPED_TRACE("raster " + std::to_string(c.raster) + " process " + std::to_string(c.process) + " colour " +
                 std::to_string(c.colour));
    EXPECT_EQ(g.cBitsPixel, c.bitsPixel);
    EXPECT_EQ(g.cPlanes, c.planes);
    EXPECT_EQ(g.ulNumColors, c.colours);
    EXPECT_EQ(g.ulNumPalReg, c.registers);
    EXPECT_EQ(g.ulHTOutputFormat, c.htFormat);
    // EMF spooling is on after the merge and no plug-in forces raw output.
    EXPECT_EQ(d.flGraphicsCaps, c.caps);
    EXPECT_EQ(d.iDitherFormat, c.dither);
    EXPECT_NE(d.hpalDefault, nullptr);
    EXPECT_EQ(d.cFonts, 0u);
    if (c.dither == BMF_1BPP) {
      EXPECT_EQ(d.cxDither, 8);  // pattern size 7 at 600 dpi
    }
    EXPECT_EQ(zolp::HostSurfaceIsBanding(*dc), c.raster == 1);
    // The | binds tighter than the ?:, so HOOK_STRETCHBLTROP belongs to the vector case alone. The
    // vector mask 0x4EB also contains every bit of the raster mask 0xB.
    EXPECT_EQ(zolp::HostSurfaceHooks(*dc), c.raster ? 0xBu : 0x4EBu | HOOK_STRETCHBLTROP);
  }
}

// Raster printing is requested too, so the test shows which setting wins: rasterMode ends at 0 and
// the surface does not band. The low 16 capability bits match those of the vector rows in the
// colour table.
TEST_F(EngineDescriptionTest, PassThroughForcesVectorMode) {
  Paper(4960, 7016, 4760, 6816, 100, 100);
  Set(kField_zdmImagePrint, 1);
  Set(kField_zdmLiaset, 1);
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(RecordOf(dc)->rasterMode, 0);
  EXPECT_FALSE(zolp::HostSurfaceIsBanding(*dc));
  EXPECT_EQ(dc->devInfo.flGraphicsCaps & 0xFFFF, 0x1Fu);
}

struct BandCase {
  uint32_t width, length;
  LONG rows;
};

TEST_F(EngineDescriptionTest, BandsHoldAboutThreeHundredKilobytesOfRows) {
  // At one bit a pixel, 4960 dots take 620 bytes a row, and 512 rows make 317,440 bytes. Doubling
  // the width halves the rows to 256 for the same total. The 32-dot page needs 4 bytes a row, or
  // 28,064 for all 7016 rows, so its band stops at the page length.
  const BandCase cases[] = {{4960, 7016, 512}, {32, 7016, 7016}, {9920, 14032, 256}};
  Set(kField_zdmImagePrint, 1);
  for (const BandCase& c : cases) {
    Paper(c.width + 200, c.length + 200, c.width, c.length, 100, 100);
    auto* dc = Device();
    ASSERT_NE(dc, nullptr);
    SURFOBJ* so = zolp::HostSurface(*dc);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->sizlBitmap.cx, LONG(c.width));
    EXPECT_EQ(so->sizlBitmap.cy, c.rows) << c.width;
    EXPECT_EQ(so->iType, STYPE_BITMAP);
    // GDI bitmap rows are aligned to 32 bits, so the stride must be a multiple of four.
    EXPECT_EQ(so->lDelta % 4, 0);
  }
}

// Creation is expected to fail, so the test calls CreateDeviceContext itself and checks its
// result. The driver has to be loaded first, because driver_ is passed in directly.
TEST_F(EngineDescriptionTest, RasterModeWithoutAPageHasNoSurface) {
  Set(kField_zdmImagePrint, 1);
  Paper(0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(LoadDriver());
  zolp::DeviceContextHost dc;
  std::string error;
  EXPECT_FALSE(zolp::CreateDeviceContext(driver_, JobDevmode(), kPrinter, printer_, dc, &error));
}

TEST_F(EngineDescriptionTest, DefaultFontOfTheResidentFace) {
  Set(kField_zdmHiddenFunc4, 1);  // device fonts
  Set(kField_zdmLanguageID, 0);
  auto* dc = Device(WithQuality(600));
  ASSERT_NE(dc, nullptr);
  const LOGFONTW& f = dc->devInfo.lfDefaultFont;
  // At 600 dpi this is 6300 / 72 = 87 in integer arithmetic, so the width checked next is 43.
  EXPECT_EQ(f.lfHeight, (6000 + 300) / 72);
  EXPECT_EQ(f.lfWidth, f.lfHeight / 2);
  EXPECT_EQ(f.lfWeight, 400);
  EXPECT_EQ(f.lfPitchAndFamily, 0x11);
  EXPECT_EQ(std::u16string(f.lfFaceName), u"\u660E\u671D");
  // The machine's code page 1252 is charset 0; the ANSI fonts always are.
  EXPECT_EQ(f.lfCharSet, 0);
  EXPECT_EQ(dc->devInfo.lfAnsiFixFont.lfHeight, f.lfHeight);
  EXPECT_EQ(dc->devInfo.lfAnsiFixFont.lfCharSet, 0);
}

TEST_F(EngineDescriptionTest, DefaultFontCharsetFromTheEngineCodePage) {
  // Code pages 932, 1251 and 874 map to the Shift-JIS, Russian and Thai charsets. 437 has no such
  // match here and expects charset 0.
  const struct {
    int codePage;
    BYTE charset;
  } cases[] = {{932, 128}, {1251, 204}, {874, 222}, {437, 0}};
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Device() runs. Truncating also drops the user section, which is why it is written again each
    // time.
    std::ofstream(rootPath("machine.ini"), std::ios::trunc)
        << "[user]\nName=admin\nGroups=Administrators,Users\n[locale]\nACP=" << c.codePage << "\n";
    auto* dc = Device();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->devInfo.lfDefaultFont.lfCharSet, c.charset) << c.codePage;
    EXPECT_EQ(dc->devInfo.lfAnsiVarFont.lfCharSet, 0);
  }
}

TEST_F(EngineDescriptionTest, ImageScalingNeedsTheDestinationToFit) {
  Paper(4960, 7016, 4760, 6816, 100, 100);
  // The destination equals the source's printable area, 4760 by 6816, at 100 in both directions,
  // which is the largest length that still fits. One more dot, 6817, must turn scaling off.
  Set(kField_zdmDstPaperPrnLengthDot, 6816);
  Set(kField_zdmDstPaperPrnWidthDot, 4760);
  Set(kField_zdmScaleH, 100);
  Set(kField_zdmScaleV, 100);
  auto* fits = Device();
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(RecordOf(fits)->imageScalingAllowed, 1u);
  Set(kField_zdmDstPaperPrnLengthDot, 6817);
  auto* longer = Device();
  ASSERT_NE(longer, nullptr);
  EXPECT_EQ(RecordOf(longer)->imageScalingAllowed, 0u);
}

}  // namespace
