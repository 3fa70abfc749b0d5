// The user-size table: which user paper code lives in which user-size slot of
// the work area.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Paper codes of the user sizes.
constexpr uint32_t kPaperFreeSize = 256;
constexpr uint32_t kPaperUserSizeFirst = 384;
constexpr uint32_t kPaperUserSizeLast = 393;
constexpr uint32_t kPaperOutputFreeSize = 448;

// True for the registered user sizes 384 to 393.
int IsUserPaperSize(uint32_t paper);
// The number of registered sizes (10) and of slots in use (12).
int GetRegisteredUserSizeCount(SettingsContext* ctx);
int GetUserSizeSlotCount(SettingsContext* ctx);
// The paper code of a slot among the first `rowCount` rows; 0 when the slot is
// larger than the count or not in the table.
uint32_t GetUserSizeCodeOfSlot(int slot, int rowCount, SettingsContext* ctx);
// The slot of a paper code; 0 when it has none.
int GetUserSizeSlot(uint32_t paper, SettingsContext* ctx);
// For the free sizes 256 and 448: the slot takes its title from the resource
// string and its size, tray and orientation from the free-size fields.
void StoreFreeSizeInSlot(SettingsContext* ctx, uint32_t paper, int slot);
