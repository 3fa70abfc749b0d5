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
