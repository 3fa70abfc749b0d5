// Language ids and their two-letter codes.
#include "settings/language_tables.h"
#include "persistence/registry_access.h"
#include "persistence/wide_text.h"
#include "settings/context.h"
#include "settings/field_access.h"

namespace {

// Translates between language ids, two-letter codes and Windows languages by linear searches of
// one constant table, where the first matching row wins and a miss falls back to a default. The
// help-file path reads a file name into the context's text buffer, cuts the code from it and maps
// that to the table's own text, so the returned pointer never refers to the buffer.
constexpr uint16_t kLanguageIdField = 169;  // zdmLanguageID

constexpr LanguageCodeEntry kLanguages[] = {
#define LANGUAGE(id, code, primary, sub) {id, primary, sub, code},
#include "settings/language_codes.def"
#undef LANGUAGE
    {0xFFFF, 0, 0, nullptr},
};

}  // namespace

const WCHAR* GetLanguageCode(SettingsContext* ctx) {
  uint64_t id = ctx ? GetOptionValue(ctx, kLanguageIdField) : kDefaultLanguageId;
  // The null code ends the search, so the closing row's id 0xFFFF is never matched.
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row)
    if (row->languageId == id) return row->code;
  return kDefaultLanguageCode;
}

uint16_t GetLanguageIdOfCode(const WCHAR* text) {
  if (!text) return kDefaultLanguageId;
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row)
    if (persistence::WideEqualsNoCase(row->code, text)) return row->languageId;
  return kDefaultLanguageId;
}

const WCHAR* GetCanonicalLanguageCode(const WCHAR* text) {
  if (!text) return kDefaultLanguageCode;
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row)
    if (persistence::WideEqualsNoCase(row->code, text)) return row->code;
  return kDefaultLanguageCode;
}

const WCHAR* GetInitialLanguageSection(const WCHAR* fileName, SettingsContext*) {
  if (!fileName) return kDefaultLanguageCode;
  const WCHAR* slash = persistence::WideFindLast(fileName, u'\\');
  const WCHAR* name = slash ? slash + 1 : fileName;
  // Searching only the name keeps a dot in a directory from counting.
  const WCHAR* dot = persistence::WideFindLast(name, u'.');
  // Without two characters in front of a dot there is no code to take.
  if (!dot || dot - name < 2) return kDefaultLanguageCode;
  // For "guide_de.chm" the dot is at index 8, so indexes 6 and 7 give "de".
  const WCHAR code[3] = {dot[-2], dot[-1], 0};
  return GetCanonicalLanguageCode(code);
}

const WCHAR* GetHelpFileLanguageCode(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return kDefaultLanguageCode;
  // This overwrites whatever the context's shared text buffer held.
  WCHAR* buffer = ctx->workArea->textBuffer;
  for (int i = 0; i < kTextBufferChars; ++i) buffer[i] = 0;
  // The size is in bytes and one character short, which leaves the last zero as terminator.
  if (!ReadHelpFileName(buffer, (kTextBufferChars - 1) * sizeof(WCHAR), ctx)) return kDefaultLanguageCode;
  return GetInitialLanguageSection(buffer, ctx);
}

const LanguageCodeEntry* GetLanguageCodeTable() { return kLanguages; }

uint16_t FindLanguageEntry(uint16_t languageId, uint16_t* subLanguage) {
  if (subLanguage) *subLanguage = 0;
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row) {
    if (row->languageId != languageId) continue;
    if (subLanguage && row->subLanguage) *subLanguage = row->subLanguage;
    return row->primaryLanguage;
  }
  return 0;
}
