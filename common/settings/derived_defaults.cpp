// Settings derived from others when they change.
#include "settings/derived_defaults.h"

#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {
// Fills two settings from others: the balance macro from the resolution, and the other-text field
// from the driver type. Both read and write through the context's field access, and return early
// without writing when a precondition fails.
constexpr uint16_t kFieldUseUserMacro = 176;
constexpr uint16_t kFieldBalanceMacro = 178;
constexpr uint16_t kFieldLockResolution = 10425;  // zdmLock000InfoBitResolution
constexpr uint32_t kBalanceFast = 17;             // IDC_PRINTQUALITY_RADIO_FAST
constexpr uint32_t kBalanceFine = 18;             // IDC_PRINTQUALITY_RADIO_FINE
}  // namespace

void DefaultBalanceMacro(int32_t resolution, SettingsContext* ctx) {
  if (GetOptionValue(ctx, kFieldLockResolution) == 1) return;
  if (GetOptionValue(ctx, kFieldUseUserMacro) != 0) return;
  // 600 gives 17, while 1200 gives 18.
  bool fast = resolution == 200 || resolution == 300 || resolution == 400 || resolution == 600;
  SetOptionValue(ctx, kFieldBalanceMacro, fast ? kBalanceFast : kBalanceFine);
}

namespace {
// One text for driver type 0, one for every other type.
constexpr char kOtherTextType0[] = "5A4F4C5044525630";
constexpr char kOtherTextOthers[] = "5A4F4C5044525631";
}  // namespace

void SetDefaultOtherText(SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmOther);
  if (!entry) return;
  // The field's own type word sets the buffer size, so the copy follows the descriptor.
  size_t size = FieldTypeSize(uint32_t(entry->type));
  auto* buffer = static_cast<char*>(AllocZeroed(size));
  if (!buffer) return;
  const char* text = GetOptionValue(ctx, kField_zdmDriverType) ? kOtherTextOthers : kOtherTextType0;
  // Stops one byte short of the field size to leave room for the terminator; a longer text is cut.
  for (size_t i = 0; i + 1 < size && text[i]; ++i) buffer[i] = text[i];
  // The text is passed as a pointer inside the 64-bit value, so the buffer is released only after
  // this call.
  SetOptionValue(ctx, kField_zdmOther, reinterpret_cast<uint64_t>(buffer));
  FreeZeroed(buffer);
}
