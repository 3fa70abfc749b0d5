// A preset's settings file checked around its restore.
#include "persistence/user_lists/preset_file_check.h"
#include <iterator>
#include <memory>
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/process_locks.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"

namespace {

// The header keys a restore of a preset needs; an absent one reads as this.
constexpr const WCHAR* kHeaderKeys[] = {u"ZstVersion", u"ZstMachine", u"ZstLanguage"};
constexpr int kAbsent = -1;

// What the set's header keys, as `readKey` reads each (kAbsent when it is
// not there), say before the set is read.
template <typename ReadKey>
PresetFileFault HeaderFault(SettingsContext* ctx, ReadKey readKey) {
  // A file that names another model is another model's, whatever else it
  // lacks: the restore refuses it as such.
  const int machine = readKey(u"ZstMachine");
  if (machine != kAbsent && ctx->modelInfo && UINT(machine) != UINT(ctx->modelInfo->modelCode))
    return PresetFileFault::kNone;
  int absent = 0;
  for (const WCHAR* key : kHeaderKeys) absent += readKey(key) == kAbsent;
  if (absent == 0) return PresetFileFault::kNone;
  return absent == int(std::size(kHeaderKeys)) ? PresetFileFault::kNoSet : PresetFileFault::kNoSettings;
}

PresetFileFault CheckBeforeRestore(SettingsContext* ctx, const WCHAR* path) {
  if (!path || !path[0]) return PresetFileFault::kNoFile;
  // A file there that cannot be read is no missing one: the user makes it
  // readable, not the preset again.
  switch (CheckFileReadable(path)) {
    case FileReadState::kMissing: return PresetFileFault::kNoFile;
    case FileReadState::kUnreadable: return PresetFileFault::kUnreadable;
    case FileReadState::kReadable: break;
  }
  const WCHAR* section = GetSettingsSectionName(ctx);
  const PresetFileFault header =
      HeaderFault(ctx, [&](const WCHAR* key) { return int(ReadIniInt(section, key, kAbsent, path)); });
  // A header unseen behind zero bytes that stop the reading: damaged, not emptied.
  if (header != PresetFileFault::kNone && IniFileReadingStopsEarly(path)) return PresetFileFault::kStoppedEarly;
  return header;
}

// The set read with `read` (the restore, or the bare transfer of its
// fields) once its header was found whole (`before`, else that is the
// answer), its settings and their changed states put back when it was cut
// short, or whatever it held when `keep` is false. *result: what `read`
// answered (0 when it did not run).
template <typename Read>
PresetFileFault ReadCheckedSet(SettingsContext* ctx, PresetFileFault before, bool keep, int* result, Read read) {
  *result = 0;
  if (before != PresetFileFault::kNone) return before;
  const auto record = std::make_unique<SettingsRecord>(*ctx->record);
  CatalogueTable* states = SnapshotFieldTable(ctx);
  const DWORD dirty = ctx->workArea->dirty;
  const DWORD error = GetContextLastError(ctx);
  SetContextLastError(ctx, 0);
  *result = read();
  // A set whose header matched reads every field it holds: a field absent
  // makes the result 0 with no error, and that is a file cut short. Zero
  // bytes that stopped the reading leave the set as unread.
  const bool stopped = *result == 0 && GetContextLastError(ctx) == kSettingsFileDamaged;
  const bool cutShort = *result == 0 && GetContextLastError(ctx) == 0;
  if (cutShort || stopped || !keep) {
    *ctx->record = *record;
    RestoreFieldTable(ctx, states);
    if (!keep) {
      ctx->workArea->dirty = dirty;
      SetContextLastError(ctx, error);
    }
  } else {
    FreeFieldTableSnapshot(states);
  }
  if (stopped) return PresetFileFault::kStoppedEarly;
  return cutShort ? PresetFileFault::kCutShort : PresetFileFault::kNone;
}

bool Usable(const SettingsContext* ctx) { return ctx && ctx->record && ctx->workArea; }

}  // namespace

PresetFileFault RestorePresetFile(SettingsContext* ctx, const WCHAR* path, DWORD flags, int* read) {
  if (!Usable(ctx)) return *read = 0, PresetFileFault::kNoFile;
  return ReadCheckedSet(ctx, CheckBeforeRestore(ctx, path), true, read,
                        [&] { return RestoreSettingsFromFile(ctx->printer, path, flags, ctx); });
}

PresetFileFault CheckPresetFile(SettingsContext* ctx, const WCHAR* path, DWORD flags) {
  if (!Usable(ctx)) return PresetFileFault::kNoFile;
  // Read under the hold a restore reads under: a save elsewhere is seen whole.
  SettingsMutexHold hold(ctx);
  int read = 0;
  return ReadCheckedSet(ctx, CheckBeforeRestore(ctx, path), false, &read,
                        [&] { return TransferSettingsFileFields(ctx->printer, path, flags | kTransferRead, ctx); });
}

PresetFileFault CheckPresetSet(SettingsContext* ctx, const WCHAR* path, const char* bytes, DWORD length,
                               DWORD flags) {
  if (!Usable(ctx) || !path || !path[0]) return PresetFileFault::kNoFile;
  DWORD setLength = 0;
  const char* set = FindIniSectionBytes(GetSettingsSectionName(ctx), bytes, length, &setLength);
  if (!set) return PresetFileFault::kNoSet;
  // The set alone, zero-ended as a loaded file is: the sheet's reading of it
  // stops where the set's own bytes stop it, and nowhere else.
  std::string image(set, setLength);
  const char* fields = FindIniImageSection(GetSettingsSectionName(ctx), image.data());
  const PresetFileFault header = HeaderFault(ctx, [&](const WCHAR* key) {
    DWORD position = 0;
    return ReadIniImageInt(key, kAbsent, fields, &position);
  });
  int read = 0;
  return ReadCheckedSet(ctx, header, false, &read, [&] {
    return ReadSettingsImageFields(ctx->printer, path, image.data(), flags, ctx);
  });
}
