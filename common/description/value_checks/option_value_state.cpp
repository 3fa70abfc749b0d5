// Value states against the option model.
#include "description/value_checks/option_value_state.h"
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include "description/block/description_block.h"
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/library/library_variant.h"

namespace {

// Judges field values against the option model and runs the option actions that changed values
// call for. A list value is converted through the field's value map, looked up among the option's
// choices and then tested against the constraints; for zdmNUPType that path can also rewrite
// settings, so asking for its state is not a pure read. The action runners walk the field table in
// order and compare the live record with an earlier one, so the actions of one field can make a
// later field count as changed.
struct NupKindRow {
  uint32_t first;
  uint32_t last;
  int kind;
};

constexpr NupKindRow kNupKinds[] = {
    {1, 3, 1},
    {33, 34, 2},
    {37, 38, 2},
    {65, 66, 3},
    {69, 70, 3},
    {97, 98, 4},
    {101, 102, 4},
    {129, 130, 11},
    {161, 164, 10},
    {32769, 32771, 9},
};

struct PairedSwitch {
  uint16_t typeField;
  uint16_t switchField;
};

constexpr PairedSwitch kPairedSwitches[] = {
    {kField_zdmDuplexType, kField_zdmFuncSelectDuplex},
    {kField_zdmPunchType, kField_zdmFuncSelectPunch},
    {kField_zdmStapleType, kField_zdmFuncSelectStaple},
    {kField_zdmFoldType, kField_zdmFuncSelectFold},
    {kField_zdmCopyProtectTileMask, kField_zdmCopyProtectFuncSelectMaskPattern},
};

// Fields whose colour-profile indices 200 to 215 are always acceptable.
bool IsColorProfileField(uint16_t id) {
  return id == kField_zdmColorMatchingMode || id == kField_wdmColorMatchingText ||
         id == kField_wdmColorMatchingLine || id == kField_wdmColorMatchingImage;
}

bool IsListType(uint16_t type) {
  return type == kUiPickOne || type == kUiPickMany || type == kUiPickPage || type == kUiPickSlot;
}

bool ListHasChoice(const void* list, uint32_t v) {
  // Choice ids are 16-bit: a value with higher bits set is none of them, and
  // what reads the field whole would not see the choice it was taken for.
  if (v > 0xFFFF) return false;
  for (auto* at = static_cast<const OptionValue*>(list); at;) {
    OptionValue value = LoadRecord<OptionValue>(at);
    // The stored id is compared at full width, so a choice id above 0xFFFF matches nothing.
    if (value.choiceId == uint64_t(uint16_t(v))) return true;
    at = value.next;
  }
  return false;
}

// A switch whose "off" value the constraints leave selectable and which is on.
bool IsSwitchOn(SettingsContext* ctx, uint16_t switchField) {
  const OptionNode* node = GetOptionNode(switchField, ctx);
  if (!node || IsOptionValueDisabled(node, 0, ctx) || IsOptionValueHidden(node, 0, ctx)) return false;
  return GetOptionValue(ctx, switchField) != 0;
}

// Converts a list value through the field's value map: false when the value
// maps to no choice and is not offered; choiceOut is 0 without a map.
bool ToListChoice(SettingsContext* ctx, FieldEntry* entry, uint32_t value, uint32_t* choiceOut, uint32_t* testOut) {
  if (entry && entry->extra && entry->extra->valueMap) {
    // Getting the value back unchanged is taken as having no mapping, and only then must the field
    // itself offer the value.
    uint32_t c = FieldValueToChoice(ctx, entry, value);
    if (c == value && !IsFieldValueOffered(ctx, entry, value)) return false;
    *choiceOut = c;
    *testOut = c;
  } else {
    *choiceOut = 0;
    *testOut = value;
  }
  return true;
}

// Keeps the stored N-up kind and layout consistent with the layout being checked. The kind comes
// from the raw value, while the disabled test uses the converted choice v. With N-up off nothing
// is touched.
void ApplyNupRule(SettingsContext* ctx, const OptionNode* node, uint32_t value, uint32_t v) {
  if (!IsSwitchOn(ctx, kField_zdmFuncSelectNup)) return;
  int current = int(GetOptionValue(ctx, kField_zdmNUPPOSTKind));
  int kind = GetNupKindOfLayout(value);
  bool portrait = GetOptionValue(ctx, kField_dmOrientation) == 1;
  // Layouts 1 and 3 both belong to kind 1, so falling back to either keeps kind and layout in
  // step.
  uint32_t plain = portrait ? 1 : 3;
  bool disabled = IsOptionValueDisabled(node, uint16_t(v), ctx) != 0;
  // With kind 2 stored and layout 2 checked in portrait, the new kind is 1 and the layout becomes
  // 1. Layout 65 would set kind 3 and leave the layout field alone. Kind 0, an unknown layout,
  // changes nothing.
  auto changeKind = [&] {
    if (kind != 0) SetOptionValue(ctx, kField_zdmNUPPOSTKind, uint32_t(kind));
    if (kind == 1) SetOptionValue(ctx, kField_zdmNUPType, plain);
  };
  switch (current) {
    case 1:
      if (kind == 1 && disabled) SetOptionValue(ctx, kField_zdmNUPType, plain);
      // Leaving kind 1 changes only the kind; the layout field is not written here.
      if (kind != 1 && kind != 0) SetOptionValue(ctx, kField_zdmNUPPOSTKind, uint32_t(kind));
      break;
    case 2:
    case 3:
    case 4:
    case 9:
      if (kind != current) changeKind();
      break;
    case 10:
      if (kind == 10) {
        // Both replacements lie in the 161 to 164 row, so the stored kind 10 still holds.
        if (disabled) SetOptionValue(ctx, kField_zdmNUPType, portrait ? 161 : 163);
      } else {
        changeKind();
      }
      break;
    case 11:
      if (kind == 11) {
        // Likewise 129 and 130 are the two layouts of kind 11.
        if (disabled) SetOptionValue(ctx, kField_zdmNUPType, portrait ? 129 : 130);
      } else {
        changeKind();
      }
      break;
    default:
      break;
  }
}

int ListValueState(FieldEntry* entry, uint16_t id, uint32_t value, SettingsContext* ctx, const OptionNode* node,
                   const void* list) {
  uint32_t c = 0, v = 0;
  if (!ToListChoice(ctx, entry, value, &c, &v)) return kValueNotAcceptable;
  // Without a list only the value map can vouch for the value: a non-zero choice is acceptable,
  // while choice 0 or a field without a map is refused.
  if (!node || !list) return c != 0 ? kValueAcceptable : kValueNotAcceptable;
  // Tested before the list search, because these indices are accepted whether or not the list
  // names them.
  if (IsColorProfileField(id) && value >= 200 && value <= 215) return kValueAcceptable;
  // Must precede the N-up rule, so that a layout the option does not list cannot change settings.
  if (!ListHasChoice(list, v)) return kValueNotAcceptable;
  if (id == kField_zdmNUPType) {
    // A listed layout is reported acceptable even when it is disabled; the rule answers a disabled
    // one by changing settings, not through the state.
    ApplyNupRule(ctx, node, value, v);
    return kValueAcceptable;
  }
  for (const PairedSwitch& pair : kPairedSwitches) {
    if (pair.typeField != id) continue;
    // The type's disabled state only counts while its switch is on.
    bool counts = IsSwitchOn(ctx, pair.switchField) && IsOptionValueDisabled(node, uint16_t(v), ctx);
    return counts ? kValueDisabled : kValueAcceptable;
  }
  // Disabled is tested first, so a choice that is both disabled and hidden reports disabled.
  if (IsOptionValueDisabled(node, uint16_t(v), ctx)) return kValueDisabled;
  if (IsOptionValueHidden(node, uint16_t(v), ctx)) return kValueHidden;
  return kValueAcceptable;
}

int NumericState(const void* list, uint32_t value) {
  if (!list) return kValueNotAcceptable;
  RangeValue range = LoadRecord<RangeValue>(list);
  // Limits are signed and inclusive: 0xFFFFFFFF is compared as -1 and passes only if the minimum
  // is -1 or lower.
  int32_t v = int32_t(value);
  return v >= range.minimum && v <= range.maximum ? kValueAcceptable : kValueNotAcceptable;
}

}  // namespace

