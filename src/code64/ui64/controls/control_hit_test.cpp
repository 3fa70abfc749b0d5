// The controls' hit test.
#include "ui64/controls/control_hit_test.h"
#include <algorithm>
#include "description/block/description_block.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/control_activation.h"
#include "ui64/controls/control_types.h"
#include "ui64/controls/hot_spots.h"
#include "ui64/controls/item_metrics.h"
#include "ui64/controls/picture_table.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/tooltips_and_help.h"

namespace {

// Hidden or disabled outright (state value 1), as opposed to greyed.
constexpr uint16_t kStateOutright = 1;

bool Hidden(const ControlRecord& c) { return (c.state & kControlHiddenBits) != 0; }
bool Disabled(const ControlRecord& c) { return (c.state & kControlDisabledBits) != 0; }

// The right and bottom edges are outside, so two regions that share an edge never both claim a
// point: with left 0 and right 10, x 9 is in and x 10 is not.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool ContainsWithEdges(const RECT& r, POINT p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Something else of the page lies over the point: a child that is no control
// of the page, or a later control (not a tab control) that is shown.
bool CoveredByOther(const ControlCall& call, POINT screen) {
  // This loop takes only children that belong to no control of the page; the page's own controls
  // are left to the second loop, which knows their order and state.
  HWND pageWindow = GetPageWindow(call.page);
  for (HWND child = GetTopWindow(pageWindow); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (FindControlByWindow(call.ctx, call.page, child)) continue;
    RECT r{};
    if (GetWindowRect(child, &r) && Contains(r, screen)) return true;
  }
  // Only records after this one are looked at, so where two controls overlap the later one in the
  // page's array gets the point. The control must be a row of that same array, because the walk
  // runs from its address to the array's end.
  for (ControlRecord* c = call.control + 1; c < call.page->controls + call.page->controlCount; ++c) {
    if (c->controlType == kControlType_TabControl || Hidden(*c) || !c->window) continue;
    RECT r{};
    if (GetWindowRect(c->window, &r) && ContainsWithEdges(r, screen)) return true;
  }
  return false;
}

// A picture whose option has a value, offered now, whose picture region holds
// the point.
bool PictureValueUnder(SettingsContext* ctx, const ControlRecord* control, POINT relative) {
  const OptionNode* node = control->optionNode;
  // A null value starts the walk and each value found is handed back to get the next.
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    const ValueConstraintEntry* condition = nullptr;
    const uint16_t choice = GetValueChoiceId(node, v, &condition);
    if (choice == 0) continue;
    // The hidden and disabled questions are asked only for a value that came with a condition
    // entry; one without an entry counts as offered.
    if (condition && (IsOptionValueHidden(node, choice, ctx) || IsOptionValueDisabled(node, choice, ctx))) continue;
    // The table ends at the row with id 0. The walk goes on after a miss, so a choice with several
    // rows is hit through whichever of its regions holds the point.
    for (const PictureEntry* row = GetPictureRegionTable(); row && row->id; ++row) {
      if (row->id != choice) continue;
      const RECT region{row->x, row->y, row->x + row->width, row->y + row->height};
      if (Contains(region, relative)) return true;
    }
  }
  return false;
}

// The control a linked picture activates may be chosen: it exists (on the
// picture's own page first, as a click finds it) and is neither hidden nor
// disabled outright.
bool LinkedTargetAvailable(SettingsContext* ctx, PageRecord* own, int16_t linkedId) {
  // A target found on the own page is kept whatever its state and judged at the end. The scan of
  // the other pages passes over hidden and disabled candidates, so a later page can still supply a
  // usable one.
  const ControlRecord* target = FindLinkedControl(ctx, own, linkedId);
  if (!target) {
    for (int i = 0, n = TableCount(ctx->pages); i < n && !target; ++i) {
      const PageRecord* page = static_cast<PageRecord*>(ctx->pages->rows) + i;
      for (int k = 0; k < page->controlCount && !target; ++k) {
        const ControlRecord& c = page->controls[k];
        // The cast gives a negative linked id its unsigned 16-bit value, -1 becoming 65535, before
        // the comparison.
        if (c.symbolId == uint16_t(linkedId) && !Hidden(c) && !Disabled(c)) target = &c;
      }
    }
  }
  if (!target) return false;
  // Only the state value 1 rules the target out, so a greyed one still passes. The disabled bits
  // sit two places up: 4 shifts down to 1 and blocks, 8 shifts down to 2 and passes.
  return (target->state & kControlHiddenBits) != kStateOutright &&
         ((target->state & kControlDisabledBits) >> 2) != kStateOutright;
}

