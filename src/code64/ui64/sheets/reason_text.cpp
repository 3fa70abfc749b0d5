// The reason-text formatter.
#include "ui64/sheets/reason_text.h"
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr int kLoadedStringChars = 256;

// Digits written by snprintf, widened.
std::u16string Widened(const char* digits) {
  return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

}  // namespace

int FormatReasonText(HMODULE library, WCHAR* buffer, DWORD size, DWORD* needed, const WCHAR* format, ...) {
  // The last slot holds the terminator; a buffer of no characters has none.
  WCHAR* last = buffer && size ? buffer + size - 1 : nullptr;
  WCHAR* at = last ? buffer : nullptr;
  DWORD count = 1;
  va_list args;
  va_start(args, format);
  for (const WCHAR* p = format; p && *p;) {
    if (!needed && at == last) break;
    std::u16string piece;
    char digits[16] = {};
    if (*p != u'%') {
      piece.assign(1, *p++);
    } else {
      const WCHAR kind = p[1];
      p += kind ? 2 : 1;
      switch (kind) {
        case u'!': {
          WCHAR loaded[kLoadedStringChars] = {};
          LoadStringW(library, va_arg(args, UINT), loaded, kLoadedStringChars);
          piece = loaded;
          break;
        }
        case u'c': piece.assign(1, WCHAR(va_arg(args, int))); break;
        case u'd':
          std::snprintf(digits, sizeof digits, "%d", va_arg(args, int32_t));
          piece = Widened(digits);
          break;
        case u'u':
          std::snprintf(digits, sizeof digits, "%u", va_arg(args, uint32_t));
          piece = Widened(digits);
          break;
        case u'x':
          std::snprintf(digits, sizeof digits, "%x", va_arg(args, uint32_t));
          piece = Widened(digits);
          break;
        case u'X':
          std::snprintf(digits, sizeof digits, "%X", va_arg(args, uint32_t));
          piece = Widened(digits);
          break;
        case u's': {
          const WCHAR* text = va_arg(args, const WCHAR*);
          // A missing string stands as one blank, counted like any text so
          // that a buffer of the needed size holds all of it.
          piece = text ? text : u" ";
          break;
        }
        case 0: break;
        default: piece.assign(1, kind); break;
      }
    }
    count += DWORD(piece.size());
    if (at && at < last) {
      size_t room = size_t(last - at);
      size_t copied = piece.size() < room ? piece.size() : room;
      piece.copy(at, copied);
      at += copied;
    }
  }
  va_end(args);
  if (last) *at = 0;
  if (needed) *needed = count;
  return last ? int(at - buffer) : 0;
}
