// Stamp n of the model-list INI: the stamp section read as the set of a
// stamp list.
#include "ui64/load_model_stamp_by_index.h"
#include <windows.h>
#include "persistence/ini_access.h"
#include "persistence/settings_file_transfer.h"
#include "persistence/settings_locations.h"
#include "persistence/user_lists.h"
#include "settings/context.h"

int LoadModelStampByIndex(SettingsContext* ctx, int index) {
  if (!ctx || !ctx->workArea) return 0;
  WCHAR section[kSectionChars] = {};
  FormatStampSection(section, index, ctx);
  return TransferIniFileSection(ctx, GetModelListIniPath(ctx), section, kTransferStamp, false);
}
