// Names and paths of a printer for the user interface.
#include "ui64/services/printer_paths.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "settings/catalogue/catalogue.h"
#include "settings/library/global_memory.h"
#include "settings/text/wide_text.h"
#include "ui64/install/settings_folders.h"

namespace {
constexpr int kPerUserFolder = 1;
}  // namespace

WCHAR* GetDriverNameForPrinter(HANDLE printer, WCHAR* buffer) {
  if (!buffer) return buffer;
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  // pDriverName points into the block that info holds, so the copy has to happen before
  // FreeZeroed. A failed query, a null or empty name and a failed copy all leave `named` false and
  // lead to the model's default.
  const bool named = info && info->pDriverName && info->pDriverName[0] && WideCopy(buffer, MAX_PATH, info->pDriverName);
  FreeZeroed(info);
  if (!named) WideCopy(buffer, MAX_PATH, GetSettingsCatalogue()->modelInfo->defaultDriverName);
  return buffer;
}

WCHAR* CopyPrinterNameFromInfo(WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* info) {
  // The comparison is strict to leave room for the terminator: with a capacity of 32, a name of 31
  // characters is copied and one of 32 is not.
  if (buffer && info && info->pPrinterName && WideLength(info->pPrinterName) < capacity)
    WideCopy(buffer, capacity, info->pPrinterName);
  return buffer;
}

WCHAR* GetPrinterNameForPrinter(HANDLE printer, WCHAR* buffer, DWORD capacity) {
  if (!buffer) return buffer;
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  // The info may be null here, which the helper checks. The caller sees no error, so it should put
  // its fallback text into the buffer beforehand.
  CopyPrinterNameFromInfo(buffer, capacity, info);
  FreeZeroed(info);
  return buffer;
}

int BuildUserSettingsIniPathFor(WCHAR* buffer, int type, HANDLE printer, const PRINTER_INFO_2W* info) {
  if (!buffer) return 0;
  buffer[0] = 0;
  const DWORD length = type == kPerUserFolder ? ComputePerUserSettingsDir(buffer, MAX_PATH)
                                              : UiGetSettingsDirectory(buffer, MAX_PATH, printer, info);
  if (!length || !WideAppend(buffer, MAX_PATH, u"\\") ||
      !WideAppend(buffer, MAX_PATH, GetSettingsCatalogue()->modelInfo->userIniName)) {
    // The folder may already stand in the buffer when an append fails, so it is emptied to keep
    // half a path from being used.
    buffer[0] = 0;
    return 0;
  }
  return 1;
}
