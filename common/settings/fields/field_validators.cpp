// Field validators: the rule of each field the option model cannot judge.
#include "settings/fields/field_validators.h"
#include <algorithm>
#include <iterator>
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/values/supported_values.h"

namespace {

// Keeps a value in [low, high], compared as a signed 32-bit number, in mode 2.
template <int32_t low, int32_t high>
int ValidateInRange(uint16_t, uint64_t value, FieldEntry* entry, uint32_t parameter, int mode,
                    SettingsContext* ctx) {
  int32_t v = int32_t(uint32_t(value));
  if (mode == kValidateMerge && v >= low && v <= high) return 1;
  SetFieldValue(ctx, entry, parameter);
  return 0;
}

// The ranges of the table's rows.
constexpr FieldValidatorProc ValidateInRangeSigned50 = ValidateInRange<-50, 50>;
constexpr FieldValidatorProc ValidateInRangeGamma = ValidateInRange<1, 9>;
constexpr FieldValidatorProc ValidateInRangeSheetCycle = ValidateInRange<1, 99>;
// ZDMLIASET_OFF to ZDMLIASET_TA4PASS; an odd value beyond them would still
// make the job a pass-through one, and its pages would never print.
constexpr FieldValidatorProc ValidateInRangeJobBinding = ValidateInRange<0, 11>;

const FieldValidatorEntry kValidators[] = {
#define ZOLP_VALIDATOR(name, rule, parameter) {kField_##name, rule, parameter},
#include "settings/fields/field_validators.def"
#undef ZOLP_VALIDATOR
    {0, nullptr, 0},
};

constexpr uint16_t kValidatorIds[] = {
#define ZOLP_VALIDATOR(name, rule, parameter) kField_##name,
#include "settings/fields/field_validators.def"
#undef ZOLP_VALIDATOR
};

constexpr bool RowsInIdOrder() {
  for (size_t i = 1; i < std::size(kValidatorIds); ++i)
    if (kValidatorIds[i] <= kValidatorIds[i - 1]) return false;
  return true;
}
static_assert(RowsInIdOrder());

}  // namespace

int ValidateInValueList(uint16_t fieldId, uint64_t value, FieldEntry* entry, uint32_t parameter, int mode,
                        SettingsContext* ctx) {
  if (mode == kValidateMerge && IsValueInOptionList(fieldId, int32_t(uint32_t(value)))) return 1;
  SetFieldValue(ctx, entry, parameter);
  return 0;
}

int ForceDefault(uint16_t fieldId, uint64_t, FieldEntry* entry, uint32_t parameter, int, SettingsContext* ctx) {
  // The printer-language version is the model's, not a constant of the table.
  if (fieldId == kField_zdmZOLPVer && ctx && ctx->modelInfo) parameter = uint32_t(ctx->modelInfo->validatorDefaults[7]);
  SetFieldValue(ctx, entry, parameter);
  return 0;
}

int ValidateMachineId(uint16_t, uint64_t value, FieldEntry* entry, uint32_t parameter, int mode,
                      SettingsContext* ctx) {
  if (mode == kValidateMerge && value == GetSettingsCatalogue()->modelInfo->modelCode) return 1;
  SetFieldValue(ctx, entry, ctx && ctx->modelInfo ? uint32_t(ctx->modelInfo->modelCode) : parameter);
  return 0;
}

const FieldValidatorEntry* GetFieldValidatorTable() { return kValidators; }

// The rows are in id order (above): a halving search, as every DEVMODE merge
// looks up each field it validates.
const FieldValidatorEntry* FindFieldValidator(uint16_t fieldId) {
  const FieldValidatorEntry* end = kValidators + std::size(kValidators) - 1;  // the row of id 0
  const FieldValidatorEntry* row =
      std::lower_bound(kValidators, end, fieldId, [](const FieldValidatorEntry& r, uint16_t id) { return r.fieldId < id; });
  return row != end && row->fieldId == fieldId ? row : nullptr;
}
