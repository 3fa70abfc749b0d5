// Undo levels: whole settings records with their update words. A context
// without its undo records keeps none.
#include "settings/settings_undo.h"

#include <algorithm>
#include <cstring>
#include "settings/context.h"
#include "settings/feature_modules.h"

namespace {
constexpr int kModuleEventUndoPushed = 26;
constexpr int kModuleEventUndoRestored = 27;
// The current update word sits in the same array as the saved ones, behind levels 0 to 2.
constexpr int kCurrentFlags = 3;

// All three buffers must exist, because push and pop exchange their pointers and copy into them
// without further checks.
bool HasLevels(SettingsContext* ctx) {
  return ctx && ctx->record && ctx->workArea && ctx->workArea->undo[0] && ctx->workArea->undo[1] &&
         ctx->workArea->undo[2];
}
}  // namespace

int PushSettingsUndo(SettingsContext* ctx) {
  if (!HasLevels(ctx)) return 0;
  ContextWorkArea* w = ctx->workArea;
  // The buffers rotate by pointer and the oldest one is reused for the new level 0, so a push
  // copies one record and allocates nothing.
  SettingsRecord* oldest = w->undo[2];
  w->undo[2] = w->undo[1];
  w->undo[1] = w->undo[0];
  w->undo[0] = oldest;
  // Must follow the rotation; before it, this copy would overwrite the level that is about to
  // become level 1.
  std::memcpy(w->undo[0], ctx->record, sizeof(SettingsRecord));
  // Shifted from the oldest end, so that each word is read before it is replaced.
  w->updateFlags[2] = w->updateFlags[1];
  w->updateFlags[1] = w->updateFlags[0];
  w->updateFlags[0] = w->updateFlags[kCurrentFlags];
  return BroadcastModuleEvent(ctx, kModuleEventUndoPushed, nullptr);
}

void PopSettingsUndo(SettingsContext* ctx, int restore) {
  if (!HasLevels(ctx)) return;
  ContextWorkArea* w = ctx->workArea;
  // Without restore the newest level is simply dropped: the current record, its update word and
  // the field states stay as they are.
  if (restore) {
    std::memcpy(ctx->record, w->undo[0], sizeof(SettingsRecord));
    w->updateFlags[kCurrentFlags] = w->updateFlags[0];
    w->dirty = 0;
    auto* entries = static_cast<FieldEntry*>(ctx->fields->rows);
    // Clears the two low state bits of every row and keeps the rest.
    for (int i = 0; i < TableCount(ctx->fields); ++i) entries[i].state &= ~uint64_t(3);
    BroadcastModuleEvent(ctx, kModuleEventUndoRestored, nullptr);
  }
  // Level 2 is copied into level 1 and stays as it was.
  SettingsRecord* level0 = w->undo[0];
  // The pointers are swapped, not overwritten, so that level 0's buffer is kept and can take the
  // copy of level 2.
  w->undo[0] = w->undo[1];
  w->undo[1] = level0;
  std::memcpy(w->undo[1], w->undo[2], sizeof(SettingsRecord));
  w->updateFlags[0] = w->updateFlags[1];
  w->updateFlags[1] = w->updateFlags[2];
}

// The caller owns the result and hands it to RestoreFieldTable. An empty table gives a snapshot
// with a count but null rows.
CatalogueTable* SnapshotFieldTable(const SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return nullptr;
  auto* copy = static_cast<CatalogueTable*>(AllocZeroed(sizeof(CatalogueTable)));
  if (!copy) return nullptr;
  const int count = TableCount(ctx->fields);
  copy->count = ctx->fields->count;
  if (count > 0) {
    copy->rows = AllocZeroed(sizeof(FieldEntry) * size_t(count));
    if (!copy->rows) {
      // The header is released too, so a failed row allocation leaves nothing behind.
      FreeZeroed(copy);
      return nullptr;
    }
    std::memcpy(copy->rows, ctx->fields->rows, sizeof(FieldEntry) * size_t(count));
  }
  return copy;
}

// The snapshot is freed even when there is no context to restore into, so it must not be used
// after this call.
void RestoreFieldTable(SettingsContext* ctx, CatalogueTable* snapshot) {
  if (!snapshot) return;
  if (ctx && ctx->fields && snapshot->rows) {
    // The smaller count bounds the copy, in case the two tables differ in length.
    const int count = std::min(TableCount(ctx->fields), TableCount(snapshot));
    if (count > 0) std::memcpy(ctx->fields->rows, snapshot->rows, sizeof(FieldEntry) * size_t(count));
  }
  FreeZeroed(snapshot->rows);
  FreeZeroed(snapshot);
}
