// The checked formatter of message templates. Each conversion is taken apart
// here; only a conversion whose argument is known to be of its kind is handed,
// alone and with that one argument, to the system formatter.
#include "ui64/services/message_format.h"
#include <string>

namespace {

enum class ArgumentKind { None,
                          Text,
                          Number };

// What the conversion starting at `p` (on its "%") needs; `end` receives the
// position after it.
ArgumentKind ReadConversion(const WCHAR* p, const WCHAR** end) {
  const WCHAR* q = p + 1;
  while (*q == u'-' || *q == u'0' || *q == u'#') ++q;
  while (*q >= u'0' && *q <= u'9') ++q;
  if (*q == u'.')
    for (++q; *q >= u'0' && *q <= u'9'; ++q) {
    }
  enum { kDefault,
         kShort,
         kLong,
         kWide,
         kOther } size = kDefault;
  if (*q == u'h') size = kShort, ++q;
  else if (*q == u'l') size = kLong, ++q;
  else if (*q == u'w') size = kWide, ++q;
  else if (*q == u'I' || *q == u'L' || *q == u'q' || *q == u'j' || *q == u'z' || *q == u't' || *q == u'*')
    size = kOther;
  if (size == kOther || !*q) {
    // Not one of the conversions written here: the "%" stands as text.
    *end = p + 1;
    return ArgumentKind::None;
  }
  *end = q + 1;
  switch (*q) {
    case u's': return size == kShort ? ArgumentKind::None : ArgumentKind::Text;
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X': return size == kWide ? ArgumentKind::None : ArgumentKind::Number;
    default: return ArgumentKind::None;
  }
}

}  // namespace

size_t FormatMessageTemplate(const WCHAR* pattern, const WCHAR* text, std::span<const int32_t> numbers, WCHAR* out,
                             size_t capacity) {
  if (!out || capacity == 0) return 0;
  std::u16string result;
  bool textUsed = text == nullptr;
  size_t nextNumber = 0;
  // One conversion formatted alone; the bound keeps a wide field in reason.
  WCHAR piece[1025];
  for (const WCHAR* p = pattern; p && *p && result.size() < capacity;) {
    if (*p != u'%') {
      result += *p++;
      continue;
    }
    if (p[1] == u'%') {
      result += u'%';
      p += 2;
      continue;
    }
    const WCHAR* end = p;
    ArgumentKind kind = ReadConversion(p, &end);
    std::u16string spec(p, end);
    piece[0] = 0;
    if (kind == ArgumentKind::Text && !textUsed) {
      StringCchPrintfW(piece, std::size(piece), spec.c_str(), text);
      textUsed = true;
      result += piece;
    } else if (kind == ArgumentKind::Number && nextNumber < numbers.size()) {
      StringCchPrintfW(piece, std::size(piece), spec.c_str(), numbers[nextNumber++]);
      result += piece;
    } else {
      result += spec;
    }
    p = end;
  }
  size_t length = result.size() < capacity ? result.size() : capacity - 1;
  result.copy(out, length);
  out[length] = 0;
  return length;
}
