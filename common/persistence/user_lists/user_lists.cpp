// User lists: presets with their snapshots, quality lists and stamps, kept
// in the user-settings INI and moved in and out of the settings through
// settings-file transfers.
#include "persistence/user_lists/user_lists.h"
#include <cstring>
#include <memory>
#include <vector>
#include "description/value_checks/option_value_state.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/preset_file_check.h"
#include "persistence/system/process_locks.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/library/global_memory.h"
#include "settings/library/library_variant.h"
#include "settings/text/wide_text.h"
#include "settings/values/supported_values.h"

namespace {

constexpr int kNoStamp = 256;

const WCHAR* Ini(SettingsContext* ctx) { return GetUserSettingsIniPath(ctx); }
const WCHAR* PrinterSection(SettingsContext* ctx) { return GetSettingsSectionName(ctx); }

void WriteDecimal(const WCHAR* section, const WCHAR* key, int value, const WCHAR* ini) {
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  WriteIniString(section, key, text, ini);
}

// "<key><suffix>" into out (kListKeyChars); false when it does not fit.
bool KeyWithSuffix(WCHAR* out, const WCHAR* key, const WCHAR* suffix) {
  return WideCopy(out, kListKeyChars, key) && WideAppend(out, kListKeyChars, suffix);
}

// Fields that a preset snapshot keeps: the preset and watermark groups.
bool IsSnapshotField(const FieldEntry* e) { return (e->state & (G_PRESET * 3 | G_WATERMARK * 3)) != 0; }

// A snapshot block: the size of its data and the identity of the list entry
// it was taken of (0: not known), then each group field's bytes in
// field-table order. A stamp transfer can add fields to the watermark group,
// so every take measures the group again.
struct SnapshotHeader {
  uint64_t dataSize;
  uint64_t entry;
};

uint64_t SnapshotDataSize(const SettingsContext* ctx) {
  uint64_t total = 0;
  const FieldEntry* rows = static_cast<const FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < TableCount(ctx->fields); ++i)
    if (IsSnapshotField(&rows[i])) total += FieldTypeSize(uint32_t(rows[i].type));
  return total;
}

int PresetIndexOfKey(const WCHAR* key) {
  if (!key) return -1;
  for (int i = 0; i < kMaxPresets; ++i) {
    WCHAR name[kListKeyChars];
    if (lstrcmpW(FormatPresetKey(name, i, 0), key) == 0) return i;
  }
  return -1;
}

// The bytes of every snapshot field of the context's settings, one after the
// other in field-table order, into `out` (SnapshotDataSize bytes).
void CopySnapshotFields(SettingsContext* ctx, BYTE* out) {
  const FieldEntry* rows = static_cast<const FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < TableCount(ctx->fields); ++i) {
    if (!IsSnapshotField(&rows[i])) continue;
    const uint32_t bytes = FieldTypeSize(uint32_t(rows[i].type));
    if (const BYTE* p = GetFieldAddress(ctx, &rows[i])) std::memcpy(out, p, bytes);
    out += bytes;
  }
}

// The snapshot fields of `in` (`size` bytes, as CopySnapshotFields wrote
// them) over the context's settings; a bit field gets only its own bit.
void PutBackSnapshotFields(SettingsContext* ctx, const BYTE* in, uint64_t size) {
  uint64_t used = 0;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < TableCount(ctx->fields); ++i) {
    if (!IsSnapshotField(&rows[i])) continue;
    const uint32_t type = uint32_t(rows[i].type);
    const uint32_t bytes = FieldTypeSize(type);
    // Fields that joined the group after the take are not in the block.
    if (used + bytes > size) break;
    if (BYTE* p = GetFieldAddress(ctx, &rows[i])) {
      if (FieldTypeIsBit(type) && bytes <= 4) {
        uint32_t stored = 0, current = 0;
        std::memcpy(&stored, in + used, bytes);
        std::memcpy(&current, p, bytes);
        const uint32_t mask = 1u << (FieldTypeKind(type) - 16);
        current = (current & ~mask) | (stored & mask);
        std::memcpy(p, &current, bytes);
      } else {
        std::memcpy(p, in + used, bytes);
      }
    }
    used += bytes;
  }
}

