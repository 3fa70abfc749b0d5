// Status items of finishing: sorting (19), stapling (20), punching (21),
// folding (51 and 79), manual-tray orientation (58) and index-paper
// rotation (62).
#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"

namespace {

// The type word that stands for no folding. SetFoldingItem takes it as the request to switch off
// and GetFoldingItem reports it while the folding switch is 0, so both must go on using the same
// value.
constexpr uint32_t kFoldingOff = 255;
constexpr uint32_t kMediaIndexPaper = 272;

// Items 20, 21 and 51: the type field of the item.
uint16_t FinishingTypeField(uint32_t id) {
  // An id other than 20 and 21 falls through to the fold type, so a handler called with a wrong id
  // would work on the folding field without any error.
  return id == 20 ? kField_zdmStapleType : id == 21 ? kField_zdmPunchType
                                                    : kField_zdmFoldType;
}

// The sub-type field of folding types 5, 6 and 7; 0 for other types.
uint16_t FoldingSubTypeField(uint32_t type) {
  switch (type) {
    case 5: return kField_zdmFoldingLongFanType;
    case 6: return kField_zdmFoldingCustomType;
    case 7: return kField_zdmFoldingProgramType;
    // Callers test for this 0 and then leave the sub-type word unchecked and unwritten.
    default: return 0;
  }
}

}  // namespace

int SetSortItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (IsRecordVersionAboveApi(id, version)) return -1;
  uint16_t switchField = FindStatusSwitchField(id);
  uint32_t switchWord = RecordWord(record, kSwitchWord), type = RecordWord(record, 4),
           sheet = RecordWord(record, 8), cycle = RecordWord(record, 12);
  if (!switchField || switchWord != 0) {
    // The words at bytes 8 and 12 count only for version 2 records on a model with capability 76;
    // otherwise they are ignored. With sheet 1 the cycle is checked and written too; with sheet 0
    // the cycle word may hold anything.
    bool separation = version >= 2 && IsCapabilityOffered(ctx, 76);
    if (!IsSelectableValue(ctx, kField_zdmSortType, type)) return -1;
    if (separation && !IsSelectableValue(ctx, kField_zdmExtOutput2SeparationSheet, sheet)) return -1;
    if (separation && sheet == 1 && !IsSelectableValue(ctx, kField_zdmSeparationSheetCycle, cycle)) return -1;
    // Every check is behind us here, so a refused record has changed nothing.
    SetOptionValue(ctx, kField_zdmSortType, type);
    if (separation) {
      SetOptionValue(ctx, kField_zdmExtOutput2SeparationSheet, sheet);
      if (sheet == 1) SetOptionValue(ctx, kField_zdmSeparationSheetCycle, cycle);
    }
  }
  // The switch is written even when it is 0. An off record thus changes this one field and keeps
  // the stored type and sheet for the next time sorting is switched on.
  if (switchField) SetOptionValue(ctx, switchField, switchWord);
  return 1;
}

int VerifySortItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  // The sort type itself is not compared: the description may change it.
  uint16_t switchField = FindStatusSwitchField(id);
  if (!switchField) return -1;
  if (RecordWord(record, kSwitchWord) == 0) return 1;
  if (FieldWord(ctx, switchField) == 0) return -1;
  // Once the switch is on, an older record or a model without capability 76 has nothing more to
  // compare. Past this line the separation sheet must match; its cycle is not compared.
  if (NormalizeRecordVersion(id, RecordWord(record, 0)) < 2 || !IsCapabilityOffered(ctx, 76)) return 1;
  return FieldWord(ctx, kField_zdmExtOutput2SeparationSheet) == RecordWord(record, 8) ? 1 : -1;
}

int GetSortItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  // The version is tested before the null record, so asking for the size with too new a version
  // also fails.
  if (IsRecordVersionAboveApi(id, version)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmSortType));
  // A version 1 caller finds bytes 8 to 15 untouched. A version 2 caller gets zeros there when the
  // model lacks capability 76, so the words are defined either way.
  if (NormalizeRecordVersion(id, version) >= 2) {
    bool separation = IsCapabilityOffered(ctx, 76);
    PutRecordWord(record, 8, separation ? FieldWord(ctx, kField_zdmExtOutput2SeparationSheet) : 0);
    PutRecordWord(record, 12, separation ? FieldWord(ctx, kField_zdmSeparationSheetCycle) : 0);
  }
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, kField_zdmFuncSelectSort));
  return kValueRecordSize;
}

int SetFinishingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint16_t switchField = FindStatusSwitchField(id), typeField = FinishingTypeField(id);
  uint32_t switchWord = RecordWord(record, kSwitchWord), type = RecordWord(record, 4);
  // Switching off does not look at the type word and leaves the type field alone.
  if (switchField && switchWord == 0) {
    SetOptionValue(ctx, switchField, 0);
    return 1;
  }
  // The plain check of the type must stay beside the trial: IsValueSelectableWithSwitchOn returns
  // true at once when the switch is already on, without looking at the value. An item without a
  // switch field is refused.
  if (!switchField || !IsSelectableValue(ctx, typeField, type) ||
      !IsValueSelectableWithSwitchOn(ctx, id, switchField, typeField, type))
    return -1;
  SetOptionValue(ctx, typeField, type);
  SetOptionValue(ctx, switchField, switchWord);
  return 1;
}

int GetFinishingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, FieldWord(ctx, FinishingTypeField(id)));
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, FindStatusSwitchField(id)));
  return kValueRecordSize;
}

int SetFoldingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t type = RecordWord(record, 4), subType = RecordWord(record, 8), flags = RecordWord(record, 12);
  // Only the folding switch is cleared; the stored type, sub-type, punch and corner settings stay.
  if (FindStatusSwitchField(id) && type == kFoldingOff) {
    SetOptionValue(ctx, kField_zdmFunc2SelectFolding, 0);
    return 1;
  }
  uint16_t subTypeField = FoldingSubTypeField(type);
  // Bit 0 of the flags is punch and bit 1 is corner. Flags 2 gives punch 0 and corner 1, flags 3
  // gives both. A cleared bit is checked as the value 0, not skipped, and higher bits are ignored.
  if (!IsSelectableValue(ctx, kField_zdmFunc2SelectFolding, 1) ||
      !IsSelectableValue(ctx, kField_zdmFunc2SelectFoldingPunch, flags & 1) ||
      !IsSelectableValue(ctx, kField_zdmFunc2SelectFoldingCorner, (flags >> 1) & 1) ||
      !IsSelectableValue(ctx, kField_zdmFoldingType, type) ||
      (subTypeField && !IsSelectableValue(ctx, subTypeField, subType)))
    return -1;
  // The off type gets this far only for an item without a switch field, since the branch above has
  // taken the other case.
  SetOptionValue(ctx, kField_zdmFunc2SelectFolding, type != kFoldingOff ? 1 : 0);
  SetOptionValue(ctx, kField_zdmFunc2SelectFoldingPunch, flags & 1);
  SetOptionValue(ctx, kField_zdmFunc2SelectFoldingCorner, (flags >> 1) & 1);
  SetOptionValue(ctx, kField_zdmFoldingType, type);
  if (subTypeField) SetOptionValue(ctx, subTypeField, subType);
  return 1;
}

int VerifyFoldingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  if (!FindStatusSwitchField(id)) return -1;
  // A record that asks for folding passes as soon as the switch is on; type, sub-type and flags
  // are not compared.
  return RecordWord(record, 4) == kFoldingOff || FieldWord(ctx, kField_zdmFunc2SelectFolding) != 0 ? 1 : -1;
}

int GetFoldingItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  bool on = FieldWord(ctx, kField_zdmFunc2SelectFolding) != 0;
  uint32_t type = FieldWord(ctx, kField_zdmFoldingType);
  // The sub-type follows the stored type even while folding is off, so a record can carry type 255
  // together with a sub-type other than 0.
  uint16_t subTypeField = FoldingSubTypeField(type);
  PutRecordWord(record, 4, on ? type : kFoldingOff);
  PutRecordWord(record, 8, subTypeField ? FieldWord(ctx, subTypeField) : 0);
  uint32_t flags = (FieldWord(ctx, kField_zdmFunc2SelectFoldingPunch) == 1 ? 1u : 0u) |
                   (FieldWord(ctx, kField_zdmFunc2SelectFoldingCorner) == 1 ? 2u : 0u);
  PutRecordWord(record, 12, flags);
  return kValueRecordSize;
}

int SetManualTrayOrientationItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t on = RecordWord(record, 4), orientation = RecordWord(record, 8);
  if (on == 0) {
    SetOptionValue(ctx, kField_zdmExtOutput2OrientationManualTray, 0);
    return 1;
  }
  // The on word is checked and stored as it came, not reduced to 1, and
  // VerifyManualTrayOrientationItem later compares it exactly.
  if (!IsSelectableValue(ctx, kField_zdmExtOutput2OrientationManualTray, on) ||
      !IsSelectableValue(ctx, kField_zdmOrientationManualTray, orientation))
    return -1;
  SetOptionValue(ctx, kField_zdmExtOutput2OrientationManualTray, on);
  SetOptionValue(ctx, kField_zdmOrientationManualTray, orientation);
  return 1;
}

int VerifyManualTrayOrientationItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t on = RecordWord(record, 4);
  if (FieldWord(ctx, kField_zdmExtOutput2OrientationManualTray) != on) return -1;
  // With the switch off the orientation word has no effect, so a difference there is accepted.
  return on == 0 || FieldWord(ctx, kField_zdmOrientationManualTray) == RecordWord(record, 8) ? 1 : -1;
}

int GetManualTrayOrientationItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmExtOutput2OrientationManualTray));
  PutRecordWord(record, 8, FieldWord(ctx, kField_zdmOrientationManualTray));
  return kValueRecordSize;
}

int SetIndexPaperItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t mode = RecordWord(record, 4);
  if (mode > 2) return -1;
  // The media type must already be index paper, even for mode 0, so the paper has to be set before
  // this item.
  if (FieldWord(ctx, kField_zdmMediaType) != kMediaIndexPaper) {
    SetContextApiLastError(ctx, kApiErrorOutOfRange);
    return -1;
  }
  // Mode 0 stores rotation 0 and shift 0, mode 1 stores 1 and 0, mode 2 stores 1 and 1. Both
  // fields are written each time, so going from mode 2 to 1 clears the shift.
  SetOptionValue(ctx, kField_zdmExtOutputIndexRotation, mode >= 1 ? 1 : 0);
  SetOptionValue(ctx, kField_zdmExtOutputShiftPrint, mode == 2 ? 1 : 0);
  return 1;
}

int VerifyIndexPaperItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t mode = RecordWord(record, 4);
  if (mode > 2) return 1;
  bool rotation = FieldWord(ctx, kField_zdmExtOutputIndexRotation) != 0;
  bool shift = FieldWord(ctx, kField_zdmExtOutputShiftPrint) != 0;
  return rotation == (mode >= 1) && shift == (mode == 2) ? 1 : -1;
}

int GetIndexPaperItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  uint32_t mode = 0;
  // Shift counts only together with rotation: with rotation 0 the mode is 0 whatever the shift
  // field holds.
  if (FieldWord(ctx, kField_zdmExtOutputIndexRotation) != 0)
    mode = FieldWord(ctx, kField_zdmExtOutputShiftPrint) != 0 ? 2 : 1;
  PutRecordWord(record, 4, mode);
  return kValueRecordSize;
}
