// Language ids and their two-letter codes.
#include "settings/text/language_tables.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/common_services.h"
#include "settings/text/wide_text.h"

namespace {

// Translates between language ids and two-letter codes by scanning one table that the LANGUAGE
// macro fills from language_codes.def. The null code of the last row ends each scan, so its id
// 0xFFFF never matches. For the help file, the name is read into the work area's buffer, two
// characters are cut from in front of its extension, and these are looked up as a code. The code
// and id lookups fall back to the default language, so their callers get a usable value without an
// error path.
constexpr LanguageCodeEntry kLanguages[] = {
#define LANGUAGE(id, code, primary, sub) {id, primary, sub, code},
#include "settings/text/language_codes.def"
#undef LANGUAGE
    {0xFFFF, 0, 0, nullptr},
};

}  // namespace

const WCHAR* GetLanguageCode(SettingsContext* ctx) {
  // The id stays 64 bits wide for the comparison, so an option value above 0xFFFF matches no row
  // instead of being cut down to one that exists.
  uint64_t id = ctx ? GetOptionValue(ctx, kField_zdmLanguageID) : kDefaultLanguageId;
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row)
    if (row->languageId == id) return row->code;
  return kDefaultLanguageCode;
}

uint16_t GetLanguageIdOfCode(const WCHAR* text) {
  if (!text) return kDefaultLanguageId;
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row)
    if (WideEqualsNoCase(row->code, text)) return row->languageId;
  return kDefaultLanguageId;
}

const WCHAR* GetCanonicalLanguageCode(const WCHAR* text) {
  if (!text) return kDefaultLanguageCode;
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row)
    if (WideEqualsNoCase(row->code, text)) return row->code;
  return kDefaultLanguageCode;
}

namespace {

// The two characters in front of the extension's dot of the last path
// component; false when there are none (no dot, or fewer than two).
bool CodeOfFileName(const WCHAR* fileName, WCHAR (&code)[3]) {
  if (!fileName) return false;
  // The directory part goes first, so a dot in a folder name is not taken for the extension's. For
  // "a.b\helpus.chm" the name is "helpus.chm", the dot is at offset 6 and the code is "us".
  const WCHAR* slash = WideFindLast(fileName, u'\\');
  const WCHAR* name = slash ? slash + 1 : fileName;
  const WCHAR* dot = WideFindLast(name, u'.');
  if (!dot || dot - name < 2) return false;
  code[0] = dot[-2];
  code[1] = dot[-1];
  code[2] = 0;
  return true;
}

// The work area's buffer with the printer's help-file name; null when unreadable.
const WCHAR* ReadHelpFile(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return nullptr;
  // The returned name lives in the context's shared buffer and lasts until the buffer is next
  // written. The public functions hand out table rows' codes or ids instead, which do not depend
  // on it.
  WCHAR* buffer = ctx->workArea->textBuffer;
  for (int i = 0; i < kTextBufferChars; ++i) buffer[i] = 0;
  // The size is given in bytes and leaves out the last character, which keeps the zero written
  // above as terminator.
  if (!GetCommonServices().readHelpFileName(buffer, (kTextBufferChars - 1) * sizeof(WCHAR), ctx)) return nullptr;
  return buffer;
}

}  // namespace

const WCHAR* GetInitialLanguageSection(const WCHAR* fileName, SettingsContext*) {
  WCHAR code[3];
  return CodeOfFileName(fileName, code) ? GetCanonicalLanguageCode(code) : kDefaultLanguageCode;
}

uint16_t GetLanguageCodeOfFileName(const WCHAR* fileName, SettingsContext*) {
  WCHAR code[3];
  return CodeOfFileName(fileName, code) ? GetLanguageIdOfCode(code) : kDefaultLanguageId;
}

uint16_t GetInitialLanguageCode(SettingsContext* ctx) {
  const WCHAR* name = ReadHelpFile(ctx);
  return name ? GetLanguageCodeOfFileName(name, ctx) : kDefaultLanguageId;
}

bool IsKnownLanguageId(uint32_t languageId) {
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row)
    if (row->languageId == languageId) return true;
  return false;
}

uint16_t FindLanguageEntry(uint8_t languageId, uint16_t* subLanguage) {
  if (subLanguage) *subLanguage = 0;
  for (const LanguageCodeEntry* row = kLanguages; row->code; ++row) {
    // The parameter has 8 bits, so a row with an id above 255 cannot be found here.
    if (row->languageId != languageId) continue;
    if (subLanguage && row->subLanguage) *subLanguage = row->subLanguage;
    return row->primaryLanguage;
  }
  return 0;
}

const WCHAR* GetHelpFileLanguageCode(SettingsContext* ctx) {
  const WCHAR* name = ReadHelpFile(ctx);
  return name ? GetInitialLanguageSection(name, ctx) : kDefaultLanguageCode;
}

const LanguageCodeEntry* GetLanguageCodeTable() { return kLanguages; }
