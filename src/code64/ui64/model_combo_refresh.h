// Lists and combos that the model fills again after settings they show changed.
#pragma once
#include <cstdint>

struct SettingsContext;

struct PageControlPair {
  uint16_t pageId;  // 0 ends a list
  uint16_t controlId;
};

// Re-attaches each listed control whose page is open and has it.
void ReattachControls(SettingsContext* ctx, const PageControlPair* list);
void RefreshInputTrayCombos(SettingsContext* ctx);
void RefreshPaperSizeCombos(SettingsContext* ctx);
void RefreshOutputTrayCombos(SettingsContext* ctx);
// The preset lists of dialogs 1007 and 1001 fall back to the first preset
// when theirs no longer exists.
void RefreshPresetCombos(SettingsContext* ctx);
