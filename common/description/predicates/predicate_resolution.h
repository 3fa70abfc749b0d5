// The resolution check: whether the page can be printed at the chosen
// resolution without leaving the device's coordinate range, and the dot limits
// it tests.
#pragma once
#include <cstdint>

struct SettingsContext;

// Recomputes the resolution and paper geometry fields and answers the print
// quality the target field must be given (0: no change). The target is
// zdmDstResolutionW with the destination flag, else dmPrintQuality; with the
// at-most flag a locked resolution at or below the answer needs no change.
// Changes settings: a locked resolution is written into the target field.
uint16_t ComputeForcedResolution(SettingsContext* ctx, int destination, int atMost);
// ZPD_ResolutionOverCheck (855): 1 when no change is needed.
int EvaluateResolutionOverCheck(SettingsContext* ctx);
// The print quality dmPrintQuality must be given, or 0.
uint16_t GetForcedPrintQuality(SettingsContext* ctx, int unused);

// The dot limits of the coordinate range.
int IsDstPaperWithinDotLimit(SettingsContext* ctx);
int IsDstPaperWithinWideDotLimit(SettingsContext* ctx);
int IsSrcPaperWithinWideDotLimit(SettingsContext* ctx);
int IsScaledSrcPaperWithinDotLimit(SettingsContext* ctx);
