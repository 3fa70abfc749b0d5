// GDIINFO and DEVINFO of a device record: sizes, resolution, colours,
// halftoning, default font and palette.
#include "gr64/device/engine_description.h"
#include <cstring>
#include "gr64/device/device_record.h"

namespace {

// Turns the settings in a device record into the two structures the engine reads when it enables
// the device. Both fill functions build a zeroed local structure and copy out no more than the
// caller's size, so a shorter structure receives just its leading part. They also write to the
// record: FillGdiInfo sets the band width and page height, and FillDevInfo replaces the palette
// the record owns. Raster or vector mode, colour process and colour setting decide depth,
// capabilities and dithering through shared helpers, which keeps the two answers consistent.
constexpr CharsetCodePage kCharsetCodePages[] = {
#define ZOLP_CHARSET(charset, codePage) {charset, codePage},
#include "gr64/device/charset_code_pages.def"
#undef ZOLP_CHARSET
};
static_assert(sizeof kCharsetCodePages / sizeof kCharsetCodePages[0] == 14);

// The device's colours, gammas and dyes.
constexpr COLORINFO kDeviceColours = {
    {6380, 3350, 0},
    {2345, 6075, 0},
    {1410, 932, 0},
    {2000, 2450, 0},
    {5210, 2100, 0},
    {4750, 5100, 0},
    {3127, 3290, 0},
    12500,
    12500,
    12500,
    585,
    120,
    0,
    0,
    0,
    10000,
};

constexpr ULONG kTextCaps = TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_90 | TC_CR_ANY | TC_UA_ABLE |
                            TC_SO_ABLE | TC_VA_ABLE;
static_assert(kTextCaps == 0x581F);

// Raster mode offers halftoning and dithering only; vector mode adds curves, wide lines and both
// fill rules, so paths can reach the path hooks whole.
constexpr ULONG kRasterCaps = GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER;
constexpr ULONG kVectorCaps = GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL |
                              GCAPS_HALFTONE;
static_assert(kRasterCaps == 0x430 && kVectorCaps == 0x1F);

// "明朝", the resident face of the default font.
constexpr WCHAR kDefaultFace[] = u"\u660E\u671D";

constexpr int kColourMonochrome = DMCOLOR_MONOCHROME;
constexpr int kColourColour = DMCOLOR_COLOR;
constexpr int kMetricMillimetres = 2;

// All three conditions must hold. Raster mode with any other process or colour is treated as
// 24-bit, in DepthOf as three planes of 8 bits.
bool MonochromeRaster(const Pdev* p) { return p->rasterMode && p->colourProcess == 1 && p->colour == kColourMonochrome; }

// Monochrome 1-bit surface: the halftone output is 1 bit per pixel.
bool MonochromeOneBit(const Pdev* p) {
  return MonochromeRaster(p) ||
         (!p->rasterMode && p->halftoneStretch && p->colourProcess == 1 && p->colour == kColourMonochrome);
}

struct ColourDepth {
  ULONG bitsPixel, planes, colours, paletteRegisters;
};

// Colour process 1 stays at one bit per pixel even in colour, where it reports 8 colours and 20
// palette registers. In vector mode process 2 is one 24-bit plane, and other values fall through
// to three planes of 8 bits.
ColourDepth DepthOf(const Pdev* p) {
  if (p->rasterMode) return MonochromeRaster(p) ? ColourDepth{1, 1, 2, 2} : ColourDepth{8, 3, 0xFFFFFF, 0xFFFFFF};
  if (p->colourProcess == 1) return p->colour == kColourColour ? ColourDepth{1, 1, 8, 20} : ColourDepth{1, 1, 2, 2};
  if (p->colourProcess == 2) return {24, 1, 0xFFFFFF, 0xFFFFFF};
  return {8, 3, 0xFFFFFF, 0xFFFFFF};
}

// Dither cell size of a halftone pattern size index.
USHORT DitherSize(ULONG index) { return index <= HT_PATSIZE_16x16_M ? USHORT((index / 2 + 1) * 2) : 0; }

}  // namespace

