#include "profile_codepage.h"
#include "process/machine.h"
#include "text/codepage.h"

namespace zolp::profile {

UINT AnsiCodePage() { return Machine().ansiCodePage; }

// A code page without a table reads and writes bytes as Latin-1, so text is
// never dropped.
std::u16string DecodeAnsi(std::string_view bytes, UINT codePage) {
  std::u16string out;
  if (AnsiToWide(bytes, codePage, out)) return out;
  out.clear();
  for (unsigned char c : bytes) out += char16_t(c);
  return out;
}

std::string EncodeAnsi(std::u16string_view text, UINT codePage) {
  std::string out;
  if (WideToAnsi(text, codePage, out)) return out;
  out.clear();
  for (char16_t c : text) out += c < 256 ? char(c) : '?';
  return out;
}

std::u16string RoundTripAnsi(std::u16string_view text, UINT codePage) {
  bool ascii = true;
  for (char16_t c : text) ascii = ascii && c < 0x80;
  if (ascii) return std::u16string(text);
  return DecodeAnsi(EncodeAnsi(text, codePage), codePage);
}

}  // namespace zolp::profile
