// The standard control classes "Button", "Static" and "Edit": their styles,
// messages and notifications, and owner drawing.
#pragma once
#include "winuser.h"

// Owner drawing: WM_DRAWITEM goes to the parent with a DRAWITEMSTRUCT.
#define WM_DRAWITEM 0x002B
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
// The ODA_ values are bits that can arrive together in itemAction, so test each with & and not
// with ==.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_COMBOBOXEDIT 0x1000

// CtlType says which kind of item is drawn and so how to read the rest: for ODT_MENU, hwndItem
// carries the menu's handle instead of a window's. hDC is lent for the one message; the handler
// puts back whatever it selected into it before returning.
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *PDRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;
// The five UINTs fill 20 bytes and 4 bytes of padding bring the first handle to 24; hDC follows at
// 32, the 16-byte rectangle at 40 and itemData at 56, which makes 64.
static_assert(sizeof(DRAWITEMSTRUCT) == 64 && offsetof(DRAWITEMSTRUCT, hwndItem) == 24 &&
              offsetof(DRAWITEMSTRUCT, rcItem) == 40);

// Colours of edits (the parent's answer is the background brush).
#define WM_CTLCOLOREDIT 0x0133
#define WS_BORDER 0x00800000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_EX_CLIENTEDGE 0x00000200

// Clipboard commands of edits.
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304

// Buttons.
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
// BM_GETSTATE returns these bits together with the check state in the low two bits, so mask with
// 0x0003 before comparing: a checked button held down reads 0x0005.
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BS_3STATE 0x00000005
#define BS_AUTO3STATE 0x00000006
// The button kinds are numbers in the low four bits, not flags: 0x000B also contains the bits of
// 0x0003, so mask with 0x000F and compare. The styles from BS_LEFTTEXT on are separate bits.
#define BS_OWNERDRAW 0x0000000B
#define BS_LEFTTEXT 0x00000020
#define BS_BITMAP 0x00000080
#define BS_NOTIFY 0x00004000
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// Static controls.
#define SS_ICON 0x00000003
#define SS_OWNERDRAW 0x0000000D
#define SS_BITMAP 0x0000000E
// Static kinds are numbers too: SS_OWNERDRAW (0x0D) and SS_BITMAP (0x0E) share bits, so mask a
// style with this before comparing it.
#define SS_TYPEMASK 0x0000001F
#define SS_REALSIZECONTROL 0x00000040
#define SS_NOPREFIX 0x00000080
#define SS_NOTIFY 0x00000100
#define SS_CENTERIMAGE 0x00000200
#define SS_SUNKEN 0x00001000
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// Edits.
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL 0x0100
#define ES_READONLY 0x0800
#define ES_WANTRETURN 0x1000
#define ES_NUMBER 0x2000
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5
// Edit notifications reach the parent in the high word of WM_COMMAND's wParam, with the control's
// id in the low word.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

#ifdef __cplusplus
extern "C" {
#endif

WINBASEAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
WINBASEAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other buttons whose ids lie in first..last.
WINBASEAPI BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
// Drawn by XOR, so a second call with the same rectangle removes the first one.
WINBASEAPI BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect);

#ifdef __cplusplus
}
#endif
