// Value checks and repair against the option model.
#include "description/value_checks/value_checks.h"
#include <windows.h>
#include <iterator>
#include "description/block/description_block.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/option_value_state.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/values/supported_values.h"

namespace {

// Load flags of a DEVMODE load that change the repair.
constexpr DWORD kLoadKeepsDisabled = 0x80000;
// This flag also takes the printer's own value out of the repair: fields other than the two scale
// fields then go straight to the description's default.
constexpr DWORD kLoadClampsScale = 0x40000000;


// The user-size slots: registered user sizes, the free size and the output free size.
constexpr int32_t kUserSizeCodes[] = {384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 256, 448};

// A missing context or work area reads as no flags, which selects the ordinary repair.
DWORD LoadFlags(const SettingsContext* ctx) { return ctx && ctx->workArea ? ctx->workArea->loadFlags : 0; }

// Steps 1 and 2 of every check: the field's entry and option, or the code
// that says the model cannot judge.
int FindJudgedField(uint16_t id, SettingsContext* ctx, FieldEntry** entry, const OptionNode** node) {
  *entry = FindFieldDescriptor(ctx, id);
  if (!*entry || (*entry)->symbolId == 0) return kCheckNoSymbol;
  *node = GetOptionNode(id, ctx);
  if (!*node) return kCheckNoOption;
  // An option whose type the compiler did not know.
  if ((LoadRecord<OptionNode>(*node).type & ~kUiIdentity) == kUiTypeUnknown) return kCheckNoOption;
  // -1 means the model can judge, and only then are both entry and node usable. Callers return
  // early on any code of 0 or more, so the codes returned above must not be negative.
  return -1;
}

// The mapped number serves only the test and is never written back. 130 becomes 11, which is
// within 127, so the field keeps what it holds. A result above 127 whose low byte is not
// kPresetNone sets the field to 0.
void RepairPresetNumber(SettingsContext* ctx, FieldEntry* entry, uint32_t value) {
  uint32_t preset = value;
  if (value >= 119 && value <= 134) preset = value - 119;
  else if (value == 118) preset = kPresetNone;
  if (preset > 127 && (preset & 0xFF) != kPresetNone) SetFieldChoice(ctx, entry, 0);
}

// The fallback counts only when the model has no symbol or no option for the field; a plain
// refusal by the model is final.
int ModelOrFallback(int model, bool fallback) {
  if (model == kCheckNoSymbol || model == kCheckNoOption) return fallback ? 1 : 0;
  return model == kCheckSelectable ? 1 : 0;
}

bool Between(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The slot is the position in kUserSizeCodes, so the order of that table matters: 384 gives 0, 393
// gives 9, 256 gives 10 and 448 gives 11. Other codes give -1.
int UserSizeSlotOf(int32_t code) {
  if (code == 0) return -1;
  for (int slot = 0; slot < int(std::size(kUserSizeCodes)); ++slot)
    if (kUserSizeCodes[slot] == code) return slot;
  return -1;
}

}  // namespace

void ResetFieldToDefault(SettingsContext* ctx, FieldEntry* entry) {
  if (!entry) return;
  SetFieldChoice(ctx, entry, uint32_t(GetOptionDefaultValue(uint16_t(entry->id), ctx)));
}

namespace {

// A value the printer lacks becomes the printer's own (what its untouched
// sheet shows, which may differ from the description's default: the unit
// its country measures in) while the option takes that under the settings
// merged so far; else the description's default.
void ResetFieldToOwnOrDefault(SettingsContext* ctx, FieldEntry* entry, uint16_t id, const OptionNode* node,
                              const SettingsRecord* own) {
  // The printer's own value has to pass the same state check as the refused one, because the
  // settings merged so far may rule it out. Hidden counts as usable, disabled does not. The check
  // sees the low 32 bits, while the write passes the value whole.
  if (own) {
    const uint64_t ownValue = GetRecordFieldValue(own, entry);
    const int state = CheckOptionValueState(entry, id, uint32_t(ownValue), ctx, node);
    if (state == kValueAcceptable || state == kValueHidden) {
      SetFieldValue(ctx, entry, ownValue);
      return;
    }
  }
  ResetFieldToDefault(ctx, entry);
}

}  // namespace

// Only a numeric scale outside its range is clamped: with a range of 25 to 400, 500 becomes 400
// and 10 becomes 25. The value is compared as signed, so 0xFFFFFFFF counts as -1 and goes to the
// minimum. A scale that lies within the range but was refused for another reason gets the default,
// as does any other field.
void ClampScaleOrReset(SettingsContext* ctx, FieldEntry* entry, uint16_t id, uint32_t value) {
  if (id == kField_zdmScaleH || id == kField_zdmScaleV) {
    if (GetOptionType(id, ctx) == kUiNumeric) {
      if (const void* list = GetOptionValueList(id, ctx, nullptr)) {
        RangeValue range = LoadRecord<RangeValue>(list);
        int32_t v = int32_t(value);
        if (v < range.minimum) {
          SetFieldChoice(ctx, entry, uint32_t(range.minimum));
          return;
        }
        if (v > range.maximum) {
          SetFieldChoice(ctx, entry, uint32_t(range.maximum));
          return;
        }
      }
    }
  }
  ResetFieldToDefault(ctx, entry);
}

// The value is judged as passed in, but a repair writes to the field in ctx. kCheckSelectable is
// returned after a repair as well, so the result does not tell the caller whether the value was
// accepted.
int CheckAndRepairFieldValue(uint16_t id, uint32_t value, SettingsContext* ctx, const SettingsRecord* own) {
  FieldEntry* entry = nullptr;
  const OptionNode* node = nullptr;
  if (int code = FindJudgedField(id, ctx, &entry, &node); code >= 0) return code;
  int state = CheckOptionValueState(entry, id, value, ctx, node);
  if (state == kValueAcceptable || state == kValueHidden) return kCheckSelectable;
  // The preset number is handled before the load flags are read, so neither flag changes its
  // repair.
  if (id == kField_zdmPresetNo) {
    RepairPresetNumber(ctx, entry, value);
    return kCheckSelectable;
  }
  // Only a disabled value is spared by this flag; one that is not acceptable at all is still
  // repaired.
  if (state == kValueDisabled && (LoadFlags(ctx) & kLoadKeepsDisabled)) return kCheckSelectable;
  if (LoadFlags(ctx) & kLoadClampsScale) ClampScaleOrReset(ctx, entry, id, value);
  else ResetFieldToOwnOrDefault(ctx, entry, id, node, own);
  return kCheckSelectable;
}

// This is the test of CheckAndRepairFieldValue without its repair, so a disabled value is reported
// as not selectable. The state check may still rewrite the n-up fields when asked about
// zdmNUPType.
int IsOptionValueSelectable(uint16_t id, uint32_t value, SettingsContext* ctx) {
  FieldEntry* entry = nullptr;
  const OptionNode* node = nullptr;
  if (int code = FindJudgedField(id, ctx, &entry, &node); code >= 0) return code;
  int state = CheckOptionValueState(entry, id, value, ctx, node);
  return state == kValueAcceptable || state == kValueHidden ? kCheckSelectable : kCheckNotSelectable;
}

// Acceptance comes from the plain check here, so the special rules for n-up layouts, paired
// switches and colour profiles play no part, and the load flags are not consulted.
int CheckAndRepairOptionValue(uint16_t id, uint32_t value, SettingsContext* ctx) {
  FieldEntry* entry = nullptr;
  const OptionNode* node = nullptr;
  if (int code = FindJudgedField(id, ctx, &entry, &node); code >= 0) return code;
  if (IsOptionValueAcceptable(entry, id, value, ctx)) return kCheckSelectable;
  uint16_t type = GetOptionType(id, ctx);
  // A refused value of a pick option with a value map is answered from the offered values and
  // nothing is repaired. This is the one path that can return kCheckNotSelectable. The type is
  // tested as a bit mask, so either pick kind matches.
  if (entry->extra && entry->extra->valueMap && (type & (kUiPickOne | kUiPickMany)))
    return IsFieldValueOffered(ctx, entry, value) ? kCheckSelectable : kCheckNotSelectable;
  if (id == kField_zdmPresetNo) RepairPresetNumber(ctx, entry, value);
  else ResetFieldToDefault(ctx, entry);
  return kCheckSelectable;
}

// Uses the same plain check as CheckAndRepairOptionValue but never writes, which suits callers
// that only ask.
int IsOptionValueAllowed(uint16_t id, uint32_t value, SettingsContext* ctx) {
  FieldEntry* entry = nullptr;
  const OptionNode* node = nullptr;
  if (int code = FindJudgedField(id, ctx, &entry, &node); code >= 0) return code;
  return IsOptionValueAcceptable(entry, id, value, ctx) ? kCheckSelectable : kCheckNotSelectable;
}

// The Known checks ignore the context and compare with Windows constants, the field's option list
// or both. The Valid checks ask the model first and fall back on such a test only when it cannot
// judge.
int IsDefaultSourceKnown(int32_t v, SettingsContext*) {
  return Between(v, DMBIN_FIRST, DMBIN_LAST) || IsValueInOptionList(kField_dmDefaultSource, v);
}
int IsDefaultSourceValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmDefaultSource, uint32_t(v), ctx), IsDefaultSourceKnown(v, ctx));
}
int IsValueOneOrTwo(int32_t v, SettingsContext*) { return v == 1 || v == 2; }
// The model is asked through the repairing check, so this call can write the default orientation
// to the field and then return 1; the other Valid checks only read.
int IsOrientationValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(CheckAndRepairOptionValue(kField_dmOrientation, uint32_t(v), ctx), IsValueOneOrTwo(v, ctx));
}
// There is no fallback: when the model cannot judge paper sizes, the answer is 0.
int IsPaperSizeAllowed(int32_t v, SettingsContext* ctx) {
  return IsOptionValueAllowed(kField_dmPaperSize, uint32_t(v), ctx) == kCheckSelectable;
}
int IsPaperSizeKnown(int32_t v, SettingsContext*) {
  return Between(v, 1, 118) || IsValueInOptionList(kField_dmPaperSize, v);
}
int IsPrintQualityKnown(int32_t v, SettingsContext*) { return IsValueInOptionList(kField_dmPrintQuality, v); }
int IsPrintQualityValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmPrintQuality, uint32_t(v), ctx), IsPrintQualityKnown(v, ctx));
}
// DMRES_HIGH is -4 and DMRES_DRAFT is -1, so the high level is the lower bound.
int IsPrintQualityDraftLevel(int32_t v, SettingsContext*) { return Between(v, DMRES_HIGH, DMRES_DRAFT); }
int IsDuplexKnown(int32_t v, SettingsContext*) { return Between(v, DMDUP_SIMPLEX, DMDUP_HORIZONTAL); }
int IsDuplexValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmDuplex, uint32_t(v), ctx), IsDuplexKnown(v, ctx));
}
int IsColorValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmColor, uint32_t(v), ctx),
                         v == DMCOLOR_MONOCHROME || v == DMCOLOR_COLOR);
}
int IsTTOptionKnown(int32_t v, SettingsContext*) { return Between(v, DMTT_BITMAP, DMTT_DOWNLOAD_OUTLINE); }
int IsTTOptionValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmTTOption, uint32_t(v), ctx), IsTTOptionKnown(v, ctx));
}
int IsICMMethodKnown(int32_t v, SettingsContext*) {
  return Between(v, DMICMMETHOD_NONE, DMICMMETHOD_DEVICE) || IsValueInOptionList(kField_dmICMMethod, v);
}
int IsICMMethodValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmICMMethod, uint32_t(v), ctx), IsICMMethodKnown(v, ctx));
}
int IsICMIntentKnown(int32_t v, SettingsContext*) {
  return Between(v, DMICM_SATURATE, DMICM_CONTRAST) || IsValueInOptionList(kField_dmICMIntent, v);
}
int IsICMIntentValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmICMIntent, uint32_t(v), ctx), IsICMIntentKnown(v, ctx));
}
int IsMediaTypeKnown(int32_t v, SettingsContext*) {
  return Between(v, DMMEDIA_STANDARD, DMMEDIA_GLOSSY) || IsValueInOptionList(kField_dmMediaType, v);
}
int IsMediaTypeValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmMediaType, uint32_t(v), ctx), IsMediaTypeKnown(v, ctx));
}
// The Windows constants cover 1 to 4 and 10; values from 5 to 9 pass only through the option list.
int IsDitherTypeKnown(int32_t v, SettingsContext*) {
  return Between(v, DMDITHER_NONE, DMDITHER_LINEART) || v == DMDITHER_GRAYSCALE ||
         IsValueInOptionList(kField_dmDitherType, v);
}
int IsDitherTypeValid(int32_t v, SettingsContext* ctx) {
  return ModelOrFallback(IsOptionValueAllowed(kField_dmDitherType, uint32_t(v), ctx), IsDitherTypeKnown(v, ctx));
}
int AcceptAnyValue(int32_t, SettingsContext*) { return 1; }

int IsSameAsInputPaperSize(int32_t code) { return code == 1024; }
// These are the same codes as in kUserSizeCodes, so a code added there must be added here too for
// this test to agree with IsUserSizeSlotPaper.
int IsUserDefinedPaperSize(int32_t code) { return Between(code, 384, 393) || code == 448 || code == 256; }
int IsUserSizeSlotPaper(int32_t code) { return UserSizeSlotOf(code) >= 0; }

// The value is narrowed to a signed 16-bit number first, the width of dmPaperSize in a DEVMODE, so
// higher bits do not disturb the lookup: 65920 (0x10180) is read as 384 and gives slot 0. A
// standard size such as 9 (A4) gives -1.
int GetInputUserSizeSlot(SettingsContext* ctx) {
  return UserSizeSlotOf(int32_t(int16_t(GetOptionValue(ctx, kField_dmPaperSize))));
}

// The output size is looked up in the same table, so input and output slots can be compared
// directly.
int GetOutputUserSizeSlot(SettingsContext* ctx) {
  return UserSizeSlotOf(int32_t(int16_t(GetOptionValue(ctx, kField_zdmOutPaperSize))));
}
