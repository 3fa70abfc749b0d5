#include "profile_codepage.h"
#include "machine.h"

namespace zolp::profile {

UINT AnsiCodePage() { return Machine().ansiCodePage; }

// Stand-in until the code-page tables land: Latin-1 both ways.
std::u16string DecodeAnsi(std::string_view bytes, UINT) {
  std::u16string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) out += char16_t(c);
  return out;
}

std::string EncodeAnsi(std::u16string_view text, UINT) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += c < 256 ? char(c) : '?';
  return out;
}

}  // namespace zolp::profile
