// File names and paths that outside programs hand in as ANSI text.
#include <cstring>
#include "exclude/support/query_support.h"
#include "persistence/locations/settings_locations.h"
#include "settings/text/ansi_text.h"

namespace {

// The next character: a double-byte character counts as one, but a lead
// byte just before the terminator is taken alone, so the walk never passes
// the end of the text.
const char* NextChar(const char* p) {
  // The trail byte of a double-byte character can have the code of an ASCII mark: in code page 932
  // some characters end in 0x5C, the backslash. Stepping over both bytes keeps the scans below
  // from taking such a byte for a separator.
  if (IsDBCSLeadByte(BYTE(*p)) && p[1] != 0) return p + 2;
  return p + 1;
}

// This has to stay the same test as in NextChar, or a scan would judge one character and skip
// another.
bool IsSingleByteAt(const char* p) { return !(IsDBCSLeadByte(BYTE(*p)) && p[1] != 0); }

// The length is compared first, so word[i] stays in range and text needs no terminator at that
// length. Only A to Z are folded, whatever the locale.
bool EqualsNoCaseA(const char* text, int length, const char* word) {
  if (int(std::strlen(word)) != length) return false;
  for (int i = 0; i < length; ++i) {
    char a = text[i], b = word[i];
    if (a >= 'A' && a <= 'Z') a = char(a + 32);
    if (b >= 'A' && b <= 'Z') b = char(b + 32);
    if (a != b) return false;
  }
  return true;
}


}  // namespace

// Empty text passes, because the loop finds nothing to refuse; null fails.
bool IsValidPathTextA(const char* text, bool allowBackslash) {
  if (!text) return false;
  for (const char* p = text; *p; p = NextChar(p)) {
    if (!IsSingleByteAt(p)) continue;
    // The loop condition has already ruled out a zero byte. That matters because strchr would
    // match it with the terminator of the list.
    if (std::strchr("/:;,*?\"<>|", *p)) return false;
    if (*p == '\\' && !allowBackslash) return false;
  }
  return true;
}

bool IsValidFileNameA(const char* text) { return IsValidPathTextA(text, false); }

bool IsValidPathA(const char* path) {
  if (!path) return false;
  const char* rest = path;
  // The colon of a drive prefix is skipped, since a colon anywhere else is refused. For
  // "C:\a\b.zpo" the check starts at the first backslash.
  if (std::strlen(path) > 1 && path[1] == ':') rest = path + 2;
  return IsValidPathTextA(rest, true);
}

// The last backslash wins: "C:\a\b.zpo" gives "b.zpo", a path without a backslash comes back whole
// and one that ends in a backslash gives an empty string. The result points into the caller's text
// and is valid only as long as that text.
const char* FindFileNameA(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; p = NextChar(p))
    if (IsSingleByteAt(p) && *p == '\\') name = p + 1;
  return name;
}

// Callers must go by the length: without an extension it stays 0 and the path itself is returned,
// not null. A bare "b.zpo" has no backslash and so gives 0, while "C:\a\b.zpo" gives "zpo" and 3.
const char* FindFileExtensionA(const char* path, int* length) {
  if (length) *length = 0;
  if (!path) return nullptr;
  if (!ContainsCharA(path, '\\')) return path;
  // Starting at the file name keeps a dot in a folder name from counting, as in "C:\v1.2\list".
  const char* name = FindFileNameA(path);
  const char* dot = nullptr;
  for (const char* p = name; *p; p = NextChar(p))
    if (IsSingleByteAt(p) && *p == '.') dot = p;
  if (!dot) return path;
  if (length) *length = int(std::strlen(dot + 1));
  return dot + 1;
}

bool IsZpoFilePathA(const char* path) {
  if (!IsValidPathA(path) || !ContainsCharA(path, '\\')) return false;
  if (!IsValidFileNameA(FindFileNameA(path))) return false;
  int length = 0;
  const char* extension = FindFileExtensionA(path, &length);
  // A path that ends in a backslash has an empty file name, which passes the name check above; it
  // is turned away here by its length of 0.
  return length > 0 && EqualsNoCaseA(extension, length, "zpo");
}

