// Names that compare without regard to case, as INI sections and keys and
// registry keys and values do (internal). Folds ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters.
#pragma once
#include <string>
#include <string_view>

namespace zolp {

char16_t FoldCase(char16_t c);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// <0, 0, >0 comparing the folded forms unit by unit.
int CompareNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace zolp
