// The registered user paper sizes that the user lists load into a context.
#pragma once
#include <cstdint>

struct SettingsContext;

struct UserSizeSlot {
  char name[65];  // display name, ANSI
  int32_t width;  // 1200-dpi dots
  int32_t length;
  int16_t tray;
  int16_t orientation;
};

constexpr int kUserSizeSlotCount = 10;

// Slot n (0 to 9), or null when no size is registered there.
const UserSizeSlot* GetUserSizeSlot(SettingsContext* ctx, int n);
