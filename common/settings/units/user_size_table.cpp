// The user-size table.
#include "settings/units/user_size_table.h"

#include <iterator>
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/common_services.h"
#include "settings/text/ansi_text.h"

namespace {
// Maps user paper codes to slots of the work area and back through one fixed table, and fills a
// slot for the two free sizes. The first ten rows hold the registered codes and the last two the
// free sizes, so the slot count is the registered count plus two. Storing a free size reads the
// current option fields, so these have to be set before the call.
struct UserSizeRow {
  int slot;
  uint32_t paper;
};
constexpr UserSizeRow kUserSizes[kUserSizeSlotCount] = {
    {0, 384},
    {1, 385},
    {2, 386},
    {3, 387},
    {4, 388},
    {5, 389},
    {6, 390},
    {7, 391},
    {8, 392},
    {9, 393},
    {10, kPaperFreeSize},
    {11, kPaperOutputFreeSize},
};
constexpr int kRegisteredUserSizes = 10;
constexpr UINT kFreeSizeTitle = 752;
constexpr UINT kOutputFreeSizeTitle = 753;
}  // namespace

int IsUserPaperSize(uint32_t paper) { return paper >= kPaperUserSizeFirst && paper <= kPaperUserSizeLast; }

int GetRegisteredUserSizeCount(SettingsContext*) { return kRegisteredUserSizes; }

int GetUserSizeSlotCount(SettingsContext* ctx) { return GetRegisteredUserSizeCount(ctx) + 2; }

uint32_t GetUserSizeCodeOfSlot(int slot, int rowCount, SettingsContext*) {
  if (slot > rowCount) return 0;
  for (int i = 0; i < rowCount && i < int(std::size(kUserSizes)); ++i)
    if (kUserSizes[i].slot == slot) return kUserSizes[i].paper;
  return 0;
}

// Slot 0 belongs to code 384, so a 0 answer does not by itself mean that the paper has no slot:
// 384 and 400 both give 0. Test the code against the table first.
int GetUserSizeSlot(uint32_t paper, SettingsContext* ctx) {
  for (int i = 0; i < GetUserSizeSlotCount(ctx); ++i)
    if (kUserSizes[i].paper == paper) return kUserSizes[i].slot;
  return 0;
}

void StoreFreeSizeInSlot(SettingsContext* ctx, uint32_t paper, int slot) {
  if (paper != kPaperFreeSize && paper != kPaperOutputFreeSize) return;
  // The slot is checked only against the table size, not against the paper code, so the caller
  // decides which slot a free size fills.
  if (!ctx || !ctx->workArea || slot < 0 || slot >= kUserSizeSlotCount) return;
  bool input = paper == kPaperFreeSize;
  FreeSizeSlot& s = ctx->workArea->userSizes[slot];
  WCHAR title[64] = {};
  GetCommonServices().loadResourceString(ctx, input ? kFreeSizeTitle : kOutputFreeSizeTitle, title, 64, 0);
  WideToAnsi(s.name, title, sizeof s.name - 1);
  s.width = int32_t(GetOptionChoice(ctx, input ? kField_zdmPaperFreeSizeWidth : kField_zdmPrintFreeSizeWidth));
  s.length = int32_t(GetOptionChoice(ctx, input ? kField_zdmPaperFreeSizeLength : kField_zdmPrintFreeSizeLength));
  s.tray = uint16_t(GetOptionValue(ctx, input ? kField_zdmPaperFreeSizeTray : kField_zdmPrintFreeSizeTray));
  s.orientation = uint16_t(GetOptionValue(ctx, input ? kField_zdmPaperFreeSizeOrient : kField_zdmPrintFreeSizeOrient));
}
