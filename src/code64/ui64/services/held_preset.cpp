// The held preset of the context's work area against the preset list of the
// user-settings INI.
#include "ui64/services/held_preset.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "ui64/services/picked_preset.h"
#include "ui64/services/preset_files.h"

namespace {

HeldPreset* HeldOf(SettingsContext* ctx) { return ctx && ctx->workArea ? &ctx->workArea->heldPreset : nullptr; }

// Preset 0 is held by its place (never moved or deleted); another entry by
// its identity (PresetEntryIdentity), 0 for one that names no file and so
// holds no settings of its own.
constexpr uint64_t kHeldByPlace = 1;

uint64_t HeldIdentityAt(SettingsContext* ctx, int index) {
  bool namesFile = false;
  const uint64_t identity = PresetEntryIdentityAt(ctx, index, &namesFile);
  return namesFile ? identity : 0;
}

// Where the entry of the identity stands now (at `prefer` when two match);
// -1 when none. Preset 0 is never moved or deleted.
int FindHeldEntry(SettingsContext* ctx, int prefer, uint64_t entry) {
  const int count = GetPresetCount(ctx);
  if (prefer < 0 || prefer >= kMaxPresets || !entry) return -1;
  if (prefer == 0) return count > 0 ? 0 : -1;
  if (prefer < count && PresetEntryIdentityAt(ctx, prefer) == entry) return prefer;
  for (int i = 1; i < count && i < kMaxPresets; ++i)
    if (PresetEntryIdentityAt(ctx, i) == entry) return i;
  return -1;
}

void ForgetRefusal(HeldPreset* held) {
  held->refusedIndex = -1;
  held->refused = 0;
  held->refusedMessage = 0;
}

// Entry `index`, of identity `entry`, is held. Preset 0 is held by its place
// (a printer without preset files loads it from its defaults); another entry
// without a file (identity 0) holds no preset's settings.
void HoldEntry(HeldPreset* held, int index, uint64_t entry) {
  if (index == 0) entry = kHeldByPlace;
  const bool listed = index == 0 || (index > 0 && index < kMaxPresets && entry != 0);
  held->index = listed ? index : -1;
  held->entry = listed ? entry : 0;
  ForgetRefusal(held);
}

}  // namespace

void HoldPreset(SettingsContext* ctx, int index) {
  if (HeldPreset* held = HeldOf(ctx))
    HoldEntry(held, index, HeldIdentityAt(ctx, index));
}

void NotePresetLoad(SettingsContext* ctx, const WCHAR* key, uint64_t entry, int answer) {
  HeldPreset* held = HeldOf(ctx);
  const int index = PresetKeyIndex(key);
  const int loaded = PresetLoadedFor(index, answer);
  if (!held || loaded < 0) return;
  HoldEntry(held, loaded, loaded == index ? entry : kHeldByPlace);
}

void NotePresetRefused(SettingsContext* ctx, const WCHAR* key, uint64_t entry, UINT messageId) {
  HeldPreset* held = HeldOf(ctx);
  const int index = PresetKeyIndex(key);
  if (!held || index < 0) return;
  held->refusedIndex = index;
  held->refused = entry;
  held->refusedMessage = messageId;
}

int FindHeldPreset(SettingsContext* ctx) {
  HeldPreset* held = HeldOf(ctx);
  return held ? FindHeldEntry(ctx, held->index, held->entry) : -1;
}

UINT RefusedPresetMessage(SettingsContext* ctx, int index) {
  HeldPreset* held = HeldOf(ctx);
  if (!held || index < 0 || FindHeldEntry(ctx, held->refusedIndex, held->refused) != index) return 0;
  return held->refusedMessage;
}

bool HoldsPresetSettings(SettingsContext* ctx, int index) {
  return index >= 0 && FindHeldPreset(ctx) == index && !RefusedPresetMessage(ctx, index);
}

void NoteHeldAsOpened(SettingsContext* ctx) {
  if (HeldPreset* held = HeldOf(ctx)) ctx->workArea->heldAsOpened = *held;
}

void HoldAsOpened(SettingsContext* ctx) {
  if (HeldPreset* held = HeldOf(ctx)) *held = ctx->workArea->heldAsOpened;
}
