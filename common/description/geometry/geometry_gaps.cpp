// Papers without a printable area at a resolution the description offers.
#include "description/geometry/geometry_gaps.h"
#include "description/block/description_block.h"
#include "description/value_checks/value_checks.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

const OptionNode* SlotNode(const DescriptionBlock* block, uint32_t fieldId) {
  int slot = DescriptionSlotIndex(fieldId);
  return slot < 0 ? nullptr : block->slots[slot];
}

// Whether the paper value has an area, in either orientation, at the resolution.
bool HasGeometryAt(const PageOptionValue& paper, uint16_t resolution) {
  for (const PageGeometryEntry* g = paper.geometry; g; g = LoadRecord<PageGeometryEntry>(g).next)
    if (uint16_t(LoadRecord<PageGeometryEntry>(g).resolution) == resolution) return true;
  return false;
}

// A user size takes its sheet from the user's slot, printed to its edges:
// it needs no printable area of its own.
bool IsUserSizeChoice(uint32_t choice) {
  const ValueNameEntry* name = FindValueName(kField_dmPaperSize, choice);
  return name && name->hasValue && IsUserSizeSlotPaper(int32_t(name->value));
}

}  // namespace

uint32_t ListGeometryGaps(const DescriptionBlock* block, GeometryGap* gaps, uint32_t capacity) {
  if (!block) return 0;
  const OptionNode* papers = SlotNode(block, kField_dmPaperSize);
  const OptionNode* resolutions = SlotNode(block, kField_zdmDstResolutionW);
  if (!papers || !resolutions) return 0;
  OptionNode paperNode = LoadRecord<OptionNode>(papers), resolutionNode = LoadRecord<OptionNode>(resolutions);
  // Only a page list carries areas, and only a list gives resolutions.
  if ((paperNode.type & 0x0FFF) != 0x101 || !(resolutionNode.type & 0x3)) return 0;
  uint32_t count = 0;
  for (auto* p = static_cast<const OptionValue*>(paperNode.valueData); p; p = LoadRecord<OptionValue>(p).next) {
    auto paper = LoadRecord<PageOptionValue>(p);
    if (IsUserSizeChoice(paper.base.choiceId)) continue;
    for (auto* r = static_cast<const OptionValue*>(resolutionNode.valueData); r; r = LoadRecord<OptionValue>(r).next) {
      uint16_t resolution = uint16_t(LoadRecord<OptionValue>(r).choiceId);
      if (HasGeometryAt(paper, resolution)) continue;
      if (gaps && count < capacity) gaps[count] = {uint16_t(paper.base.choiceId), resolution};
      ++count;
    }
  }
  return count;
}
