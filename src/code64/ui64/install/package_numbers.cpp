// Reading the numbers of a settings package as the package writes them.
#include "ui64/install/package_numbers.h"
#include "persistence/ini/ini_access.h"
#include "settings/fields/field_type.h"
#include "settings/values/supported_values.h"
#include "ui64/install/package_notices.h"

int64_t PackageNumberOf(const WCHAR* text) {
  while (*text == u' ' || *text == u'\t') ++text;
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  int64_t value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10 + (*text - u'0');
  return negative ? -value : value;
}

void StoredFieldRange(uint32_t type, int64_t* low, int64_t* high) {
  *low = 0;
  if (FieldTypeIsBit(type)) {
    *high = 1;
    return;
  }
  switch (FieldTypeKind(type)) {
    case K_S8:
      *low = -128;
      *high = 127;
      return;
    case K_U8: *high = 255; return;
    case K_S16:
      *low = -32768;
      *high = 32767;
      return;
    case K_U16: *high = 65535; return;
    // 32 bits are written signed or unsigned by their kind; either reads back.
    default:
      *low = -2147483648LL;
      *high = 4294967295LL;
      return;
  }
}

std::u16string ListedValuesText(const OptionValueList* list) {
  std::u16string text;
  for (uint32_t i = 0; i < list->count;) {
    uint32_t last = i;
    while (last + 1 < list->count && int64_t(list->values[last + 1]) == int64_t(list->values[last]) + 1) ++last;
    if (!text.empty()) text += u", ";
    text += DecimalText(list->values[i]);
    if (last > i) text += u" to " + DecimalText(list->values[last]);
    i = last + 1;
  }
  return text;
}

bool NextPackageNumber(const char* sectionText, const WCHAR* key, DWORD* position, WCHAR* number) {
  const DWORD before = *position;
  number[0] = 0;
  ReadIniImageString(key, u"", number, kPackageNumberChars, sectionText, position);
  return *position > before;
}
