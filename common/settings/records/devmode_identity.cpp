// Telling this driver's DEVMODE from others by its private header.
#include "settings/records/devmode_identity.h"
#include <cstring>
#include "settings/catalogue/catalogue.h"
#include "settings/records/record_sizes.h"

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

const BYTE* PrivatePart(const DEVMODEW* devmode) {
  if (!devmode || devmode->dmDriverExtra <= kDriverTypeAt) return nullptr;
  return reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize;
}

const ModelInfo* Model() { return GetSettingsCatalogue()->modelInfo; }

// Build type 0 wants 0, 1 wants 1, any other accepts every type.
bool DriverTypeFits(BYTE type, uint64_t build) { return build > 1 || type == build; }

}  // namespace

int IsPrivateDevmodeSameModel(const DEVMODEW* devmode) {
  const BYTE* p = PrivatePart(devmode);
  return p && Read32(p + kTagAt) == Model()->privateTag && p[kMachineIdAt] == Model()->modelCode &&
         DriverTypeFits(p[kDriverTypeAt], Model()->driverType);
}

int IsPrivateDevmodeSameLayout(const DEVMODEW* devmode) {
  const BYTE* p = PrivatePart(devmode);
  return p && IsPrivateDevmodeSameModel(devmode) && Read32(p + kSizeAt) == kPrivateDevmodeSize;
}

int IsPrivateDevmodeCurrent(const DEVMODEW* devmode) {
  const BYTE* p = PrivatePart(devmode);
  return p && IsPrivateDevmodeSameModel(devmode) && Read32(p + kSizeAt) == GetPrivateDevmodeSize() &&
         Read32(p + kVersionAt) == Model()->privateVersion;
}
