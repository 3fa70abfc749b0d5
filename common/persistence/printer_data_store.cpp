// The printer-data settings store. Stored settings are loaded with the store's
// passes; until then a new context keeps its default settings.
#include "persistence/printer_data_store.h"

int InitPrinterState(SettingsContext* ctx) { return 1; }

int LoadSettingsByClass(HANDLE printer, int storageClass, SettingsContext* ctx) { return 1; }

int SaveBlockCSettings(SettingsContext* ctx) { return 1; }

// Nothing is written until the store's value formats exist.
int WriteSettingField(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath) { return 0; }
