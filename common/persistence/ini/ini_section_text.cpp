// The writing half of the INI text engine: a new section built as text, then
// written in place of the old one. The file is rewritten beside the old one
// and swapped in whole (the stand-in's one routine for that), so a failure at
// any point leaves the old file intact.
#include <string>
#include <utility>
#include <zolp_file_replace.h>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/ini/ini_section_name.h"
#include "persistence/ini/ini_text_scan.h"
#include "settings/context/option_helpers.h"
#include "settings/text/ansi_text.h"

using namespace persistence;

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

// The whole file as bytes; a missing file reads as empty and is left to the
// rewrite to make whole (an empty one made here would outlive a kill).
bool ReadWholeFile(const WCHAR* path, std::string& content) {
  content.clear();
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size < 0x7FFFFFFFu;
  if (ok) {
    content.assign(size, '\0');
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, content.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}

// A file that starts with the UTF-16 byte-order mark.
bool IsUtf16Text(const std::string& content) {
  return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
         static_cast<unsigned char>(content[1]) == 0xFE;
}

// A UTF-16 file keeps its encoding: the section's entries (the lines after
// its header, ANSI text) go through the profile writer, which rewrites the
// file in its own encoding, instead of 8-bit text being spliced into it.
bool WriteUtf16Section(const WCHAR* path, const WCHAR* name, const char* text, DWORD length) {
  std::u16string entries;
  std::string_view rest(text, length);
  bool header = true;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::exchange(header, false) && !line.empty() && line.front() == '[') continue;
    if (line.empty()) continue;
    std::u16string wide(line.size() + 1, u'\0');
    wide.resize(FromAnsi(line, wide.data(), DWORD(wide.size())));
    entries += wide;
    entries += u'\0';
  }
  entries += u'\0';
  CleanSectionName clean;
  MakeCleanSectionName(name, clean);
  return WritePrivateProfileSectionW(clean.text, entries.c_str(), path) != 0;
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
  DWORD keptLength = 0;
  if (const char* kept = GatheredIniFileContent(path, &keptLength)) {
    // A save that rewrote another section of this file: its new bytes are the old ones here.
    old.assign(kept, keptLength);
  } else {
    if (!FlushGatheredIniFile(path)) {
      SetContextLastError(ctx, GetLastError());
      return 0;
    }
    if (!ReadWholeFile(path, old)) return 0;
  }
  if (IsUtf16Text(old)) {
    if (WriteUtf16Section(path, name, text, length)) return 1;
    SetContextLastError(ctx, GetLastError());
    return 0;
  }
  // Zero bytes that stop the reading before text that follows: the section
  // may stand unseen after them, and one written at the top would stand in
  // for it; the file is damaged and left as it is for its repair.
  if (IniReadingStopsEarly(old.data(), DWORD(old.size()))) {
    SetContextLastError(ctx, ERROR_FILE_CORRUPT);
    return 0;
  }

  CleanSectionName clean;
  MakeCleanSectionName(name, clean);
  std::string ansiName;
  if (!ToAnsi(clean.text, ansiName)) return 0;
  DWORD oldLength = 0;
  const char* found = FindSectionInIniImage(ansiName.c_str(), old.data(), DWORD(old.size()), &oldLength);
  const size_t before = found ? size_t(found - old.data()) : old.size();
  const size_t after = found ? before + oldLength : old.size();

  std::string content;
  content.reserve(length + before + (old.size() - after));
  content.append(text, length).append(old, 0, before).append(old, after, std::string::npos);
  if (GatherIniFileContent(path, content.data(), DWORD(content.size()))) return 1;
  if (!ZolpReplaceFileContentW(path, content.data(), DWORD(content.size()))) {
    SetContextLastError(ctx, GetLastError());
    return 0;
  }
  return 1;
}
