// Quality lists after a driver upgrade: each loaded and stored again.
#include "ui64/refresh_quality_files_after_upgrade.h"
#include "persistence/user_lists.h"
#include "settings/settings_undo.h"

void RefreshQualityFilesAfterUpgrade(SettingsContext* ctx) {
  if (!ctx || !PushSettingsUndo(ctx)) return;
  for (int i = 0, n = GetQualityListCount(ctx); i < n; ++i)
    if (LoadQualityFileByIndex(ctx, i)) SaveQualityFileByIndex(ctx, i);
  PopSettingsUndo(ctx, 1);
}