// The coarser axis decides. At 600 by 1200 dpi the 600 selects the 8x8_M pattern; with reduce,
// stepping back 2 gives 6x6_M, since plain and _M indexes alternate. The smallest choice, 4x4_M,
// becomes 2x2_M, so the subtraction cannot wrap.
ULONG GetHalftonePatternSize(ULONG xDpi, ULONG yDpi, int reduce) {
  ULONG dpi = xDpi < yDpi ? xDpi : yDpi;
  ULONG index;
  if (dpi >= 2400) index = HT_PATSIZE_16x16_M;
  else if (dpi >= 1800) index = HT_PATSIZE_14x14_M;
  else if (dpi >= 1200) index = HT_PATSIZE_12x12_M;
  else if (dpi >= 900) index = HT_PATSIZE_10x10_M;
  else if (dpi >= 400) index = HT_PATSIZE_8x8_M;
  else if (dpi < 180) index = HT_PATSIZE_4x4_M;
  else index = HT_PATSIZE_6x6_M;
  return reduce ? index - 2 : index;
}

// The first matching row wins. A miss leaves out untouched, and out may be null when only the
// answer matters.
int MapCharsetCodePage(DWORD value, CharsetCodePage* out, int direction) {
  for (const CharsetCodePage& row : kCharsetCodePages) {
    DWORD key = direction == kCharsetByValue ? row.charset : direction == kCodePageByValue ? row.codePage
                                                                                           : ~0u;
    if (key != value) continue;
    if (out) *out = row;
    return 1;
  }
  return 0;
}

DWORD GetEngineCodePage() {
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  return ansi;
}

void FillGdiInfo(Pdev* pdev, ULONG size, GDIINFO* gdiInfo) {
  GDIINFO g{};
  const ULONG dpi = pdev->resolution;
  g.ulVersion = 0x500;
  g.ulTechnology = DT_RASPRINTER;
  // Positive sizes are whole millimetres and negative ones are micrometres. A width of 2100 tenths
  // gives 210 in the first form and -210000 in the second, which keeps the fraction of a
  // millimetre.
  if (pdev->metricUnits == kMetricMillimetres) {
    g.ulHorzSize = ULONG(pdev->printableWidthTenthMm / 10);
    g.ulVertSize = ULONG(pdev->printableLengthTenthMm / 10);
  } else {
    g.ulHorzSize = ULONG(-(pdev->printableWidthTenthMm * 100));
    g.ulVertSize = ULONG(-(pdev->printableLengthTenthMm * 100));
  }
  g.ulHorzRes = ULONG(pdev->printableWidthDots);
  g.ulVertRes = ULONG(pdev->printableLengthDots);
  // Stored in the record as well, so this function must run before code that relies on the band
  // width or page height.
  pdev->bandWidth = pdev->printableWidthDots;
  pdev->pageHeight = pdev->printableLengthDots;
  ColourDepth depth = DepthOf(pdev);
  g.cBitsPixel = depth.bitsPixel;
  g.cPlanes = depth.planes;
  g.ulNumColors = depth.colours;
  g.ulNumPalReg = depth.paletteRegisters;
  g.ulLogPixelsX = g.ulLogPixelsY = g.ulAspectX = g.ulAspectY = dpi;
  g.flTextCaps = kTextCaps;
  // The diagonal of a square pixel grid, dpi times the root of 2 in integers: 600 gives 848.
  g.ulAspectXY = dpi * 1414 / 1000;
  g.xStyleStep = g.yStyleStep = 1;
  g.denStyleStep = LONG(dpi / 25);
  g.ptlPhysOffset = {pdev->offsetX, pdev->offsetY};
  g.szlPhysSize = {pdev->paperWidthDots, pdev->paperLengthDots};
  g.ciDevice = kDeviceColours;
  g.ulPrimaryOrder = PRIMARY_ORDER_CBA;
  g.ulHTPatternSize = GetHalftonePatternSize(dpi, dpi, 0);
  if (g.ulHTPatternSize > HT_PATSIZE_16x16_M) g.ulHTPatternSize = HT_PATSIZE_6x6_M;
  // Must agree with the surface depth: vector mode with halftoneStretch also takes 1-bit output
  // when process and colour are monochrome.
  g.ulHTOutputFormat = MonochromeOneBit(pdev) ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
  g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  if (gdiInfo) std::memcpy(gdiInfo, &g, size < sizeof g ? size : sizeof g);
}

