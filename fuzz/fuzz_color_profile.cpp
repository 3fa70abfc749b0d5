// Colour profiles handed over in memory are outside input: the header check
// reads only the given bytes, an accepted profile keeps no more than it
// declares, and a transform can be made from it and deleted.
#include "windows.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "colour/color_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that a read past the bytes is caught.
  std::vector<BYTE> bytes(data, data + size);
  const DWORD checked = zolp::CheckProfileHeader(bytes.data(), bytes.size());
  PROFILE p{PROFILE_MEMBUFFER, bytes.data(), DWORD(bytes.size())};
  HPROFILE profile = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if ((profile != nullptr) != (checked == 0)) std::abort();
  if (!profile) return 0;
  if (zolp::FindColourProfile(profile)->bytes.size() > size) std::abort();
  LOGCOLORSPACEW lcs{};
  lcs.lcsSignature = LCS_SIGNATURE;
  lcs.lcsCSType = LCS_sRGB;
  HTRANSFORM transform = CreateColorTransformW(&lcs, profile, nullptr, BEST_MODE);
  if (!transform || !DeleteColorTransform(transform) || !CloseColorProfile(profile)) std::abort();
  return 0;
}
