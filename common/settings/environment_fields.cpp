// Environment fields. Only the platform, terminal-server and administrator
// bytes are written here; the others keep what the settings hold.
#include "settings/environment_fields.h"
#include "persistence/system_checks.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"
#include "settings/record_members.h"

void SetEnvironmentFields(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  if (IsNt5OrLater()) SetOSKind2000(ctx);
  else SetOSKindNT40(ctx);
  SetTse(ctx, BYTE(DetectTerminalServer(ctx->printer) ? 1 : 0));
  SetAdmin(ctx, BYTE(IsUserAdministrator() ? 1 : 0));
}


