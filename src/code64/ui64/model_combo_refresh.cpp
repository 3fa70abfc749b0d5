// The fixed lists of controls each refresh re-attaches.
#include "ui64/model_combo_refresh.h"
#include "persistence/user_lists.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "ui64/control_dispatch.h"
#include "ui64/control_lookups.h"

namespace {

constexpr PageControlPair kInputTrayCombos[] = {{1001, 2007}, {1002, 2007}, {0, 0}};
constexpr PageControlPair kPaperSizeCombos[] = {{1001, 2017}, {1001, 2023}, {1002, 2017}, {1002, 2053}, {0, 0}};
constexpr PageControlPair kOutputTrayCombos[] = {{1001, 2011}, {1002, 2066}, {0, 0}};
// The first two rows must stay those of pages 1007 and 1001, because RefreshPresetCombos corrects
// the choice of these two by index before it re-attaches the whole list.
constexpr PageControlPair kPresetCombos[] = {
    {1007, 2139}, {1001, 2001}, {1002, 2036}, {1002, 2388}, {1003, 2078}, {1003, 2389},
    {1004, 2095}, {1004, 2390}, {4016, 2921}, {4016, 2924}, {4030, 3112}, {4030, 3113},
    {1005, 2109}, {1005, 2391}, {1042, 2713}, {1042, 2733}, {0, 0}};
constexpr uint32_t kFirstPresetChoice = 119;

// Sets *page even when it returns null. A page without a window counts as closed.
ControlRecord* OpenControl(SettingsContext* ctx, const PageControlPair& pair, PageRecord** page) {
  *page = FindPageById(ctx, pair.pageId);
  if (!*page || !(*page)->window) return nullptr;
  return FindControlByControlId(ctx, *page, pair.controlId);
}

}  // namespace

void ReattachControls(SettingsContext* ctx, const PageControlPair* list) {
  if (!ctx || !list) return;
  for (; list->pageId; ++list) {
    PageRecord* page = nullptr;
    if (ControlRecord* control = OpenControl(ctx, *list, &page)) AttachControl(ctx, page, control);
  }
}

void RefreshInputTrayCombos(SettingsContext* ctx) { ReattachControls(ctx, kInputTrayCombos); }
void RefreshPaperSizeCombos(SettingsContext* ctx) { ReattachControls(ctx, kPaperSizeCombos); }
void RefreshOutputTrayCombos(SettingsContext* ctx) { ReattachControls(ctx, kOutputTrayCombos); }

void RefreshPresetCombos(SettingsContext* ctx) {
  if (!ctx) return;
  for (int i = 0; i < 2; ++i) {
    PageRecord* page = nullptr;
    ControlRecord* control = OpenControl(ctx, kPresetCombos[i], &page);
    // Choices count from 119, so with 3 presets 119 to 121 are valid, while 122 gives 3 >= 3 and
    // falls back to 119. The casts to int make a choice below 119 a negative difference, which is
    // left alone, where an unsigned one would wrap to a huge number.
    if (control && control->field.entry &&
        int(GetControlChoice(ctx, control)) - int(kFirstPresetChoice) >= GetPresetCount(ctx))
      SetControlChoice(ctx, control, kFirstPresetChoice);
  }
  ReattachControls(ctx, kPresetCombos);
}
