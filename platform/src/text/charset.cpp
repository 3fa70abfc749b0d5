// TranslateCharsetInfo: font character sets <-> code pages <-> signature bits.
#include "winbase.h"
#include "winnls.h"

namespace {

// Searches a fixed table for the first row that matches a character set, a code page or a font
// signature, and fills the result from that row. If a signature has several bits set, table order
// decides.
struct CharsetRow {
  UINT charset;
  UINT codePage;
  int signatureBit;
};

constexpr CharsetRow kCharsets[] = {
#define CHARSET_ROW(cs, cp, bit) {cs, cp, bit},
#include "charsets.inc"
#undef CHARSET_ROW
};

}  // namespace

BOOL WINAPI TranslateCharsetInfo(DWORD* lpSrc, LPCHARSETINFO lpCs, DWORD dwFlags) {
  if (!lpCs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // For a character set or code page the pointer itself carries the number; only TCI_SRCFONTSIG
  // reads through it.
  UINT value = (UINT)(UINT_PTR)lpSrc;
  for (const CharsetRow& row : kCharsets) {
    bool match = false;
    switch (dwFlags) {
      case TCI_SRCCHARSET: match = row.charset == value; break;
      case TCI_SRCCODEPAGE: match = row.codePage == value; break;
      case TCI_SRCFONTSIG: match = lpSrc && (lpSrc[0] & (1u << row.signatureBit)); break;
      default: break;
    }
    if (!match) continue;
    *lpCs = CHARSETINFO{};
    lpCs->ciCharset = row.charset;
    lpCs->ciACP = row.codePage;
    lpCs->fs.fsCsb[0] = 1u << row.signatureBit;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
