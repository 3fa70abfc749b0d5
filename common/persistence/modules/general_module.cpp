// The general module hooks and the font-substitution hook.
#include "persistence/modules/general_module.h"
#include "description/option_model/option_model_access.h"
#include "persistence/bidi/bidi_status.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/modules/module_hooks.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {

// Holds small rules that tie one setting to another, reached through a command code, a module
// event or a condition id. GeneralModuleEvent casts the data pointer to the structure that belongs
// to the event number, so a sender must pair the two correctly; null data changes nothing in that
// structure and still counts as handled. Answers go back through the same structure. Under the
// graphics library the device query and the tray-parse event return 0 before the data is touched.
constexpr uint16_t kCommandClampVertical = 329;
constexpr uint16_t kCommandClampHorizontal = 330;
constexpr uint16_t kCommandClampCut = 331;
constexpr uint16_t kCommandSeparationCycle = 901;

constexpr uint16_t kEditPageId = 1003;
constexpr uint16_t kUserFontPageId = 4004;
constexpr uint16_t kDeviceFontChoiceControl = 2384;
constexpr uint32_t kColorChoicesRemembered = 0x20;
constexpr uint16_t kOptionTypePick = 0x1;

constexpr uint16_t kCopyGuardControls[] = {2928, 2929, 2974};
constexpr uint16_t kWatermarkControls[] = {2088, 2089, 2090, 2091, 2092, 2406, 2407};

// Bounds for one field in both display units. A row with field 0 is a filler that matches nothing,
// since a C++ array needs at least one element.
struct UnitRange {
  uint16_t field;
  int16_t metricMin, metricMax, inchMin, inchMax;
};
// The clamp table of this build is empty.
constexpr UnitRange kUnitRanges[] = {{0, 0, 0, 0, 0}};

template <size_t N>
bool Listed(const uint16_t (&list)[N], uint16_t id) {
  for (uint16_t v : list)
    if (v == id) return true;
  return false;
}

// Reads the low 16 bits as signed, the way dmCopies is held in a DEVMODE: 65535 counts as -1.
int16_t Signed16(SettingsContext* ctx, uint16_t id) { return int16_t(uint16_t(GetOptionValue(ctx, id))); }

bool IsGraphicsLibrary() { return &GetLibraryVariant() == &kGraphicsLibraryVariant; }

void ReplacementDefault(SettingsContext* ctx, ReplacementValueEvent* event) {
  if (!event->entry) return;
  uint16_t id = uint16_t(event->entry->id);
  LONG value = GetOptionDefaultValue(id, ctx);
  // For an option of the pick type the default is a choice, which the entry's value map turns into
  // the value the field stores; other defaults go out as they are.
  if (event->entry->extra && event->entry->extra->valueMap && (GetOptionType(id, ctx) & kOptionTypePick))
    value = LONG(ChoiceToFieldValue(ctx, event->entry, uint32_t(value)));
  event->value = int32_t(value);
}

void MarkControlState(SettingsContext* ctx, PageControlEvent* event) {
  if (!event->page || !event->control || !event->state || event->page->pageId != kEditPageId) return;
  uint16_t control = event->control->controlId;
  bool copyGuard = GetOptionValue(ctx, kField_zdmFunc2SelectUICtrlCopyGuard) != 0 && Listed(kCopyGuardControls, control);
  bool watermark = GetOptionValue(ctx, kField_zdmFunc2SelectUICtrlWaterMark) != 0 && Listed(kWatermarkControls, control);
  // Replaces the two lowest bits with 1 and keeps the rest: a state of 6 becomes 5.
  if (copyGuard || watermark) *event->state = uint16_t((*event->state & ~3u) | 1u);
}

}  // namespace

int IsCopyCountBelowSeparationCycle(SettingsContext* ctx) {
  return Signed16(ctx, kField_dmCopies) < Signed16(ctx, kField_zdmSeparationSheetCycle) ? 1 : 0;
}

void SyncSeparationSheetCycleWithCopies(SettingsContext* ctx) {
  int16_t copies = Signed16(ctx, kField_dmCopies);
  // Zero or negative copies leave the cycle as it was; after a sync both are equal, so
  // IsCopyCountBelowSeparationCycle gives 0.
  if (copies > 0) SetOptionValue(ctx, kField_zdmSeparationSheetCycle, uint64_t(uint16_t(copies)));
}

