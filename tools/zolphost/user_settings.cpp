// The check of a printer's section of the user-settings INI. What the driver
// makes itself is not damage: a printer not installed yet has no section, a
// terminal-server user has no copy until the first use, a deleted or moved
// preset leaves an empty entry inside the count, a deleted stamp leaves its
// section past the stamp count. What only a file emptied or cut short gives:
// an installed printer whose section lacks what every installation writes
// there, and a preset list whose count names entries that are not there. A
// repair of the printer cut short is damage too until it is finished: what
// it left can look whole and not be.
#include "user_settings.h"
#include "windows.h"
#include <algorithm>
#include <cctype>
#include <set>
#include <vector>
#include "driver_files.h"
#include "files/host_files.h"
#include "listed_files_damage.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/user_lists.h"
#include "repair_record.h"
#include "settings/text/ansi_text.h"
#include "text/utf.h"
#include "user_presets_again.h"

namespace zolphost {

namespace {

// Every installation of the printer writes the job-merge keys into its
// section, this one first; nothing a user does writes it.
constexpr char16_t kInstalledKey[] = u"MergeKey";
// The value the installation writes into the printer's data with the
// section: the printer's name, which tells that the driver installed it.
constexpr char16_t kInstalledNameValue[] = u"ZOLPPrinterName";

std::string Text(const std::u16string& s) { return zolp::Utf16ToUtf8(s); }

bool InstalledHere(const zolp::PrinterRecord& printer) {
  // A connection's section is written by its add, which has finished once
  // the record no longer says installing; its printer data never names it.
  if (!printer.serverName.empty()) return true;
  zolp::PrinterDataValue value;
  return zolp::ReadPrinterData(printer.name, zolp::kDefaultDataKey, kInstalledNameValue, value) == ERROR_SUCCESS;
}

// The first entry inside the preset count that the section lacks (its path or
// its name key: an entry is written with both, and an entry emptied keeps
// them); -1 when every one is there.
int MissingPresetEntry(const std::u16string& ini, const std::u16string& section, const std::set<std::u16string>& keys) {
  const int count = std::min(int(ReadIniInt(section.c_str(), u"Count", 0, ini.c_str())), kMaxPresets);
  for (int i = 0; i < count; ++i) {
    WCHAR path[kListKeyChars], name[kListKeyChars];
    if (!keys.count(zolp::FoldName(FormatPresetKey(path, i, 0))) || !keys.count(zolp::FoldName(FormatPresetKey(name, i, 1))))
      return i;
  }
  return -1;
}

// Whether the key (as its bytes stand) is one of the preset or quality
// lists': "Count", "QualityCount", "PresetList<n>" with "Name" or
// "Comment" or nothing after, "QualityList<n>" with "Name" or nothing.
bool IsListKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (folded == "COUNT" || folded == "QUALITYCOUNT") return true;
  const struct {
    std::string_view list;
    std::string_view tails[3];
  } kLists[] = {{"PRESETLIST", {"", "NAME", "COMMENT"}}, {"QUALITYLIST", {"", "NAME", "NAME"}}};
  for (const auto& list : kLists) {
    if (folded.compare(0, list.list.size(), list.list) != 0) continue;
    const size_t digits = folded.find_first_not_of("0123456789", list.list.size());
    const size_t end = digits == std::string::npos ? folded.size() : digits;
    if (end == list.list.size()) return false;
    const std::string_view tail = std::string_view(folded).substr(end);
    return std::find(std::begin(list.tails), std::end(list.tails), tail) != std::end(list.tails);
  }
  return false;
}

}  // namespace

std::vector<std::string> ListLinesCutByNul(const std::string& text, const std::u16string& printer) {
  std::vector<std::string> keys;
  std::vector<WCHAR> own(printer.begin(), printer.end());
  own.push_back(0);
  const std::u16string wanted = zolp::FoldName(SanitizeIniSectionName(own.data()));
  bool inSection = false;
  for (std::string_view line : zolp::SplitHostText(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      const size_t end = line.find(']');
      std::u16string name(end == std::string_view::npos ? 0 : end, u'\0');
      name.resize(end == std::string_view::npos ? 0 : FromAnsi(line.substr(1, end - 1), name.data(), DWORD(name.size())));
      inSection = end != std::string_view::npos && zolp::FoldName(name) == wanted;
      continue;
    }
    const size_t zero = line.find('\0'), equals = line.find('=');
    if (inSection && zero != std::string_view::npos && equals < zero && equals > 0 && IsListKey(line.substr(0, equals)))
      keys.emplace_back(line.substr(0, equals));
  }
  return keys;
}

std::u16string SectionText(const std::u16string& file, const std::u16string& section) {
  // Most sections are a few kilobytes: the buffer grows only for a long one
  // (a read that filled it may have been cut), as a buffer of the largest
  // size cleared for every file made a repair's walk of a folder slow.
  for (DWORD size = 1 << 12;; size = std::min<DWORD>(size * 8, kSectionChars)) {
    std::u16string text(size, u'\0');
    const DWORD n = ReadIniSectionEntries(section.c_str(), text.data(), size, file.c_str());
    if (n + 2 < size || size == kSectionChars) return text.substr(0, n);
  }
}

