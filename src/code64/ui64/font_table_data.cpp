// Font tables in printer data: the moments of writing, and the removal of a
// previous user table that the library's table writer runs first.
#include "ui64/font_table_data.h"
#include "persistence/font_tables.h"
#include "persistence/printer_data_store.h"

namespace {
constexpr DWORD kFromModel = 1;
constexpr DWORD kOnlyChanged = 2;
constexpr DWORD kDefaultTable = 0x100;
constexpr int kPrinterLevelClass = 2;

// The value counts as read only when the call succeeds and the stored data is exactly two bytes
// long; otherwise the count is 0 and *read is false, which tells a stored 0 from no value.
WORD ReadCount(HANDLE printer, const WCHAR* name, bool* read) {
  WORD count = 0;
  DWORD type = 0, needed = 0;
  *read = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(&count), sizeof count,
                          &needed) == ERROR_SUCCESS &&
          needed == sizeof count;
  return *read ? count : 0;
}

// Answers 1 whatever the three writers return, so in the callers that also save settings the
// settings write alone decides the result.
int SaveAllLists(HANDLE printer, SettingsContext* ctx, DWORD flags) {
  SaveDeviceFonts(printer, ctx, flags);
  SaveOptionFonts(printer, ctx, flags);
  SaveFontTables(printer, ctx, flags);
  return 1;
}
}  // namespace

int SaveFontTablesFromModel(HANDLE printer, SettingsContext* ctx) { return SaveAllLists(printer, ctx, kFromModel); }

int SaveFontTablesChanged(HANDLE printer, SettingsContext* ctx) { return SaveAllLists(printer, ctx, kOnlyChanged); }

int SaveSettingsAndFontTables(HANDLE printer, SettingsContext* ctx) {
  int saved = SaveSettingsToPrinterData(printer, ctx, kPrinterLevelClass, 0);
  // The table call stands left of && so that the tables are written even when saving the settings
  // returned 0.
  return SaveFontTablesFromModel(printer, ctx) && saved;
}

int SaveDeviceSheetPrinterData(HANDLE printer, SettingsContext* ctx) {
  int saved = SaveSettingsToPrinterData(printer, ctx, kPrinterLevelClass, 0);
  return SaveFontTablesChanged(printer, ctx) && saved;
}

int SaveDefaultFontTablesIfMissing(HANDLE printer, SettingsContext* ctx) {
  bool read = false;
  ReadCount(printer, u"DefFontTableNum", &read);
  // The presence of the count decides, not its value: a stored 0 also stops the write.
  return read ? 1 : SaveFontTables(printer, ctx, kDefaultTable | kFromModel);
}

int DeleteFontTables(HANDLE printer) {
  bool read = false;
  WORD count = ReadCount(printer, u"LastFontTableNum", &read);
  WCHAR name[32];
  // A count of 2 removes TTFontTable1, DevFontTable1, TTFontTable2 and DevFontTable2. Deletion
  // results are ignored, so a missing table does not end the loop.
  for (WORD i = 1; read && i <= count; ++i) {
    wsprintfW(name, u"TTFontTable%d", i);
    DeletePrinterDataW(printer, name);
    wsprintfW(name, u"DevFontTable%d", i);
    DeletePrinterDataW(printer, name);
  }
  return 1;
}
