// Paper geometry: which paper the output really has, the propagation of the
// print quality to the resolution fields, and the paper dot fields.
#pragma once
#include <cstdint>
#include <windows.h>

struct SettingsContext;

// zdmOutPaperSize codes with a meaning of their own.
constexpr uint32_t kOutPaperSameAsInput = 1024;
constexpr uint32_t kOutPaperFitFirst = 1025;
constexpr uint32_t kOutPaperFitLast = 1028;

// The paper the output really has: zdmOutPaperSize with "same as the input"
// and the fit codes resolved.
uint32_t ResolveOutputPaperSize(SettingsContext* ctx);
// True when the output must be fitted to the default fit size.
int NeedsOutputPaperFit(SettingsContext* ctx);
// The Letter-region rule: zdmDriverType and zdmLocaleID both set, inverted by
// zdmHiddenFunc16.
int IsLetterRegion(SettingsContext* ctx);
// The default fit size: Letter or A4, or in its large form Tabloid or A3.
uint32_t GetDefaultFitPaperSize(SettingsContext* ctx);

// ZPD_PrintPaperOrient (839): the page lies landscape on the printed sheet,
// once N-up layouts and booklets that turn the page are counted.
int32_t EvaluatePrintPaperOrient(SettingsContext* ctx);

// dmPrintQuality into dmYResolution, zdmDstResolutionW and zdmDstResolutionH,
// then the balance macro for it.
void PropagatePrintQuality(DEVMODEW* devmode, SettingsContext* ctx);
// zdmDstResolutionW into zdmDstResolutionH, dmPrintQuality and dmYResolution.
void PropagateDestinationResolution(DEVMODEW* devmode, SettingsContext* ctx);

// The source and destination paper dot fields (40 to 45, 47 to 52).
void ComputeFreeSizePaperDots(DEVMODEW* devmode, SettingsContext* ctx);
void ComputeSourcePaperGeometry(uint32_t paper, uint16_t paperField, SettingsContext* ctx, DEVMODEW* devmode);
void ComputeDestinationPaperGeometry(uint32_t paper, uint16_t paperField, SettingsContext* ctx, DEVMODEW* devmode);
void ComputeSourcePaperGeometryOriented(uint32_t paper, uint16_t paperField, SettingsContext* ctx, DEVMODEW* devmode);
void ComputeDestinationPaperGeometryOriented(uint32_t paper, uint16_t paperField, SettingsContext* ctx,
                                             DEVMODEW* devmode);
// The finishing sizes and the adjust and cut positions (fields 1248 to 1258).
void ComputeFinishingSizeFields(SettingsContext* ctx);
// What changed: 1 the paper (geometry and fit scale), 3 the input and 4 the
// output user size (its stored size is loaded); anything else: nothing.
void ApplyPaperSizeChange(SettingsContext* ctx, int what);

// The resolution fields.
int32_t GetPrintQuality(SettingsContext* ctx);
int32_t GetDstResolutionW(SettingsContext* ctx);
int32_t GetDstResolutionH(SettingsContext* ctx);
void SetPrintQuality(int32_t value, SettingsContext* ctx);
void SetYResolution(int32_t value, SettingsContext* ctx);
void SetDstResolutionW(int32_t value, SettingsContext* ctx);
void SetDstResolutionH(int32_t value, SettingsContext* ctx);
// No resolution cap: 0.
int32_t GetResolutionLimit(SettingsContext* ctx);

// The record of module event 45: a module that sets the paper length and width
// of the DEVMODE from a user size sets `handled`.
struct FreeSizeDevmodeEvent {
  DEVMODEW* devmode;
  DWORD handled;
};
constexpr int kModuleEventFreeSizeDevmode = 45;
