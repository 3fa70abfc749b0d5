// User-size slots. The slot contents live with the free-size list, which the
// user lists keep; until it is loaded no code has a slot.
#include "settings/user_size_slots.h"

int IsUserSizeSlotPaper(uint32_t code) {
  if (code == 256 || code == 448) return 1;
  return code >= 384 && code <= 393 ? 1 : 0;
}

int GetUserSizeSlot(uint32_t, SettingsContext*) { return 0; }

void StoreFreeSizeInSlot(SettingsContext*, uint32_t, int) {}
