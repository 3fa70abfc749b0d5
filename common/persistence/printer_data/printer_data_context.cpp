// Printer data read for a context: the help file's name and the printer's
// stored default DEVMODE.
#include <cstring>
#include "description/value_checks/devmode_versions.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/context.h"
#include "settings/library/global_memory.h"
#include "settings/records/devmode_identity.h"
#include "settings/records/record_sizes.h"

// The size is in bytes, not characters: 520 bytes put the forced terminator at index 259, so text
// that fills the buffer loses its last character.
int ReadHelpFileName(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
  if (!ctx || !buffer || size < sizeof(WCHAR)) return 0;
  if (!GetPrinterDataValue(ctx->printer, buffer, size, kHelpFileNameValue)) return 0;
  buffer[size / sizeof(WCHAR) - 1] = 0;  // stored text need not carry its terminator
  return 1;
}

int LoadPrinterDefaultDevmode(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(ctx->printer, 2));
  if (!info) return 0;
  int result = 0;
  // The spooler may hold no DEVMODE for a printer; the record then stays as it was and the result
  // is 0.
  const DEVMODEW* devmode = info->pDevMode;
  // Both sizes must match exactly, because the copy below takes a fixed byte count whatever the
  // header says.
  if (devmode && GetDevmodeSpecVersion(devmode) != 0 && devmode->dmSize == GetPublicDevmodeSize() &&
      devmode->dmDriverExtra == GetPrivateDevmodeSize()) {
    std::memcpy(ctx->record->bytes, devmode, GetDevmodeSize());
    // Decided after the copy, so a 0 from here comes with the record already overwritten.
    result = IsPrivateDevmodeSameLayout(devmode);
  }
  FreeZeroed(info);
  return result;
}
