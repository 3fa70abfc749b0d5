// The language table: language ids of the settings and their two-letter
// codes, which name language sections and resource libraries.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

struct LanguageCodeEntry {
  uint16_t languageId;
  uint16_t primaryLanguage;
  uint16_t subLanguage;  // 0: the primary language's default
  const WCHAR* code;
};

inline constexpr uint16_t kDefaultLanguageId = 1;
inline constexpr WCHAR kDefaultLanguageCode[] = u"us";

// The code of zdmLanguageID; "us" when no row has it.
const WCHAR* GetLanguageCode(SettingsContext* ctx);
// The id of the first row whose code equals text (case ignored); 1 otherwise.
uint16_t GetLanguageIdOfCode(const WCHAR* text);
// The table's own text of a code (case ignored); "us" otherwise.
const WCHAR* GetCanonicalLanguageCode(const WCHAR* text);
// The canonical code of the two characters before the file name's
// extension; "us" for a null name or one without two such characters.
const WCHAR* GetInitialLanguageSection(const WCHAR* fileName, SettingsContext* ctx);
// The language code of the printer's help file; "us" when it cannot be read.
const WCHAR* GetHelpFileLanguageCode(SettingsContext* ctx);
// True when a row has the id.
bool IsKnownLanguageId(uint32_t languageId);
// The row's Windows primary language, 0 without a row; the sublanguage (set to
// 0 first) receives the row's sublanguage when that is not 0.
uint16_t FindLanguageEntry(uint8_t languageId, uint16_t* subLanguage);
// The id of the two characters before the file name's extension; 1 for a null
// name or one without two such characters.
uint16_t GetLanguageCodeOfFileName(const WCHAR* fileName, SettingsContext* ctx);
// The id of the printer's help-file name; 1 when it cannot be read.
uint16_t GetInitialLanguageCode(SettingsContext* ctx);

// Locale: decimal commas and the charsets of the ANSI code page.
// True when zdmLanguageID writes numbers with a decimal comma.
bool UsesDecimalComma(SettingsContext* ctx);
// The charset code of the ANSI code page; 0 when unknown.
uint32_t GetCharsetCodeOfAnsiCodePage();
void SetCharsetFromCodePage(SettingsContext* ctx, uint16_t fieldId);
// Bit 0: zdmAuthUserNameCharSet, bit 1: zdmAuthPasswordCharSet.
void SetAuthenticationCharsets(SettingsContext* ctx, uint32_t flags);
// The table's rows, ended by the row with id 0xFFFF.
const LanguageCodeEntry* GetLanguageCodeTable();
