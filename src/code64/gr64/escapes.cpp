// Escapes. The escapes the library answers come with the escape table;
// until then every escape is reported as not supported.
#include "device_record.h"
#include "hooks.h"

GR_EXPORT ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  if (!CheckSurfacePdev(surface)) return 0;
  return 0;
}
