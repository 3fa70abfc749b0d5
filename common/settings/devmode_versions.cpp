// DEVMODE versions.
#include "settings/devmode_versions.h"

WORD GetDevmodeSpecVersion(const DEVMODEW* devmode) {
  if (!devmode) return 0;
  switch (devmode->dmSize) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return devmode->dmSpecVersion;
  }
}

int CompareDriverVersions(DWORD have, DWORD want) {
  if (have / 100 != want / 100) return 2;
  return have % 100 < want % 100 ? 1 : 0;
}

// The description's conversion rules come with the DEVMODE upgrade; no rule
// runs until then.
int ConvertPrivateDevmodeVersion(DWORD, DWORD, SettingsContext*) { return 0; }
