// Option-model access: lookups over the compiled description of a context.
#include "description/option_model/option_model_access.h"
#include "description/evaluator/evaluator.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"

namespace {

// Answers queries about a context's option model by finding a node in the description block and
// then reading a copy of its record. The type, list, count and default lookups by field id go
// through GetOptionNode, which gives the slot or chain node, or for the two free-size fields the
// node that is active under a temporarily changed context value. Returned node and value pointers
// point at unaligned records, so callers must copy them out with LoadRecord as the code here does.
// A null context and a context without a block both end in a null block, which each lookup tests
// before using it.
const DescriptionBlock* BlockOf(const SettingsContext* ctx) { return ctx ? ctx->optionModel : nullptr; }

OptionNode Node(const OptionNode* at) { return LoadRecord<OptionNode>(at); }

// Tests a node against the requested flags: true when one of them holds.
bool IsNodeSkipped(const OptionNode* node, SettingsContext* ctx, int flags) {
  const ConstraintSet* set = Node(node).constraints;
  if ((flags & kSkipDisabledNodes) && IsConstraintValueDisabled(set, 0, ctx)) return true;
  if ((flags & kSkipHiddenNodes) && IsConstraintValueHidden(set, 0, ctx)) return true;
  return false;
}

}  // namespace

const OptionNode* FindOptionNode(uint16_t fieldId, const SettingsContext* ctx) {
  const DescriptionBlock* block = BlockOf(ctx);
  if (!block || fieldId == 0) return nullptr;
  int slot = DescriptionSlotIndex(fieldId);
  // An id with a slot is answered from the slot alone: an empty slot gives null and the chain is
  // not tried. The linear walk below serves ids that have no slot.
  if (slot >= 0) return block->slots[slot];
  for (const OptionNode* n = block->firstNode; n; n = Node(n).next)
    if (Node(n).fieldId == fieldId) return n;
  return nullptr;
}

const ConstraintSet* FindOptionConstraintSet(uint16_t fieldId, const SettingsContext* ctx) {
  const OptionNode* node = FindOptionNode(fieldId, ctx);
  return node ? Node(node).constraints : nullptr;
}

const OptionNode* FindActiveOptionNode(uint16_t fieldId, SettingsContext* ctx, int flags) {
  const OptionNode* node = FindOptionNode(fieldId, ctx);
  if (!node) return nullptr;
  // Other bits are dropped first, so a call with neither known flag returns the found node without
  // evaluating its constraints.
  flags &= kSkipDisabledNodes | kSkipHiddenNodes;
  if (!flags || !IsNodeSkipped(node, ctx, flags)) return node;
  // The block cannot be null here, since a node was found in it. The walk starts again at the
  // head, so the first acceptable declaration in chain order wins, and a record with a nonzero
  // index is passed over even when it is enabled.
  for (const OptionNode* n = BlockOf(ctx)->firstNode; n; n = Node(n).next) {
    OptionNode record = Node(n);
    if (record.fieldId == fieldId && record.index == 0 && !IsNodeSkipped(n, ctx, flags)) return n;
  }
  return nullptr;
}

const OptionNode* GetOptionNode(uint16_t fieldId, SettingsContext* ctx) {
  if (fieldId != kField_zdmPaperFreeSizeWidth && fieldId != kField_zdmPaperFreeSizeLength)
    return FindOptionNode(fieldId, ctx);
  // The free size's declarations differ by the input free-size type: the one
  // that holds for type 1 is the one the system works with.
  uint64_t saved = GetOptionValue(ctx, kField_wdmInputFreeSizeType);
  // The constraint tests below read the context, so the field has to hold 1 while they run.
  // Nothing may return between this line and the restoring call, or the context would keep the
  // changed value. The type, count and default queries of these two fields make the same temporary
  // write.
  SetOptionValue(ctx, kField_wdmInputFreeSizeType, 1);
  const OptionNode* node = FindActiveOptionNode(fieldId, ctx, kSkipDisabledNodes);
  SetOptionValue(ctx, kField_wdmInputFreeSizeType, saved);
  return node;
}

