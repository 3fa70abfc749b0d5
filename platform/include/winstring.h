// UTF-16 and 8-bit string helpers with their Windows names and results.
// Comparisons order text as Windows word sorting orders plain text: symbols
// and spaces before digits before letters, letters alphabetically whatever
// their case, and lowercase before uppercase only when the texts differ in
// nothing else. The full ordering rules of a locale are not reproduced.
#pragma once
#include "wintypes.h"
#include <cstdarg>

WINBASEAPI int WINAPI lstrlenW(LPCWSTR lpString);
WINBASEAPI LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
// Copies at most iMaxLength - 1 characters and always terminates.
WINBASEAPI LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
WINBASEAPI LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);

// The leading decimal number of a text (blanks and a sign allowed); the
// nearest limit when it is out of range, 0 when there is none.
int _wtoi(LPCWSTR text);

WINBASEAPI int WINAPI lstrlenA(LPCSTR lpString);
WINBASEAPI LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
// Case-insensitive in the machine's ANSI code page.
WINBASEAPI int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

#define NORM_IGNORECASE 0x00000001
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// A count of -1 means the text runs to its terminator. 0 on bad arguments.
WINBASEAPI int WINAPI CompareStringW(LCID Locale, DWORD dwCmpFlags, LPCWSTR lpString1, int cchCount1,
                                     LPCWSTR lpString2, int cchCount2);

// Formatting: %[-][0][#][width][.precision][h|l|w|I64]type with types
// d i u x X c C s S %. In these wide forms %s and %c take wide text and
// %S and %C narrow text (in the ANSI code page); "l" is 32 bits as on
// Windows. wsprintfW writes at most 1024 characters with the terminator.
WINBASEAPI int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
WINBASEAPI int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist);

#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007AL)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057L)
#define STRSAFE_MAX_CCH 2147483647

// Bounded formatting: the result is always terminated; a result that does not
// fit is truncated and gives STRSAFE_E_INSUFFICIENT_BUFFER.
WINBASEAPI HRESULT StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...);
WINBASEAPI HRESULT WINAPI StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list argList);
