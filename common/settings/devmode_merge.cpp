// The merge of an incoming DEVMODE's parts into a settings DEVMODE.
#include "settings/devmode_merge.h"
#include <algorithm>
#include <cstring>
#include "settings/context.h"
#include "settings/devmode_identity.h"
#include "settings/devmode_versions.h"
#include "settings/private_header.h"
#include "settings/record_sizes.h"

namespace {

WORD SpecVersionOfSize(WORD size) {
  switch (size) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return 0;
  }
}

}  // namespace

// The conversion items of the description run with the DEVMODE versions;
// until then nothing is upgraded.
int UpgradePrivateDevmode(DEVMODEW* devmode, SettingsContext* ctx) { return 0; }

int MergeDriverDevmode(const DEVMODEW* source, DEVMODEW* destination) {
  if (!source || !destination) return -1;
  WORD keepSize = destination->dmSize, keepExtra = destination->dmDriverExtra;
  WORD keepDriverVersion = destination->dmDriverVersion;
  // The older 188-byte form merges field by field with the DEVMODE versions;
  // until then its common leading members are taken like any other.
  std::memcpy(destination, source, std::min(source->dmSize, destination->dmSize));
  destination->dmSpecVersion = SpecVersionOfSize(keepSize) ? SpecVersionOfSize(keepSize) : destination->dmSpecVersion;
  destination->dmDriverVersion = keepDriverVersion;
  destination->dmSize = keepSize;
  destination->dmDriverExtra = keepExtra;
  if (source->dmDriverExtra != GetPrivateDevmodeSize() || source->dmDriverVersion != keepDriverVersion) return -1;
  WORD n = std::min(source->dmDriverExtra, keepExtra);
  std::memcpy(reinterpret_cast<BYTE*>(destination) + keepSize, reinterpret_cast<const BYTE*>(source) + source->dmSize,
              n);
  if (n == GetPrivateDevmodeSize()) SetSettingsBlockOffsets(reinterpret_cast<SettingsRecord*>(destination));
  return n;
}
