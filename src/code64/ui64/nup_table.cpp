// The n-up table of the user-interface build.
#include "ui64/nup_table.h"
#include <iterator>

namespace {

constexpr NupTableEntry kNupTable[] = {
    {0, 1},
    {1, 2},
    {2, 4},
    {3, 9},
    {4, 16},
};

// zdmNUPPOSTKind's byte in the private part.
constexpr size_t kNupPostKindOffset = 446;

}  // namespace

const NupTableEntry* GetNupTable(int* count) {
  if (count) *count = int(std::size(kNupTable));
  return kNupTable;
}

BYTE UiGetRecordNupPostKind(const DEVMODEW* devmode) {
  return reinterpret_cast<const BYTE*>(devmode)[kNupPostKindOffset];
}
