// The settings that steer rendering, read into the device record once the
// job's DEVMODE is merged, and the output-filter plug-ins of the printer.
#include <cstring>
#include "description/geometry/printable_area.h"
#include "gr64/device/device_record.h"
#include "gr64/device/device_text.h"
#include "gr64/device/driver_directory.h"
#include "gr64/device/pdev.h"
#include "persistence/companions/plugins.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// Copies option values from the merged settings context into plain fields of the device record.
// Values are narrowed, defaulted or combined on the way, and some depend on fields set a few lines
// earlier, so the order of the assignments matters. Paper geometry, the image-scaling decision and
// the search for filter plug-ins run as steps of the same pass.
constexpr char kFilterCategory[] = "iZOLPFilter";
constexpr int kNupKindNine = 9;

// 1 when the job's images may be scaled by the printer: the destination fits
// the source, no 9-kind n-up, no enlargement and no print method 5 or 7.
DWORD ImageScalingAllowed(const Pdev* pdev, SettingsContext* ctx) {
  auto v = [ctx](uint16_t id) { return uint32_t(GetOptionValue(ctx, id)); };
  // Sizes and scales are compared as unsigned values, and equality passes: a scale of 100 is
  // accepted, 101 is not.
  return v(kField_zdmDstPaperPrnLengthDot) <= v(kField_zdmSrcPaperPrnLengthDot) &&
         v(kField_zdmDstPaperPrnWidthDot) <= v(kField_zdmSrcPaperPrnWidthDot) &&
         !(v(kField_zdmFuncSelectNup) && v(kField_zdmNUPPOSTKind) == kNupKindNine) && v(kField_zdmScaleH) <= 100 &&
         v(kField_zdmScaleV) <= 100 && pdev->printMethodSeven == 0 && pdev->printMethod != kPrintMethodMerge;
}

// The output-filter plug-ins registered for the printer's driver directory.
void FindFilterPlugins(Pdev* pdev) {
  WCHAR directory[MAX_PATH] = {};
  // Allows two bytes for each UTF-16 unit plus a terminator: 2 * 260 + 1 = 521.
  BYTE deviceDirectory[2 * MAX_PATH + 1] = {};
  PluginList* list = nullptr;
  if (PrepareDriverDirectory(pdev, pdev->printer, directory, FALSE)) {
    DWORD units = 0;
    while (units < MAX_PATH && directory[units]) ++units;
    DWORD n = ConvertToDeviceText(deviceDirectory, directory, units * 2, kDeviceTextMode);
    deviceDirectory[n] = 0;
    list = EnumeratePlugins(kFilterCategory, reinterpret_cast<char*>(deviceDirectory));
  }
  pdev->filterPlugins = list;
  pdev->useFilters = list ? 1 : 0;
  pdev->forceRaw = 0;
  // One plug-in that asks for it sets forceRaw for the whole record; empty slots are passed over.
  for (uint32_t i = 0; list && list->items && i < list->count; ++i)
    if (list->items[i] && list->items[i]->forceRaw) pdev->forceRaw = 1;
}

}  // namespace

void ReadPaperGeometry(Pdev* pdev) {
  SettingsContext* ctx = pdev->settingsContext;
  auto v = [ctx](uint16_t id) { return int32_t(GetOptionValue(ctx, id)); };
  // The 16-bit step keeps a high paper number from being sign-extended: 0x8001 is stored as 32769,
  // not as a value with its upper half filled with ones.
  pdev->paperSize = uint32_t(uint16_t(v(kField_dmPaperSize)));
  pdev->paperWidthDots = v(kField_zdmSrcPaperWidthDot);
  pdev->paperLengthDots = v(kField_zdmSrcPaperLengthDot);
  int32_t area[2] = {0, 0};
  GetPrintableAreaOfCurrentPaper(ctx, area);
  pdev->printableLeft = area[0];
  pdev->printableTop = area[1];
  pdev->printableWidthDots = v(kField_zdmSrcPaperPrnWidthDot);
  pdev->printableLengthDots = v(kField_zdmSrcPaperPrnLengthDot);
  // Without a resolution the tenth-millimetre sizes stay as they were, which avoids a division by
  // zero. An inch is 254 tenths, so 4800 dots at 600 per inch give 4800 * 254 / 600 = 2032, or
  // 203.2 mm; fractions are cut off.
  if (pdev->resolution) {
    pdev->printableWidthTenthMm = int32_t(pdev->printableWidthDots * 254 / int32_t(pdev->resolution));
    pdev->printableLengthTenthMm = int32_t(pdev->printableLengthDots * 254 / int32_t(pdev->resolution));
  }
  pdev->offsetX = v(kField_zdmSrcXOffset);
  pdev->offsetY = v(kField_zdmSrcYOffset);
}

