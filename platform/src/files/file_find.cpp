// FindFirstFileW / FindNextFileW / FindClose over a folder listing taken
// when the search starts.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <vector>
#include "file_store.h"
#include "path_map.h"
#include "text/utf.h"
#include "text/wide_case.h"
#include "winbase.h"
#include "winfile.h"

namespace {

// Runs a folder search as a snapshot. FindFirstFileW splits the path into folder and pattern,
// reads the folder to its end, keeps the names that match and can be described, sorts them and
// returns the first. The sorted entries sit in a FindObject behind the handle, whose next index
// FindNextFileW moves on. Files made or removed after the search began therefore do not change
// what it reports. A search with no match gets an error and no handle, so FindClose is for
// successful searches.
struct FindObject : zolp::HandleObject {
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

// Wildcard match without regard to case: "*" any run, "?" one character or
// nothing at the end of the name.
bool Match(const char16_t* p, const char16_t* pe, const char16_t* n, const char16_t* ne) {
  while (p < pe) {
    if (*p == u'*') {
      while (p < pe && *p == u'*') ++p;
      if (p == pe) return true;
      // Tries the rest of the pattern at each position, the end of the name included, so the run
      // may be empty. For "*.txt" on "a.b.txt" the first dot fails at "b" and the second one
      // matches.
      for (const char16_t* k = n; k <= ne; ++k)
        if (Match(p, pe, k, ne)) return true;
      return false;
    }
    if (n == ne) {
      // Trailing "?" may stand for nothing.
      while (p < pe && *p == u'?') ++p;
      return p == pe;
    }
    if (*p != u'?' && zolp::UpperCase(*p) != zolp::UpperCase(*n)) return false;
    ++p;
    ++n;
  }
  return n == ne;
}

bool NameMatches(std::u16string pattern, const std::u16string& name) {
  // Here "*.*" means any name, with or without a dot.
  if (pattern == u"*.*") pattern = std::u16string(1, u'*');
  if (Match(pattern.data(), pattern.data() + pattern.size(), name.data(), name.data() + name.size())) return true;
  // "name.*" also finds "name" without an extension.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, u".*") == 0 && name.find(u'.') == std::u16string::npos)
    return Match(pattern.data(), pattern.data() + pattern.size() - 2, name.data(), name.data() + name.size());
  return false;
}

// False for a name that would not fit cFileName with its terminator, and for an entry stat cannot
// reach, such as a dangling link; the search then leaves it out.
bool Fill(WIN32_FIND_DATAW& data, const std::string& hostPath, const std::u16string& name) {
  struct stat st {};
  if (name.size() >= MAX_PATH || stat(hostPath.c_str(), &st) != 0) return false;
  WIN32_FILE_ATTRIBUTE_DATA info = zolp::AttributeData(hostPath, st);
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = info.dwFileAttributes;
  data.ftCreationTime = info.ftCreationTime;
  data.ftLastAccessTime = info.ftLastAccessTime;
  data.ftLastWriteTime = info.ftLastWriteTime;
  data.nFileSizeHigh = info.nFileSizeHigh;
  data.nFileSizeLow = info.nFileSizeLow;
  std::memcpy(data.cFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return true;
}

// Compares without regard to case up to the terminator, so "ab" comes before "abc". Equal names
// give false, as std::sort requires.
bool Before(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
  for (size_t i = 0;; ++i) {
    char16_t x = zolp::UpperCase(a.cFileName[i]), y = zolp::UpperCase(b.cFileName[i]);
    if (x != y || !x) return x < y;
  }
}

}  // namespace

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string path(lpFileName);
  size_t cut = path.find_last_of(u"\\/");
  // The folder keeps its separator: "C:\docs\*.txt" gives "C:\docs\" and "*.txt". A path with no
  // separator searches the current folder.
  std::u16string folder = cut == std::u16string::npos ? std::u16string(u".") : path.substr(0, cut + 1);
  std::u16string pattern = cut == std::u16string::npos ? path : path.substr(cut + 1);
  if (folder.size() == 2 && folder[1] == u':') folder += u".";
  std::string host;
  std::u16string full;
  if (pattern.empty() || !zolp::ResolveFilePath(folder.c_str(), host) || !zolp::FullWindowsPath(folder, full)) {
    if (pattern.empty()) SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* d = opendir(host.c_str());
  if (!d) {
    SetLastError(zolp::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND));
    return INVALID_HANDLE_VALUE;
  }
  // A drive or share root has no "." and ".." entries.
  bool isRoot = full.size() == 3 || (full.rfind(u"\\\\", 0) == 0 && std::count(full.begin(), full.end(), u'\\') <= 3);
  auto find = std::make_shared<FindObject>();
  std::vector<WIN32_FIND_DATAW> dots;
  while (dirent* e = readdir(d)) {
    std::string hostName = e->d_name;
    bool dot = hostName == "." || hostName == "..";
    if (zolp::IsAttributeStoreName(hostName) || (dot && isRoot)) continue;
    std::u16string name = zolp::Utf8ToUtf16(hostName);
    if (!NameMatches(pattern, name)) continue;
    WIN32_FIND_DATAW data;
    if (Fill(data, host + "/" + hostName, name)) (dot ? dots : find->entries).push_back(data);
  }
  closedir(d);
  // Dots are sorted apart and put in front, since a name such as "!a" would otherwise come before
  // them.
  std::sort(dots.begin(), dots.end(), Before);
  std::sort(find->entries.begin(), find->entries.end(), Before);
  find->entries.insert(find->entries.begin(), dots.begin(), dots.end());
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = find->entries[0];
  // Entry 0 has just been handed out.
  find->next = 1;
  return zolp::NewHandle(find);
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto find = zolp::LookupHandleAs<FindObject>(hFindFile);
  if (!find || !lpFindFileData) {
    SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The index stays at the end, so further calls fail the same way.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = find->entries[find->next++];
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  // The type is checked before removal, so a handle of another kind is refused and stays open.
  if (!zolp::LookupHandleAs<FindObject>(hFindFile) || !zolp::RemoveHandle(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
