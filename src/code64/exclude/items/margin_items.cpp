// Status items of the page layout: shift margins (18), paper rotation (28)
// and the margin group (68 edge corner, 69 margin overlap, 70 crop marks,
// 71 creep margins). Lengths travel in tenths of a millimetre and are kept as
// even 1200-dpi dot counts.
#include "description/evaluator/evaluator.h"
#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"
#include "settings/units/display_units.h"

namespace {

// Values of zdmRotationMode. Emulation uses the rotation in word 4; rotation by the printer uses
// the layout words of version 3 records.
constexpr uint32_t kRotationByPrinter = 1, kRotationByEmulation = 2;
constexpr uint32_t kShiftMarginsItem = 18;

// 254 tenths are one inch, so 1200 dots. A single tenth is about 4.72 dots, so most lengths are
// rounded on the way in.
uint32_t ToDots(uint32_t tenths) { return DisplayUnitsToDots(kUnitTenthsMm, tenths, kBaseDpi); }
uint32_t ToTenths(uint32_t dots) { return DotsToDisplayUnits(kUnitTenthsMm, dots, kBaseDpi); }

bool MarginOn(SettingsContext* ctx) { return FieldWord(ctx, kField_zdmFuncSelectMargin) != 0; }

void SetMarginOn(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmFuncSelectMargin, 1); }

// The margin group needs the margin switch offered and not hidden.
bool MarginSwitchUsable(SettingsContext* ctx) {
  // The switch is looked up through the shift margin item, which stands for the whole group. With
  // no switch field listed there is no restriction; with a field but no option node the group is
  // unusable.
  uint16_t switchField = FindStatusSwitchField(kShiftMarginsItem);
  if (!switchField) return true;
  const OptionNode* node = GetFieldOptionNode(switchField, ctx);
  return node && IsOptionValueHidden(node, 0, ctx) == 0;
}

bool LayoutOffered(SettingsContext* ctx, uint16_t field, int flags) {
  return IsOptionValueAvailable(ctx, field, 0, flags);
}

}  // namespace

int SetShiftMarginItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  // Lengths are converted before the checks because the selectable values are in dots, as stored.
  // All three values are checked before the first is stored, so a refused record changes nothing.
  uint32_t direction = RecordWord(record, 4), x = ToDots(RecordWord(record, 8)), y = ToDots(RecordWord(record, 12));
  if (!IsSelectableValue(ctx, kField_zdmShiftDir, direction) || !IsSelectableValue(ctx, kField_zdmShiftMarginX, x) ||
      !IsSelectableValue(ctx, kField_zdmShiftMarginY, y))
    return -1;
  SetOptionValue(ctx, kField_zdmShiftDir, direction);
  SetOptionValue(ctx, kField_zdmShiftMarginX, x);
  SetOptionValue(ctx, kField_zdmShiftMarginY, y);
  // Storing a shift also turns the margin switch on; without it GetShiftMarginItem would report
  // both lengths as 0.
  SetMarginOn(ctx);
  return 1;
}

int GetShiftMarginItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  // With the margin off, the lengths read as 0 although the stored dots remain. The direction is
  // reported either way.
  bool on = MarginOn(ctx);
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmShiftDir));
  PutRecordWord(record, 8, on ? ToTenths(FieldWord(ctx, kField_zdmShiftMarginX)) : 0);
  PutRecordWord(record, 12, on ? ToTenths(FieldWord(ctx, kField_zdmShiftMarginY)) : 0);
  return kValueRecordSize;
}

int SetPaperRotationItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  // The version decides which words count: version 1 has only the rotation in word 4, version 2
  // adds the mode in word 8, and version 3 adds the layouts in words 12 and 16.
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (IsRecordVersionAboveApi(id, version)) return -1;
  uint32_t rotation = RecordWord(record, 4), mode = RecordWord(record, 8);
  if (version == 1) {
    if (!IsSelectableValue(ctx, kField_zdmExtOutputPaperRotation, rotation)) return -1;
    SetOptionValue(ctx, kField_zdmExtOutputPaperRotation, rotation);
    return 1;
  }
  if (!IsSelectableValue(ctx, kField_zdmRotationMode, mode)) return -1;
  // The rotation is checked and stored only for emulation; in another mode word 4 is ignored and
  // the stored rotation stays.
  if (mode == kRotationByEmulation) {
    if (!IsSelectableValue(ctx, kField_zdmExtOutputPaperRotation, rotation)) return -1;
    SetOptionValue(ctx, kField_zdmExtOutputPaperRotation, rotation);
  }
  SetOptionValue(ctx, kField_zdmRotationMode, mode);
  if (version == 3 && mode == kRotationByPrinter) {
    const struct {
      uint16_t field;
      size_t at;
    } kLayouts[] = {{kField_zdmNupLayout, 12}, {kField_zdmBookLayout, 16}};
    for (const auto& layout : kLayouts) {
      // A layout that is not offered is skipped, so its word may hold anything without the record
      // being refused.
      if (!LayoutOffered(ctx, layout.field, 3)) continue;
      if (!IsSelectableValue(ctx, layout.field, RecordWord(record, layout.at))) return -1;
      SetOptionValue(ctx, layout.field, RecordWord(record, layout.at));
    }
  }
  return 1;
}

int VerifyPaperRotationItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  uint32_t rotation = RecordWord(record, 4), mode = RecordWord(record, 8);
  if (version == 1) return FieldWord(ctx, kField_zdmExtOutputPaperRotation) == rotation ? 1 : -1;
  // Mirrors the set: the rotation is compared only for emulation, because in other modes a version
  // 2 or 3 record does not store it.
  if (mode == kRotationByEmulation && FieldWord(ctx, kField_zdmExtOutputPaperRotation) != rotation) return -1;
  if (FieldWord(ctx, kField_zdmRotationMode) != mode) return -1;
  if (version == 3 && mode != kRotationByEmulation) {
    if (LayoutOffered(ctx, kField_zdmNupLayout, 3) && FieldWord(ctx, kField_zdmNupLayout) != RecordWord(record, 12))
      return -1;
    if (LayoutOffered(ctx, kField_zdmBookLayout, 3) && FieldWord(ctx, kField_zdmBookLayout) != RecordWord(record, 16))
      return -1;
  }
  return 1;
}

int GetPaperRotationItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  // The version comes from the argument here, not from word 0 of the record. It is tested before
  // the null record, so a size question for too high a version fails too.
  if (IsRecordVersionAboveApi(id, version)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  if (!record) return kValueRecordSize;
  version = NormalizeRecordVersion(id, version);
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmExtOutputPaperRotation));
  // Words beyond the requested version are left untouched, so a caller with an older record finds
  // nothing written there.
  if (version >= 2) PutRecordWord(record, 8, FieldWord(ctx, kField_zdmRotationMode));
  if (version >= 3) {
    // Words of layouts the printer does not offer keep what the caller passed.
    if (LayoutOffered(ctx, kField_zdmNupLayout, 1)) PutRecordWord(record, 12, FieldWord(ctx, kField_zdmNupLayout));
    if (LayoutOffered(ctx, kField_zdmBookLayout, 1)) PutRecordWord(record, 16, FieldWord(ctx, kField_zdmBookLayout));
  }
  return kValueRecordSize;
}

int SetEdgeCornerItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  if (!MarginSwitchUsable(ctx)) return -1;
  uint32_t on = RecordWord(record, kSwitchWord), corner = RecordWord(record, 4);
  // Switching off clears only the edge corner switch. The corner word is not checked, and the
  // margin switch stays on because other margin items may depend on it.
  if (on == 0) {
    SetOptionValue(ctx, kField_zdmFunc2SelectEdgeCorner, 0);
    return 1;
  }
  // The corner is checked before anything is stored, so a refusal leaves the margin switch alone.
  if (!IsSelectableValue(ctx, kField_zdmCornerPosi, corner)) return -1;
  SetMarginOn(ctx);
  SetOptionValue(ctx, kField_zdmFunc2SelectEdgeCorner, on);
  SetOptionValue(ctx, kField_zdmCornerPosi, corner);
  return 1;
}

int VerifyEdgeCornerItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  if (RecordWord(record, kSwitchWord) == 0) return 1;
  // The stored switch need only be nonzero; it is not compared with the exact switch word.
  return FieldWord(ctx, kField_zdmFunc2SelectEdgeCorner) != 0 &&
                 FieldWord(ctx, kField_zdmCornerPosi) == RecordWord(record, 4)
             ? 1
             : -1;
}

int GetEdgeCornerItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  // The stored corner is reported even when the switch is off, so callers must read the switch
  // word to know whether it applies.
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmCornerPosi));
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, kField_zdmFunc2SelectEdgeCorner));
  return kValueRecordSize;
}

int SetMarginOverlapItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t value = RecordWord(record, 4);
  // Both conditions are tested before the margin is turned on, so a refused value has no side
  // effect.
  if (!MarginSwitchUsable(ctx) || !IsSelectableValue(ctx, kField_zdmFuncSelectMarginOverlap, value)) return -1;
  SetMarginOn(ctx);
  SetOptionValue(ctx, kField_zdmFuncSelectMarginOverlap, value);
  return 1;
}

int SetCropMarksItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t crops = RecordWord(record, 4), first = RecordWord(record, 8);
  if (!MarginSwitchUsable(ctx) || !IsSelectableValue(ctx, kField_zdmFuncSelectCrops, crops)) return -1;
  // Word 8 matters only when word 4 is 1. With another value it is neither checked nor stored, and
  // the earlier zdmFuncSelectCropsFirst value stays.
  if (crops == 1 && !IsSelectableValue(ctx, kField_zdmFuncSelectCropsFirst, first)) return -1;
  SetOptionValue(ctx, kField_zdmFuncSelectCrops, crops);
  if (crops == 1) SetOptionValue(ctx, kField_zdmFuncSelectCropsFirst, first);
  SetMarginOn(ctx);
  return 1;
}

int VerifyCropMarksItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t crops = RecordWord(record, 4);
  if (FieldWord(ctx, kField_zdmFuncSelectCrops) != crops) return -1;
  // Word 8 is compared only when crops is 1, matching what the set stores.
  return crops != 1 || FieldWord(ctx, kField_zdmFuncSelectCropsFirst) == RecordWord(record, 8) ? 1 : -1;
}

int GetCropMarksItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmFuncSelectCrops));
  // Reported whatever the crops value is, so with crops other than 1 this may be a value kept from
  // an earlier set.
  PutRecordWord(record, 8, FieldWord(ctx, kField_zdmFuncSelectCropsFirst));
  return kValueRecordSize;
}

int SetCreepMarginItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  // Converted first, since the selectable values are dots. Both margins must pass before either is
  // stored or the margin switch is turned on.
  uint32_t inside = ToDots(RecordWord(record, 4)), outside = ToDots(RecordWord(record, 8));
  if (!MarginSwitchUsable(ctx) || !IsSelectableValue(ctx, kField_zdmCreepMarginInside, inside) ||
      !IsSelectableValue(ctx, kField_zdmCreepMarginOutside, outside))
    return -1;
  SetOptionValue(ctx, kField_zdmCreepMarginInside, inside);
  SetOptionValue(ctx, kField_zdmCreepMarginOutside, outside);
  SetMarginOn(ctx);
  return 1;
}

int VerifyCreepMarginItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  // Compared in tenths, the unit the caller sent. The stored even dot counts are rounded, so they
  // are converted back rather than expected to match exactly.
  return ToTenths(FieldWord(ctx, kField_zdmCreepMarginInside)) == RecordWord(record, 4) &&
                 ToTenths(FieldWord(ctx, kField_zdmCreepMarginOutside)) == RecordWord(record, 8)
             ? 1
             : -1;
}

int GetCreepMarginItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  // As with the shift margins, a margin that is off reads as 0 while the stored dots are kept for
  // when it is turned on again.
  bool on = MarginOn(ctx);
  PutRecordWord(record, 4, on ? ToTenths(FieldWord(ctx, kField_zdmCreepMarginInside)) : 0);
  PutRecordWord(record, 8, on ? ToTenths(FieldWord(ctx, kField_zdmCreepMarginOutside)) : 0);
  return kValueRecordSize;
}
