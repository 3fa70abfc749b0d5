// Status items 7 and 8: the paper size with its custom width and length, and
// the output paper size with its free size. Lengths travel in the context's
// display unit and are kept as 1200-dpi dots.
#include <cstring>

#include "description/geometry/page_geometry.h"
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"
#include "settings/fields/field_access.h"
#include "settings/fields/lock_checks.h"
#include "settings/units/display_units.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"

namespace {

// Moves the input paper and the output paper between 32-byte records and the settings context.
// Each setter checks the record first, writes the fields, then asks IsCustomPaperRejected about
// what is now stored, and writes the saved size values back when the answer is yes. A custom input
// size lives in two places: the 16-bit DEVMODE pair in display units and the dots fields.
// kField_zdmFuncSelectFreeShortOver tells the verifier and the getters whether the DEVMODE pair
// can be used. The getters return the record size alone when no record is given.
constexpr int32_t kLongestDevmodeLength = 32760;
constexpr uint16_t kMessagePaperSizeLocked = 10205;

// Record sizes are the common 32 bytes in every version.


int32_t ToDots(SettingsContext* ctx, int32_t length) { return SetLengthFromDisplayUnits(ctx, 0, length); }

// With field id 0 the length passed in is converted; the user-size reads below pass a field id and
// a length of 0 instead.
int32_t ToDisplay(SettingsContext* ctx, int32_t dots) { return GetLengthInDisplayUnits(ctx, 0, dots); }

// A point or long point answer of a capability: width and length.
bool CapabilityPoint(SettingsContext* ctx, uint32_t id, bool wide, int32_t& width, int32_t& length) {
  // The buffer type has to match the capability asked: 124 and 125 are read as two 32-bit values,
  // 13 and 14 as two 16-bit ones. On false, width and length stay unset, so a caller must not read
  // them.
  if (wide) {
    int32_t point[2] = {};
    if (GetCapsOfContext(ctx, id, point) == -1) return false;
    width = point[0];
    length = point[1];
  } else {
    int16_t point[2] = {};
    if (GetCapsOfContext(ctx, id, point) == -1) return false;
    width = point[0];
    length = point[1];
  }
  return true;
}

// The custom paper's width and length lie within the printer's range, limits
// included; older interface versions compare 16-bit values.
bool IsCustomPaperSizeInRange(SettingsContext* ctx, int32_t width, int32_t length) {
  // A zero on either side is refused before a capability is asked, whatever the printer's minimum
  // is.
  if (width == 0 || length == 0) return false;
  bool wide = GetCurrentApiVersion() >= 16;
  int32_t maxW, maxL, minW, minL;
  if (!CapabilityPoint(ctx, wide ? 124 : 13, wide, maxW, maxL)) return false;
  if (!CapabilityPoint(ctx, wide ? 125 : 14, wide, minW, minL)) return false;
  if (!wide) {
    width = int16_t(width);
    length = int16_t(length);
  }
  return width >= minW && width <= maxW && length >= minL && length <= maxL;
}

}  // namespace

