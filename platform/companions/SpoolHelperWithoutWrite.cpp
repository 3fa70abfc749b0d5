// A spool helper library that lacks its write export: the graphics library
// must refuse to start a document on it rather than drop the stream.
#include "wintypes.h"

extern "C" __attribute__((visibility("default"))) ULONG_PTR DrvSplStartDocEx(HANDLE, DWORD) {
  static int job;
  return reinterpret_cast<ULONG_PTR>(&job);
}
extern "C" __attribute__((visibility("default"))) BOOL DrvSplClose(ULONG_PTR) { return TRUE; }
