// Status items of the job's user and the printer's authentication: the user
// ID (26), the authentication mode (54), the authentication user name and
// password (59) and the mode with its network key (60). Secrets go in, never
// out: the gets of 59 and 60 report the mode only.
#include <cstring>

#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/companions/job_control.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/system/system_checks.h"
#include "settings/context/option_helpers.h"
#include "settings/text/text_classes.h"

namespace {

// Question numbers for GetCapsOfContext. The handlers below treat an answer of 0 or -1 as the
// feature not being there and refuse the item.
constexpr uint32_t kCapsAuthentication = 82, kCapsAuthenticationMode = 89, kCapsLongestUserName = 90,
                   kCapsLongestPassword = 91;

// Item 26.
constexpr size_t kUserIdAt = 12, kUserIdBytes = 9;
constexpr int32_t kUserIdRecordSize = 392;
// The print methods for which SetUserIdItem insists on a user ID.
constexpr uint32_t kLockedPrint = 1, kSamplePrint = 2;

// Items 54, 59 and 60.
constexpr int32_t kModeRecordSize = 32, kAccountRecordSize = 524, kNetworkKeyRecordSize = 44;
// The password slot starts where the name slot ends: 8 + 257 = 265. It ends at 522, inside the
// 524-byte record. Each slot holds 256 characters and a terminator.
constexpr size_t kUserNameAt = 8, kPasswordAt = 265, kAccountTextBytes = 257;
constexpr size_t kNetworkKeyAt = 8, kNetworkKeyBytes = 33;
constexpr int32_t kApiVersionEmptySecurePassword = 12;

// The mode as the items report it: 0 off, 1 on, 2 on in secure mode.
uint32_t AuthenticationMode(SettingsContext* ctx) {
  // The secure flag counts only while the main switch is on, so a secure flag left set with the
  // switch off still reports 0.
  if (!GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode)) return 0;
  return GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode) ? 2 : 1;
}

bool AnswersNeitherNoneNorFailure(int32_t answer) { return answer != -1 && answer != 0; }

// A text of at most `most` characters in a record slot of `bytes` bytes,
// each character passing `allowed`. -1 with code 11 for a character that is
// not allowed, -1 without a code for one past `most` (or no terminator in
// the slot); else the length.
template <class Allowed>
int32_t CheckSlotCharacters(SettingsContext* ctx, const void* record, size_t at, size_t bytes, size_t most,
                            Allowed allowed) {
  const auto* text = static_cast<const BYTE*>(record) + at;
  for (size_t i = 0;; ++i) {
    // The order of the three tests matters. The slot end comes first, so no byte beyond the slot
    // is read, and the terminator comes before the limit, so a text of exactly `most` characters
    // passes. With 33 bytes and a limit of 32, a zero at index 32 returns 32, while another byte
    // there returns -1.
    if (i >= bytes) return -1;
    if (text[i] == 0) return int32_t(i);
    if (i >= most) return -1;
    if (IsDBCSLeadByte(text[i]) || !allowed(text[i])) {
      SetContextApiLastError(ctx, kApiErrorBadCharacter);
      return -1;
    }
  }
}

// A character a user may type into the field of that kind; a byte from 0x80
// up is passed sign-extended, so the check refuses it.
auto InputCharOfKind(int kind) {
  // For example, 0xE9 becomes 0xFFE9, not the Latin letter 0x00E9.
  return [kind](BYTE c) { return IsAllowedInputChar(WCHAR(int16_t(int8_t(c))), kind) != 0; };
}

// Clears from `from` up to but not including `to`.
void ClearBytes(void* record, size_t from, size_t to) {
  std::memset(static_cast<BYTE*>(record) + from, 0, to - from);
}

}  // namespace

// An empty ID is accepted and clears the field, except under the two print methods that need one.
// The method is the one already in the settings, so a caller changing both must set the method
// first for the rule to apply to it.
int SetUserIdItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  RecordText id = ReadRecordText(record, kUserIdAt, kUserIdBytes);
  if (id.length && !IsAlphanumericString(id.text)) return -1;
  uint32_t method = FieldWord(ctx, kField_zdmPrnMethod);
  if ((method == kLockedPrint || method == kSamplePrint) && id.length == 0) return -1;
  SetAnsiTextField(ctx, kField_zdmUserID, id.text);
  // The push gets only the context and an item number, not the text, so the field has to be set
  // before it.
  PushJobUserField(ctx, kJobItemUserId);
  return 1;
}

int GetUserIdItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kUserIdRecordSize;
  // Word 8 tells whether an ID is present. It starts at 0 and the slot starts empty, so an early
  // way out still leaves a consistent record.
  PutRecordWord(record, 8, 0);
  ClearBytes(record, kUserIdAt, kUserIdAt + kUserIdBytes);
  PullJobUserFields(ctx, kJobItemUserId);
  char id[kTextBufferChars * 2];
  size_t length = GetAnsiTextField(ctx, kField_zdmUserID, id, sizeof id);
  // An ID of 8 characters just fits, its terminator taking the ninth byte. A longer one is
  // reported as absent rather than cut.
  if (length >= 1 && length < kUserIdBytes) {
    std::memcpy(static_cast<BYTE*>(record) + kUserIdAt, id, length + 1);
    PutRecordWord(record, 8, 1);
  }
  return kUserIdRecordSize;
}

int GetAuthenticationModeItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  // This precedes the null test, so even the size question fails with -1 when authentication is
  // not offered.
  if (!AnswersNeitherNoneNorFailure(GetCapsOfContext(ctx, kCapsAuthentication, nullptr))) return -1;
  if (!record) return kModeRecordSize;
  PutRecordWord(record, 4, AuthenticationMode(ctx));
  return kModeRecordSize;
}

int SetAuthenticationAccountItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  int32_t mode = GetCapsOfContext(ctx, kCapsAuthenticationMode, nullptr);
  int32_t longestName = GetCapsOfContext(ctx, kCapsLongestUserName, nullptr);
  int32_t longestPassword = GetCapsOfContext(ctx, kCapsLongestPassword, nullptr);
  if (!AnswersNeitherNoneNorFailure(mode) || !AnswersNeitherNoneNorFailure(longestName) ||
      !AnswersNeitherNoneNorFailure(longestPassword))
    return -1;
  // The name must not be empty, hence `<= 0`; the password below may be, hence `< 0`. Both are
  // checked before either field is stored, so a refused record leaves the account as it was.
  int32_t name = CheckSlotCharacters(ctx, record, kUserNameAt, kAccountTextBytes, size_t(longestName),
                                     InputCharOfKind(1));
  if (name <= 0) return -1;
  // Zeroed so that word 4 reads as mode 0 if the status query writes nothing.
  BYTE current[kAccountRecordSize] = {};
  GetStatusOfContext(ctx, id, current, 1);
  int32_t password = CheckSlotCharacters(ctx, record, kPasswordAt, kAccountTextBytes, size_t(longestPassword),
                                         InputCharOfKind(2));
  if (password < 0) return -1;
  // An empty password is refused only at exactly this API version and only in secure mode.
  if (GetCurrentApiVersion() == kApiVersionEmptySecurePassword && RecordWord(current, 4) == 2 && password == 0)
    return -1;
  SetAnsiTextField(ctx, kField_wdmAuthenticationUserName, ReadRecordText(record, kUserNameAt, kAccountTextBytes).text);
  SetAnsiTextField(ctx, kField_wdmAuthenticationPassword, ReadRecordText(record, kPasswordAt, kAccountTextBytes).text);
  PushJobUserField(ctx, kJobItemUserName);
  PushJobUserField(ctx, kJobItemAuthPassword);
  return 1;
}

int GetAuthenticationAccountItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kAccountRecordSize;
  PutRecordWord(record, 4, AuthenticationMode(ctx));
  // Clears both text slots and the two bytes after them, so a name or password the caller left in
  // the buffer does not come back.
  ClearBytes(record, kUserNameAt, kAccountRecordSize);
  return kAccountRecordSize;
}

int SetAuthenticationModeItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  int32_t offered = GetCapsOfContext(ctx, kCapsAuthentication, nullptr);
  if (!AnswersNeitherNoneNorFailure(offered)) return -1;
  if (!IsUserAdministrator()) {
    SetContextApiLastError(ctx, kApiErrorNeedsAdministrator);
    return -1;
  }
  uint32_t mode = RecordWord(record, 4);
  // An answer of 1 permits modes 0 and 1; mode 2 needs an answer of at least 2.
  if (mode > 2 || (mode == 2 && offered < 2)) return -1;
  // The key is looked at only for mode 2: printable ASCII, at most 32 characters. An empty key
  // passes, since its length 0 is not negative.
  if (mode == 2 &&
      CheckSlotCharacters(ctx, record, kNetworkKeyAt, kNetworkKeyBytes, kNetworkKeyBytes - 1,
                          [](BYTE c) { return c >= 0x20 && c <= 0x7E; }) < 0)
    return -1;

  const uint64_t before = GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode);
  const uint64_t beforeSecure = GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode);
  auto put = [&](uint64_t on, uint64_t secure) {
    SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode, on);
    SetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode, secure);
  };
  // Mode 0 gives 0/0, mode 1 gives 1/0 and mode 2 gives 1/1. The options are set first because the
  // writes below receive a field entry, not a value.
  put(mode != 0, mode == 2);
  FieldEntry* modeField = FindFieldDescriptor(ctx, kField_zdmPrnFuncAuthenticationMode);
  FieldEntry* secureField = FindFieldDescriptor(ctx, kField_zdmPrnFuncAuthenticationSecureMode);
  if (WriteFieldToPrinterData(ctx->printer, ctx, modeField) != 1) {
    put(before, beforeSecure);
    return -1;
  }
  if (WriteFieldToPrinterData(ctx->printer, ctx, secureField) != 1) {
    put(before, beforeSecure);
    // The mode field was already written with the new value, so it is written again after the
    // options are put back.
    WriteFieldToPrinterData(ctx->printer, ctx, modeField);
    return -1;
  }
  // The key is stored only once both switches have been written.
  if (mode == 2) {
    SetAnsiTextField(ctx, kField_wdmAuthenticationNetworkKey,
                     ReadRecordText(record, kNetworkKeyAt, kNetworkKeyBytes).text);
    PushJobUserField(ctx, kJobItemNetworkKey);
  }
  return 1;
}

int VerifyAuthenticationModeItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t mode = RecordWord(record, 4);
  // A mode out of range has nothing to compare with and counts as verified.
  if (mode > 2) return 1;
  bool on = GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode) != 0;
  bool secure = GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode) != 0;
  return on == (mode != 0) && secure == (mode == 2) ? 1 : -1;
}

int GetAuthenticationNetworkItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kNetworkKeyRecordSize;
  PutRecordWord(record, 4, AuthenticationMode(ctx));
  ClearBytes(record, kNetworkKeyAt, kNetworkKeyRecordSize);
  return kNetworkKeyRecordSize;
}
