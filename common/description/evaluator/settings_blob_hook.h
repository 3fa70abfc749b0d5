// Hook 1461 of the constraint evaluator read for the graphics library:
// whether the print stream carries the job's settings record.
#pragma once
#include <cstdint>

struct SettingsContext;

// 1 only for field 1461 when zdmFrontFunc has bit 0x100, zdmAPIUseFlag is 0,
// pass-through (bit 0 of zdmLiaset) is off and the low bytes of
// zdmPreviewPrint and of field 725 are non-zero; else 0.
int IsSettingsBlobWanted(SettingsContext* ctx, uint16_t fieldId);
