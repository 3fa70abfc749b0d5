// wsprintfW and the bounded StringCchPrintfW: the Windows printf subset.
#include <algorithm>
#include <cstring>
#include <string>
#include "codepage.h"
#include "winbase.h"
#include "winnls.h"
#include "winstring.h"

namespace {

// Expands printf-style wide format strings. Format parses each conversion into a Spec and takes
// its argument from the va_list; Integer and Text turn the value into characters, and Pad brings
// them to the field width. The whole text is built in a growable string before wvsprintfW or
// StringCchVPrintfW cuts it to its limit and copies it out with a terminator. Arguments must match
// the conversions in type and order, because the format alone decides what is read.
constexpr size_t kWsprintfLimit = 1024;              // wsprintf writes at most this many characters
constexpr size_t kFieldLimit = kWsprintfLimit * 64;  // the widest width or precision taken

struct Spec {
  bool left = false, zero = false, alternate = false;
  size_t width = 0;
  // -1 means no precision was written, which differs from an explicit 0.
  int precision = -1;
  enum { kDefault,
         kShort,
         kLong,
         kWide,
         kInt64 } size = kDefault;
};

// signLength covers the sign and any 0x prefix at the start of body, so that zeros go in behind
// it: width 6 turns "-42" into "-00042". Left alignment wins over zeros, and a body wider than the
// field is never cut.
void Pad(std::u16string& out, const std::u16string& body, const Spec& spec, size_t signLength) {
  if (body.size() >= spec.width) {
    out += body;
  } else if (spec.left) {
    out += body;
    out.append(spec.width - body.size(), u' ');
  } else if (spec.zero) {
    out.append(body, 0, signLength);
    out.append(spec.width - body.size(), u'0');
    out.append(body, signLength, std::u16string::npos);
  } else {
    out.append(spec.width - body.size(), u' ');
    out += body;
  }
}

void Integer(std::u16string& out, const Spec& spec, char type, uint64_t magnitude, bool negative) {
  const char* digits = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  unsigned base = (type == 'x' || type == 'X') ? 16 : 10;
  std::u16string text;
  // Runs at least once, so zero gives "0" even with precision 0.
  do {
    text.insert(text.begin(), char16_t(digits[magnitude % base]));
    magnitude /= base;
  } while (magnitude);
  if (spec.precision >= 0 && text.size() < size_t(spec.precision)) text.insert(0, spec.precision - text.size(), u'0');
  std::u16string prefix = negative ? u"-" : u"";
  // Zero gets the prefix too: %#x of 0 gives "0x0".
  if (spec.alternate && base == 16) prefix += type == 'X' ? u"0X" : u"0x";
  Spec pad = spec;
  // A precision switches zero padding off: %08.3d of 5 gives five spaces and "005".
  if (spec.precision >= 0) pad.zero = false;
  Pad(out, prefix + text, pad, prefix.size());
}

void Text(std::u16string& out, const Spec& spec, std::u16string text) {
  if (spec.precision >= 0 && text.size() > size_t(spec.precision)) text.resize(spec.precision);
  Spec pad = spec;
  // The zero flag works for text as well: %05s of "ab" gives "000ab".
  pad.zero = spec.zero && !spec.left;
  Pad(out, text, pad, 0);
}

std::u16string Narrow(const char* s, size_t n) {
  std::u16string out;
  // Fails only when the ANSI code page has no table; each byte then becomes the character of the
  // same value.
  if (!zolp::AnsiToWide(std::string_view(s, n), CP_ACP, out))
    for (size_t i = 0; i < n; ++i) out += char16_t((unsigned char)s[i]);
  return out;
}

// Formats the whole text; the callers cut it to their limits.
std::u16string Format(LPCWSTR fmt, va_list ap) {
  std::u16string out;
  for (const char16_t* p = fmt; *p;) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    // Kept so that an unknown conversion can be copied out whole, from its percent sign on.
    const char16_t* start = p++;
    Spec spec;
    for (;; ++p) {
      if (*p == u'-') spec.left = true;
      else if (*p == u'0') spec.zero = true;
      else if (*p == u'#') spec.alternate = true;
      else break;
    }
    // Width and precision are held at the limit digit by digit: a long run
    // of digits must not overflow on its way there.
    while (*p >= u'0' && *p <= u'9') spec.width = std::min(spec.width * 10 + size_t(*p++ - u'0'), kFieldLimit);
    // A point without digits means precision 0.
    if (*p == u'.') {
      size_t precision = 0;
      for (++p; *p >= u'0' && *p <= u'9'; ++p) precision = std::min(precision * 10 + size_t(*p - u'0'), kFieldLimit);
      spec.precision = int(precision);
    }
    if (*p == u'h') {
      spec.size = Spec::kShort;
      ++p;
    } else if (*p == u'l') {
      spec.size = Spec::kLong;
      ++p;
    } else if (*p == u'w') {
      spec.size = Spec::kWide;
      ++p;
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      spec.size = Spec::kInt64;
      p += 3;
    }
    char16_t type = *p;
    // At the end of the format p stays on the terminator, so the outer loop stops there.
    if (type) ++p;
    switch (type) {
      case u'd':
      case u'i': {
        // The l size reads 32 bits like the default, since a Windows long has 32; only I64 takes
        // 64.
        int64_t v = spec.size == Spec::kInt64 ? va_arg(ap, int64_t) : int64_t(va_arg(ap, int32_t));
        // Cuts the promoted argument back to 16 bits: 65535 with h prints -1.
        if (spec.size == Spec::kShort) v = int16_t(v);
        // Negated as unsigned, because the lowest int64_t has no positive counterpart.
        Integer(out, spec, 'd', v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v), v < 0);
        break;
      }
      case u'u':
      case u'x':
      case u'X': {
        uint64_t v = spec.size == Spec::kInt64 ? va_arg(ap, uint64_t) : uint64_t(va_arg(ap, uint32_t));
        if (spec.size == Spec::kShort) v = uint16_t(v);
        Integer(out, spec, char(type), v, false);
        break;
      }
      case u'c':
      case u'C': {
        int v = va_arg(ap, int);
        // An h always means narrow; a capital C is narrow unless l or w says otherwise. Strings
        // follow the same rule with S.
        bool narrow = spec.size == Spec::kShort || (type == u'C' && spec.size != Spec::kLong && spec.size != Spec::kWide);
        if (narrow) {
          char c = char(v);
          Text(out, spec, Narrow(&c, 1));
        } else {
          Text(out, spec, std::u16string(1, char16_t(v)));
        }
        break;
      }
      case u's':
      case u'S': {
        bool narrow = spec.size == Spec::kShort || (type == u'S' && spec.size != Spec::kLong && spec.size != Spec::kWide);
        if (narrow) {
          const char* s = va_arg(ap, const char*);
          if (!s) Text(out, spec, u"(null)");
          else Text(out, spec, Narrow(s, spec.precision >= 0 ? strnlen(s, spec.precision) : std::strlen(s)));
        } else {
          const char16_t* s = va_arg(ap, const char16_t*);
          if (!s) {
            Text(out, spec, u"(null)");
          } else {
            size_t n = 0;
            while (s[n] && (spec.precision < 0 || n < size_t(spec.precision))) ++n;
            Text(out, spec, std::u16string(s, n));
          }
        }
        break;
      }
      case u'%':
        out += u'%';
        break;
      default:
        // Not a conversion: the text stands as written.
        out.append(start, p);
        break;
    }
  }
  return out;
}

}  // namespace

