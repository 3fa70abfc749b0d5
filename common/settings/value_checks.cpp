// Value checks against the option model and the public DEVMODE member checks.
#include "settings/value_checks.h"

#include <iterator>
#include "description/evaluator.h"
#include "settings/context.h"
#include "description/option_model_access.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_value_state.h"
#include "settings/supported_values.h"
#include "settings/user_size_table.h"

namespace {
// 2 or 3 when the option model cannot judge the field, else 0.
int CannotJudge(uint16_t fieldId, SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  if (!entry || !entry->symbolId) return kCheckNoField;
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  // The mask drops bits 12 and 13 of the type, so an option that differs from the unknown type
  // only in those bits cannot be judged either.
  if (!node || (LoadRecord<OptionNode>(node).type & 0xCFFF) == kUiTypeUnknown) return kCheckNoOption;
  return 0;
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The model's answer, or the fallback when it cannot judge.
template <class Fallback>
int ModelOr(uint16_t fieldId, int32_t value, SettingsContext* ctx, Fallback fallback) {
  // Codes 2 and 3 are nonzero, so they must be caught before the answer is used as yes or no. When
  // the model can judge, its 0 stands even if the fallback would accept the value. Without a
  // model, dmDuplex 3 gives 1 through the range 1 to 3, and 4 gives 0.
  int answer = IsOptionValueAllowed(fieldId, uint32_t(value), ctx);
  if (answer == kCheckNoField || answer == kCheckNoOption) return fallback() ? 1 : 0;
  return answer;
}
}  // namespace

int IsOptionValueSelectable(uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  if (int no = CannotJudge(fieldId, ctx)) return no;
  int state = GetOptionValueState(nullptr, fieldId, value, ctx);
  return state == kValueValid || state == kValueHidden;
}

int IsOptionValueAllowed(uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  if (int no = CannotJudge(fieldId, ctx)) return no;
  return IsOptionValueAcceptable(nullptr, fieldId, value, ctx);
}

void ResetFieldToDefault(SettingsContext* ctx, FieldEntry* entry) {
  if (!entry) return;
  SetFieldChoice(ctx, entry, uint32_t(GetOptionDefaultValue(uint16_t(entry->id), ctx)));
}

int CheckAndRepairOptionValue(uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  if (int no = CannotJudge(fieldId, ctx)) return no;
  if (IsOptionValueAcceptable(nullptr, fieldId, value, ctx)) return 1;
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  uint16_t type = GetOptionType(fieldId, ctx);
  // For a list option with a value map the map decides and the field is left alone, which is the
  // one way to a 0 here. For the rest, 1 can mean that the field was reset, not that the passed
  // value was accepted.
  if (entry->extra && entry->extra->valueMap && (type & (kUiPickOne | kUiPickMany)))
    return IsFieldValueOffered(ctx, entry, value);
  ResetFieldToDefault(ctx, entry);
  return 1;
}

namespace {
constexpr DWORD kLoadKeepDisabled = 0x80000;
constexpr DWORD kLoadClampScale = 0x40000000;
constexpr uint32_t kNoPreset = 255;

// Description values 119 to 134 are presets 0 to 15, 118 is none.
void RepairPresetNumber(SettingsContext* ctx, uint32_t value) {
  // 121 maps to 2 and passes, 118 maps to 255 and passes because its low byte is 0xFF, and 200
  // stays 200, exceeds 127 and sets the field to 0.
  uint32_t mapped = value;
  if (value >= 119 && value <= 134) mapped = value - 119;
  else if (value == 118) mapped = kNoPreset;
  if (mapped > 127 && (mapped & 0xFF) != 0xFF) SetOptionChoice(ctx, kField_zdmPresetNo, 0);
}

}  // namespace

void ClampScaleOrReset(SettingsContext* ctx, FieldEntry* entry, uint16_t fieldId, uint32_t value) {
  // Clamping needs one of the two scale fields, a numeric option and a range record; whatever
  // lacks one of these falls through to the reset. The comparison is signed: with a range of 25 to
  // 400, 500 becomes 400, and 0xFFFFFFFF counts as -1 and becomes 25.
  if ((fieldId == kField_zdmScaleH || fieldId == kField_zdmScaleV) && GetOptionType(fieldId, ctx) == kUiNumeric) {
    if (const void* list = GetOptionValueList(fieldId, ctx, nullptr)) {
      RangeValue range = LoadRecord<RangeValue>(list);
      if (int32_t(value) < range.minimum) return void(SetFieldChoice(ctx, entry, uint32_t(range.minimum)));
      if (int32_t(value) > range.maximum) return void(SetFieldChoice(ctx, entry, uint32_t(range.maximum)));
    }
  }
  ResetFieldToDefault(ctx, entry);
}

int CheckAndRepairFieldValue(uint16_t fieldId, uint32_t value, SettingsContext* ctx) {
  if (int no = CannotJudge(fieldId, ctx)) return no;
  int state = GetOptionValueState(nullptr, fieldId, value, ctx);
  if (state == kValueValid || state == kValueHidden) return 1;
  // The preset number is handled before the load flags are read, so kLoadKeepDisabled does not
  // keep a disabled preset from this repair.
  if (fieldId == kField_zdmPresetNo) {
    RepairPresetNumber(ctx, value);
    return 1;
  }
  // Without a work area the flags count as 0: disabled values are not kept, and scales are reset
  // instead of clamped.
  DWORD flags = ctx->workArea ? ctx->workArea->loadFlags : 0;
  if (state == kValueDisabled && (flags & kLoadKeepDisabled)) return 1;
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  if (flags & kLoadClampScale) ClampScaleOrReset(ctx, entry, fieldId, value);
  else ResetFieldToDefault(ctx, entry);
  return 1;
}

int IsDefaultSourceValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmDefaultSource, v, ctx,
                 [&] { return InRange(v, 1, 15) || IsValueInOptionList(kField_dmDefaultSource, v); });
}
int IsOrientationValid(int32_t v, SettingsContext* ctx) {
  // Unlike the checks built on ModelOr, this one can change the field: a rejected orientation may
  // be reset to the default and then answered with 1.
  int answer = CheckAndRepairOptionValue(kField_dmOrientation, uint32_t(v), ctx);
  if (answer == kCheckNoField || answer == kCheckNoOption) return InRange(v, 1, 2);
  return answer;
}
int IsPaperSizeAllowed(int32_t v, SettingsContext* ctx) {
  // Comparing with 1 turns the answers 2 and 3 into 0, so a paper size the model cannot judge is
  // refused; there is no fallback range.
  return IsOptionValueAllowed(kField_dmPaperSize, uint32_t(v), ctx) == 1;
}
int IsPrintQualityValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmPrintQuality, v, ctx, [&] { return IsValueInOptionList(kField_dmPrintQuality, v); });
}
// The negative DEVMODE qualities run from DMRES_DRAFT (-1) to DMRES_HIGH (-4); positive values are
// dots per inch and fail here.
int IsPrintQualityDraftLevel(int32_t v, SettingsContext*) { return InRange(v, -4, -1); }
int IsDuplexValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmDuplex, v, ctx, [&] { return InRange(v, 1, 3); });
}
int IsColorValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmColor, v, ctx, [&] { return InRange(v, 1, 2); });
}
int IsTTOptionValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmTTOption, v, ctx, [&] { return InRange(v, 1, 4); });
}
int IsICMMethodValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmICMMethod, v, ctx,
                 [&] { return InRange(v, 1, 4) || IsValueInOptionList(kField_dmICMMethod, v); });
}
int IsICMIntentValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmICMIntent, v, ctx,
                 [&] { return InRange(v, 1, 2) || IsValueInOptionList(kField_dmICMIntent, v); });
}
int IsMediaTypeValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmMediaType, v, ctx,
                 [&] { return InRange(v, 1, 3) || IsValueInOptionList(kField_dmMediaType, v); });
}
// The single value 10 in the fallback is DMDITHER_GRAYSCALE, which lies apart from the range 1 to
// 4.
int IsDitherTypeValid(int32_t v, SettingsContext* ctx) {
  return ModelOr(kField_dmDitherType, v, ctx,
                 [&] { return InRange(v, 1, 4) || v == 10 || IsValueInOptionList(kField_dmDitherType, v); });
}
int AcceptAnyValue(int32_t, SettingsContext*) { return 1; }

