// Status items 11 to 15: scaling, covers, mark paper, N-up and duplex, each a
// function with its switch word at byte 28; and the switch trial they share
// with the finishing items.
#include <cstring>
#include <memory>
#include <new>

#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "settings/fields/field_access.h"
#include "settings/fields/lock_checks.h"
#include "settings/records/record_sizes.h"
#include "settings/units/display_units.h"

namespace {


// The row's switch field; the switch word of the record 0 needs no check.
int VerifySwitch(SettingsContext* ctx, uint32_t id, const void* record) {
  // The field comes from the status table by id, and an item that has none there fails even when
  // its record asks for off.
  uint16_t switchField = FindStatusSwitchField(id);
  if (!switchField) return -1;
  if (RecordWord(record, kSwitchWord) == 0) return 1;
  return FieldWord(ctx, switchField) != 0 ? 1 : -1;
}

// Items 12 and 13: the switch, then the type (byte 4) and tray (byte 8).
int VerifyTypeAndTray(SettingsContext* ctx, uint32_t id, const void* record, uint16_t typeField, uint16_t trayField) {
  int result = VerifySwitch(ctx, id, record);
  // A result of 1 can also mean that the record asks for off. The type and tray words are then
  // meaningless, so the method ends before comparing them.
  if (result != 1 || RecordWord(record, kSwitchWord) == 0) return result;
  return FieldWord(ctx, typeField) == RecordWord(record, 4) && FieldWord(ctx, trayField) == RecordWord(record, 8) ? 1 : -1;
}

// The caller names the switch field here, unlike in the verify helpers, which look it up by id. A
// null record is a question for the size.
int GetTypeAndTray(SettingsContext* ctx, void* record, uint16_t typeField, uint16_t trayField, uint16_t switchField) {
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, FieldWord(ctx, typeField));
  PutRecordWord(record, 8, FieldWord(ctx, trayField));
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, switchField));
  return kValueRecordSize;
}

// Margins of the record in tenths of a millimetre as 1200-dpi dots.
uint32_t MarginDots(const void* record, size_t at) {
  // For example, 254 tenths of a millimetre are one inch and become 1200 dots. GetDuplexItem
  // converts the other way.
  return DisplayUnitsToDots(kUnitTenthsMm, RecordWord(record, at), kBaseDpi);
}

// The N-up kind a layout type implies; 0 keeps the kind, -1 refuses below
// the interface version that brought the type.
int NupKindOfType(uint32_t type) {
  // Type 2 gives kind 1, type 34 gives kind 2 and type 32770 gives kind 9. Type 129 gives 11 from
  // interface version 15 on and -1 at version 14. SetNupItem has to tell 0 from -1: the first goes
  // on, the second refuses.
  if (type >= 1 && type <= 3) return 1;
  if (IsOneOf(type, {33, 34, 37, 38})) return 2;
  if (IsOneOf(type, {65, 66, 69, 70})) return 3;
  if (IsOneOf(type, {97, 98, 101, 102})) return 4;
  if (IsOneOf(type, {129, 130})) return GetCurrentApiVersion() >= 15 ? 11 : -1;
  if (type >= 161 && type <= 163) return GetCurrentApiVersion() >= 15 ? 10 : -1;
  if (type >= 32769 && type <= 32772) return 9;
  return 0;
}

}  // namespace

bool IsValueSelectableWithSwitchOn(SettingsContext* ctx, uint32_t statusId, uint16_t switchField, uint16_t fieldId,
                                   uint32_t value) {
  // With the function already on there is nothing to try, and the value itself is not examined.
  // Callers must therefore check it with IsSelectableValue on their own.
  if (FieldWord(ctx, switchField) != 0) return true;
  // The snapshot is taken before the first trial write, so that the DEVMODE part can be put back
  // whatever the trial does.
  BYTE* saved = SnapshotDevmode(ctx);
  if (!saved) {
    SetContextApiLastError(ctx, kApiErrorFailed);
    return false;
  }
  SetOptionValue(ctx, switchField, 1);
  SetOptionValue(ctx, fieldId, value);
  // Item 15 changes duplex itself, so its new state goes to the DEVMODE before the field actions
  // run, and again after them as for the other items.
  if (statusId == 15) SyncDevmodeDuplex(ContextDevmode(ctx), ctx);
  ReapplyFieldActions(ctx, switchField);
  SyncDevmodeDuplex(ContextDevmode(ctx), ctx);
  ReloadSettingsFromDevmode(ctx, nullptr);
  // Both halves are needed: the field actions may have cleared the switch again, or the value may
  // no longer be selectable with the function on. This must be read before the restore, while the
  // trial still stands.
  bool selectable = FieldWord(ctx, switchField) != 0 && IsSelectableValue(ctx, fieldId, value);
  // Only the DEVMODE part comes back; the work blocks keep what the trial left.
  RestoreDevmodeSnapshot(ctx, saved, 1);
  return selectable;
}

