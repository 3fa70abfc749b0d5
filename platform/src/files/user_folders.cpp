/*
 * Builds the profile path from a cleaned user name, creates folders through MapPath, and copies
 * path text into callers' buffers.
 */
#include "user_folders.h"
#include <cstring>
#include <filesystem>
#include "path_map.h"
#include "process/machine.h"
#include "text/utf.h"

namespace zolp {

std::u16string UserProfilePath() { return UserProfilePath(Machine().userName); }

std::u16string UserProfilePath(const std::string& userName) {
  std::u16string name = Utf8ToUtf16(userName);
  for (auto& c : name)
    if (c < 32 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) c = u'_';
  // MapPath folds "." and "..", so such a name would lead out of its own folder; an empty one
  // would name C:\Users itself.
  if (name.empty() || name == u"." || name == u"..") name = std::u16string(1, u'_');
  return u"C:\\Users\\" + name;
}

bool EnsureFolder(const std::u16string& windowsPath) {
  std::string host;
  if (!MapPath(windowsPath, host)) return false;
  std::error_code ec;
  std::filesystem::create_directories(host, ec);
  // create_directories reports false for a folder that already exists, so the result is a fresh
  // check.
  return std::filesystem::is_directory(host, ec);
}

DWORD CopyPathOut(const std::u16string& text, LPWSTR buffer, DWORD capacity) {
  // Equality is too small as well: the terminator needs one more character.
  if (!buffer || capacity <= text.size()) return DWORD(text.size() + 1);
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return DWORD(text.size());
}

}  // namespace zolp
