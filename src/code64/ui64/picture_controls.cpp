#include "ui64/picture_controls.h"
#include "description/description_block.h"
#include "description/option_model_access.h"
#include "settings/catalogue.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "ui64/control_lookups.h"
#include "ui64/picture_drawing.h"

ZOLP_UPDATE_HANDLER(InvalidatePictureControl) {
  (void)ctx, (void)page, (void)control;
}

// Each value that applies is one layer: the chosen one of a pick-one option
// that follows no other control, else every value, drawn off-screen and
// copied in one step.
void PaintPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT* rect) {
  if (!ctx || !ctx->workArea || !control || !control->optionNode) return;
  const OptionNode* node = control->optionNode;
  if (!GetNextValueOfListOption(node, nullptr)) return;
  PictureState& pictures = ctx->workArea->pictures;
  const COLORREF savedBack = pictures.background;
  const bool pickOne = (LoadRecord<OptionNode>(node).type & 0xFF) == kUiPickOne;
  const uint16_t selected =
      pickOne && !control->linkedId && control->field.entry ? uint16_t(GetFieldChoice(ctx, control->field.entry)) : 0;
  if (dc) pictures.sharedTarget = dc;
  BeginPictureBuffer(ctx);
  DWORD flags = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    const uint16_t choice = GetValueChoiceId(node, v, nullptr);
    if (!choice) break;
    if (selected && choice != selected) continue;
    if (dc) DrawPicture(ctx, page, control, nullptr, rect, choice, flags, 1);
    else DrawPicture(ctx, page, control, control->window, nullptr, choice, flags, 0);
    if (pickOne) break;
    flags = 1;
  }
  if (dc) {
    FlushPictureBuffer(ctx, nullptr, rect);
    pictures.sharedTarget = nullptr;
  } else {
    FlushPictureBuffer(ctx, control->window, nullptr);
  }
  pictures.background = savedBack;
}
