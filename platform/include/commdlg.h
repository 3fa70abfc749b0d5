// The old-style common file dialogs: a modal dialog from the caller's
// template (or a built-in one) with a name edit, the file and folder lists,
// the type and drive combos, listing real folders under the machine root.
#pragma once
#include "wintypes.h"
#include "winuser.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of display text and pattern, ending with an empty text
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 uses the first pair
  LPWSTR lpstrFile;    // in: the initial name or pattern; out: the chosen path
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;
static_assert(sizeof(OPENFILENAMEW) == 152 && offsetof(OPENFILENAMEW, lpstrFile) == 48 &&
              offsetof(OPENFILENAMEW, Flags) == 96 && offsetof(OPENFILENAMEW, lCustData) == 112 &&
              offsetof(OPENFILENAMEW, lpTemplateName) == 128);
// The size of the structure without the Windows 2000 fields.
#define OPENFILENAME_SIZE_VERSION_400W offsetof(OPENFILENAMEW, pvReserved)

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000

// Items of the old-style dialog.
#define lst1 0x0460   // file list
#define lst2 0x0461   // folder list
#define cmb1 0x0470   // file type
#define cmb2 0x0471   // drives
#define edt1 0x0480   // file name
#define psh14 0x040d  // network places

// Extended errors.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

#ifdef __cplusplus
extern "C" {
#endif
// TRUE when the user chose a name (in lpstrFile); FALSE on cancel or error,
// with CommDlgExtendedError telling which (0 for a cancel).
WINBASEAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn);
WINBASEAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn);
WINBASEAPI DWORD WINAPI CommDlgExtendedError(void);
#ifdef __cplusplus
}
#endif
