// Small read-only tables of the settings model.
#pragma once
#include <cstdint>

// A resolution: its code and dots per inch. The table ends with a row of zeros.
struct ResolutionEntry {
  uint16_t code;
  uint16_t xDpi;
  uint16_t yDpi;
};
static_assert(sizeof(ResolutionEntry) == 6);

const ResolutionEntry* GetResolutionTable();

// 1 when a paper size is in the fit-paper list of a default fit size. The
// list of this model is empty, so the answer is always 0.
int IsSizeInFitPaperList(uint16_t fitSize, uint16_t paperSize);
