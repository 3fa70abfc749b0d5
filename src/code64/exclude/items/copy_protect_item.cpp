// Status item 55: the anti-copy pattern printed over the page.
#include <algorithm>
#include <cstring>

#include "description/value_checks/option_value_checks.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"

namespace {

// The set picks its path by the mode word, checks a whole pattern before writing its values, and
// then spreads them over many single settings. The verification compares those settings with the
// same record, leaving out the words that the set ignores in that mode. The read goes the other
// way and derives the mode from the main switch, the guard switch and whether there is a pattern
// text. The text therefore helps to define the mode: guard without text and guard with text are
// different modes.
constexpr uint32_t kModeOff = 0, kModeGuard = 1, kModePattern = 2, kModeGuardPattern = 3;
// Stands in the position word for a pattern repeated over the page instead of a single position;
// the read reports it whenever the repeat switch is on.
constexpr uint32_t kRepeated = 64;
constexpr uint32_t kFrameNone = 0, kFrameOutline = 3, kFrameWhite = 255;
constexpr int kRecordSize = 172;
constexpr uint32_t kCapsCopyProtect = 84;

// Two byte slots lie between the words: the text fills bytes 24 to 88 and the face bytes 89 to
// 120. The next word is at 124.
constexpr size_t kTextAt = 24, kTextBytes = 65;
constexpr size_t kFaceAt = 89, kFaceBytes = LF_FACESIZE;

bool On(SettingsContext* ctx, uint16_t field) { return GetOptionValue(ctx, field) != 0; }

// Without a buffer the call is used just for the length of the text.
bool HasPatternText(SettingsContext* ctx) { return GetAnsiTextField(ctx, kField_zdmCopyProtectChar, nullptr, 0) > 0; }

// Inside the range of the field's numeric option; a field without one refuses.
bool InsideOptionRange(SettingsContext* ctx, uint16_t field, uint32_t value) {
  int32_t low, high;
  if (!GetNumericOptionLimits(field, ctx, &low, &high)) return false;
  return uint32_t(low) <= value && value <= uint32_t(high);
}

bool CheckPatternValues(SettingsContext* ctx, const void* record, uint32_t mode) {
  auto word = [&](size_t at) { return RecordWord(record, at); };
  // Colour, density, mask and the word at 20 are checked in this mode alone, because the set
  // doesn't write them when the guard is combined with a pattern.
  if (mode == kModePattern) {
    if (!IsSelectableValue(ctx, kField_zdmCopyProtectColor, word(8)) ||
        !IsSelectableValue(ctx, kField_zdmCopyProtectDensity, word(12)))
      return false;
    // Mask 0 means no mask and needs no matching option.
    if (word(16) != 0 && !IsSelectableValue(ctx, kField_zdmCopyProtectTileMask, word(16))) return false;
    if (word(20) > 1) return false;
  }
  // At most 64 characters: the terminator lies inside the slot.
  if (!std::memchr(static_cast<const BYTE*>(record) + kTextAt, 0, kTextBytes)) return false;
  RecordText text = ReadRecordText(record, kTextAt, kTextBytes);
  RecordText face = ReadRecordText(record, kFaceAt, kFaceBytes);
  // The pattern's texts end up inside PJL lines.
  if (!IsPjlSafeTextA(text.text) || !IsPjlSafeTextA(face.text)) return false;
  // The name must fit an installed TrueType family, so an empty face or one starting with '@' also
  // ends in the missing-font error.
  if (face.length == 0 || !IsFontFamilyInstalled(ctx, face.text)) {
    SetContextApiLastError(ctx, kApiErrorFontMissing);
    return false;
  }
  if (!InsideOptionRange(ctx, kField_zdmCopyProtectFontPoint, word(124))) return false;
  if (!IsSelectableValue(ctx, kField_zdmCopyProtectFontStyle, word(128))) return false;
  // A selectable position means one placement; otherwise the word must be exactly 64. Line pitch
  // and reverse count only for a repeated pattern.
  bool placedOnce = IsSelectableValue(ctx, kField_zdmCopyProtectPosi, word(136));
  bool repeated = !placedOnce;
  if (repeated && word(136) != kRepeated) return false;
  if (repeated && (!InsideOptionRange(ctx, kField_zdmCopyProtectLinePitch, word(140)) || word(144) > 1)) return false;
  // The angle matters for a repeated pattern and for position 0. At other positions it isn't
  // checked, since the set stores 0 there whatever the record says.
  if ((repeated || word(136) == 0) && !InsideOptionRange(ctx, kField_zdmCopyProtectAngle, word(132))) return false;
  return IsOneOf(word(148), {kFrameNone, kFrameOutline, kFrameWhite});
}

}  // namespace

int SetCopyProtectItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  auto word = [&](size_t at) { return RecordWord(record, at); };
  uint32_t mode = word(4);
  bool hasSwitch = FindStatusSwitchField(id) != 0;
  // Without a switch field, mode 0 is not an early success: it falls through to the mode test
  // below and is refused.
  if (mode == kModeOff && hasSwitch) {
    SetOptionValue(ctx, kField_zdmFuncSelectCopyProtect, 0);
    return 1;
  }
  // The engine's rollback takes this back when the set fails.
  SetOptionValue(ctx, kField_zdmFuncSelectCopyProtect, 1);
  if (mode == kModeGuard) {
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectCopyGuard, 1);
    // The text must be emptied, because guard with a text left over would be read back as the
    // combined mode, and verification would refuse it.
    SetAnsiTextField(ctx, kField_zdmCopyProtectChar, "");
    return 1;
  }
  if (mode != kModePattern && mode != kModeGuardPattern) return -1;
  if (!CheckPatternValues(ctx, record, mode)) return -1;
  RecordText text = ReadRecordText(record, kTextAt, kTextBytes);
  RecordText face = ReadRecordText(record, kFaceAt, kFaceBytes);
  // CheckPatternValues has passed, so a position that can't be selected is the repeat value here.
  bool repeated = !IsSelectableValue(ctx, kField_zdmCopyProtectPosi, word(136));
  uint32_t frame = word(148);
  if (mode == kModeGuardPattern) {
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectCopyGuard, 1);
    SetAnsiTextField(ctx, kField_zdmCopyProtectChar, text.text);
  } else {
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectCopyGuard, 0);
    SetAnsiTextField(ctx, kField_zdmCopyProtectChar, text.text);
    SetOptionValue(ctx, kField_zdmCopyProtectColor, word(8));
    SetOptionValue(ctx, kField_zdmCopyProtectDensity, word(12));
    // The mask has a switch and a value. Mask 0 turns the switch off and leaves the stored tile
    // mask as it is; the read then reports 0.
    if (word(16) != 0) {
      SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectMaskPattern, 1);
      SetOptionValue(ctx, kField_zdmCopyProtectTileMask, word(16));
    } else {
      SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectMaskPattern, 0);
    }
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectSwitchPattern, word(20));
    // White background is written in pattern mode only. With the guard, frame 255 passes the
    // checks but leaves both frame switches unchanged.
    if (frame == kFrameWhite) {
      SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectWhiteBackground, 1);
      SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectOutline, 0);
    }
  }
  if (repeated) {
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectRepeat, 1);
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectReverse, word(144));
    SetOptionValue(ctx, kField_zdmCopyProtectLinePitch, word(140));
  } else {
    SetOptionValue(ctx, kField_zdmCopyProtectPosi, word(136));
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectRepeat, 0);
  }
  // For example, angle 45 is stored with position 64 or 0, while any other position stores 0.
  SetOptionValue(ctx, kField_zdmCopyProtectAngle, repeated || word(136) == 0 ? word(132) : 0);
  // Outline and white background exclude each other, so both switches are written for each frame
  // value: 3 gives 1 and 0, while 0 gives 0 and 0.
  if (frame == kFrameOutline || frame == kFrameNone) {
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectOutline, frame == kFrameOutline ? 1 : 0);
    SetOptionValue(ctx, kField_zdmCopyProtectFuncSelectWhiteBackground, 0);
  }
  SetAnsiTextField(ctx, kField_zdmCopyProtectChar, text.text);
  SetAnsiTextField(ctx, kField_zdmCopyProtectFontName, face.text);
  SetOptionValue(ctx, kField_zdmCopyProtectFontPoint, word(124));
  SetOptionValue(ctx, kField_zdmCopyProtectFontStyle, word(128));
  return 1;
}

int VerifyCopyProtectItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  auto word = [&](size_t at) { return RecordWord(record, at); };
  auto equals = [&](uint16_t field, uint32_t value) { return FieldWord(ctx, field) == value; };
  uint32_t mode = word(4);
  if (!FindStatusSwitchField(id)) return -1;
  // Off is accepted without looking at the settings.
  if (mode == kModeOff) return 1;
  if (!On(ctx, kField_zdmFuncSelectCopyProtect)) return -1;
  bool guard = On(ctx, kField_zdmCopyProtectFuncSelectCopyGuard);
  // Guard alone requires an empty text, the counterpart of the clearing in the set.
  if (mode == kModeGuard) return guard && !HasPatternText(ctx) ? 1 : -1;
  if (mode == kModeGuardPattern && !guard) return -1;
  if (!HasPatternText(ctx)) return -1;
  uint32_t frame = word(148);
  if (mode == kModePattern) {
    if (!equals(kField_zdmCopyProtectColor, word(8)) || !equals(kField_zdmCopyProtectDensity, word(12))) return -1;
    // A nonzero mask is compared by its value; for mask 0 the mask switch must be off, as the old
    // tile mask may still be stored.
    if (word(16) != 0 ? !equals(kField_zdmCopyProtectTileMask, word(16))
                      : On(ctx, kField_zdmCopyProtectFuncSelectMaskPattern))
      return -1;
    if (!equals(kField_zdmCopyProtectFuncSelectSwitchPattern, word(20))) return -1;
    if (frame == kFrameWhite && !On(ctx, kField_zdmCopyProtectFuncSelectWhiteBackground)) return -1;
  }
  if (word(136) == kRepeated) {
    if (!On(ctx, kField_zdmCopyProtectFuncSelectRepeat) ||
        On(ctx, kField_zdmCopyProtectFuncSelectReverse) != (word(144) != 0) ||
        !equals(kField_zdmCopyProtectLinePitch, word(140)))
      return -1;
  } else if (!equals(kField_zdmCopyProtectPosi, word(136))) {
    return -1;
  }
  // Skipped for other single positions, where the set stored 0 and the record's angle may differ.
  if ((word(136) == kRepeated || word(136) == 0) && !equals(kField_zdmCopyProtectAngle, word(132))) return -1;
  bool outline = On(ctx, kField_zdmCopyProtectFuncSelectOutline);
  bool white = On(ctx, kField_zdmCopyProtectFuncSelectWhiteBackground);
  if (frame == kFrameOutline && (white || !outline)) return -1;
  if (frame == kFrameNone && (white || outline)) return -1;
  if (!AnsiTextFieldEquals(ctx, kField_zdmCopyProtectChar, ReadRecordText(record, kTextAt, kTextBytes).text) ||
      !AnsiTextFieldEquals(ctx, kField_zdmCopyProtectFontName, ReadRecordText(record, kFaceAt, kFaceBytes).text))
    return -1;
  if (!equals(kField_zdmCopyProtectFontPoint, word(124)) || !equals(kField_zdmCopyProtectFontStyle, word(128)))
    return -1;
  return 1;
}

int GetCopyProtectItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  // This comes before the size answer, so even a null record gets -1 when the capability isn't
  // offered.
  if (!IsCapabilityOffered(ctx, kCapsCopyProtect)) return -1;
  if (!record) return kRecordSize;
  bool guard = On(ctx, kField_zdmCopyProtectFuncSelectCopyGuard);
  bool hasText = HasPatternText(ctx);
  uint32_t mode = kModeOff;
  // With the switch on but neither guard nor text, the mode is still reported as off.
  if (On(ctx, kField_zdmFuncSelectCopyProtect)) {
    if (guard) mode = hasText ? kModeGuardPattern : kModeGuard;
    else if (hasText) mode = kModePattern;
  }
  PutRecordWord(record, 4, mode);
  PutRecordWord(record, 8, FieldWord(ctx, kField_zdmCopyProtectColor));
  PutRecordWord(record, 12, FieldWord(ctx, kField_zdmCopyProtectDensity));
  PutRecordWord(record, 16,
                On(ctx, kField_zdmCopyProtectFuncSelectMaskPattern) ? FieldWord(ctx, kField_zdmCopyProtectTileMask) : 0);
  PutRecordWord(record, 20, FieldWord(ctx, kField_zdmCopyProtectFuncSelectSwitchPattern));
  PutRecordWord(record, 136, On(ctx, kField_zdmCopyProtectFuncSelectRepeat) ? kRepeated : FieldWord(ctx, kField_zdmCopyProtectPosi));
  PutRecordWord(record, 144, FieldWord(ctx, kField_zdmCopyProtectFuncSelectReverse));
  PutRecordWord(record, 140, FieldWord(ctx, kField_zdmCopyProtectLinePitch));
  // If both frame switches should be on, outline wins.
  PutRecordWord(record, 148, On(ctx, kField_zdmCopyProtectFuncSelectOutline) ? kFrameOutline : On(ctx, kField_zdmCopyProtectFuncSelectWhiteBackground) ? kFrameWhite
                                                                                                                                                       : kFrameNone);
  BYTE* bytes = static_cast<BYTE*>(record);
  // Clears both slots in one go, 65 + 32 = 97 bytes from offset 24. The copies below stop one byte
  // short of each slot, so this supplies the terminators.
  std::memset(bytes + kTextAt, 0, kTextBytes + kFaceBytes);
  char text[kTextBufferChars * 2];
  size_t length = GetAnsiTextField(ctx, kField_zdmCopyProtectChar, text, sizeof text);
  // A text of 80 bytes is cut to 64, which keeps the last byte of the slot 0.
  std::memcpy(bytes + kTextAt, text, std::min(length, kTextBytes - 1));
  length = GetAnsiTextField(ctx, kField_zdmCopyProtectFontName, text, sizeof text);
  std::memcpy(bytes + kFaceAt, text, std::min(length, kFaceBytes - 1));
  PutRecordWord(record, 124, FieldWord(ctx, kField_zdmCopyProtectFontPoint));
  PutRecordWord(record, 128, FieldWord(ctx, kField_zdmCopyProtectFontStyle));
  PutRecordWord(record, 132, FieldWord(ctx, kField_zdmCopyProtectAngle));
  return kRecordSize;
}
