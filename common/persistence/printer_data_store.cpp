// The printer-data settings store. Stored settings are loaded with the store's
// passes; until then a new context keeps its default settings. Single fields
// move between the settings and an INI file or section text as decimal
// numbers or text under the entry's section and key.
#include "persistence/printer_data_store.h"
#include <cstdio>
#include <cwchar>
#include <string>
#include "persistence/ini_access.h"
#include "settings/field_access.h"
#include "settings/field_type.h"

namespace {

bool IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == u':'; }
bool IsTextKind(uint32_t kind) { return kind == K_PTEXT || kind == K_TEXT || kind == K_WTEXT; }
bool IsSignedKind(uint32_t kind) { return kind == K_S8 || kind == K_S16; }

// Characters of a text field's value, terminator included.
DWORD TextCapacity(uint32_t type) {
  DWORD size = FieldTypeSize(type);
  return FieldTypeKind(type) == K_WTEXT ? size / 2 : size;
}

int64_t ParseNumber(const WCHAR* text) {
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  int64_t value = 0;
  for (; *text >= u'0' && *text <= u'9' && value < 0x100000000LL; ++text) value = value * 10 + (*text - u'0');
  return negative ? -value : value;
}

}  // namespace

int InitPrinterState(SettingsContext* ctx) { return 1; }

int WriteFieldToPrinterData(HANDLE, SettingsContext*, FieldEntry*) { return 0; }

int ReadFieldFromIni(SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath, const char* image,
                     DWORD* readPosition) {
  if (!ctx || !entry || !entry->iniKey || !IsDrivePath(iniPath)) return 1;
  const WCHAR* section = entry->iniSection ? entry->iniSection : GetPrinterSection(ctx);
  uint32_t type = uint32_t(entry->type);
  // Values longer than the field are cut to it by the read's capacity.
  DWORD capacity = IsTextKind(FieldTypeKind(type)) ? TextCapacity(type) : 16;
  std::u16string text(capacity + 1, u'\0');
  // A default no stored value can hold tells an absent key from an empty text.
  const WCHAR absent[] = {WCHAR(0x1), 0};
  DWORD n = image ? ReadIniImageString(entry->iniKey, absent, text.data(), capacity, image, readPosition)
                  : ReadIniString(section, entry->iniKey, absent, text.data(), capacity, iniPath);
  if (n == 1 && text[0] == absent[0]) return 0;
  if (IsTextKind(FieldTypeKind(type))) {
    SetFieldString(ctx, entry, text.c_str());
    return 1;
  }
  if (!text[0]) return 0;
  SetFieldValue(ctx, entry, uint64_t(ParseNumber(text.c_str())));
  return 1;
}

int WriteFieldToIni(HANDLE, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath, char* sectionText,
                    DWORD* fill) {
  if (!ctx || !entry || !entry->iniKey || !IsDrivePath(iniPath)) return 1;
  const WCHAR* section = entry->iniSection ? entry->iniSection : GetPrinterSection(ctx);
  uint32_t type = uint32_t(entry->type);
  uint32_t kind = FieldTypeKind(type);
  std::u16string value;
  if (IsTextKind(kind)) {
    std::u16string text(TextCapacity(type) + 1, u'\0');
    if (!GetFieldString(ctx, entry, text.data())) return 0;
    value = text.c_str();
  } else {
    uint64_t raw = GetFieldValue(ctx, entry);
    char number[24];
    if (IsSignedKind(kind))
      snprintf(number, sizeof number, "%lld", (long long)(kind == K_S8 ? int8_t(raw) : int16_t(raw)));
    else
      snprintf(number, sizeof number, "%llu", (unsigned long long)uint32_t(raw));
    for (const char* p = number; *p; ++p) value.push_back(WCHAR(*p));
  }
  if (sectionText && fill)
    return AppendIniKeyValue(fill, entry->iniKey, value.c_str(), sectionText, kIniSectionTextSize);
  return WriteIniString(section, entry->iniKey, value.c_str(), iniPath) ? 1 : 0;
}
