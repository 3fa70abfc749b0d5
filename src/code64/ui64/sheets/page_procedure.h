// The window procedures of the sheet pages and sub-dialogs: the page record
// and its controls tied to the window, every message offered to the option
// modules first, the layout pass, the extra save buttons, the sub-dialog
// buttons, help, and apply with its final check and commit.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;

// Private messages and command ids of the pages.
inline constexpr WORD kPressOkCommand = WM_APP + 3;  // a WM_COMMAND id: press the sheet's OK
inline constexpr UINT kLayoutMessage = WM_APP + 6;   // posted at the end of WM_INITDIALOG
inline constexpr WORD kPresetSaveButton = 11111;     // the extra button: save as a new preset
inline constexpr WORD kNamedSaveButton = 22222;      // OK turned into: save under the typed name
inline constexpr WORD kHelpMenuItem = 20004;
// Update flags the pages read.
inline constexpr DWORD kUpdateAddPreset = 0x80000000;
inline constexpr DWORD kUpdateOverwritePreset = 0x40000000;
inline constexpr DWORD kUpdatePresetSave = 0x10000000;
inline constexpr DWORD kUpdateReloadFreeSizes = 0x4000000;
inline constexpr DWORD kUpdateExtraButtonMode = 0x800000;
// Control flag-word bits the pages read.
inline constexpr DWORD kControlCountsAsPresetSave = 0x2000000;
inline constexpr DWORD kControlNoContextHelp = 0x20000000;

// The page's dialog window while it exists, else null.
HWND GetPageWindow(const PageRecord* page);
void SetPageWindow(PageRecord* page, HWND window);

// The pfnDlgProc of every property-sheet page: at WM_INITDIALOG (lParam the
// PROPSHEETPAGEW, whose lParam is the context) it adds or relabels the extra
// buttons the update flags ask for and hides the page's children; every
// message then goes to CommonDialogProc.
INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog procedure of pages and sub-dialogs; at WM_INITDIALOG lParam is
// the settings context.
INT_PTR CALLBACK CommonDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The layout pass: scales the children down once when they overflow the
// client area less 3 pixels, shows the unbound ones, enables the page and
// refreshes it.
void LayoutPage(SettingsContext* ctx, HWND window);
