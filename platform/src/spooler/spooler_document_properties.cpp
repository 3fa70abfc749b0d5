// DocumentPropertiesW without a driver user interface: the printer's stored
// default DEVMODE, or a bare public part named after the printer.
#include <algorithm>
#include <cstring>
#include <vector>
#include "spooler_handle.h"
#include "wingdi.h"
#include "winuser.h"

using namespace zolp;

namespace {

// The DEVMODE the printer answers with.
std::vector<BYTE> PrinterDevmode(const PrinterRecord& r) {
  std::vector<BYTE> devmode;
  if (LoadPrinterDevmode(r.name, devmode) && devmode.size() >= sizeof(DEVMODEW)) return devmode;
  DEVMODEW bare{};
  size_t n = std::min(r.name.size(), size_t(CCHDEVICENAME - 1));
  std::memcpy(bare.dmDeviceName, r.name.data(), n * sizeof(char16_t));
  bare.dmSpecVersion = 0x401;
  bare.dmSize = sizeof(DEVMODEW);
  devmode.assign(reinterpret_cast<const BYTE*>(&bare), reinterpret_cast<const BYTE*>(&bare) + sizeof bare);
  return devmode;
}

}  // namespace

LONG WINAPI DocumentPropertiesW(HWND, HANDLE hPrinter, LPWSTR, PDEVMODEW pDevModeOutput, PDEVMODEW, DWORD fMode) {
  PrinterRecord r;
  if (!LookupPrinter(hPrinter, &r)) return -1;
  std::vector<BYTE> devmode = PrinterDevmode(r);
  if (fMode == 0) return LONG(devmode.size());
  if (fMode & DM_OUT_BUFFER) {
    if (!pDevModeOutput) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    std::memcpy(pDevModeOutput, devmode.data(), devmode.size());
  }
  return IDOK;
}