void TakeSnapshot(SettingsContext* ctx, int index, uint64_t entry) {
  void*& slot = ctx->workArea->presets[index];
  const uint64_t size = SnapshotDataSize(ctx);
  if (slot && static_cast<SnapshotHeader*>(slot)->dataSize != size) {
    FreeZeroed(slot);
    slot = nullptr;
  }
  if (!slot) slot = AllocZeroed(SIZE_T(sizeof(SnapshotHeader) + size));
  if (!slot) return;
  static_cast<SnapshotHeader*>(slot)->dataSize = size;
  static_cast<SnapshotHeader*>(slot)->entry = entry;
  CopySnapshotFields(ctx, static_cast<BYTE*>(slot) + sizeof(SnapshotHeader));
}

// `entry` 0 puts back whatever the slot holds; another only a snapshot
// taken of that entry.
int PutBackSnapshot(SettingsContext* ctx, int index, uint64_t entry) {
  const void* slot = ctx->workArea->presets[index];
  if (!slot || (entry && static_cast<const SnapshotHeader*>(slot)->entry != entry)) return 0;
  const uint64_t size = static_cast<const SnapshotHeader*>(slot)->dataSize;
  PutBackSnapshotFields(ctx, static_cast<const BYTE*>(slot) + sizeof(SnapshotHeader), size);
  return 1;
}

}  // namespace

// ---- Presets ----

int GetPresetCount(SettingsContext* ctx) { return int(ReadIniInt(PrinterSection(ctx), u"Count", 0, Ini(ctx))); }

WCHAR* FormatPresetKey(WCHAR* buffer, int index, int kind) {
  static const WCHAR* const kSuffix[] = {u"", u"Name", u"Comment"};
  if (buffer) wsprintfW(buffer, u"PresetList%d%s", index, kSuffix[kind >= 0 && kind <= 2 ? kind : 0]);
  return buffer;
}

int AppendPresetListEntry(SettingsContext* ctx, const WCHAR* file, const WCHAR* name, const WCHAR* comment) {
  if (!ctx) return -1;
  // The count is read and raised inside one hold, from what the file holds
  // now: two processes appending at once each get an entry of their own.
  SettingsMutexHold hold(ctx);
  IniWriteGather gather;
  const int n = GetPresetCount(ctx);
  if (n < 0 || n >= kMaxPresets) return -1;
  const WCHAR* values[] = {file, name, comment};
  for (int kind = 0; kind < 3; ++kind) {
    WCHAR key[kListKeyChars];
    WriteIniString(PrinterSection(ctx), FormatPresetKey(key, n, kind), values[kind] ? values[kind] : u"", Ini(ctx));
  }
  WriteDecimal(PrinterSection(ctx), u"Count", n + 1, Ini(ctx));
  TransferPresetSnapshot(ctx, nullptr, 3);
  // One rewrite of the file, before the hold ends.
  return gather.CommitOwn() ? n : -1;
}

int ResetPresetList(SettingsContext* ctx) {
  if (!ctx) return 0;
  WriteIniString(PrinterSection(ctx), u"Count", u"0", Ini(ctx));
  TransferPresetSnapshot(ctx, nullptr, 3);
  return 1;
}

int LoadPreset(SettingsContext* ctx, const WCHAR* presetKey) {
  if (!ctx || !ctx->record || !presetKey) return 0;
  WCHAR path[MAX_PATH + 1] = {};
  ReadIniString(PrinterSection(ctx), presetKey, u"", path, MAX_PATH, Ini(ctx));
  SetContextLastError(ctx, 0);
  const auto before = std::make_unique<SettingsRecord>(*ctx->record);
  // A key without a file, or a file missing, empty or cut short, applies
  // nothing: preset 0's settings or half a set would stand for the preset.
  int read = 0;
  if (RestorePresetFile(ctx, path, kPresetReadFlags, &read) != PresetFileFault::kNone) {
    SetContextLastError(ctx, kSettingsFileUnreadable);
    return 0;
  }
  // What the preset changed opens its rules, as when set by hand: a setting
  // the printer cannot do now (its unit not installed) is settled before the
  // snapshot keeps it.
  ApplyPresetRules(ctx, before.get());
  CheckPresetStamp(ctx);
  // Without a file (a printer installed without its presets) nothing was
  // loaded: a snapshot now would keep the user's own changes as the preset's
  // values, and every later load of the preset would bring them back.
  if (read) TransferPresetSnapshot(ctx, presetKey, 2);
  ValidateModuleSettings(ctx);
  return read;
}

