// The driver files zolphost installs with a printer: the graphics library and
// the spool helper, from the build next to zolphost.
#pragma once
#include <string>

namespace zolphost {

// Copies them into the printer's driver folder; false with a message.
bool InstallDriverFiles(const std::u16string& printer, std::string* error);

}  // namespace zolphost
