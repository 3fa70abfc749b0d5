// The old-style common file dialogs. The dialog comes from the caller's
// template (OFN_ENABLETEMPLATE) or a built-in one with the same items: the
// name edit, the file list of the current folder filtered by the current
// pattern, the folder list (the current path's folders, then its
// subfolders), the type combo of the filter pairs and the drive combo. A
// hook (OFN_ENABLEHOOK) sees every message first; a non-zero answer stops
// the dialog's own handling. Folders are real folders under the machine root.
#include "windows.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "commdlg.h"
#include "files/path_map.h"
#include "text/wide_case.h"

namespace zolp {

namespace {

// Runs a modal file dialog over the caller's OPENFILENAMEW and writes the chosen path back into
// it. RunFileDialog checks the structure, keeps a FileDialog on its stack and passes it to
// FileDialogProc, which registers it by window so that later messages find it. OnInit fills the
// items, OnCommand turns clicks into folder or pattern changes that end in List, and OnOk decides
// whether the typed text navigates or goes to Finish. This error value is shared by the whole
// process: a cancelled dialog leaves 0, which tells it apart from a failure that also returns
// FALSE.
std::atomic<DWORD> g_extendedError{0};

constexpr int kNameEdit = edt1;
constexpr int kFileList = lst1;
constexpr int kFolderList = lst2;
constexpr int kTypeCombo = cmb1;
constexpr int kDriveCombo = cmb2;

struct FileDialog {
  // The caller's structure, not owned; it is read during the dialog and written by Finish.
  OPENFILENAMEW* ofn = nullptr;
  std::vector<std::u16string> patterns;  // of the filter pairs, in order
  std::u16string folder;                 // full path, "C:\" for a drive root
  std::u16string pattern;                // ';'-separated patterns being listed
  size_t pathItems = 0;                  // folder-list items that are the path's folders
};

// Maps each open dialog to its state. The pointers are not owned: they point into the stack frame
// of RunFileDialog, so an entry must not outlive the dialog, and WM_DESTROY removes it.
std::map<HWND, FileDialog*>& Dialogs() {
  static std::map<HWND, FileDialog*> dialogs;
  return dialogs;
}

FileDialog* DialogOf(HWND window) {
  auto it = Dialogs().find(window);
  return it == Dialogs().end() ? nullptr : it->second;
}

bool HasWildcard(const std::u16string& s) { return s.find_first_of(u"*?") != std::u16string::npos; }

bool IsFolder(const std::u16string& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // The failure value has all bits set, the directory bit among them, so it has to be ruled out
  // before the bit is tested.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder that already ends in a backslash gets no second one: "C:\" and "a.txt" give "C:\a.txt",
// and "C:\docs" gives "C:\docs\a.txt".
std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  return folder.empty() || folder.back() == u'\\' ? folder + name : folder + u"\\" + name;
}

std::u16string ItemText(HWND dialog, int id) {
  WCHAR text[MAX_PATH * 4] = {};
  GetDlgItemTextW(dialog, id, text, int(std::size(text)));
  return text;
}

// Case-blind match of one wildcard pattern ('*' any run, '?' one character).
bool MatchOne(const char16_t* p, const char16_t* s) {
  if (!*p) return !*s;
  if (*p == u'*') {
    // Tries the rest of the pattern at each position, starting with an empty run and going on
    // through the end of the name. For "*.txt" and "Notes.TXT" the star grows until ".txt" meets
    // ".TXT", which match without regard to case.
    for (;; ++s) {
      if (MatchOne(p + 1, s)) return true;
      if (!*s) return false;
    }
  }
  if (!*s) return false;
  if (*p != u'?' && UpperCase(*p) != UpperCase(*s)) return false;
  return MatchOne(p + 1, s + 1);
}

// "*.*" and "*" take every name, as they always have.
bool Matches(const std::u16string& patterns, const std::u16string& name) {
  size_t start = 0;
  // The pieces between semicolons are tried in turn and the first match decides: "*.txt;*.doc"
  // takes "a.doc" on the second round.
  while (start <= patterns.size()) {
    size_t end = patterns.find(u';', start);
    if (end == std::u16string::npos) end = patterns.size();
    std::u16string one = patterns.substr(start, end - start);
    // Taken literally, "*.*" would need a dot in the name; the special case lets a name such as
    // "README" through.
    if (one == u"*.*" || one == u"*" || MatchOne(one.c_str(), name.c_str())) return true;
    start = end + 1;
  }
  return false;
}

// The folder's entries: files matching the pattern and the subfolders.
void ReadFolder(const std::u16string& folder, const std::u16string& pattern, std::vector<std::u16string>& files,
                std::vector<std::u16string>& folders) {
  WIN32_FIND_DATAW found{};
  // Asks for all entries and filters afterwards, because the pattern applies to files only;
  // subfolders have to show whatever the pattern is.
  HANDLE find = FindFirstFileW(Join(folder, u"*").c_str(), &found);
  // A folder that can't be read leaves both lists as they came in, which is empty when List calls.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::u16string name = found.cFileName;
    if (name == u"." || name == u"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(name);
    else if (Matches(pattern, name)) files.push_back(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  auto blind = [](const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; };
  std::sort(files.begin(), files.end(), blind);
  std::sort(folders.begin(), folders.end(), blind);
}

// The path's folders: "C:", then each folder below the root.
std::vector<std::u16string> PathFolders(const std::u16string& folder) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  while (start < folder.size()) {
    size_t end = folder.find(u'\\', start);
    if (end == std::u16string::npos) end = folder.size();
    // Empty pieces are dropped, so "C:\" gives just "C:", while "C:\docs\old" gives "C:", "docs"
    // and "old".
    if (end > start) parts.push_back(folder.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Refills both lists from the folder and pattern in the state, so a caller sets those first. It
// doesn't touch the name edit.
void List(HWND dialog, FileDialog* d) {
  std::vector<std::u16string> files, folders;
  ReadFolder(d->folder, d->pattern, files, folders);
  HWND fileList = GetDlgItem(dialog, kFileList);
  SendMessageW(fileList, LB_RESETCONTENT, 0, 0);
  for (const std::u16string& f : files) SendMessageW(fileList, LB_ADDSTRING, 0, LPARAM(f.c_str()));
  HWND folderList = GetDlgItem(dialog, kFolderList);
  SendMessageW(folderList, LB_RESETCONTENT, 0, 0);
  std::vector<std::u16string> path = PathFolders(d->folder);
  // Records where the path's folders end and the subfolders begin. A double click in the folder
  // list uses this boundary to tell the two kinds apart.
  d->pathItems = path.size();
  // Inserting at -1 appends without sorting, even in a template's sorted list. The order must
  // hold, since the item's index is later used as an index into the path.
  for (const std::u16string& p : path) SendMessageW(folderList, LB_INSERTSTRING, WPARAM(-1), LPARAM(p.c_str()));
  for (const std::u16string& f : folders) SendMessageW(folderList, LB_INSERTSTRING, WPARAM(-1), LPARAM(f.c_str()));
  // Selects the last folder of the path, which is the current one: for "C:\docs" that is index 1,
  // after "C:".
  SendMessageW(folderList, LB_SETCURSEL, WPARAM(path.empty() ? -1 : int(path.size()) - 1), 0);
  HWND drives = GetDlgItem(dialog, kDriveCombo);
  if (drives && !path.empty()) {
    std::u16string drive = path[0];
    SendMessageW(drives, CB_SELECTSTRING, WPARAM(-1), LPARAM(drive.c_str()));
  }
}

// Moves the dialog to another folder and lists it with the present pattern. When the path can't be
// resolved or isn't a folder, it returns false and leaves the state and the lists unchanged.
bool ChangeFolder(HWND dialog, FileDialog* d, const std::u16string& folder) {
  std::u16string full;
  if (!FullWindowsPath(folder, full) || !IsFolder(full)) return false;
  // Brings the path to the one form the state keeps: a drive root with its backslash, other
  // folders without one. "C:" becomes "C:\" and "C:\docs\" becomes "C:\docs".
  if (full.size() == 2 && full[1] == u':') full += u'\\';
  if (full.size() > 3 && full.back() == u'\\') full.pop_back();
  d->folder = full;
  List(dialog, d);
  return true;
}

// The full form of a name typed in the edit: from the drive root for a
// leading backslash, as given with a drive, else below the current folder.
std::u16string Absolute(const FileDialog* d, const std::u16string& name) {
  std::u16string joined;
  // With "D:\work" as the current folder, "\a.txt" becomes "D:\a.txt" and "a.txt" becomes
  // "D:\work\a.txt", while a name starting with two backslashes is taken as it is.
  if (name.size() >= 2 && name[1] == u':') joined = name;
  else if (!name.empty() && name[0] == u'\\' && !(name.size() > 1 && name[1] == u'\\')) joined = d->folder.substr(0, 2) + name;
  else if (name.size() > 1 && name[0] == u'\\') joined = name;
  else joined = Join(d->folder, name);
  std::u16string full;
  // A path that can't be resolved is returned as joined, so the checks of the caller still have
  // something to test and report.
  return FullWindowsPath(joined, full) ? full : joined;
}

void Warn(HWND dialog, const char16_t* text) {
  WCHAR title[256] = {};
  GetWindowTextW(dialog, title, 256);
  MessageBoxW(dialog, text, title, MB_OK | MB_ICONWARNING);
}

// Writes the result into the caller's structure and ends the dialog. nameOffset is the index of
// the first file name in the result.
void Finish(HWND dialog, FileDialog* d, const std::u16string& result, size_t nameOffset) {
  OPENFILENAMEW* ofn = d->ofn;
  // Two terminators are needed besides the text: "C:\a.txt" has 8 characters and needs a buffer of
  // 10. A shorter buffer ends the dialog with FALSE and an error code.
  if (result.size() + 2 > ofn->nMaxFile) {
    // The buffer's first two bytes tell the size needed.
    if (ofn->lpstrFile && ofn->nMaxFile >= 1) ofn->lpstrFile[0] = WCHAR(std::min<size_t>(result.size() + 2, 0xFFFF));
    g_extendedError = FNERR_BUFFERTOOSMALL;
    EndDialog(dialog, FALSE);
    return;
  }
  std::memcpy(ofn->lpstrFile, result.c_str(), (result.size() + 1) * sizeof(WCHAR));
  ofn->lpstrFile[result.size() + 1] = 0;  // a multiple choice ends with two terminators
  ofn->nFileOffset = WORD(nameOffset);
  size_t dot = result.find_last_of(u'.');
  // The extension index is that of the character after the last dot: in "C:\a.txt" the name is at
  // 3, the dot at 4 and the extension at 5. A dot in a folder name or at the very start of the
  // file name doesn't count and gives 0.
  ofn->nFileExtension = dot != std::u16string::npos && dot > nameOffset ? WORD(dot + 1) : 0;
  LRESULT type = SendDlgItemMessageW(dialog, kTypeCombo, CB_GETCURSEL, 0, 0);
  // The combo counts from 0 and nFilterIndex from 1. Without a type combo or a selection the
  // caller's value stays.
  if (type >= 0) ofn->nFilterIndex = DWORD(type + 1);
  g_extendedError = 0;
  EndDialog(dialog, TRUE);
}

// OK: a pattern lists the folder with it, a folder opens, several names
// (old style: separated by blanks) or one name end the dialog.
void OnOk(HWND dialog, FileDialog* d) {
  std::u16string text = ItemText(dialog, kNameEdit);
  while (!text.empty() && text.back() == u' ') text.pop_back();
  while (!text.empty() && text.front() == u' ') text.erase(0, 1);
  OPENFILENAMEW* ofn = d->ofn;
  if (text.empty()) {
    LRESULT chosen = SendDlgItemMessageW(dialog, kFolderList, LB_GETCURSEL, 0, 0);
    // An empty name opens the selected folder. The double click is sent as a message, not called
    // directly, so that a hook sees it too.
    if (chosen >= 0) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFolderList, LBN_DBLCLK), 0);
    return;
  }
  if (HasWildcard(text)) {
    size_t slash = text.find_last_of(u'\\');
    // The folder part keeps its backslash, so "C:\*.txt" leads to "C:\" and not to a bare "C:".
    if (slash != std::u16string::npos && !ChangeFolder(dialog, d, Absolute(d, text.substr(0, slash + 1)))) {
      Warn(dialog, u"The folder does not exist.");
      return;
    }
    d->pattern = slash == std::u16string::npos ? text : text.substr(slash + 1);
    SetDlgItemTextW(dialog, kNameEdit, d->pattern.c_str());
    // ChangeFolder has already listed the folder, but with the old pattern, so it is listed again
    // after the pattern changes.
    List(dialog, d);
    return;
  }
  if ((ofn->Flags & OFN_ALLOWMULTISELECT) && text.find(u' ') != std::u16string::npos) {
    std::u16string result = d->folder;
    if (result.size() > 3 && result.back() == u'\\') result.pop_back();
    // The names start after one blank: folder "C:\docs" with "a.txt b.txt" gives "C:\docs a.txt
    // b.txt" and offset 8. Repeated blanks in the typed text shrink to one, which keeps this
    // offset right.
    size_t offset = result.size() + 1;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(u' ', start);
      if (end == std::u16string::npos) end = text.size();
      if (end > start) result += u" " + text.substr(start, end - start);
      start = end + 1;
    }
    Finish(dialog, d, result, offset);
    return;
  }
  std::u16string full = Absolute(d, text);
  if (IsFolder(full)) {
    // The folder opens; the name box keeps what the person typed.
    ChangeFolder(dialog, d, full);
    return;
  }
  size_t slash = full.find_last_of(u'\\');
  size_t nameAt = slash == std::u16string::npos ? 0 : slash + 1;
  // The default extension is added before the existence check, so "notes" with "txt" is looked up
  // and returned as "notes.txt". A dot anywhere in the name prevents it; dots in folder names are
  // skipped by starting at nameAt.
  if (full.find(u'.', nameAt) == std::u16string::npos && ofn->lpstrDefExt && ofn->lpstrDefExt[0])
    full += u"." + std::u16string(ofn->lpstrDefExt);
  // At least three characters are kept, so the parent of "C:\a.txt" is "C:\", while that of
  // "C:\docs\a.txt" is "C:\docs".
  std::u16string parent = slash == std::u16string::npos ? d->folder : full.substr(0, std::max<size_t>(slash, 3));
  if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(parent)) {
    Warn(dialog, u"The path does not exist.");
    return;
  }
  if ((ofn->Flags & OFN_FILEMUSTEXIST) && GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Warn(dialog, u"The file does not exist.");
    return;
  }
  Finish(dialog, d, full, nameAt);
}

// Fills the items from the caller's structure. The pattern has to be set before the first
// ChangeFolder, because that call already lists files with it.
void OnInit(HWND dialog, FileDialog* d) {
  OPENFILENAMEW* ofn = d->ofn;
  // The machine has drives but no network places: the network button of a
  // template is hidden, as the system hides it without a network.
  if (HWND network = GetDlgItem(dialog, psh14)) ShowWindow(network, SW_HIDE);
  if (ofn->lpstrTitle && ofn->lpstrTitle[0]) SetWindowTextW(dialog, ofn->lpstrTitle);
  HWND types = GetDlgItem(dialog, kTypeCombo);
  // The filter is a run of string pairs, a shown text and then its pattern, that ends at an empty
  // text. "Text", "*.txt", "All", "*.*" adds two combo items and the patterns "*.txt" and "*.*" at
  // the same indexes.
  for (const WCHAR* p = ofn->lpstrFilter; p && *p;) {
    const WCHAR* pattern = p + std::char_traits<char16_t>::length(p) + 1;
    if (types) SendMessageW(types, CB_ADDSTRING, 0, LPARAM(p));
    d->patterns.push_back(pattern);
    p = pattern + std::char_traits<char16_t>::length(pattern) + 1;
  }
  // nFilterIndex counts from 1, so 2 picks the second pair; 0 or a number past the last pair picks
  // the first.
  size_t index = ofn->nFilterIndex ? ofn->nFilterIndex - 1 : 0;
  if (index >= d->patterns.size()) index = 0;
  if (types && !d->patterns.empty()) SendMessageW(types, CB_SETCURSEL, index, 0);
  d->pattern = d->patterns.empty() ? u"*.*" : d->patterns[index];
  if (HWND drives = GetDlgItem(dialog, kDriveCombo)) {
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
      std::u16string root = {letter, u':', u'\\'};
      std::string host;
      std::error_code ec;
      // Only letters whose root maps to an existing host directory are offered. The error code
      // overload keeps a failed lookup from throwing, and the letter is just skipped.
      if (!MapPath(root, host) || !std::filesystem::is_directory(host, ec)) continue;
      root.pop_back();
      root[0] = UpperCase(root[0]);
      SendMessageW(drives, CB_ADDSTRING, 0, LPARAM(root.c_str()));
    }
  }
  std::u16string name = ofn->lpstrFile ? ofn->lpstrFile : u"";
  std::u16string start;
  size_t slash = name.find_last_of(u'\\');
  // The initial folder wins over the folder in the file name, which serves when the first is
  // missing or isn't a folder. Either way the folder part is cut from the name shown in the edit.
  if (ofn->lpstrInitialDir && ofn->lpstrInitialDir[0] && IsFolder(ofn->lpstrInitialDir)) start = ofn->lpstrInitialDir;
  if (slash != std::u16string::npos) {
    std::u16string folder = name.substr(0, slash + 1);
    if (start.empty() && IsFolder(folder)) start = folder;
    name.erase(0, slash + 1);
  }
  // The current directory is the last choice, used when neither start folder exists or the chosen
  // one can't be opened.
  if (start.empty() || !ChangeFolder(dialog, d, start)) ChangeFolder(dialog, d, CurrentDirectory());
  if (HasWildcard(name)) d->pattern = name;
  SetDlgItemTextW(dialog, kNameEdit, name.empty() ? d->pattern.c_str() : name.c_str());
  // A pattern in the initial file name replaces the filter's after the folder was listed, so the
  // lists are filled once more.
  List(dialog, d);
}

// The dialog's own handling of the items.
void OnCommand(HWND dialog, FileDialog* d, WORD id, WORD code) {
  switch (id) {
    case IDOK: OnOk(dialog, d); return;
    case IDCANCEL:
      g_extendedError = 0;
      EndDialog(dialog, FALSE);
      return;
    case kTypeCombo:
      if (code == CBN_SELCHANGE) {
        LRESULT type = SendDlgItemMessageW(dialog, kTypeCombo, CB_GETCURSEL, 0, 0);
        // An index without a pattern, such as one for an item a hook added to the combo, keeps the
        // pattern in use.
        if (type >= 0 && size_t(type) < d->patterns.size()) d->pattern = d->patterns[size_t(type)];
        SetDlgItemTextW(dialog, kNameEdit, d->pattern.c_str());
        List(dialog, d);
      }
      return;
    case kDriveCombo:
      if (code == CBN_SELCHANGE) {
        WCHAR drive[8] = {};
        LRESULT at = SendDlgItemMessageW(dialog, kDriveCombo, CB_GETCURSEL, 0, 0);
        if (at >= 0 && SendDlgItemMessageW(dialog, kDriveCombo, CB_GETLBTEXT, WPARAM(at), LPARAM(drive)) > 0)
          ChangeFolder(dialog, d, std::u16string(drive) + u"\\");
      }
      return;
    case kFileList:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        LRESULT at = SendDlgItemMessageW(dialog, kFileList, LB_GETCURSEL, 0, 0);
        WCHAR name[MAX_PATH] = {};
        if (at >= 0 && SendDlgItemMessageW(dialog, kFileList, LB_GETTEXT, WPARAM(at), LPARAM(name)) > 0)
          SetDlgItemTextW(dialog, kNameEdit, name);
        // The name is put in the edit first, because OnOk reads it from there. Sending IDOK as a
        // message lets a hook see a double click as it sees the button.
        if (code == LBN_DBLCLK && at >= 0) SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      }
      return;
    case kFolderList:
      if (code == LBN_DBLCLK) {
        LRESULT at = SendDlgItemMessageW(dialog, kFolderList, LB_GETCURSEL, 0, 0);
        if (at < 0) return;
        std::vector<std::u16string> path = PathFolders(d->folder);
        std::u16string target;
        // An item of the path rebuilds it up to that point: in "C:\docs\old", index 1 gives
        // "C:\docs\". Later items are subfolders and are joined to the current folder.
        if (size_t(at) < d->pathItems) {
          for (size_t i = 0; i <= size_t(at) && i < path.size(); ++i) target += path[i] + u"\\";
        } else {
          WCHAR name[MAX_PATH] = {};
          SendDlgItemMessageW(dialog, kFolderList, LB_GETTEXT, WPARAM(at), LPARAM(name));
          target = Join(d->folder, name);
        }
        ChangeFolder(dialog, d, target);
      }
      return;
    default: return;
  }
}

