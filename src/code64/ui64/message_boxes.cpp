// Messages of the user-interface library shown outside its controls. There is
// no window system to show them on yet: nothing is shown.
#include "ui64/message_boxes.h"

int ShowMessage(SettingsContext*, HWND, UINT) { return 0; }
