// The common-controls library's version, as the machine settings give it.
#include "windows.h"
#include "process/machine.h"
#include "shlwapi.h"

// Exported by the stand-in, so "comctl32.dll" finds it with GetProcAddress.
WINBASEAPI HRESULT WINAPI DllGetVersion(DLLVERSIONINFO* info) {
  if (!info || info->cbSize != sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
  const zolp::MachineSettings m = zolp::Machine();
  info->dwMajorVersion = m.commonControlsMajor;
  info->dwMinorVersion = m.commonControlsMinor;
  info->dwBuildNumber = m.buildNumber;
  info->dwPlatformID = DLLVER_PLATFORM_NT;
  return S_OK;
}
