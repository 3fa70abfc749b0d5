// The general module hooks: small cross-field rules without a module of
// their own, and the font-substitution row's control-state hook.
#pragma once
#include "settings/context/context.h"

struct ControlRecord;
struct PageRecord;

// Module condition 1445: 1 when dmCopies < zdmSeparationSheetCycle.
inline constexpr uint16_t kConditionCopiesBelowSeparationCycle = 1445;

// Event 17: {the settings being edited, out}.
struct BidiRefreshEvent {
  SettingsRecord* settings;
  int out;
};
// Events 34 and 35: the page record of the sub-dialog that closed; only its
// flags, the second 32-bit word, are read.
struct ColorChoiceState {
  uint32_t pageIds;  // the page's template and item ids
  uint32_t flags;    // 0x20: a page of the nested sheet, whose colour choices were remembered
};
static_assert(offsetof(ColorChoiceState, flags) == 4);
// Event 66: {page record, control record}; the control's state word is
// beside it.
struct PageControlEvent {
  const PageRecord* page;
  ControlRecord* control;
  uint16_t* state;
};
// Font-substitution event 3: {control record, page id, out state}.
struct FontControlEvent {
  ControlRecord* control;
  const uint16_t* pageId;
  uint16_t* state;
  int out;
};

int IsCopyCountBelowSeparationCycle(SettingsContext* ctx);
// zdmSeparationSheetCycle := dmCopies when dmCopies > 0.
void SyncSeparationSheetCycleWithCopies(SettingsContext* ctx);
// Clamps the field to its unit range of the clamp table.
void ClampFieldToUnitRange(SettingsContext* ctx, uint16_t id);
void RestoreColorMatchingChoices(SettingsContext* ctx, ColorChoiceState* state);
void ClearColorMatchingChoiceFlags(SettingsContext* ctx, ColorChoiceState* state);
