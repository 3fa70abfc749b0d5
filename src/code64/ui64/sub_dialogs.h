// Sub-dialogs of the property sheets and the file kinds of their file dialogs.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;

// Sub-dialog kinds and templates used here.
inline constexpr int kSubDialogKindPresetRefresh = 4;
inline constexpr int kSubDialogPresetRefresh = 1011;

// Opens a sub-dialog; its result (1 accepted) is left in the work area's
// subDialogResult. The dialog's own result, 0 when it was not shown.
int OpenSubDialog(SettingsContext* ctx, int kind, int dialogId, void* data);

// The page's file pattern ("*.zst", "*.bmp", "*.zpo", "*.kqm" or "*.*"); null
// for a page without a file kind.
const WCHAR* GetFileFilterPattern(const PageRecord* page);
// 1 when the pattern is "*.*", or when `lastFour` is '.' and the pattern's
// three letters, each in the pattern's case or upper case.
int MatchesFileExtension(const PageRecord* page, const WCHAR* lastFour);
// 1 when the path, as ANSI text, opens for reading; the file is closed at once.
int FileExists(const WCHAR* path);
