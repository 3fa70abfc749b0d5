// The constraint queries: disabled and hidden options, values and items,
// alerts, and the custom-media rules of the disable test.
#include <cstring>
#include <initializer_list>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"

namespace {

// Works on a copy of the record, so the block stays unchanged and a pointer kept by the caller
// still names the original. Callers test for null first.
ConstraintSet Set(const ConstraintSet* at) { return LoadRecord<ConstraintSet>(at); }
ValueConstraintEntry Entry(const ValueConstraintEntry* at) { return LoadRecord<ValueConstraintEntry>(at); }

// Custom media have rules of their own when the library level, the build and
// the model all offer them.
bool CustomMediaApply(SettingsContext* ctx) {
  // The three tests run from left to right and stop at the first that fails, so the model is asked
  // only when the library level and the build agree.
  return IsFeatureLevelSupported(ctx, 5, nullptr) && IsBuildFeatureEnabled(12) && HasModelCapability(ctx, 1);
}

// Custom media beyond the number the printer defines.
bool IsCustomMediumUndefined(SettingsContext* ctx, const CustomMediaSlot* slot) {
  // Slot numbers count from 1. With 3 media defined, slot 3 passes and slot 4 is undefined.
  return uint16_t(GetOptionValue(ctx, kField_wdmCustomMediaDataNum)) < slot->number;
}

// The choice id of the value name that stands for the stored value of the
// node's field, searched in the first value-name table, then the second.
uint32_t FindChoiceOfStoredValue(const SettingsContext* ctx, const OptionNode& node, uint64_t value) {
  // A row in the first table hides an equal one in the second. A missing table is skipped.
  for (const CatalogueTable* table : {ctx->valueNames1, ctx->valueNames2}) {
    if (!table) continue;
    const auto* rows = static_cast<const ValueNameEntry*>(table->rows);
    for (int i = 0; rows && i < TableCount(table); ++i)
      if (rows[i].fieldId == node.fieldId && rows[i].symbolId == node.symbolId && rows[i].value == value)
        return rows[i].choiceId;
  }
  // 0 doubles as "not found", and GetCustomMediaBaseCondition gives up on it.
  return 0;
}

}  // namespace

// A linear walk in list order, so the first of two entries with one value wins. It answers the
// address inside the block, not the copy, and callers load the record again through Entry.
const ValueConstraintEntry* FindConstraintValueEntry(const ConstraintSet* set, uint16_t value) {
  if (!set) return nullptr;
  for (const ValueConstraintEntry* e = Set(set).values; e; e = Entry(e).next)
    if (Entry(e).value == value) return e;
  return nullptr;
}

// The set passed in supplies only its symbol id. The code returned comes from the constraints of
// the option node with that symbol, which is looked up afresh.
const ConstraintCell* GetCustomMediaBaseCondition(const ConstraintSet* set, int n, SettingsContext* ctx) {
  // The range test protects the table access below, which uses n - 1 as its index: 1 to 16 become
  // 0 to 15.
  if (!set || !ctx || n < 1 || n > 16) return nullptr;
  uint16_t symbolId = Set(set).symbolId;
  if (!FindControlBySymbolId(ctx, nullptr, symbolId)) return nullptr;
  // The control shows the option that carries the control's symbol.
  const OptionNode* at = FindOptionNodeByItemId(symbolId, ctx);
  if (!at) return nullptr;
  auto node = LoadRecord<OptionNode>(at);
  if (!node.valueData) return nullptr;
  const CustomMediaSlot* slot = &GetCustomMediaFieldTableS1()[n - 1];
  // The quote field holds a stored value, while constraint entries are keyed by choice id, so it
  // has to be translated first.
  uint32_t choice = FindChoiceOfStoredValue(ctx, node, GetOptionValue(ctx, slot->quotField));
  if (choice == 0) return nullptr;
  // The choice must also be in the option's own list. A name found in the tables for a medium this
  // option does not offer gives null.
  const OptionValue* v = GetNextValueOfListOption(at, nullptr);
  while (v && LoadRecord<OptionValue>(v).choiceId != choice) v = GetNextValueOfListOption(at, v);
  if (!v) return nullptr;
  const ValueConstraintEntry* entry = FindConstraintValueEntry(node.constraints, uint16_t(choice));
  // Null can also mean that the entry has no disable code. Callers treat that like a missing base.
  return entry ? Entry(entry).disable : nullptr;
}

