// The clipboard: one per machine session, opened by one window at a time.
// Data handed over with SetClipboardData belongs to the clipboard (it is
// freed with GlobalFree when replaced or emptied); GetClipboardData lends a
// handle the caller must not free. Text is offered in both CF_TEXT (ANSI code
// page) and CF_UNICODETEXT whichever of the two was set.
#pragma once
#include "winuser.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13

#ifdef __cplusplus
extern "C" {
#endif

WINBASEAPI BOOL WINAPI OpenClipboard(HWND owner);
WINBASEAPI BOOL WINAPI CloseClipboard(void);
WINBASEAPI BOOL WINAPI EmptyClipboard(void);
WINBASEAPI HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
WINBASEAPI HANDLE WINAPI GetClipboardData(UINT format);
WINBASEAPI BOOL WINAPI IsClipboardFormatAvailable(UINT format);
WINBASEAPI int WINAPI CountClipboardFormats(void);
WINBASEAPI HWND WINAPI GetClipboardOwner(void);

#ifdef __cplusplus
}
#endif
