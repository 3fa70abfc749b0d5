// Environment fields. Only the platform, terminal-server and administrator
// bytes are written here; the others keep what the settings hold.
#include "settings/environment_fields.h"
#include "persistence/platform_tests.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

void SetEnvironmentFields(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  if (IsNt5OrLater()) SetOSKind2000(ctx);
  else SetOSKindNT40(ctx);
  SetTse(ctx, BYTE(DetectTerminalServer(ctx->printer) ? 1 : 0));
  SetAdmin(ctx, BYTE(IsUserAdministrator() ? 1 : 0));
}

void SetOSKind2000(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmOSKind, 2); }
void SetOSKindNT40(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmOSKind, 1); }
uint32_t GetOSKind(const SettingsContext* ctx) { return uint32_t(GetOptionValue(ctx, kField_zdmOSKind)); }
uint32_t GetTse(const SettingsContext* ctx) { return uint32_t(GetOptionValue(ctx, kField_zdmTSE)); }
uint32_t GetAdmin(const SettingsContext* ctx) { return uint32_t(GetOptionValue(ctx, kField_zdmAdmin)); }
void SetTse(SettingsContext* ctx, BYTE value) { SetOptionValue(ctx, kField_zdmTSE, value); }
void SetAdmin(SettingsContext* ctx, BYTE value) { SetOptionValue(ctx, kField_zdmAdmin, value); }
void SetPresentUIModeOff(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmPresentUIMode, 0); }

void ClearUpdateFlags(SettingsContext* ctx, DWORD flags) {
  if (!ctx || !ctx->workArea) return;
  DWORD* words = ctx->workArea->updateFlags;
  words[3] &= ~flags;
  DWORD undoFlags = flags & 0xF0000000u;
  for (int level = 0; level < 3; ++level) words[level] &= ~undoFlags;
}
