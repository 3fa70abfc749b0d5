// The companions' calls before their bindings exist: nothing is loaded and
// every answer says so.
#include "persistence/printer_companions.h"

int InstallDefaultPresets(SettingsContext* ctx, int ask) { return 0; }
