// ZOLPDrvGetCaps: the support bitmap and the dispatch of a capability to its
// handler, with the printer of the call and the last-error bracket.
#include <algorithm>
#include <cstring>
#include "description/value_checks/option_value_checks.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "settings/fields/field_access.h"
#include "settings/library/entry_guard.h"

namespace {

// Capabilities whose guard field must be available before the handler runs.
bool IsGuardedCapability(uint32_t id) {
  switch (id) {
    case 8:
    case 55:
    case 61:
    case 64:
    case 65:
    case 70:
    case 72:
    case 75:
    case 126:
      return true;
    default:
      // The macro ids 266 to 269 and the upper adjustment ids 262 to 265 are guarded; 258 to 261
      // reach their handler without this check.
      return id >= 262 && id <= 269;
  }
}

bool IsTerminalServerCapability(uint32_t id) { return (id >= 49 && id <= 53) || (id >= 121 && id <= 123); }

int32_t CopyStatusSupportBitmap(void* buffer) {
  // The size in bytes is also the answer to a call without a buffer, so a caller can allocate
  // first and then ask again.
  int bytes = GetCallerBitmapBytes();
  if (!buffer) return bytes;
  auto* out = static_cast<BYTE*>(buffer);
  std::memset(out, 0, size_t(bytes));
  const BYTE* support = GetQueryApiGlobals().statusSupport;
  // Supported ids lie in two runs, 1 to the first limit and kHighRangeFirst to the second. Equal
  // limits mean there is no high run, and ids between the runs keep the 0 bit from the clearing
  // above.
  uint32_t lastLow = GetStatusRowLimit(0), last = GetStatusRowLimit(1);
  for (uint32_t id = 1; id <= lastLow; ++id)
    if (TestItemBit(support, id)) SetItemBit(out, id, bytes);
  for (uint32_t id = kHighRangeFirst; lastLow != last && id <= last; ++id)
    if (TestItemBit(support, id)) SetItemBit(out, id, bytes);
  return bytes;
}

int32_t DispatchCapsQuery(SettingsContext* ctx, uint32_t id, void* buffer) {
  const ApiItemEntry* row = FindCapsRow(id);
  // An unknown id, a disabled row and a row without a handler all answer 0, before any printer is
  // opened.
  if (!row || !row->enabled || !row->caps) return 0;
  CallPrinter printer(ctx);
  if (!printer.OpenOrRecordFailure(nullptr)) return -1;
  // Both checks return 0 before the last error is touched, so a capability that is withheld does
  // not look like a failed call.
  if (IsGuardedCapability(id) && !IsOptionControlEnabled(ctx, uint16_t(row->mainField))) return 0;
  if (IsTerminalServerCapability(id) && IsTerminalServerMode(ctx)) return 0;
  int32_t saved = GetContextApiLastError(ctx);
  // The error is set ahead of the handler, so a handler that returns -1 without recording a cause
  // still leaves a failure behind. Any other result, 0 included, puts the earlier error back.
  SetContextApiLastError(ctx, kApiErrorFailed);
  int32_t result = row->caps(ctx, id, buffer);
  if (result != -1) SetContextApiLastError(ctx, saved);
  return result;
}

}  // namespace

int32_t GetCapsOfContext(SettingsContext* ctx, uint32_t id, void* buffer) {
  if (!ctx || !GetQueryApiBuffer(ctx)) return -1;
  // Id 0 and the two bulk-record ids are requests of their own and are answered before the support
  // test, which would otherwise decide about them.
  if (id == 0) return CopyStatusSupportBitmap(buffer);
  if (id == kCapsBulkRecord) return BuildBulkCapsRecord(ctx);
  if (id == kCapsFreeBulkRecord) return FreeBulkCapsRecord(buffer);
  if (!IsApiItemSupported(0, id)) return 0;
  return DispatchCapsQuery(ctx, id, buffer);
}

// Counts first, then allocates and fills. A count of 0 or less leaves the list empty without
// raising outOfMemory_, so that flag separates a failed allocation from having no values.
CapsValueList::CapsValueList(SettingsContext* ctx, uint32_t id) {
  int32_t count = GetCapsOfContext(ctx, id, nullptr);
  if (count <= 0) return;
  values_ = static_cast<uint32_t*>(LocalAlloc(LPTR, size_t(count) * sizeof(uint32_t)));
  if (!values_) {
    SetContextApiLastError(ctx, kApiErrorFailed);
    outOfMemory_ = true;
    return;
  }
  // The second answer never counts past the block asked for.
  count_ = std::min(count, GetCapsOfContext(ctx, id, values_));
}

CapsValueList::~CapsValueList() {
  if (values_) LocalFree(values_);
}

bool CapsValueList::Holds(uint32_t value) const {
  for (int32_t i = 0; i < count_; ++i)
    if (values_[i] == value) return true;
  return false;
}

bool IsCapabilityOffered(SettingsContext* ctx, uint32_t id) {
  // Runs the full query without a buffer, so it costs as much as a count call, may open the
  // printer and can change the last error.
  int32_t answer = GetCapsOfContext(ctx, id, nullptr);
  return answer != 0 && answer != -1;
}

ZOLP_EXPORT int32_t ZOLPDrvGetCaps(QueryApiHandle handle, uint32_t id, void* buffer) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    return GetCapsOfContext(GetHandleContext(handle), id, buffer);
  });
}

int32_t CapsShiftMargins(SettingsContext* ctx, uint32_t, void*) {
  int32_t minimum, maximum;
  // Only whether the limits exist matters; the two values are discarded.
  return GetNumericOptionLimits(kField_zdmShiftMarginY, ctx, &minimum, &maximum) ? 1 : 0;
}

int32_t CapsSeparationSheetCycle(SettingsContext* ctx, uint32_t, void*) {
  if (!IsOptionValueAvailable(ctx, kField_zdmExtOutput2SeparationSheet, 0, 1)) return 0;
  int32_t minimum, maximum;
  if (!GetNumericOptionLimits(kField_zdmSeparationSheetCycle, ctx, &minimum, &maximum)) return -1;
  // Narrowed to a signed 16-bit number, so limits up to 32767 come through unchanged. The answer
  // is 0 without a separation sheet and -1 when the sheet is available but the cycle has no
  // limits.
  return int16_t(maximum);
}

int32_t CapsUserMacroPresent(SettingsContext* ctx, uint32_t, void*) {
  return IsOptionPresent(ctx, nullptr, kField_zdmUseUserMacro) ? 1 : 0;
}

int32_t CapsMachineTypeColor(SettingsContext* ctx, uint32_t, void*) {
  return int32_t(GetOptionValue(ctx, kField_zdmMachineTypeColor));
}

int32_t CapsApiSwitch400(SettingsContext* ctx, uint32_t, void*) { return GetCapsApiSwitch400(ctx); }

int32_t CapsHeaderFooterLock(SettingsContext* ctx, uint32_t, void*) { return GetCapsHeaderFooterLock(ctx); }
