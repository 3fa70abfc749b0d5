// The Windows language of a settings language id, and its number format.
#pragma once
#include <cstdint>

struct SettingsContext;

// The row's Windows primary language (0 when no row has the id); the
// sublanguage is set to 0 first and receives the row's when that is not 0.
uint16_t FindLanguageEntry(uint8_t languageId, uint16_t* subLanguage);
// True when zdmLanguageID writes numbers with a decimal comma.
bool UsesDecimalComma(SettingsContext* ctx);
