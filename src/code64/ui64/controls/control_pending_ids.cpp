// Pending label and adjust-position ids of the work area.
#include "ui64/controls/control_pending_ids.h"
#include "settings/context.h"
#include "settings/field_ids.h"

namespace {

struct GroupLabel {
  uint16_t controlId;
  uint16_t stringId;
};

constexpr GroupLabel kGroupLabels[] = {
#define GROUP_LABEL(control, string) {control, string},
#include "ui64/controls/group_labels.def"
#undef GROUP_LABEL
};

constexpr uint16_t kAdjustPositionFields[] = {kField_zdmAjstPosVer, kField_zdmAjstPosHor, kField_zdmCutPosAdjst};

}  // namespace

void SelectGroupLabelStringId(SettingsContext* ctx, const ControlRecord* control) {
  if (!ctx || !ctx->workArea) return;
  ctx->workArea->groupLabelStringId = 0;
  if (!control) return;
  for (const GroupLabel& row : kGroupLabels)
    if (row.controlId == control->controlId) {
      ctx->workArea->groupLabelStringId = row.stringId;
      return;
    }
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
