// DEVMODE conversion: the size rules and copies of ConvertDevmodeByMode;
// the settings upgrade of the converted DEVMODE comes with the printer
// installation.
#include "ui64/devmode_conversion.h"
#include "ui64/devmode_sizes.h"

BOOL ConvertDevModeEntry(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG needed, DWORD mode) {
  return ConvertDevmodeByMode(printerName, input, output, reinterpret_cast<DWORD*>(needed), mode) != 0;
}
