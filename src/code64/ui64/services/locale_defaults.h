// Language ids and two-letter codes from the Windows locale and from the
// name of the printer's help file.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

inline constexpr uint16_t kNoLanguageId = 0xFFFF;

// The language id of the user's default LCID, or 0xFFFF.
uint16_t GetUserLocaleLanguageId();
// The first row whose primary language equals the LCID's and whose
// sublanguage matches (an asked sublanguage 0 matches any row; otherwise only
// a row with that same non-zero sublanguage); 0xFFFF when none.
uint16_t LanguageIdFromLcid(LCID lcid);
// The language id of the driver's help file (1 when it cannot be had); the
// file name is kept in the work area.
uint16_t UiGetInitialLanguageCode(SettingsContext* ctx);
// The two-letter code of the driver's help file, "us" when none.
const WCHAR* UiGetHelpFileLanguageCode(SettingsContext* ctx);
// Sets and returns the context's language code: from the driver's help file
// in open mode 1, else from the printer data "HelpFileName".
WCHAR* UiLoadHelpLanguageCode(SettingsContext* ctx);
// The primary-language byte of the row with the id, 0 when none.
BYTE GetLanguagePrimaryId(uint16_t languageId);
