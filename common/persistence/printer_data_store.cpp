// The printer-data settings store. Stored settings are loaded with the store's
// passes; until then a new context keeps its default settings.
#include "persistence/printer_data_store.h"
#include "settings/library_variant.h"

int InitPrinterState(SettingsContext* ctx) {
  if (auto own = GetLibraryVariant().initPrinterState) return own(ctx);
  return 1;
}
