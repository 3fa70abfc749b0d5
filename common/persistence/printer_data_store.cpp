// The printer-data settings store. Stored settings are loaded with the store's
// passes; until then a new context keeps its default settings.
#include "persistence/printer_data_store.h"

ZOLP_LIBRARY_VARIANT int InitPrinterState(SettingsContext* ctx) { return 1; }
