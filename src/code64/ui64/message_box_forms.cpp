// The message-box forms. Messages are shown once the library's message box
// exists; until then nothing is shown and the callers go on as after a box
// that was never answered.
#include "ui64/message_box_forms.h"

int ShowOkCancelMessage(SettingsContext*, HWND, UINT) { return 0; }
int ShowMessageWithText(SettingsContext*, HWND, UINT, const WCHAR*) { return 0; }
int ShowMessageWithStyle(SettingsContext*, HWND, UINT, UINT, UINT) { return 0; }