int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) {
  if (!lpOut || !lpFmt) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::u16string text = Format(lpFmt, arglist);
  // 1023 characters and the terminator fill the limit of 1024. No buffer size is passed in, so
  // lpOut must have room for the text up to that limit.
  if (text.size() > kWsprintfLimit - 1) text.resize(kWsprintfLimit - 1);
  std::memcpy(lpOut, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return int(text.size());
}

int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
  va_list ap;
  va_start(ap, lpFmt);
  int n = wvsprintfW(lpOut, lpFmt, ap);
  va_end(ap);
  return n;
}

HRESULT WINAPI StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list argList) {
  if (!pszDest || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  if (!pszFormat) {
    // The buffer is known to be usable here, so it is left as an empty string.
    pszDest[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  std::u16string text = Format(pszFormat, argList);
  // Strictly less, to leave room for the terminator: 5 characters need cchDest 6. With 5, the text
  // is cut to 4, still terminated, and the call reports the short buffer.
  bool fits = text.size() < cchDest;
  if (!fits) text.resize(cchDest - 1);
  std::memcpy(pszDest, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return fits ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

HRESULT StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...) {
  va_list ap;
  va_start(ap, pszFormat);
  HRESULT hr = StringCchVPrintfW(pszDest, cchDest, pszFormat, ap);
  va_end(ap);
  return hr;
}
