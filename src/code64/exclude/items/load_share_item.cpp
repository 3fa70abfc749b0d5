// Status item 61: the load-share mode, an interface code that the load-share
// mode list maps to the zdmLoadShare value.
#include <cstring>

#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "settings/fields/field_access.h"

int SetLoadShareItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t code = RecordWord(record, 4);
  uint64_t before = GetOptionValue(ctx, kField_zdmLoadShare);
  const LoadShareMode* modes = GetLoadShareModeList();
  const LoadShareMode* mode = nullptr;
  // The first available entry with the code wins; an entry that is not available is passed over
  // even if its code matches.
  for (int i = 0; i < GetLoadShareModeCount() && !mode; ++i)
    if (modes[i].interfaceValue == code && modes[i].available) mode = &modes[i];
  if (!mode) return -1;
  // The paper check takes only the context, so the new value must be in place before it runs. On
  // rejection the old value is put back.
  SetOptionValue(ctx, kField_zdmLoadShare, mode->fieldValue);
  if (IsCustomPaperRejected(ctx)) {
    SetOptionValue(ctx, kField_zdmLoadShare, before);
    SetContextApiLastError(ctx, kApiErrorOutOfRange);
    return -1;
  }
  return 1;
}

int VerifyLoadShareItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t code = RecordWord(record, 4), value = uint32_t(GetOptionValue(ctx, kField_zdmLoadShare));
  const LoadShareMode* modes = GetLoadShareModeList();
  // A code that no available entry carries counts as verified; only a listed code with a different
  // field value fails.
  for (int i = 0; i < GetLoadShareModeCount(); ++i)
    if (modes[i].available && modes[i].interfaceValue == code && modes[i].fieldValue != value) return -1;
  return 1;
}

int GetLoadShareItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  uint32_t value = uint32_t(GetOptionValue(ctx, kField_zdmLoadShare));
  const LoadShareMode* modes = GetLoadShareModeList();
  // Without a match, word 4 keeps what the caller passed. The loop does not stop at a match, so
  // the last one would win.
  for (int i = 0; i < GetLoadShareModeCount(); ++i)
    if (modes[i].available && modes[i].fieldValue == value)
      std::memcpy(static_cast<BYTE*>(record) + 4, &modes[i].interfaceValue, 4);
  return kValueRecordSize;
}
