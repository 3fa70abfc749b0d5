// Option helpers: the context's last error, list walks, sort availability.
#include "settings/option_helpers.h"
#include "settings/context.h"
#include "description/allowed_values.h"
#include "description/description_block.h"
#include "settings/field_ids.h"

void SetContextLastError(SettingsContext* ctx, DWORD code) {
  if (ctx && ctx->workArea) ctx->workArea->lastError = code;
}

DWORD GetContextLastError(const SettingsContext* ctx) {
  return ctx && ctx->workArea ? ctx->workArea->lastError : 0;
}

const OptionValue* GetNextValueOfListOption(const OptionNode* node, const OptionValue* value) {
  if (!node) return nullptr;
  auto record = LoadRecord<OptionNode>(node);
  uint16_t low = record.type & 0xFF;
  if (low != kUiPickOne && low != kUiPickMany) return nullptr;
  if (!value) return static_cast<const OptionValue*>(record.valueData);
  return LoadRecord<OptionValue>(value).next;
}

int IsSortTypeAvailable(SettingsContext* ctx) {
  int count = 0;
  if (GetAllowedFieldValues(ctx, kField_zdmSortType, 0, nullptr, &count) != 1 || count <= 0) return 0;
  auto* values = static_cast<int32_t*>(AllocZeroed(sizeof(int32_t) * size_t(count)));
  if (!values) return 0;
  GetAllowedFieldValues(ctx, kField_zdmSortType, count, values, &count);
  int available = !(count == 1 && values[0] == 0);
  FreeZeroed(values);
  return available;
}
