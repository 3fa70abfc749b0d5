// Re-initialising groups of list and combo controls after another page or a
// sub-dialog changed what they offer.
#pragma once
#include <cstdint>

struct SettingsContext;

struct PageControlId {
  uint16_t pageId;  // 0 ends a list
  uint16_t controlId;
};

// Attaches again each listed control whose page is open.
void ReattachControls(SettingsContext* ctx, const PageControlId* list);

void RefreshInputTrayCombos(SettingsContext* ctx);
void RefreshPaperSizeCombos(SettingsContext* ctx);
void RefreshOutputTrayCombos(SettingsContext* ctx);
void RefreshNupAndDuplexLists(SettingsContext* ctx);
// The preset icon lists first fall back to the first preset when their
// choice names one past the list.
void RefreshPresetCombos(SettingsContext* ctx);
// With a watermark selected, the stamp combo of the edit page is emptied and
// filled again.
void RefreshWatermarkCombo(SettingsContext* ctx);
