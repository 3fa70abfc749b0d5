// Notices of a settings package taken only in part.
#include "ui64/install/package_notices.h"
#include "persistence/ini/ini_access.h"

// Turns out-of-range package numbers into one-line messages for the debugger output.
// TellPackageListCounts reads the two list counts and hands the unusable ones to
// ReportPackageNotice, which formats the value through DecimalText, builds the whole line and
// sends it in one OutputDebugStringW call. Nothing is kept between calls.
std::u16string DecimalText(int64_t value) {
  // Digits of the magnitude, built from the last; the lowest value has no
  // positive twin, so the magnitude is unsigned.
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  std::u16string digits;
  // The body runs once even for 0, so 0 gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), char16_t(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  return value < 0 ? u"-" + digits : digits;
}

void ReportPackageNotice(const WCHAR* package, const WCHAR* section, const WCHAR* key, int64_t value,
                         const std::u16string& what) {
  // A null package, section or key adds nothing to the line, so the caller need not test them
  // first.
  std::u16string text = u"settings package ";
  text += package ? package : u"";
  text += u": [";
  text += section ? section : u"";
  text += u"] ";
  text += key ? key : u"";
  text += u"=" + DecimalText(value) + u" " + what;
  OutputDebugStringW(text.c_str());
}

void TellPackageListCounts(const WCHAR* package, const WCHAR* section) {
  // This is also the default of the read: a missing key yields 65535, which neither test below
  // reports.
  constexpr int kAbsent = 0xFFFF;
  constexpr int kMostRead = 0xFFFE;
  for (const WCHAR* key : {u"NumDeficonfiles", u"NumDefqualityfiles"}) {
    const int count = int(ReadIniInt(section, key, kAbsent, package));
    if (count < 0)
      ReportPackageNotice(package, section, key, count, u"is below 0: no file of the list taken");
    else if (count > kAbsent)
      ReportPackageNotice(package, section, key, count,
                          u"is more than the " + DecimalText(kMostRead) + u" entries a list may have: " +
                              DecimalText(kMostRead) + u" read");
  }
}
