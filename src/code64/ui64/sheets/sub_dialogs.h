// Sub-dialogs of the property sheets: modal dialogs of page records, nested
// property sheets of sub-pages and the file dialogs, each under an undo
// snapshot that is kept when the user confirms and rolled back otherwise.
#pragma once
#include <windows.h>
#include "ui64/resources/model_string_ids.h"

struct SettingsContext;
struct PageRecord;

// Sub-dialog kinds used here.
inline constexpr int kSubDialogKindPresetRefresh = 4;
// Mode bits that ask for a nested property sheet of the pages sharing them.
inline constexpr int kSubDialogSheetModes = 0xF0;
// Page flag of the sub-pages that always open as a nested sheet.
inline constexpr uint32_t kNestedSheetPage = 0x20;

// File kinds of the file-dialog pages (page flags).
inline constexpr uint32_t kFileOpenPage = 0x0100;      // 4001: open, several names
inline constexpr uint32_t kFileOpenSavePage = 0x0200;  // 4002: save, import, delete
inline constexpr uint32_t kBitmapFilePage = 0x0400;    // 4003: a bitmap
inline constexpr uint32_t kOverlaySavePage = 0x0800;   // 4007: an overlay to save
inline constexpr uint32_t kOverlayFilePage = 0x1000;   // 4008: an overlay
inline constexpr uint32_t kFileSavePage = 0x2000;      // 4009: save
inline constexpr uint32_t kProfileFilePage = 0x4000;   // 4003 while a colour profile is browsed for
inline constexpr uint32_t kSpoolFolderPage = 0x8000;   // 4015: the spool folder

// Opens dialog `dialogId` (mode 4 a modal dialog or, for a sub-page, a nested
// sheet; mode bits 0xF0 a nested sheet of the pages with those flags; a
// file-dialog page its file dialog). The dialog's own result; -1 without a
// resource library, 0 without a page record. SheetApplied, and the work
// area's subDialogResult, say whether the user confirmed: then the changes
// stay, event 35 goes out, the sheet of `parent` is marked changed (not
// for the read-only dialogs) and the calling page refreshed; otherwise the
// changes are rolled back and event 34 goes out.
INT_PTR OpenSubDialog(SettingsContext* ctx, int mode, int dialogId, HWND parent);

// 1 when the page is a file dialog's (file kinds 0x0100 to 0x2000, or the
// folder chooser 0x8000); IsNotFileDialogPage is its negation.
int IsFileDialogPage(const PageRecord* page);
int IsNotFileDialogPage(const PageRecord* page);
// The page's file pattern ("*.zst", "*.bmp", "*.zpo", "*.kqm" or "*.*"); null
// for a page without a file kind.
const WCHAR* GetFileFilterPattern(const PageRecord* page);
// 1 when the pattern is "*.*", or when `lastFour` is '.' and the pattern's
// three letters, each in the pattern's case or upper case.
int MatchesFileExtension(const PageRecord* page, const WCHAR* lastFour);
// 1 when the path, as ANSI text, opens for reading; the file is closed at once.
int FileExists(const WCHAR* path);
