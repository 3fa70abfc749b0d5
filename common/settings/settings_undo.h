// The three undo levels of a context's settings record.
#pragma once

struct SettingsContext;

// Level 2 := 1, 1 := 0, 0 := the current record and update word; module
// event 26. Returns what the event returns.
int PushSettingsUndo(SettingsContext* ctx);
// With restore: the current record and update word := level 0, the changed
// states cleared, module event 27. Either way level 0 := 1, 1 := 2.
void PopSettingsUndo(SettingsContext* ctx, int restore);

struct CatalogueTable;
// A copy of the field table's header and rows (the extras are shared), or
// none; freed by RestoreFieldTable.
CatalogueTable* SnapshotFieldTable(const SettingsContext* ctx);
// Copies the snapshot's rows back over the context's rows and frees it.
void RestoreFieldTable(SettingsContext* ctx, CatalogueTable* snapshot);
