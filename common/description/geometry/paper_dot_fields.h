// The paper dot fields of the source and the destination, the finishing
// sizes and the resolution fields, computed from the option model.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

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
