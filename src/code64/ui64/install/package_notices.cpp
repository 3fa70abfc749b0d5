// Notices of a settings package taken only in part.
#include "ui64/install/package_notices.h"

std::u16string DecimalText(int64_t value) {
  // Digits of the magnitude, built from the last; the lowest value has no
  // positive twin, so the magnitude is unsigned.
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), char16_t(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  return value < 0 ? u"-" + digits : digits;
}

void ReportPackageNotice(const WCHAR* package, const WCHAR* section, const WCHAR* key, int64_t value,
                         const std::u16string& what) {
  std::u16string text = u"settings package ";
  text += package ? package : u"";
  text += u": [";
  text += section ? section : u"";
  text += u"] ";
  text += key ? key : u"";
  text += u"=" + DecimalText(value) + u" " + what;
  OutputDebugStringW(text.c_str());
}
