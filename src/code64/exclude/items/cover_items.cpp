// Status items of the back cover (64), the reverse cover (65) and the cover
// media types (66). The covers are tried on a copy of the DEVMODE, which is
// always given back before the final writes or the refusal.
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"

namespace {

// The printer offers printing on the cover's outside.
bool OutsidePrintOffered(SettingsContext* ctx) {
  return IsOptionValueAvailable(ctx, kField_zdmExtOutput2ReverseCoverOutside, 0, 3);
}

// The back-cover type of a mode 1 to 3; -1 for other modes.
int BackCoverType(uint32_t mode) {
  switch (mode) {
    // Types are not the mode numbers: mode 1 is type 0, and type 1 belongs to no mode.
    case 1: return 0;
    case 2: return 2;
    case 3: return 3;
    default: return -1;
  }
}

// Gives the DEVMODE copy back and answers the trial.
int EndTrial(SettingsContext* ctx, BYTE* copy, bool accepted, int32_t code = kApiErrorNone) {
  // The restore runs for both outcomes, so an accepted trial leaves no settings behind either and
  // its caller has to write them again.
  RestoreDevmodeSnapshot(ctx, copy, 1);
  if (!accepted && code != kApiErrorNone) SetContextApiLastError(ctx, code);
  return accepted ? 1 : -1;
}

// The record's outside-print flag passes when the printer offers it.
bool OutsidePrintAccepted(SettingsContext* ctx, const void* record, bool offered) {
  // When outside printing isn't offered, the record's word is ignored, not refused.
  return !offered || IsSelectableValue(ctx, kField_zdmExtOutput2ReverseCoverOutside, RecordWord(record, 12));
}

}  // namespace

// Works in two passes. The cover is first set on trial, because whether outside printing is
// offered and selectable is asked with the cover in place; then the old settings return and the
// accepted values are written for good.
int SetBackCoverItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t mode = RecordWord(record, 4), tray = RecordWord(record, 8);
  if (mode == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectBack, 0);
    return 1;
  }
  int type = BackCoverType(mode);
  if (type < 0) return -1;
  // Mode 3 needs duplex. This refusal comes before the snapshot, so there is nothing to give back.
  if (mode == 3 && FieldWord(ctx, kField_zdmFuncSelectDuplex) == 0) {
    SetContextApiLastError(ctx, kApiErrorOutOfRange);
    return -1;
  }
  if (!IsSelectableValue(ctx, kField_zdmBackCoverInputTray, tray)) return -1;
  BYTE* copy = SnapshotDevmode(ctx);
  if (!copy) return -1;
  SetOptionValue(ctx, kField_zdmFuncSelectBack, 1);
  SetOptionValue(ctx, kField_zdmBackCoverInputTray, tray);
  // Asked only after the back cover and its tray are set, so the state of type 3 is judged with
  // them in place. From the snapshot on, each exit must pass through EndTrial.
  if (mode == 3 && OptionValueStateOf(ctx, kField_zdmBackCoverType, 3) == kValueHidden)
    return EndTrial(ctx, copy, false, kApiErrorOutOfRange);
  SetOptionValue(ctx, kField_zdmBackCoverType, uint32_t(type));
  // Kept in a variable because the final writes need the answer found during the trial, after the
  // trial's settings are gone.
  bool outside = OutsidePrintOffered(ctx);
  // The flag is checked as an argument, so it is evaluated before EndTrial starts and still sees
  // the trial settings.
  if (EndTrial(ctx, copy, OutsidePrintAccepted(ctx, record, outside)) != 1) return -1;
  // The restore has undone the trial, so the same values are set once more, now together with the
  // outside flag.
  SetOptionValue(ctx, kField_zdmFuncSelectBack, 1);
  SetOptionValue(ctx, kField_zdmBackCoverType, uint32_t(type));
  SetOptionValue(ctx, kField_zdmBackCoverInputTray, tray);
  if (outside) SetOptionValue(ctx, kField_zdmExtOutput2ReverseCoverOutside, RecordWord(record, 12));
  return 1;
}

int VerifyBackCoverItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t mode = RecordWord(record, 4);
  // For mode 0 the switch alone counts; tray and outside flag may hold anything.
  if (mode == 0) return FieldWord(ctx, kField_zdmFuncSelectBack) == 0 ? 1 : -1;
  int type = BackCoverType(mode);
  if (type >= 0 && FieldWord(ctx, kField_zdmBackCoverType) != uint32_t(type)) return -1;
  if (FieldWord(ctx, kField_zdmBackCoverInputTray) != RecordWord(record, 8)) return -1;
  // Compared only where outside printing is offered, as the set skips the field otherwise.
  if (OutsidePrintOffered(ctx) && FieldWord(ctx, kField_zdmExtOutput2ReverseCoverOutside) != RecordWord(record, 12))
    return -1;
  return 1;
}

int GetBackCoverItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  if (FieldWord(ctx, kField_zdmFuncSelectBack) == 0) {
    PutRecordWord(record, 4, 0);
  } else {
    // Another type value leaves the caller's word as it was.
    for (uint32_t mode = 1; mode <= 3; ++mode)
      if (FieldWord(ctx, kField_zdmBackCoverType) == uint32_t(BackCoverType(mode))) PutRecordWord(record, 4, mode);
  }
  // Tray and outside flag are reported even when the back cover is off.
  PutRecordWord(record, 8, FieldWord(ctx, kField_zdmBackCoverInputTray));
  PutRecordWord(record, 12, FieldWord(ctx, kField_zdmExtOutput2ReverseCoverOutside));
  return kValueRecordSize;
}

// Runs the same trial and final writes as SetBackCoverItem, but the mode is itself the type, so 1
// and 2 are stored without a mapping, and there is no duplex condition.
int SetReverseCoverItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t mode = RecordWord(record, 4), tray = RecordWord(record, 8);
  if (mode == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectReverseCover, 0);
    return 1;
  }
  // Mode and tray are refused before the snapshot is taken.
  if (mode > 2 || !IsSelectableValue(ctx, kField_zdmReverseCoverInputTray, tray)) return -1;
  BYTE* copy = SnapshotDevmode(ctx);
  if (!copy) return -1;
  SetOptionValue(ctx, kField_zdmFuncSelectReverseCover, 1);
  SetOptionValue(ctx, kField_zdmReverseCoverInputTray, tray);
  SetOptionValue(ctx, kField_zdmReverseCoverType, mode);
  bool outside = OutsidePrintOffered(ctx);
  // As with the back cover, the flag is judged while the trial settings still stand, and the
  // restore follows.
  if (EndTrial(ctx, copy, OutsidePrintAccepted(ctx, record, outside)) != 1) return -1;
  SetOptionValue(ctx, kField_zdmFuncSelectReverseCover, 1);
  SetOptionValue(ctx, kField_zdmReverseCoverType, mode);
  SetOptionValue(ctx, kField_zdmReverseCoverInputTray, tray);
  if (outside) SetOptionValue(ctx, kField_zdmExtOutput2ReverseCoverOutside, RecordWord(record, 12));
  return 1;
}

int VerifyReverseCoverItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t mode = RecordWord(record, 4);
  if (mode == 0) return FieldWord(ctx, kField_zdmFuncSelectReverseCover) == 0 ? 1 : -1;
  // Only modes that the set accepts are compared with the stored type.
  if ((mode == 1 || mode == 2) && FieldWord(ctx, kField_zdmReverseCoverType) != mode) return -1;
  if (FieldWord(ctx, kField_zdmReverseCoverInputTray) != RecordWord(record, 8)) return -1;
  if (OutsidePrintOffered(ctx) && FieldWord(ctx, kField_zdmExtOutput2ReverseCoverOutside) != RecordWord(record, 12))
    return -1;
  return 1;
}

int GetReverseCoverItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  uint32_t type = FieldWord(ctx, kField_zdmReverseCoverType);
  // With the cover on, a stored type other than 1 or 2 leaves the caller's word untouched.
  if (FieldWord(ctx, kField_zdmFuncSelectReverseCover) == 0) PutRecordWord(record, 4, 0);
  else if (type == 1 || type == 2) PutRecordWord(record, 4, type);
  PutRecordWord(record, 8, FieldWord(ctx, kField_zdmReverseCoverInputTray));
  PutRecordWord(record, 12, FieldWord(ctx, kField_zdmExtOutput2ReverseCoverOutside));
  return kValueRecordSize;
}

int SetCoverMediaItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t media = RecordWord(record, 4);
  // The value is tested against the cover's field alone; the other four receive it without a test
  // of their own here.
  if (!IsSelectableValue(ctx, kField_zdmCoverMediaType, media)) return -1;
  for (uint16_t field : {kField_zdmCoverMediaType, kField_zdmBackCoverMediaType, kField_zdmMPInputMediaType,
                         kField_zdmChapterMediaType, kField_zdmReverseCoverMediaType})
    SetOptionValue(ctx, field, media);
  return 1;
}

int GetCoverMediaItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  // One field can answer for all five, because the set gives them the same value. If they were
  // changed separately, this reports just this one.
  if (record) PutRecordWord(record, 4, FieldWord(ctx, kField_zdmMPInputMediaType));
  return kValueRecordSize;
}
