// The private DEVMODE header. Stored records are read and written with byte
// copies: the header members are unaligned.
#include "settings/records/private_header.h"
#include <cstring>

namespace {

// Neither the pointer nor the position is checked here, so callers test the record first. T sets
// how many bytes are written, which is why each call names it.
template <class T>
void Put(SettingsRecord* record, DWORD at, T value) {
  std::memcpy(record->bytes + at, &value, sizeof(T));
}

}  // namespace

void WritePrivateHeader(SettingsRecord* record, const SettingsContext* ctx) {
  if (!record) return;
  // The context's own model wins; a null context, or one without a model, falls back to the
  // catalogue's.
  const ModelInfo* model = ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
  std::memcpy(record->bytes + kHeaderSignatureAt, "ZOLP", 5);  // its zero is overwritten next
  Put<uint32_t>(record, kHeaderLiasetAt, 0);
  Put<uint32_t>(record, kHeaderTagAt, uint32_t(model->privateTag));
  Put<uint32_t>(record, kHeaderPrivateSizeAt, kPrivateDevmodeSize);
  Put<uint32_t>(record, kHeaderPrivateVersionAt, uint32_t(model->privateVersion));
  SetSettingsBlockOffsets(record);
}

void SetSettingsBlockOffsets(SettingsRecord* record) {
  if (!record) return;
  Put<uint16_t>(record, kHeaderBlockPositionsAt, 0);
  // The positions are stored in 16 bits, so each must stay below 65536; the last is 1236 + 5264 =
  // 6500.
  Put<uint16_t>(record, kHeaderBlockPositionsAt + 2, uint16_t(kDevmodeSize));
  Put<uint16_t>(record, kHeaderBlockPositionsAt + 4, uint16_t(kDevmodeSize + kBlockBSize));
}

// Block 3 is read at 361 + 4 = 365. A result of 0 is ambiguous: it is block 1's position as well
// as the answer for a null record or a bad block number.
uint32_t GetSettingsBlockPosition(const SettingsRecord* record, uint32_t block) {
  if (!record || block < 1 || block > 3) return 0;
  uint16_t position;
  std::memcpy(&position, record->bytes + kHeaderBlockPositionsAt + 2 * (block - 1), 2);
  return position;
}
