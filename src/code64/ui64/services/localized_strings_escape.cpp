// Escape 122.
#include "ui64/services/localized_strings_escape.h"
#include <algorithm>
#include <iterator>
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/text/wide_text.h"
#include "ui64/sheets/help_file_name.h"

namespace {

constexpr EscapeStringRecord kEscapeStringTable[] = {
    {731, 15000, {}},  // zdmNoPermission
    {733, 15001, {}},  // zdmBidiSupport
    {735, 15002, {}},  // zdmUserCodeFIX
    {0, 0, {}},
};
constexpr int kTextChars = int(sizeof kEscapeStringTable[0].text / sizeof(WCHAR));

// The strings library: the help file's name with the extension "dll" in the
// printer's driver directory, as data (its code never runs); null without.
HMODULE LoadStringsLibrary(HANDLE printer) {
  // A stored text need not carry its terminator: the last character stays 0.
  WCHAR stored[MAX_PATH] = {};
  if (!GetPrinterDataValue(printer, stored, sizeof stored - sizeof(WCHAR), kHelpFileNameValue)) return nullptr;
  WCHAR name[MAX_PATH];
  if (!TakeHelpFileNamePart(stored, name, MAX_PATH)) return nullptr;
  if (WCHAR* dot = const_cast<WCHAR*>(WideFindLast(name, u'.'))) *dot = 0;
  WCHAR path[MAX_PATH] = {};
  GetDriverDirectoryForPrinter(printer, path);
  if (!path[0] || !WideAppend(path, MAX_PATH, name) || !WideAppend(path, MAX_PATH, u".dll")) return nullptr;
  return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

}  // namespace

void SendLocalizedStringsEscape(HANDLE printer, HDC hdc) {
  EscapeStringRecord table[std::size(kEscapeStringTable)];
  std::copy(std::begin(kEscapeStringTable), std::end(kEscapeStringTable), table);
  HMODULE library = nullptr;
  int rows = 0;
  for (EscapeStringRecord* row = table; row->key; ++row, ++rows) {
    row->text[0] = 0;
    if (!library) library = LoadStringsLibrary(printer);
    if (library && LoadStringW(library, row->stringId, row->text, kTextChars) <= 0) row->text[0] = 0;
  }
  // The end row travels with the data: the graphics library reads by position.
  int size = (rows + 1) * int(sizeof(EscapeStringRecord));
  ExtEscape(hdc, kLocalizedStringsEscape, size, reinterpret_cast<LPCSTR>(table), 0, nullptr);
  if (library) FreeLibrary(library);
}