// The saved cursor is non-null while the hand stands in for another cursor. ButtonUp reads it too,
// to decide whether a release over a list counts as a click.
void UpdateCursor(SettingsContext* ctx, bool hot) {
  ContextWorkArea* w = ctx->workArea;
  HCURSOR current = GetCursor();
  const bool hand = current && (current == w->handCursor || current == w->pressedHandCursor);
  // The hand is not set over itself, because SetCursor would then return the hand and the cursor
  // to go back to would be lost.
  if (hot && !hand && w->handCursor) {
    w->savedCursor = SetCursor(w->handCursor);
  } else if (!hot && w->savedCursor) {
    SetCursor(w->savedCursor);
    w->savedCursor = nullptr;
  }
}

// The tooltip point in screen coordinates.
POINT TooltipPoint(const ControlRecord* control, POINT screen, const RECT& window, bool illustrationHit,
                   POINT illustrationPoint) {
  if (illustrationHit) return illustrationPoint;
  if (control->controlType == kControlType_PresetList) {
    const ItemMetricsRow* metrics = FindItemMetrics(control->controlId);
    // In the first row the tip snaps to the middle of the cell under the pointer, so it stays
    // still while the pointer moves inside one cell. With left 100, cell width 40 and x 190, the
    // cell starts at 180 and the tip is at 200.
    if (metrics && metrics->cellWidth > 0 && screen.y < window.top + metrics->rowHeight) {
      const int w = metrics->cellWidth;
      return POINT{window.left + ((screen.x - window.left) / w) * w + w / 2, screen.y};
    }
    return screen;
  }
  return POINT{window.left, window.bottom + kTooltipGap};
}

// The slider's position as its option sees it.
int32_t SliderPosition(SettingsContext* ctx, ControlRecord* control) {
  int32_t position = int32_t(GetFieldChoice(ctx, control->field.entry));
  // The word starts at 0 and a module that wants the slider reversed makes it non-zero.
  ControlWordEvent event{control, 0};
  BroadcastModuleEvent(ctx, kModuleEventSliderReversed, &event);
  if (event.word) {
    INT low = 0, high = 0;
    SendMessageW(control->window, SBM_GETRANGE, WPARAM(&low), LPARAM(&high));
    // A reversed slider is mirrored: with a range of 0 to 10, position 3 becomes 7. The inner max
    // keeps the bounds in order, as std::clamp is undefined when the low bound exceeds the high
    // one.
    position = std::clamp(high - position, low, std::max(low, high));
  }
  return position;
}

}  // namespace

bool IsTrayIllustration(const ControlRecord* control) {
  return control && control->controlType == kControlType_Picture &&
         (control->controlId == kControl_BASIC_BMP_PRINTER || control->controlId == kControl_BASIC_BMP_EXTENSIONS);
}

POINT PointInControl(const ControlRecord* control, POINT screen) {
  RECT r{};
  GetWindowRect(control->window, &r);
  // With the right edge at 500, a screen x of 480 becomes -20 for the extensions picture.
  return POINT{control->controlId == kControl_BASIC_BMP_EXTENSIONS ? screen.x - r.right : screen.x - r.left, screen.y - r.top};
}

const HotSpotEntry* HitTrayCombo(SettingsContext* ctx, PageRecord* page, uint16_t comboId, POINT relative,
                                 RECT* region) {
  const ControlRecord* combo = FindControlByControlId(ctx, page, comboId);
  if (!combo || Disabled(*combo)) return nullptr;
  const uint32_t model = uint32_t(ctx->modelInfo ? ctx->modelInfo->modelCode : 0);
  const HotSpotEntry* table = comboId == kControl_PRESET_CHOICE_SOURCETRAY ? GetInputTrayHotSpots(model) : GetOutputTrayHotSpots(model);
  return HitTestHotSpots(ctx, region, relative, table);
}