bool ContainsCharA(const char* text, char c) {
  if (!text) return false;
  for (const char* p = text; *p; p = NextChar(p))
    if (IsSingleByteAt(p) && *p == c) return true;
  return false;
}

bool IsUsableStampFile(SettingsContext* ctx, int kind, const char* path) {
  if (!path || (kind != 2 && kind != 3)) return false;
  WCHAR wide[MAX_PATH];
  // With -1 the terminator is converted too, so a path that does not fit makes the call return 0
  // and is refused, not cut short.
  if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, path, -1, wide, MAX_PATH) <= 0) return false;
  if (!IsAbsolutePath(wide)) return false;
  if (kind == 2) {
    HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // A bitmap file: its information header is 40 bytes long.
    BYTE head[18] = {};
    DWORD read = 0;
    // The header size follows the 14-byte file header in little-endian order, so 40 appears as the
    // bytes 40, 0, 0, 0. A file of fewer than 18 bytes fails on the read count.
    bool ok = ReadFile(file, head, sizeof head, &read, nullptr) && read == sizeof head && head[14] == 40 &&
              head[15] == 0 && head[16] == 0 && head[17] == 0;
    CloseHandle(file);
    return ok;
  }
  if (!IsFilePresent(wide)) return false;
  DWORD length = 0;
  const WCHAR* extension = FindFileExtension(wide, &length);
  // Setting bit 0x20 folds a capital to its small letter: 'Z' is 0x5A and becomes 0x7A.
  return extension && length == 3 && (extension[0] | 0x20) == u'z' && (extension[1] | 0x20) == u'p' &&
         (extension[2] | 0x20) == u'o';
}

bool GetFullPathByProbe(const char* path, char* out) {
  if (!path) return false;
  WCHAR wide[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, path, -1, wide, MAX_PATH) <= 0) return false;
  WCHAR folder[MAX_PATH] = {};
  bool madeFolder = false;
  bool madeFile = false;
  if (GetFileAttributesW(wide) == INVALID_FILE_ATTRIBUTES) {
    // CREATE_NEW: a file that someone else makes meanwhile is left alone.
    HANDLE file = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      // Only the last folder is made, since CreateDirectoryW creates no parents; a path with two
      // missing levels fails. The zeroed buffer ends the copied folder name just before its last
      // backslash.
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        const WCHAR* slash = nullptr;
        for (const WCHAR* p = wide; *p; ++p)
          if (*p == u'\\') slash = p;
        if (!slash) return false;
        std::memcpy(folder, wide, (slash - wide) * sizeof(WCHAR));
        if (!CreateDirectoryW(folder, nullptr)) return false;
        madeFolder = true;
        file = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
          RemoveDirectoryW(folder);
          return false;
        }
      } else if (error != ERROR_FILE_EXISTS) {
        return false;
      }
    }
    if (file != INVALID_HANDLE_VALUE) {
      madeFile = true;
      // The handle does not share delete access, so DeleteFileW below would fail while it is open.
      CloseHandle(file);
    }
  }
  WCHAR full[MAX_PATH];
  DWORD n = GetFullPathNameW(wide, MAX_PATH, full, nullptr);
  // The file goes first, because RemoveDirectoryW takes only an empty folder. Both run before the
  // length is judged, so a failure there skips no clean-up.
  if (madeFile) DeleteFileW(wide);
  if (madeFolder) RemoveDirectoryW(folder);
  // When the buffer is too small, the call returns the size it needs, which is MAX_PATH or more,
  // and the buffer holds no usable path.
  if (n == 0 || n >= MAX_PATH) return false;
  if (out) WideToAnsi(out, full, MAX_PATH);
  return true;
}

bool GetShortPathByProbe(const WCHAR* path, WCHAR* out) {
  if (!path || !out) return false;
  size_t n = std::char_traits<WCHAR>::length(path);
  if (n >= size_t(MAX_PATH)) return false;
  // Short names matter only on Windows 9x, which this driver never runs on.
  std::memcpy(out, path, (n + 1) * sizeof(WCHAR));
  return true;
}
