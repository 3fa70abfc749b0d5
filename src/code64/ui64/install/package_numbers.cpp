// Reading the numbers of a settings package as the package writes them.
#include "ui64/install/package_numbers.h"
#include "persistence/ini/ini_access.h"
#include "settings/values/supported_values.h"
#include "ui64/install/package_notices.h"

// Reads numbers out of package text and renders supported values back into text for notices.
// NextPackageNumber fetches the next line of a key, and ForEachPackageNumber passes each non-empty
// text on to PackageNumberOf. Parsing stops at the first character that is no digit, so "12x"
// gives 12 and a text without digits gives 0.
int64_t PackageNumberOf(const WCHAR* text) {
  while (*text == u' ' || *text == u'\t') ++text;
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  int64_t value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10 + (*text - u'0');
  return negative ? -value : value;
}

std::u16string ListedValuesText(const OptionValueList* list) {
  std::u16string text;
  for (uint32_t i = 0; i < list->count;) {
    // Extends the run while the next value is one higher: 1, 2, 3, 5 becomes "1 to 3, 5". The
    // 64-bit sum keeps the largest 32-bit value from overflowing.
    uint32_t last = i;
    while (last + 1 < list->count && int64_t(list->values[last + 1]) == int64_t(list->values[last]) + 1) ++last;
    if (!text.empty()) text += u", ";
    text += DecimalText(list->values[i]);
    if (last > i) text += u" to " + DecimalText(list->values[last]);
    i = last + 1;
  }
  return text;
}

bool NextPackageNumber(const char* sectionText, const WCHAR* key, DWORD* position, WCHAR* number) {
  const DWORD before = *position;
  number[0] = 0;
  ReadIniImageString(key, u"", number, kPackageNumberChars, sectionText, position);
  // The moved position, not the text, tells that a line was found, so a line with an empty value
  // does not end the walk.
  return *position > before;
}
