// Free size n of the model-list INI: the free-size section read as the set
// of a free-size list.
#include "ui64/load_model_free_size_by_index.h"
#include <windows.h>
#include "persistence/free_size_list.h"
#include "persistence/ini_access.h"
#include "persistence/settings_file_transfer.h"
#include "persistence/settings_locations.h"
#include "persistence/user_lists.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

int LoadModelFreeSizeByIndex(SettingsContext* ctx, int index) {
  if (!ctx || !ctx->workArea) return 0;
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmFreeSizeName), u"");
  SetOptionValue(ctx, kField_wdmFreeSizeWidth, 0);
  SetOptionValue(ctx, kField_wdmFreeSizeLength, 0);
  WCHAR section[kSectionChars] = {};
  FormatFreeSizeSection(section, index, ctx);
  return TransferIniFileSection(ctx, GetModelListIniPath(ctx), section, kTransferFreeSize, false);
}
