/*
 * Hands out lookup tables and reads single values from a DEVMODE; it keeps no state, and a null
 * DEVMODE gives zero or null.
 */
#include "ui64/modules/ui_build_tables.h"
#include <iterator>
#include "settings/catalogue/dialog_ids.h"

namespace {

constexpr NupTableEntry kNupTable[] = {{0, 1}, {1, 2}, {2, 4}, {3, 9}, {4, 16}};

constexpr size_t kPrivateAreaOffset = 220;
// Counted from the DEVMODE's start, not the private area's: 810 is private byte 590.
constexpr size_t kMachineTypeBitsOffset = 810;
constexpr size_t kNupPostKindOffset = 446;

// Only null is checked, so the caller's block must reach past the offset.
BYTE ByteAt(const DEVMODEW* devmode, size_t offset) {
  return devmode ? reinterpret_cast<const BYTE*>(devmode)[offset] : 0;
}

}  // namespace

const CustomMediaFieldEntry* GetCustomMediaFieldTable() { return GetCustomMediaFieldTableS1(); }
const BuiltInFunctionFieldEntry* GetBuiltInFunctionFieldTable() { return GetLockVocabularyMap(); }

// The table has no end row, so walking it needs the count.
const NupTableEntry* GetNupTable(int* count) {
  if (count) *count = int(std::size(kNupTable));
  return kNupTable;
}

int DoesDialogMarkChanged(int dialogId) { return dialogId == kDialog_DIALOG_STATUS || dialogId == kDialog_DIALOG_VERSION ? 0 : 1; }

BYTE* GetDevmodePrivateArea(DEVMODEW* devmode) {
  return devmode ? reinterpret_cast<BYTE*>(devmode) + kPrivateAreaOffset : nullptr;
}

BYTE UiGetRecordMachineTypeBits(const DEVMODEW* devmode) { return ByteAt(devmode, kMachineTypeBitsOffset); }
BYTE UiGetRecordNupPostKind(const DEVMODEW* devmode) { return ByteAt(devmode, kNupPostKindOffset); }
// Does not consult dmFields, so the value may not be marked as set.
short GetDevmodeColor(const DEVMODEW* devmode) { return devmode ? devmode->dmColor : 0; }
