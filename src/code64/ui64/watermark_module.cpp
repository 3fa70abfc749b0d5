// The watermark module of the pages: the stamp controls, the stamp dialogs
// and the previews. Not built yet: it answers no message and no event.
#include "ui64/module_procedures.h"

int WatermarkModuleMessageProc(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void*) { return 0; }
int WatermarkModuleNotify(SettingsContext*, int, void*, void*) { return 0; }
