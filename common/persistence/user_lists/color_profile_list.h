// The user colour-profile list in the user-settings INI: counters in the
// language section, one section "ColorMatching<n><lang>" per profile, and
// the colour-matching fields that name a profile by a value of 200 or more.
#pragma once
#include <windows.h>

struct SettingsContext;
struct ControlRecord;

// The value of the first user profile in a colour-matching field.
inline constexpr int kFirstProfileValue = 200;

// "CmmCount" (default 0), "CmmDefault" (default 4), "CmmMax" (default and
// at most 16).
int GetCmmCount(SettingsContext* ctx);
int GetCmmDefault(SettingsContext* ctx);
int GetCmmMax(SettingsContext* ctx);
void SetCmmCount(SettingsContext* ctx, int count);
// "ColorMatching" + index + language code into buffer (64 characters).
WCHAR* FormatCmmSection(SettingsContext* ctx, WCHAR* buffer, int index);
// The profile name and file controls of the add-profile dialog and the
// selected-profile control, or null.
ControlRecord* FindCmmNameControl(SettingsContext* ctx);
ControlRecord* FindCmmFileControl(SettingsContext* ctx);
ControlRecord* FindIcmModeControl(SettingsContext* ctx);
// value - 200 when that names a profile of the list, else -1.
int CmmValueToProfileIndex(SettingsContext* ctx, int value);
int GetCmmProfileIndexOfField(SettingsContext* ctx, uint16_t fieldId);
int GetIcmModeProfileIndex(SettingsContext* ctx);
// Loads profile `index` (0 when it is not below the count; empty texts when
// negative) into the fields that carry the two controls' symbols.
void LoadCmmProfile(SettingsContext* ctx, int index);
void LoadCmmProfileIntoDialog(SettingsContext* ctx, int index);
// Writes the texts of the two controls' fields as profile `index`.
void SaveCmmProfile(SettingsContext* ctx, int index);
// Moves the profiles after `index` down by one; the old count when nothing was deleted.
int DeleteCmmProfile(SettingsContext* ctx, int index);
// Keeps the active colour-matching field's value for the general module.
void RememberColorMatchingChoice(SettingsContext* ctx);
// Colour-matching fields that name a profile past the list take the value
// the user quality set gives them.
void RepairColorMatchingFields(SettingsContext* ctx);
// Per-library hooks: every profile text is accepted; a list change selects nothing.
int IsCmmFileUsable(const WCHAR* text);
void SelectCmmListItem(SettingsContext* ctx, int index);
