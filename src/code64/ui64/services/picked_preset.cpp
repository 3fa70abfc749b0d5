// The preset picks of the context's work area against the preset list of
// the user-settings INI.
#include "ui64/services/picked_preset.h"
#include <algorithm>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "ui64/services/entry_hash.h"

namespace {

// The identity of entry `index`'s file and name as the file holds them now.
uint64_t EntryHash(SettingsContext* ctx, int index, bool* namesFile = nullptr) {
  WCHAR key[kListKeyChars], texts[2][kIniValueChars];
  const WCHAR* section = GetSettingsSectionName(ctx);
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  // Kind 0 fills texts[0] with the file and kind 1 fills texts[1] with the name, in the order
  // PresetEntryIdentity takes them. A missing key reads as empty, so it hashes like an empty
  // value.
  for (int kind = 0; kind < 2; ++kind)
    ReadIniString(section, FormatPresetKey(key, index, kind), u"", texts[kind], kIniValueChars, ini);
  if (namesFile) *namesFile = texts[0][0] != 0;
  return PresetEntryIdentity(texts[0], texts[1]);
}

// Null without a context or work area; the callers then record nothing or answer that no entry was
// found.
PresetPicks* Picks(SettingsContext* ctx) { return ctx && ctx->workArea ? &ctx->workArea->presetPicks : nullptr; }

// Where the entry of the hash stands in the list the file holds now (at
// `prefer` when two match); -1 when none.
int FindEntry(SettingsContext* ctx, uint64_t entry, int prefer) {
  const int count = GetPresetCount(ctx);
  // The expected place goes first so that twins resolve to it: with equal entries at 2 and 5 and
  // `prefer` 5 the answer is 5, where the scan alone would give 2. There is no lower bound test
  // here, so callers must pass an index of 0 or more.
  if (prefer < count && EntryHash(ctx, prefer) == entry) return prefer;
  for (int i = 0; i < count && i < kMaxPresets; ++i)
    if (EntryHash(ctx, i) == entry) return i;
  return -1;
}

}  // namespace

uint64_t PresetEntryIdentity(const WCHAR* file, const WCHAR* name) {
  uint64_t hash = kEntryHashStart;
  for (const WCHAR* text : {file, name})
    hash = HashEntryText(hash, text ? text : u"", text ? size_t(lstrlenW(text)) : 0);
  // 0 means "no entry" in the picks and marks, so a hash that comes out as 0 is moved to 1.
  return hash ? hash : 1;
}

uint64_t PresetEntryIdentityAt(SettingsContext* ctx, int index, bool* namesFile) {
  // Cleared before the range test, so the caller's flag is defined even when the answer is 0.
  if (namesFile) *namesFile = false;
  if (!ctx || index < 0 || index >= kMaxPresets) return 0;
  return EntryHash(ctx, index, namesFile);
}

void NotePresetEntryRewritten(SettingsContext* ctx, uint64_t before, int index) {
  // A `before` of 0 must stop here: it would match each unset identity below and turn it into this
  // entry.
  if (!ctx || !ctx->workArea || !before) return;
  // Read back from the INI, so the entry's new texts must already be written when this is called.
  const uint64_t after = PresetEntryIdentityAt(ctx, index);
  if (!after || after == before) return;
  PresetPicks& picks = ctx->workArea->presetPicks;
  HeldPreset& held = ctx->workArea->heldPreset;
  HeldPreset& opened = ctx->workArea->heldAsOpened;
  // Several of these may know the same entry, so each is compared on its own.
  for (uint64_t* known : {&picks.picked, &picks.named, &held.entry, &held.refused, &opened.entry, &opened.refused})
    if (*known == before) *known = after;
  for (int i = 0; i < picks.shownCount && i < kMaxPresets; ++i)
    if (picks.shown[i] == before) picks.shown[i] = after;
}

int PresetKeyIndex(const WCHAR* key) {
  for (int i = 0; key && i < kMaxPresets; ++i) {
    WCHAR own[kListKeyChars];
    // Only the whole key of kind 0 matches: "PresetList3" gives 3, while "PresetList3Name" gives
    // -1.
    if (lstrcmpW(FormatPresetKey(own, i, 0), key) == 0) return i;
  }
  return -1;
}

