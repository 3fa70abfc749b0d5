// The context's last error.
#include "settings/option_helpers.h"
#include "settings/context.h"
#include "description/description_block.h"
#include "settings/field_ids.h"

// Keeps an error code in the context's work area, ignoring a missing context or work area, and
// steps through an option's value list. To walk a list, pass null first and then each returned
// value until null comes back.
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
  // Only the low byte of the type is compared, so higher bits do not hide a list type.
  if (low != kUiPickOne && low != kUiPickMany) return nullptr;
  if (!value) return static_cast<const OptionValue*>(record.valueData);
  return LoadRecord<OptionValue>(value).next;
}

