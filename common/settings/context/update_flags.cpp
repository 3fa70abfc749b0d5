// The pending user-interface update flags of a context: the current word and
// one saved copy per undo level.
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"

namespace {
constexpr int kCurrentFlags = 3;
constexpr DWORD kLowHalf = 0xFFFF;
constexpr DWORD kUndoLevelFlags = 0x10000000;
}  // namespace

DWORD AddUpdateFlags(SettingsContext* ctx, DWORD flags) {
  if (!ctx || !ctx->workArea) return 0;
  DWORD& word = ctx->workArea->updateFlags[kCurrentFlags];
  if (!flags) {
    word = 0;
    return 0;
  }
  if (flags & kLowHalf) word &= ~kLowHalf;
  word |= flags;
  return word;
}

DWORD GetUpdateFlags(SettingsContext* ctx) {
  return ctx && ctx->workArea ? ctx->workArea->updateFlags[kCurrentFlags] : 0;
}

void ClearUpdateFlags(SettingsContext* ctx, DWORD flags) {
  if (!ctx || !ctx->workArea) return;
  ctx->workArea->updateFlags[kCurrentFlags] &= ~flags;
  if (flags >= kUndoLevelFlags)
    for (int level = 0; level < kCurrentFlags; ++level) ctx->workArea->updateFlags[level] &= ~flags;
}
