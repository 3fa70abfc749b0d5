// Whether the option model accepts a value, the checks of the public DEVMODE
// members with their fixed fallbacks, and the small paper-code tests.
#pragma once
#include <cstdint>

struct SettingsContext;
struct FieldEntry;

// Answers of the checks when the option model cannot judge.
constexpr int kCheckNoField = 2;
constexpr int kCheckNoOption = 3;

// 2, 3, or 1 when the state is valid or hidden, else 0.
int IsOptionValueSelectable(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// 2, 3, or 1 when acceptable, else 0.
int IsOptionValueAllowed(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// 2, 3, or 1 after the value was kept or the field repaired (preset numbers
// mapped, others reset to the description's default).
int CheckAndRepairFieldValue(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// 2, 3, or 1 when acceptable or offered by a list option's value map; 0 when
// a list option's map does not offer it; otherwise the field is reset to the
// description's default and 1 is answered.
int CheckAndRepairOptionValue(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// The field's choice := the description's default of its option.
void ResetFieldToDefault(SettingsContext* ctx, FieldEntry* entry);
// A scale outside its range option held to the range; any other field reset.
void ClampScaleOrReset(SettingsContext* ctx, FieldEntry* entry, uint16_t fieldId, uint32_t value);

// The public DEVMODE members: the option model first, a fixed test when it
// cannot judge.
int IsDefaultSourceValid(int32_t value, SettingsContext* ctx);
int IsOrientationValid(int32_t value, SettingsContext* ctx);
int IsPaperSizeAllowed(int32_t value, SettingsContext* ctx);
int IsPrintQualityValid(int32_t value, SettingsContext* ctx);
int IsPrintQualityDraftLevel(int32_t value, SettingsContext* ctx);
int IsDuplexValid(int32_t value, SettingsContext* ctx);
int IsColorValid(int32_t value, SettingsContext* ctx);
int IsTTOptionValid(int32_t value, SettingsContext* ctx);
int IsICMMethodValid(int32_t value, SettingsContext* ctx);
int IsICMIntentValid(int32_t value, SettingsContext* ctx);
int IsMediaTypeValid(int32_t value, SettingsContext* ctx);
int IsDitherTypeValid(int32_t value, SettingsContext* ctx);
int AcceptAnyValue(int32_t value, SettingsContext* ctx);

// Paper codes: 384 to 393, 448 and 256; and the codes of the user-size table.
int IsUserDefinedPaperSize(int32_t paper);
int IsUserSizeSlotPaper(int32_t paper);
// The user-size slot of the input paper (dmPaperSize) or of the output paper
// (zdmOutPaperSize), or -1 when the paper is not a user size.
int GetInputUserSizeSlot(SettingsContext* ctx);
int GetOutputUserSizeSlot(SettingsContext* ctx);
