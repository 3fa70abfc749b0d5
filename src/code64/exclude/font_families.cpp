// Installed TrueType families, as the system's font list names them: a
// value "<face> (TrueType)" under the installed-fonts key.
#include <cstring>
#include "query_support.h"
#include "settings/ansi_text.h"

namespace {
// Builds the value name expected for a face and walks the value names under the fonts key until
// one equals it. A key that can't be opened, or an enumeration that ends first, counts as not
// installed.
constexpr const WCHAR* kInstalledFontsKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr const WCHAR* kTrueTypeSuffix = u" (TrueType)";
constexpr int kFaceChars = 32;
}  // namespace

bool IsFontFamilyInstalled(SettingsContext*, const char* face) {
  if (!face || !*face || *face == '@') return false;
  WCHAR wanted[kFaceChars + 16] = {};
  AnsiToWide(wanted, face, kFaceChars);
  // A face is cut to 31 characters; with the suffix's 11 and the NUL that makes 43, inside the 48
  // reserved.
  wanted[kFaceChars - 1] = 0;
  lstrcatW(wanted, kTrueTypeSuffix);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstalledFontsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool found = false;
  WCHAR name[256];
  for (DWORD index = 0; !found; ++index) {
    DWORD chars = 256;
    if (RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    found = lstrcmpW(name, wanted) == 0;
  }
  RegCloseKey(key);
  return found;
}
