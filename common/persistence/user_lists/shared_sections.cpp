// Which section names the printers share.
#include "persistence/user_lists/shared_sections.h"
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/system/user_code.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/text/ansi_text.h"
#include "settings/text/language_tables.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Both sides of a comparison must go through this: "A[1] " becomes "a,1,", which equals no
// unfolded spelling. Only A to Z change case; other letters must match exactly.
std::u16string FoldedSectionName(std::u16string name) {
  for (char16_t& c : name) {
    if (c == u'[' || c == u']') c = u',';
    else if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  }
  const size_t first = name.find_first_not_of(u" \t");
  // A name of blanks alone folds to empty; without this exit, substr would throw on npos.
  if (first == std::u16string::npos) return {};
  return name.substr(first, name.find_last_not_of(u" \t") - first + 1);
}

bool IsLanguageCode(std::u16string_view text) {
  for (const LanguageCodeEntry* row = GetLanguageCodeTable(); row->code; ++row)
    if (FoldedSectionName(row->code) == text) return true;
  return false;
}

// A list's section: the prefix, a number, a language code, "Lock" or not.
bool IsListSection(std::u16string_view name, const WCHAR* prefix) {
  const std::u16string folded = FoldedSectionName(prefix);
  if (name.substr(0, folded.size()) != folded) return false;
  size_t at = folded.size();
  const size_t digits = at;
  while (at < name.size() && name[at] >= u'0' && name[at] <= u'9') ++at;
  // At least one digit must follow the prefix. For "stamp3us" the digit run ends at 6 and leaves
  // "us" to be looked up as the language code.
  if (at == digits) return false;
  std::u16string_view rest = name.substr(at);
  const std::u16string lock = FoldedSectionName(kLockedCopySuffix);
  // The strict comparison keeps a bare "lock" from leaving an empty code. "uslock" is cut to "us";
  // if the cut text is no code, the whole rest is still tried below.
  if (rest.size() > lock.size() && rest.substr(rest.size() - lock.size()) == lock)
    if (IsLanguageCode(rest.substr(0, rest.size() - lock.size()))) return true;
  return IsLanguageCode(rest);
}


}  // namespace

PrinterSectionFault CheckPrinterSectionName(const WCHAR* printerName) {
  if (!printerName) return PrinterSectionFault::kNone;
  const std::u16string name = FoldedSectionName(printerName);
  bool fixed = false;
  for (const WCHAR* section : kFixedSections) fixed = fixed || name == FoldedSectionName(section);
  // Tested on the folded name and ahead of the spelling checks, so " US" is reported as shared,
  // not as padded.
  if (fixed || IsLanguageCode(name) || IsListSection(name, kStampSectionPrefix) ||
      IsListSection(name, kFreeSizeSectionPrefix) || name == FoldedSectionName(kUserCodeMruSection))
    return PrinterSectionFault::kSharedSection;
  const std::u16string_view given(printerName);
  // From here the name is judged as given, since folding has already removed the blanks and
  // brackets looked for.
  if (!given.empty() && (IsBlank(given.front()) || IsBlank(given.back()))) return PrinterSectionFault::kPadded;
  if (given.find_first_of(u"[]") != std::u16string_view::npos) return PrinterSectionFault::kBracket;
  return CharactersAnsiLacks(printerName).empty() ? PrinterSectionFault::kNone : PrinterSectionFault::kNotAnsi;
}
