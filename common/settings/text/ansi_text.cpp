// 8-bit and wide text through the ANSI code page. Text of 7-bit characters
// reads the same in every ANSI code page: the INI engine's conversions copy it
// as it is, without asking which page is active, a question that costs a look
// at the machine's settings each time.
#include "settings/text/ansi_text.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include <winnls.h>

WCHAR* AnsiToWide(WCHAR* buffer, const char* text, int length) {
  if (!buffer) return buffer;
  if (!text) text = "";
  size_t source = length < 1 ? std::strlen(text) + 1 : strnlen(text, size_t(length));
  if (length < 1) length = int(source);
  buffer[0] = 0;
  if (source == 0) return buffer;
  int needed = MultiByteToWideChar(CP_ACP, 0, text, int(source), nullptr, 0);
  if (needed <= 0) return buffer;
  std::vector<WCHAR> wide(size_t(needed) + 1, 0);
  MultiByteToWideChar(CP_ACP, 0, text, int(source), wide.data(), needed);
  int n = std::min(needed, length - 1);
  std::memcpy(buffer, wide.data(), size_t(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return buffer;
}

char* WideToAnsi(char* buffer, const WCHAR* text, int bytes) {
  if (!buffer) return buffer;
  if (!text) text = u"";
  size_t chars = std::char_traits<WCHAR>::length(text);
  if (bytes <= 0) bytes = int(chars) + 1;
  std::memset(buffer, 0, size_t(bytes));
  if (chars == 0) return buffer;
  int needed = WideCharToMultiByte(CP_ACP, 0, text, int(chars), nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return buffer;
  std::string ansi(size_t(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, int(chars), ansi.data(), needed, nullptr, nullptr);
  // Keep whole characters only: a lead byte never stands without its trail byte.
  UINT acp = GetACP();
  size_t keep = 0;
  while (keep < ansi.size()) {
    size_t step = IsDBCSLeadByteEx(acp, BYTE(ansi[keep])) ? 2 : 1;
    if (keep + step > size_t(bytes)) break;
    keep += step;
  }
  std::memcpy(buffer, ansi.data(), keep);
  return buffer;
}

namespace {

// True when the characters convert without the default character and read
// back as they were; best-fit stand-ins ("a" for "\u0101") count as lacking.
bool KeepsInAnsi(const WCHAR* text, int chars) {
  UINT acp = GetACP();
  BOOL usedDefault = FALSE;
  int bytes = WideCharToMultiByte(acp, WC_NO_BEST_FIT_CHARS, text, chars, nullptr, 0, nullptr, &usedDefault);
  if (bytes <= 0 || usedDefault) return false;
  std::string ansi(size_t(bytes), '\0');
  WideCharToMultiByte(acp, WC_NO_BEST_FIT_CHARS, text, chars, ansi.data(), bytes, nullptr, &usedDefault);
  int back = MultiByteToWideChar(acp, 0, ansi.data(), bytes, nullptr, 0);
  if (usedDefault || back != chars) return false;
  std::u16string read(size_t(back), u'\0');
  MultiByteToWideChar(acp, 0, ansi.data(), bytes, read.data(), back);
  return std::u16string_view(text, size_t(chars)) == read;
}

}  // namespace

std::u16string CharactersAnsiLacks(const WCHAR* text) {
  std::u16string lacked;
  if (!text) return lacked;
  const int length = lstrlenW(text);
  size_t n = 0;
  while (text[n] && text[n] < 0x80) ++n;  // seven-bit text is in every ANSI code page
  if (!text[n] || KeepsInAnsi(text, length)) return lacked;
  for (int i = 0; i < length;) {
    // A surrogate pair is one character.
    const bool pair = i + 1 < length && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    const int chars = pair ? 2 : 1;
    const std::u16string_view c(text + i, size_t(chars));
    if (!KeepsInAnsi(text + i, chars) && lacked.find(c) == std::u16string::npos) lacked += c;
    i += chars;
  }
  return lacked;
}

bool ToAnsi(const WCHAR* text, std::string& out) {
  out.clear();
  if (!text || !*text) return true;
  // Seven-bit text is itself in every ANSI code page; a save converts a
  // thousand such keys and values, each of which would look up the code page.
  size_t n = 0;
  while (text[n] && text[n] < 0x80) ++n;
  if (!text[n]) {
    out.assign(text, text + n);
    return true;
  }
  int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return false;
  out.resize(size_t(needed));
  int written = WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), needed, nullptr, nullptr);
  if (written <= 0) return false;
  out.resize(size_t(written - 1));  // without the terminator
  return true;
}

DWORD FromAnsi(std::string_view bytes, WCHAR* dest, DWORD capacity) {
  if (!dest || capacity == 0) return 0;
  dest[0] = 0;
  if (bytes.empty()) return 0;
  if (bytes.size() > size_t(capacity - 1)) bytes = bytes.substr(0, capacity - 1);
  if (bytes.size() > size_t(INT_MAX)) return 0;
  if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return BYTE(b) < 0x80; })) {
    std::copy(bytes.begin(), bytes.end(), dest);  // each byte its own character
    dest[bytes.size()] = 0;
    return DWORD(bytes.size());
  }
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), dest, int(capacity - 1));
  if (n <= 0) n = 0;
  dest[n] = 0;
  return DWORD(n);
}
