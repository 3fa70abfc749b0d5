// Page refresh: the controls' hidden and disabled state from the constraints,
// then their values. Every control of the page is looked at on each refresh;
// the preset check, the information icons and the focus pass are not built
// here yet.
#include "ui64/page_refresh.h"
#include <windows.h>
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/option_helpers.h"
#include "ui64/constraint_state.h"
#include "ui64/control_dispatch.h"

namespace {

constexpr uint32_t kReattachFlagBits = 0x11F0000;
constexpr uint32_t kNoConstraintReinit = 0x4000000;
constexpr uint32_t kUpdateWhileHidden = 0x80000000;
constexpr uint16_t kScrollBarType = 23;
constexpr uint16_t kFirstListType = 42;
constexpr uint16_t kLastListType = 49;

FieldEntry* Fields(SettingsContext* ctx) { return static_cast<FieldEntry*>(ctx->fields->rows); }

void MarkEveryFieldChanged(SettingsContext* ctx) {
  for (uint64_t i = 0; i < ctx->fields->count; ++i) Fields(ctx)[i].state = (Fields(ctx)[i].state & ~kFieldChangeBits) | 1;
}

// Re-initialises the control when the pending update flags name it, or when
// its constraint state moved and it is a list that follows constraints.
bool Reinitialise(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  DWORD pending = GetUpdateFlags(ctx) & control->flagWord & kReattachFlagBits;
  if (pending) {
    AttachControl(ctx, page, control);
    ClearUpdateFlags(ctx, pending);
    return true;
  }
  if ((NeedsHiddenStateRefresh(ctx, page, control) || NeedsDisabledStateRefresh(ctx, control)) &&
      control->controlType >= kFirstListType && control->controlType <= kLastListType &&
      !(control->flagWord & kNoConstraintReinit) && !(control->runtimeFlags & kControlSkipListReinit)) {
    AttachControl(ctx, page, control);
    return true;
  }
  return false;
}

void SettleState(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  uint16_t hidden = 0;
  if (control->optionNode) hidden = uint16_t(IsOptionChoiceDisabled(ctx, control->optionNode, control->controlId) & 3);
  uint16_t disabled = hidden ? 1 : uint16_t(ComputeControlHiddenState(ctx, page, control) & 3);
  control->state = uint16_t(hidden | (disabled << 2));
  HWND w = control->window;
  if (bool(IsWindowEnabled(w)) == bool(disabled)) {
    EnableWindow(w, disabled ? FALSE : TRUE);
    if (control->controlType == kScrollBarType)
      EnableScrollBar(w, SB_CTL, disabled ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  }
  if (bool(IsWindowVisible(w)) == bool(hidden)) ShowWindow(w, hidden ? SW_HIDE : SW_SHOW);
  if ((!hidden || (control->flagWord & kUpdateWhileHidden)) && !(control->controlType == kScrollBarType && disabled))
    UpdateControl(ctx, page, control);
}

}  // namespace

void RefreshPage(SettingsContext* ctx, PageRecord* page, int all) {
  if (!ctx || !ctx->workArea || !page) return;
  DialogState& d = ctx->workArea->dialogs;
  if (d.layoutPending || d.refreshGuard) return;
  d.refreshGuard = 1;
  if (all) MarkEveryFieldChanged(ctx);
  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord* control = &page->controls[i];
    if (!control->window && page->window) control->window = GetDlgItem(page->window, control->controlId);
    if (!control->window) continue;
    Reinitialise(ctx, page, control);
    control->runtimeFlags &= ~kControlSkipListReinit;
    SettleState(ctx, page, control);
  }
  ClearFieldChanges(ctx);
  d.refreshGuard = 0;
}

int AnyFieldChanged(SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return 0;
  for (uint64_t i = 0; i < ctx->fields->count; ++i)
    if (Fields(ctx)[i].state & kFieldChangeBits) return 1;
  return 0;
}
