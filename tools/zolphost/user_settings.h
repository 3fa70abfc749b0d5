// The printer's section of the user-settings INI, held against what its
// installation wrote there. The driver reads a key or a file that is missing
// as its default, so an INI emptied or cut short reads as a printer without
// the user's presets, and says nothing; the commands that use a printer ask
// here first.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "spooler/printer_store.h"

namespace zolphost {

// The name of the printer-data value that tells the driver its settings are
// installed: without it, the driver installs the printer afresh.
inline constexpr char16_t kInstalledMark[] = u"BatchInstallDone";
// Large enough for any section the driver writes (a settings set is about a
// thousand lines).
inline constexpr unsigned kSectionChars = 1 << 18;

// The user-settings INI the driver reads for the printer, as the driver
// names it (the user's own copy on a terminal server); false when no path
// can be built. *perUser: that copy is the user's.
bool UserSettingsIniPath(const zolp::PrinterRecord& printer, std::u16string* ini, bool* perUser);

// The lines of a section of an INI file in their order ("key=value"), up to
// kSectionChars characters; empty when the file has no such section.
std::vector<std::u16string> SectionLines(const std::u16string& file, const std::u16string& section);
// The same lines as the driver's section read gives them, each ended by a zero.
std::u16string SectionText(const std::u16string& file, const std::u16string& section);

// The keys of a section of an INI file, folded as names compare; empty when
// the file has no such section.
std::set<std::u16string> SectionKeys(const std::u16string& file, const std::u16string& section);

// The machine's copy of the user-settings INI (the one installation writes);
// false when no path can be built.
bool MachineSettingsIniPath(const zolp::PrinterRecord& printer, std::u16string* ini);

// What is damaged in the printer's part of the user-settings INI ("its
// section is missing", "its preset list is cut short: ..."); empty when it
// is whole or when the driver never installed the printer's section there
// (a printer not installed yet, a user with no copy yet). A repair of the
// printer cut short is named first: until the command it names has finished
// it, what it left may look whole and not be. On a terminal server the
// machine's copy is judged too (MachineCopyDamage).
std::vector<std::string> UserSettingsDamage(const zolp::PrinterRecord& printer);
// The same without the repair cut short: the INI alone. An INI that cannot
// be read is not named here: what it holds is not known.
std::vector<std::string> UserSettingsIniDamage(const zolp::PrinterRecord& printer);
// On a terminal server, what is damaged in the printer's section of the
// machine's copy, which its installation writes and each user's first use
// copies, judged as a local printer's INI is: a user whose own copy is whole
// does not see it, but a new user's copy would lack what it lost. Empty off
// a terminal server.
std::vector<std::string> MachineCopyDamage(const zolp::PrinterRecord& printer);
// What keeps the printer's user-settings INI from being read ("the user
// settings F cannot be read (...); make it readable"): the driver would take
// each key for its default (a terminal-server user's own copy: its first-use
// check answers that it is not usable, and nothing replaces it), and only
// the administrator can mend it. Empty when it reads, is missing or was
// never installed.
std::string UserSettingsUnreadable(const zolp::PrinterRecord& printer);

// One section of an INI file's text, its keys and values in their order.
struct IniTextSection {
  std::u16string name;
  std::vector<std::pair<std::u16string, std::u16string>> keys;
};
// The sections of an INI file's bytes as the driver reads them (ANSI). A
// file cut short may end inside its last line: a line without its end is
// left out, for what it holds may be cut inside its value; so is a line
// that holds a NUL byte, whose value the driver reads cut where it stands.
std::vector<IniTextSection> ParseIniText(const std::string& text);
// The keys of the printer's preset and quality list lines ("QualityList4")
// in an INI file's bytes whose value holds a NUL byte: the driver reads the
// value cut where it stands, so what it named is not known.
std::vector<std::string> ListLinesCutByNul(const std::string& text, const std::u16string& printer);
// The printer's section among them (its name cleaned as the driver cleans
// section names); null when there is none.
const IniTextSection* FindPrinterSection(const std::vector<IniTextSection>& sections, const std::u16string& printer);

// Writes over the INI every key of the sections `text` (an INI file's bytes)
// holds, but those of the printer's section: what a damaged copy still held
// of the sections all printers share and of other printers' sections,
// written back over a copy made anew. True when the file was written.
bool PutBackOtherSections(const std::string& text, const std::u16string& ini, const std::u16string& printer);

// What the repair of the user settings does, for the messages that name it.
inline constexpr char kUserSettingsRepairDoes[] =
    "the printer's section is made again from what it still holds and what its installation writes there, and "
    "the user's presets are listed again from their files; the rest is kept";

// "printer 'NAME' has damaged user settings: ...", what is damaged and the
// command that repairs it, on one line, or that they cannot be read and
// what to do; empty when they are whole.
std::string UserSettingsDamageMessage(const zolp::PrinterRecord& printer);

}  // namespace zolphost
