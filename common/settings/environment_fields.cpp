// Environment fields. Only the platform, terminal-server and administrator
// bytes are written here; the others keep what the settings hold.
#include "settings/environment_fields.h"
#include "persistence/platform_tests.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"

void SetEnvironmentFields(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  if (IsNt5OrLater()) SetOSKind2000(ctx);
  else SetOSKindNT40(ctx);
  SetTse(ctx, BYTE(DetectTerminalServer(ctx->printer) ? 1 : 0));
  SetAdmin(ctx, BYTE(IsUserAdministrator() ? 1 : 0));
}

uint32_t GetOSKind(const SettingsContext* ctx) { return uint32_t(GetOptionValue(ctx, kField_zdmOSKind)); }
uint32_t GetTse(const SettingsContext* ctx) { return uint32_t(GetOptionValue(ctx, kField_zdmTSE)); }
uint32_t GetAdmin(const SettingsContext* ctx) { return uint32_t(GetOptionValue(ctx, kField_zdmAdmin)); }
void SetTse(SettingsContext* ctx, BYTE value) { SetOptionValue(ctx, kField_zdmTSE, value); }
void SetAdmin(SettingsContext* ctx, BYTE value) { SetOptionValue(ctx, kField_zdmAdmin, value); }

