// The printer-data settings store. Stored settings are loaded with the store's
// passes; until then a new context keeps its default settings, and only the
// bidirectional configuration copy is merged.
#include "persistence/printer_data_store.h"
#include "persistence/bidi_settings.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

int InitPrinterState(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 1;
  if (GetOptionValue(ctx, kField_zdmServerClientMode) == 1 || !IsBidiSettingsFlagOn(ctx)) return 1;
  // A copy that could not be restored stays in the file for a later caller.
  if (!LoadBidiSettings(ctx)) return 1;
  if (RewriteBidiFlag(ctx)) {
    SaveSettingsToPrinterData(ctx->printer, ctx, 2, kSaveForce | kSaveDeviceConfiguration);
    ClearBidiSettings(ctx);
  }
  return 1;
}

// Field values are not kept in printer data yet: nothing is written.
int SaveSettingsToPrinterData(HANDLE, SettingsContext*, int, DWORD) { return 1; }
