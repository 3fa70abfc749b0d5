// ANSI code-page conversions for the INI engine.
#include "persistence/ansi_text.h"
#include <climits>

namespace persistence {

// Converts text between UTF-16 and the ANSI code page: ToAnsi measures first and sizes its string
// to fit, while FromAnsi fills the caller's fixed buffer and cuts what does not fit.
bool ToAnsi(const WCHAR* text, std::string& out) {
  out.clear();
  if (!text || !*text) return true;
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
  // With capacity 4 at most 3 bytes are converted, which leaves dest[3] for the terminator.
  if (bytes.size() > size_t(capacity - 1)) bytes = bytes.substr(0, capacity - 1);
  if (bytes.size() > size_t(INT_MAX)) return 0;
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), dest, int(capacity - 1));
  if (n <= 0) n = 0;
  dest[n] = 0;
  return DWORD(n);
}

}  // namespace persistence