// Owner-drawn lists of a template show their item text.
// The dialog draws its own owner-drawn lists: the file and folder lists and
// the drive combo (its items and its closed field).
bool DrawItem(HWND dialog, const DRAWITEMSTRUCT* item) {
  if (!item) return false;
  const bool combo = item->CtlID == UINT(kDriveCombo) && item->CtlType == ODT_COMBOBOX;
  if (!combo && item->CtlID != UINT(kFolderList) && item->CtlID != UINT(kFileList)) return false;
  // The closed field of the combo is drawn in plain colours even when its item is selected.
  bool selected = (item->itemState & ODS_SELECTED) && !(item->itemState & ODS_COMBOBOXEDIT);
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An item number of -1 comes from an empty list or a combo without a selection; there is no text
  // to fetch, so the background is all that is drawn.
  if (item->itemID == UINT(-1)) return true;
  WCHAR text[MAX_PATH] = {};
  SendDlgItemMessageW(dialog, int(item->CtlID), combo ? CB_GETLBTEXT : LB_GETTEXT, item->itemID, LPARAM(text));
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT r = item->rcItem;
  r.left += 2;
  DrawTextW(item->hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return true;
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  FileDialog* d = nullptr;
  if (message == WM_INITDIALOG) {
    d = reinterpret_cast<FileDialog*>(lParam);
    // Registered before OnInit, because filling the items sends messages back to this procedure,
    // and they need the state. Messages that arrive before WM_INITDIALOG find none and get the
    // default handling.
    Dialogs()[dialog] = d;
    OnInit(dialog, d);
  } else {
    d = DialogOf(dialog);
  }
  if (!d) return FALSE;
  OPENFILENAMEW* ofn = d->ofn;
  if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
    // For WM_INITDIALOG the hook gets the caller's OPENFILENAMEW as lParam instead of the internal
    // state. OnInit has run by then, so the hook finds filled items and can change them; its
    // answer to this message is ignored.
    UINT_PTR handled = ofn->lpfnHook(dialog, message, wParam, message == WM_INITDIALOG ? LPARAM(ofn) : lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (handled) return TRUE;
    // A hook can destroy the dialog while answering 0, and then there is no window left to handle
    // the message for.
    if (!IsWindow(dialog)) return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: OnCommand(dialog, d, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DRAWITEM: return DrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure && measure->CtlType == ODT_LISTBOX) measure->itemHeight = 16;
      return TRUE;
    }
    case WM_DESTROY: Dialogs().erase(dialog); return FALSE;
    default: return FALSE;
  }
}

