// The window manager's list and bar controls and popup menus: combo boxes,
// list boxes, scroll-bar controls, owner drawing, and menus made in code or
// loaded from resources. Included by winuser.h.
#pragma once

// Messages of these controls to their parent.
#define WM_MEASUREITEM 0x002C
// For both scroll messages the low word of wParam is an SB_ request such as SB_LINEDOWN, and the
// high word is the position for the two thumb requests only. lParam is the scroll-bar control, or
// null for a window's own bar.
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212

// Owner drawing (WM_DRAWITEM and its records are in winuser_controls.h):
// the size of an item asked of the parent.
typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *PMEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;
// Five UINTs make 20 bytes; 4 bytes of padding align the 8-byte itemData at 24.
static_assert(sizeof(MEASUREITEMSTRUCT) == 32 && offsetof(MEASUREITEMSTRUCT, itemData) == 24);

// Combo boxes ("ComboBox").
#define VK_F4 0x73  // drops and closes a combo box
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
// The three kinds are numbers in the low two bits: 3 is also CBS_SIMPLE | CBS_DROPDOWN, so mask
// with 3 and compare instead of testing one bit.
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_OWNERDRAWVARIABLE 0x0020
#define CBS_AUTOHSCROLL 0x0040
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
#define CBS_NOINTEGRALHEIGHT 0x0400

#define CB_OKAY 0
// Besides failure, CB_GETCURSEL gives this when nothing is selected, so check for it before using
// the result as an index.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
// This message carries no buffer size. Ask CB_GETLBTEXTLEN first and allow one more character for
// the terminator.
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETDROPPEDSTATE 0x0157
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List boxes ("ListBox").
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWFIXED 0x0010
#define LBS_OWNERDRAWVARIABLE 0x0020
#define LBS_HASSTRINGS 0x0040
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_MULTICOLUMN 0x0200
#define LBS_WANTKEYBOARDINPUT 0x0400
#define LBS_DISABLENOSCROLL 0x1000
// LBS_NOTIFY | LBS_SORT (0x0003) with WS_VSCROLL (0x00200000) and WS_BORDER (0x00800000). A list
// box made with it sorts its strings, so an added item's index is the one LB_ADDSTRING returns,
// not the end of the list.
#define LBS_STANDARD 0x00A00003

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_ITEMFROMPOINT 0x01A9

// List box and combo box codes do not match: out of space is -2 here but -1 for CBN_ERRSPACE, and
// 4 is focus gained here but CBN_KILLFOCUS there. Know the sending control before reading the
// code.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Scroll bars ("ScrollBar") and the scroll bars of a window.
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001

// These choose a bar, while the SB_ values from SB_LINEUP on are scroll requests. The numbers
// overlap (SB_VERT and SB_LINEDOWN are both 1), so only the parameter they are passed in tells
// them apart.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
// The horizontal names repeat the vertical values, so one switch can serve both directions but
// cannot list both names as separate cases.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002
#define ESB_DISABLE_LTUP ESB_DISABLE_LEFT
#define ESB_DISABLE_RTDN ESB_DISABLE_RIGHT

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// Adds up to 0x0017. SIF_DISABLENOSCROLL (0x0008) is left out because it is an option of setting a
// bar, not a member to copy.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

// The caller fills cbSize and fMask before either call; fMask names the members that count. With a
// page set, the highest position is nMax - nPage + 1: a range of 0 to 99 with a page of 10 scrolls
// to 90 at most. nTrackPos is for reading during a thumb drag and is ignored when setting.
typedef struct tagSCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
static_assert(sizeof(SCROLLINFO) == 28 && offsetof(SCROLLINFO, nTrackPos) == 24);

// Metrics (GetSystemMetrics).
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXHTHUMB 10
#define SM_CYVTHUMB 9

