// User paper sizes: the model's user-size table and the work area's slots.
#pragma once
#include <cstdint>

struct SettingsContext;

// 1 when the paper code is one of the user-size table's codes.
int IsUserSizeSlotPaper(uint32_t paper, const SettingsContext* ctx);
// The slot of a user-size paper code: 384 to 393 are slots 0 to 9, 256 and
// 448 slots 10 and 11; 0 for other codes.
int GetUserSizeSlot(uint32_t paper, const SettingsContext* ctx);
// Loads the stored free sizes once per context.
void LoadFreeSizeList(SettingsContext* ctx);
// The free size of a paper code into its slot; the code.
uint32_t StoreFreeSizeInSlot(SettingsContext* ctx, uint32_t paper, int slot);
// The slot into the source free-size options.
void SelectSourceFreeSizeSlot(SettingsContext* ctx, int slot);
