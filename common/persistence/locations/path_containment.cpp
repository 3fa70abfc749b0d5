// Whether a path, once made full and folded, lies inside a folder: the test
// that keeps names read from listed files from reaching elsewhere.
#include <string>
#include "persistence/locations/settings_locations.h"
#include "settings/text/wide_text.h"

namespace {

// The full form of a path without a trailing "\"; empty when it has none.
std::u16string FullPath(const WCHAR* path) {
  WCHAR full[MAX_PATH + 1] = {};
  DWORD n = path && path[0] ? GetFullPathNameW(path, MAX_PATH + 1, full, nullptr) : 0;
  if (n == 0 || n > MAX_PATH) return {};
  std::u16string text(full, n);
  while (text.size() > 3 && text.back() == u'\\') text.pop_back();
  return text;
}

}  // namespace

int IsPathInsideFolder(const WCHAR* path, const WCHAR* folder) {
  std::u16string file = FullPath(path), base = FullPath(folder);
  if (file.empty() || base.empty() || file.size() <= base.size()) return 0;
  if (!WideStartsWithNoCase(file.c_str(), base.c_str())) return 0;
  return base.back() == u'\\' || file[base.size()] == u'\\' ? 1 : 0;
}

int IsSamePath(const WCHAR* first, const WCHAR* second) {
  std::u16string a = FullPath(first), b = FullPath(second);
  return !a.empty() && a.size() == b.size() && WideStartsWithNoCase(a.c_str(), b.c_str()) ? 1 : 0;
}
