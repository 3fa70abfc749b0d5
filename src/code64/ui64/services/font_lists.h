// The font lists the font substitution page shows and edits: device fonts
// (then option fonts) by index, the substitute of a TrueType face, and the
// substitution table of the settings.
#pragma once
#include <windows.h>

struct SettingsContext;
struct FontSubstitutionEntry;

// Device fonts + option fonts.
int GetDeviceFontCount(SettingsContext* ctx);
// The name of font `index`, device fonts first; the empty text past the end.
const WCHAR* GetDeviceFontName(SettingsContext* ctx, int index);
// The device font of the first entry whose face is `faceName` (same case);
// without one the first device font.
const WCHAR* FindSubstituteFont(SettingsContext* ctx, const WCHAR* faceName);
// The settings take `table` (count entries; they own it from now on). A null
// table loads the printer's default table instead; its loader's result. The
// table the settings had at the first call is kept for an undo.
int SetFontSubstitutionTable(SettingsContext* ctx, int count, FontSubstitutionEntry* table);