// Item 7, paper size. The engine passes its own copy of the record, so the
// width and length may be put in order in place.
int SetPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  auto* bytes = const_cast<BYTE*>(static_cast<const BYTE*>(record));
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (IsRecordVersionAboveApi(id, version)) return -1;
  uint32_t paper = RecordWord(record, 4);
  int32_t width = int32_t(RecordWord(record, 8)), length = int32_t(RecordWord(record, 12));
  uint32_t orientation = RecordWord(record, 16);
  if (!IsSelectableValue(ctx, kField_dmPaperSize, paper)) return -1;
  if (IsAnySettingLocked(ctx) &&
      WouldRaiseConstraintMessage(ctx, kField_dmPaperSize, kMessagePaperSizeLocked, paper, 1))
    return -1;
  bool custom = paper == kPaperFreeSize;
  if (custom) {
    // The range test sees the sides as the caller gave them, before the swap below, so each side
    // is held against its own limits in the given order.
    if (!IsCustomPaperSizeInRange(ctx, width, length)) return -1;
    // The orientation word counts only from record version 2; for version 1 it is neither checked
    // here nor stored later.
    if (version >= 2 && !IsSelectableValue(ctx, kField_zdmPaperFreeSizeOrient, orientation)) return -1;
  }
  DEVMODEW* devmode = ContextDevmode(ctx);
  uint32_t paperBefore = FieldWord(ctx, kField_dmPaperSize);
  SetOptionValue(ctx, kField_dmPaperSize, paper);
  if (custom) {
    // The shorter side is kept as the width: a record of 4200 by 2970 becomes 2970 by 4200. The
    // swap comes before the conversion to dots, so both stored copies have the same order.
    if (width > length) {
      std::swap(width, length);
      // The swapped sides also go back into the record, because VerifyPaperSizeItem compares the
      // record's width and length side by side with the stored ones and would fail on the old
      // order.
      std::memcpy(bytes + 8, &width, 4);
      std::memcpy(bytes + 12, &length, 4);
    }
    // These values are taken before the size writes below, since the rejection branch needs them
    // to put the earlier size back.
    short widthBefore = devmode->dmPaperWidth, lengthBefore = devmode->dmPaperLength;
    DWORD fieldsBefore = devmode->dmFields;
    uint32_t freeWidthBefore = FieldWord(ctx, kField_zdmPaperFreeSizeWidth);
    uint32_t freeLengthBefore = FieldWord(ctx, kField_zdmPaperFreeSizeLength);
    int32_t widthDots = ToDots(ctx, width), lengthDots = ToDots(ctx, length);
    // The DEVMODE members are 16-bit, so a side above 32760 cannot go there. With a length of
    // 40000 both members become 0, the flag is set to 1 and only the dots fields hold the size. A
    // side of exactly 32760 still takes the other branch.
    if (width > kLongestDevmodeLength || length > kLongestDevmodeLength) {
      SetOptionValue(ctx, kField_zdmFuncSelectFreeShortOver, 1);
      devmode->dmPaperWidth = 0;
      devmode->dmPaperLength = 0;
      devmode->dmFields = (devmode->dmFields & ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE;
    } else {
      SetOptionValue(ctx, kField_zdmFuncSelectFreeShortOver, 0);
      devmode->dmPaperWidth = short(width);
      devmode->dmPaperLength = short(length);
      // The field bits now announce the paper by its width and length, not by its number, though
      // dmPaperSize itself was set above.
      devmode->dmFields = (devmode->dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DWORD(DM_PAPERSIZE);
    }
    SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, uint32_t(widthDots));
    SetOptionValue(ctx, kField_zdmPaperFreeSizeLength, uint32_t(lengthDots));
    // The check receives only the context, so it judges stored values and has to run after the
    // writes above.
    if (IsCustomPaperRejected(ctx)) {
      SetOptionValue(ctx, kField_dmPaperSize, paperBefore);
      devmode->dmPaperWidth = widthBefore;
      devmode->dmPaperLength = lengthBefore;
      devmode->dmFields = fieldsBefore;
      SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, freeWidthBefore);
      SetOptionValue(ctx, kField_zdmPaperFreeSizeLength, freeLengthBefore);
      SetContextApiLastError(ctx, kApiErrorOutOfRange);
      return -1;
    }
    // Written only once the size has been accepted, which is why the rejection branch has no
    // orientation to put back.
    if (version >= 2) SetOptionValue(ctx, kField_zdmPaperFreeSizeOrient, orientation);
  } else {
    // A named paper is announced by its number alone: the width and length bits are cleared, while
    // the members keep their old values.
    devmode->dmFields = (devmode->dmFields & ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE;
  }
  // Reached only on success; the refusals above return without this notice.
  NotifySettingChanged(ctx, 1);
  return 1;
}

int VerifyPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  DEVMODEW* devmode = ContextDevmode(ctx);
  uint32_t paper = RecordWord(record, 4);
  // dmPaperSize is a signed short, so it goes through uint16_t before widening. A stored -1 then
  // compares as 65535 and not as 0xFFFFFFFF.
  if (uint32_t(uint16_t(devmode->dmPaperSize)) != paper) return -1;
  if (paper != kPaperFreeSize) return 1;
  int32_t width = int32_t(RecordWord(record, 8)), length = int32_t(RecordWord(record, 12));
  // While the flag is up the setter has left 0 in both DEVMODE members, so they are compared only
  // when it is 0.
  if (FieldWord(ctx, kField_zdmFuncSelectFreeShortOver) == 0 &&
      (devmode->dmPaperWidth != width || devmode->dmPaperLength != length))
    return -1;
  // The record is converted to dots just as the setter did it, so rounding in the conversion gives
  // the same result on both sides.
  if (FieldWord(ctx, kField_zdmPaperFreeSizeWidth) != uint32_t(ToDots(ctx, width)) ||
      FieldWord(ctx, kField_zdmPaperFreeSizeLength) != uint32_t(ToDots(ctx, length)))
    return -1;
  bool withOrientation = NormalizeRecordVersion(id, RecordWord(record, 0)) >= 2;
  if (withOrientation && FieldWord(ctx, kField_zdmPaperFreeSizeOrient) != RecordWord(record, 16)) return -1;
  return 1;
}

int GetPaperSizeItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  if (IsRecordVersionAboveApi(id, version)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  // The size query comes after the version check, so a record version that is too new fails even
  // when only the size is asked for.
  if (!record) return kValueRecordSize;
  DEVMODEW* devmode = ContextDevmode(ctx);
  uint32_t paper = uint32_t(uint16_t(devmode->dmPaperSize));
  int32_t width = devmode->dmPaperWidth, length = devmode->dmPaperLength;
  bool userSize = paper >= kPaperUserSizeFirst && paper <= kPaperUserSizeLast;
  // With the flag up the DEVMODE pair does not hold the size. A free size is then read from the
  // dots fields and a user size from its own fields; other papers keep the DEVMODE values.
  if (FieldWord(ctx, kField_zdmFuncSelectFreeShortOver)) {
    if (paper == kPaperFreeSize) {
      width = ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPaperFreeSizeWidth)));
      length = ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPaperFreeSizeLength)));
    } else if (userSize) {
      width = GetLengthInDisplayUnits(ctx, kField_wdmFreeSizeWidth, 0);
      length = GetLengthInDisplayUnits(ctx, kField_wdmFreeSizeLength, 0);
    }
  }
  PutRecordWord(record, 4, paper);
  PutRecordWord(record, 8, uint32_t(width));
  PutRecordWord(record, 12, uint32_t(length));
  // Zeroed first, so that version 1 records and papers without an orientation of their own report
  // 0.
  PutRecordWord(record, 16, 0);
  if (version >= 2) {
    if (paper == kPaperFreeSize) PutRecordWord(record, 16, FieldWord(ctx, kField_zdmPaperFreeSizeOrient));
    else if (userSize) PutRecordWord(record, 16, FieldWord(ctx, kField_wdmSrcFreeSizeOrient));
  }
  return kValueRecordSize;
}

// Item 8, output paper size.
int SetOutputPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (IsRecordVersionAboveApi(id, version)) return -1;
  uint32_t paper = RecordWord(record, 4);
  if (!IsSelectableValue(ctx, kField_zdmOutPaperSize, paper)) return -1;
  // A paper other than same-as-input has to pass a second test: being selectable is not enough,
  // its present state must be acceptable too.
  if (paper != kOutPaperSameAsInput && OptionValueStateOf(ctx, kField_zdmOutPaperSize, paper) != kValueAcceptable)
    return -1;
  bool freeSize = paper == kPaperOutputFreeSize;
  // Converted for every paper, but the results are used only when the free size is chosen.
  int32_t widthDots = ToDots(ctx, int32_t(RecordWord(record, 8)));
  int32_t lengthDots = ToDots(ctx, int32_t(RecordWord(record, 12)));
  uint32_t orientation = RecordWord(record, 16);
  if (freeSize) {
    // A free size needs at least record version 2; GetOutputPaperSizeItem likewise refuses to
    // report one in a version 1 record.
    if (version < 2) return -1;
    // The limits are tested on the dots values, as these are what gets stored. Unlike the input
    // paper, the sides are not swapped.
    if (OptionValueStateOf(ctx, kField_zdmPrintFreeSizeWidth, uint32_t(widthDots)) != kValueAcceptable ||
        OptionValueStateOf(ctx, kField_zdmPrintFreeSizeLength, uint32_t(lengthDots)) != kValueAcceptable)
      return -1;
    if (version >= 3 && !IsSelectableValue(ctx, kField_zdmPrintFreeSizeOrient, orientation)) return -1;
  }
  uint32_t paperBefore = FieldWord(ctx, kField_zdmOutPaperSize);
  SetOptionValue(ctx, kField_zdmOutPaperSize, paper);
  if (freeSize) {
    uint32_t widthBefore = FieldWord(ctx, kField_zdmPrintFreeSizeWidth);
    uint32_t lengthBefore = FieldWord(ctx, kField_zdmPrintFreeSizeLength);
    SetOptionValue(ctx, kField_zdmPrintFreeSizeWidth, uint32_t(widthDots));
    SetOptionValue(ctx, kField_zdmPrintFreeSizeLength, uint32_t(lengthDots));
    // Asked after the new paper and size are stored, because the check sees only the context. The
    // orientation is written later and so needs no restoring.
    if (IsCustomPaperRejected(ctx)) {
      SetOptionValue(ctx, kField_zdmOutPaperSize, paperBefore);
      SetOptionValue(ctx, kField_zdmPrintFreeSizeWidth, widthBefore);
      SetOptionValue(ctx, kField_zdmPrintFreeSizeLength, lengthBefore);
      SetContextApiLastError(ctx, kApiErrorOutOfRange);
      return -1;
    }
    if (version >= 3) SetOptionValue(ctx, kField_zdmPrintFreeSizeOrient, orientation);
  }
  NotifySettingChanged(ctx, 1);
  return 1;
}

int VerifyOutputPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0)), paper = RecordWord(record, 4);
  if (FieldWord(ctx, kField_zdmOutPaperSize) != paper) return -1;
  if (paper != kPaperOutputFreeSize || version < 2) return 1;
  // The stored dots are turned back into display units here, the same conversion the getter uses
  // to report them, whereas the input paper is compared in dots.
  if (ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPrintFreeSizeWidth))) != int32_t(RecordWord(record, 8)) ||
      ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPrintFreeSizeLength))) != int32_t(RecordWord(record, 12)))
    return -1;
  if (version >= 3 && FieldWord(ctx, kField_zdmPrintFreeSizeOrient) != RecordWord(record, 16)) return -1;
  return 1;
}

int GetOutputPaperSizeItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  uint32_t paper = FieldWord(ctx, kField_zdmOutPaperSize);
  if (IsRecordVersionAboveApi(id, version) || (paper == kPaperOutputFreeSize && version == 1)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  if (!record) return kValueRecordSize;
  PutRecordWord(record, 4, paper);
  PutRecordWord(record, 16, 0);
  // A version 1 record gets the paper number and a zero in word 16; the words at 8 and 12 are left
  // as the caller had them.
  if (version < 2) return kValueRecordSize;
  DEVMODEW* devmode = ContextDevmode(ctx);
  int32_t width = 0, length = 0;
  // Output that follows the input reports the input paper's size, by the same choice between
  // DEVMODE pair, dots fields and user-size fields as GetPaperSizeItem. Word 16 stays 0.
  if (paper == kOutPaperSameAsInput) {
    width = devmode->dmPaperWidth;
    length = devmode->dmPaperLength;
    uint32_t input = uint32_t(uint16_t(devmode->dmPaperSize));
    if (FieldWord(ctx, kField_zdmFuncSelectFreeShortOver)) {
      if (input == kPaperFreeSize) {
        width = ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPaperFreeSizeWidth)));
        length = ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPaperFreeSizeLength)));
      } else if (input >= kPaperUserSizeFirst && input <= kPaperUserSizeLast) {
        width = GetLengthInDisplayUnits(ctx, kField_wdmFreeSizeWidth, 0);
        length = GetLengthInDisplayUnits(ctx, kField_wdmFreeSizeLength, 0);
      }
    }
  } else if (paper == kPaperOutputFreeSize) {
    width = ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPrintFreeSizeWidth)));
    length = ToDisplay(ctx, int32_t(FieldWord(ctx, kField_zdmPrintFreeSizeLength)));
    if (version >= 3) PutRecordWord(record, 16, FieldWord(ctx, kField_zdmPrintFreeSizeOrient));
  } else if (IsUserSizeSlotPaper(int32_t(paper))) {
    width = GetLengthInDisplayUnits(ctx, kField_wdmFreeSizeWidth, 0);
    length = GetLengthInDisplayUnits(ctx, kField_wdmFreeSizeLength, 0);
    if (version >= 3) PutRecordWord(record, 16, FieldWord(ctx, kField_wdmFreeSizeOrient));
  } else {
    // Starts as 0 by 0, so the record gets defined values even if the lookup fills nothing in.
    PaperPair size = {};
    GetPaperSizeOfOption(ctx, &size, kField_zdmOutPaperSize);
    width = size.width;
    length = size.length;
  }
  PutRecordWord(record, 8, uint32_t(width));
  PutRecordWord(record, 12, uint32_t(length));
  return kValueRecordSize;
}
