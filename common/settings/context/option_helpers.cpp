// The context's last error.
#include "settings/context/option_helpers.h"
#include "settings/context/context.h"

// Keeps one error code per work area; without one, a write is dropped and a read gives 0.
void SetContextLastError(SettingsContext* ctx, DWORD code) {
  if (ctx && ctx->workArea) ctx->workArea->lastError = code;
}

DWORD GetContextLastError(const SettingsContext* ctx) {
  return ctx && ctx->workArea ? ctx->workArea->lastError : 0;
}
