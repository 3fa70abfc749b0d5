#include "ui64/sheets/model_refresh.h"
#include <windows.h>
#include "description/value_checks/option_value_state.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/control_dispatch.h"

namespace {


constexpr PageControlId kInputTrayCombos[] = {{1001, 2007}, {1002, 2007}, {}};
constexpr PageControlId kPaperSizeCombos[] = {{1001, 2017}, {1001, 2023}, {1002, 2017}, {1002, 2053}, {}};
constexpr PageControlId kOutputTrayCombos[] = {{1001, 2011}, {1002, 2066}, {}};
constexpr PageControlId kNupAndDuplexLists[] = {{1003, 2085}, {1003, 2087}, {}};
// The two preset icon lists first, then the combos and name edits.
constexpr PageControlId kPresetCombos[] = {
    {1007, 2139},
    {1001, 2001},
    {1002, 2036},
    {1002, 2388},
    {1003, 2078},
    {1003, 2389},
    {1004, 2095},
    {1004, 2390},
    {4016, 2921},
    {4016, 2924},
    {4030, 3112},
    {4030, 3113},
    {1005, 2109},
    {1005, 2391},
    {1042, 2713},
    {1042, 2733},
    {},
};

// The control when its page is open.
ControlRecord* OpenControl(SettingsContext* ctx, PageControlId id, PageRecord** pageOut) {
  PageRecord* page = FindPageById(ctx, id.pageId);
  if (!page || !page->window) return nullptr;
  *pageOut = page;
  return FindControlByControlId(ctx, page, id.controlId);
}

}  // namespace

void ReattachControls(SettingsContext* ctx, const PageControlId* list) {
  if (!ctx || !list) return;
  for (; list->pageId; ++list) {
    PageRecord* page = nullptr;
    if (ControlRecord* control = OpenControl(ctx, *list, &page)) AttachControl(ctx, page, control);
  }
}

void RefreshInputTrayCombos(SettingsContext* ctx) { ReattachControls(ctx, kInputTrayCombos); }
void RefreshPaperSizeCombos(SettingsContext* ctx) { ReattachControls(ctx, kPaperSizeCombos); }
void RefreshOutputTrayCombos(SettingsContext* ctx) { ReattachControls(ctx, kOutputTrayCombos); }
void RefreshNupAndDuplexLists(SettingsContext* ctx) { ReattachControls(ctx, kNupAndDuplexLists); }

void RefreshPresetCombos(SettingsContext* ctx) {
  if (!ctx) return;
  // Every list and combo filled from one look at the preset list: the
  // entries a pick acts on are noted by the last one filled, and another
  // sheet's delete between two of them would leave those entries other than
  // the first lists show.
  SettingsMutexHold hold(ctx);
  const int count = GetPresetCount(ctx);
  for (int i = 0; i < 2; ++i) {
    PageRecord* page = nullptr;
    ControlRecord* list = OpenControl(ctx, kPresetCombos[i], &page);
    if (!list || !list->field.entry) continue;
    const uint32_t choice = GetFieldChoice(ctx, list->field.entry);
    if (int64_t(choice) - int64_t(kFirstPresetChoice) >= count) SetFieldChoice(ctx, list->field.entry, kFirstPresetChoice);
  }
  ReattachControls(ctx, kPresetCombos);
}

void RefreshWatermarkCombo(SettingsContext* ctx) {
  if (!ctx || GetWatermarkId(ctx) == -1) return;
  PageRecord* page = nullptr;
  ControlRecord* combo = OpenControl(ctx, {kDialog_EDIT, kControl_EDIT_CHOICE_STAMP_TYPE}, &page);
  if (!combo) return;
  if (combo->window) SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
  AttachControl(ctx, page, combo);
}
