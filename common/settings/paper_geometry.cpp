// Paper geometry: the output paper, resolution propagation and the paper dot
// fields.
#include "settings/paper_geometry.h"

#include "settings/derived_defaults.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/static_tables.h"

namespace {
// Works out which paper the output really uses and copies a changed resolution to its sibling
// fields. ResolveOutputPaperSize leads the paper part: it asks NeedsOutputPaperFit whether a fit
// applies and takes the size from GetDefaultFitPaperSize, which combines a module's answer with
// the region rule. All state lives in the context's fields, so results follow the values stored at
// the time of the call.
constexpr uint16_t kFieldPaperSize = 8;
constexpr uint16_t kFieldPrintQuality = 14;
constexpr uint16_t kFieldYResolution = 17;
constexpr uint16_t kFieldDstResolutionW = 38;
constexpr uint16_t kFieldDstResolutionH = 39;
constexpr uint16_t kFieldOutPaperSize = 46;
constexpr uint16_t kFieldFuncSelectScale = 55;
constexpr uint16_t kFieldLocaleId = 172;
constexpr uint16_t kFieldPrnMethod = 209;
constexpr uint16_t kFieldDriverType = 242;
constexpr uint16_t kFieldFrontFunc = 348;
constexpr uint16_t kFieldHiddenFunc16 = 365;
constexpr uint16_t kFieldExtOutput2A4Fit = 383;

constexpr int kModuleEventDefaultFitPaperSize = 54;
constexpr uint32_t kFrontFuncFit = 0x8;
constexpr uint32_t kScaleToPaper = 2;

constexpr uint32_t kPaperLetter = 1, kPaperTabloid = 3, kPaperA3 = 8, kPaperA4 = 9;

// Sign-extends the low 16 bits, so a stored 0xFFFF reads as -1.
int32_t ReadShort(SettingsContext* ctx, uint16_t id) { return int16_t(GetOptionValue(ctx, id)); }
}  // namespace

int IsLetterRegion(SettingsContext* ctx) {
  bool letter = GetOptionValue(ctx, kFieldDriverType) != 0 && GetOptionValue(ctx, kFieldLocaleId) != 0;
  // Only the value 1 inverts: with driver type and locale both set it turns Letter off, and with
  // either one 0 it turns Letter on.
  if (GetOptionValue(ctx, kFieldHiddenFunc16) == 1) letter = !letter;
  return letter;
}

uint32_t GetDefaultFitPaperSize(SettingsContext* ctx) {
  // The general option module answers 1 (the small size); the word starts
  // with that answer so that a context without modules gets the same.
  DWORD answer = 1;
  BroadcastModuleEvent(ctx, kModuleEventDefaultFitPaperSize, &answer);
  bool letter = IsLetterRegion(ctx) != 0;
  // An answer other than 1 selects the large size.
  if (answer == 1) return letter ? kPaperLetter : kPaperA4;
  return letter ? kPaperTabloid : kPaperA3;
}

int NeedsOutputPaperFit(SettingsContext* ctx) {
  if (!(uint32_t(GetOptionValue(ctx, kFieldFrontFunc)) & kFrontFuncFit)) return 0;
  if (!GetOptionValue(ctx, kFieldExtOutput2A4Fit)) return 0;
  uint32_t out = uint32_t(ReadShort(ctx, kFieldOutPaperSize));
  // Codes 1024 to 1028 go on; an explicit paper code needs no fit.
  if (out < kOutPaperSameAsInput || out > kOutPaperFitLast) return 0;
  uint32_t method = uint32_t(GetOptionValue(ctx, kFieldPrnMethod));
  if (method == 5 || method == 7) return 0;
  // With scaling on, only the scale-to-paper type still allows the fit.
  if (GetOptionValue(ctx, kFieldFuncSelectScale) && GetOptionValue(ctx, kFieldScaleType) != kScaleToPaper) return 0;
  uint32_t fit = GetDefaultFitPaperSize(ctx);
  uint32_t paper = uint32_t(ReadShort(ctx, kFieldPaperSize));
  if (fit == paper) return 0;
  // The pair of fit size and input paper must also be listed in the fit table.
  return IsSizeInFitPaperList(uint16_t(fit), uint16_t(paper));
}

uint32_t ResolveOutputPaperSize(SettingsContext* ctx) {
  uint32_t out = uint32_t(ReadShort(ctx, kFieldOutPaperSize));
  if (out == kOutPaperSameAsInput)
    return NeedsOutputPaperFit(ctx) ? GetDefaultFitPaperSize(ctx) : uint32_t(ReadShort(ctx, kFieldPaperSize));
  // The fit codes 1025 to 1028 give the default fit size without asking NeedsOutputPaperFit.
  if (out >= kOutPaperFitFirst && out <= kOutPaperFitLast) return GetDefaultFitPaperSize(ctx);
  return out;
}

void PropagatePrintQuality(DEVMODEW*, SettingsContext* ctx) {
  int32_t quality = ReadShort(ctx, kFieldPrintQuality);
  SetOptionValue(ctx, kFieldYResolution, uint32_t(quality));
  SetOptionValue(ctx, kFieldDstResolutionW, uint32_t(quality));
  SetOptionValue(ctx, kFieldDstResolutionH, uint32_t(quality));
  // Runs last, when the three resolution fields already hold the new quality.
  DefaultBalanceMacro(quality, ctx);
}

// The destination width is the source here, and DefaultBalanceMacro is not called.
void PropagateDestinationResolution(DEVMODEW*, SettingsContext* ctx) {
  int32_t resolution = ReadShort(ctx, kFieldDstResolutionW);
  SetOptionValue(ctx, kFieldDstResolutionH, uint32_t(resolution));
  SetOptionValue(ctx, kFieldPrintQuality, uint32_t(resolution));
  SetOptionValue(ctx, kFieldYResolution, uint32_t(resolution));
}