int VerifySwitchOn(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  // VerifySwitch reads the record without testing it, so a null one has to be stopped here.
  return record ? VerifySwitch(ctx, id, record) : -1;
}

// Item 11, scaling.
int SetScalingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (IsRecordVersionAboveApi(id, version)) return -1;
  uint32_t switchWord = RecordWord(record, kSwitchWord);
  // An off request skips the type and scale words, so they may hold anything, and the stored scale
  // is kept.
  if (switchWord == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectScale, 0);
    return 1;
  }
  uint32_t type = RecordWord(record, 4), h = RecordWord(record, 8), v = RecordWord(record, 12),
           centering = RecordWord(record, 16);
  // Types 1 and 3 take their scale from the record. Type 1 uses the word at byte 8 alone; type 3
  // uses byte 8 for one direction and byte 12 for the other.
  bool scaled = type == 1 || type == 3;
  if (!IsSelectableValue(ctx, kField_zdmScaleType, type)) return -1;
  if (scaled && !IsSelectableValue(ctx, kField_zdmScaleH, h)) return -1;
  if (type == 3 && !IsSelectableValue(ctx, kField_zdmScaleV, v)) return -1;
  if (scaled && version >= 2 && !IsSelectableValue(ctx, kField_zdmScaleCentering, centering)) return -1;
  // The checks above mirror these writes condition for condition. Keep them in step, or a value
  // could be stored unchecked or a refused record leave half a change.
  SetOptionValue(ctx, kField_zdmScaleType, type);
  if (scaled) {
    SetOptionValue(ctx, kField_zdmScaleH, h);
    if (type == 3) SetOptionValue(ctx, kField_zdmScaleV, v);
    if (version >= 2) SetOptionValue(ctx, kField_zdmScaleCentering, centering);
  }
  // The switch goes on after its values, so scaling is not switched on with the old type and scale
  // still stored.
  SetOptionValue(ctx, kField_zdmFuncSelectScale, switchWord);
  // Fitted to the paper: the scale follows the paper.
  if (type == 2) NotifySettingChanged(ctx, 1);
  return 1;
}

int VerifyScalingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  if (!FindStatusSwitchField(id)) return -1;
  if (RecordWord(record, kSwitchWord) == 0) return 1;
  if (FieldWord(ctx, kField_zdmFuncSelectScale) == 0) return -1;
  uint32_t type = RecordWord(record, 4);
  if (FieldWord(ctx, kField_zdmScaleType) != type) return -1;
  // For other types the scale words of the record were not stored, so comparing them would fail a
  // good set.
  if (type == 1 || type == 3) {
    if (FieldWord(ctx, kField_zdmScaleH) != RecordWord(record, 8)) return -1;
    if (type == 3 && FieldWord(ctx, kField_zdmScaleV) != RecordWord(record, 12)) return -1;
  }
  bool centering = NormalizeRecordVersion(id, RecordWord(record, 0)) >= 2;
  if (centering && FieldWord(ctx, kField_zdmScaleCentering) != RecordWord(record, 16)) return -1;
  return 1;
}

int GetScalingItem(SettingsContext* ctx, uint32_t, void* record, uint32_t version) {
  if (!record) return kValueRecordSize;
  uint32_t type = FieldWord(ctx, kField_zdmScaleType);
  // For type 2 the notification must come before the reads below, so that the scale reported
  // belongs to the current paper and not to an earlier one.
  if (type == 2) NotifySettingChanged(ctx, 1);
  PutRecordWord(record, 4, type);
  PutRecordWord(record, 8, FieldWord(ctx, kField_zdmScaleH));
  PutRecordWord(record, 12, FieldWord(ctx, kField_zdmScaleV));
  if (version >= 2) PutRecordWord(record, 16, FieldWord(ctx, kField_zdmScaleCentering));
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, kField_zdmFuncSelectScale));
  return kValueRecordSize;
}

