// The writing half of the INI text engine: a new section built as text, then
// written in place of the old one. The file is rewritten beside the old one
// and swapped in whole, so a failure at any point leaves the old file intact.
#include <string>
#include "persistence/ini_access.h"
#include "persistence/ini_section_name.h"
#include "persistence/ini_text_scan.h"
#include "settings/ansi_text.h"
#include "settings/option_helpers.h"

using namespace persistence;

// Builds a section as ANSI text in the caller's buffer, a header and then key lines, with *fill as
// the write position that both append functions move on. An append that does not fit leaves
// kIniSectionTextOverflow in *fill, and WriteIniSectionToFile refuses that value as a length.
// Otherwise the writer puts the new section at the front of the file, followed by the old bytes
// around the replaced span.
int AppendIniSectionHeader(DWORD* fill, const WCHAR* name, char* text, DWORD capacity) {
  if (!fill || !name || !text) return 0;
  if (!*name) return 1;
  CleanSectionName clean;
  MakeCleanSectionName(name, clean);
  std::string ansi;
  if (!ToAnsi(clean.text, ansi)) return 0;
  if (!AppendSectionBytes(fill, text, capacity, "[" + ansi + "]\r\n")) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return 1;
}

int AppendIniKeyValue(DWORD* fill, const WCHAR* key, const WCHAR* value, char* text, DWORD capacity) {
  if (!fill || !key || !value || !text) return 0;
  // An empty key counts as done and adds nothing, so 1 does not prove that a line was written.
  if (!*key) return 1;
  std::string ansiKey, ansiValue;
  if (!ToAnsi(key, ansiKey) || !ToAnsi(value, ansiValue)) return 0;
  if (!AppendSectionBytes(fill, text, capacity, ansiKey + "=" + ansiValue + "\r\n")) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return 1;
}

namespace {

// The whole file as bytes; a missing file is created empty (open-always).
bool ReadWholeFile(const WCHAR* path, std::string& content) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // INVALID_FILE_SIZE or a non-zero high half means the low DWORD cannot be used as the length.
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size < 0x7FFFFFFFu;
  if (ok) {
    content.assign(size, '\0');
    DWORD read = 0;
    // A short read counts as a failure, because the rewrite would otherwise drop the tail of the
    // old file.
    ok = size == 0 || (ReadFile(file, content.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}

bool WriteAll(HANDLE file, const char* bytes, size_t count) {
  while (count > 0) {
    // WriteFile takes a DWORD count, so larger blocks go out in pieces of at most 0x40000000
    // bytes.
    DWORD chunk = count > 0x40000000u ? 0x40000000u : DWORD(count);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written != chunk) return false;
    bytes += chunk;
    count -= chunk;
  }
  return true;
}

}  // namespace

int WriteIniSectionToFile(SettingsContext* ctx, const WCHAR* path, const WCHAR* name, const char* text,
                          DWORD length) {
  if (!path || !name || !text) return 0;
  if (length == kIniSectionTextOverflow) {
    // The section lost entries when it was built: keep the old file.
    SetContextLastError(ctx, ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string old;
  if (!ReadWholeFile(path, old)) return 0;

  CleanSectionName clean;
  MakeCleanSectionName(name, clean);
  std::string ansiName;
  if (!ToAnsi(clean.text, ansiName)) return 0;
  DWORD oldLength = 0;
  const char* found = FindSectionInIniImage(ansiName.c_str(), old.data(), DWORD(old.size()), &oldLength);
  // With 100 old bytes and a span of 30 found at 20, bytes 0 to 19 and 50 to 99 are kept. Without
  // a match both offsets equal the file size, so the whole old text follows the new section.
  const size_t before = found ? size_t(found - old.data()) : old.size();
  const size_t after = found ? before + oldLength : old.size();

  const std::u16string temporary = std::u16string(path) + u".~new";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetContextLastError(ctx, GetLastError());
    return 0;
  }
  bool ok = WriteAll(file, text, length) && WriteAll(file, old.data(), before) &&
            WriteAll(file, old.data() + after, old.size() - after);
  // The error is taken before CloseHandle and DeleteFileW, which may change it.
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);
  // The handle was opened without sharing, so it has to be closed before the move.
  if (ok && !MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    SetContextLastError(ctx, error ? error : ERROR_WRITE_FAULT);
    return 0;
  }
  return 1;
}
