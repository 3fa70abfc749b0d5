// The name rules of the file dialogs: filters, missing and wrong extensions,
// names made absolute against the folder the dialog shows, and the folders
// the dialogs fall back to.
#pragma once
#include <windows.h>
#include <string>

struct PageRecord;

// A name with '*' or '?' is a filter, not a file.
bool IsFilterName(const std::u16string& name);
// The page's extension (".zst"), or empty for a page without one or "*.*".
std::u16string PageExtension(const PageRecord* page);
// The name with the page's extension appended when its last component has
// no '.'.
std::u16string WithExtension(const PageRecord* page, const std::u16string& name);
// 1 when the name's last four characters are the page's extension.
bool HasPageExtension(const PageRecord* page, const std::u16string& name);
// The name with its extension replaced by the page's (appended when the
// last component has none).
std::u16string WithPageExtension(const PageRecord* page, const std::u16string& name);
// The folder the dialog's folder list (1121) shows: items 0 to the selected
// one, each followed by a backslash.
std::u16string ShownFolder(HWND dialog);
// A name starting with a backslash or with a drive stays as it is; any other
// is joined to the shown folder.
std::u16string AbsoluteName(HWND dialog, const std::u16string& name);
// The path up to its last backslash; a drive root keeps its backslash.
void FolderOfPath(const WCHAR* path, WCHAR* folder, int capacity);
// The Windows folder with "\temp" appended, or the Windows folder when that
// does not exist.
void DefaultTemporaryFolder(WCHAR* folder, int capacity);
