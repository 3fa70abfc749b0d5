// The user-size table and the free-size slots. The slots' storage in the
// work area and the user-settings INI come with the user lists; until then
// the free sizes stay in the options where they are.
#include "persistence/user_size_slots.h"

namespace {

// Paper codes of the user-size table, in slot order.
constexpr uint32_t kUserSizePapers[] = {384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 256, 448};

}  // namespace

int IsUserSizeSlotPaper(uint32_t paper, const SettingsContext* ctx) {
  if (paper == 0) return 0;
  for (uint32_t p : kUserSizePapers)
    if (p == paper) return 1;
  return 0;
}

int GetUserSizeSlot(uint32_t paper, const SettingsContext* ctx) {
  for (int slot = 0; slot < int(sizeof kUserSizePapers / sizeof kUserSizePapers[0]); ++slot)
    if (kUserSizePapers[slot] == paper) return slot;
  return 0;
}

void LoadFreeSizeList(SettingsContext* ctx) {}

uint32_t StoreFreeSizeInSlot(SettingsContext* ctx, uint32_t paper, int slot) { return paper; }

void SelectSourceFreeSizeSlot(SettingsContext* ctx, int slot) {}
