// Font tables in printer data: the moments of writing, and the removal of a
// previous user table that the library's table writer runs first.
#include "ui64/install/font_table_data.h"
#include "persistence/printer_data/font_table_refs.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"

namespace {
// Writes the font lists of a printer to its printer data and loads the default substitution table
// back into the settings. The saving functions share SaveAllLists and differ in the flag that
// selects the model's lists or the changed ones. Seeding, deleting and loading depend on stored
// counts, where a missing count and a count of zero mean different things.
constexpr int kPrinterLevelClass = 2;
// The substitution table's count field is signed 16-bit.
constexpr WORD kMaxTableEntries = 0x7FFF;

// A count is accepted only when exactly two bytes come back. A value stored as a four-byte DWORD
// is therefore treated as not read, and the result is 0.
WORD ReadCount(HANDLE printer, const WCHAR* name, bool* read) {
  WORD count = 0;
  DWORD type = 0, needed = 0;
  *read = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(&count), sizeof count,
                          &needed) == ERROR_SUCCESS &&
          needed == sizeof count;
  return *read ? count : 0;
}

int SaveAllLists(HANDLE printer, SettingsContext* ctx, DWORD flags) {
  SaveDeviceFonts(printer, ctx, flags);
  SaveOptionFonts(printer, ctx, flags);
  SaveFontTables(printer, ctx, flags);
  return 1;
}
}  // namespace

int SaveFontTablesFromModel(HANDLE printer, SettingsContext* ctx) {
  return SaveAllLists(printer, ctx, kFontTableFromDescription);
}

int SaveFontTablesChanged(HANDLE printer, SettingsContext* ctx) {
  return SaveAllLists(printer, ctx, kFontTableIfChanged);
}

int SaveSettingsAndFontTables(HANDLE printer, SettingsContext* ctx) {
  // The result is kept aside so that the font lists are written even when the settings could not
  // be saved.
  int saved = SaveSettingsToPrinterData(printer, ctx, kPrinterLevelClass, 0);
  return SaveFontTablesFromModel(printer, ctx) && saved;
}

int SaveDeviceSheetPrinterData(HANDLE printer, SettingsContext* ctx) {
  int saved = SaveSettingsToPrinterData(printer, ctx, kPrinterLevelClass, 0);
  return SaveFontTablesChanged(printer, ctx) && saved;
}

int SaveDefaultFontTablesIfMissing(HANDLE printer, SettingsContext* ctx) {
  bool read = false;
  ReadCount(printer, u"DefFontTableNum", &read);
  // Only a missing count leads to seeding; a stored count of 0 is left alone.
  return read ? 1 : SaveFontTables(printer, ctx, kFontTableDefault | kFontTableFromDescription);
}

int DeleteFontTables(HANDLE printer) {
  bool read = false;
  WORD count = ReadCount(printer, u"LastFontTableNum", &read);
  WCHAR name[32];
  // With a count of 2 this deletes "TTFontTable1", "DevFontTable1", "TTFontTable2" and
  // "DevFontTable2". The count value itself stays.
  for (WORD i = 1; read && i <= count; ++i) {
    wsprintfW(name, u"TTFontTable%d", i);
    DeletePrinterDataW(printer, name);
    wsprintfW(name, u"DevFontTable%d", i);
    DeletePrinterDataW(printer, name);
  }
  return 1;
}

int LoadDefaultFontSubstitutionTable(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  // The old array is released and both fields are cleared before anything is loaded, so every
  // later return leaves an empty table and no stale handle.
  FreeZeroed(DetachFontArray(uint32_t(GetOptionValue(ctx, kField_zdmFontTable))));
  SetOptionValue(ctx, kField_zdmFontTable, 0);
  SetOptionValue(ctx, kField_zdmFontTableNum, 0);
  bool read = false;
  WORD count = ReadCount(printer, u"DefFontTableNum", &read);
  if (!read || count == 0) return 1;
  // A count the field cannot hold is not a table.
  if (count > kMaxTableEntries) return 0;
  auto* table = static_cast<FontSubstitutionEntry*>(AllocZeroed(sizeof(FontSubstitutionEntry) * count));
  if (!table) return 0;
  // One entry that cannot be read discards the whole table.
  if (LoadFontTables(printer, table, count, kFontTableDefault) != 0) {
    FreeZeroed(table);
    return 0;
  }
  // The fields are set only once all entries are loaded. The table field holds the handle from
  // AttachFontArray, not the pointer, and DetachFontArray turns it back before the array is freed.
  SetOptionValue(ctx, kField_zdmFontTableNum, count);
  SetOptionValue(ctx, kField_zdmFontTable, AttachFontArray(table));
  return 1;
}
