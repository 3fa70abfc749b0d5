// Device text: the 8-bit text the print stream and the writers take.
#include "gr64/device/device_text.h"
#include <winddi.h>

DWORD ConvertToDeviceText(BYTE* out, const WCHAR* text, DWORD lengthBytes, DWORD mode) {
  if (!out || !text) return 0;
  DWORD written = 0;
  for (DWORD i = 0; i < lengthBytes / 2; ++i) {
    WCHAR unit = text[i];
    if (unit < 0x81) {
      out[written++] = BYTE(unit);
      continue;
    }
    char bytes[2] = {};
    ULONG n = 0;
    EngUnicodeToMultiByteN(bytes, sizeof bytes, &n, &unit, sizeof unit);
    for (ULONG k = 0; k < n && k < 2; ++k) out[written++] = BYTE(bytes[k]);
  }
  return written;
}