void CheckPresetStamp(SettingsContext* ctx) {
  if (!ctx) return;
  const int stamp = int(GetOptionChoice(ctx, kField_zdmWmID));
  if (GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) && stamp < GetStampCount(ctx)) {
    const uint32_t kind = GetOptionChoice(ctx, kField_zdmWmKind);
    if (kind >= 1 && kind <= 3) {
      LoadStampByIndex(ctx, stamp);
      SetOptionChoice(ctx, kField_zdmWmID, uint32_t(stamp));
    }
  } else {
    SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 0);
    SetOptionValue(ctx, kField_zdmWmID, 0);
  }
}

int LoadPresetByIndex(SettingsContext* ctx, int index) {
  if (index < 0 || index >= kMaxPresets) return 0;
  WCHAR key[kListKeyChars];
  return LoadPreset(ctx, FormatPresetKey(key, index, 0));
}

int ApplyPresetRules(SettingsContext* ctx, const SettingsRecord* before) {
  return ApplyActionsKeepingSetValues(ctx, before, IsSnapshotField);
}

int LoadPresetFieldsOfRecord(SettingsContext* ctx, SettingsRecord* source) {
  if (!ctx || !ctx->fields || !source) return 0;
  std::vector<BYTE> block(size_t(SnapshotDataSize(ctx)));
  SettingsRecord* own = ctx->record;
  ctx->record = source;
  CopySnapshotFields(ctx, block.data());
  ctx->record = own;
  PutBackSnapshotFields(ctx, block.data(), block.size());
  return 1;
}

int TransferPresetSnapshot(SettingsContext* ctx, const WCHAR* presetKey, int op) {
  if (!ctx || !ctx->workArea) return 0;
  void** presets = ctx->workArea->presets;
  if (op == 0 || op == 3) {
    for (int i = 0; i < kPresetBuffers; ++i) {
      if (op == 3) FreeZeroed(presets[i]);
      presets[i] = nullptr;
    }
    return 0;
  }
  const int index = PresetIndexOfKey(presetKey);
  if (index < 0 || !ctx->fields) return 0;
  if (op == 2) TakeSnapshot(ctx, index, 0);
  return op == 1 ? PutBackSnapshot(ctx, index, 0) : 0;
}

int TakePresetSnapshotOf(SettingsContext* ctx, const WCHAR* presetKey, uint64_t entry) {
  if (!ctx || !ctx->workArea || !ctx->fields) return 0;
  const int index = PresetIndexOfKey(presetKey);
  if (index >= 0) TakeSnapshot(ctx, index, entry);
  return 0;
}

int PutBackPresetSnapshotOf(SettingsContext* ctx, const WCHAR* presetKey, uint64_t entry) {
  if (!ctx || !ctx->workArea || !ctx->fields || !entry) return 0;
  const int index = PresetIndexOfKey(presetKey);
  return index >= 0 ? PutBackSnapshot(ctx, index, entry) : 0;
}

// ---- Quality lists ----

int GetQualityListCount(SettingsContext* ctx) {
  return int(ReadIniInt(PrinterSection(ctx), u"QualityCount", 0, Ini(ctx)));
}

WCHAR* FormatQualityKey(WCHAR* buffer, int index) {
  if (buffer) wsprintfW(buffer, u"QualityList%d", index);
  return buffer;
}

int LoadQualityListName(SettingsContext* ctx, const WCHAR* key) {
  if (!ctx || !key) return 0;
  WCHAR nameKey[kListKeyChars];
  if (!KeyWithSuffix(nameKey, key, u"Name")) return 0;
  WCHAR name[MAX_PATH + 1] = {};
  ReadIniString(PrinterSection(ctx), nameKey, u"", name, MAX_PATH, Ini(ctx));
  return SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmUserSetName), name) ? 1 : 0;
}

