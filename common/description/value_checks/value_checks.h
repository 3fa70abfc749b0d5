// Checks of a field's value against the printer's option model, with repair to
// the description's default; the checks of the public DEVMODE members with
// their fixed fallbacks; and small paper-size tests.
#pragma once
#include <cstdint>

struct SettingsContext;
struct SettingsRecord;
struct FieldEntry;

// Results of a check.
constexpr int kCheckNotSelectable = 0;
constexpr int kCheckSelectable = 1;
constexpr int kCheckNoSymbol = 2;  // no descriptor or no symbol id: the model cannot judge
constexpr int kCheckNoOption = 3;  // no option in the description, or an unknown type

// Preset numbers: 0 to 127, 255 for none. The description offsets them:
// values 119 to 134 stand for presets 0 to 15, 118 for none.
constexpr uint32_t kPresetNone = 255;

// 2, 3, or 1 after the field was repaired where it needed it: reset to the
// description's default, or with `own` (the printer's own settings an
// incoming DEVMODE is merged over) to own's value where the option takes it.
int CheckAndRepairFieldValue(uint16_t fieldId, uint32_t value, SettingsContext* ctx,
                             const SettingsRecord* own = nullptr);
// 2, 3, or 1 when the value is valid or valid but hidden, else 0.
int IsOptionValueSelectable(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// Like CheckAndRepairFieldValue with the plain acceptability test; a list
// value the value map offers is answered without a repair.
int CheckAndRepairOptionValue(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// 2, 3, or 1 when acceptable, else 0.
int IsOptionValueAllowed(uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// The field := the description's default choice.
void ResetFieldToDefault(SettingsContext* ctx, FieldEntry* entry);
// Scales with a range option are clamped into it; anything else is reset.
void ClampScaleOrReset(SettingsContext* ctx, FieldEntry* entry, uint16_t fieldId, uint32_t value);

// Public DEVMODE members: 1 acceptable, 0 not. The model answers first; when
// it cannot judge, the Windows ranges and the supported-value lists do.
int IsDefaultSourceValid(int32_t value, SettingsContext* ctx);
int IsDefaultSourceKnown(int32_t value, SettingsContext* ctx);
int IsOrientationValid(int32_t value, SettingsContext* ctx);
int IsValueOneOrTwo(int32_t value, SettingsContext* ctx);
int IsPaperSizeAllowed(int32_t value, SettingsContext* ctx);
int IsPaperSizeKnown(int32_t value, SettingsContext* ctx);
int IsPrintQualityValid(int32_t value, SettingsContext* ctx);
int IsPrintQualityKnown(int32_t value, SettingsContext* ctx);
int IsPrintQualityDraftLevel(int32_t value, SettingsContext* ctx);
int IsDuplexValid(int32_t value, SettingsContext* ctx);
int IsDuplexKnown(int32_t value, SettingsContext* ctx);
int IsColorValid(int32_t value, SettingsContext* ctx);
int IsTTOptionValid(int32_t value, SettingsContext* ctx);
int IsTTOptionKnown(int32_t value, SettingsContext* ctx);
int IsICMMethodValid(int32_t value, SettingsContext* ctx);
int IsICMMethodKnown(int32_t value, SettingsContext* ctx);
int IsICMIntentValid(int32_t value, SettingsContext* ctx);
int IsICMIntentKnown(int32_t value, SettingsContext* ctx);
int IsMediaTypeValid(int32_t value, SettingsContext* ctx);
int IsMediaTypeKnown(int32_t value, SettingsContext* ctx);
int IsDitherTypeValid(int32_t value, SettingsContext* ctx);
int IsDitherTypeKnown(int32_t value, SettingsContext* ctx);
int AcceptAnyValue(int32_t value, SettingsContext* ctx);

// Paper-size tests.
int IsSameAsInputPaperSize(int32_t code);
int IsUserDefinedPaperSize(int32_t code);
int IsUserSizeSlotPaper(int32_t code);
int GetInputUserSizeSlot(SettingsContext* ctx);
int GetOutputUserSizeSlot(SettingsContext* ctx);
