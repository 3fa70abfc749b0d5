// What zolphost keeps of each description it installs in a driver folder:
// the file it came from, its size and its check. The driver reads the
// description where it lies and trusts it; a copy damaged there (cut short, a
// byte changed) would print with options missing and say nothing, so the
// commands that use a printer hold it against this record first.
#pragma once
#include "windows.h"
#include <span>
#include <string>
#include "spooler/printer_store.h"

namespace zolphost {

// Notes the description now installed as the printer's data file: its bytes
// and the host file they came from. False when the note cannot be written.
bool RecordInstalledDescription(const zolp::PrinterRecord& printer, const std::string& source,
                                std::span<const BYTE> bytes);

// Why the printer's installed description is not what was installed ("it
// holds 1200 of its 2400 bytes"), with the file it came from in *source;
// empty when it is whole, or when zolphost did not install it.
std::string InstalledDescriptionDamage(const zolp::PrinterRecord& printer, std::string* source);

// The host file the printer's description was installed from, as noted; the
// folder that holds it is the driver package. Empty when nothing was noted.
std::string InstalledDescriptionSource(const zolp::PrinterRecord& printer);

// Whether `bytes` are those of the description installed as the printer's
// data file, by the size and check noted when it was installed; kUnknown
// when nothing was noted.
enum class DescriptionMatch { kInstalled, kOther, kUnknown };
DescriptionMatch MatchInstalledDescription(const zolp::PrinterRecord& printer, std::span<const BYTE> bytes);

}  // namespace zolphost
