// Lock data writer and the readers that need no context.
#include "ui64/services/administrator_locks.h"
#include <vector>
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// Counted in bytes: at two bytes a character, 260 bytes hold 130 characters, the terminator
// included.
constexpr DWORD kTextValueBytes = 260;

// Text counts as present when its first character is not zero; the buffer starts zeroed, so a
// field that yields nothing counts as empty.
bool HasText(SettingsContext* ctx, uint16_t id) {
  WCHAR text[260] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, id), text);
  return text[0] != 0;
}

}  // namespace

int WriteLockData(HANDLE printer, SettingsContext* ctx) {
  std::vector<WCHAR> text(kTextValueBytes / sizeof(WCHAR) + 1);
  for (const LockDataValue& v : GetLockDataValues()) {
    // A value whose lock bit is off is skipped, not removed from the printer data.
    if (GetOptionValue(ctx, v.lockBit) == 0) continue;
    int written;
    if (v.text) {
      // One buffer serves all rows and its full 260 bytes are written, so without the clearing the
      // tail of an earlier text would go out with a shorter one.
      std::fill(text.begin(), text.end(), 0);
      GetFieldString(ctx, FindFieldDescriptor(ctx, v.field), text.data());
      // Index 260 / 2 - 1 = 129 is the last character written, so the value keeps at most 129
      // characters and its terminator.
      text[kTextValueBytes / sizeof(WCHAR) - 1] = 0;
      written = SetPrinterDataTyped(printer, text.data(), kTextValueBytes, REG_SZ, v.name);
    } else {
      DWORD value = DWORD(GetOptionValue(ctx, v.field));
      written = SetPrinterDataValue(printer, &value, sizeof value, v.name);
    }
    // Values written before the failure stay in the printer data.
    if (!written) return 0;
  }
  return 1;
}

int ReadLockInfoBits(HANDLE printer, BYTE* bits, uint16_t fieldId) {
  if (!bits) return 0;
  const WCHAR* name = fieldId == kField_zdmLock000InfoBitDefault ? u"zdmLock000InfoBit"
                      : fieldId == kField_zdmLock001InfoBitColor ? u"zdmLock001InfoBit"
                                                                 : nullptr;
  if (!name) return 0;
  BYTE read = 0;
  DWORD type = 0, needed = 0;
  // The size must be exactly one byte; on a failure the caller's byte keeps its old content.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, &read, 1, &needed) != ERROR_SUCCESS || needed != 1)
    return 0;
  *bits = read;
  return 1;
}

// Reads into a local first, so the caller's mode changes only after a full four-byte read.
int ReadAuthenticationMode(HANDLE printer, DWORD* mode) {
  if (!mode) return 0;
  DWORD read = 0, type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"AuthenticationMode"), &type, reinterpret_cast<BYTE*>(&read),
                      sizeof read, &needed) != ERROR_SUCCESS ||
      needed != sizeof read)
    return 0;
  *mode = read;
  return 1;
}

// Wanted 7 with user name and password entered but secure mode off gives 1 | 2 = 3.
uint16_t GetAuthenticationEntryMask(SettingsContext* ctx, uint16_t wanted) {
  if (GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode) == 0) return 0;
  uint16_t mask = 0;
  if ((wanted & 1) && HasText(ctx, kField_wdmAuthenticationUserName)) mask |= 1;
  if ((wanted & 2) && HasText(ctx, kField_wdmAuthenticationPassword)) mask |= 2;
  if ((wanted & 4) && GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationSecureMode) != 0 &&
      HasText(ctx, kField_wdmAuthenticationNetworkKey))
    mask |= 4;
  return mask;
}

int GetLockInfoField(SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmLockInfoLockInfo) != 0 ? 1 : 0; }
