/*
 * Draws an option's values as pictures stacked in one buffer, then flushes the buffer to a device
 * context or to the control's window. The update handler only invalidates; PaintPicture does the
 * drawing, walking the values in list order and choosing which become layers. The buffer and the
 * shared target live in the work area's picture state, so begin, draw and flush must stay in that
 * order.
 */
#include "ui64/picture_controls.h"
#include "description/description_block.h"
#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "settings/catalogue.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "ui64/control_lookups.h"
#include "ui64/picture_drawing.h"

namespace {

// Layer flags of DrawPicture.
constexpr DWORD kFirstLayer = 0;
constexpr DWORD kFurtherLayer = 1;

}  // namespace

ZOLP_UPDATE_HANDLER(InvalidatePictureControl) {
  (void)ctx, (void)page;
  if (control && control->window) InvalidateRect(control->window, nullptr, FALSE);
}

void PaintPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT* rect) {
  if (!ctx || !ctx->workArea || !control || !control->optionNode) return;
  const OptionNode* node = control->optionNode;
  if (!LoadRecord<OptionNode>(node).valueData) return;
  PictureState& s = ctx->workArea->pictures;
  const bool pickOne = (LoadRecord<OptionNode>(node).type & 0xFF) == kUiPickOne;
  // Zero means no filter: a pick-one option with a linked control then draws the first value that
  // is not disabled.
  const uint32_t selected = pickOne && !control->linkedId ? GetFieldChoice(ctx, control->field.entry) & 0xFFFF : 0;
  if (dc) s.sharedTarget = dc;
  BeginPictureBuffer(ctx);
  DWORD flags = kFirstLayer;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    const ValueConstraintEntry* condition = nullptr;
    const uint16_t choice = GetValueChoiceId(node, v, &condition);
    if (choice == 0) break;
    if (selected && choice != selected) continue;
    if (condition && IsOptionValueDisabled(node, choice, ctx)) continue;
    if (dc) DrawPicture(ctx, page, control, nullptr, rect, choice, flags, 1);
    else DrawPicture(ctx, page, control, control->window, nullptr, choice, flags, 0);
    if (pickOne) break;
    // Changed only after a picture was drawn, so skipped values do not use up the first layer.
    flags = kFurtherLayer;
  }
  if (dc) {
    FlushPictureBuffer(ctx, nullptr, rect);
    s.sharedTarget = nullptr;
  } else {
    FlushPictureBuffer(ctx, control->window, nullptr);
  }
}
