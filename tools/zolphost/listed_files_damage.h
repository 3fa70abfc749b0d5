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
};

// A file a repair made beside `path` put in its place in one step, taking
// first the mode and security of the file it replaces, as the INI rewrite
// keeps them: a settings file only its owner may read stays so. False when
// either step failed (`path` is then as it was).
bool PutInPlaceOf(const std::u16string& made, const std::u16string& path);

// The file read through the system to its end, as the driver opens it: a
// file it cannot open or read is not one it found empty. *present: the file
// is there (a missing file is no fault of this check's: the driver makes a
// preset's file at its first save). *bytes, when given: what it holds.
ReadFault ReadListedFile(const std::u16string& file, bool* present, std::string* bytes = nullptr);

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
// file, then put in its place; a user's preset, which nothing can restore,
// named, its section taken out of a file that holds another printer's set
// in the same way, and its entry left without a file as the sheet leaves a
// preset that cannot be used. A file that cannot be read or is not ANSI
// text, or a model's file whose driver's copy holds no set to write it
// again from, is not written, nor is any entry that names it: it is named
// on a "not mended:" line with its cause and what the administrator does.
// What it did is printed line by line.
ListedFilesMended MendListedFiles(const zolp::PrinterRecord& printer, std::string* error);

}  // namespace zolphost
