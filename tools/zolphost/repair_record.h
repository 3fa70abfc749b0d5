// The record a repair of a printer's settings keeps while it works: what the
// printer was before the repair changed anything. A repair killed at any
// moment leaves it, the printer is named damaged while it is there, and the
// next repair starts from what it holds rather than from the printer half
// repaired; the last step of a repair removes it. It lies in the printer's
// folder, and goes with the printer.
#pragma once
#include <string>
#include <vector>
#include "spooler/printer_store.h"

namespace zolphost {

struct RepairRecord {
  // Every printer-data value as it was.
  std::vector<zolp::PrinterDataValue> data;
  // The stored DEVMODE is made again.
  bool devmode = false;
  // The machine's user-settings INI whose printer section is installed again
  // (empty: none is): its Windows path, its bytes as they were, and the
  // files beside it that then held a preset of the printer (folded paths).
  std::u16string ini;
  std::string iniText;
  std::vector<std::u16string> presetFiles;
};

enum class RecordRead {
  kNone,     // no repair was cut short
  kFound,    // *record holds what it started from
  kDamaged,  // there is a record, but it cannot be read
};

RecordRead LoadRepairRecord(const std::u16string& printer, RepairRecord* record);
// Written whole or not at all; false when it could not be.
bool SaveRepairRecord(const std::u16string& printer, const RepairRecord& record);
// False when it is there still.
bool RemoveRepairRecord(const std::u16string& printer);
// Whether a repair of the printer was cut short.
bool RepairWasCutShort(const std::u16string& printer);

}  // namespace zolphost