// An ordinary value depends on its own entry alone. For a custom medium the answer can also come
// from the number of media defined or from the standard medium it is based on.
int IsConstraintValueDisabled(const ConstraintSet* set, uint16_t value, SettingsContext* ctx) {
  if (!set) return 0;
  if (value == 0) return EvaluateConstraintExpression(Set(set).disable, ctx);
  const ValueConstraintEntry* entry = FindConstraintValueEntry(set, value);
  bool custom = CustomMediaApply(ctx);
  const CustomMediaSlot* slot = FindCustomMediaSlotByChoice(value);
  if (!entry) {
    // Without an entry nothing restricts an ordinary value, so it is enabled. A custom medium goes
    // on to the count and then to its base.
    if (!custom || !slot) return 0;
    if (IsCustomMediumUndefined(ctx, slot)) return 1;
    const ConstraintCell* base = GetCustomMediaBaseCondition(set, slot->number, ctx);
    return base ? EvaluateConstraintExpression(base, ctx) : 0;
  }
  const ConstraintCell* code = Entry(entry).disable;
  // The entry's own condition has priority: when it already disables the medium, the custom rules
  // are skipped and the last line returns that result. They also need the lock field to be 0. For
  // example, with 2 media defined, slot 3 is disabled here although its own condition gave 0.
  if (custom && slot && EvaluateConstraintExpression(code, ctx) == 0 &&
      GetOptionValue(ctx, kField_zdmLock000InfoBitMedia) == 0) {
    if (IsCustomMediumUndefined(ctx, slot)) return 1;
    if (const ConstraintCell* base = GetCustomMediaBaseCondition(set, slot->number, ctx)) code = base;
  }
  // Evaluates the base medium's code if one was found, otherwise the entry's own.
  return EvaluateConstraintExpression(code, ctx);
}

// Meant for callers that need proof that a value is allowed: what the set does not list counts as
// disabled, the reverse of the default in IsConstraintValueDisabled.
int IsConstraintValueDisabledStrict(const ConstraintSet* set, uint16_t value, SettingsContext* ctx) {
  if (!set) return 1;
  if (value == 0) return EvaluateConstraintExpression(Set(set).disable, ctx);
  const ValueConstraintEntry* entry = FindConstraintValueEntry(set, value);
  return entry ? EvaluateConstraintExpression(Entry(entry).disable, ctx) : 1;
}

int IsConstraintValueHidden(const ConstraintSet* set, uint16_t value, SettingsContext* ctx) {
  if (!set) return 0;
  if (value == 0) return EvaluateConstraintExpression(Set(set).hide, ctx);
  const ValueConstraintEntry* entry = FindConstraintValueEntry(set, value);
  return entry ? EvaluateConstraintExpression(Entry(entry).hide, ctx) : 0;
}

int IsOptionValueDisabled(const OptionNode* node, uint16_t value, SettingsContext* ctx) {
  return node ? IsConstraintValueDisabled(LoadRecord<OptionNode>(node).constraints, value, ctx) : 0;
}

int IsOptionValueHidden(const OptionNode* node, uint16_t value, SettingsContext* ctx) {
  return node ? IsConstraintValueHidden(LoadRecord<OptionNode>(node).constraints, value, ctx) : 0;
}

// Test for -1 before using the answer as a truth value, since it is non-zero and would read as
// disabled.
int IsOptionValueDisabledById(uint16_t fieldId, uint16_t value, SettingsContext* ctx) {
  const ConstraintSet* set = FindOptionConstraintSet(fieldId, ctx);
  return set ? IsConstraintValueDisabledStrict(set, value, ctx) : -1;
}

const ConstraintSet* FindItemConstraintSet(uint16_t symbolId, const SettingsContext* ctx) {
  const DescriptionBlock* block = ctx ? ctx->optionModel : nullptr;
  if (!block) return nullptr;
  // Matches on the symbol id alone and stops at the first hit, so a later set with the same id is
  // not reached.
  for (const ConstraintSet* s = block->firstConstraintSet; s; s = Set(s).next)
    if (Set(s).symbolId == symbolId) return s;
  return nullptr;
}

// An item without a set gives -1, not 0. A plain non-zero test would take it for disabled.
int IsItemDisabled(uint16_t symbolId, uint16_t value, SettingsContext* ctx) {
  const ConstraintSet* set = FindItemConstraintSet(symbolId, ctx);
  return set ? IsConstraintValueDisabled(set, value, ctx) : -1;
}

int IsItemHidden(uint16_t symbolId, uint16_t value, SettingsContext* ctx) {
  const ConstraintSet* set = FindItemConstraintSet(symbolId, ctx);
  return set ? IsConstraintValueHidden(set, value, ctx) : -1;
}

uint32_t GetOptionConditionalValue(const OptionNode* node, SettingsContext* ctx) {
  const ConstraintSet* set = node ? LoadRecord<OptionNode>(node).constraints : nullptr;
  if (!set) return 0;
  // List order is priority: the first true condition ends the search. An alert without a condition
  // is skipped, not treated as true.
  for (const AlertRecord* a = Set(set).alerts; a; a = LoadRecord<AlertRecord>(a).next) {
    auto alert = LoadRecord<AlertRecord>(a);
    // The icon goes into the high 16 bits. Message 300 with icon 2 gives 300 + 131072 = 131372.
    if (alert.condition && EvaluateConstraintExpression(alert.condition, ctx) != 0)
      return uint32_t(alert.messageSymbolId) | (uint32_t(alert.icon) << 16);
  }
  return 0;
}
