// Capability queries over the option model. The resolution list is the
// offered values of the destination resolution, each its own pair, until the
// resolution rules of the capability queries land.
#include "description/capability_queries.h"

#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"
#include "settings/static_tables.h"

const ResolutionEntry* FindResolutionEntry(uint32_t code) {
  if (code == 0) return nullptr;
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}

int IsDuplexUnitInstalled(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex) != 0 ? 1 : 0;
}

int EnumResolutionValues(SettingsContext* ctx, int32_t* buffer) {
  const OptionNode* node = GetOptionNode(kField_zdmDstResolutionW, ctx);
  if (!node) return -1;
  int count = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    if (IsOptionValueDisabled(node, choice, ctx)) continue;
    const ValueNameEntry* name = FindValueName(kField_zdmDstResolutionW, choice);
    if (!name || !name->hasValue) continue;
    if (buffer) {
      buffer[2 * count] = int32_t(name->value);
      buffer[2 * count + 1] = int32_t(name->value);
    }
    ++count;
  }
  return count;
}
