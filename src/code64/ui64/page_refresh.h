// Bringing a page's controls in line with the settings and the constraints.
#pragma once

struct SettingsContext;
struct PageRecord;

// Hides, disables and updates every control of the page; all = 1 treats every
// field as changed. Nothing while the page waits for its layout pass or while
// a refresh runs already.
void RefreshPage(SettingsContext* ctx, PageRecord* page, int all);
// 1 when any field entry's change bits (0-1) are set; ClearFieldChanges
// clears them.
int AnyFieldChanged(SettingsContext* ctx);
