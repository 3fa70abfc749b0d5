// UTF-16 <-> UTF-8 for host file names and messages (internal).
#pragma once
#include <string>
#include <string_view>

namespace zolp {
std::string Utf16ToUtf8(std::u16string_view s);
std::u16string Utf8ToUtf16(std::string_view s);
}  // namespace zolp
