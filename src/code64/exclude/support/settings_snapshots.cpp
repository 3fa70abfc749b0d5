// Copies of parts of the settings record, and fields read out of a stored
// settings image through the block positions the image carries.
#include <cstring>
#include "exclude/support/query_support.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"
#include "settings/records/record_sizes.h"

namespace {

BYTE* CopyOf(const BYTE* from, size_t bytes) {
  if (!from) return nullptr;
  auto* copy = static_cast<BYTE*>(AllocZeroed(bytes));
  if (copy) std::memcpy(copy, from, bytes);
  return copy;
}

void PutBack(BYTE* to, BYTE* copy, size_t bytes, int restore) {
  if (!copy) return;
  if (restore && to) std::memcpy(to, copy, bytes);
  FreeZeroed(copy);
}

BYTE* DevmodeOf(SettingsContext* ctx) { return ctx && ctx->record ? ctx->record->bytes : nullptr; }

}  // namespace

BYTE* SnapshotDevmode(SettingsContext* ctx) { return CopyOf(DevmodeOf(ctx), GetDevmodeSize()); }

void RestoreDevmodeSnapshot(SettingsContext* ctx, BYTE* copy, int restore) {
  PutBack(DevmodeOf(ctx), copy, GetDevmodeSize(), restore);
}

BYTE* SnapshotBlockC(SettingsContext* ctx) { return ctx ? CopyOf(GetBlockC(ctx), GetBlockCSize()) : nullptr; }

void RestoreBlockCSnapshot(SettingsContext* ctx, BYTE* copy, int restore) {
  PutBack(ctx ? GetBlockC(ctx) : nullptr, copy, GetBlockCSize(), restore);
}

const BYTE* GetFieldPointerInDevmodeImage(const FieldEntry* entry, const BYTE* image, size_t imageBytes) {
  // The image carries its own block positions; a field must lie inside it.
  if (!image || imageBytes < sizeof(SettingsRecord)) return nullptr;
  return GetRecordFieldAddress(reinterpret_cast<const SettingsRecord*>(image), entry);
}

uint64_t ReadFieldFromDevmodeImage(const FieldEntry* entry, const BYTE* image, size_t imageBytes) {
  const BYTE* p = GetFieldPointerInDevmodeImage(entry, image, imageBytes);
  return p ? ReadTypedValue(p, uint32_t(entry->type)) : 0;
}
