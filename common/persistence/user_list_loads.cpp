// Loads of user-list entries. Settings files are not read yet: each answers
// that nothing was loaded and leaves the settings as they are.
#include "persistence/user_list_loads.h"

void ReloadSelectedStamp(SettingsContext*) {}

int LoadQualityFileByIndex(SettingsContext*, int) { return 0; }