// Item 12, covers.
int SetCoverItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t switchWord = RecordWord(record, kSwitchWord);
  if (switchWord == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectCover, 0);
    return 1;
  }
  uint32_t type = RecordWord(record, 4), tray = RecordWord(record, 8);
  // This first check sees type and tray each on their own, against the settings as they stand. The
  // trial below looks at the type with the tray in place.
  if (!IsSelectableValue(ctx, kField_zdmCoverType, type) || !IsSelectableValue(ctx, kField_zdmCoverInputTray, tray)) return -1;
  // The tray is tried on a copy of the DEVMODE, which comes back either way.
  BYTE* saved = SnapshotDevmode(ctx);
  if (!saved) return -1;
  SetOptionValue(ctx, kField_zdmCoverInputTray, tray);
  bool accepted = true;
  // Type 3 gets an extra test, because its state can depend on the tray just written.
  if (type == 3 && OptionValueStateOf(ctx, kField_zdmCoverType, type) == kValueHidden) accepted = false;
  // While duplex is on with type 17, 18 or 19, the cover type must also be an available choice.
  // With duplex off, or with another duplex type, this test is skipped.
  if (accepted && FieldWord(ctx, kField_zdmFuncSelectDuplex) && IsOneOf(FieldWord(ctx, kField_zdmDuplexType), {17, 18, 19})) {
    uint16_t choice = FindChoiceByFieldValue(ctx, kField_zdmCoverType, type);
    accepted = choice && IsOptionValueAvailable(ctx, kField_zdmCoverType, choice, 3);
  }
  // The restore stands before the test of the result, so a refusal and a success both leave the
  // trial behind. The real writes follow from the restored state.
  RestoreDevmodeSnapshot(ctx, saved, 1);
  if (!accepted) return -1;
  SetOptionValue(ctx, kField_zdmCoverType, type);
  SetOptionValue(ctx, kField_zdmCoverInputTray, tray);
  SetOptionValue(ctx, kField_zdmFuncSelectCover, switchWord);
  return 1;
}

int VerifyCoverItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  return VerifyTypeAndTray(ctx, id, record, kField_zdmCoverType, kField_zdmCoverInputTray);
}

int GetCoverItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  return GetTypeAndTray(ctx, record, kField_zdmCoverType, kField_zdmCoverInputTray, kField_zdmFuncSelectCover);
}

// Item 13, mark paper.
int SetMarkPaperItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t switchWord = RecordWord(record, kSwitchWord);
  if (FindStatusSwitchField(id) && switchWord == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectMark, 0);
    return 1;
  }
  uint32_t type = RecordWord(record, 4), tray = RecordWord(record, 8);
  if (!IsSelectableValue(ctx, kField_zdmMarkPaperType, type) || !IsSelectableValue(ctx, kField_zdmMPInputTray, tray)) return -1;
  // The availability check takes the number of the choice, not the field value, so the value is
  // translated first. 0 means that no choice has this value, and the record is refused.
  uint16_t choice = FindChoiceByFieldValue(ctx, kField_zdmMarkPaperType, type);
  if (!choice || !IsOptionValueAvailable(ctx, kField_zdmMarkPaperType, choice, 3)) return -1;
  // Type and tray are stored before the switch, as in SetCoverItem, so mark paper does not come on
  // with old values.
  SetOptionValue(ctx, kField_zdmMarkPaperType, type);
  SetOptionValue(ctx, kField_zdmMPInputTray, tray);
  SetOptionValue(ctx, kField_zdmFuncSelectMark, switchWord);
  return 1;
}

int VerifyMarkPaperItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  return VerifyTypeAndTray(ctx, id, record, kField_zdmMarkPaperType, kField_zdmMPInputTray);
}

int GetMarkPaperItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  return GetTypeAndTray(ctx, record, kField_zdmMarkPaperType, kField_zdmMPInputTray, kField_zdmFuncSelectMark);
}

// Item 14, N-up.
int SetNupItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  uint32_t type = RecordWord(record, 4), line = RecordWord(record, 8);
  uint32_t switchWord = RecordWord(record, kSwitchWord);
  // Under the kind lock type 0 is refused, even in a record that only asks for off.
  if (IsRecordVersionAboveApi(id, version) || (IsNupKindLocked(ctx) && type == 0)) return -1;
  if (switchWord == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectNup, 0);
    return 1;
  }
  if (!IsSelectableValue(ctx, kField_zdmNUPType, type)) return -1;
  // The kind is remembered because it is changed before the remaining checks are done, and a later
  // refusal has to undo it.
  uint32_t kindBefore = FieldWord(ctx, kField_zdmNUPPOSTKind);
  int kind = NupKindOfType(type);
  if (kind < 0) return -1;
  if (kind > 0) {
    if (!IsSelectableValue(ctx, kField_zdmNUPPOSTKind, uint32_t(kind))) return -1;
    // The kind goes in before the trial, so that the layout type is tried together with the kind
    // it belongs to. For type 66 that is kind 3.
    SetOptionValue(ctx, kField_zdmNUPPOSTKind, uint32_t(kind));
  }
  // Types from 32769 on take no line setting. A version 2 record with type 2 has its line word
  // checked and stored; with type 32770 the word is ignored.
  bool withLine = version >= 2 && type < 32769;
  if (!IsValueSelectableWithSwitchOn(ctx, id, kField_zdmFuncSelectNup, kField_zdmNUPType, type) ||
      (withLine && !IsSelectableValue(ctx, kField_zdmNUPLine, line))) {
    // Without this a refused record would leave the new kind beside the old layout type. If the
    // type implied no kind, the same value is simply written back.
    SetOptionValue(ctx, kField_zdmNUPPOSTKind, kindBefore);
    return -1;
  }
  SetOptionValue(ctx, kField_zdmNUPType, type);
  if (withLine) SetOptionValue(ctx, kField_zdmNUPLine, line);
  SetOptionValue(ctx, kField_zdmFuncSelectNup, switchWord);
  return 1;
}

int VerifyNupItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  // The description may turn the type into an equivalent one; the type is
  // not compared.
  int result = VerifySwitch(ctx, id, record);
  if (result != 1 || RecordWord(record, kSwitchWord) == 0) return result;
  // The limit is the one SetNupItem uses, written as at most 32768 instead of below 32769. The two
  // must change together.
  if (NormalizeRecordVersion(id, RecordWord(record, 0)) >= 2 && RecordWord(record, 4) <= 32768 &&
      FieldWord(ctx, kField_zdmNUPLine) != RecordWord(record, 8))
    return -1;
  return 1;
}

int GetNupItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  if (IsRecordVersionAboveApi(id, version)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmNUPType));
  if (version >= 2) PutRecordWord(record, 8, FieldWord(ctx, kField_zdmNUPLine));
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, kField_zdmFuncSelectNup));
  return kValueRecordSize;
}

// Item 15, duplex.
int SetDuplexItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t type = RecordWord(record, 4), switchWord = RecordWord(record, kSwitchWord);
  if (IsDuplexLocked(ctx)) {
    // Under the lock only an enabled duplex kind passes.
    int32_t n = GetCapsOfContext(ctx, 104, nullptr);
    // A count of 0 means that no duplex kind is enabled, and a negative one that the query failed;
    // either way nothing can pass the lock.
    if (n <= 0) return -1;
    // The nothrow form gives null when memory runs out, which the next test turns into an error
    // code. The unique_ptr frees the list on every way out.
    std::unique_ptr<uint32_t[]> kinds(new (std::nothrow) uint32_t[size_t(n) + 1]);
    if (!kinds) {
      SetContextApiLastError(ctx, kApiErrorFailed);
      return -1;
    }
    // The first call asked only for the count, this one fills the list. Its own result bounds the
    // loop.
    n = GetCapsOfContext(ctx, 104, kinds.get());
    bool found = false;
    for (int32_t i = 0; i < n; ++i) found = found || kinds[size_t(i)] == type;
    // This stands before the off branch, so under the lock even a record that switches duplex off
    // must name a listed type.
    if (!found) return -1;
  }
  if (switchWord == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectDuplex, 0);
    // The DEVMODE has to be brought into line after each change of the duplex switch, off as well
    // as on.
    SyncDevmodeDuplex(ContextDevmode(ctx), ctx);
    return 1;
  }
  if (!IsSelectableValue(ctx, kField_zdmDuplexType, type) ||
      !IsValueSelectableWithSwitchOn(ctx, id, kField_zdmFuncSelectDuplex, kField_zdmDuplexType, type))
    return -1;
  // Only duplex types with margins use the words at bytes 8 and 12. For the others the words are
  // not checked, and the stored margins and their switch stay as they are.
  bool margins = DuplexTypeHasMargins(type);
  uint32_t odd = MarginDots(record, 8), even = MarginDots(record, 12);
  if (margins && (!IsSelectableValue(ctx, kField_zdmMarginOdd, odd) || !IsSelectableValue(ctx, kField_zdmMarginEven, even)))
    return -1;
  SetOptionValue(ctx, kField_zdmDuplexType, type);
  SetOptionValue(ctx, kField_zdmFuncSelectDuplex, switchWord);
  SyncDevmodeDuplex(ContextDevmode(ctx), ctx);
  if (margins) {
    // The margin switch must be on for the two widths to count: GetDuplexItem reports 0 for both
    // while it is off.
    SetOptionValue(ctx, kField_zdmFuncSelectMargin, 1);
    SetOptionValue(ctx, kField_zdmMarginOdd, odd);
    SetOptionValue(ctx, kField_zdmMarginEven, even);
  }
  return 1;
}

int GetDuplexItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmDuplexType));
  bool margins = FieldWord(ctx, kField_zdmFuncSelectMargin) != 0;
  // Turns stored dots back into the unit of the record; 1200 dots come out as 254 tenths of a
  // millimetre.
  auto tenths = [&](uint16_t field) { return DotsToDisplayUnits(kUnitTenthsMm, FieldWord(ctx, field), kBaseDpi); };
  PutRecordWord(record, 8, margins ? tenths(kField_zdmMarginOdd) : 0);
  PutRecordWord(record, 12, margins ? tenths(kField_zdmMarginEven) : 0);
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, kField_zdmFuncSelectDuplex));
  return kValueRecordSize;
}
