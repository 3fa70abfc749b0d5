// Colour profiles opened from memory or from the colour directory, and
// colour transforms made from them. Each open and each transform is a new
// handle of the process's handle table, never reused; a transform keeps its
// profiles' bytes, so closing a profile leaves its transforms usable.
#include "color_profile.h"
#include <cstring>
#include <new>
#include <string>
#include "process/handles.h"
#include "winbase.h"
#include "winfile.h"

namespace zolp {

namespace {

// An array and not a pointer, so that sizeof gives the bytes with the terminator: 40 characters,
// 80 bytes. GetColorDirectoryW relies on this.
constexpr char16_t kColourDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\color";

// Profile numbers are stored highest byte first: 00 00 02 0C gives 524. Widening each byte to
// DWORD before the shift keeps a high first byte out of the sign bit of an int.
DWORD BigEndian32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]); }

struct ProfileHandle : HandleObject {
  std::shared_ptr<const ColourProfile> profile;
  bool Close() override { return false; }  // CloseColorProfile, not CloseHandle
};

// Shares ownership of the profiles, not their handles. target stays null when the transform was
// made without one.
struct TransformHandle : HandleObject {
  LOGCOLORSPACEW colourSpace{};
  std::shared_ptr<const ColourProfile> destination, target;
  DWORD flags = 0;
  bool Close() override { return false; }  // DeleteColorTransform, not CloseHandle
};