// The built-in template: the standard items of the old-style dialog.
std::vector<WORD> DefaultTemplate(bool save) {
  std::vector<WORD> t;
  auto dword = [&](DWORD v) {
    t.push_back(WORD(v & 0xFFFF));
    t.push_back(WORD(v >> 16));
  };
  auto text = [&](const char16_t* s) {
    for (; *s; ++s) t.push_back(*s);
    t.push_back(0);
  };
  struct Item {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD atom;  // 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box
    const char16_t* title;
  } items[] = {
      {WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 7, 150, 12, WORD(kNameEdit), 0x81, u""},
      {WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 7, 22, 150, 60, WORD(kFileList), 0x83, u""},
      {WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 165, 22, 90, 60, WORD(kFolderList), 0x83, u""},
      {WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 7, 90, 150, 80, WORD(kTypeCombo), 0x85, u""},
      {WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 165, 90, 90, 80, WORD(kDriveCombo), 0x85, u""},
      {WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 265, 7, 50, 14, IDOK, 0x80, u"OK"},
      {WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 265, 25, 50, 14, IDCANCEL, 0x80, u"Cancel"},
  };
  dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  dword(0);
  // The item count comes from the array, so an added row needs no other change. The order of the
  // rows is also the tab order.
  t.push_back(WORD(std::size(items)));
  t.push_back(0), t.push_back(0), t.push_back(322), t.push_back(110);
  t.push_back(0), t.push_back(0);
  text(save ? u"Save As" : u"Open");
  t.push_back(8);
  text(u"MS Shell Dlg");
  for (const Item& item : items) {
    // Each item record must start on a 4-byte boundary. A string can leave an odd number of words,
    // and one zero word then fills the gap.
    if (t.size() % 2) t.push_back(0);
    dword(item.style | WS_CHILD);
    dword(0);
    t.push_back(WORD(item.x)), t.push_back(WORD(item.y)), t.push_back(WORD(item.cx)), t.push_back(WORD(item.cy));
    t.push_back(item.id);
    // 0xFFFF says that a predefined class number follows instead of a class name.
    t.push_back(0xFFFF), t.push_back(item.atom);
    text(item.title);
    // Zero bytes of creation data; the word has to be there even so.
    t.push_back(0);
  }
  return t;
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, bool save) {
  g_extendedError = 0;
  // Accepts the full structure and its shorter older form. The fields used here exist in both, so
  // a member from the longer form mustn't be read without checking the size first.
  if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W)) {
    g_extendedError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // Finish ends the text with two terminators, so a buffer below two characters could never hold a
  // result.
  if (!ofn->lpstrFile || ofn->nMaxFile < 2) {
    g_extendedError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  FileDialog d;
  d.ofn = ofn;
  INT_PTR result;
  if (ofn->Flags & OFN_ENABLETEMPLATE) {
    if (!ofn->hInstance || !ofn->lpTemplateName) {
      g_extendedError = ofn->hInstance ? CDERR_NOTEMPLATE : CDERR_NOHINSTANCE;
      return FALSE;
    }
    if (!FindResourceW(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG)) {
      g_extendedError = CDERR_FINDRESFAILURE;
      return FALSE;
    }
    result = DialogBoxParamW(ofn->hInstance, ofn->lpTemplateName, ofn->hwndOwner, FileDialogProc, LPARAM(&d));
  } else {
    // The words must stay alive until the modal call returns, as the dialog is built from this
    // memory.
    std::vector<WORD> tpl = DefaultTemplate(save);
    result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tpl.data()), ofn->hwndOwner,
                                     FileDialogProc, LPARAM(&d));
  }
  if (result == -1) {
    g_extendedError = CDERR_INITIALIZATION;
    return FALSE;
  }
  // Only Finish ends the built-in handling with TRUE. A hook that ends the dialog with another
  // value makes the call return FALSE.
  return result == TRUE ? TRUE : FALSE;
}

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return RunFileDialog(ofn, false); }

WINBASEAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return RunFileDialog(ofn, true); }

WINBASEAPI DWORD WINAPI CommDlgExtendedError(void) { return g_extendedError; }

}  // extern "C"
