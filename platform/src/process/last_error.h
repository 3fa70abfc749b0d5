// Failing the Windows way: the thread's last error set to the code, and the
// failure value of the caller's result returned (FALSE unless one is given).
#pragma once
#include "winbase.h"

namespace zolp {

template <class Result = BOOL>
Result Fail(DWORD code, Result failure = Result()) {
  SetLastError(code);
  return failure;
}

}  // namespace zolp
