// Pending label and adjust-position ids of the work area.
#include "ui64/controls/control_pending_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_ids.h"

namespace {

struct GroupLabel {
  uint16_t pageId;  // 0: the control id names the same button on every page
  uint16_t controlId;
  uint16_t stringId;
};

constexpr GroupLabel kGroupLabels[] = {
#define GROUP_LABEL(control, string) {0, control, string},
#define PAGE_LABEL(page, control, string) {page, control, string},
#include "ui64/controls/group_labels.def"
#undef PAGE_LABEL
#undef GROUP_LABEL
};

// The template id of the page whose rows hold the control, 0 for a control of no page.
uint16_t PageOfControl(const SettingsContext* ctx, const ControlRecord* control) {
  const CatalogueTable* pages = ctx->pages;
  for (int i = 0; i < TableCount(pages); ++i) {
    const PageRecord& page = static_cast<const PageRecord*>(pages->rows)[i];
    if (page.controls && control >= page.controls && control < page.controls + page.controlCount) return page.pageId;
  }
  return 0;
}

constexpr uint16_t kAdjustPositionFields[] = {kField_zdmAjstPosVer, kField_zdmAjstPosHor, kField_zdmCutPosAdjst};

}  // namespace

void SelectGroupLabelStringId(SettingsContext* ctx, const ControlRecord* control) {
  if (!ctx || !ctx->workArea) return;
  ctx->workArea->groupLabelStringId = 0;
  if (!control) return;
  // Control ids that several dialogs reuse for different buttons carry a row per page,
  // which goes before a row for every page.
  const uint16_t pageId = PageOfControl(ctx, control);
  const GroupLabel* found = nullptr;
  for (const GroupLabel& row : kGroupLabels)
    if (row.controlId == control->controlId && (row.pageId == pageId || row.pageId == 0))
      if (!found || row.pageId != 0) found = &row;
  if (found) ctx->workArea->groupLabelStringId = found->stringId;
}

void ClearGroupLabelStringId(SettingsContext* ctx) {
  if (ctx && ctx->workArea) ctx->workArea->groupLabelStringId = 0;
}

void NoteAdjustPositionField(SettingsContext* ctx, const ControlRecord* control) {
  const FieldEntry* field = control ? control->field.entry : nullptr;
  if (!ctx || !ctx->workArea || !field) return;
  for (uint16_t id : kAdjustPositionFields)
    if (field->id == id) {
      // Numbers of these fields are read and shown with their sign.
      ctx->workArea->adjustPositionFieldId = id;
      ctx->workArea->signedNumberFormat = 1;
    }
}

void ClearAdjustPositionField(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  ctx->workArea->adjustPositionFieldId = 0;
  ctx->workArea->signedNumberFormat = 0;
}
