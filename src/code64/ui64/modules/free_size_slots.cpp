// Free paper sizes on the user-interface side. The slots live in the work
// area; the sizes in sections "FreeSize%d%s" of the user-settings INI and,
// as the model's defaults, of the model-list INI.
#include "ui64/modules/free_size_slots.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/value_checks.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/ansi_text.h"
#include "settings/units/user_size_table.h"

namespace {
constexpr UINT kFreeSizeSlotTitleString = 109;
constexpr int kFreeSizeSlotTitleChars = 260;
constexpr int kSlotTextBytes = 63;
// A4 in 1/1200 inch.
constexpr INT kDefaultWidth = 9921;
constexpr INT kDefaultLength = 14031;
// Tray and orientation of a description without the two options.
constexpr INT kDefaultTray = 4;
constexpr INT kDefaultOrientation = 1;

// The stored value of a slot field the model list leaves out: the value of
// the description's default for its option, the printer's own (fixed
// numbers would stand for another tray or the other orientation in another
// description); `fallback` without the option.
INT FreeSizeDefaultValue(SettingsContext* ctx, uint16_t field, INT fallback) {
  FieldEntry* entry = FindFieldDescriptor(ctx, field);
  const LONG choice = GetOptionDefaultValue(field, ctx);
  if (!entry || choice <= 0) return fallback;
  return INT(ChoiceToFieldValue(ctx, entry, uint32_t(choice)));
}
}  // namespace

void LoadFreeSizeSlots(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  WCHAR ini[MAX_PATH + 1] = {};
  lstrcpynW(ini, GetModelListIniPath(ctx), MAX_PATH + 1);
  const INT tray = FreeSizeDefaultValue(ctx, kField_wdmFreeSizeTray, kDefaultTray);
  const INT orientation = FreeSizeDefaultValue(ctx, kField_wdmFreeSizeOrient, kDefaultOrientation);
  for (int slot = 0; slot < kRegisteredFreeSizes; ++slot) {
    FreeSizeSlot& s = ctx->workArea->userSizes[slot];
    WCHAR title[kFreeSizeSlotTitleChars], shown[kFreeSizeSlotTitleChars], section[kSectionChars];
    LoadResourceString(ctx, kFreeSizeSlotTitleString + UINT(slot), title, kFreeSizeSlotTitleChars, 0);
    LoadResourceString(ctx, kFreeSizeSlotTitleString + UINT(slot), shown, kFreeSizeSlotTitleChars, 1);
    WideToAnsi(s.defaultName, title, kSlotTextBytes);
    WideToAnsi(s.defaultNameCopy, shown, kSlotTextBytes);
    WideToAnsi(s.name, title, kSlotTextBytes);
    FormatFreeSizeSection(section, slot, ctx);
    s.width = int32_t(ReadIniInt(section, u"wdmFreeSizeWidth", kDefaultWidth, ini));
    s.length = int32_t(ReadIniInt(section, u"wdmFreeSizeLength", kDefaultLength, ini));
    s.tray = uint16_t(ReadIniInt(section, u"wdmFreeSizeTray", tray, ini));
    s.orientation = uint16_t(ReadIniInt(section, u"wdmFreeSizeOrient", orientation, ini));
  }
}

void RefreshFreeSizesAfterUpgrade(SettingsContext* ctx) {
  if (!ctx) return;
  SettingsUndoScope undo(ctx);
  for (int slot = 0; slot < kRegisteredFreeSizes; ++slot) {
    LoadFreeSizeByIndex(ctx, slot);
    SaveFreeSizeByIndex(ctx, slot);
  }
}

int GetModelFreeSizeCount(SettingsContext* ctx) {
  int count = int(ReadIniInt(GetLanguageSection(ctx), u"FreeSizeCount", 0, GetModelListIniPath(ctx)));
  return count == kRegisteredFreeSizes ? count : 0;
}

void SetFreeSizeCount(SettingsContext* ctx, int count) {
  WCHAR text[16];
  wsprintfW(text, u"%d", count);
  WriteIniString(GetLanguageSection(ctx), u"FreeSizeCount", text, GetUserSettingsIniPath(ctx));
}

int LoadModelFreeSizeByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmFreeSizeName), u"");
  SetOptionValue(ctx, kField_wdmFreeSizeWidth, 0);
  SetOptionValue(ctx, kField_wdmFreeSizeLength, 0);
  WCHAR ini[MAX_PATH + 1] = {}, section[kSectionChars];
  lstrcpynW(ini, GetModelListIniPath(ctx), MAX_PATH + 1);
  return TransferIniFileSection(ctx, ini, FormatFreeSizeSection(section, index, ctx), kTransferFreeSize, false);
}

int IsMetricFreeSizeSelected(SettingsContext* ctx) {
  return IsMetricDisplayUnit(ctx) && GetOptionValue(ctx, kField_dmPaperSize) == kPaperFreeSize ? 1 : 0;
}

int GetUserSizeTray(SettingsContext* ctx, int32_t paper, int mode) {
  if (!ctx || !ctx->workArea || !IsUserDefinedPaperSize(paper)) return 0;
  const int slot = GetUserSizeSlot(uint32_t(paper), ctx);
  if (slot < 0 || slot >= kUserSizeSlotCount) return 0;
  StoreFreeSizeInSlot(ctx, uint32_t(paper), slot);
  const uint16_t tray = ctx->workArea->userSizes[slot].tray;
  if (mode == 0) return tray;
  if (mode != 1) return 0;
  SetOptionValue(ctx, kField_dmDefaultSource, tray);
  return 1;
}