int LoadQualityFileByKey(SettingsContext* ctx, const WCHAR* key) {
  if (!ctx || !key) return 0;
  WCHAR path[MAX_PATH + 1] = {};
  ReadIniString(PrinterSection(ctx), key, u"", path, MAX_PATH, Ini(ctx));
  int loaded = RestoreSettingsFromFile(ctx->printer, path, kTransferQuality, ctx);
  // The graphics library prints with the set; its name is for the dialogs.
  if (GetHostLibrary() != kHostGraphics) LoadQualityListName(ctx, key);
  return loaded;
}

int LoadQualityFileByIndex(SettingsContext* ctx, int index) {
  WCHAR key[kListKeyChars];
  return LoadQualityFileByKey(ctx, FormatQualityKey(key, index));
}

int SaveQualityFileByKey(SettingsContext* ctx, const WCHAR* key) {
  if (!ctx || !key) return 0;
  WCHAR path[MAX_PATH + 1] = {};
  ReadIniString(PrinterSection(ctx), key, u"", path, MAX_PATH, Ini(ctx));
  return SaveSettingsToFile(ctx->printer, path, kTransferQuality, ctx);
}

int SaveQualityFileByIndex(SettingsContext* ctx, int index) {
  WCHAR key[kListKeyChars];
  FormatQualityKey(key, index);
  // The user-interface library keeps the list's name with the file.
  if (auto save = GetLibraryHooks().saveQualityFile) return save(ctx, key);
  return SaveQualityFileByKey(ctx, key);
}

int LoadQualityList(SettingsContext* ctx, const WCHAR* key) {
  if (!ctx || !key) return 0;
  WCHAR path[MAX_PATH + 1] = {};
  ReadIniString(PrinterSection(ctx), key, u"", path, MAX_PATH, Ini(ctx));
  WCHAR copy[MAX_PATH + 1] = {};
  WCHAR quality[MAX_PATH + 1] = {};
  const WCHAR* file = path;
  if (GetUserCopyFilePath(copy, path, MAX_PATH, ctx) && SetQualityFileExtension(quality, copy, MAX_PATH))
    file = quality;
  int loaded = RestoreSettingsFromFile(ctx->printer, file, kTransferImport | kTransferQuality, ctx);
  LoadQualityListName(ctx, key);
  return loaded;
}

int LoadQualityListByIndex(SettingsContext* ctx, int index) {
  WCHAR key[kListKeyChars];
  return LoadQualityList(ctx, FormatQualityKey(key, index));
}

// ---- Stamps ----

int GetStampCount(SettingsContext* ctx) {
  if (!ctx) return 0;
  return int(ReadIniInt(GetLanguageSection(ctx), u"StampCount", 0, Ini(ctx)));
}

int SetStampCount(SettingsContext* ctx, int count) {
  if (!ctx) return 0;
  WriteDecimal(GetLanguageSection(ctx), u"StampCount", count, Ini(ctx));
  return 1;
}

WCHAR* FormatStampSection(WCHAR* buffer, int index, SettingsContext* ctx) {
  if (buffer) wsprintfW(buffer, u"%s%d%s", kStampSectionPrefix, index, GetLanguageSection(ctx));
  return buffer;
}

int TransferIniFileSection(SettingsContext* ctx, const WCHAR* file, const WCHAR* section, DWORD flags, bool save) {
  if (!ctx || !ctx->workArea || !section || !file) return 0;
  ContextWorkArea* area = ctx->workArea;
  // The path may live in the work area, which the section switch must not touch.
  WCHAR path[MAX_PATH + 1] = {};
  lstrcpynW(path, file, MAX_PATH + 1);
  GetPrinterSection(ctx);
  lstrcpynW(area->savedSection, area->printerName, kSectionChars);
  lstrcpynW(area->printerName, section, kNameChars);
  WCHAR ini[MAX_PATH + 1] = {};
  lstrcpynW(ini, file, MAX_PATH + 1);
  int result = save ? SaveSettingsToFile(ctx->printer, ini, flags, ctx)
                    : RestoreSettingsFromFile(ctx->printer, ini, flags, ctx);
  lstrcpynW(area->printerName, area->savedSection, kNameChars);
  return result;
}

