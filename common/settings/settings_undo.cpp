// Undo levels: the buffers rotate, so a push copies one record and a pop
// copies at most one back.
#include "settings/settings_undo.h"
#include <cstring>
#include "settings/context.h"

void PushSettingsUndo(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->record) return;
  ContextWorkArea* work = ctx->workArea;
  SettingsRecord* oldest = work->undo[2];
  work->undo[2] = work->undo[1];
  work->undo[1] = work->undo[0];
  work->undo[0] = oldest;
  work->updateFlags[2] = work->updateFlags[1];
  work->updateFlags[1] = work->updateFlags[0];
  work->updateFlags[0] = work->updateFlags[3];
  if (oldest) std::memcpy(oldest, ctx->record, sizeof(SettingsRecord));
}

void PopSettingsUndo(SettingsContext* ctx, int restore) {
  if (!ctx || !ctx->workArea) return;
  ContextWorkArea* work = ctx->workArea;
  SettingsRecord* newest = work->undo[0];
  if (restore && newest && ctx->record) {
    std::memcpy(ctx->record, newest, sizeof(SettingsRecord));
    work->updateFlags[3] = work->updateFlags[0];
    FieldEntry* rows = ctx->fields ? static_cast<FieldEntry*>(ctx->fields->rows) : nullptr;
    for (int i = 0; rows && i < TableCount(ctx->fields); ++i) rows[i].state &= ~uint64_t(3);
    work->dirty = 0;
  }
  work->undo[0] = work->undo[1];
  work->undo[1] = work->undo[2];
  work->undo[2] = newest;
  work->updateFlags[0] = work->updateFlags[1];
  work->updateFlags[1] = work->updateFlags[2];
  work->updateFlags[2] = 0;
  if (newest) std::memset(newest, 0, sizeof(SettingsRecord));
}
