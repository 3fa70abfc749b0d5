// What a device record of the sample printer tells the engine: GDIINFO and
// DEVINFO for print qualities, papers and colour modes, and the surface.
#include "graphics_fixture.h"

namespace {

class EngineDescriptionTest : public GraphicsTest {
 protected:
  // The job's print quality, taken through the public DEVMODE.
  DEVMODEW* WithQuality(short quality) {
    // The job's own record is changed in place, so a quality set here stays until the next call
    // replaces it.
    DEVMODEW* dm = JobDevmode();
    dm->dmPrintQuality = quality;
    // A DEVMODE member counts only when its bit in dmFields is set.
    dm->dmFields |= DM_PRINTQUALITY;
    return dm;
  }
};

// The expected values for one requested quality. styleStep is dpi / 25, as in 600 / 25 = 24.
// aspectXY is close to dpi times the square root of two, but the 1200 row expects 1696, twice the
// 848 of 600 dpi, where cutting off the exact diagonal would give 1697.
struct QualityCase {
  short quality;
  ULONG dpi, styleStep, aspectXY, patternSize;
};

TEST_F(EngineDescriptionTest, ResolutionDecidesAspectStyleStepAndPatternSize) {
  const QualityCase cases[] = {
      {0, 600, 24, 848, HT_PATSIZE_8x8_M},
      {600, 600, 24, 848, HT_PATSIZE_8x8_M},
      {1200, 1200, 48, 1696, HT_PATSIZE_12x12_M},
      {300, 300, 12, 424, HT_PATSIZE_6x6_M},
      // Resolutions the description does not offer fall back to its default.
      {2400, 600, 24, 848, HT_PATSIZE_8x8_M},
      {150, 600, 24, 848, HT_PATSIZE_8x8_M},
  };
  // A device is made for each row, since the quality reaches GDIINFO through the DEVMODE that the
  // device is created from.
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
    // With both steps at 1, one style unit is denStyleStep pixels long: 24 at 600 dpi and 48 at
    // 1200 dpi, the same 1/25 inch on paper.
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

// One paper at one quality. The printable size is the sheet less the offset on both sides: A4 at
// 600 dpi has 4960 - 2 * 100 = 4760 pixels across and 7015 - 2 * 100 = 6815 down.
struct PaperCase {
  short paper, quality;
  int16_t metric;
  uint32_t width, length, printWidth, printLength, x, y;  // the description's page values
};

TEST_F(EngineDescriptionTest, PaperGivesSizesInPixelsAndMicrometres) {
  const PaperCase cases[] = {
      {DMPAPER_A4, 600, 0, 4960, 7015, 4760, 6815, 100, 100},
      {DMPAPER_LETTER, 600, 2, 5100, 6600, 4900, 6400, 100, 100},  // shown in millimetres
      {DMPAPER_A4, 1200, 0, 9920, 14030, 9520, 13630, 200, 200},
  };
  for (const PaperCase& c : cases) {
    JobDevmode()->dmPaperSize = c.paper;
    JobDevmode()->dmFields |= DM_PAPERSIZE;
    // Written for every row, so the value 2 of the letter row does not carry over to the row after
    // it.
    Set(kField_zdmExtPrintArea, uint64_t(c.metric));
    auto* dc = Device(WithQuality(c.quality));
    ASSERT_NE(dc, nullptr);
    SCOPED_TRACE("paper " + std::to_string(c.paper) + " at " + std::to_string(c.quality));
    const GDIINFO& g = dc->gdiInfo;
    EXPECT_EQ(g.ulHorzRes, c.printWidth);
    EXPECT_EQ(g.ulVertRes, c.printLength);
    // szlPhysSize is the whole sheet, while ulHorzRes and ulVertRes above cover the printable part
    // only.
    EXPECT_EQ(g.szlPhysSize.cx, LONG(c.width));
    EXPECT_EQ(g.szlPhysSize.cy, LONG(c.length));
    EXPECT_EQ(g.ptlPhysOffset.x, LONG(c.x));
    EXPECT_EQ(g.ptlPhysOffset.y, LONG(c.y));
    EXPECT_EQ(RecordOf(dc)->printableLeft, LONG(c.x));
    EXPECT_EQ(RecordOf(dc)->printableTop, LONG(c.y));
    // Tenths of a millimetre, from 254 to the inch. Multiplying first keeps the precision: 4760 *
    // 254 / 600 gives 2015, whereas 4760 / 600 would already be cut to 7.
    LONG tenthWidth = LONG(c.printWidth * 254 / uint32_t(c.quality));
    LONG tenthLength = LONG(c.printLength * 254 / uint32_t(c.quality));
    if (c.metric == 2) {
      // Millimetres are positive and cut, not rounded: letter has 4900 * 254 / 600 = 2074 tenths,
      // hence 207.
      EXPECT_EQ(g.ulHorzSize, ULONG(tenthWidth / 10));
      EXPECT_EQ(g.ulVertSize, ULONG(tenthLength / 10));
    } else {
      // A negative size tells the engine that the unit is micrometres. The field is unsigned, so
      // it is cast back before comparing: A4 at 600 dpi gives -201500.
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

// Three settings and the description they must lead to. raster chooses between the banded bitmap
// and the vector surface; process and colour then choose the depth.
struct ColourCase {
  uint64_t raster, process, colour;
  ULONG bitsPixel, planes, colours, registers, htFormat, caps, dither;
};

TEST_F(EngineDescriptionTest, ColourModesFromTheTable) {
  const ColourCase cases[] = {
      {1, 1, 1, 1, 1, 2, 2, HT_FORMAT_1BPP, 0x430 | GCAPS_FORCEDITHER, BMF_1BPP},
      {1, 2, 2, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP, 0x430, BMF_24BPP},
      {0, 1, 2, 1, 1, 8, 20, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
      {0, 1, 1, 1, 1, 2, 2, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
      {0, 2, 2, 24, 1, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
      {0, 0, 2, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP, 0x1F, BMF_24BPP},
  };
  for (const ColourCase& c : cases) {
    // All three settings are written for each row, so no row depends on the one before it.
    Set(kField_zdmImagePrint, c.raster);
    Set(kField_zdmColorProcess, c.process);
    JobDevmode()->dmColor = short(c.colour);
    JobDevmode()->dmFields |= DM_COLOR;
    auto* dc = Device();
    ASSERT_NE(dc, nullptr);
    const GDIINFO& g = dc->gdiInfo;
    const DEVINFO& d = dc->devInfo;
    SCOPED_TRACE("raster " + std::to_string(c.raster) + " process " + std::to_string(c.process) + " colour " +
                 std::to_string(c.colour));
    // cBitsPixel counts the bits of one plane, so 8 bits in 3 planes and 24 bits in 1 plane both
    // describe 24-bit colour.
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
    // The | binds tighter than the conditional, so HOOK_STRETCHBLTROP belongs to the vector value
    // only and raster surfaces are expected to have exactly 0xB.
    EXPECT_EQ(zolp::HostSurfaceHooks(*dc), c.raster ? 0xBu : 0x4EBu | HOOK_STRETCHBLTROP);
  }
}

TEST_F(EngineDescriptionTest, PassThroughForcesVectorMode) {
  // Raster output is asked for on purpose: the vector result below then has to come from the
  // second setting.
  Set(kField_zdmImagePrint, 1);
  Set(kField_zdmLiaset, 1);
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(RecordOf(dc)->rasterMode, 0);
  EXPECT_FALSE(zolp::HostSurfaceIsBanding(*dc));
  // Only the low 16 bits are compared; they equal the value of the vector rows in the colour table
  // test.
  EXPECT_EQ(dc->devInfo.flGraphicsCaps & 0xFFFF, 0x1Fu);
}

struct BandCase {
  short quality;
  LONG width, rows;
};

// One-bit rows are padded to four bytes: 4760 / 8 = 595 becomes 596. Both heights are the smallest
// multiple of 32 whose rows reach 300 * 1024 = 307200 bytes: 512 rows of 596 bytes hold 305152, so
// 544 are needed.
TEST_F(EngineDescriptionTest, BandsHoldAboutThreeHundredKilobytesOfRows) {
  // A4: 4760 pixels give rows of 596 bytes and 544 rows; 9520 give 1192 and 288.
  const BandCase cases[] = {{600, 4760, 544}, {1200, 9520, 288}};
  Set(kField_zdmImagePrint, 1);
  for (const BandCase& c : cases) {
    auto* dc = Device(WithQuality(c.quality));
    ASSERT_NE(dc, nullptr);
    SURFOBJ* so = zolp::HostSurface(*dc);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->sizlBitmap.cx, c.width);
    EXPECT_EQ(so->sizlBitmap.cy, c.rows) << c.width;
    EXPECT_EQ(so->iType, STYPE_BITMAP);
    // The remainder is 0 for a negative row step too, so this holds for either row order.
    EXPECT_EQ(so->lDelta % 4, 0);
  }
}

TEST_F(EngineDescriptionTest, DefaultFontOfTheResidentFace) {
  Set(kField_zdmHiddenFunc4, 1);  // device fonts
  Set(kField_zdmLanguageID, 0);
  auto* dc = Device(WithQuality(600));
  ASSERT_NE(dc, nullptr);
  const LOGFONTW& f = dc->devInfo.lfDefaultFont;
  // 6300 is 10.5 times 600 dpi, so this is 10.5 points in pixels: 87.5, cut to 87. The width is
  // half of that, cut again to 43.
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
  const struct {
    int codePage;
    BYTE charset;
  } cases[] = {{932, 128}, {1251, 204}, {874, 222}, {437, 0}};
  for (const auto& c : cases) {
    // The stream is a temporary, so the file is closed at the end of this statement, before
    // Device() is called. Truncating drops the previous case's code page.
    std::ofstream(rootPath("machine.ini"), std::ios::trunc)
        << "[user]\nName=admin\nGroups=Administrators,Users\n[locale]\nACP=" << c.codePage << "\n";
    auto* dc = Device();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->devInfo.lfDefaultFont.lfCharSet, c.charset) << c.codePage;
    // The ANSI font keeps charset 0 whatever the code page, unlike the default font above.
    EXPECT_EQ(dc->devInfo.lfAnsiVarFont.lfCharSet, 0);
  }
}

TEST_F(EngineDescriptionTest, ImageScalingIsRefusedForPrintMethodFive) {
  auto* plain = Device();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(RecordOf(plain)->imageScalingAllowed, 1u);
  Set(kField_zdmPrnMethod, 5);
  // A second device is made after the setting changes; the first one was checked while the setting
  // was still untouched.
  auto* five = Device();
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(RecordOf(five)->printMethod, 5u);
  EXPECT_EQ(RecordOf(five)->imageScalingAllowed, 0u);
}

}  // namespace
