// Option-model access.
#include "description/option_model_access.h"
#include "description/description_block.h"
#include "settings/context.h"

// Hands out the option model's own string, uncopied, so callers must neither free nor outlive it.
const WCHAR* GetUIResDLLName(SettingsContext* ctx) {
  if (!ctx || !ctx->optionModel) return nullptr;
  return ctx->optionModel->uiResDllName;
}
