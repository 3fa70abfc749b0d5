// The name rules of the file dialogs.
#include "ui64/sheets/file_names.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

// Applies the dialogs' rules for names and folders, mostly as plain text work. The extension
// functions take the page's filter pattern as the source of its extension and look for dots after
// the last backslash, so a dotted folder name is not mistaken for one. AbsoluteName builds on
// ShownFolder, which reads the path back from the dialog's list box.
constexpr int kFolderList = 1121;

// "C:\v1.2\job" gives 8; a name ending in a backslash gives its full length.
size_t LastComponent(const std::u16string& name) {
  size_t slash = name.find_last_of(u'\\');
  return slash == std::u16string::npos ? 0 : slash + 1;
}

}  // namespace

bool IsFilterName(const std::u16string& name) { return name.find_first_of(u"*?") != std::u16string::npos; }

std::u16string PageExtension(const PageRecord* page) {
  const WCHAR* pattern = GetFileFilterPattern(page);
  // "*.zst" yields ".zst".
  if (!pattern || lstrcmpW(pattern, u"*.*") == 0 || pattern[0] != u'*') return {};
  return std::u16string(pattern + 1);
}

std::u16string WithExtension(const PageRecord* page, const std::u16string& name) {
  if (name.find(u'.', LastComponent(name)) != std::u16string::npos) return name;
  return name + PageExtension(page);
}

bool HasPageExtension(const PageRecord* page, const std::u16string& name) {
  // Compares four characters, a dot and three letters; shorter names fail.
  return name.size() >= 4 && MatchesFileExtension(page, name.c_str() + name.size() - 4);
}

std::u16string WithPageExtension(const PageRecord* page, const std::u16string& name) {
  size_t dot = name.find_last_of(u'.');
  // "job.v2.txt" becomes "job.v2.zst", while the dot in "C:\v1.2\job" is left alone.
  if (dot == std::u16string::npos || dot < LastComponent(name)) return name + PageExtension(page);
  return name.substr(0, dot) + PageExtension(page);
}

std::u16string ShownFolder(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFolderList);
  // Without a list or a selection this is LB_ERR, -1, so the loop is skipped and the folder is
  // empty.
  LRESULT selected = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  std::u16string folder;
  for (LRESULT i = 0; i <= selected; ++i) {
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0);
    if (length < 0) break;
    // The extra character holds the terminator LB_GETTEXT writes.
    std::u16string item(size_t(length) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(item.data()));
    item.resize(size_t(lstrlenW(item.c_str())));
    folder += item;
    if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  }
  return folder;
}

std::u16string AbsoluteName(HWND dialog, const std::u16string& name) {
  if ((!name.empty() && name[0] == u'\\') || (name.size() > 1 && name[1] == u':')) return name;
  return ShownFolder(dialog) + name;
}

void FolderOfPath(const WCHAR* path, WCHAR* folder, int capacity) {
  folder[0] = 0;
  int slash = -1;
  for (int i = 0; path[i]; ++i)
    if (path[i] == u'\\') slash = i;
  if (slash < 0) return;
  // "C:\a.zst" gives "C:\", "C:\jobs\a.zst" gives "C:\jobs". A folder that does not fit stays
  // empty instead of being cut.
  int length = slash == 2 && path[1] == u':' ? 3 : slash;
  if (length >= capacity) return;
  lstrcpynW(folder, path, length + 1);
}

// The hook compares the shown folder with this result and stores an empty string on a match.
void DefaultTemporaryFolder(WCHAR* folder, int capacity) {
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryPath(windows, MAX_PATH);
  std::u16string temp = std::u16string(windows) + u"\\temp";
  if (GetFileAttributesW(temp.c_str()) == INVALID_FILE_ATTRIBUTES) temp = windows;
  lstrcpynW(folder, temp.c_str(), capacity);
}
