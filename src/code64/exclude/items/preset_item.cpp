// Status item 56: the user's stored presets, selected by number, and the
// name and comment of one of them.
#include <cstring>

#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/option_helpers.h"
#include "settings/text/ansi_text.h"

namespace {

// Selects a stored preset by its number and reads back the name and comment of one. Record numbers
// count from 1, while kField_zdmPresetNo and the ini keys count from 0, so each handler shifts by
// one. Setting a preset stores the index, loads the preset and saves the settings, in that order;
// reading takes the texts from the user's ini file and loads nothing.
constexpr int32_t kPresetRecordSize = 824;
constexpr size_t kNumberAt = 816;
constexpr uint32_t kCapsPresetNumbers = 85;
constexpr int32_t kApiVersionCurrentPreset = 14;
constexpr uint32_t kNoPreset = 255;

// Reads the key of the preset's entry into an ANSI slot of the record.
void ReadPresetText(SettingsContext* ctx, int index, int kind, BYTE* slot, size_t bytes) {
  WCHAR key[40];
  FormatPresetKey(key, index, kind);
  WCHAR text[kPresetCommentBytes + 1] = {};
  ReadIniString(GetSettingsSectionName(ctx), key, u"", text, DWORD(bytes), GetUserSettingsIniPath(ctx));
  // One byte is held back for the terminator, which the next line writes in the slot's last place
  // whatever the text's length.
  WideToAnsi(reinterpret_cast<char*>(slot), text, int(bytes - 1));
  slot[bytes - 1] = 0;
}

// A stored comment keeps its line breaks as a backslash and "n".
void RestoreLineBreaks(char* text) {
  // Two characters are replaced by two, so the text keeps its length and can be changed in place.
  // The test of p[1] ends the loop before a lone last character.
  for (char* p = text; p[0] && p[1]; ++p)
    if (p[0] == '\\' && p[1] == 'n') {
      p[0] = '\r';
      p[1] = '\n';
      ++p;
    }
}

}  // namespace

int SetPresetItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (version < 2 || IsRecordVersionAboveApi(id, version)) return -1;
  uint32_t number = RecordWord(record, kNumberAt);
  // Number 0 is refused here, although GetPresetItem takes it as the current preset.
  if (number < 1 || number > uint32_t(GetPresetCount(ctx))) return -1;
  SetOptionValue(ctx, kField_zdmPresetNo, number - 1);
  LoadPresetByIndex(ctx, int(number) - 1);
  SaveBlockCSettings(ctx);
  return 1;
}

int VerifyPresetItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  return FieldWord(ctx, kField_zdmPresetNo) == RecordWord(record, kNumberAt) - 1 ? 1 : -1;
}

int GetPresetItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  int32_t presets = GetCapsOfContext(ctx, kCapsPresetNumbers, nullptr);
  if (presets == -1 || presets == 0) return -1;
  if (!record) return kPresetRecordSize;
  if (IsRecordVersionAboveApi(id, NormalizeRecordVersion(id, version))) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  uint32_t number = RecordWord(record, kNumberAt);
  // Number 0 asks for the current preset and needs interface version 14; other numbers must not
  // exceed the preset count.
  if ((number == 0 && GetCurrentApiVersion() < kApiVersionCurrentPreset) ||
      (number != 0 && number > uint32_t(GetPresetCount(ctx)))) {
    SetContextApiLastError(ctx, kApiErrorRefused);
    return -1;
  }
  if (number == 0) number = uint32_t(int8_t(GetOptionValue(ctx, kField_zdmPresetNo)) + 1);
  if (number == kNoPreset) return kPresetRecordSize;
  auto* bytes = static_cast<BYTE*>(record);
  ReadPresetText(ctx, int(number) - 1, 1, bytes + kPresetNameAt, kPresetNameBytes);
  ReadPresetText(ctx, int(number) - 1, 2, bytes + kPresetCommentAt, kPresetCommentBytes);
  RestoreLineBreaks(reinterpret_cast<char*>(bytes + kPresetCommentAt));
  return kPresetRecordSize;
}
