// The reading half of the INI text engine: a whole file in memory, sections
// found by name, keys read with a moving position.
#include <cstring>
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/ini/ini_section_name.h"
#include "persistence/ini/ini_text_scan.h"
#include "settings/text/ansi_text.h"
#include "settings/text/wide_text.h"

using namespace persistence;

namespace {

// Clears dest and copies what fits of the default; its length.
DWORD CopyDefault(const WCHAR* defaultText, WCHAR* dest, DWORD capacity) {
  for (DWORD i = 0; i < capacity; ++i) dest[i] = 0;
  DWORD n = 0;
  if (defaultText)
    for (; n + 1 < capacity && defaultText[n]; ++n) dest[n] = defaultText[n];
  return n;
}

}  // namespace

// The caller owns the returned block and gives it back through FreeIniImage. Null means a refused
// path, a file that could not be opened for a reason other than being missing, or a failed read.
char* LoadIniImage(const WCHAR* path) {
  // Only a path with a colon as its second character is taken, as in "C:\x.ini"; a relative or a
  // "\\server" path gives null before anything is opened.
  if (!path || !path[0] || path[1] != u':') return nullptr;
  // The result is not needed here: a failed flush is noted in the gather, whose Commit() then
  // reports it.
  FlushGatheredIniFile(path);
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  // A missing file reads as an empty one, but a read never makes it: a
  // settings file that is gone stays gone, and is told as missing, not as
  // emptied.
  if (file == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? static_cast<char*>(GlobalAlloc(GPTR, 1)) : nullptr;
  char* image = nullptr;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size != INVALID_FILE_SIZE && high == 0 && size < 0x7FFFFFFFu) {
    // GPTR fills the block with zeros, so the one byte beyond the file's size ends the text for
    // the scanners that stop at zero. An empty file gives a block holding just that zero.
    image = static_cast<char*>(GlobalAlloc(GPTR, SIZE_T(size) + 1));
    DWORD read = 0;
    // A short read counts as a failure, or the tail of the image would be zeros that pass for the
    // end of the file.
    if (image && size && (!ReadFile(file, image, size, &read, nullptr) || read != size)) {
      GlobalFree(image);
      image = nullptr;
    }
  }
  CloseHandle(file);
  return image;
}

// A zero byte ends the text for the zero-terminated scanners, so what stands after it goes unread.
// Zeros followed only by blanks and line ends lose nothing: "[a]" and a zero and CR LF give false,
// "[a]" and a zero and "[b]" give true.
bool IniReadingStopsEarly(const char* bytes, DWORD length) {
  if (!bytes) return false;
  // UTF-16 text has a zero byte in every ASCII character, so the test below would report ordinary
  // files.
  if (length >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    return false;
  const char* zero = static_cast<const char*>(std::memchr(bytes, 0, length));
  if (!zero) return false;
  for (const char* p = zero; p < bytes + length; ++p)
    if (*p != 0 && *p != '\r' && *p != '\n' && *p != ' ' && *p != '\t') return true;
  return false;
}

bool IniFileReadingStopsEarly(const WCHAR* path) {
  if (!path || !path[0]) return false;
  // A write gathered and not yet made is what the file holds.
  DWORD gatheredLength = 0;
  if (const char* gathered = GatheredIniFileContent(path, &gatheredLength))
    return IniReadingStopsEarly(gathered, gatheredLength);
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  bool read = size != INVALID_FILE_SIZE && high == 0 && size < 0x7FFFFFFFu;
  if (read && size) {
    bytes.assign(size, '\0');
    DWORD got = 0;
    read = ReadFile(file, bytes.data(), size, &got, nullptr) && got == size;
  }
  CloseHandle(file);
  // False also covers a file that could not be opened or read whole, so it does not prove that the
  // file is readable.
  return read && IniReadingStopsEarly(bytes.data(), DWORD(bytes.size()));
}

int FreeIniImage(char* image) {
  if (image) GlobalFree(image);
  return 1;
}

// The result points into image, just after the header line, and lives no longer than image does.
// The name is cleaned as the writers clean it, so "a[1]" is looked up as "a,1,".
char* FindIniImageSection(const WCHAR* name, char* image) {
  if (!name || !image) return nullptr;
  CleanSectionName clean;
  MakeCleanSectionName(name, clean);
  std::string ansi;
  if (!ToAnsi(clean.text, ansi)) return nullptr;
  return const_cast<char*>(FindSectionInImage(image, ansi));
}

// Unlike FindIniImageSection, this returns the "[" of the header itself and works by length, so
// bytes needs no closing zero. sectionLength must not be null.
const char* FindIniSectionBytes(const WCHAR* name, const char* bytes, DWORD length, DWORD* sectionLength) {
  *sectionLength = 0;
  if (!name || !bytes) return nullptr;
  CleanSectionName clean;
  MakeCleanSectionName(name, clean);
  std::string ansi;
  if (!ToAnsi(clean.text, ansi)) return nullptr;
  return FindSetInIniBytes(ansi, bytes, length, sectionLength);
}

// section is what FindIniImageSection returned, and null stands for a section that was not found.
// The caller keeps readPosition between calls, so keys read in file order are each found without
// scanning from the top again.
DWORD ReadIniImageString(const WCHAR* key, const WCHAR* defaultText, WCHAR* dest, DWORD capacity,
                         const char* section, DWORD* readPosition) {
  if (!section) {
    if (readPosition) *readPosition = 0;
    return dest && capacity ? CopyDefault(defaultText, dest, capacity) & 0xFFFF : 0;
  }
  if (!dest || capacity == 0 || !readPosition) return 0;
  std::string ansiKey;
  std::string_view value;
  // A key that is present with nothing after its "=" is a match, so it gives an empty text and not
  // the default.
  if (key && ToAnsi(key, ansiKey) && ScanSectionForKey(section, ansiKey, readPosition, &value)) {
    for (DWORD i = 0; i < capacity; ++i) dest[i] = 0;
    return FromAnsi(value, dest, capacity) & 0xFFFF;
  }
  return CopyDefault(defaultText, dest, capacity) & 0xFFFF;
}

// A missing key and an empty value both give defaultValue, since both come back with length 0. A
// value without leading digits, such as "abc", gives 0 instead.
INT ReadIniImageInt(const WCHAR* key, INT defaultValue, const char* section, DWORD* readPosition) {
  WCHAR text[11];
  if (ReadIniImageString(key, u"", text, 11, section, readPosition) == 0) return defaultValue;
  // Signed decimal as the C library reads it: blanks, a sign, then digits.
  const WCHAR* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  long long value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + (*p - u'0');  // at most 10 digits
  if (negative) value = -value;
  // Ten digits can pass the range of INT, which is why the sum is kept in a long long:
  // "9999999999" ends as 2147483647.
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  if (value < -0x80000000LL) value = -0x80000000LL;
  return INT(value);
}
