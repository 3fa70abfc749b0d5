// The colour-matching and user-quality half of the option modules in the
// user interface: the module's commands, the colour-matching mode combo, the
// profile dialogs, and the user quality list of the print-quality page.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// The command procedure of the module row: commands 100 to 124, 308, 310, 311
// and 325; 1 for a command it knows, else 0. The profile-list commands it
// does not change go to the common procedure.
int ColorProfileModuleDialogCommand(SettingsContext* ctx, uint16_t code, void* privateData);

// Restore Defaults of the user quality's Quality tab (page 1021) or Colour
// Balance tab (page 1038), after the button's own rule: the colour matching,
// grey mode, intent, dithering and colour correction, or the brightness,
// contrast, saturation and colour balance, which the tab shows for the whole
// page or for the object being adjusted. The page's field takes its
// control's default, each object's the default the printer's settings give
// it (no symbol of the description names the fields bound per object, so
// the button's rule cannot).
void RestoreQualityTabObjectFields(SettingsContext* ctx, uint16_t pageId);

// Sets the field of the colour-matching mode combo to user profile `index`
// (value 200 + index), or, for a negative index or one not below "CmmCount",
// to the choice of the combo's first item. 0 when the combo does not exist.
int SelectIcmModeProfile(SettingsContext* ctx, int index);
// The user profile named by the field bound to the colour-matching mode combo,
// -1 when the combo is unbound or names none.
int GetBoundIcmModeProfileIndex(SettingsContext* ctx);

// Page 1006: the user quality switch 2133, the owner-drawn list 2134 and the
// edit button 2136. 1 when the message was handled.
int UserQualityMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                       LPARAM lParam);
// WM_MEASUREITEM of the user quality list: its rows are twice the height.
int MeasureUserQualityItem(WPARAM wParam, LPARAM lParam);

// 1 when the file at `path` opens for reading and its profile header names
// this system's colour engine, an RGB printer and the maker; 0 otherwise.
int CheckColorProfileSignature(const WCHAR* path);
