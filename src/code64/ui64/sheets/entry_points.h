// The library's entry points: start-up, document events, the calls that
// open the document and device sheets for a caller, and the path that fills
// a DEVMODE without a sheet.
#pragma once
#include <windows.h>
#include <winddiui.h>

struct SettingsContext;

// The module handle that DllMain recorded at process attach (null before).
HINSTANCE GetUiModuleHandle();
// DllMain's work: at attach the module handle and the process locks; at
// detach the description cache, the context caches and the locks go.
BOOL UiDllMain(HINSTANCE instance, DWORD reason);

INT DocumentEventEntry(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
LONG DocumentPropertiesEntry(HWND hwnd, HANDLE printer, LPWSTR deviceName, PDEVMODEW devmodeOut,
                             PDEVMODEW devmodeIn, DWORD mode);
LONG AdvancedDocumentPropertiesEntry(HWND hwnd, HANDLE printer, LPWSTR deviceName, PDEVMODEW devmodeOut,
                                     PDEVMODEW devmodeIn);
BOOL PrinterPropertiesEntry(HWND hwnd, HANDLE printer);

// Shows a sheet through "compstui.dll" (loaded and freed around the call):
// the export's result, or -1 when the library or its export is missing.
LONG CallCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI callback, LPARAM header, DWORD* result);
// Sizes or fills the header's output DEVMODE without a sheet: the size, 1,
// or -1 when no context, no compiled description or a failed merge.
LONG NoUiDocumentProperties(DOCUMENTPROPERTYHEADER* header);
// The COM pairing of the sheets around an HTML Help file.
void InitComForHelp(SettingsContext* ctx);
void UninitComForHelp(SettingsContext* ctx);
// The call source and system kind of the private DEVMODE part for a caller's
// document-properties mode (DM_USER_DEFAULT: the printer's defaults).
void SetCallSourceAndSystem(SettingsContext* ctx, DWORD mode);
// The check of a context's stored DEVMODE when a sheet or the no-sheet path
// opens it: the model defaults where the size or the model differ, an
// upgrade where only the minor version is older.
void CheckOpenedDevmode(SettingsContext* ctx);