const OptionNode* GetOptionNodeOfFieldRow(SettingsContext* ctx, int row) {
  if (!ctx || !ctx->fields || row < 0 || row >= TableCount(ctx->fields)) return nullptr;
  const FieldEntry* entries = static_cast<const FieldEntry*>(ctx->fields->rows);
  // The row count was checked above, but the row storage itself can still be null.
  return entries ? GetOptionNode(uint16_t(entries[row].id), ctx) : nullptr;
}

// Walks the whole chain, as slots are indexed by field id. Id 0 is not refused here: it matches
// the first node whose symbol id is 0.
const OptionNode* FindOptionNodeByItemId(uint16_t symbolId, const SettingsContext* ctx) {
  const DescriptionBlock* block = BlockOf(ctx);
  if (!block) return nullptr;
  for (const OptionNode* n = block->firstNode; n; n = Node(n).next)
    if (Node(n).symbolId == symbolId) return n;
  return nullptr;
}

const OptionNode* GetOptionNodeByItemId(uint16_t symbolId, const SettingsContext* ctx) {
  return FindOptionNodeByItemId(symbolId, ctx);
}

uint16_t GetOptionType(uint16_t fieldId, SettingsContext* ctx) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  return node ? BaseUiType(Node(node).type) : 0;
}

uint16_t GetOptionTypeFlags(uint16_t fieldId, SettingsContext* ctx) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  return node ? Node(node).type : 0;
}

const void* GetOptionValueList(uint16_t fieldId, SettingsContext* ctx, uint16_t* defaultIndex) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node) return nullptr;
  OptionNode record = Node(node);
  // For other types, and without a node, the caller's variable is left untouched, so it must be
  // initialised before the call.
  if (defaultIndex && (BaseUiType(record.type) & 1)) *defaultIndex = record.defaultIndex;
  return record.valueData;
}

int GetOptionValueCount(uint16_t fieldId, SettingsContext* ctx) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node) return -1;
  OptionNode record = Node(node);
  uint16_t type = BaseUiType(record.type);
  // These types keep a single type record in the value data, not a list, so it must not be walked
  // as OptionValue records.
  if (type == kUiBoolean || type == kUiNumeric || type == kUiString) return 0;
  int count = 0;
  for (auto* v = static_cast<const OptionValue*>(record.valueData); v; v = LoadRecord<OptionValue>(v).next) ++count;
  return count;
}

LONG GetOptionNodeDefaultValue(const OptionNode* node) {
  if (!node) return 0;
  OptionNode record = Node(node);
  if (!record.valueData) return 0;
  switch (record.type & 0xFF) {
    case kUiPickOne: {
      auto* v = static_cast<const OptionValue*>(record.valueData);
      // The default index counts steps from the head: index 2 moves twice and takes the third
      // value. A list with fewer values runs out and gives 0.
      for (uint32_t i = 0; v && i < record.defaultIndex; ++i) v = LoadRecord<OptionValue>(v).next;
      // The low 16 bits are kept, so a choice id of 0x10005 is returned as 5.
      return v ? LONG(LoadRecord<OptionValue>(v).choiceId & 0xFFFF) : 0;
    }
    case kUiBoolean: return LoadRecord<LONG>(record.valueData);
    case kUiNumeric: return LoadRecord<RangeValue>(record.valueData).defaultValue;
    case kUiString: return LONG(LoadRecord<uint16_t>(record.valueData));
    default: return 0;
  }
}

LONG GetOptionDefaultValue(uint16_t fieldId, SettingsContext* ctx) {
  return GetOptionNodeDefaultValue(GetOptionNode(fieldId, ctx));
}

const WCHAR* GetUIResDLLName(SettingsContext* ctx) {
  const DescriptionBlock* block = BlockOf(ctx);
  return block ? block->uiResDllName : nullptr;
}

const OptionValue* GetNextValueOfListOption(const OptionNode* node, const OptionValue* value) {
  if (!node) return nullptr;
  auto record = LoadRecord<OptionNode>(node);
  uint16_t low = record.type & 0xFF;
  if (low != kUiPickOne && low != kUiPickMany) return nullptr;
  // Callers walk a list by passing null first and then each returned value until null comes back.
  // The value must come from this node's own list, which is not checked.
  if (!value) return static_cast<const OptionValue*>(record.valueData);
  return LoadRecord<OptionValue>(value).next;
}
