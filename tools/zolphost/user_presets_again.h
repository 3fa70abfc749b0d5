// The printer's section of the user-settings INI made again after it was
// lost or cut short. What the damaged section still held is the user's and
// stays: its settings (the user's quality names among them) and the preset
// entries that survived, in their order. What an installation of the
// printer writes there supplies what was lost. Then come the user's presets
// that no entry lists: each preset is a file of its own beside the INI
// ("user0000.zst" ...) holding its settings, its name and its comment in
// the section of the printer it was saved for, so the lost entries can be
// made again from the files, though not in the order they had.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zolphost {

struct PresetsListedAgain {
  bool sectionRead = false;  // the damaged text held a section of the printer
  bool listWhole = false;    // its preset list was whole and stays as it was
  size_t kept = 0;           // preset entries of the damaged section kept, in their order
  std::vector<std::string> installed;  // "'NAME' from FILE": the installation's presets listed after them
  std::vector<std::string> listed;     // "'NAME' from FILE": the user's preset files listed after those
  std::vector<std::pair<std::u16string, std::string>> notListed;  // a file of the printer's and why
  // A user's preset file no entry lists that cannot be read: whose preset it
  // holds is not known, and only the administrator can make it readable.
  std::vector<std::pair<std::u16string, std::string>> unreadable;  // the file, its cause and what to do
  std::vector<std::u16string> deleted;  // the files of the model's presets the user had deleted
  bool written = true;  // false: the INI could not be written
};

// Makes the printer's section of `ini`, as an installation wrote it there,
// again with what `damaged` (the INI's bytes before the damage was
// repaired) still held of it, then lists the preset files of the INI's
// folder that no entry lists, in the order of their names, within the
// list's limit. `heldPresets`: what PresetFilesNotDeleted gave before the
// installation: an installed preset whose file lies in the INI's folder,
// is not among them and reads was deleted by the user, and is not listed
// again; what the installation wrote into its file for it goes again. A
// file that cannot be read is never taken for one deleted: the model's
// entry stays as the installation lists it, the file as it is, and a file
// of the user's is named in `unreadable`. Within the list's limit the
// user's preset files come before what else the installation offers.
// `listAgain`: the files are listed also after a list that reads whole
// (what it was before cannot be told). `beforeWrite` is given the section's
// lines before they are written, and may refuse them (then nothing is
// written and `written` is false). One rewrite of the section, under the
// settings lock, as the driver's list writers do.
PresetsListedAgain RebuildPrinterSection(const std::u16string& printer, const std::u16string& ini,
                                         const std::string& damaged, const std::vector<std::u16string>& heldPresets,
                                         bool listAgain = false,
                                         const std::function<bool(const std::u16string& lines)>& beforeWrite = {});

// Whether a file's name is one a preset is saved in by a sheet: "user" and
// four digits, ".zst" (any case). The model's presets have files of the
// model's names, each written from the driver's copy of its name.
bool IsUserPresetFileName(const std::string& name);

// Whether a settings file is damaged so that whose sets it held cannot be
// told: no section at all (emptied, NUL bytes), its last line without an
// end, or a set cut short. The in-use mark alone is no damage; a file that
// cannot be read or is missing is not judged here.
bool FileSetsCannotBeTold(const std::u16string& file);

// The user's preset files ("user0000.zst" ...) beside the INI, in the order
// of their names.
std::vector<std::u16string> UserPresetFiles(const std::u16string& ini);

// The files of the INI's folder that hold a preset of the printer now
// (folded Windows paths): a settings file that names its printer model in
// the printer's section.
std::vector<std::u16string> FilesHoldingPresets(const std::u16string& printer, const std::u16string& ini);

// The files of the INI's folder (folded Windows paths) an entry of the
// installation's preset list names that are not taken for presets the user
// deleted, as they stand before the installation: each that holds a preset
// of the printer; each damaged so that whose sets it held cannot be told
// (emptied, NUL bytes, cut short: its last line without an end, or a set
// lacking what a preset holds); and each gone, or left with nothing but
// the in-use mark, that another printer's list in the INI still names (the
// sheet's own delete leaves a file so only when no list names it). A file
// that cannot be read is not among them: the rebuild finds it so.
std::vector<std::u16string> PresetFilesNotDeleted(const std::u16string& printer, const std::u16string& ini);

// The files the printer's preset and quality lists name ("PresetList<n>",
// "QualityList<n>" within their counts), folded as paths compare, each with
// the name its entry gives it: in the INI (a file) or in an INI's bytes
// (whose last line, when it has no end, is left out).
std::vector<std::pair<std::u16string, std::u16string>> ListedSettingsFiles(const std::u16string& ini,
                                                                           const std::u16string& printer);
std::vector<std::pair<std::u16string, std::u16string>> ListedSettingsFilesOfText(const std::string& text,
                                                                                 const std::u16string& printer);

// The names of the printer's quality lists ("QualityList<n>Name") in an
// INI's bytes, by each list's n within "QualityCount": a list whose name the
// section lacks is left out, its name not known.
using QualityListNames = std::map<uint32_t, std::u16string>;
QualityListNames QualityListNamesOfText(const std::string& text, const std::u16string& printer);

// What the names of the quality lists are held against: the names before
// the damage as far as they are known, what held them ("the damaged
// section") and why one not among them is not known ("the damage took it").
struct EarlierQualityNames {
  QualityListNames names;
  std::string heldBy;
  std::string whyUnknown;
};
// What a repair did not keep of the quality lists' names, each on a line of
// its own (to follow "reset:"): a list of `now` whose name is not its
// earlier one or whose earlier name is not known, with the name it has now
// and the earlier one; a list of `earlier` that `now` lacks. Empty when
// every name was kept.
std::vector<std::string> QualityNamesNotKept(const QualityListNames& now, const EarlierQualityNames& earlier);

}  // namespace zolphost
