// Status item 50: small values chosen by a sub-key (versions, the user code,
// the copy of a stored stamp into the query interface's slot, the allowed
// punch-hole words, read-only function states, the job-binding mode and the
// track ID).
#include <cstring>

#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/companions/job_control.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/system_checks.h"
#include "settings/pjl/pjl_allowed_values.h"
#include "settings/text/ansi_text.h"

namespace {

constexpr int32_t kRecordSize = 300;
constexpr size_t kValueAt = 24, kSecondValueAt = 28;
constexpr size_t kDriverVersionAt = 8, kDriverVersionBytes = 32;
constexpr size_t kMiscTextAt = 40, kMiscTextBytes = 260;

constexpr uint32_t kVersions = 0, kUserCode = 246, kStampCopy = 247, kPunchWords = 248, kJobBinding = 254,
                   kTrackId = 256;

// The core version is kept between markers so that it can be found in the
// built library.
constexpr char kCoreVersionMark[] = "********CoreVersion=7.031********";

// The user-code control of the user-code page.
constexpr uint16_t kUserCodePage = 1010, kUserCodeControl = 2570;
constexpr size_t kUserCodeMost = 8;
constexpr DWORD kCompanionUserCodeItem = 1;
constexpr WCHAR kUserCodeValue[] = u"JCUserCode";

constexpr size_t kTrackIdMost = 20;
constexpr int32_t kPunchSizeQuestion = 0, kPunchCopy = 1;

// The least current API version of a sub-key; 0 for a sub-key without one,
// -1 for a sub-key that is not listed.
int32_t MinimumApiVersion(uint32_t subKey) {
  switch (subKey) {
    case kVersions: return 0;
    case kUserCode: return 13;
    case kTrackId: return 10;
    default: return subKey >= kStampCopy && subKey <= kJobBinding ? 12 : -1;
  }
}

bool IsServed(uint32_t subKey) {
  int32_t least = MinimumApiVersion(subKey);
  return least >= 0 && GetCurrentApiVersion() >= least;
}

// The read-only function states of sub-keys 249 to 253.
uint16_t FunctionStateField(uint32_t subKey) {
  switch (subKey) {
    case 249: return kField_zdmExtOutputIndexRotation;
    case 250: return kField_zdmFuncSelectReverseCover;
    case 251: return kField_zdmScaleCentering;
    case 252: return kField_zdmFuncSelectChapter;
    case 253: return kField_zdmFuncSelectBack;
    default: return 0;
  }
}

bool IsUserCodeUsable(SettingsContext* ctx) { return IsControlEnabled(ctx, kUserCodePage, kUserCodeControl, 2); }

int SetUserCode(SettingsContext* ctx, const void* record) {
  if (!IsUserCodeUsable(ctx)) return -1;
  if (!IsUserAdministrator()) {
    SetContextApiLastError(ctx, kApiErrorNeedsAdministrator);
    return -1;
  }
  RecordText code = ReadRecordText(record, kMiscTextAt, kMiscTextBytes);
  if (code.length == 0) return -1;
  for (size_t i = 0; i < code.length; ++i) {
    if (i >= kUserCodeMost) return -1;
    if (code.text[i] < '0' || code.text[i] > '9') {
      SetContextApiLastError(ctx, kApiErrorBadCharacter);
      return -1;
    }
  }
  WCHAR companion[9] = {};
  bool answered = QueryJobControlItem(ctx->printer, kCompanionUserCodeItem, kJobItemTextKind, companion) != 0;
  SetAnsiTextField(ctx, kField_zdmUserCode, code.text);
  if (!answered) {
    PushJobUserField(ctx, kJobItemUserCode);
    return 1;
  }
  WCHAR wide[kUserCodeMost + 1] = {};
  AnsiToWide(wide, code.text, int(kUserCodeMost + 1));
  DWORD bytes = DWORD((std::char_traits<WCHAR>::length(wide) + 1) * sizeof(WCHAR));
  SetPrinterDataTyped(ctx->printer, wide, bytes, REG_SZ, kUserCodeValue);
  return 1;
}

void GetVersions(SettingsContext* ctx, void* record) {
  auto* bytes = static_cast<BYTE*>(record);
  WideToAnsi(reinterpret_cast<char*>(bytes + kDriverVersionAt), ctx->modelInfo->descriptionVersion,
             int(kDriverVersionBytes - 1));
  bytes[kDriverVersionAt + kDriverVersionBytes - 1] = 0;
  const char* core = std::strchr(kCoreVersionMark, '=') + 1;
  size_t length = std::strcspn(core, "*");
  std::memset(bytes + kMiscTextAt, 0, kMiscTextBytes);
  std::memcpy(bytes + kMiscTextAt, core, length);
}

void GetUserCode(SettingsContext* ctx, void* record) {
  PutRecordWord(record, kValueAt, IsUserCodeUsable(ctx) ? 1 : 0);
  PullJobUserFields(ctx, kJobItemUserCode);
  char code[kTextBufferChars * 2];
  size_t length = GetAnsiTextField(ctx, kField_zdmUserCode, code, sizeof code);
  if (length >= 1 && length <= kUserCodeMost) std::memcpy(static_cast<BYTE*>(record) + kMiscTextAt, code, length + 1);
}

// The allowed words of the punch field, or of the punch-hole command when
// the field has none: 1 with the size, 0 when neither has words, -1 when
// memory failed.
int PunchWordsSize(SettingsContext* ctx, uint16_t& field, int& size) {
  for (uint16_t candidate : {uint16_t(kField_zdmFuncSelectPunch), kPjlPunchHoleSlot}) {
    size = 0;
    int answer = GetAllowedValueWords(ctx, candidate, 0, nullptr, &size);
    if (answer == -1) return -1;
    if (answer == 1 && size > 0) {
      field = candidate;
      return 1;
    }
  }
  return 0;
}

// The caller's word 28 is a 32-bit value that cannot hold an address of a
// 64-bit process, so it is never written through: the words go into a
// buffer the handle owns, below 4 GB and of the size the size question
// reported, and word 28 comes back holding that buffer's address.
int32_t GetPunchWords(SettingsContext* ctx, void* record) {
  QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
  int32_t operation = int32_t(RecordWord(record, kValueAt));
  if (!buffer || (operation != kPunchSizeQuestion && operation != kPunchCopy) ||
      (operation == kPunchCopy && RecordWord(record, kSecondValueAt) == 0)) {
    SetContextApiLastError(ctx, kApiErrorRefused);
    return -1;
  }
  uint16_t field = 0;
  int size = 0;
  int found = PunchWordsSize(ctx, field, size);
  if (found == -1) return -1;
  if (found == 0) return kRecordSize;
  if (operation == kPunchSizeQuestion) {
    buffer->punchWordsReported = uint32_t(size);
    PutRecordWord(record, kSecondValueAt, uint32_t(size));
    return kRecordSize;
  }
  // The copy never exceeds what the caller was told to expect.
  if (buffer->punchWordsReported == 0 || uint32_t(size) > buffer->punchWordsReported) {
    SetContextApiLastError(ctx, kApiErrorRefused);
    return -1;
  }
  FreeBelow4GB(buffer->punchWords);
  buffer->punchWords = static_cast<char*>(AllocateBelow4GB(buffer->punchWordsReported));
  if (!buffer->punchWords) return -1;
  int needed = 0;
  if (GetAllowedValueWords(ctx, field, size, buffer->punchWords, &needed) != 0) return -1;
  PutRecordWord(record, kSecondValueAt, uint32_t(reinterpret_cast<uintptr_t>(buffer->punchWords)));
  return kRecordSize;
}

}  // namespace

int SetMiscValuesItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t subKey = RecordWord(record, 4);
  if (!IsServed(subKey)) return 1;
  switch (subKey) {
    case kUserCode:
      return SetUserCode(ctx, record);
    case kStampCopy: {
      uint32_t number = RecordWord(record, kValueAt);
      if (number == uint32_t(kApiStampSlot) || !IsListedStampNumber(ctx, number)) return -1;
      return CopyStampToApiSlot(ctx, number);
    }
    case kJobBinding:
      if (!IsSelectableValue(ctx, kField_zdmLiaset, RecordWord(record, kValueAt))) return -1;
      SetOptionValue(ctx, kField_zdmLiaset, RecordWord(record, kValueAt));
      return 1;
    case kTrackId: {
      RecordText track = ReadRecordText(record, kMiscTextAt, kTrackIdMost + 1);
      // The track ID travels in the job's header lines.
      if (!IsPjlSafeTextA(track.text)) return -1;
      SetAnsiTextField(ctx, kField_zdmTrackID, track.text);
      return 1;
    }
    default:
      if (subKey >= kPunchWords && subKey <= 253) {
        SetContextApiLastError(ctx, kApiErrorReadOnlyKey);
        return -1;
      }
      return 1;
  }
}

int VerifyMiscValuesItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  if (RecordWord(record, 4) != kJobBinding || GetCurrentApiVersion() < 12) return 1;
  return RecordWord(record, kValueAt) == FieldWord(ctx, kField_zdmLiaset) ? 1 : -1;
}

int GetMiscValuesItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kRecordSize;
  uint32_t subKey = RecordWord(record, 4);
  if (!IsServed(subKey)) return kRecordSize;
  switch (subKey) {
    case kVersions:
      GetVersions(ctx, record);
      return kRecordSize;
    case kUserCode:
      GetUserCode(ctx, record);
      return kRecordSize;
    case kStampCopy:
      SetContextApiLastError(ctx, kApiErrorWriteOnlyKey);
      return -1;
    case kPunchWords:
      return GetPunchWords(ctx, record);
    case kJobBinding:
      PutRecordWord(record, kValueAt, FieldWord(ctx, kField_zdmLiaset));
      return kRecordSize;
    case kTrackId: {
      char track[kTextBufferChars * 2];
      size_t length = GetAnsiTextField(ctx, kField_zdmTrackID, track, sizeof track);
      if (length > kTrackIdMost) length = kTrackIdMost;
      std::memset(static_cast<BYTE*>(record) + kMiscTextAt, 0, kMiscTextBytes);
      std::memcpy(static_cast<BYTE*>(record) + kMiscTextAt, track, length);
      return kRecordSize;
    }
    default:
      if (uint16_t field = FunctionStateField(subKey)) {
        bool available = IsOptionValueAvailable(ctx, field, 0, 3);
        PutRecordWord(record, kValueAt, available ? FieldWord(ctx, field) : 0);
      }
      return kRecordSize;
  }
}
