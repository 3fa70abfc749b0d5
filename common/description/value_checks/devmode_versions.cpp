// DEVMODE versions, upgrade and merge.
#include "description/value_checks/devmode_versions.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "description/evaluator/actions.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"

namespace {

// Identifies a DEVMODE's layout and version, and upgrades or merges it accordingly. The private
// part begins where the record's own dmSize ends, so offsets into it follow that member, and both
// merges check the size members before they copy. Both then end in one copy routine, with a flag
// saying whether a foreign private part is refused. An upgrade works on the context's settings
// instead, running the conversion rules version by version and stamping the current version last.
constexpr WORD kSpecVersion351 = 0x320;

// 0 (incompatible) when the private part is too short to hold it.
DWORD PrivateVersionOf(const DEVMODEW* devmode) {
  DWORD version;
  if (devmode->dmDriverExtra < kHeaderPrivateVersionAt - kPublicDevmodeSize + sizeof version) return 0;
  // The header offset counts from the start of a full record, so the public size is subtracted to
  // get the place inside the private part. memcpy is used because a dmSize of any value may leave
  // the address unaligned.
  std::memcpy(&version, reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize + (kHeaderPrivateVersionAt - kPublicDevmodeSize), sizeof version);
  return version;
}

// Copies the public part and, unless checked out, the private part; the
// destination keeps its own size members and its specification version.
int CopyDevmodeParts(const DEVMODEW* source, DEVMODEW* destination, bool privateOnlyWhenOurs) {
  // These four are saved before the move, which overwrites them; the specification version is also
  // derived from the destination's own dmSize.
  WORD destinationSpec = GetDevmodeSpecVersion(destination);
  WORD keptDriverVersion = destination->dmDriverVersion;
  WORD keptSize = destination->dmSize;
  WORD keptExtra = destination->dmDriverExtra;
  // A 188-byte source copied into a 220-byte destination fills 188 bytes and leaves the last 32 as
  // they were.
  size_t publicLength = std::min(source->dmSize, destination->dmSize);
  std::memmove(destination, source, publicLength);
  destination->dmDriverVersion = keptDriverVersion;
  destination->dmSize = keptSize;
  destination->dmDriverExtra = keptExtra;
  destination->dmSpecVersion = destinationSpec;
  // The public part has already been copied when this returns -1, so the destination is changed
  // either way. Its driver version was restored above, so the comparison is with its own.
  if (privateOnlyWhenOurs &&
      (source->dmDriverExtra != kPrivateDevmodeSize || source->dmDriverVersion != destination->dmDriverVersion))
    return -1;
  size_t privateLength = std::min(destination->dmDriverExtra, source->dmDriverExtra);
  std::memmove(reinterpret_cast<BYTE*>(destination) + destination->dmSize,
               reinterpret_cast<const BYTE*>(source) + source->dmSize, privateLength);
  // A whole private part of this layout names its blocks anew.
  if (privateLength == kPrivateDevmodeSize && destination->dmSize == kPublicDevmodeSize)
    SetSettingsBlockOffsets(reinterpret_cast<SettingsRecord*>(destination));
  return int(publicLength + privateLength);
}

}  // namespace

bool IsDevmodeSizeClaimSound(const DEVMODEW* devmode, size_t held) {
  // Both size members lie before dmFields, so this many bytes must be held before they can be
  // read.
  if (!devmode || held < offsetof(DEVMODEW, dmFields)) return false;
  if (devmode->dmSize < kShortestPublicDevmodeSize) return false;
  return size_t(devmode->dmSize) + devmode->dmDriverExtra <= held;
}

WORD GetDevmodeSpecVersion(const DEVMODEW* devmode) {
  if (!devmode) return 0;
  switch (devmode->dmSize) {
    case 188: return kSpecVersion351;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return devmode->dmSpecVersion;
  }
}

int CompareDriverVersions(DWORD have, DWORD want) {
  DWORD haveMajor = have / 100, wantMajor = want / 100;
  // Two versions with majors of 2 or less are incompatible even when equal: 210 against 210 gives
  // 2, while 320 against 330 gives 1.
  if (haveMajor <= 2 && wantMajor <= 2) return 2;
  if (haveMajor == wantMajor) return have % 100 < want % 100 ? 1 : 0;
  return haveMajor > wantMajor ? 0 : 2;
}

int CheckPrivateDevmodeVersion(const DEVMODEW* devmode) {
  if (!devmode) return -1;
  return CompareDriverVersions(PrivateVersionOf(devmode), DWORD(GetSettingsCatalogue()->modelInfo->privateVersion));
}

int ConvertPrivateDevmodeVersion(DWORD from, DWORD to, SettingsContext* ctx) {
  const SymbolEntry* symbol = FindSymbolByName("ZPD_ConvertDevmode");
  if (!symbol || symbol->symbolId == 0) return 0;
  // A rule may jump ahead by setting the version itself.
  for (DWORD step = from + 1; step <= to; ++step) {
    SetOptionValue(ctx, kField_wdmConvertVersion, step);
    ApplyItemActions(uint16_t(symbol->symbolId), 0, ctx);
    if (GetOptionValue(ctx, kField_wdmConvertVersion) >= to) break;
  }
  return 1;
}

int UpgradePrivateDevmode(const DEVMODEW* devmode, SettingsContext* ctx) {
  // Only result 1, same major and older minor, goes on; otherwise nothing is converted or stamped.
  if (!ctx || !ctx->record || CheckPrivateDevmodeVersion(devmode) != 1) return 0;
  DWORD current = DWORD(ctx->modelInfo->privateVersion);
  int result = ConvertPrivateDevmodeVersion(PrivateVersionOf(devmode), current, ctx);
  // The stamp is written even when the description has no conversion rule and the result is 0.
  std::memcpy(ctx->record->bytes + kHeaderPrivateVersionAt, &current, sizeof current);
  return result;
}

int MergeDevmodeVersions(const DEVMODEW* source, DEVMODEW* destination) {
  if (!IsDevmodeSizeClaimSound(source, SIZE_MAX) || !IsDevmodeSizeClaimSound(destination, SIZE_MAX)) return -1;
  if (!GetDevmodeSpecVersion(source) || !GetDevmodeSpecVersion(destination)) return -1;
  if (source->dmSize != kPublicDevmodeSize && GetDevmodeSpecVersion(source) != kSpecVersion351) return -1;
  return CopyDevmodeParts(source, destination, false);
}

int MergeDriverDevmode(const DEVMODEW* source, DEVMODEW* destination) {
  if (!IsDevmodeSizeClaimSound(source, SIZE_MAX) || !IsDevmodeSizeClaimSound(destination, SIZE_MAX)) return -1;
  // The 188-byte layout takes the other merge, which accepts a private part of any size.
  if (GetDevmodeSpecVersion(source) == kSpecVersion351) return MergeDevmodeVersions(source, destination);
  return CopyDevmodeParts(source, destination, true);
}
