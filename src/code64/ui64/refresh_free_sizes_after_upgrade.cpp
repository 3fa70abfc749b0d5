// Free sizes after a driver upgrade: each stored slot loaded and stored again.
#include "ui64/refresh_free_sizes_after_upgrade.h"
#include "persistence/free_size_list.h"
#include "persistence/ini_access.h"
#include "persistence/settings_locations.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/settings_undo.h"

void RefreshFreeSizesAfterUpgrade(SettingsContext* ctx) {
  // Loading a slot goes through the context's settings, so they are pushed first; after a
  // successful push every path reaches the pop.
  if (!ctx || !PushSettingsUndo(ctx)) return;
  const WCHAR* widthKey = GetFieldIniKey(ctx, kField_wdmFreeSizeWidth);
  for (int i = 0, n = GetFreeSizeSlotCount(ctx); i < n && widthKey; ++i) {
    WCHAR section[kSectionChars] = {}, width[32] = {};
    FormatFreeSizeSection(section, i, ctx);
    // A slot whose width cannot be read is passed over, so nothing is stored for it.
    if (!ReadIniString(section, widthKey, u"", width, 32, GetUserSettingsIniPath(ctx))) continue;
    LoadFreeSizeByIndex(ctx, i);
    SaveFreeSizeByIndex(ctx, i);
  }
  PopSettingsUndo(ctx, 1);
}
