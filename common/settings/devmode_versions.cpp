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
