// Bringing a page's controls in line with the settings and the constraints.
#pragma once
#include <windows.h>

struct SettingsContext;
// Flag-word bit of the lists that a change of the constraints does not
// re-initialise.
inline constexpr uint32_t kControlNoConstraintReinit = 0x4000000;
struct PageRecord;

// Keeps the preset choice honest, hides, disables and updates the controls of
// the page, sets the information icons beside controls disabled for a stated
// reason and moves the focus off a disabled window; all = 1 treats every field
// as changed. Nothing while the page waits for its layout pass or while a
// refresh runs already. Ends with every field's change bits cleared.
void RefreshPage(SettingsContext* ctx, PageRecord* page, int all);
// 1 when any field entry's change bits (0-1) are set; ClearFieldChanges
// clears them.
int AnyFieldChanged(SettingsContext* ctx);
// Window procedure of the information icons: picture 7006, a hand cursor,
// and the control's information text in a message box on a click or space.
LRESULT CALLBACK InfoIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
