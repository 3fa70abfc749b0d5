// The colour-matching and user-quality controls and dialogs. Not built yet:
// they answer no message.
#include "ui64/module_procedures.h"
#include "ui64/file_dialogs.h"

int ColorProfileModuleMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }

// The browse dialog of the profiles checks its names as every file dialog
// does; the profile's own header is not checked yet.
UINT_PTR CALLBACK ColorProfileOpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return FileDialogHookProc(dialog, message, wParam, lParam);
}
