// DEVMODE loading. The copy is bounded by the record and by the DEVMODE's own
// sizes, and the private part is taken only when its header names this
// driver; validation and the derived settings come with the merge.
#include "settings/devmode_load.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include "settings/context.h"
#include "settings/default_devmode.h"
#include "settings/private_header.h"

namespace {

constexpr DWORD kPrivateSizeOffset = kHeaderPrivateSizeAt - kPublicDevmodeSize;

bool CarriesOwnPrivatePart(const DEVMODEW* devmode) {
  if (devmode->dmDriverExtra != kPrivateDevmodeSize) return false;
  const BYTE* priv = reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize;
  uint32_t privateSize;
  std::memcpy(&privateSize, priv + kPrivateSizeOffset, 4);
  return std::memcmp(priv, "ZOLP", 4) == 0 && privateSize == kPrivateDevmodeSize;
}

}  // namespace

int DevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags) {
  if (!ctx || !ctx->record || !devmode) return 0;
  if (devmode->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || devmode->dmSize > kPublicDevmodeSize)
    return 0;
  auto* own = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
  DEVMODEW kept = *own;
  std::memcpy(own, devmode, devmode->dmSize);
  own->dmSpecVersion = kept.dmSpecVersion;
  own->dmDriverVersion = kept.dmDriverVersion;
  own->dmSize = kept.dmSize;
  own->dmDriverExtra = kept.dmDriverExtra;
  if (CarriesOwnPrivatePart(devmode)) {
    std::memcpy(ctx->record->bytes + kPublicDevmodeSize, reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize,
                kPrivateDevmodeSize);
    SetSettingsBlockOffsets(ctx->record);
  }
  return 1;
}

int BuildModelDefaultSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  SettingsRecord* defaults = BuildDefaultDevmode(ctx, 3);
  if (!defaults) return 0;
  std::memcpy(ctx->record, defaults, sizeof(SettingsRecord));
  FreeZeroed(defaults);
  return 1;
}
