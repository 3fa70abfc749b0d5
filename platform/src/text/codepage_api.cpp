// The Windows code page calls over the tables of codepage.cpp.
#include <algorithm>
#include <cstring>
#include "codepage.h"
#include "process/machine.h"
#include "winbase.h"
#include "winnls.h"

namespace {

// The length of a source text: -1 means up to and including its terminator.
template <class C>
size_t SourceLength(const C* text, int count) {
  // An explicit count is taken as it stands, so the result ends in a null only if the counted text
  // did.
  if (count >= 0) return size_t(count);
  size_t n = 0;
  while (text[n]) ++n;
  // "abc" gives 4: the terminator is converted with the text and counted in the size returned.
  return n + 1;
}

// Copies a result into the caller's buffer with the Windows size protocol:
// capacity 0 asks for the size; a buffer too small gives 0 and 122.
template <class S, class C>
int Deliver(const S& result, C* out, int capacity) {
  if (result.size() > size_t(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int needed = int(result.size());
  // Comes before any copy because callers may pass a null buffer together with capacity 0.
  if (capacity == 0) return needed;
  if (needed > capacity) {
    // A result of 5 units with room for 3 leaves the first 3 in the buffer, without an added
    // terminator, and still returns 0.
    std::copy_n(result.data(), capacity, out);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy_n(result.data(), needed, out);
  return needed;
}

}  // namespace

UINT WINAPI GetACP(void) { return zolp::MachineAnsiCodePage(); }

BOOL WINAPI IsValidCodePage(UINT CodePage) {
  // The two aliases would resolve to a real page and pass the table check, so they are ruled out
  // first.
  return CodePage != CP_ACP && CodePage != CP_THREAD_ACP && zolp::IsSupportedCodePage(CodePage);
}

// Each call resolves CP_ACP once: reading the machine settings costs a file
// status query.
BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  CodePage = zolp::ResolveCodePage(CodePage);
  // IsLeadByte answers false for an unknown page as well; this check turns that case into an
  // error.
  if (!zolp::IsSupportedCodePage(CodePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return zolp::IsLeadByte(CodePage, TestChar);
}

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return zolp::IsLeadByte(CP_ACP, TestChar); }

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  CodePage = zolp::ResolveCodePage(CodePage);
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr) || !zolp::IsSupportedCodePage(CodePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Only UTF-8 is strict about flags; for the other pages unknown bits are ignored.
  if (CodePage == CP_UTF8 && (dwFlags & ~DWORD(MB_ERR_INVALID_CHARS))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::u16string wide;
  std::string_view source(lpMultiByteStr, SourceLength(lpMultiByteStr, cbMultiByte));
  // The page is known to have a table by now, so failure here means undefined input under the
  // strict flag.
  if (!zolp::AnsiToWide(source, CodePage, wide, (dwFlags & MB_ERR_INVALID_CHARS) != 0)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(wide, lpWideCharStr, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
  CodePage = zolp::ResolveCodePage(CodePage);
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr) || !zolp::IsSupportedCodePage(CodePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool utf8 = CodePage == CP_UTF8;
  if (utf8 && (lpDefaultChar || lpUsedDefaultChar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (utf8 && (dwFlags & ~DWORD(WC_ERR_INVALID_CHARS))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::u16string_view source(lpWideCharStr, SourceLength(lpWideCharStr, cchWideChar));
  // Checked ahead of the conversion, because WideToAnsi encodes UTF-8 leniently and would turn a
  // lone surrogate into U+FFFD.
  if (utf8 && (dwFlags & WC_ERR_INVALID_CHARS)) {
    // Lone surrogates have no UTF-8 form.
    for (size_t i = 0; i < source.size(); ++i) {
      char16_t c = source[i];
      bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
      // Steps over the low half of a valid pair, which the next turn would otherwise report as
      // lone: D83D DE00 passes, DE00 by itself fails.
      if (high && i + 1 < source.size() && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF) ++i;
      else if (high || low) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
    }
  }
  std::string narrow;
  bool used = false;
  zolp::WideToAnsi(source, CodePage, narrow, lpDefaultChar, &used);
  // Written before delivery, so it is also set when the call only asks for the size or the buffer
  // is too small.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = used ? TRUE : FALSE;
  return Deliver(narrow, lpMultiByteStr, cbMultiByte);
}
