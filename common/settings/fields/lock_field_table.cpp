// The locked-field table.
#include "settings/fields/lock_field_table.h"

#include <iterator>
#include "settings/fields/field_ids.h"

namespace {
// Ties lockable fields to their lock bit and to the field with the pinned value, as constant rows
// that a caller walks using the pointer and count from the two getters. The row with field id 0
// sits mid-table, so it is no end mark.
constexpr LockFieldRow kLockFields[] = {
    {kField_dmDefaultSource, kField_zdmLock000InfoBitTray, kField_wdmLock001Info, 0},
    {kField_zdmMediaType, kField_zdmLock000InfoBitMedia, kField_wdmLock002Info, 0},
    {kField_zdmNUPPOSTKind, kField_zdmLock000InfoBitNupKind, kField_wdmLock003Info, 0},
    {0, kField_zdmLock000InfoBitNupKindAll, kField_wdmLock004Info, 0},
    {kField_zdmFuncSelectDuplex, kField_zdmLock000InfoBitDuplex, kField_wdmLock005Info, 0},
    {kField_zdmLockPrnMethod, kField_zdmLock000InfoBitPrintType, kField_wdmLock006Info, 0},
    {kField_zdmLockDstResolutionBoth, kField_zdmLock000InfoBitResolution, kField_wdmLock007Info, 0},
    {kField_dmColor, kField_zdmLock001InfoBitColor, kField_wdmLock008Info, 0},
};
}  // namespace

const LockFieldRow* GetLockFieldTable() { return kLockFields; }
// Follows the array, now 8 rows.
int GetLockFieldTableCount() { return int(std::size(kLockFields)); }
