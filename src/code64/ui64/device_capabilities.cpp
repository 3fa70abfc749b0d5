// Device-capability helpers.
#include "ui64/device_capabilities.h"
#include "settings/pjl_allowed_values.h"
#include "settings/feature_modules.h"

namespace {
constexpr DWORD kMachineTypeAt = 810;  // zdmMachineTypeColor is bit 0
constexpr uint16_t kColorLockLevel = 2;
}  // namespace

int IsColorDevice(BYTE lockByte, const DEVMODEW* devmode) {
  if (!devmode) return 0;
  // Reads a raw byte at offset 810, so the buffer behind devmode must be at least 811 bytes long.
  const BYTE machineType = reinterpret_cast<const BYTE*>(devmode)[kMachineTypeAt];
  if (!TestBit(machineType, 0)) return 0;
  // All three tests must hold for the 0: with lock byte 1, a monochrome dmColor answers 0 and a
  // colour one still answers 1.
  if (IsFeatureLevelSupported(nullptr, kColorLockLevel, nullptr) && TestBit(lockByte, 0) &&
      devmode->dmColor == DMCOLOR_MONOCHROME)
    return 0;
  return 1;
}

int HasSelectableOptionValue(SettingsContext* ctx, uint16_t fieldId) {
  int count = 0;
  return GetCommandValueList(ctx, fieldId, 0, nullptr, &count, 1) == 1 ? 1 : 0;
}

// The range test keeps the shift defined; bit 8 of 0x100 gives 0.
int TestBit(uint32_t value, int bit) { return bit >= 0 && bit < 8 ? (value >> bit) & 1 : 0; }
