// The printable area of the current paper, from the description's page values.
#pragma once
#include <cstdint>

struct SettingsContext;

// The left and top printable-area values of the current paper into out[0]
// and out[1]; 0 and nothing written without a description or paper option.
int GetPrintableAreaOfCurrentPaper(SettingsContext* ctx, int32_t out[2]);