// Menus made in code.
#define MF_ENABLED 0x00000000
// MF_ENABLED and MF_UNCHECKED are 0, the absence of the other bits, so testing them with & never
// succeeds; test for the grayed or checked bit instead.
#define MF_UNCHECKED 0x00000000
#define MF_BITMAP 0x00000004
#define MF_OWNERDRAW 0x00000100
#define MF_DEFAULT 0x00001000

#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_GRAYED 0x00000003
// Equal to MFS_GRAYED, so through fState a disabled item cannot be told from a grayed one.
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_DEFAULT MF_DEFAULT

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

// fMask selects which members are read or written, and cbSize must be set first. When text is
// fetched, cch goes in as the buffer's capacity in characters and comes back as the length without
// the terminator; a null dwTypeData asks for the length alone, so allocate one more than it
// returns.
typedef struct tagMENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
} MENUITEMINFOW, *LPMENUITEMINFOW;
typedef const MENUITEMINFOW* LPCMENUITEMINFOW;
// Padding appears twice: after the five UINTs (20 to 24) and after cch (68 to 72), so that
// hbmpItem is aligned and the size comes to 80.
static_assert(sizeof(MENUITEMINFOW) == 80 && offsetof(MENUITEMINFOW, hSubMenu) == 24 &&
              offsetof(MENUITEMINFOW, dwItemData) == 48 && offsetof(MENUITEMINFOW, cch) == 64);

// TrackPopupMenu flags.
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
// Turns the BOOL result of TrackPopupMenu into the chosen item's id, with 0 for no choice, so an
// item with id 0 cannot be recognised this way.
#define TPM_RETURNCMD 0x0100

typedef struct tagTPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;
// 4 bytes and a 16-byte RECT with no padding, since a RECT needs only 4-byte alignment.
static_assert(sizeof(TPMPARAMS) == 20);

#ifdef __cplusplus
extern "C" {
#endif

// Scroll bars: SB_CTL addresses a scroll-bar control; SB_HORZ and SB_VERT
// the standard bars of a window, which hold their values only.
WINBASEAPI int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
WINBASEAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
// Returns the previous position, so a 0 may be a valid answer and not a failure.
WINBASEAPI int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
WINBASEAPI int WINAPI GetScrollPos(HWND hwnd, int bar);
WINBASEAPI BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
WINBASEAPI BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT minimum, LPINT maximum);
// bar takes an SB_ selector, SB_BOTH included, and arrows an ESB_ value naming what to disable;
// ESB_ENABLE_BOTH (0) turns both arrows on again.
WINBASEAPI BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
WINBASEAPI int WINAPI GetSystemMetrics(int index);

// Menus. TrackPopupMenu is a blocking point of the test driver: it waits
// for a script step to choose an item (or for the script to run out, which
// dismisses the menu).
WINBASEAPI HMENU WINAPI CreateMenu(void);
WINBASEAPI HMENU WINAPI CreatePopupMenu(void);
// With MF_POPUP, idOrSubMenu is the submenu's handle instead of a command id. An attached submenu
// is destroyed along with its parent menu.
WINBASEAPI BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text);
WINBASEAPI BOOL WINAPI InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text);
WINBASEAPI BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
WINBASEAPI BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
WINBASEAPI BOOL WINAPI SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
// Detaches the item but leaves its submenu alive, to be reused or destroyed by the caller;
// DeleteMenu destroys the submenu too, and its handle must not be used afterwards.
WINBASEAPI BOOL WINAPI RemoveMenu(HMENU menu, UINT item, UINT flags);
WINBASEAPI BOOL WINAPI DeleteMenu(HMENU menu, UINT item, UINT flags);
// The previous check state (MF_CHECKED or MF_UNCHECKED), -1 without the item.
WINBASEAPI DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), -1 without the item.
WINBASEAPI BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
WINBASEAPI BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                      const RECT* reserved2);
WINBASEAPI BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
WINBASEAPI BOOL WINAPI EndMenu(void);

#ifdef __cplusplus
}
#endif
