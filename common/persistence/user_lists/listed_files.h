// Whether a preset or quality list names a settings file, and a printer's set
// taken out of one. Several printers' lists may name one file, each printer
// keeping its own section in it; a file is known by its volume and index,
// whatever spelling of its path or link reaches it.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The full paths the preset and quality entries of the user-settings INI
// name: of the section `section` (the printer's, as the INI files it), or of
// every section when it is null. Entries past a list's count are taken while
// they follow on (a list cut short is brought back from them). Reads only.
std::vector<std::u16string> ListedSettingsFilePaths(const WCHAR* ini, const WCHAR* section);
// 1 when an entry of those lists names the file. Reads only.
int IsSettingsFileListed(const WCHAR* ini, const WCHAR* section, const WCHAR* file);
// 1 when `listed` (as ListedSettingsFilePaths gives them) holds the file,
// by its identity or, missing now, by its full path.
int IsSettingsFileAmong(const std::vector<std::u16string>& listed, const WCHAR* file);
// The listed files with each one's identity taken once, for a caller that
// asks of many files (the choice of a new preset's file walks up to 10000
// names): the same answer as IsSettingsFileAmong, each listed file opened
// once rather than once a question. Taken under the settings mutex, it holds
// while that hold lasts.
class ListedSettingsFiles {
 public:
  explicit ListedSettingsFiles(std::vector<std::u16string> listed);
  ListedSettingsFiles(const WCHAR* ini, const WCHAR* section)
      : ListedSettingsFiles(ListedSettingsFilePaths(ini, section)) {}
  // 1 when a listed entry names the file.
  int Names(const WCHAR* file) const;

 private:
  std::vector<std::u16string> paths_;
  std::vector<std::pair<uint64_t, uint64_t>> identities_;  // {0, 0}: missing when taken
};
// 1 when the file holds nothing but, at most, the in-use mark of the file
// dialogs (its section with that one key): a file left so is empty.
int HoldsNothingButUseMark(const WCHAR* file);
// Takes the printer's section (`fileSection`, as the file names it) out of
// the settings file, and removes the file when no list of any printer in
// `ini` names it and nothing but the in-use mark is left in it. A file that
// holds no such section is not written. 1 when the file was changed.
int TakePrinterSetFromFile(const WCHAR* ini, const WCHAR* fileSection, const WCHAR* file);
