// The settings files the printer's preset and quality lists name, held
// against what the sheet makes of them. A preset's file is damaged when the
// sheet's pick of the preset refuses it (empty or damaged, cut short); a
// quality's when it holds nothing but the file dialogs' in-use mark, or the
// printer's set in it is cut short; a quality's copy that only lacks the
// printer's set is not (the driver's own file makes it again at its load).
// A file that cannot be read at all (no right to read it, a folder in its
// place, a read error) is not damaged: what it holds is not known, and no
// repair may take it for empty. A file in a text form the driver does not
// read (UTF-16) is judged by its form before any set in it: no repair writes
// a file in that form.
#pragma once
#include <string>
#include <vector>
#include "spooler/printer_store.h"

namespace zolphost {

// Why a file cannot be read, and what the administrator does about it.
struct ReadFault {
  std::string cause;   // "cannot be read (Access is denied)"; empty when the file reads or is missing
  std::string remedy;  // "make it readable"
  bool folderInPlace = false;  // a folder stands where the file is read
};

// A file a repair made beside `path` put in its place in one step, taking
// first the mode and security of the file it replaces, as the INI rewrite
// keeps them: a settings file only its owner may read stays so. False when
// either step failed (`path` is then as it was).
bool PutInPlaceOf(const std::u16string& made, const std::u16string& path);

// The file read through the system to its end, as the driver opens it: a
// file it cannot open or read is not one it found empty. *present: the file
// is there (a missing file is no fault of this check's: the driver makes a
// preset's file at its first save). *bytes, when given: what it holds. A
// folder in its place is told with no advice to take it away: what it holds
// is not known to be the file's alone.
ReadFault ReadListedFile(const std::u16string& file, bool* present, std::string* bytes = nullptr);
// The same of a settings file at an entry's place in the lists of the
// user-settings INI `ini` (or, for the repair's walk, a preset file's name
// beside it): a folder there is advised away only when it stands directly
// in the INI's settings folder, no link, and holds no file any list of the
// INI names; never a settings folder, a user's folder or one above them.
ReadFault ReadEntryFile(const std::u16string& file, const std::u16string& ini, bool* present,
                        std::string* bytes = nullptr);

// An entry of the printer's lists whose file the sheet cannot use.
struct ListedFileDamage {
  std::string why;  // "the settings file F of its preset 'N' is cut short", or what cannot be read and what to do
  bool readable;    // false: the file cannot be read, and only the administrator can mend that
  // false: it reads, but the repair cannot mend it (its text form, or the
  // driver's copy it is written again from, is not one the driver reads):
  // `why` ends with what the administrator does
  bool mendable = true;
  // The other printers whose sets in the file stand after zero bytes of this
  // damaged set: their sheets read the file no further, so cannot read
  // their sets until its repair has run.
  std::vector<std::string> stopped;
};

// One for each entry of the printer's lists whose file is damaged or cannot
// be read, in the lists' order (presets, then quality lists); empty when all
// are whole or the printer has no lists yet. Each printer's set in a file
// that several lists name is judged by its own bytes: damage in another's
// never makes it damaged. Reads only.
std::vector<ListedFileDamage> ListedFilesDamage(const zolp::PrinterRecord& printer);

// What the repair of those files came to.
enum class ListedFilesMended {
  kAll,      // every damaged file mended, or none damaged
  kNotAll,   // a "not mended:" line names what is left as it was
  kFailed,   // a file or entry could not be written; *error says which
};

// The repair of the damaged files, each in one step a kill leaves done or
// not begun: a model's file made again beside it from what it holds, every
// whole set kept as it stands and the section of each damaged set of a
// printer whose list names it taken out and written again from the driver's
// file, with the set of each printer of the model whose list cannot be read
// (lost, cut, unreadable) that lacks a whole one, so that its own repair
// finds it, then put in its place; a printer whose settings cannot be
// opened is named and passed over. A user's preset, which nothing can restore,
// named, its section taken out of a file that holds another printer's set
// in the same way, and its entry left without a file as the sheet leaves a
// preset that cannot be used. A file that cannot be read or is not ANSI
// text, or a model's file whose driver's copy holds no set to write it
// again from, is not written, nor is any entry that names it: it is named
// on a "not mended:" line with its cause and what the administrator does.
// What it did is printed line by line.
ListedFilesMended MendListedFiles(const zolp::PrinterRecord& printer, std::string* error);

// Before the printer's lost or cut lists are installed again: each model's
// file of its settings folder ("ini"'s) damaged so that whose sets it held
// cannot be told (emptied, NUL bytes, cut short), or gone or left with the
// in-use mark while another printer's list names it, written again from
// the driver's copy with the set of this printer, of every printer whose
// list names it and finds its set damaged, and of every printer of the
// model whose list cannot be read, every whole set kept: each of their
// repairs then finds its set, in whatever order they run. A file the
// repair cannot write again is left as it is. What it wrote is printed.
// False with *error.
bool MendModelFilesForUnreadList(const zolp::PrinterRecord& printer, const std::u16string& ini, std::string* error);

// The model's files of the printer's settings folder whose driver's copy
// holds no set to write them again from (folded Windows paths).
std::vector<std::u16string> ModelFilesWithoutSource(const zolp::PrinterRecord& printer, const std::u16string& ini);

// The entries of the printer's lists, made again, that name such a file and
// that `damaged` (the INI's bytes before) did not name: each takes the name
// (a preset its comment too) another printer's list gives the file, else
// the file's own name, in place of
// what an installation makes of a copy it cannot read. *written false when
// the INI could not be written.
struct EntryNamedAgain {
  std::u16string file;
  std::u16string installed;  // the name the installation gave it
  std::u16string name;       // the name it has now
  std::string said;          // what was done, for a line of its own
};
std::vector<EntryNamedAgain> NameEntriesOfUnmendableFiles(const zolp::PrinterRecord& printer, const std::u16string& ini,
                                                          const std::string& damaged, bool* written);

// A user's preset file that holds the printer's set damaged, which the
// rebuild of its lost or cut list could not list again, and the set of
// another printer whose list names it or cannot be read: made again
// without the printer's set (NUL bytes in it with it), every other byte
// kept, as the repair of a listed preset takes such a set out; the others'
// sheets then read theirs, and nothing of it is later taken for whole.
// *taken: the file was replaced. False with *error.
bool TakeDamagedSetOutOfUserFile(const zolp::PrinterRecord& printer, const std::u16string& ini,
                                 const std::u16string& file, bool* taken, std::string* error);

}  // namespace zolphost
