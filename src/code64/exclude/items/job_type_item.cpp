// Status item 10: the job type with its user fields (user id, passwords,
// owner and document names, merge file, overlay form, shared print data).
// Passwords are taken in but never handed out: the get leaves their slots
// empty, and a set whose password slot is empty keeps the stored password.
#include <cstring>

#include "description/value_checks/value_checks.h"
#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"
#include "persistence/companions/job_control.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/fields/field_access.h"
#include "settings/text/ansi_text.h"
#include "settings/text/text_classes.h"

namespace {

// Text slots of the record: byte offset and size, by the flag that names them.
struct TextSlot {
  // The flag is tested against the record's flags word at offset 8, and bytes counts the
  // terminating zero.
  uint32_t flag;
  size_t at;
  size_t bytes;
};
// The slots lie back to back: 12 + 9 = 21 is where the next begins, and the last ends at 468 + 9 =
// 477. Changing one size shifts every later offset, and with it the layout callers rely on.
constexpr TextSlot kUserId = {0x1, 12, 9};
constexpr TextSlot kJobPassword4 = {0x2, 21, 5};
constexpr TextSlot kStoredPassword4 = {0x4, 26, 5};
constexpr TextSlot kOwnerName = {0x8, 31, 17};
constexpr TextSlot kDocumentName = {0x10, 48, 17};
constexpr TextSlot kMergeFile = {0x20, 65, 65};
constexpr TextSlot kOverlayPath = {0x40, 130, 260};
constexpr TextSlot kJobPassword8 = {0x80, 390, 9};
constexpr TextSlot kStoredPassword8 = {0x100, 399, 9};
constexpr TextSlot kDocumentName8 = {0x200, 408, 17};
constexpr TextSlot kDocumentName9 = {0x400, 425, 17};
constexpr TextSlot kStoredPassword9 = {0x800, 442, 9};
constexpr TextSlot kDocumentName10 = {0x1000, 451, 17};
constexpr TextSlot kStoredPassword10 = {0x2000, 468, 9};
constexpr uint32_t kFlagSharedData = 0x4000;
// The text ends at 477; three unused bytes bring this 4-byte value to a multiple of four.
constexpr size_t kSharedDataAt = 480;

constexpr uint16_t kMessageUserPaperHold = 10075;

// One text slot of a record, always terminated.
struct SlotText {
  // Sized for the longest slot, the 260-byte overlay path; a longer slot would overrun the copy in
  // ReadSlot.
  char text[260];
  size_t length;
};

SlotText ReadSlot(const void* record, const TextSlot& slot) {
  SlotText out = {};
  std::memcpy(out.text, static_cast<const BYTE*>(record) + slot.at, slot.bytes);
  // The slot's last byte is overwritten, so an unterminated 9-byte slot yields at most 8
  // characters and strlen stays inside the buffer.
  out.text[std::min(slot.bytes, sizeof out.text) - 1] = 0;
  out.length = std::strlen(out.text);
  return out;
}

bool AllDigits(const SlotText& t) {
  // Empty text passes; DigitsBetween adds the length bounds that exclude it.
  for (size_t i = 0; i < t.length; ++i)
    if (t.text[i] < '0' || t.text[i] > '9') return false;
  return true;
}

bool DigitsBetween(const SlotText& t, size_t least, size_t most) {
  return t.length >= least && t.length <= most && AllDigits(t);
}

// A text field copied into its slot when its length lies within the bounds.
void FillSlot(SettingsContext* ctx, void* record, const TextSlot& slot, uint16_t field, size_t least, size_t most) {
  char text[kTextBufferChars * 2];
  size_t length = GetAnsiTextField(ctx, field, text, sizeof text);
  // The copy includes the terminator, so the length must stay below the slot size: 8 characters
  // fill the 9-byte user id slot. Text outside the bounds is skipped whole, not cut, and the slot
  // keeps what it held.
  if (length >= least && length <= most && length < slot.bytes)
    std::memcpy(static_cast<BYTE*>(record) + slot.at, text, length + 1);
}

// The printer's longest job password: 4 or 8.
int32_t MaxPasswordLength(SettingsContext* ctx) {
  int32_t answer = GetCapsOfContext(ctx, 83, nullptr);
  // Both -1 and 0 from the capability query fall back to the 4-digit limit.
  return answer == -1 || answer == 0 ? 4 : answer;
}

bool HasCompanionUserId(SettingsContext* ctx) {
  // The pull must precede the read, which passes no buffer because just the length matters.
  PullJobUserFields(ctx, kJobItemUserId);
  return GetAnsiTextField(ctx, kField_zdmUserID, nullptr, 0) > 0;
}

// The user id of job types 1 and 2: the record's, or the companion's.
bool UserIdTakenOrKnown(SettingsContext* ctx, uint32_t flags, const void* record) {
  // A flagged id must stand by itself: if its slot is empty the job is refused, even when the
  // companion has an id.
  if (!(flags & kUserId.flag)) return HasCompanionUserId(ctx);
  SlotText id = ReadSlot(record, kUserId);
  return id.length > 0 && IsAlphanumericString(id.text);
}

// Job types 8 to 10: an empty id refuses, a malformed one records code 11.
bool UserIdOfHeldJob(SettingsContext* ctx, uint32_t flags, const void* record) {
  if (!(flags & kUserId.flag)) return HasCompanionUserId(ctx);
  SlotText id = ReadSlot(record, kUserId);
  if (id.length == 0) return false;
  if (!IsAlphanumericString(id.text)) {
    SetContextApiLastError(ctx, kApiErrorBadCharacter);
    return false;
  }
  return true;
}

bool NameWithoutQuote(SettingsContext* ctx, const void* record, const TextSlot& slot, bool recordCode) {
  SlotText name = ReadSlot(record, slot);
  if (IsPjlSafeTextA(name.text)) return true;
  // Types 8 to 10 ask for the error code, while type 3 refuses without one.
  if (recordCode) SetContextApiLastError(ctx, kApiErrorBadCharacter);
  return false;
}

bool StoredPasswordOfHeldJob(SettingsContext* ctx, const void* record, const TextSlot& slot) {
  SlotText password = ReadSlot(record, slot);
  // Empty is accepted because ApplySlot then leaves the stored password as it is.
  if (password.length == 0 || DigitsBetween(password, 4, 8)) return true;
  SetContextApiLastError(ctx, kApiErrorBadCharacter);
  return false;
}

// The shared print data of job types 9 and 10, when the printer offers it.
bool SharedDataAccepted(SettingsContext* ctx, const void* record, bool& apply) {
  // When the option is not available, apply stays false and the record's value is ignored, yet the
  // set still succeeds. The caller must write the value just when apply is true.
  apply = IsOptionValueAvailable(ctx, kField_zdmSharedPrnData, 0, 3);
  return !apply || IsOptionValueSelectable(kField_zdmSharedPrnData, RecordWord(record, kSharedDataAt), ctx) == 1;
}

// The record's slot checks of the job type.
bool CheckSlots(SettingsContext* ctx, uint32_t type, uint32_t flags, const void* record, int32_t maxPassword,
                bool& sharedData) {
  sharedData = false;
  switch (type) {
    case 0:
      if (flags & kUserId.flag) {
        SlotText id = ReadSlot(record, kUserId);
        return id.length == 0 || IsAlphanumericString(id.text);
      }
      return true;
    case 1: {
      if (!UserIdTakenOrKnown(ctx, flags, record)) return false;
      // Exactly four digits are required, so an empty slot is refused here, unlike the stored
      // passwords of type 3.
      if (flags & kJobPassword4.flag) return DigitsBetween(ReadSlot(record, kJobPassword4), 4, 4);
      if (flags & kJobPassword8.flag) {
        SlotText password = ReadSlot(record, kJobPassword8);
        // "123456" passes when the printer's limit is 8 and is refused when it is 4.
        return DigitsBetween(password, 4, 8) && !(maxPassword == 4 && password.length > 4);
      }
      // With no password in the record, the job type is accepted if one of at least four
      // characters is already known.
      PullJobUserFields(ctx, kJobItemJobPassword);
      return GetAnsiTextField(ctx, kField_zdmJOBPassword, nullptr, 0) >= 4;
    }
    case 2:
      return UserIdTakenOrKnown(ctx, flags, record);
    case 3: {
      if (flags & kUserId.flag) {
        SlotText id = ReadSlot(record, kUserId);
        if (id.length && !IsAlphanumericString(id.text)) return false;
      }
      if (flags & kStoredPassword4.flag) {
        SlotText password = ReadSlot(record, kStoredPassword4);
        // The password is optional for this type: an empty slot passes, anything else must be four
        // digits.
        if (password.length != 0 && !DigitsBetween(password, 4, 4)) return false;
      } else if (flags & kStoredPassword8.flag) {
        SlotText password = ReadSlot(record, kStoredPassword8);
        if (password.length != 0 && (!DigitsBetween(password, 4, 8) || (maxPassword == 4 && password.length > 4)))
          return false;
      }
      if ((flags & kOwnerName.flag) && !NameWithoutQuote(ctx, record, kOwnerName, false)) return false;
      if ((flags & kDocumentName.flag) && !NameWithoutQuote(ctx, record, kDocumentName, false)) return false;
      return true;
    }
    case 5:
      return !(flags & kMergeFile.flag) || IsValidFileNameA(ReadSlot(record, kMergeFile).text);
    case 7: {
      // An overlay job is refused while a watermark is selected.
      if (GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) != 0) return false;
      SlotText path = ReadSlot(record, kOverlayPath);
      if ((flags & kOverlayPath.flag) && path.length) return IsZpoFilePathA(path.text);
      // Without a path in the record, an overlay path must already be set.
      return GetAnsiTextField(ctx, kField_wdmOvlPath, nullptr, 0) > 0;
    }
    case 8:
      return UserIdOfHeldJob(ctx, flags, record) &&
             (!(flags & kDocumentName8.flag) || NameWithoutQuote(ctx, record, kDocumentName8, true));
    case 9:
    case 10: {
      // Types 9 and 10 share their rules and differ just in the slots they read.
      const TextSlot& document = type == 9 ? kDocumentName9 : kDocumentName10;
      const TextSlot& password = type == 9 ? kStoredPassword9 : kStoredPassword10;
      if (!UserIdOfHeldJob(ctx, flags, record)) return false;
      if ((flags & document.flag) && !NameWithoutQuote(ctx, record, document, true)) return false;
      if ((flags & password.flag) && !StoredPasswordOfHeldJob(ctx, record, password)) return false;
      return !(flags & kFlagSharedData) || SharedDataAccepted(ctx, record, sharedData);
    }
    default:
      return false;
  }
}

