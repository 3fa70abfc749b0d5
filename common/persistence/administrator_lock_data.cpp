// Administrator lock data, special-function switches and custom media.
#include "persistence/administrator_lock_data.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/library_variant.h"

int LoadLockDefaultData(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->defaultCopy) return 0;
  DWORD type = 0, needed = 0;
  return GetPrinterDataW(printer, kLockDefaultDataValue, &type, ctx->workArea->defaultCopy->bytes,
                         sizeof(SettingsRecord), &needed) == ERROR_SUCCESS;
}

int SaveLockDefaultData(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->defaultCopy) return 0;
  if (!GetLibraryVariant().savesLockData) return LoadLockDefaultData(printer, ctx);
  return SetPrinterDataW(printer, kLockDefaultDataValue, REG_BINARY, ctx->workArea->defaultCopy->bytes,
                         sizeof(SettingsRecord)) == ERROR_SUCCESS;
}

// The switches come from the model's user information file, which is not read
// yet: every switch is 0, as for a model that names no such file.
void LoadSpecialFunctions(SettingsContext* ctx) {
  for (uint32_t id = kField_wdmSpecial1; id <= kField_wdmSpecial16; ++id) SetOptionValue(ctx, uint16_t(id), 0);
}

// The stored table is not kept yet; the slots keep their values.
int LoadCustomMedia(HANDLE, SettingsContext*) { return 0; }
int SaveCustomMedia(HANDLE, SettingsContext*) { return 0; }