int GetNupKindOfLayout(uint32_t layout) {
  // The ranges do not overlap, so row order has no effect. Layout 38 gives kind 2, while 35 falls
  // in a gap and gives 0.
  for (const NupKindRow& row : kNupKinds)
    if (layout >= row.first && layout <= row.last) return row.kind;
  return 0;
}

int CheckOptionValueState(FieldEntry* entry, uint16_t id, uint32_t value, SettingsContext* ctx,
                          const OptionNode* node) {
  uint16_t type = 0;
  const void* list = nullptr;
  if (node) {
    OptionNode record = LoadRecord<OptionNode>(node);
    type = BaseUiType(record.type);
    list = record.valueData;
  }
  int state;
  if (IsListType(type)) state = ListValueState(entry, id, value, ctx, node, list);
  else if (type == kUiBoolean) state = value <= 1 ? kValueAcceptable : kValueNotAcceptable;
  else if (type == kUiNumeric) state = NumericState(list, value);
  else state = kValueAcceptable;
  // Comes last so that it overrides whatever the list or range decided for these two values.
  if (GetLibraryVariant().acceptsSpecialValues &&
      ((id == kField_zdmUserPrintMacro && value == 160) || (id == kField_zdmColorMode && value == 255)))
    state = kValueAcceptable;
  return state;
}

