// The driver's help through the HTML Help control, loaded on first use.
#pragma once
#include <windows.h>

// Calls the control's HtmlHelpW with the four arguments and returns its
// answer; null when the control cannot be loaded or has no such entry. The
// control is found through its registered class id, else as "hhctrl.ocx";
// it stays loaded for the process, and a failure holds for the process too.
HWND InvokeHtmlHelp(HWND owner, const WCHAR* helpFile, UINT command, DWORD_PTR data);
