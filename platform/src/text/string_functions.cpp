// lstr* and CompareStringW: the Windows string calls over UTF-16 and ANSI text.
#include <cstring>
#include "codepage.h"
#include "wide_case.h"
#include "winbase.h"
#include "winnls.h"
#include "winstring.h"

namespace {

// A negative count means the text ends at its first NUL, which is left out of the result. A count
// of zero or more is taken as given, so such text needs no terminator and may hold NULs.
size_t WideLength(LPCWSTR s, int count) {
  if (count >= 0) return size_t(count);
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Sort weight of a character in the order Windows word sorting gives plain
// text: symbols and spaces, then digits, then letters alphabetically without
// regard to case.
uint32_t Weight(char16_t c) {
  char16_t u = zolp::UpperCase(c);
  // The group sits above the 16-bit code unit, so it decides before the unit does: '_' gives
  // 0x0005F, '5' gives 0x10035 and 'a' gives 0x20041. By code unit alone '_' would come after 'A'.
  uint32_t group = (u >= u'0' && u <= u'9') ? 1 : ((u >= u'A' && u <= u'Z') || u >= 0x80) ? 2
                                                                                          : 0;
  return (group << 16) | u;
}

bool IsLower(char16_t c) { return zolp::UpperCase(c) != c; }

// -1, 0 or 1. Text equal but for case orders lowercase first unless
// ignoreCase.
int Compare(LPCWSTR a, size_t na, LPCWSTR b, size_t nb, bool ignoreCase) {
  size_t n = na < nb ? na : nb;
  for (size_t i = 0; i < n; ++i) {
    uint32_t x = Weight(a[i]), y = Weight(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (na != nb) return na < nb ? -1 : 1;
  if (!ignoreCase) {
    // Case is looked at only once the lengths and all weights match, so it breaks ties and never
    // outranks a later letter: "Ab" comes before "aC", yet "ab" comes before "Ab".
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return IsLower(a[i]) ? -1 : 1;
  }
  return 0;
}

// ANSI text as UTF-16; a code page without a table takes bytes as Latin-1.
std::u16string Widen(LPCSTR s) {
  std::u16string out;
  // The cast to unsigned char in the fallback keeps byte 0xE9 as 0x00E9; a signed char would widen
  // to 0xFFE9.
  if (!zolp::AnsiToWide(s, CP_ACP, out))
    for (const char* p = s; *p; ++p) out += char16_t((unsigned char)*p);
  return out;
}

}  // namespace

int WINAPI lstrlenW(LPCWSTR lpString) { return lpString ? int(WideLength(lpString, -1)) : 0; }

LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  size_t n = WideLength(lpString2, -1);
  // The count takes in the terminator, and memmove allows the two buffers to overlap. The
  // destination's size is not known here, so the caller must provide the room.
  std::memmove(lpString1, lpString2, (n + 1) * sizeof(WCHAR));
  return lpString1;
}

LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  // iMaxLength includes the terminator: with 4, "hello" becomes "hel".
  for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  lstrcpyW(lpString1 + WideLength(lpString1, -1), lpString2);
  return lpString1;
}

int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
  // A null sorts before a string, even an empty one, and two nulls are equal.
  if (!lpString1 || !lpString2) return lpString1 ? 1 : (lpString2 ? -1 : 0);
  return Compare(lpString1, WideLength(lpString1, -1), lpString2, WideLength(lpString2, -1), false);
}

int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return lpString1 ? 1 : (lpString2 ? -1 : 0);
  return Compare(lpString1, WideLength(lpString1, -1), lpString2, WideLength(lpString2, -1), true);
}

int WINAPI CompareStringW(LCID, DWORD dwCmpFlags, LPCWSTR lpString1, int cchCount1, LPCWSTR lpString2,
                          int cchCount2) {
  if (!lpString1 || !lpString2 || cchCount1 < -1 || cchCount2 < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // Zero can only mean failure, because the three CSTR_ results are nonzero.
    return 0;
  }
  int r = Compare(lpString1, WideLength(lpString1, cchCount1), lpString2, WideLength(lpString2, cchCount2),
                  (dwCmpFlags & NORM_IGNORECASE) != 0);
  return r < 0 ? CSTR_LESS_THAN : (r == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN);
}

int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? int(std::strlen(lpString)) : 0; }

LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  // The limit is in bytes, so a cut can fall inside a multibyte character.
  for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return lpString1 ? 1 : (lpString2 ? -1 : 0);
  std::u16string a = Widen(lpString1), b = Widen(lpString2);
  return Compare(a.data(), a.size(), b.data(), b.size(), true);
}
