// The user-size slots: paper codes of the registered user sizes.
#pragma once
#include <cstdint>

struct SettingsContext;

// 1 when the code is one of the user-size codes (384 to 393, 256, 448).
int IsUserSizeSlotPaper(uint32_t code);
// The slot of a paper code; 0 when not found.
int GetUserSizeSlot(uint32_t code, SettingsContext* ctx);
// Stores the current free size into the slot (codes 256 and 448 only).
void StoreFreeSizeInSlot(SettingsContext* ctx, uint32_t code, int slot);
