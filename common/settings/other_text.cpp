// The driver's identification text in zdmOther.
#include "settings/other_text.h"

#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {
// One text for driver type 0, one for every other type.
constexpr char kOtherTextType0[] = "5A4F4C5044525630";
constexpr char kOtherTextOthers[] = "5A4F4C5044525631";
}  // namespace

void SetDefaultOtherText(SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmOther);
  if (!entry) return;
  size_t size = FieldTypeSize(uint32_t(entry->type));
  auto* buffer = static_cast<char*>(AllocZeroed(size));
  if (!buffer) return;
  const char* text = GetOptionValue(ctx, kField_zdmDriverType) ? kOtherTextOthers : kOtherTextType0;
  for (size_t i = 0; i + 1 < size && text[i]; ++i) buffer[i] = text[i];
  SetOptionValue(ctx, kField_zdmOther, reinterpret_cast<uint64_t>(buffer));
  FreeZeroed(buffer);
}
