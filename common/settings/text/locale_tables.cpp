// Decimal commas and the charsets of the ANSI code page.
#include <windows.h>
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/language_tables.h"

namespace {

// Languages that write a decimal comma: "cz" to "ru".
constexpr uint16_t kDecimalCommaLanguages[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Pairs a Windows charset number, as TranslateCharsetInfo reports it, with the code stored in the
// charset fields.
struct CharsetRow {
  UINT windowsCharset;
  uint32_t code;
};

// Charsets 130 and 129 share code 13, so a code cannot always be turned back into one charset. No
// row uses code 0, which leaves it free to mean unknown.
constexpr CharsetRow kCharsets[] = {
    {128, 1},
    {0, 2},
    {238, 3},
    {161, 4},
    {204, 5},
    {162, 6},
    {186, 7},
    {134, 8},
    {136, 9},
    {177, 10},
    {178, 11},
    {222, 12},
    {130, 13},
    {129, 13},
};

}  // namespace

bool UsesDecimalComma(SettingsContext* ctx) {
  uint64_t id = GetOptionValue(ctx, kField_zdmLanguageID);
  for (uint16_t language : kDecimalCommaLanguages)
    if (language == id) return true;
  return false;
}

uint32_t GetCharsetCodeOfAnsiCodePage() {
  CHARSETINFO info{};
  DWORD codePage = GetACP();
  // With TCI_SRCCODEPAGE the first argument is the code page number itself cast to a pointer, not
  // the address of a variable.
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(uintptr_t(codePage)), &info, TCI_SRCCODEPAGE)) return 0;
  for (const CharsetRow& row : kCharsets)
    if (row.windowsCharset == info.ciCharset) return row.code;
  return 0;
}

void SetCharsetFromCodePage(SettingsContext* ctx, uint16_t fieldId) {
  // An unknown code page stores 0, replacing the field's earlier value.
  SetOptionValue(ctx, fieldId, GetCharsetCodeOfAnsiCodePage());
}

void SetAuthenticationCharsets(SettingsContext* ctx, uint32_t flags) {
  // The bits are independent: flags of 3 set both fields, 0 sets neither.
  if (flags & 1) SetCharsetFromCodePage(ctx, kField_zdmAuthUserNameCharSet);
  if (flags & 2) SetCharsetFromCodePage(ctx, kField_zdmAuthPasswordCharSet);
}
