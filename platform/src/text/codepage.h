// ANSI <-> UTF-16 conversion with a code page (internal). INI files, the
// registry and the wide/narrow API pairs convert through here, so every
// narrow text of the stand-in follows the machine's ANSI code page.
#pragma once
#include "wintypes.h"
#include <string>
#include <string_view>

namespace zolp {

// The code page a caller means: CP_ACP and CP_THREAD_ACP give the machine's
// ANSI code page, others stand as given.
UINT ResolveCodePage(UINT codePage);

// True when the code page has a table here (1252, 932, UTF-8).
bool IsSupportedCodePage(UINT codePage);

// True when byte starts a two-byte character in the code page.
bool IsLeadByte(UINT codePage, BYTE byte);

// Narrow text to UTF-16. Undefined bytes become the code page's default
// character; false only for a code page without a table, or, with strict,
// when the text holds an undefined byte or sequence.
bool AnsiToWide(std::string_view text, UINT codePage, std::u16string& out, bool strict = false);

// UTF-16 to narrow text. Characters without a mapping become defaultChar
// (or '?') and set usedDefault; false only for a code page without a table.
bool WideToAnsi(std::u16string_view text, UINT codePage, std::string& out, const char* defaultChar = nullptr,
                bool* usedDefault = nullptr);

// Shorthands in the machine's ANSI code page; text without a table comes
// back empty.
std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);

}  // namespace zolp
