// Code page tables and conversions: 1252, 932 (double-byte) and UTF-8.
#include "codepage.h"
#include <algorithm>
#include <array>
#include <cstring>
#include "process/machine.h"
#include "winnls.h"

namespace zolp {

namespace {

// What Windows puts for a byte or byte pair without a character.
constexpr char16_t kDefaultWide932 = 0x30FB;
constexpr char16_t kReplacement = 0xFFFD;

// Small: most processes only ever decode 1252 text, and a first touch of
// every page of a character-indexed table would cost more than the text.
struct Table1252 {
  struct Pair {
    char16_t wide;
    uint8_t byte;
  };
  std::array<char16_t, 128> upper{};  // bytes 0x80-0xFF
  std::array<Pair, 128> byWide{};     // the characters of those bytes, in order
  size_t pairs = 0;
  Table1252() {
    struct Row {
      uint8_t byte;
      char16_t wide;
    };
    static const Row rows[] = {
#define CP1252_ROW(b, w) {b, w},
#include "cp1252.inc"
#undef CP1252_ROW
    };
    for (const Row& r : rows) {
      upper[r.byte - 0x80] = r.wide;
      byWide[pairs++] = Pair{r.wide, r.byte};
    }
    std::sort(byWide.begin(), byWide.begin() + pairs, [](const Pair& a, const Pair& b) { return a.wide < b.wide; });
  }
  // The byte of a character above ASCII; 0 for none.
  uint8_t Encode(char16_t w) const {
    auto end = byWide.begin() + pairs;
    auto it = std::lower_bound(byWide.begin(), end, w, [](const Pair& p, char16_t c) { return p.wide < c; });
    return it != end && it->wide == w ? it->byte : 0;
  }
};

struct Table932 {
  std::array<char16_t, 65536> decode{};  // by byte or (lead << 8 | trail); 0: undefined
  std::array<uint16_t, 65536> encode{};  // by character; 0: no bytes
  Table932() {
    struct Row {
      uint16_t bytes;
      char16_t wide;
      uint8_t preferred;
    };
    static const Row rows[] = {
#define CP932_ROW(b, w, p) {b, w, p},
#include "cp932.inc"
#undef CP932_ROW
    };
    for (const Row& r : rows) {
      decode[r.bytes] = r.wide;
      if (r.preferred) encode[r.wide] = r.bytes;
    }
  }
};

const Table1252& T1252() {
  static const Table1252 table;
  return table;
}

const Table932& T932() {
  static const auto* table = new Table932();  // 256 KiB: kept off the stack and never torn down
  return *table;
}

bool Lead932(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void PutSurrogatePair(std::u16string& out, char32_t c) {
  c -= 0x10000;
  out += char16_t(0xD800 + (c >> 10));
  out += char16_t(0xDC00 + (c & 0x3FF));
}

// UTF-8 decoding as Windows does it: each ill-formed sequence (overlong,
// surrogate, above U+10FFFF, cut short) becomes one U+FFFD.
bool DecodeUtf8(std::string_view s, std::u16string& out, bool strict) {
  for (size_t i = 0; i < s.size();) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out += char16_t(b);
      ++i;
      continue;
    }
    size_t n = 0;
    char32_t c = 0, min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      n = 2;
      c = b & 0x1F;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 3;
      c = b & 0x0F;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 4;
      c = b & 0x07;
      min = 0x10000;
    }
    size_t k = 1;
    if (n) {
      for (; k < n && i + k < s.size(); ++k) {
        unsigned char t = s[i + k];
        if ((t & 0xC0) != 0x80) break;
        c = (c << 6) | (t & 0x3F);
      }
    }
    if (n == 0 || k < n || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      if (strict) return false;
      out += kReplacement;
      i += (n == 0 || k == 0) ? 1 : k;
      continue;
    }
    if (c >= 0x10000) PutSurrogatePair(out, c);
    else out += char16_t(c);
    i += n;
  }
  return true;
}

bool EncodeUtf8(std::u16string_view s, std::string& out, bool strict) {
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (strict) return false;
      c = kReplacement;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return true;
}

}  // namespace

UINT ResolveCodePage(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return MachineAnsiCodePage();
  return codePage;
}

bool IsSupportedCodePage(UINT codePage) {
  codePage = ResolveCodePage(codePage);
  return codePage == 1252 || codePage == 932 || codePage == CP_UTF8;
}

bool IsLeadByte(UINT codePage, BYTE byte) { return ResolveCodePage(codePage) == 932 && Lead932(byte); }

bool AnsiToWide(std::string_view text, UINT codePage, std::u16string& out, bool strict) {
  codePage = ResolveCodePage(codePage);
  out.clear();
  out.reserve(text.size());
  if (codePage == CP_UTF8) return DecodeUtf8(text, out, strict);
  if (codePage == 1252) {
    const auto& t = T1252();
    for (unsigned char b : text) out += b < 0x80 ? char16_t(b) : t.upper[b - 0x80];
    return true;
  }
  if (codePage != 932) return false;
  const auto& t = T932();
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = text[i];
    if (b < 0x80) {
      out += char16_t(b);
    } else if (!Lead932(b)) {
      char16_t w = t.decode[b];
      if (!w && strict) return false;
      out += w ? w : kDefaultWide932;
    } else {
      char16_t w = i + 1 < text.size() ? t.decode[(b << 8) | (unsigned char)text[i + 1]] : 0;
      if (!w) {
        // An undefined pair or a lone lead byte: only the lead byte is
        // taken, so an ASCII byte after it is not swallowed.
        if (strict) return false;
        out += kDefaultWide932;
        continue;
      }
      out += w;
      ++i;
    }
  }
  return true;
}

bool WideToAnsi(std::u16string_view text, UINT codePage, std::string& out, const char* defaultChar,
                bool* usedDefault) {
  codePage = ResolveCodePage(codePage);
  out.clear();
  out.reserve(text.size());
  if (usedDefault) *usedDefault = false;
  if (codePage == CP_UTF8) return EncodeUtf8(text, out, false);
  if (codePage != 1252 && codePage != 932) return false;
  std::string fallback = defaultChar ? std::string(defaultChar, strnlen(defaultChar, 2)) : std::string("?");
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t w = text[i];
    if (w < 0x80) {
      out += char(w);
      continue;
    }
    uint16_t bytes = codePage == 1252 ? T1252().Encode(w) : T932().encode[w];
    if (bytes > 0xFF) {
      out += char(bytes >> 8);
      out += char(bytes & 0xFF);
    } else if (bytes) {
      out += char(bytes);
    } else {
      // A surrogate pair is one character and gets one default character.
      if (w >= 0xD800 && w <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
      out += fallback;
      if (usedDefault) *usedDefault = true;
    }
  }
  return true;
}

std::u16string AnsiToWide(std::string_view text) {
  std::u16string out;
  if (!AnsiToWide(text, CP_ACP, out)) out.clear();
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  std::string out;
  if (!WideToAnsi(text, CP_ACP, out)) out.clear();
  return out;
}

}  // namespace zolp
