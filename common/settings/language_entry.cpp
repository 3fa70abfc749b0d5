// Language rows by id and the decimal-comma languages.
#include "settings/language_entry.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {

struct LanguageRow {
  uint16_t id;
  uint16_t primary;
  uint16_t sub;
};

constexpr LanguageRow kLanguageRows[] = {
#define LANGUAGE(id, code, primary, sub) {id, primary, sub},
#include "settings/language_codes.def"
#undef LANGUAGE
};

// Every language from "cz" (2) to "ru" (15) writes a decimal comma.
constexpr uint32_t kFirstCommaLanguage = 2;
constexpr uint32_t kLastCommaLanguage = 15;

}  // namespace

uint16_t FindLanguageEntry(uint8_t languageId, uint16_t* subLanguage) {
  if (subLanguage) *subLanguage = 0;
  for (const LanguageRow& row : kLanguageRows)
    if (row.id == languageId) {
      if (subLanguage && row.sub) *subLanguage = row.sub;
      return row.primary;
    }
  return 0;
}

bool UsesDecimalComma(SettingsContext* ctx) {
  uint64_t id = GetOptionValue(ctx, kField_zdmLanguageID);
  return id >= kFirstCommaLanguage && id <= kLastCommaLanguage;
}
