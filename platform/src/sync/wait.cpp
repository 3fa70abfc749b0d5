// WaitForSingleObject: every waitable kernel object answers for itself.
#include "wait_object.h"
#include "winbase.h"

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  auto object = zolp::LookupHandleAs<zolp::WaitableObject>(hHandle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(dwMilliseconds);
}