std::vector<std::u16string> SectionLines(const std::u16string& file, const std::u16string& section) {
  const std::u16string text = SectionText(file, section);
  std::vector<std::u16string> lines;
  for (size_t at = 0; at < text.size() && text[at];) {
    lines.emplace_back(text.c_str() + at);
    at += lines.back().size() + 1;
  }
  return lines;
}

std::set<std::u16string> SectionKeys(const std::u16string& file, const std::u16string& section) {
  std::set<std::u16string> keys;
  for (const std::u16string& line : SectionLines(file, section))
    keys.insert(zolp::FoldName(line.substr(0, line.find(u'='))));
  return keys;
}

bool UserSettingsIniPath(const zolp::PrinterRecord& printer, std::u16string* ini, bool* perUser) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.name.c_str()), &handle, nullptr)) return false;
  WCHAR path[MAX_PATH] = {};
  *perUser = IsTerminalServer(handle) != 0;
  const int built = BuildIniFileName(path, *perUser ? 1 : 0, handle);
  ClosePrinter(handle);
  *ini = path;
  return built && path[0];
}

bool MachineSettingsIniPath(const zolp::PrinterRecord& printer, std::u16string* ini) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.name.c_str()), &handle, nullptr)) return false;
  WCHAR path[MAX_PATH] = {};
  const int built = BuildIniFileName(path, 0, handle);
  ClosePrinter(handle);
  *ini = path;
  return built && path[0];
}

std::vector<std::string> UserSettingsDamage(const zolp::PrinterRecord& printer) {
  if (RepairWasCutShort(printer.name)) {
    std::u16string ini;
    bool perUser = false;
    UserSettingsIniPath(printer, &ini, &perUser);
    RepairRecord record;
    std::string why;
    if (LoadUsableRepairRecord(printer.name, ini, &record, &why) == RecordRead::kFound)
      return {"a repair of its settings was cut short: what it left is not whole (the printer data, the stored "
              "DEVMODE and the user settings are as it found them or half repaired); the repair named finishes it "
              "from what the printer was before"};
    return {"a repair of its settings was cut short, and the record it left in the printer's folder is not applied (" +
            why + "): the repair named works from what the printer holds and lists the user's presets again from "
            "their files"};
  }
  std::vector<std::string> damage = UserSettingsIniDamage(printer);
  for (std::string& why : MachineCopyDamage(printer)) damage.push_back(std::move(why));
  return damage;
}

namespace {

// What is damaged in the printer's section of `ini`: the user's own copy on a
// terminal server (perUser), which its first use makes, or the machine's.
std::vector<std::string> PrinterSectionDamageIn(const zolp::PrinterRecord& printer, const std::u16string& ini, bool perUser) {
  std::vector<std::string> damage;
  const std::string file = "the user settings " + Text(ini);
  if (!IsFilePresent(ini.c_str())) {
    // One that cannot be opened is not missing: UserSettingsUnreadable names it.
    if (bool present = false; !ReadListedFile(ini, &present).cause.empty()) return damage;
    // A user's copy is made at the user's first use.
    if (!perUser) damage.push_back(file + " are missing");
    return damage;
  }
  // A list's value cut by NUL bytes names no file that is known: its entry
  // is listed again from the files, the cut value never taken for a path.
  // The section's keys read past them only in the repair's reading, which
  // leaves such a line out: what they seem to lose here is not told.
  bool present = false;
  if (std::string text; ReadListedFile(ini, &present, &text).cause.empty())
    for (const std::string& key : ListLinesCutByNul(text, printer.name))
      damage.push_back(file + " hold NUL bytes in the line " + key + " of its " +
                       (std::toupper(static_cast<unsigned char>(key[0])) == 'Q' ? "quality" : "preset") +
                       " list, which cut its value where they stand: what it named is not known");
  if (!damage.empty()) return damage;
  const std::set<std::u16string> keys = SectionKeys(ini, printer.name);
  // A user's copy made before the printer was installed has no section of
  // it (or what a program left there) until the user's first use of the
  // printer makes it; the user's folder then holds nothing of the printer.
  if (perUser && !keys.count(zolp::FoldName(kInstalledKey)) && FilesHoldingPresets(printer.name, ini).empty())
    return damage;
  if (keys.empty()) {
    damage.push_back(file + " hold no section of the printer (its preset list and the settings kept there are gone)");
    return damage;
  }
  if (!keys.count(zolp::FoldName(kInstalledKey))) {
    damage.push_back(file + " lost what the printer's installation wrote into its section (its preset list among it)");
    return damage;
  }
  if (const int missing = MissingPresetEntry(ini, printer.name, keys); missing >= 0)
    damage.push_back(file + " hold a preset list cut short: it counts " +
                     std::to_string(ReadIniInt(printer.name.c_str(), u"Count", 0, ini.c_str())) +
                     " presets and preset " + std::to_string(missing + 1) + " is missing");
  return damage;
}

}  // namespace

