// The settings files the printer's preset and quality lists name, held
// against what a crash or a full disk leaves of them: a file that is there
// and holds no section at all (emptied, or bytes that read as none). The
// driver reads such a file as one of another model and says nothing when a
// list offers it, so the commands that check a printer ask here too. A file
// that holds other sections but not this printer's set is not damage: a
// user's copy of a model's file holds none until its import, and the
// driver imports it then.
#pragma once
#include <string>
#include <vector>
#include "spooler/printer_store.h"

namespace zolphost {

// One line for each entry of the printer's lists whose file is damaged, in
// the lists' order (presets, then quality lists); empty when all are whole
// or the printer has no lists yet.
std::vector<std::string> ListedFilesDamage(const zolp::PrinterRecord& printer);

// The repair of those files, each in one step a kill leaves done or not
// begun: a model's file written again from the driver's with the set of
// every printer whose list names it; a user's preset file, which nothing
// can restore, named, and its entry left without a file as the sheet leaves
// a preset that cannot be used. What it did is printed line by line. False
// with the reason when a file or entry could not be written.
bool MendListedFiles(const zolp::PrinterRecord& printer, std::string* error);

}  // namespace zolphost
