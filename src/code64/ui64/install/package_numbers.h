// Reading the numbers of a settings package as the package writes them. A
// field stores a number cut to its width (65537 in a 16-bit field becomes 1),
// so a check of the settings after the load cannot see what the package
// asked for: the checks read the text and hold it to the field.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "settings/fields/field_type.h"

struct OptionValueList;

// The load reads a number into 16 characters, as every settings-file number.
constexpr DWORD kPackageNumberChars = 16;

// The number of a value text as the load reads it (blanks, a sign, digits),
// but whole: at most 15 digits fit the load's buffer, so no 64-bit value
// overflows.
int64_t PackageNumberOf(const WCHAR* text);

// The values of a supported list, runs of consecutive values as "a to b".
std::u16string ListedValuesText(const OptionValueList* list);

// Calls `take(value)` for every non-empty number that key `key` has in the
// section text `sectionText` (FindIniImageSection), every line of the key:
// the load's moving read may take any of them.
template <typename Take>
void ForEachPackageNumber(const char* sectionText, const WCHAR* key, Take take);

// One line of the key from `*position` on; false when no line is left.
bool NextPackageNumber(const char* sectionText, const WCHAR* key, DWORD* position, WCHAR* number);

template <typename Take>
void ForEachPackageNumber(const char* sectionText, const WCHAR* key, Take take) {
  WCHAR number[kPackageNumberChars];
  for (DWORD position = 0; NextPackageNumber(sectionText, key, &position, number);)
    if (number[0]) take(PackageNumberOf(number));  // an empty number is not loaded
}
