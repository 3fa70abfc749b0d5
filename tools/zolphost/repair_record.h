// The record a repair of a printer's settings keeps while it works: what the
// printer was before the repair changed anything. A repair killed at any
// moment leaves it, the printer is named damaged while it is there, and the
// next repair starts from what it holds rather than from the printer half
// repaired; the last step of a repair removes it. It lies in the printer's
// folder, and goes with the printer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "spooler/printer_store.h"
#include "user_presets_again.h"

namespace zolphost {

// What the printer holds, each part by the check of its bytes: a record is
// used only while the printer still holds what the repair it belongs to
// left, so that one put back after later changes, or copied from another
// printer, undoes nothing.
struct RepairState {
  uint32_t data = 0;     // its printer data but the installation mark, which the repair itself sets
  uint32_t devmode = 0;  // its stored DEVMODE's file
  uint32_t section = 0;  // the printer's section of the record's INI (0: the record has none)
  // The printer's own sets in the user's preset files beside the user-settings
  // INI: which files hold one, and its lines. Another printer's save, rename
  // or delete in a file they share changes none of it.
  uint32_t presets = 0;
  // `presets` takes in those files whole, every printer's sets: as a record
  // of the earlier form was written, and is held against them so.
  bool wholePresetFiles = false;
  bool operator==(const RepairState&) const = default;
};

// What of `state` the printer holds no longer, by its parts' names ("its
// printer data", ...): what changed since, other than by the repair's own
// step under way.
struct RepairRecord;
// The check of a section's lines ("key=value", each ended by a NUL), as the
// state holds it; never 0.
uint32_t SectionCheck(const std::u16string& lines);
std::vector<std::string> StateChangedSince(const RepairRecord& record, const RepairState& now);

// The printer's state now; `ini`: the record's INI (empty: none), `userIni`:
// the user-settings INI whose folder holds the user's preset files;
// `wholePresetFiles`: read as a record of the earlier form holds it. Reads
// only.
RepairState ReadRepairState(const std::u16string& printer, const std::u16string& ini, const std::u16string& userIni,
                            bool wholePresetFiles = false);

struct RepairRecord {
  // The printer it was made for.
  std::u16string printer;
  // What the printer held when the record was last written, and how far the
  // repair had gone then: the step under way may have changed its part of
  // it, and only that part.
  RepairState state;
  bool devmodeDone = false;  // the DEVMODE was made again: state.devmode is what it wrote
  bool installing = false;   // the installation may have begun: the section is what it left, or as before
  bool installed = false;    // it ran: state.section is what it left, sectionNext what the rebuild writes
  uint32_t sectionNext = 0;
  // The preset files are listed again though the section still holds a
  // list: the record of an earlier repair was not applied.
  bool listAgain = false;
  // That record could not be read: what that repair changed is not known.
  bool earlierUnread = false;
  // The names of the printer's quality lists before the damage, as far as
  // that record told them: the section this repair starts from may be what
  // its installation wrote there. Empty unless the files are listed again.
  QualityListNames earlierQualityNames;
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
  kNone,          // no repair was cut short
  kFound,         // *record holds what it started from
  kDamaged,       // there is a record, but it cannot be read (*why says how)
  kOtherPrinter,  // the record is another printer's (*why names it)
  kOlder,         // the printer holds what was changed after it (*why names it)
};

RecordRead LoadRepairRecord(const std::u16string& printer, RepairRecord* record, std::string* why);
// The same, held against what the printer holds now (`userIni`: the
// user-settings INI the driver reads for it): kFound only for a record the
// repair it belongs to may go on from.
RecordRead LoadUsableRepairRecord(const std::u16string& printer, const std::u16string& userIni, RepairRecord* record,
                                  std::string* why);
// Written whole or not at all; false when it could not be.
bool SaveRepairRecord(const std::u16string& printer, const RepairRecord& record);
// False when it is there still.
bool RemoveRepairRecord(const std::u16string& printer);
// Whether a repair of the printer was cut short.
bool RepairWasCutShort(const std::u16string& printer);

}  // namespace zolphost
