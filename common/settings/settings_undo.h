// The three undo levels of a context: whole settings records with their
// pending update words, newest first.
#pragma once

struct SettingsContext;

// Saves the current settings record as the newest level; the oldest drops.
void PushSettingsUndo(SettingsContext* ctx);
// With restore set, copies the newest level back into the settings record and
// clears every field's changed state; always drops the newest level.
void PopSettingsUndo(SettingsContext* ctx, int restore);