// A slot's text into its field, sent on to the companion where a mask bit
// names it. An empty password slot keeps the stored password.
void ApplySlot(SettingsContext* ctx, const void* record, const TextSlot& slot, uint16_t field, DWORD companionBit,
               bool password = false) {
  // An empty slot that holds no password goes on to the field as empty text, replacing the old
  // value. A companionBit of 0 keeps the change out of the companion.
  SlotText text = ReadSlot(record, slot);
  if (password && text.length == 0) return;
  SetAnsiTextField(ctx, field, text.text);
  if (companionBit) PushJobUserField(ctx, companionBit);
}

uint32_t ReduceFlags(uint32_t flags, uint32_t version) {
  // Bits for slots that lie past the older record are dropped, so those bytes are not read: flags
  // 0x1FF become 0x7F in version 1, whose last slot ends at 390. Version 2 keeps up to 0x1FF, and
  // bits above 0x7FFF pass through.
  if (version == 1) return flags & (0x7Fu | ~0x7FFFu);
  if (version == 2) return flags & (0x1FFu | ~0x7FFFu);
  return flags;
}

}  // namespace

// Works in two stages: every check that can return -1 comes first, then the job type and the
// flagged slots are written. A new check belongs before the first SetOptionValue, or a refused
// record would leave the settings half changed.
int SetJobTypeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (IsRecordVersionAboveApi(id, version)) return -1;
  int32_t maxPassword = MaxPasswordLength(ctx);
  // A version 1 record has no room for the 8-digit password slots, so a printer with that limit
  // refuses it; the get does the same.
  if (maxPassword == 8 && version == 1) return -1;
  uint32_t type = RecordWord(record, 4);
  if (IsOptionValueSelectable(kField_zdmPrnMethod, type, ctx) != 1) return -1;
  if (type == 3) {
    int32_t paper = int32_t(GetOptionValue(ctx, kField_zdmOutPaperSize));
    // When the output size follows the input, the input paper size is the one to judge. A
    // user-defined size then blocks type 3 if choosing it would raise the constraint message.
    if (IsSameAsInputPaperSize(paper)) paper = int32_t(GetOptionValue(ctx, kField_dmPaperSize));
    if (IsUserDefinedPaperSize(paper) &&
        WouldRaiseConstraintMessage(ctx, kField_zdmPrnMethod, kMessageUserPaperHold, type, 1))
      return -1;
  }
  // The flags are reduced before CheckSlots, so the checks and the writes below see the same set.
  uint32_t flags = ReduceFlags(RecordWord(record, 8), version);
  bool sharedData = false;
  if (!CheckSlots(ctx, type, flags, record, maxPassword, sharedData)) return -1;
  char fullPath[MAX_PATH] = {};
  // The path is resolved while refusing is still possible; the full path, not the record's text,
  // is what gets stored for type 7.
  if (type == 7 && (flags & kOverlayPath.flag) && !GetFullPathByProbe(ReadSlot(record, kOverlayPath).text, fullPath))
    return -1;

  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  SetOptionValue(ctx, kField_zdmPrnMethod, type);
  // The type is written to the user's ini file as well as the option, because the get reads this
  // field back from there.
  WriteSettingField(ctx->printer, ctx, FindFieldDescriptor(ctx, kField_zdmPrnMethod), ini);
  auto apply = [&](const TextSlot& slot, uint16_t field, DWORD bit, bool password = false) {
    // A slot whose flag is clear leaves its field untouched.
    if (flags & slot.flag) ApplySlot(ctx, record, slot, field, bit, password);
  };
  // Types 5 and 7 take no user id, so a flagged one is ignored for them.
  if (type <= 3 || type >= 8) apply(kUserId, kField_zdmUserID, kJobItemUserId);
  switch (type) {
    case 1:
      // Both password sizes go to the same field, and the last argument makes an empty slot keep
      // the present password.
      apply(kJobPassword4, kField_zdmJOBPassword, kJobItemJobPassword, true);
      apply(kJobPassword8, kField_zdmJOBPassword, kJobItemJobPassword, true);
      break;
    case 3:
      apply(kStoredPassword4, kField_zdmStoredPassword, kJobItemStoredPassword, true);
      apply(kOwnerName, kField_zdmOwnerName, kJobItemOwnerName);
      apply(kDocumentName, kField_zdmDocumentName, kJobItemDocumentName);
      apply(kStoredPassword8, kField_zdmStoredPassword, kJobItemStoredPassword, true);
      break;
    case 5:
      apply(kMergeFile, kField_zdmMergeFileName, 0);
      break;
    case 7:
      if (flags & kOverlayPath.flag) {
        SetAnsiTextField(ctx, kField_wdmOvlPath, fullPath);
        WriteSettingField(ctx->printer, ctx, FindFieldDescriptor(ctx, kField_wdmOvlPath), ini);
      }
      break;
    case 8:
      // For types 8 to 10 the document name and stored password carry no companion bit, unlike
      // type 3; their user id is still sent on.
      apply(kDocumentName8, kField_zdmDocumentName, 0);
      break;
    case 9:
    case 10:
      apply(type == 9 ? kDocumentName9 : kDocumentName10, kField_zdmDocumentName, 0);
      apply(type == 9 ? kStoredPassword9 : kStoredPassword10, kField_zdmStoredPassword, 0, true);
      // True only if the record flagged the value and CheckSlots found it both available and
      // selectable.
      if (sharedData) {
        SetOptionValue(ctx, kField_zdmSharedPrnData, RecordWord(record, kSharedDataAt));
        WriteSettingField(ctx->printer, ctx, FindFieldDescriptor(ctx, kField_zdmSharedPrnData), ini);
      }
      break;
    default:
      break;
  }
  return 1;
}

int VerifyJobTypeItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  // Only the job type is compared; differing names, paths or passwords do not make the verify
  // fail.
  return uint32_t(GetOptionValue(ctx, kField_zdmPrnMethod)) == RecordWord(record, 4) ? 1 : -1;
}

// Fills the record in the layout of the requested version and returns its size. A null record
// returns the size alone, so a caller can learn how much to allocate, and -1 means no size is
// known or the version is refused.
int GetJobTypeItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  version = NormalizeRecordVersion(id, version);
  if (IsRecordVersionAboveApi(id, version) || (MaxPasswordLength(ctx) == 8 && version == 1)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  const ItemVersionEntry* entry = FindItemVersion(id, version);
  int size = entry ? int(entry->size) : -1;
  if (!record || size < 0) return size;
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  // Both options are refreshed from the ini file before being read, so the answer reflects what
  // was saved there.
  ReadFieldFromIni(ctx, FindFieldDescriptor(ctx, kField_zdmPrnMethod), ini, nullptr, nullptr);
  ReadFieldFromIni(ctx, FindFieldDescriptor(ctx, kField_zdmSharedPrnData), ini, nullptr, nullptr);
  auto* bytes = static_cast<BYTE*>(record);
  uint32_t type = uint32_t(GetOptionValue(ctx, kField_zdmPrnMethod));
  // Version 1 reports 0x79 | 0x6 = 0x7F, version 2 gives 0x79 | 0x180 = 0x1F9, and version 3 adds
  // 0x7E00 for 0x7FF9. Password flags are set although their slots stay empty; handing the record
  // back to the set therefore keeps the stored passwords.
  uint32_t flags = 0x79 | (version == 1 ? 0x6 : 0x180) | (version >= 3 ? 0x7E00 : 0);
  // Writing starts at offset 4; the version word before it stays as the caller left it.
  std::memcpy(bytes + 4, &type, 4);
  std::memcpy(bytes + 8, &flags, 4);
  // Every text slot of the version starts empty; password slots stay so.
  std::memset(bytes + 12, 0, size_t(std::min(size, 477)) - 12);
  // No password bit is asked for here. The pull has to come before the slots are filled from these
  // fields.
  PullJobUserFields(ctx, kJobItemUserId | kJobItemOwnerName | kJobItemDocumentName);
  FillSlot(ctx, record, kUserId, kField_zdmUserID, 1, 8);
  FillSlot(ctx, record, kOwnerName, kField_zdmOwnerName, 1, 16);
  FillSlot(ctx, record, kDocumentName, kField_zdmDocumentName, 1, 16);
  FillSlot(ctx, record, kMergeFile, kField_zdmMergeFileName, 1, 64);
  FillSlot(ctx, record, kOverlayPath, kField_wdmOvlPath, 1, 259);
  if (version >= 3) {
    // There is one document name field, but the set picks a slot by job type, so the name is
    // copied to each type's slot.
    FillSlot(ctx, record, kDocumentName8, kField_zdmDocumentName, 1, 16);
    FillSlot(ctx, record, kDocumentName9, kField_zdmDocumentName, 1, 16);
    FillSlot(ctx, record, kDocumentName10, kField_zdmDocumentName, 1, 16);
    // This value lies past the cleared text area and is written for version 3 and up, matching
    // flag 0x4000.
    uint32_t shared = uint32_t(GetOptionValue(ctx, kField_zdmSharedPrnData));
    std::memcpy(bytes + kSharedDataAt, &shared, 4);
  }
  return size;
}
