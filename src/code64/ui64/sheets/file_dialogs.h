// The file dialogs of the file-dialog pages: the block they are shown from,
// its preparation from the page's kind, the dialog itself with the hook that
// checks the chosen names, and the last folder of each kind.
#pragma once
#include <windows.h>
#include <commdlg.h>

struct SettingsContext;
struct PageRecord;

inline constexpr int kFileDialogTextChars = 1025;
inline constexpr int kLastFolderChars = 260;

// Operations the hook leaves for the sub-dialog to carry out.
inline constexpr WORD kFileButtonSave = 5001;  // save, or export
inline constexpr WORD kFileButtonImport = 5002;
inline constexpr WORD kFileButtonDelete = 5003;

// One allocation: the dialog's structure and its four text buffers.
struct FileDialogBlock {
  OPENFILENAMEW ofn;
  WCHAR file[kFileDialogTextChars];
  WCHAR folder[kFileDialogTextChars];
  WCHAR title[kFileDialogTextChars];
  WCHAR filter[kFileDialogTextChars];
};

// Fills the structure of a block whose owner, instance, template, hook,
// custom data and buffers are set: flags, title, filter, file name and the
// initial folder, by the page's kind.
void PrepareFileDialog(SettingsContext* ctx, PageRecord* page, FileDialogBlock* block);
// Shows it (a save dialog for pages 4002 and 4009) and stores what was
// chosen where the page keeps it; the dialog's result.
BOOL RunFileDialog(SettingsContext* ctx, PageRecord* page, FileDialogBlock* block, WCHAR* file);
// The hook of the file dialogs: non-zero when it handled the message.
UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The hook of the colour-profile browse dialog (file kind 0x4000).
UINT_PTR CALLBACK ColorProfileOpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The last-folder key of the page's kind, or null.
const WCHAR* GetLastFolderKey(const PageRecord* page);
// The remembered folder (buffer of 260 characters); empty when none.
void ReadLastFolder(SettingsContext* ctx, const PageRecord* page, WCHAR* buffer);
// Remembers the folder of `path` (up to its last backslash; a drive root
// keeps its backslash).
void SaveLastFolder(SettingsContext* ctx, const PageRecord* page, const WCHAR* path);
