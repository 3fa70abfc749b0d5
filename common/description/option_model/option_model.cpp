// Read access to the option model of a compiled description. Records of a
// block are not aligned, so every record is copied out before it is read.
#include "description/option_model/option_model.h"

LONG GetBlockOptionDefaultValue(uint16_t fieldId, const DescriptionBlock* block) {
  if (!block) return 0;
  const OptionNode* node = nullptr;
  int slot = DescriptionSlotIndex(fieldId);
  if (fieldId != 0 && slot >= 0) {
    node = block->slots[slot];
  } else {
    for (const OptionNode* n = block->firstNode; n; n = LoadRecord<OptionNode>(n).next)
      if (LoadRecord<OptionNode>(n).fieldId == fieldId) {
        node = n;
        break;
      }
  }
  if (!node) return 0;
  auto n = LoadRecord<OptionNode>(node);
  if (!n.valueData) return 0;
  switch (n.type & 0xFF) {
    case kUiPickOne: {
      const OptionValue* v = static_cast<const OptionValue*>(n.valueData);
      for (uint32_t i = 0; v && i < n.defaultIndex; ++i) v = LoadRecord<OptionValue>(v).next;
      return v ? LONG(LoadRecord<OptionValue>(v).choiceId & 0xFFFF) : 0;
    }
    case kUiBoolean: return LoadRecord<LONG>(n.valueData);
    case kUiNumeric: return LoadRecord<RangeValue>(n.valueData).defaultValue;
    case kUiString: return LONG(LoadRecord<uint16_t>(n.valueData));
    default: return 0;
  }
}