// The bytes of a profile file; a bare name is looked for in the colour
// directory. False with the last error set.
bool ReadProfileFile(const PROFILE& p, std::vector<BYTE>& out) {
  if (!p.pProfileData || p.cbDataSize < sizeof(WCHAR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const auto* text = static_cast<const WCHAR*>(p.pProfileData);
  std::u16string name;
  // cbDataSize counts bytes, so 11 bytes allow 5 characters. The name ends at a zero or at that
  // count, whichever comes first, so a terminator is not required.
  for (size_t i = 0; i < p.cbDataSize / sizeof(WCHAR) && text[i]; ++i) name.push_back(text[i]);
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Any separator or colon makes the name a path that is used as given; only a name without them
  // goes under the colour directory.
  if (name.find_first_of(u"\\/:") == std::u16string::npos) name = std::u16string(kColourDirectory) + u"\\" + name;
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != FALSE;
  // ReadFile takes a 32-bit count, and a larger size would be cut by the DWORD cast below.
  if (ok && (size.QuadPart < 0 || ULONGLONG(size.QuadPart) > 0xFFFFFFFFull)) {
    SetLastError(ERROR_INVALID_PROFILE);
    ok = false;
  }
  if (ok) {
    // The allocation failure is caught here so that the file is still closed and no exception
    // leaves the API call.
    try {
      out.resize(size_t(size.QuadPart));
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      ok = false;
    }
  }
  DWORD read = 0;
  // An empty file skips the read and counts as success; CheckProfileHeader then refuses it for its
  // size.
  if (ok && !out.empty()) ok = ReadFile(file, out.data(), DWORD(out.size()), &read, nullptr) && read == out.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

// Returns the error code, or 0 for an acceptable header, and leaves setting the last error to the
// caller. The size is checked first because the later tests read inside the header.
DWORD CheckProfileHeader(const BYTE* data, size_t size) {
  if (!data || size < kProfileHeaderSize) return ERROR_INVALID_PROFILE;
  if (std::memcmp(data + kProfileSignatureOffset, "acsp", 4) != 0) return ERROR_INVALID_PROFILE;
  DWORD declared = BigEndian32(data);
  // The declared size may be smaller than the data but not larger: 600 bytes declaring 524 pass,
  // 600 declaring 700 do not. Callers depend on this when they copy or cut to the declared size.
  if (declared < kProfileHeaderSize || declared > size) return ERROR_INVALID_PROFILE;
  return 0;
}

std::shared_ptr<const ColourProfile> FindColourProfile(HPROFILE profile) {
  auto h = LookupHandleAs<ProfileHandle>(profile);
  return h ? h->profile : nullptr;
}

}  // namespace zolp

HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD, DWORD dwCreationMode) {
  if (!pProfile || (dwDesiredAccess != PROFILE_READ && dwDesiredAccess != PROFILE_READWRITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<BYTE> bytes;
  if (pProfile->dwType == PROFILE_MEMBUFFER) {
    if (!pProfile->pProfileData) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const auto* data = static_cast<const BYTE*>(pProfile->pProfileData);
    if (DWORD error = zolp::CheckProfileHeader(data, pProfile->cbDataSize)) {
      SetLastError(error);
      return nullptr;
    }
    // Copies just the declared size, so trailing bytes are dropped and the caller's buffer is not
    // needed after the call.
    bytes.assign(data, data + zolp::BigEndian32(data));
  } else if (pProfile->dwType == PROFILE_FILENAME) {
    // Profiles are read, never made here.
    if (dwCreationMode != OPEN_EXISTING && dwCreationMode != OPEN_ALWAYS) {
      // OPEN_ALWAYS gets past this test, yet a missing file still fails, because ReadProfileFile
      // opens with OPEN_EXISTING.
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
    if (!zolp::ReadProfileFile(*pProfile, bytes)) return nullptr;
    if (DWORD error = zolp::CheckProfileHeader(bytes.data(), bytes.size())) {
      SetLastError(error);
      return nullptr;
    }
    bytes.resize(zolp::BigEndian32(bytes.data()));
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto profile = std::make_shared<zolp::ColourProfile>();
  profile->bytes = std::move(bytes);
  profile->access = dwDesiredAccess;
  // Offsets 12 and 16 hold four-character codes kept as numbers: "mntr" becomes 0x6D6E7472. Both
  // branches checked the header before this point.
  profile->deviceClass = zolp::BigEndian32(profile->bytes.data() + 12);
  profile->colourSpace = zolp::BigEndian32(profile->bytes.data() + 16);
  auto handle = std::make_shared<zolp::ProfileHandle>();
  handle->profile = std::move(profile);
  return zolp::NewHandle(handle);
}

BOOL WINAPI CloseColorProfile(HPROFILE hProfile) {
  // The typed lookup refuses a handle of another kind, so a transform cannot be closed through
  // this call.
  if (!zolp::LookupHandleAs<zolp::ProfileHandle>(hProfile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  zolp::RemoveHandle(hProfile);
  return TRUE;
}

HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                        HPROFILE hTargetProfile, DWORD dwFlags) {
  if (!pLogColorSpace) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (pLogColorSpace->lcsSignature != LCS_SIGNATURE) {
    SetLastError(ERROR_INVALID_COLORSPACE);
    return nullptr;
  }
  auto destination = zolp::FindColourProfile(hDestProfile);
  // The target is optional, so a null handle and a failed lookup both leave null here; the next
  // test looks at hTargetProfile again to refuse only the latter.
  auto target = hTargetProfile ? zolp::FindColourProfile(hTargetProfile) : nullptr;
  if (!destination || (hTargetProfile && !target)) {
    SetLastError(ERROR_INVALID_PROFILE);
    return nullptr;
  }
  auto handle = std::make_shared<zolp::TransformHandle>();
  handle->colourSpace = *pLogColorSpace;
  handle->destination = std::move(destination);
  handle->target = std::move(target);
  handle->flags = dwFlags;
  return zolp::NewHandle(handle);
}

BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform) {
  if (!zolp::LookupHandleAs<zolp::TransformHandle>(hxform)) {
    SetLastError(ERROR_INVALID_TRANSFORM);
    return FALSE;
  }
  zolp::RemoveHandle(hxform);
  return TRUE;
}

BOOL WINAPI GetColorDirectoryW(PCWSTR pMachineName, PWSTR pBuffer, PDWORD pdwSize) {
  if (pMachineName || !pdwSize) {
    SetLastError(pMachineName ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD needed = DWORD(sizeof zolp::kColourDirectory);
  // Sizes are in bytes. A null buffer is the way to ask for the size: the call fails with
  // ERROR_INSUFFICIENT_BUFFER but stores 80, the value to pass next time.
  if (!pBuffer || *pdwSize < needed) {
    *pdwSize = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pBuffer, zolp::kColourDirectory, needed);
  *pdwSize = needed;
  return TRUE;
}
