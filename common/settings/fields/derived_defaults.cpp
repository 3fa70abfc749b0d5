// Settings derived from others when they change.
#include "settings/fields/derived_defaults.h"

#include <cstring>
#include <memory>
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {
// Derives the balance macro from a resolution and the other-text field from the driver type,
// reading and writing through the context. A locked resolution or a user macro in use leaves the
// balance macro alone.
constexpr uint32_t kBalanceFast = 17;  // IDC_PRINTQUALITY_RADIO_FAST
constexpr uint32_t kBalanceFine = 18;  // IDC_PRINTQUALITY_RADIO_FINE
}  // namespace

void DefaultBalanceMacro(int32_t resolution, SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmLock000InfoBitResolution) == 1) return;
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) != 0) return;
  bool fast = resolution == 200 || resolution == 300 || resolution == 400 || resolution == 600;
  SetOptionValue(ctx, kField_zdmBalanceMacro, fast ? kBalanceFast : kBalanceFine);
}

const char* GetDriverTypeIdText(uint32_t driverType) {
  return driverType == 0 ? "5A4F4C5044525630" : "5A4F4C5044525631";
}

void SetDefaultOtherText(SettingsContext* ctx) {
  FieldEntry* other = FindFieldDescriptor(ctx, kField_zdmOther);
  if (!other) return;
  uint32_t size = FieldTypeSize(uint32_t(other->type));
  // Zero-filled and allocated without throwing, so a lack of memory leaves the field unchanged.
  std::unique_ptr<char[]> text(new (std::nothrow) char[size]());
  if (!text) return;
  const char* id = GetDriverTypeIdText(uint32_t(GetOptionValue(ctx, kField_zdmDriverType)));
  // Copying at most size - 1 characters keeps the last byte zero as the terminator.
  std::strncpy(text.get(), id, size - 1);
  // The value carries a pointer to the text, which lives only until this method returns.
  SetOptionValue(ctx, kField_zdmOther, uint64_t(reinterpret_cast<uintptr_t>(text.get())));
}
