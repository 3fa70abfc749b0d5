// Fields in printer data by field name: the descriptor's key is swapped for
// its name only for the duration of the call.
#include "ui64/install/printer_data_by_name.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/context/context.h"

namespace {

// Reads, writes and deletes printer-data values under a field's name. Reading and writing go
// through the general printer-data functions, which take the value name from the descriptor's
// iniKey, so WithNameAsKey puts the name there and restores the key afterwards. Deleting calls the
// spooler directly and leaves the descriptor alone.
const WCHAR* FieldName(const FieldEntry* entry) {
  return entry && entry->extra && entry->extra->name && entry->extra->name[0] ? entry->extra->name : nullptr;
}

// The descriptor itself is changed, not a copy, so the old key must be back before anyone else
// uses the entry.
template <class Call>
int WithNameAsKey(FieldEntry* entry, Call call) {
  const WCHAR* name = FieldName(entry);
  if (!name) return 0;
  const WCHAR* key = entry->iniKey;
  entry->iniKey = name;
  int result = call();
  entry->iniKey = key;
  return result;
}

}  // namespace

int ReadFieldFromPrinterDataByName(HANDLE printer, SettingsContext* ctx, FieldEntry* entry) {
  return WithNameAsKey(entry, [&] { return ReadFieldFromPrinterData(printer, ctx, entry, 0, nullptr); });
}

int WriteFieldToPrinterDataByName(HANDLE printer, SettingsContext* ctx, FieldEntry* entry) {
  return WithNameAsKey(entry, [&] { return WriteFieldToPrinterData(printer, ctx, entry); });
}

int DeleteFieldFromPrinterDataByName(HANDLE printer, FieldEntry* entry) {
  const WCHAR* name = FieldName(entry);
  if (!name) return 0;
  DWORD result = DeletePrinterDataW(printer, name);
  // A value that was not there counts as deleted, so deleting twice also gives 1.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND ? 1 : 0;
}
