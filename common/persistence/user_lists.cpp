// User lists. The preset snapshots are forgotten and freed here; taking and
// putting back snapshots and the stamp list come with the INI lists, until
// then a printer has no stamps.
#include "persistence/user_lists.h"
#include "settings/context.h"
#include "settings/global_memory.h"

int TransferPresetSnapshot(SettingsContext* ctx, const WCHAR* presetKey, int op) {
  if (!ctx || !ctx->workArea) return 0;
  void** presets = ctx->workArea->presets;
  if (op == 3)
    for (int i = 0; i < kPresetBuffers; ++i) FreeZeroed(presets[i]);
  if (op == 0 || op == 3)
    for (int i = 0; i < kPresetBuffers; ++i) presets[i] = nullptr;
  return 0;
}

int GetStampCount(SettingsContext* ctx) { return 0; }

int SaveStampByIndex(SettingsContext* ctx, int index) { return 0; }
