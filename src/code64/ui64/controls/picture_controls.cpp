/*
 * Paints a picture control by walking the values of its option and drawing each wanted value's
 * choice id as one picture layer, then flushing the composed result once. Adjustments, background,
 * shared target and buffer live in the work area's picture state, so the painter sets them before
 * the first layer and puts them back or neutralises them after the flush. Modules are asked by
 * broadcast before a layer is drawn and are told once about the first paper picture.
 */
#include "ui64/controls/picture_controls.h"
#include <algorithm>
#include <iterator>
#include "description/block/description_block.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/picture_table.h"
#include "ui64/services/control_lookups.h"

namespace {

// Layer flags of DrawPicture.
constexpr DWORD kFirstLayer = 0;
constexpr DWORD kFurtherLayer = 1;
constexpr DWORD kAdjustedLayer = 2;

constexpr int32_t kUnchanged = 50;  // an adjustment word that leaves the colours as they are
constexpr COLORREF kPreviewBackground = RGB(255, 255, 255);

// Paper pictures: the watermark previews are drawn over the first one.
constexpr uint16_t kPortraitPaperPictures[] = {6001, 6004, 6005, 6008, 6009, 6011, 6013, 6016,
                                               6017, 6019, 6021, 6023, 6025, 6027, 6029, 6031,
                                               6033, 6037, 6040, 6043, 6046, 7414};
constexpr uint16_t kLandscapePaperPictures[] = {6002, 6003, 6006, 6007, 6010, 6012, 6014, 6015, 6018,
                                                6020, 6022, 6024, 6026, 6028, 6030, 6032, 6034, 6035,
                                                6036, 6038, 6039, 6041, 6042, 6044, 6045, 7415};
constexpr SIZE kPortraitFrame{50, 69};
constexpr SIZE kLandscapeFrame{68, 50};

bool Contains(const uint16_t* begin, const uint16_t* end, uint16_t id) { return std::find(begin, end, id) != end; }

// The frame of a paper picture, or false when the picture shows no paper.
bool PaperFrame(uint16_t id, SIZE& frame) {
  // An id in neither list leaves frame untouched, so callers may use it only after true.
  if (Contains(std::begin(kPortraitPaperPictures), std::end(kPortraitPaperPictures), id)) frame = kPortraitFrame;
  else if (Contains(std::begin(kLandscapePaperPictures), std::end(kLandscapePaperPictures), id)) frame = kLandscapeFrame;
  else return false;
  return true;
}

// The index of the picture's first row in the picture table, 0 when none.
int64_t PictureTableRow(uint16_t id) {
  const PictureEntry* rows = GetPictureRegionTable();
  for (int64_t i = 0; rows && rows[i].id; ++i)
    if (rows[i].id == id) return i;
  return 0;
}

void ResetAdjustments(PictureAdjustments& a) {
  a = PictureAdjustments{kUnchanged, kUnchanged, kUnchanged, kUnchanged, kUnchanged, kUnchanged};
}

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
  const COLORREF savedBackground = s.background;
  const bool pickOne = (LoadRecord<OptionNode>(node).type & 0xFF) == kUiPickOne;
  // Stays 0 when the option is not pick-one or the control has a linked control; the loop then
  // passes over no value because of its choice.
  const uint32_t selected = pickOne && !control->linkedId ? GetFieldChoice(ctx, control->field.entry) & 0xFFFF : 0;

  DWORD flags = kFirstLayer;
  if (const auto* record = reinterpret_cast<const AdjustmentFieldsRecord*>(
          GetControlExtraRecord(control, kExtraAdjustmentFields))) {
    // The six words are filled as one run from brightness on, so their order in PictureAdjustments
    // must match record->fields. A choice of 0 becomes 50, which AdjustColour turns back into no
    // change.
    int32_t* words = &s.adjustments.brightness;
    for (int i = 0; i < 6; ++i) words[i] = int32_t(GetOptionChoice(ctx, record->fields[i])) + kUnchanged;
    flags = kAdjustedLayer;
  }
  // With a given device context the layers are drawn without a window and reach it through the
  // shared target.
  if (dc) s.sharedTarget = dc;
  else if (GetControlExtraRecord(control, kExtraPreview)) s.background = kPreviewBackground;

  // The area the previews are drawn in: the given rectangle from the origin,
  // or the control's client area.
  RECT area{};
  if (dc && rect) area = RECT{0, 0, rect->right - rect->left, rect->bottom - rect->top};
  else if (!dc && control->window) GetClientRect(control->window, &area);

  BeginPictureBuffer(ctx);
  bool paperFound = false;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    const ValueConstraintEntry* condition = nullptr;
    const uint16_t choice = GetValueChoiceId(node, v, &condition);
    if (choice == 0) break;
    if (selected && choice != selected) continue;

    PictureAdjustmentEvent adjustment{control, choice, kNoPictureAdjustment};
    BroadcastModuleEvent(ctx, kModuleEventPictureAdjustment, &adjustment);
    // An answer replaces the whole set: an answer of 10 gives brightness 60 and leaves the other
    // five at 50.
    if (adjustment.answer != kNoPictureAdjustment) {
      ResetAdjustments(s.adjustments);
      s.adjustments.brightness = int32_t(adjustment.answer) + kUnchanged;
      // DrawAdjustedBasePicture draws nothing when its flags are 0, so a nonzero flag has to go
      // with adjustedBase.
      flags |= kAdjustedLayer;
      s.adjustedBase = 1;
    }
    if (condition && IsOptionValueDisabled(node, choice, ctx)) continue;

    if (dc) DrawPicture(ctx, page, control, nullptr, rect, choice, flags, 1);
    else DrawPicture(ctx, page, control, control->window, nullptr, choice, flags, 0);

    SIZE frame{};
    if (!paperFound && PaperFrame(choice, frame)) {
      paperFound = true;
      // The event points at the local area, so a handler may not keep the pointer after the
      // painting returns. It is sent once the paper is drawn, which puts the previews on top of
      // it.
      PaperPictureEvent paper{control, frame.cx, frame.cy, dc, &area, PictureTableRow(choice)};
      BroadcastModuleEvent(ctx, kModuleEventPaperPicture, &paper);
    }
    // Also reached when no selected choice filtered the values: the first one that is not disabled
    // is then the only picture.
    if (pickOne) break;
    flags = kFurtherLayer;
  }
  if (dc) {
    // The flush must come before sharedTarget is cleared, because without a window it has no other
    // way to the destination.
    FlushPictureBuffer(ctx, nullptr, rect);
    s.sharedTarget = nullptr;
  } else {
    FlushPictureBuffer(ctx, control->window, nullptr);
  }
  // Neutral words keep this control's adjustments out of pictures drawn later from the same state.
  ResetAdjustments(s.adjustments);
  s.background = savedBackground;
}
