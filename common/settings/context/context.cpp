// A context's own small lookups: the dialog brushes it holds and the rows
// of its model table.
#include "settings/context/context.h"
#include <initializer_list>
#include "settings/text/wide_text.h"

// Frees the dialog brushes a context holds and looks up rows of its model table. Lookups by name
// and by index both rely on GetModelTableCount, which gives 0 without a context or model info.
void DeleteDialogBrushes(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  for (HBRUSH* brush : {&ctx->workArea->buttonFaceBrush, &ctx->workArea->whiteBrush}) {
    // Clearing the handle afterwards makes a second call harmless.
    if (*brush) DeleteObject(*brush);
    *brush = nullptr;
  }
}

const ModelTableRow* FindModelEntry(const SettingsContext* ctx, const WCHAR* driverName) {
  for (int i = 0; i < GetModelTableCount(ctx); ++i) {
    const ModelTableRow* row = GetModelTableRow(ctx, i);
    if (WideEquals(row->name, driverName)) return row;
  }
  return nullptr;
}

int GetModelTableCount(const SettingsContext* ctx) {
  return ctx && ctx->modelInfo ? TableCount(ctx->modelInfo->modelTable) : 0;
}

const ModelTableRow* GetModelTableRow(const SettingsContext* ctx, int index) {
  // This check also guards the modelInfo access below, since a missing one gives count 0.
  if (index < 0 || index >= GetModelTableCount(ctx)) return nullptr;
  return &static_cast<const ModelTableRow*>(ctx->modelInfo->modelTable->rows)[index];
}
