// The held preset of the context's work area against the preset list of the
// user-settings INI.
#include "ui64/services/held_preset.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "ui64/services/entry_hash.h"
#include "ui64/services/picked_preset.h"
#include "ui64/services/preset_files.h"

namespace {

HeldPreset* HeldOf(SettingsContext* ctx) { return ctx && ctx->workArea ? &ctx->workArea->heldPreset : nullptr; }

// Entry `index`'s file as the list holds it now, hashed: a rename keeps the
// settings the entry stands for, a move takes them with it. Never 0; 1 for
// an entry that names no file, which holds no settings of its own.
constexpr uint64_t kHeldNoFile = 1;
uint64_t FileHash(const WCHAR* path) {
  if (!path || !path[0]) return kHeldNoFile;
  const uint64_t hash = HashEntryText(kEntryHashStart, path, size_t(lstrlenW(path)));
  return hash > kHeldNoFile ? hash : kHeldNoFile + 1;
}

uint64_t HeldFileHash(SettingsContext* ctx, int index) {
  WCHAR key[kListKeyChars], path[kIniValueChars];
  ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, index, 0), u"", path, kIniValueChars,
                GetUserSettingsIniPath(ctx));
  return FileHash(path);
}

// Where the entry of the file hash stands now (at `prefer` when two match);
// -1 when none. Preset 0 is never moved or deleted.
int FindHeldEntry(SettingsContext* ctx, int prefer, uint64_t entry) {
  const int count = GetPresetCount(ctx);
  if (prefer < 0 || prefer >= kMaxPresets || !entry) return -1;
  if (prefer == 0) return count > 0 ? 0 : -1;
  if (prefer < count && HeldFileHash(ctx, prefer) == entry) return prefer;
  for (int i = 1; i < count && i < kMaxPresets; ++i)
    if (HeldFileHash(ctx, i) == entry) return i;
  return -1;
}

void ForgetRefusal(HeldPreset* held) {
  held->refusedIndex = -1;
  held->refused = 0;
  held->refusedMessage = 0;
}

// Entry `index`, whose file hashes to `entry`, is held. Preset 0 is held by
// its place (a printer without preset files loads it from its defaults);
// another entry without a file holds no preset's settings.
void HoldEntry(HeldPreset* held, int index, uint64_t entry) {
  if (index == 0) entry = kHeldNoFile;
  const bool listed = index == 0 || (index > 0 && index < kMaxPresets && entry > kHeldNoFile);
  held->index = listed ? index : -1;
  held->entry = listed ? entry : 0;
  ForgetRefusal(held);
}

}  // namespace

void HoldPreset(SettingsContext* ctx, int index) {
  if (HeldPreset* held = HeldOf(ctx))
    HoldEntry(held, index, index > 0 && index < kMaxPresets ? HeldFileHash(ctx, index) : 0);
}

void NotePresetLoad(SettingsContext* ctx, const WCHAR* key, const WCHAR* path, int answer) {
  HeldPreset* held = HeldOf(ctx);
  const int index = PresetKeyIndex(key);
  const int loaded = PresetLoadedFor(index, answer);
  if (!held || loaded < 0) return;
  HoldEntry(held, loaded, loaded == index ? FileHash(path) : kHeldNoFile);
}

void NotePresetRefused(SettingsContext* ctx, const WCHAR* key, const WCHAR* path, UINT messageId) {
  HeldPreset* held = HeldOf(ctx);
  const int index = PresetKeyIndex(key);
  if (!held || index < 0) return;
  held->refusedIndex = index;
  held->refused = FileHash(path);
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
