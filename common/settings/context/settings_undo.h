// Three levels of undo of the whole settings record, newest first, each with
// its update-flag word; and a snapshot of a context's field table.
#pragma once
#include "settings/context/context.h"

// Shifts the levels down and keeps the current record and update flags in
// level 0; raises module event 26 and returns what that returns.
int PushSettingsUndo(SettingsContext* ctx);
// restore non-zero: the current record and update flags := level 0, the
// context is clean and no field is changed (module event 27). Either way the
// levels shift up; level 2 keeps its contents.
void PopSettingsUndo(SettingsContext* ctx, int restore);
// One undo level for a scope: pushed at the start, popped with restore at the
// end, so the current settings are left as they were.
class SettingsUndoScope {
 public:
  explicit SettingsUndoScope(SettingsContext* ctx) : ctx_(ctx) { PushSettingsUndo(ctx_); }
  ~SettingsUndoScope() { PopSettingsUndo(ctx_, 1); }
  SettingsUndoScope(const SettingsUndoScope&) = delete;
  SettingsUndoScope& operator=(const SettingsUndoScope&) = delete;

 private:
  SettingsContext* ctx_;
};

// A copy of the field table's header and rows (the extras are shared), or
// none; freed by RestoreFieldTable.
CatalogueTable* SnapshotFieldTable(const SettingsContext* ctx);
// Copies the snapshot's rows back over the context's rows and frees it.
void RestoreFieldTable(SettingsContext* ctx, CatalogueTable* snapshot);
// Frees the snapshot without copying it back.
void FreeFieldTableSnapshot(CatalogueTable* snapshot);