void ClampFieldToUnitRange(SettingsContext* ctx, uint16_t id) {
  for (const UnitRange& row : kUnitRanges) {
    if (row.field == 0 || row.field != id) continue;
    bool metric = IsMetricDisplayUnit(ctx);
    int16_t low = metric ? row.metricMin : row.inchMin, high = metric ? row.metricMax : row.inchMax;
    int16_t value = Signed16(ctx, id);
    // A negative bound goes in as its 16-bit pattern, -5 as 65531, and Signed16 reads it back as
    // -5.
    if (value < low) SetOptionValue(ctx, id, uint16_t(low));
    else if (value > high) SetOptionValue(ctx, id, uint16_t(high));
  }
}

void RestoreColorMatchingChoices(SettingsContext* ctx, ColorChoiceState* state) {
  // Without the flag nothing was remembered for this page, so neither event is sent.
  if (!state || !(state->flags & kColorChoicesRemembered)) return;
  // The remembered choices are kept by the user-interface pages, which write
  // them back themselves; here the profile references are repaired and the
  // memory is cleared.
  BroadcastModuleEvent(ctx, kModuleEventRepairProfiles, nullptr);
  // In GeneralModuleEvent the accepted event takes a branch that sends nothing further, so this
  // handler does not broadcast in a loop.
  BroadcastModuleEvent(ctx, kModuleEventSubDialogAccepted, state);
}

void ClearColorMatchingChoiceFlags(SettingsContext*, ColorChoiceState*) {}

int GeneralModuleCommand(SettingsContext* ctx, uint16_t code, void*) {
  switch (code) {
    case kCommandClampVertical: ClampFieldToUnitRange(ctx, kField_zdmAjstPosVer); return 1;
    case kCommandClampHorizontal: ClampFieldToUnitRange(ctx, kField_zdmAjstPosHor); return 1;
    case kCommandClampCut: ClampFieldToUnitRange(ctx, kField_zdmCutPosAdjst); return 1;
    case kCommandSeparationCycle: SyncSeparationSheetCycleWithCopies(ctx); return 1;
    default: return 0;
  }
}

int GeneralModuleEvent(SettingsContext* ctx, int event, void* data, void*) {
  switch (event) {
    case kModuleEventQueryDevice:
      if (IsGraphicsLibrary()) return 0;
      if (auto* e = static_cast<BidiRefreshEvent*>(data)) e->out = RefreshBidiStatusWithSettings(ctx, e->settings);
      return 1;
    case kModuleEventExtendedTrayParse:
      if (IsGraphicsLibrary()) return 0;
      if (data) *static_cast<DWORD*>(data) = 1;
      return 1;
    case kModuleEventResolutionList:
      if (data) *static_cast<DWORD*>(data) = 0;
      return 1;
    case kModuleEventReplacementValue:
      if (data) ReplacementDefault(ctx, static_cast<ReplacementValueEvent*>(data));
      return 1;
    case kModuleEventSubDialogCancelled:
      RestoreColorMatchingChoices(ctx, static_cast<ColorChoiceState*>(data));
      return 1;
    case kModuleEventSubDialogAccepted:
      ClearColorMatchingChoiceFlags(ctx, static_cast<ColorChoiceState*>(data));
      return 1;
    case kModuleEventDefaultFitPaperSize:
      if (data) *static_cast<DWORD*>(data) = 1;
      return 1;
    case kModuleEventControlRefresh:
      if (data) MarkControlState(ctx, static_cast<PageControlEvent*>(data));
      return 1;
    case kModuleEventControlShown:
      // The flag is added with OR so that the control's other runtime flags survive.
      if (data) static_cast<ControlRecord*>(data)->runtimeFlags |= kControlSkipListReinit;
      return 1;
    default: return 0;
  }
}

int FontSubstitutionModuleEvent(SettingsContext* ctx, int event, void* data, void*) {
  auto* e = static_cast<FontControlEvent*>(data);
  if (event != kModuleEventControlState || !e || !e->control || e->control->controlId != kDeviceFontChoiceControl) return 0;
  // A call source of 0 forces the state on any page; otherwise only the user font page gets it.
  if (GetOptionValue(ctx, kField_zdmCallSrc) == 0 || (e->pageId && *e->pageId == kUserFontPageId)) {
    // Bits 2 and 3 are replaced by bit 2 alone: 0x9 becomes 0x5. The out member is set even when
    // the sender gave no state word.
    if (e->state) *e->state = uint16_t((*e->state & 0xFFF3u) | 0x4u);
    e->out = 1;
  }
  return 1;
}

int IsGeneralConditionTrue(SettingsContext* ctx, uint16_t fieldId) {
  return fieldId == kConditionCopiesBelowSeparationCycle ? IsCopyCountBelowSeparationCycle(ctx) : 0;
}
