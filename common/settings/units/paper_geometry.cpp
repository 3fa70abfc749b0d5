// Paper geometry: the output paper, resolution propagation and the paper dot
// fields.
#include "settings/units/paper_geometry.h"

#include "settings/catalogue/static_tables.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/derived_defaults.h"
#include "settings/fields/field_access.h"

namespace {

// Decides which paper size is output, keeps the resolution fields equal and determines whether the
// page is turned on the sheet. The output size comes from the output paper field, which names a
// size, asks for the input size or asks for a fitted one. Fitted sizes depend on the region and on
// the modules' answer to a broadcast event. The two propagation functions work in opposite
// directions, one starting from the print quality and the other from the destination resolution.
constexpr uint32_t kFrontFuncFit = 0x8;
constexpr uint32_t kScaleToPaper = 2;

constexpr int32_t kOrientationPortrait = 1;  // dmOrientation

// Sign-extends the low 16 bits, so a stored 0xFFFF reads as -1. Callers that cast the result to
// uint32_t see negative values as very large ones, which fall outside their upper bounds.
int32_t ReadShort(SettingsContext* ctx, uint16_t id) { return int16_t(GetOptionValue(ctx, id)); }
}  // namespace

int IsLetterRegion(SettingsContext* ctx) {
  bool letter = GetOptionValue(ctx, kField_zdmDriverType) != 0 && GetOptionValue(ctx, kField_zdmLocaleID) != 0;
  // A value of 1 swaps the regions, so letter sizes become A sizes and the reverse.
  if (GetOptionValue(ctx, kField_zdmHiddenFunc16) == 1) letter = !letter;
  return letter;
}

uint32_t GetDefaultFitPaperSize(SettingsContext* ctx) {
  // The general option module answers 1 (the small size); the word starts
  // with that answer so that a context without modules gets the same.
  DWORD answer = 1;
  BroadcastModuleEvent(ctx, kModuleEventDefaultFitPaperSize, &answer);
  bool letter = IsLetterRegion(ctx) != 0;
  // The region picks the paper family and the answer picks the size: 1 gives Letter or A4,
  // anything else Tabloid or A3.
  if (answer == 1) return letter ? DMPAPER_LETTER : DMPAPER_A4;
  return letter ? DMPAPER_TABLOID : DMPAPER_A3;
}

int NeedsOutputPaperFit(SettingsContext* ctx) {
  if (!(uint32_t(GetOptionValue(ctx, kField_zdmFrontFunc)) & kFrontFuncFit)) return 0;
  if (!GetOptionValue(ctx, kField_zdmExtOutput2A4Fit)) return 0;
  uint32_t out = uint32_t(ReadShort(ctx, kField_zdmOutPaperSize));
  // Passes the same-as-input value and the fit values; an output size chosen outright needs no
  // fitting.
  if (out < kOutPaperSameAsInput || out > kOutPaperFitLast) return 0;
  uint32_t method = uint32_t(GetOptionValue(ctx, kField_zdmPrnMethod));
  if (method == 5 || method == 7) return 0;
  // Selected scaling rules out fitting unless its type is scaling to paper.
  if (GetOptionValue(ctx, kField_zdmFuncSelectScale) && GetOptionValue(ctx, kField_zdmScaleType) != kScaleToPaper)
    return 0;
  uint32_t fit = GetDefaultFitPaperSize(ctx);
  uint32_t paper = uint32_t(ReadShort(ctx, kField_dmPaperSize));
  // Paper that already has the fit size is settled before the list of size pairs is asked.
  if (fit == paper) return 0;
  return IsSizeInFitPaperList(uint16_t(fit), uint16_t(paper));
}

uint32_t ResolveOutputPaperSize(SettingsContext* ctx) {
  uint32_t out = uint32_t(ReadShort(ctx, kField_zdmOutPaperSize));
  if (out == kOutPaperSameAsInput)
    return NeedsOutputPaperFit(ctx) ? GetDefaultFitPaperSize(ctx) : uint32_t(ReadShort(ctx, kField_dmPaperSize));
  // An explicit fit choice takes the fit size directly, without the conditions of
  // NeedsOutputPaperFit.
  if (out >= kOutPaperFitFirst && out <= kOutPaperFitLast) return GetDefaultFitPaperSize(ctx);
  return out;
}

void PropagatePrintQuality(DEVMODEW*, SettingsContext* ctx) {
  int32_t quality = ReadShort(ctx, kField_dmPrintQuality);
  SetOptionValue(ctx, kField_dmYResolution, uint32_t(quality));
  SetOptionValue(ctx, kField_zdmDstResolutionW, uint32_t(quality));
  SetOptionValue(ctx, kField_zdmDstResolutionH, uint32_t(quality));
  // The balance default is set after the resolution fields, and in this direction only;
  // PropagateDestinationResolution leaves it alone.
  DefaultBalanceMacro(quality, ctx);
}

void PropagateDestinationResolution(DEVMODEW*, SettingsContext* ctx) {
  // The horizontal resolution is the source, so a differing vertical one is overwritten.
  int32_t resolution = ReadShort(ctx, kField_zdmDstResolutionW);
  SetOptionValue(ctx, kField_zdmDstResolutionH, uint32_t(resolution));
  SetOptionValue(ctx, kField_dmPrintQuality, uint32_t(resolution));
  SetOptionValue(ctx, kField_dmYResolution, uint32_t(resolution));
}
int32_t EvaluatePrintPaperOrient(SettingsContext* ctx) {
  int32_t orientation = int16_t(GetOptionValue(ctx, kField_dmOrientation));
  // N-up is tested first, but a type outside the listed ranges falls through to the booklet test.
  if (GetOptionValue(ctx, kField_zdmFuncSelectNup) == 1) {
    // Layouts that turn the page on the sheet.
    uint32_t type = uint32_t(GetOptionValue(ctx, kField_zdmNUPType));
    if ((type >= 1 && type <= 18) || (type >= 161 && type <= 164) || (type >= 129 && type <= 130))
      return orientation == kOrientationPortrait;
  }
  // Booklets (duplex types 17 to 22) turn the page too.
  if (GetOptionValue(ctx, kField_zdmFuncSelectDuplex) == 1 && uint32_t(GetOptionValue(ctx, kField_zdmDuplexType)) > 16)
    return orientation == kOrientationPortrait;
  // Unturned pages give 0 for portrait and 1 otherwise; the turned layouts above give the
  // opposite. Landscape alone yields 1, and with N-up type 4 it yields 0.
  return orientation != kOrientationPortrait;
}