void NotePresetListShown(SettingsContext* ctx) {
  PresetPicks* picks = Picks(ctx);
  if (!picks) return;
  const int count = GetPresetCount(ctx);
  picks->shownCount = std::clamp(count, 0, kMaxPresets);
  for (int i = 0; i < picks->shownCount; ++i) picks->shown[i] = EntryHash(ctx, i);
}

int FindShownPreset(SettingsContext* ctx, int index) {
  PresetPicks* picks = Picks(ctx);
  if (!picks || index < 0 || index >= kMaxPresets) return -1;
  // No identity was kept past shownCount, so the index is taken as it stands if the list reaches
  // it. With 3 shown and 5 stored now, 4 gives 4 and 6 gives -1.
  if (index >= picks->shownCount) return index < GetPresetCount(ctx) ? index : -1;
  return FindEntry(ctx, picks->shown[index], index);
}

void RecordPickedPreset(SettingsContext* ctx, int index) {
  PresetPicks* picks = Picks(ctx);
  // An index out of range leaves the earlier pick in place, whereas RecordPickedMark clears it.
  if (!picks || index < 0 || index >= kMaxPresets) return;
  picks->pickedIndex = index;
  picks->picked = EntryHash(ctx, index);
}

void RecordRenamedPreset(SettingsContext* ctx, int index) {
  RecordPickedPreset(ctx, index);
  PresetPicks* picks = Picks(ctx);
  // Copies the hash just recorded, so the pick must come first. The range test matters because a
  // refused index leaves an older pick's hash in `picked`.
  if (picks && index >= 0 && index < picks->shownCount) picks->shown[index] = picks->picked;
}

void RecordPickedPresetKey(SettingsContext* ctx, const WCHAR* key) { RecordPickedPreset(ctx, PresetKeyIndex(key)); }

void RecordRewrittenPresetKey(SettingsContext* ctx, const WCHAR* key) { RecordRenamedPreset(ctx, PresetKeyIndex(key)); }

int FindPickedPreset(SettingsContext* ctx, int index) {
  PresetPicks* picks = Picks(ctx);
  if (!picks || index < 0 || index >= kMaxPresets) return -1;
  // The index alone may be stale: another sheet may have moved the preset
  // the lists showed there.
  if (picks->pickedIndex != index || !picks->picked) return FindShownPreset(ctx, index);
  // A recorded pick that is gone gives -1; there is no falling back to what the lists showed at
  // this index.
  return FindEntry(ctx, picks->picked, index);
}

PresetEntryMark MarkPreset(SettingsContext* ctx, int index) {
  if (!ctx || index < 0 || index >= kMaxPresets || index >= GetPresetCount(ctx)) return {-1, 0};
  return {index, EntryHash(ctx, index)};
}

void RecordPickedMark(SettingsContext* ctx, const PresetEntryMark& mark) {
  PresetPicks* picks = Picks(ctx);
  if (!picks) return;
  const bool listed = mark.index >= 0 && mark.index < kMaxPresets;
  // A mark of {-1, 0} clears the pick, so putting back "nothing picked" works too, and
  // FindPickedPreset then goes by the shown list.
  picks->pickedIndex = listed ? mark.index : -1;
  picks->picked = listed ? mark.entry : 0;
}

PresetEntryMark PickedPresetMark(SettingsContext* ctx) {
  const PresetPicks* picks = Picks(ctx);
  if (!picks || !picks->picked) return {-1, 0};
  return {picks->pickedIndex, picks->picked};
}

void RecordNamedPreset(SettingsContext* ctx, int index) {
  PresetPicks* picks = Picks(ctx);
  if (!picks) return;
  const bool listed = index >= 0 && index < kMaxPresets;
  picks->namedIndex = listed ? index : -1;
  picks->named = listed ? EntryHash(ctx, index) : 0;
}

int FindNamedPreset(SettingsContext* ctx) {
  PresetPicks* picks = Picks(ctx);
  if (!picks || !picks->named) return -1;
  // namedIndex only settles which of two equal entries is meant; the hash decides the match.
  return FindEntry(ctx, picks->named, picks->namedIndex);
}