BOOL FillDevInfo(Pdev* pdev, ULONG size, DEVINFO* devInfo, ULONG halftonePatternSize) {
  DEVINFO d{};
  d.flGraphicsCaps = pdev->rasterMode ? kRasterCaps : kVectorCaps;
  // Journalling is the engine's EMF recording. It stays allowed only when the job spools as EMF
  // and raw output is not forced.
  if (pdev->emfSpool && !pdev->forceRaw) d.flGraphicsCaps &= ~ULONG(GCAPS_DONTJOURNAL);
  else d.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  if (pdev->colour == kColourColour && pdev->colourMatching == 1 && pdev->icmType == 1) d.flGraphicsCaps |= GCAPS_ICM;

  CharsetCodePage pair{};
  // A code page without a row falls back to charset 0, which is ANSI_CHARSET.
  BYTE charset = MapCharsetCodePage(GetEngineCodePage(), &pair, kCodePageByValue) ? BYTE(pair.charset) : 0;

  if (!pdev->rasterMode && pdev->languageId == 0 && pdev->deviceFonts) {
    LOGFONTW& f = d.lfDefaultFont;
    const LONG dpi = pdev->resolution;
    // A height of 10.5 points in device dots: at 600 dpi (6000 + 300) / 72 gives 87, and the width
    // is half of that, 43.
    f.lfHeight = (dpi * 10 + dpi / 2) / 72;
    f.lfWidth = f.lfHeight / 2;
    f.lfWeight = FW_NORMAL;
    f.lfOutPrecision = OUT_STRING_PRECIS;
    f.lfClipPrecision = CLIP_STROKE_PRECIS;
    f.lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
    std::memcpy(f.lfFaceName, kDefaultFace, sizeof kDefaultFace);
  }
  // The two ANSI fonts are copied before the default font receives the system charset below, so
  // they differ from it in charset alone. Without the resident face, all three are zero apart from
  // the charset.
  d.lfAnsiVarFont = d.lfDefaultFont;
  d.lfAnsiVarFont.lfCharSet = ANSI_CHARSET;
  d.lfAnsiFixFont = d.lfAnsiVarFont;
  d.lfDefaultFont.lfCharSet = charset;

  HPALETTE palette;
  if (MonochromeRaster(pdev)) {
    d.iDitherFormat = BMF_1BPP;
    // The cell edge follows from the pattern index: index 7 (8x8_M) gives (7 / 2 + 1) * 2 = 8. An
    // index past 16x16_M gives 0.
    d.cxDither = d.cyDither = DitherSize(halftonePatternSize);
    auto* colours = static_cast<ULONG*>(DevicePoolAlloc(pdev->pool, 2 * sizeof(ULONG)));
    if (!colours) return FALSE;
    // Index 0 is black and index 1 white, the meaning of each bit on the 1-bit surface.
    colours[0] = 0x00000000;
    colours[1] = 0x00FFFFFF;
    palette = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
    DevicePoolFree(pdev->pool, colours);
    d.flGraphicsCaps |= GCAPS_FORCEDITHER;
  } else {
    d.iDitherFormat = BMF_24BPP;
    palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  }
  if (!palette) return FALSE;
  // The old palette goes only after the new one exists, so a failure leaves the record with the
  // palette it had.
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = palette;
  d.hpalDefault = palette;
  if (devInfo) std::memcpy(devInfo, &d, size < sizeof d ? size : sizeof d);
  return TRUE;
}
