// Loading stored fields by block. The passes over printer data and the
// user-settings INI come with the printer-data store; until then a context
// keeps the settings it was made with.
#include "persistence/printer_data_store.h"

int LoadSettingsByClass(HANDLE printer, int selector, SettingsContext* ctx) { return 1; }