void ReadDeviceSettings(Pdev* pdev) {
  SettingsContext* ctx = pdev->settingsContext;
  auto v = [ctx](uint16_t id) { return GetOptionValue(ctx, id); };
  pdev->stateFlags = 0;
  pdev->pageCount = 0;
  pdev->resolution = uint16_t(v(kField_dmPrintQuality));
  if (pdev->resolution == 0) pdev->resolution = 600;
  // DEVMODE counts orientation from 1, the record from 0: portrait 1 becomes 0 and landscape 2
  // becomes 1.
  pdev->orientation = int16_t(v(kField_dmOrientation) - 1);
  pdev->colourProcess = int16_t(v(kField_zdmColorProcess));
  pdev->rasterMode = int16_t(v(kField_zdmImagePrint));
  pdev->languageId = int16_t(v(kField_zdmLanguageID));
  pdev->passThrough = int16_t(v(kField_zdmLiaset) & 1);
  // Pass-through overrides raster mode, and must do so before the colour process test further down
  // reads rasterMode.
  if (pdev->passThrough) pdev->rasterMode = 0;
  pdev->machineTypeColour = DWORD(v(kField_zdmMachineTypeColor));
  pdev->emfSpool = DWORD(v(kField_zdmExtOutputEMFSpool));
  pdev->colour = DWORD(v(kField_dmColor));
  pdev->copies = int16_t(v(kField_dmCopies));
  pdev->colourMatching = BYTE(v(kField_zdmColorMatching));
  pdev->icmType = BYTE(v(kField_zdmICMType));
  pdev->metricUnits = int16_t(v(kField_zdmExtPrintArea));
  pdev->deviceFonts = DWORD(v(kField_zdmHiddenFunc4));
  pdev->downloadEudc = v(kField_zdmHiddenFunc15) || (v(kField_zdmFrontFunc) & 0x80) ? 1 : 0;
  pdev->suppressDrawing = DWORD(v(kField_zdmHiddenFunc18));
  pdev->halftoneStretch = int16_t(v(kField_zdmHiddenFunc30));
  pdev->noStretchBltRop = int16_t(v(kField_zdmHiddenFunc5));
  if (pdev->rasterMode == 0 && pdev->colourProcess == 0 && v(kField_zdmHidden2Func9)) pdev->colourProcess = 2;
  pdev->complexityLimit = DWORD(v(kField_zdmHidden2Func11));
  // The support setting chooses which field decides: when it is nonzero the quality field counts
  // and kField_zdmHiddenFunc26 is ignored.
  pdev->textAsBitmap = v(kField_zdmQualityFuncTextBitmapSupport) ? (v(kField_zdmQualityFuncTextBitmap) ? 1 : 0)
                                                                 : (v(kField_zdmHiddenFunc26) ? 1 : 0);
  pdev->printMethod = DWORD(v(kField_zdmPrnMethod));
  pdev->takeOver = v(kField_zdmPrnFuncTakeOver) ? 1 : 0;
  ReadPaperGeometry(pdev);
  pdev->printMethodSeven = pdev->printMethod == kPrintMethodOverlay ? 1 : 0;
  // Needs printMethod and printMethodSeven from the lines above; run earlier during creation it
  // would see the zeros of a new record.
  pdev->imageScalingAllowed = ImageScalingAllowed(pdev, ctx);
  pdev->helperLibraryName = ctx->modelInfo ? ctx->modelInfo->resourceDllName : nullptr;
  FindFilterPlugins(pdev);
  pdev->stream.device = pdev;
}
