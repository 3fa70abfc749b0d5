// The state of a value against its option in the printer description.
#pragma once
#include <cstdint>

struct SettingsContext;
struct FieldEntry;

// Value states.
constexpr int kValueInvalid = 0;
constexpr int kValueValid = 1;
constexpr int kValueDisabled = 4;
constexpr int kValueHidden = 5;

// 1 valid, 5 valid but hidden, 4 disabled, 0 not a value of the option.
int GetOptionValueState(FieldEntry* entry, uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// 1 when valid or hidden, 0 otherwise (a disabled value counts as 0).
int IsOptionValueAcceptable(FieldEntry* entry, uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// Applies the quality file that zdmUserPrintMacro selects; 1 when applied.
int ApplySelectedQualityList(SettingsContext* ctx);
// The chosen stamp (zdmWmID) when watermark printing is on, else -1.
int GetWatermarkId(SettingsContext* ctx);
// The chosen user quality set (0 on) when user quality sets are on, else -1.
int GetUserMacroIndex(SettingsContext* ctx);