int IsUserDefinedPaperSize(int32_t paper) {
  uint32_t code = uint32_t(paper);
  return code == kPaperFreeSize || code == kPaperOutputFreeSize || IsUserPaperSize(code);
}

// The user-size table is the same for every context.
int IsUserSizeSlotPaper(int32_t paper) {
  // GetUserSizeCodeOfSlot answers 0 for a slot without a code, so 0 is refused first and cannot
  // match such an answer.
  if (!paper) return 0;
  int rows = GetUserSizeSlotCount(nullptr);
  for (int slot = 0; slot < rows; ++slot)
    if (GetUserSizeCodeOfSlot(slot, rows, nullptr) == uint32_t(paper)) return 1;
  return 0;
}

namespace {
int UserSizeSlotOf(int32_t paper, SettingsContext* ctx) {
  // The membership test keeps slot 0 apart from "no slot": 384 gives 0 and A4 (9) gives -1, where
  // GetUserSizeSlot alone would give 0 for both.
  return IsUserSizeSlotPaper(paper) ? GetUserSizeSlot(uint32_t(paper), ctx) : -1;
}
}  // namespace

int GetInputUserSizeSlot(SettingsContext* ctx) {
  // The cast keeps the low 16 bits with their sign, the width of dmPaperSize in a DEVMODE. User
  // codes up to 448 pass unchanged, while 0xFFFF becomes -1 and matches no slot.
  return UserSizeSlotOf(int32_t(int16_t(GetOptionValue(ctx, kField_dmPaperSize))), ctx);
}

int GetOutputUserSizeSlot(SettingsContext* ctx) {
  return UserSizeSlotOf(int32_t(int16_t(GetOptionValue(ctx, kField_zdmOutPaperSize))), ctx);
}