int TransferUserIniSection(SettingsContext* ctx, const WCHAR* section, DWORD flags, bool save) {
  return ctx ? TransferIniFileSection(ctx, Ini(ctx), section, flags, save) : 0;
}

int LoadStampByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  WCHAR section[kSectionChars];
  int result = TransferUserIniSection(ctx, FormatStampSection(section, index, ctx), kTransferStamp, false);
  SetOptionChoice(ctx, kField_zdmWmID, uint32_t(index));
  return result;
}

int SaveStampByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  // The count and the stamp's section in one hold: a count another process
  // raised meanwhile is never lowered.
  SettingsMutexHold hold(ctx);
  IniWriteGather gather;
  const bool raisesCount = index != kNoStamp && index >= GetStampCount(ctx);
  SetOptionChoice(ctx, kField_zdmWmID, uint32_t(index));
  WCHAR section[kSectionChars];
  int result = TransferUserIniSection(ctx, FormatStampSection(section, index, ctx), kTransferStamp, true);
  // The section before the count that takes it in: the transfer may write
  // the file on its own, and a process stopped between the two then leaves
  // a section past the count (as a delete leaves one), never a count that
  // lists a blank stamp or the stale section of one deleted.
  if (raisesCount && result) SetStampCount(ctx, index + 1);
  // Both in one rewrite where the transfer left them, before the hold ends.
  if (!gather.CommitOwn()) result = 0;
  TransferPresetSnapshot(ctx, nullptr, 3);
  return result;
}

int AddStamp(SettingsContext* ctx) {
  if (!ctx) return -1;
  SettingsMutexHold hold(ctx);
  const int index = GetStampCount(ctx);
  if (index < 0 || index >= kMaxListedStamps) return -1;
  return SaveStampByIndex(ctx, index) ? index : -1;
}

void ReloadSelectedStamp(SettingsContext* ctx) {
  if (!ctx || !GetOptionValue(ctx, kField_zdmFuncSelectWaterMark)) return;
  // A stamp deleted since the settings were kept prints no stamp, as a
  // preset's does: another stamp in its place is one nobody chose. (Stamp
  // 256 is kept apart from the list.)
  const int stamp = int(GetOptionChoice(ctx, kField_zdmWmID));
  if (stamp != kNoStamp && stamp >= GetStampCount(ctx)) {
    SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 0);
    SetOptionValue(ctx, kField_zdmWmID, 0);
    return;
  }
  if (!IsValueInOptionList(kField_zdmWmKind, int32_t(GetOptionValue(ctx, kField_zdmWmKind)))) return;
  LoadStampByIndex(ctx, stamp);
}

WCHAR* GetDefaultFontName(SettingsContext* ctx, WCHAR* buffer) {
  if (!buffer) return buffer;
  lstrcpynW(buffer, IsJapaneseResourceLanguage(ctx) ? u"ＭＳ Ｐゴシック" : u"Arial", 32);
  return buffer;
}

int ApplySelectedQualityList(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || GetOptionValue(ctx, kField_zdmUseUserMacro) != 1) return 1;
  uint32_t selected = uint32_t(GetOptionValue(ctx, kField_zdmUserPrintMacro));
  if (selected < 32 || selected >= 40) return 1;
  WCHAR key[32];
  FormatQualityKey(key, int(selected - 32));
  std::unique_ptr<WCHAR[]> file(new (std::nothrow) WCHAR[MAX_PATH]());
  if (!file) return 0;
  ReadIniString(GetPrinterSection(ctx), key, u"", file.get(), MAX_PATH, GetUserSettingsIniPath(ctx));
  RestoreSettingsFromFile(ctx->printer, file.get(), 0x1010, ctx);
  file.reset();
  if (GetLibraryVariant().loadsQualityListName && (ctx->workArea->loadFlags & 0x80000))
    LoadQualityListName(ctx, key);
  return 1;
}
