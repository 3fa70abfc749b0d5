// The user's presets listed again after the printer's section of the
// user-settings INI was installed anew. Each preset the user saved is a file
// of its own beside the INI ("user0000.zst" ...), holding its settings, its
// name and its comment in the section of the printer it was saved for; the
// list in the INI only named them, so the list can be made again from the
// files, but not in the order it had.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace zolphost {

struct PresetsListedAgain {
  std::vector<std::string> listed;                                // "'NAME' from FILE"
  std::vector<std::pair<std::u16string, std::string>> notListed;  // a file of the printer's and why
  bool written = true;                                            // false: the INI could not be written
};

// Appends to the printer's preset list (after what it lists now) every
// preset file in the INI's folder whose set for the printer is whole, in the
// order of the files, within the list's limit; under the settings lock, as
// the driver's list writers.
PresetsListedAgain ListUserPresetsAgain(const std::u16string& printer, const std::u16string& ini);

// The files the printer's preset and quality lists name ("PresetList<n>",
// "QualityList<n>" within their counts), folded as paths compare, each with
// the name its entry gives it.
std::vector<std::pair<std::u16string, std::u16string>> ListedSettingsFiles(const std::u16string& ini,
                                                                           const std::u16string& printer);

}  // namespace zolphost
