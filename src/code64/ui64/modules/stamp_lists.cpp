// Stamps on the user-interface side. Stamps are sections "Stamp%d%s" of the
// user-settings INI, of the model-list INI and of a package's main file.
#include "ui64/modules/stamp_lists.h"
#include <string>
#include <string_view>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/services/entry_hash.h"

namespace {

int LoadStampOfFile(SettingsContext* ctx, const WCHAR* file, int index) {
  if (!ctx || !file) return 0;
  WCHAR section[kSectionChars];
  return TransferIniFileSection(ctx, file, FormatStampSection(section, index, ctx), kTransferStamp, false);
}
}  // namespace

int DeleteStampByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  // The stamps after it move down and the count drops in one hold, by the
  // count the file holds now, and in one rewrite of the file: a process
  // stopped on the way leaves the list as it was or as the delete leaves
  // it, never a stamp listed twice. So every section is read before the
  // first write (a read of a whole section writes what is gathered), and
  // each moves as stored, every value of it, but its place.
  SettingsMutexHold hold(ctx);
  const int count = GetStampCount(ctx);
  if (index < 0 || index >= count) return 0;
  const WCHAR* placeKey = GetFieldIniKey(ctx, kField_zdmWmID);
  const std::u16string place = placeKey ? std::u16string(placeKey) + u'=' : std::u16string();
  WCHAR section[kSectionChars];
  std::vector<std::u16string> moved;  // each later stamp's lines, each ended by a zero
  std::vector<WCHAR> entries(kIniSectionTextSize, 0);
  for (int n = index + 1; n < count; ++n) {
    const DWORD length = ReadIniSectionEntries(FormatStampSection(section, n, ctx), entries.data(),
                                               DWORD(entries.size()) - 1, GetUserSettingsIniPath(ctx));
    std::u16string lines;
    for (DWORD at = 0; at < length && entries[at];) {
      const std::u16string line(entries.data() + at);
      at += DWORD(line.size()) + 1;
      const bool isPlace = !place.empty() && line.compare(0, place.size(), place) == 0;
      if (isPlace) {
        WCHAR number[16];
        wsprintfW(number, u"%d", n - 1);
        lines += place + number;
      } else {
        lines += line;
      }
      lines += u'\0';
    }
    moved.push_back(lines);
  }
  IniWriteGather gather;
  for (int n = index + 1; n < count; ++n)
    WriteIniSectionEntries(FormatStampSection(section, n - 1, ctx), (moved[size_t(n - index - 1)] + u'\0').c_str(),
                           GetUserSettingsIniPath(ctx));
  SetStampCount(ctx, count - 1);
  // A rewrite that fails leaves the file as it was.
  const int written = gather.CommitOwn();
  TransferPresetSnapshot(ctx, nullptr, 3);
  return written;
}

uint64_t StampEntryHash(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  WCHAR section[kSectionChars];
  std::vector<WCHAR> entries(kIniSectionTextSize, 0);
  const DWORD length = ReadIniSectionEntries(FormatStampSection(section, index, ctx), entries.data(),
                                             DWORD(entries.size()) - 1, GetUserSettingsIniPath(ctx));
  // Its own place is no value of the stamp: a stamp moved down by a delete
  // keeps its hash.
  const WCHAR* placeKey = GetFieldIniKey(ctx, kField_zdmWmID);
  const std::u16string place = placeKey ? std::u16string(placeKey) + u'=' : std::u16string();
  uint64_t hash = kEntryHashStart;
  for (DWORD at = 0; at < length && entries[at];) {
    const WCHAR* line = entries.data() + at;
    const DWORD chars = DWORD(std::char_traits<WCHAR>::length(line));
    if (place.empty() || std::u16string_view(line, chars).substr(0, place.size()) != place)
      hash = HashEntryText(hash, line, chars);
    at += chars + 1;
  }
  return hash;
}

void RefreshStampsAfterUpgrade(SettingsContext* ctx) {
  if (!ctx) return;
  // Each stamp stored again where it was read: no other process's delete
  // between the two.
  SettingsMutexHold hold(ctx);
  SettingsUndoScope undo(ctx);
  const int count = GetStampCount(ctx);
  for (int n = 0; n < count; ++n) {
    LoadStampByIndex(ctx, n);
    SaveStampByIndex(ctx, n);
  }
}

int GetModelStampCount(SettingsContext* ctx) {
  return int(ReadIniInt(GetLanguageSection(ctx), u"StampCount", 0, GetModelListIniPath(ctx)));
}

int LoadModelStampByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  WCHAR file[MAX_PATH + 1] = {};
  lstrcpynW(file, GetModelListIniPath(ctx), MAX_PATH + 1);
  return LoadStampOfFile(ctx, file, index);
}

int GetPackageStampCount(const WCHAR* file, const WCHAR* section, SettingsContext*) {
  if (!file || !section) return 0;
  return int(ReadIniInt(section, u"StampCount", 0, file));
}

int LoadPackageStampByIndex(const WCHAR* file, int index, SettingsContext* ctx) {
  return LoadStampOfFile(ctx, file, index);
}
