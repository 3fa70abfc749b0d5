// Telling this driver's DEVMODE from others by its private header.
#include "settings/devmode_identity.h"
#include <cstring>
#include "settings/catalogue.h"
#include "settings/record_sizes.h"

namespace {

// Positions inside the private part (the DEVMODE position less the 220-byte
// public part).
constexpr DWORD kTagAt = 349 - kPublicDevmodeSize;
constexpr DWORD kSizeAt = 353 - kPublicDevmodeSize;
constexpr DWORD kVersionAt = 357 - kPublicDevmodeSize;
constexpr DWORD kMachineIdAt = 368 - kPublicDevmodeSize;
constexpr DWORD kDriverTypeAt = 811 - kPublicDevmodeSize;

uint32_t Read32(const BYTE* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Build type 0 wants 0, 1 wants 1, any other accepts every type.
bool DriverTypeFits(BYTE type, uint64_t build) { return build > 1 || type == build; }

}  // namespace

int IsPrivateDevmodeSameModel(const DEVMODEW* devmode) {
  if (!devmode || devmode->dmDriverExtra <= kDriverTypeAt) return 0;
  const BYTE* privatePart = reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize;
  const ModelInfo* model = GetSettingsCatalogue()->modelInfo;
  return Read32(privatePart + kTagAt) == model->privateTag && privatePart[kMachineIdAt] == model->modelCode &&
         DriverTypeFits(privatePart[kDriverTypeAt], model->driverType);
}

int IsPrivateDevmodeSameLayout(const DEVMODEW* devmode) {
  if (!IsPrivateDevmodeSameModel(devmode)) return 0;
  const BYTE* privatePart = reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize;
  return Read32(privatePart + kSizeAt) == kPrivateDevmodeSize;
}

int IsPrivateDevmodeCurrent(const DEVMODEW* devmode) {
  if (!IsPrivateDevmodeSameLayout(devmode)) return 0;
  const BYTE* privatePart = reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize;
  return Read32(privatePart + kVersionAt) == GetSettingsCatalogue()->modelInfo->privateVersion;
}