bool IsSliderArrowAtEnd(SettingsContext* ctx, ControlRecord* control, POINT screen) {
  // Without a field, an option or its values there is no range to compare with, so no arrow counts
  // as being at the end.
  if (!control->field.entry || !control->optionNode) return false;
  const void* values = LoadRecord<OptionNode>(control->optionNode).valueData;
  if (!values) return false;
  const RangeValue range = LoadRecord<RangeValue>(values);
  const int32_t position = SliderPosition(ctx, control);
  RECT r{};
  GetWindowRect(control->window, &r);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  // Both a pointer on the arrow and a position at that end are needed. In a range of 1 to 99,
  // position 1 blocks the left arrow only and position 99 the right arrow only.
  if (screen.x <= r.left + arrow && position <= range.minimum) return true;
  return screen.x >= r.right - arrow && position >= range.maximum;
}

LRESULT HandleControlHitTest(const ControlCall& call) {
  SettingsContext* ctx = call.ctx;
  ControlRecord* control = call.control;
  // The casts keep the sign, since screen coordinates are negative on a monitor left of or above
  // the primary one: 0xFFF6 is -10, not 65526.
  const POINT screen{int16_t(LOWORD(call.lParam)), int16_t(HIWORD(call.lParam))};
  if (CoveredByOther(call, screen)) return CallSavedProcedure(call);

  const uint16_t type = control->controlType;
  const bool candidate = !Hidden(*control) && !Disabled(*control) &&
                         (type == kControlType_Picture || type == kControlType_Icon || type == kControlType_PresetList ||
                          (type == kControlType_OwnerDrawnList && control->controlId != kControl_OPTION_CHOICE_OPTION));
  // The lists are hot over their whole area; pictures and icons become hot only through a tray
  // region or a value's region below.
  bool hot = candidate && (type == kControlType_OwnerDrawnList || type == kControlType_PresetList);
  RECT window{};
  GetWindowRect(call.window, &window);
  const POINT relative = PointInControl(control, screen);

  bool illustrationHit = false;
  POINT illustrationPoint{};
  if (candidate && IsTrayIllustration(control)) {
    control->tooltipStringId = 0;
    // The source tray is asked before the output tray, and the first region hit supplies the
    // tooltip and ends the search.
    for (uint16_t combo : {kControl_PRESET_CHOICE_SOURCETRAY, kControl_BASIC_CHOICE_OUTPUT}) {
      RECT region{};
      const HotSpotEntry* row = HitTrayCombo(ctx, call.page, combo, relative, &region);
      if (!row) continue;
      control->tooltipStringId = row->choice;
      hot = illustrationHit = true;
      // The region is relative to the same edge that PointInControl measured from, so that edge is
      // added back to get screen coordinates.
      illustrationPoint = POINT{control->controlId == kControl_BASIC_BMP_EXTENSIONS ? window.right + region.left
                                                                                    : window.left + region.right,
                                window.top + region.top};
      break;
    }
  } else if (candidate && (type == kControlType_Picture || type == kControlType_Icon) &&
             control->controlId != kControl_BASIC_STATIC_PREVIEW &&
             control->optionNode && LoadRecord<OptionNode>(control->optionNode).valueData && control->linkedId) {
    hot = PictureValueUnder(ctx, control, relative);
  }
  // A last gate for linked pictures: a region under the pointer is not enough when the control it
  // would activate cannot be chosen.
  if (hot && (type == kControlType_Picture || type == kControlType_Icon) && control->linkedId)
    hot = LinkedTargetAvailable(ctx, call.page, control->linkedId);

  UpdateCursor(ctx, hot);
  HWND pageWindow = GetPageWindow(call.page);
  POINT tip = TooltipPoint(control, screen, window, illustrationHit, illustrationPoint);
  ScreenToClient(pageWindow, &tip);
  HideTooltip(ctx, control, pageWindow, tip.x, tip.y);

  // HTCLIENT makes the system deliver mouse messages to these controls themselves instead of
  // leaving the answer to their saved procedure.
  if (type >= 1 && type <= 4) return HTCLIENT;
  // HTERROR is not the client area, so a press on an arrow that can go no further does not arrive
  // as WM_LBUTTONDOWN.
  if (type == kControlType_Slider && IsSliderArrowAtEnd(ctx, control, screen)) return HTERROR;
  return CallSavedProcedure(call);
}
