// Host file names and messages are UTF-8: the code-page engine's UTF-8
// conversions, with ill-formed input replaced rather than refused.
#include "utf.h"
#include "codepage.h"
#include "winnls.h"

namespace zolp {

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  WideToAnsi(s, CP_UTF8, out);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  AnsiToWide(s, CP_UTF8, out);
  return out;
}

}  // namespace zolp
