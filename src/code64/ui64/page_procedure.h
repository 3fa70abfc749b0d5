// The window procedure of the sheet pages and sub-dialogs.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;

// The page's dialog window while it exists (the first user-interface slot of
// the page record), else null.
HWND GetPageWindow(const PageRecord* page);
void SetPageWindow(PageRecord* page, HWND window);
// The context's page record of that template id, or null.
PageRecord* FindPageRecord(SettingsContext* ctx, WORD templateId);

// At WM_INITDIALOG the context comes from the PROPSHEETPAGEW in lParam and
// is kept in the window's DWLP_USER slot; the first page initialised is the
// one whose apply commits. PSN_APPLY records that the user applied the
// settings, PSN_RESET that they did not. Controls are not bound yet.
INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
