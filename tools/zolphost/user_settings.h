// The printer's section of the user-settings INI, held against what its
// installation wrote there. The driver reads a key or a file that is missing
// as its default, so an INI emptied or cut short reads as a printer without
// the user's presets, and says nothing; the commands that use a printer ask
// here first.
#pragma once
#include <set>
#include <string>
#include <vector>
#include "spooler/printer_store.h"

namespace zolphost {

// The user-settings INI the driver reads for the printer, as the driver
// names it (the user's own copy on a terminal server); false when no path
// can be built. *perUser: that copy is the user's.
bool UserSettingsIniPath(const zolp::PrinterRecord& printer, std::u16string* ini, bool* perUser);

// The keys of a section of an INI file, folded as names compare; empty when
// the file has no such section.
std::set<std::u16string> SectionKeys(const std::u16string& file, const std::u16string& section);

// What is damaged in the printer's part of the user-settings INI ("its
// section is missing", "its preset list is cut short: ..."); empty when it
// is whole or when the driver never installed the printer's section there
// (a printer not installed yet, a user with no copy yet).
std::vector<std::string> UserSettingsDamage(const zolp::PrinterRecord& printer);

// Writes over the INI every key of the sections `text` (an INI file's bytes)
// holds, but those of the printer's section: what a damaged copy still held
// of the sections all printers share and of other printers' sections,
// written back over a copy made anew. True when the file was written.
bool PutBackOtherSections(const std::string& text, const std::u16string& ini, const std::u16string& printer);

// What the repair of the user settings does, for the messages that name it.
inline constexpr char kUserSettingsRepairDoes[] =
    "the printer's settings are installed again there and the user's presets listed again from their files; "
    "the rest is kept";

// "printer 'NAME' has damaged user settings: ...", what is damaged and the
// command that repairs it, on one line; empty when they are whole.
std::string UserSettingsDamageMessage(const zolp::PrinterRecord& printer);

}  // namespace zolphost
