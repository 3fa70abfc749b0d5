// Locale information: the user's and the system's locale are the machine
// settings' language, country and ANSI code page; other locales come from
// the table of languages.inc.
#include <cstdio>
#include <cstring>
#include <string>
#include "process/machine.h"
#include "utf.h"
#include "winbase.h"
#include "winnls.h"

namespace {

// Answers locale queries from the machine settings and a static language table. ResolveLocale
// turns an LCID into one Locale record; GetLocaleInfoW picks a field from it and delivers it as
// text or as a raw number. The record's row may be null when the machine's language has no related
// table entry, so fields taken from the row need a check.
struct LanguageRow {
  LANGID language;
  const char* iso639;
  const char* iso3166;
  UINT ansiCodePage;
  UINT oemCodePage;
  DWORD country;
};

constexpr LanguageRow kLanguages[] = {
#define LANGUAGE_ROW(id, lang, ctry, acp, oem, country) {id, lang, ctry, acp, oem, country},
#include "languages.inc"
#undef LANGUAGE_ROW
};

// The row of a language, else the first row of its primary language.
const LanguageRow* FindLanguage(LANGID language) {
  // Two passes, so that an exact match late in the table wins over an earlier row that shares only
  // the primary language, as 0x0407 and 0x0807 do.
  for (const auto& row : kLanguages)
    if (row.language == language) return &row;
  for (const auto& row : kLanguages)
    if (PRIMARYLANGID(row.language) == PRIMARYLANGID(language)) return &row;
  return nullptr;
}

struct Locale {
  LANGID language;
  DWORD country;
  UINT ansiCodePage;
  const LanguageRow* row;
};

bool ResolveLocale(LCID lcid, Locale& out) {
  zolp::MachineSettings m = zolp::Machine();
  LANGID language = LANGIDFROMLCID(lcid);
  // Naming the machine's own language explicitly also gives the machine's country and code page,
  // which may differ from the table's.
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL || language == m.language) {
    out = Locale{m.language, m.country, m.ansiCodePage, FindLanguage(m.language)};
    return true;
  }
  const LanguageRow* row = FindLanguage(language);
  // FindLanguage may return a sibling's row; for an explicitly named locale that counts as unknown
  // rather than answering with another country's data.
  if (!row || row->language != language) return false;
  out = Locale{row->language, row->country, row->ansiCodePage, row};
  return true;
}

}  // namespace

int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ::Locale locale;
  if (!ResolveLocale(Locale, locale)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool asNumber = LCType & LOCALE_RETURN_NUMBER;
  // The modifier bits are taken off so that the switch sees the bare type. LOCALE_NOUSEROVERRIDE
  // has no further effect.
  LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  bool numeric = true;
  DWORD number = 0;
  std::string text;
  switch (type) {
    case LOCALE_ILANGUAGE: {
      char hex[8];
      // A LANGID has 16 bits, so four digits and a null always fit: 0x0409 becomes "0409".
      std::snprintf(hex, sizeof hex, "%04x", unsigned(locale.language));
      text = hex;
      number = locale.language;
      break;
    }
    case LOCALE_ICOUNTRY:
      number = locale.country;
      text = std::to_string(number);
      break;
    case LOCALE_IDEFAULTANSICODEPAGE:
      number = locale.ansiCodePage;
      text = std::to_string(number);
      break;
    case LOCALE_IDEFAULTCODEPAGE:
      number = locale.row ? locale.row->oemCodePage : 437;
      text = std::to_string(number);
      break;
    case LOCALE_SISO639LANGNAME:
    case LOCALE_SISO3166CTRYNAME:
      numeric = false;
      if (!locale.row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      text = type == LOCALE_SISO639LANGNAME ? locale.row->iso639 : locale.row->iso3166;
      break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  if (asNumber) {
    if (!numeric) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // Sizes are counted in WCHARs even for a number, so a DWORD takes 4 / 2 = 2.
    constexpr int kWords = sizeof(DWORD) / sizeof(WCHAR);
    if (cchData == 0) return kWords;
    if (cchData < kWords) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // Copied as bytes, since a WCHAR buffer need not be aligned for a DWORD.
    std::memcpy(lpLCData, &number, sizeof number);
    return kWords;
  }
  std::u16string wide = zolp::Utf8ToUtf16(text);
  // The terminator counts in the size asked for and returned: "1252" gives 5.
  int needed = int(wide.size() + 1);
  if (cchData == 0) return needed;
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpLCData, wide.c_str(), needed * sizeof(WCHAR));
  return needed;
}

LANGID WINAPI GetUserDefaultLangID(void) { return zolp::Machine().language; }
LANGID WINAPI GetSystemDefaultLangID(void) { return zolp::Machine().language; }
LCID WINAPI GetUserDefaultLCID(void) { return MAKELCID(zolp::Machine().language, SORT_DEFAULT); }
LCID WINAPI GetSystemDefaultLCID(void) { return MAKELCID(zolp::Machine().language, SORT_DEFAULT); }
