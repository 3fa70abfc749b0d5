// Windows colour management as the driver uses it: colour profiles opened
// from memory or from the colour directory, and transforms from a logical
// colour space to a destination profile.
#pragma once
#include "wintypes.h"
#include <cstddef>
#include "wingdi.h"

typedef HANDLE HPROFILE;
typedef HPROFILE* PHPROFILE;
typedef HANDLE HTRANSFORM;

typedef struct tagPROFILE {
  DWORD dwType;
  PVOID pProfileData;  // a file name (wide text) or the profile's bytes
  DWORD cbDataSize;    // bytes, for a file name its terminating zero included
} PROFILE, *PPROFILE, *LPPROFILE;
static_assert(offsetof(PROFILE, pProfileData) == 8 && sizeof(PROFILE) == 24);

// PROFILE dwType.
#define PROFILE_FILENAME 1
#define PROFILE_MEMBUFFER 2
// OpenColorProfileW access.
#define PROFILE_READ 1
#define PROFILE_READWRITE 2
// CreateColorTransformW flags: the quality in the low bits.
#define PROOF_MODE 0x00000001
#define NORMAL_MODE 0x00000002
#define BEST_MODE 0x00000003
#define ENABLE_GAMUT_CHECKING 0x00010000
#define USE_RELATIVE_COLORIMETRIC 0x00020000
#define FAST_TRANSLATE 0x00040000

// An ICC profile: a memory profile must hold a whole profile header (the
// signature 'acsp' at byte 36, a declared size within the buffer); a file
// name without a folder is found in the colour directory. Null with the last
// error when the profile is refused.
WINBASEAPI HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode,
                                             DWORD dwCreationMode);
WINBASEAPI BOOL WINAPI CloseColorProfile(HPROFILE hProfile);
// A transform from the logical colour space to the destination profile
// (through the target profile when given); null with the last error.
WINBASEAPI HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                                   HPROFILE hTargetProfile, DWORD dwFlags);
WINBASEAPI BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform);
// The machine's colour directory (pMachineName null); *pdwSize in bytes.
WINBASEAPI BOOL WINAPI GetColorDirectoryW(PCWSTR pMachineName, PWSTR pBuffer, PDWORD pdwSize);
