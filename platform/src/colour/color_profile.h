// Colour profiles and transforms (internal): the check of a profile's
// header, and what the handles of OpenColorProfileW and
// CreateColorTransformW stand for.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>
#include "icm.h"

namespace zolp {

// The size of an ICC profile header, and where its signature 'acsp' is.
constexpr size_t kProfileHeaderSize = 128;
constexpr size_t kProfileSignatureOffset = 36;

// 0 when the bytes hold a profile: a whole header with 'acsp' at byte 36 and
// a declared size (big-endian, bytes 0-3) of at least a header that lies
// inside the bytes; else the error code (ERROR_INVALID_PROFILE).
DWORD CheckProfileHeader(const BYTE* data, size_t size);

struct ColourProfile {
  std::vector<BYTE> bytes;  // the declared size of the profile
  DWORD access = PROFILE_READ;
  DWORD deviceClass = 0;  // header bytes 12-15, e.g. 'prtr'
  DWORD colourSpace = 0;  // header bytes 16-19, e.g. 'RGB '
};
// The profile of a handle, or null for a handle that is not an open profile.
std::shared_ptr<const ColourProfile> FindColourProfile(HPROFILE profile);

}  // namespace zolp
