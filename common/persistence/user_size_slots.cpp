// User paper-size slots. The user lists do not load registered sizes into a
// context yet, so every slot is empty.
#include "persistence/user_size_slots.h"

const UserSizeSlot* GetUserSizeSlot(SettingsContext*, int) { return nullptr; }