int GetOptionValueState(FieldEntry* entry, uint16_t id, uint32_t value, SettingsContext* ctx) {
  return CheckOptionValueState(entry, id, value, ctx, GetOptionNode(id, ctx));
}

// Answers yes or no without running the N-up rule. It is stricter than the state check for paired
// types, since a disabled choice is refused even with the switch off, and looser for hidden
// choices, which it accepts.
int IsOptionValueAcceptable(FieldEntry* entry, uint16_t id, uint32_t value, SettingsContext* ctx) {
  const OptionNode* node = GetOptionNode(id, ctx);
  uint16_t type = GetOptionType(id, ctx);
  const void* list = GetOptionValueList(id, ctx, nullptr);
  if (IsListType(type)) {
    uint32_t c = 0, v = 0;
    if (!ToListChoice(ctx, entry, value, &c, &v)) return 0;
    if (!node || !list) return c != 0;
    return ListHasChoice(list, v) && !IsOptionValueDisabled(node, uint16_t(v), ctx);
  }
  if (type == kUiBoolean) return value <= 1;
  if (type == kUiNumeric) return NumericState(list, value) == kValueAcceptable;
  return 1;
}

int RefreshConstraintStates(SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return 0;
  // This is the number of table rows, and it is also the result; rows with id 0 or without an
  // option are included although no actions run for them.
  int count = TableCount(ctx->fields);
  for (int row = 0; row < count; ++row) {
    const FieldEntry* e = static_cast<const FieldEntry*>(ctx->fields->rows) + row;
    if (uint16_t(e->id) == 0) continue;
    if (const OptionNode* node = GetOptionNode(uint16_t(e->id), ctx)) ApplyOptionActions(node, ctx);
  }
  return count;
}

namespace {

// Whether the field's value differs from the one `before` holds; a bit
// shares its bytes with other fields, so only its own value counts.
bool DiffersFrom(SettingsContext* ctx, const FieldEntry* e, const SettingsRecord* before) {
  const BYTE* now = GetFieldAddress(ctx, e);
  const BYTE* was = GetRecordFieldAddress(before, e);
  // A field without an address in either record counts as unchanged, so its actions do not run.
  if (!now || !was) return false;
  const uint32_t type = uint32_t(e->type);
  return FieldTypeIsBit(type) ? GetFieldValue(ctx, e) != GetRecordFieldValue(before, e)
                              : std::memcmp(now, was, FieldTypeSize(type)) != 0;
}

// Runs the option actions of every field whose value differs from `before`,
// in table order; `ran(row, node)` after each field's actions.
template <typename Ran>
int RunActionsOfChangedFields(SettingsContext* ctx, const SettingsRecord* before, Ran ran) {
  int count = 0;
  const int rows = TableCount(ctx->fields);
  for (int row = 0; row < rows; ++row) {
    const FieldEntry* e = static_cast<const FieldEntry*>(ctx->fields->rows) + row;
    // The comparison is made when the row's turn comes. If the actions of row 5 change row 9, row
    // 9 runs too; if they change row 2, that row is not visited again.
    if (uint16_t(e->id) == 0 || !DiffersFrom(ctx, e, before)) continue;
    if (const OptionNode* node = GetOptionNode(uint16_t(e->id), ctx)) {
      ApplyOptionActions(node, ctx);
      ran(row, node);
      ++count;
    }
  }
  return count;
}

}  // namespace

