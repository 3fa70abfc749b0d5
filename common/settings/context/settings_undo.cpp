// Undo levels of the settings record and field-table snapshots.
#include "settings/context/settings_undo.h"
#include <algorithm>
#include <cstring>
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/library/common_services.h"
#include "settings/library/global_memory.h"

// Keeps three saved copies of the settings record with their update flags, and makes separate
// copies of a field table's rows. A push rotates the buffer pointers and then copies the current
// record into the newest level; a pop copies contents between buffers that stay in place. A pop
// uses up the newest level whether it restores or only discards it, so each push needs one
// matching pop.
int PushSettingsUndo(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->record) return 0;
  ContextWorkArea* w = ctx->workArea;
  // The oldest buffer is reused for the new level 0.
  SettingsRecord* oldest = w->undo[2];
  w->undo[2] = w->undo[1];
  w->undo[1] = w->undo[0];
  w->undo[0] = oldest;
  w->updateFlags[2] = w->updateFlags[1];
  w->updateFlags[1] = w->updateFlags[0];
  if (w->undo[0]) std::memcpy(w->undo[0], ctx->record, sizeof(SettingsRecord));
  // Slot 3 is the current flag word; the push copies it and leaves it in force.
  w->updateFlags[0] = w->updateFlags[3];
  return BroadcastModuleEvent(ctx, kModuleEventUndoPushed, nullptr);
}

void PopSettingsUndo(SettingsContext* ctx, int restore) {
  if (!ctx || !ctx->workArea) return;
  ContextWorkArea* w = ctx->workArea;
  if (restore) {
    GetCommonServices().freeReplacingFontTable(ctx);
    if (ctx->record && w->undo[0]) std::memcpy(ctx->record, w->undo[0], sizeof(SettingsRecord));
    GetCommonServices().reclaimKeptFontTable(ctx);
    w->updateFlags[3] = w->updateFlags[0];
    w->dirty = 0;
    ClearFieldChanges(ctx);
    BroadcastModuleEvent(ctx, kModuleEventUndoPopped, nullptr);
  } else {
    // No level will go back to the table the settings had before.
    GetCommonServices().freeKeptFontTable(ctx);
  }
  // Going upwards, each level is read before it is overwritten: levels A, B, C become B, C, C.
  for (int level = 0; level < 2; ++level) {
    if (w->undo[level] && w->undo[level + 1]) std::memcpy(w->undo[level], w->undo[level + 1], sizeof(SettingsRecord));
    w->updateFlags[level] = w->updateFlags[level + 1];
  }
}

CatalogueTable* SnapshotFieldTable(const SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return nullptr;
  auto* copy = static_cast<CatalogueTable*>(AllocZeroed(sizeof(CatalogueTable)));
  if (!copy) return nullptr;
  int count = TableCount(ctx->fields);
  copy->count = ctx->fields->count;
  if (count > 0) {
    copy->rows = AllocZeroed(sizeof(FieldEntry) * size_t(count));
    if (!copy->rows) {
      // A failed allocation gives null and no partial snapshot; restoring null then does nothing.
      FreeZeroed(copy);
      return nullptr;
    }
    std::memcpy(copy->rows, ctx->fields->rows, sizeof(FieldEntry) * size_t(count));
  }
  return copy;
}

void RestoreFieldTable(SettingsContext* ctx, CatalogueTable* snapshot) {
  if (!snapshot) return;
  if (ctx && ctx->fields && snapshot->rows) {
    // If the lengths differ, only the rows both tables have are copied: with 12 rows now and 10
    // saved, the last 2 stay as they are.
    int count = std::min(TableCount(ctx->fields), TableCount(snapshot));
    if (count > 0) std::memcpy(ctx->fields->rows, snapshot->rows, sizeof(FieldEntry) * size_t(count));
  }
  FreeFieldTableSnapshot(snapshot);
}

void FreeFieldTableSnapshot(CatalogueTable* snapshot) {
  if (!snapshot) return;
  FreeZeroed(snapshot->rows);
  FreeZeroed(snapshot);
}
