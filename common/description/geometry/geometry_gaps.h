// Papers of a description that have no printable area at a resolution it
// offers: the paper-geometry steps would keep the page they had for them, so
// installation names each pair.
#pragma once
#include <cstdint>

struct DescriptionBlock;

// One paper and one resolution without a printable area, as choice ids.
struct GeometryGap {
  uint16_t paperChoice;
  uint16_t resolutionChoice;
};

// Writes up to capacity gaps of a relocated block to gaps (may be null with
// capacity 0) in the order of the paper and resolution lists; answers how many
// there are. A description without a paper or a resolution option has none.
uint32_t ListGeometryGaps(const DescriptionBlock* block, GeometryGap* gaps, uint32_t capacity);
