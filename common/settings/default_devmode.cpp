// Default settings record. The full default construction from the printer's
// stored DEVMODE and the printer description is built with the DEVMODE
// loading; until then a new record carries its private header.
#include "settings/default_devmode.h"
#include "settings/private_header.h"
#include "settings/global_memory.h"

SettingsRecord* BuildDefaultDevmode(SettingsContext* ctx, int mode) {
  SettingsRecord* record = static_cast<SettingsRecord*>(AllocZeroed(sizeof(SettingsRecord)));
  if (!record) return nullptr;
  WritePrivateHeader(record, ctx);
  return record;
}
