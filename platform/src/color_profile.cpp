// Colour profiles and transforms.
#include "icm.h"
#include "winbase.h"

// Each function here ignores its arguments and fails with a fixed last error. As neither opening
// call hands out a handle, the two closing calls have nothing to release and refuse whatever they
// get.
HPROFILE WINAPI OpenColorProfileW(PPROFILE, DWORD, DWORD, DWORD) {
  SetLastError(ERROR_INVALID_PROFILE);
  return nullptr;
}
BOOL WINAPI CloseColorProfile(HPROFILE) {
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW, HPROFILE, HPROFILE, DWORD) {
  SetLastError(ERROR_INVALID_PROFILE);
  return nullptr;
}
BOOL WINAPI DeleteColorTransform(HTRANSFORM) {
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
BOOL WINAPI GetColorDirectoryW(PCWSTR, PWSTR, PDWORD) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
