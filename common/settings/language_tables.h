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
// The Windows primary language of the row with the id, 0 when none; the
// out value (may be null) is set to 0 first and takes the row's sublanguage.
uint16_t FindLanguageEntry(uint16_t languageId, uint16_t* subLanguage);
// The table's rows, ended by the row with id 0xFFFF.
const LanguageCodeEntry* GetLanguageCodeTable();
