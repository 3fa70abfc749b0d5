// Locale defaults of the user-interface library.
#include "ui64/services/locale_defaults.h"
#include "persistence/printer_data/printer_info.h"
#include "settings/context/context.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"

namespace {

// The help file's name (after its last "\") from the driver's information,
// kept in the work area's text buffer; null when it cannot be read.
const WCHAR* DriverHelpFileName(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return nullptr;
  auto* info = static_cast<DRIVER_INFO_3W*>(GetPrinterDriverInfo(ctx->printer, 3));
  if (!info) return nullptr;
  const WCHAR* result = nullptr;
  if (info->pHelpFile) {
    const WCHAR* slash = WideFindLast(info->pHelpFile, u'\\');
    // The name must be copied before the driver information is freed, as it points into that
    // block. The next use of the work area's text buffer overwrites it, so callers turn it into a
    // language at once.
    if (WideCopy(ctx->workArea->textBuffer, kTextBufferChars, slash ? slash + 1 : info->pHelpFile))
      result = ctx->workArea->textBuffer;
  }
  GlobalFree(info);
  return result;
}

}  // namespace

// An LCID holds the primary language in its low 10 bits and the sublanguage in the 6 above: 0x0409
// gives primary 9 and sublanguage 1. The sort bits higher up are dropped.
uint16_t LanguageIdFromLcid(LCID lcid) {
  uint16_t primary = lcid & 0x3FF;
  uint16_t sub = (lcid >> 10) & 0x3F;
  // The table ends at the row with a null code. The first match wins, so row order matters when
  // sublanguage 0 is asked for.
  for (const LanguageCodeEntry* row = GetLanguageCodeTable(); row->code; ++row) {
    if (row->primaryLanguage != primary) continue;
    if (sub == 0 || (row->subLanguage != 0 && row->subLanguage == sub)) return row->languageId;
  }
  return kNoLanguageId;
}

uint16_t GetUserLocaleLanguageId() { return LanguageIdFromLcid(GetUserDefaultLCID()); }

uint16_t UiGetInitialLanguageCode(SettingsContext* ctx) {
  const WCHAR* name = DriverHelpFileName(ctx);
  if (!name) return kDefaultLanguageId;
  return GetLanguageIdOfCode(GetInitialLanguageSection(name, ctx));
}

const WCHAR* UiGetHelpFileLanguageCode(SettingsContext* ctx) {
  const WCHAR* name = DriverHelpFileName(ctx);
  return name ? GetInitialLanguageSection(name, ctx) : kDefaultLanguageCode;
}

// The context and its work area must exist. The returned pointer is the context's own buffer,
// which the next call fills anew.
WCHAR* UiLoadHelpLanguageCode(SettingsContext* ctx) {
  const WCHAR* code = ctx->workArea->openMode == 1 ? UiGetHelpFileLanguageCode(ctx) : GetHelpFileLanguageCode(ctx);
  WideCopy(ctx->workArea->languageCode, kLanguageCodeChars, code);
  return ctx->workArea->languageCode;
}

BYTE GetLanguagePrimaryId(uint16_t languageId) { return BYTE(FindLanguageEntry(uint8_t(languageId), nullptr)); }