std::vector<std::string> UserSettingsIniDamage(const zolp::PrinterRecord& printer) {
  std::u16string ini;
  bool perUser = false;
  if (printer.installing || !InstalledHere(printer) || !UserSettingsIniPath(printer, &ini, &perUser)) return {};
  return PrinterSectionDamageIn(printer, ini, perUser);
}

std::vector<std::string> MachineCopyDamage(const zolp::PrinterRecord& printer) {
  std::u16string ini, machine;
  bool perUser = false;
  // Off a terminal server the machine's copy is the one the driver reads,
  // judged above.
  if (printer.installing || !InstalledHere(printer) || !UserSettingsIniPath(printer, &ini, &perUser) || !perUser ||
      !MachineSettingsIniPath(printer, &machine) || zolp::FoldName(machine) == zolp::FoldName(ini))
    return {};
  return PrinterSectionDamageIn(printer, machine, false);
}

std::string UserSettingsUnreadable(const zolp::PrinterRecord& printer) {
  std::u16string ini;
  bool perUser = false;
  if (printer.installing || !InstalledHere(printer) || !UserSettingsIniPath(printer, &ini, &perUser)) return {};
  bool present = false;
  const ReadFault fault = ReadListedFile(ini, &present);
  if (fault.cause.empty()) return {};
  return "the user settings " + Text(ini) + " " + fault.cause + "; " + fault.remedy;
}

std::vector<IniTextSection> ParseIniText(const std::string& text) {
  auto wide = [](std::string_view ansi) {
    std::u16string out(ansi.size() + 1, u'\0');
    out.resize(FromAnsi(ansi, out.data(), DWORD(out.size())));
    return out;
  };
  std::vector<IniTextSection> sections;
  std::vector<std::string_view> lines = zolp::SplitHostText(text, '\n');
  if (!text.empty() && text.back() != '\n') lines.pop_back();
  for (std::string_view line : lines) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool cut = line.find('\0') != std::string_view::npos;
    if (!line.empty() && line.front() == '[') {
      const size_t end = line.find(']');
      if (end != std::string_view::npos && !cut) sections.push_back({wide(line.substr(1, end - 1)), {}});
      else sections.push_back({});  // its keys belong to no section
    } else if (const size_t equals = line.find('='); !cut && equals != std::string_view::npos && equals > 0 &&
                                                     !sections.empty() && !sections.back().name.empty()) {
      sections.back().keys.emplace_back(wide(line.substr(0, equals)), wide(line.substr(equals + 1)));
    }
  }
  return sections;
}

const IniTextSection* FindPrinterSection(const std::vector<IniTextSection>& sections, const std::u16string& printer) {
  std::vector<WCHAR> own(printer.begin(), printer.end());
  own.push_back(0);
  const std::u16string wanted = zolp::FoldName(SanitizeIniSectionName(own.data()));
  for (const IniTextSection& section : sections)
    if (!section.name.empty() && zolp::FoldName(section.name) == wanted) return &section;
  return nullptr;
}

bool PutBackOtherSections(const std::string& text, const std::u16string& ini, const std::u16string& printer) {
  const std::vector<IniTextSection> sections = ParseIniText(text);
  const IniTextSection* own = FindPrinterSection(sections, printer);
  SettingsMutexHold hold;
  IniWriteGather gather;
  for (const IniTextSection& section : sections) {
    if (section.name.empty() || (own && zolp::FoldName(section.name) == zolp::FoldName(own->name))) continue;
    for (const auto& [key, value] : section.keys)
      WriteIniString(section.name.c_str(), key.c_str(), value.c_str(), ini.c_str());
  }
  return gather.CommitOwn() != 0;
}

std::string UserSettingsDamageMessage(const zolp::PrinterRecord& printer) {
  if (const std::string unreadable = UserSettingsUnreadable(printer); !unreadable.empty())
    return "printer '" + Text(printer.name) + "' cannot use its user settings: " + unreadable;
  std::vector<std::string> damage = UserSettingsDamage(printer);
  // A terminal-server user who has a copy of their own works from it: the
  // machine's copy, which only a first use copies, is named by the list and
  // keeps no sheet or job of theirs from running.
  std::u16string ini;
  bool perUser = false;
  if (UserSettingsIniPath(printer, &ini, &perUser) && perUser && GetFileAttributesW(ini.c_str()) != INVALID_FILE_ATTRIBUTES)
    for (const std::string& why : MachineCopyDamage(printer))
      damage.erase(std::remove(damage.begin(), damage.end(), why), damage.end());
  if (damage.empty()) return {};
  std::string message = "printer '" + Text(printer.name) + "' has damaged user settings: ";
  for (size_t i = 0; i < damage.size(); ++i) message += (i ? "; " : "") + damage[i];
  return message + "; repair it with: " + RepairCommand(printer, {}) + " (" + kUserSettingsRepairDoes + ")";
}

}  // namespace zolphost