int ApplyActionsOfChangedFields(SettingsContext* ctx, const SettingsRecord* before) {
  if (!ctx || !ctx->fields || !ctx->record || !before) return 0;
  return RunActionsOfChangedFields(ctx, before, [](int, const OptionNode*) {});
}

// Works in two passes: the actions run while the moves of held fields are noted, then each moved
// field is tried again with the value it had on entry. That value stays only if neither the rule's
// option nor the field's own reports a conflict.
int ApplyActionsKeepingSetValues(SettingsContext* ctx, const SettingsRecord* before,
                                 bool (*held)(const FieldEntry*)) {
  if (!ctx || !ctx->fields || !ctx->record || !before || !held) return 0;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  // The set's fields a rule can move: its numbers and switches.
  std::vector<int> setRows;
  for (int row = 0; row < TableCount(ctx->fields); ++row) {
    const FieldEntry* e = &rows[row];
    if (uint16_t(e->id) != 0 && held(e) && !FieldKindIsText(FieldTypeKind(uint32_t(e->type))) && GetFieldAddress(ctx, e))
      setRows.push_back(row);
  }
  // This copy stays as the record was on entry, while the next one advances after each field's
  // actions.
  const auto loaded = std::make_unique<SettingsRecord>(*ctx->record);
  const auto step = std::make_unique<SettingsRecord>(*ctx->record);
  // The set's fields another field's rule moved, by the option of that rule
  // (the last one); and those their own rule settled.
  std::map<int, const OptionNode*> movedBy;
  std::set<int> settledOwn;
  const int ran = RunActionsOfChangedFields(ctx, before, [&](int ranRow, const OptionNode* node) {
    for (int row : setRows) {
      // Comparing with the last step credits a move to the rule that just ran; against the entry
      // copy, every later rule would be credited with it as well.
      if (!DiffersFrom(ctx, &rows[row], step.get())) continue;
      if (row == ranRow) settledOwn.insert(row);
      else movedBy[row] = node;
    }
    *step = *ctx->record;
  });
  // Rows come in ascending order, and a value put back stays in the record while the following
  // rows are judged.
  for (const auto& [row, rule] : movedBy) {
    FieldEntry* e = &rows[row];
    const uint64_t own = GetRecordFieldValue(loaded.get(), e), settled = GetFieldValue(ctx, e);
    // A field its own rule settled is left alone. So is one that ended where it began, such as 3
    // moved to 5 by one rule and back to 3 by another.
    if (settledOwn.count(row) || own == settled) continue;
    // Written before the conflict test because both conditions are evaluated against the context,
    // which must hold the entry value by then.
    SetFieldValue(ctx, e, own);
    // The two choices conflict so that the printer's rules would ask about
    // them: a person would have been asked, a load asks nothing, and what
    // the rule settled stays.
    const OptionNode* node = GetOptionNode(uint16_t(e->id), ctx);
    if (GetOptionConditionalValue(rule, ctx) != 0 || (node && GetOptionConditionalValue(node, ctx) != 0))
      SetFieldValue(ctx, e, settled);
  }
  // Counts the fields whose actions ran, not the values put back.
  return ran;
}

int ApplyFieldActions(SettingsContext* ctx, uint16_t fieldId) {
  // No comparison with an earlier record is made here: the field's actions run even if its value
  // has not changed.
  if (!ctx || !FindFieldDescriptor(ctx, fieldId)) return 0;
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node) return 0;
  ApplyOptionActions(node, ctx);
  return 1;
}

int NotifyModulesAfterMerge(SettingsContext* ctx) {
  return BroadcastModuleEvent(ctx, kModuleEventAfterMerge, nullptr);
}

int GetWatermarkId(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) ? int(GetOptionValue(ctx, kField_zdmWmID)) : -1;
}

int GetUserMacroIndex(SettingsContext* ctx) {
  // Only exactly 1 counts as on; any other value gives -1.
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) != 1) return -1;
  // Choice 135 gives index 0 and choice 138 gives index 3.
  return int(GetOptionChoice(ctx, kField_zdmUserPrintMacro)) - 135;
}
