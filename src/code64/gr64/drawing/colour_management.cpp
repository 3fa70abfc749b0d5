// Device colour management: a transform from the engine's logical colour
// space to the destination profile it hands over in memory. Every transform
// made is listed with its profile, so that deleting one closes exactly the
// handles made for it, and a second transform never loses the first.
#include "gr64/drawing/colour_management.h"
#include <icm.h>
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "settings/library/entry_guard.h"

namespace {

void Destroy(ColourTransformEntry* entry) {
  if (entry->transform) DeleteColorTransform(entry->transform);
  if (entry->profile) CloseColorProfile(entry->profile);
  GlobalFree(entry);
}

}  // namespace

void ReleaseColourTransforms(Pdev* pdev) {
  ColourTransformEntry* entry = pdev->colourTransforms;
  pdev->colourTransforms = nullptr;
  while (entry) {
    ColourTransformEntry* next = entry->next;
    Destroy(entry);
    entry = next;
  }
}

GR_EXPORT HANDLE WINAPI DrvIcmCreateColorTransform(DHPDEV dhpdev, LOGCOLORSPACEW* colourSpace, PVOID, ULONG,
                                                   PVOID targetProfile, ULONG targetSize, PVOID, ULONG, DWORD) {
  return GuardEntry<HANDLE>(nullptr, [&]() -> HANDLE {
    Pdev* pdev = CheckPdev(dhpdev);
    if (!pdev) return nullptr;
    PROFILE memory{PROFILE_MEMBUFFER, targetProfile, targetSize};
    HPROFILE profile = OpenColorProfileW(&memory, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!profile) return nullptr;
    HTRANSFORM transform = CreateColorTransformW(colourSpace, profile, nullptr, BEST_MODE);
    auto* entry =
        transform ? static_cast<ColourTransformEntry*>(GlobalAlloc(GPTR, sizeof(ColourTransformEntry))) : nullptr;
    if (!entry) {
      if (transform) DeleteColorTransform(transform);
      CloseColorProfile(profile);
      return nullptr;
    }
    entry->profile = profile;
    entry->transform = transform;
    entry->next = pdev->colourTransforms;
    pdev->colourTransforms = entry;
    return entry->transform;
  });
}

GR_EXPORT BOOL WINAPI DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE transform) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckPdev(dhpdev);
    if (!pdev) return FALSE;
    for (ColourTransformEntry** at = &pdev->colourTransforms; *at; at = &(*at)->next) {
      if ((*at)->transform == transform) {
        ColourTransformEntry* entry = *at;
        *at = entry->next;
        Destroy(entry);
        break;
      }
    }
    return TRUE;
  });
}
