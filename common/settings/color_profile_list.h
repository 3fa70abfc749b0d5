// The user colour-profile list in the user-settings INI, as far as the list
// settings of the query interface read it.
#pragma once

struct SettingsContext;
struct ControlRecord;

// "CmmCount" of the language section (default 0).
int GetCmmCount(SettingsContext* ctx);
// The profile name and file controls of the add-profile dialog, or null.
ControlRecord* FindCmmNameControl(SettingsContext* ctx);
ControlRecord* FindCmmFileControl(SettingsContext* ctx);
// Loads profile `index` (0 when it is not below the count; empty texts when
// negative) into the fields that carry the two controls' symbols.
void LoadCmmProfile(SettingsContext* ctx, int index);
