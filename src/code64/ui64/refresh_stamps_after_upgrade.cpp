// Stamps after a driver upgrade: each loaded and stored again.
#include "ui64/refresh_stamps_after_upgrade.h"
#include "persistence/user_lists.h"
#include "settings/settings_undo.h"

void RefreshStampsAfterUpgrade(SettingsContext* ctx) {
  if (!ctx || !PushSettingsUndo(ctx)) return;
  for (int i = 0, n = GetStampCount(ctx); i < n; ++i)
    if (LoadStampByIndex(ctx, i)) SaveStampByIndex(ctx, i);
  PopSettingsUndo(ctx, 1);
}
