// Paper geometry: which paper the output really has, the propagation of the
// print quality to the resolution fields, and the paper dot fields.
#pragma once
#include <windows.h>
#include <cstdint>
#include "settings/context/module_events.h"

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

// The record of module event 45: a module that sets the paper length and width
// of the DEVMODE from a user size sets `handled`.
struct FreeSizeDevmodeEvent {
  DEVMODEW* devmode;
  DWORD handled;
};
