// Files the machine root keeps for its printers and drivers (printer records
// and data, DEVMODEs, settings INIs and caches, description copies, the
// driver folder, the companions' files, the machine's own registry and
// locks): a command that writes a file a person names refuses these, so that
// a mistyped output never overwrites what the printers are made of.
#pragma once
#include <string>

namespace zolphost {

// What the machine root keeps at `hostPath`, a path whose links are resolved
// (as realpath gives it), named for a message: "'printers/OFFICE/data.bin' of
// the machine root, which keeps the printers' records, printer data, DEVMODEs
// and jobs there". Empty when the path is none of them. `printer` (a printer handle or
// null) adds the settings and driver folders its settings name.
std::string KeptByMachine(const std::string& hostPath, void* printer);

}  // namespace zolphost
