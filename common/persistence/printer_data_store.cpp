// The printer-data settings store. Single fields are read and written here;
// the store's passes over the field table come with the store itself, until
// then a new context keeps its default settings.
#include "persistence/printer_data_store.h"
#include <cstring>
#include <vector>
#include "persistence/registry_access.h"
#include "settings/field_access.h"
#include "settings/field_type.h"

namespace {

// Bytes of a field's printer-data value: its size, a bit field's 4-byte unit.
DWORD ValueSize(uint32_t type) { return FieldTypeIsBit(type) ? 4 : FieldTypeSize(type); }

constexpr uint16_t kLoggingField = 10275;  // zdmLogging: REG_DWORD

// The field's storage and its value size; null for a field of no size.
BYTE* FieldStorage(SettingsContext* ctx, FieldEntry* entry, DWORD* size) {
  *size = ValueSize(uint32_t(entry->type));
  return *size ? GetFieldAddress(ctx, entry) : nullptr;
}

}  // namespace

int InitPrinterState(SettingsContext* ctx) { return 1; }

int ReadFieldFromPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, DWORD, void*) {
  if (!ctx || !entry) return 0;
  if (!entry->iniKey) return 1;
  uint32_t type = uint32_t(entry->type);
  DWORD size = 0;
  BYTE* field = FieldStorage(ctx, entry, &size);
  if (!field) return 0;
  std::vector<BYTE> bytes(size);
  DWORD kind = 0, needed = 0;
  // Only a value of exactly the field's size counts: a short one brings no
  // stale bytes in, a long one is not cut.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(entry->iniKey), &kind, bytes.data(), size, &needed) !=
          ERROR_SUCCESS ||
      needed != size)
    return 0;
  if (FieldTypeIsBit(type)) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data(), 4);
    SetFieldValue(ctx, entry, value);
  } else {
    std::memcpy(field, bytes.data(), size);
  }
  return 1;
}

int WriteFieldToPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry) {
  if (!ctx || !entry) return 0;
  if (!entry->iniKey) return 1;
  uint32_t type = uint32_t(entry->type);
  DWORD size = 0;
  BYTE* field = FieldStorage(ctx, entry, &size);
  if (!field) return 0;
  DWORD kind = uint16_t(entry->id) == kLoggingField ? REG_DWORD : REG_BINARY;
  if (FieldTypeIsBit(type)) {
    uint32_t value = uint32_t(GetFieldValue(ctx, entry));
    return SetPrinterDataTyped(printer, &value, 4, kind, entry->iniKey);
  }
  return SetPrinterDataTyped(printer, field, size, kind, entry->iniKey);
}

int LoadSettingsFieldClass(HANDLE, SettingsContext*, int, int) { return 1; }

int LoadSettingsByClass(HANDLE, int, SettingsContext*) { return 1; }

// The store's save passes come with the store; nothing is stored yet.
int SaveSettingsToPrinterData(HANDLE, SettingsContext*, int, DWORD) { return 0; }

int SavePrinterSettings(HANDLE printer, SettingsContext* ctx) {
  int stored = SaveSettingsToPrinterData(printer, ctx, 3, 0);
  return SaveSettingsToPrinterData(printer, ctx, 1, 0) && stored;
}
