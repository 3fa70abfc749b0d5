// ANSI <-> UTF-16 for INI text and the A forms of the profile and registry
// calls, in one place (internal).
#pragma once
#include "wintypes.h"
#include <optional>
#include <string>
#include <string_view>

namespace zolp::profile {

// The machine's ANSI code page.
UINT AnsiCodePage();
std::u16string DecodeAnsi(std::string_view bytes, UINT codePage);
// Characters the code page lacks become '?', as Windows writes them.
std::string EncodeAnsi(std::u16string_view text, UINT codePage);

// The text as an ANSI file of the code page gives it back once written:
// the characters the code page lacks read back as '?'.
std::u16string RoundTripAnsi(std::u16string_view text, UINT codePage);

// A wide copy of an optional ANSI argument of an A call; null stays null.
struct WideArgument {
  explicit WideArgument(LPCSTR text) {
    if (text) value = DecodeAnsi(text, AnsiCodePage());
  }
  LPCWSTR get() const { return value ? value->c_str() : nullptr; }
  std::optional<std::u16string> value;
};

}  // namespace zolp::profile
