// The held preset of the context's work area against the preset list of the
// user-settings INI.
#include "ui64/services/held_preset.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "ui64/services/entry_hash.h"
#include "ui64/services/preset_files.h"

namespace {

HeldPreset* HeldOf(SettingsContext* ctx) { return ctx && ctx->workArea ? &ctx->workArea->heldPreset : nullptr; }

// Entry `index`'s file as the list holds it now, hashed: a rename keeps the
// settings the entry stands for, a move takes them with it. Never 0; 1 for
// an entry that names no file, which holds no settings of its own.
constexpr uint64_t kHeldNoFile = 1;
uint64_t HeldFileHash(SettingsContext* ctx, int index) {
  WCHAR key[kListKeyChars], path[kIniValueChars];
  ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, index, 0), u"", path, kIniValueChars,
                GetUserSettingsIniPath(ctx));
  if (!path[0]) return kHeldNoFile;
  const uint64_t hash = HashEntryText(kEntryHashStart, path, size_t(lstrlenW(path)));
  return hash > kHeldNoFile ? hash : kHeldNoFile + 1;
}

int HeldKeyIndex(const WCHAR* key) {
  for (int i = 0; key && i < kMaxPresets; ++i) {
    WCHAR own[kListKeyChars];
    if (lstrcmpW(FormatPresetKey(own, i, 0), key) == 0) return i;
  }
  return -1;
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

}  // namespace

void HoldPreset(SettingsContext* ctx, int index) {
  HeldPreset* held = HeldOf(ctx);
  if (!held) return;
  // Preset 0 is held by its place (a printer without preset files loads it
  // from its defaults); another entry without a file holds no preset's settings.
  uint64_t entry = 0;
  if (index == 0) entry = kHeldNoFile;
  else if (index > 0 && index < kMaxPresets) entry = HeldFileHash(ctx, index);
  const bool listed = index == 0 || entry > kHeldNoFile;
  held->index = listed ? index : -1;
  held->entry = listed ? entry : 0;
  ForgetRefusal(held);
}

void NotePresetLoad(SettingsContext* ctx, const WCHAR* key, int answer) {
  const int loaded = PresetLoadedFor(HeldKeyIndex(key), answer);
  if (loaded >= 0) HoldPreset(ctx, loaded);
}

void NotePresetRefused(SettingsContext* ctx, const WCHAR* key, UINT messageId) {
  HeldPreset* held = HeldOf(ctx);
  const int index = HeldKeyIndex(key);
  if (!held || index < 0) return;
  held->refusedIndex = index;
  held->refused = HeldFileHash(ctx, index);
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
