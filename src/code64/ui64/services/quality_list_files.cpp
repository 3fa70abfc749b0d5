// Quality lists on the user-interface side.
#include "ui64/services/quality_list_files.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/message_box_forms.h"

namespace {
constexpr int kQualityKeyChars = 64;
}  // namespace

int UiSaveQualityFileByKey(SettingsContext* ctx, const WCHAR* key) {
  if (!ctx || !key) return 0;
  // The name goes with the settings: a file that kept nothing keeps its name.
  const int saved = SaveQualityFileByKey(ctx, key);
  if (!saved) return 0;
  WCHAR nameKey[kQualityKeyChars], name[MAX_PATH + 1] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmUserSetName), name);
  // The name is written only if the key and its suffix both fit into nameKey. The result is still
  // that of the save, because the settings are stored by then.
  if (WideCopy(nameKey, kQualityKeyChars, key) && WideAppend(nameKey, kQualityKeyChars, u"Name"))
    WriteIniString(GetPrinterSection(ctx), nameKey, name, GetUserSettingsIniPath(ctx));
  return saved;
}

int SaveQualitySettingsByIndex(SettingsContext* ctx, int index) {
  WCHAR key[kQualityKeyChars];
  // Goes straight to the common save, so the "<key>Name" entry stays as it is.
  // ImportServerUserLists depends on this: it copies the server's names first and then saves each
  // quality through here.
  return SaveQualityFileByKey(ctx, FormatQualityKey(key, index));
}

int UiLoadQualityFileByIndex(SettingsContext* ctx, int index, bool* stopped) {
  *stopped = false;
  if (!ctx) return 0;
  // The result is held back so that the context's last error can be read directly after the load,
  // before another call can change it.
  const int loaded = LoadQualityFileByIndex(ctx, index);
  *stopped = GetContextLastError(ctx) == kSettingsFileDamaged;
  return loaded;
}

void TellQualityFileStopsEarly(SettingsContext* ctx, HWND owner, int index) {
  if (!ctx) return;
  WCHAR key[kQualityKeyChars], path[MAX_PATH + 1] = {};
  // The default is empty, so a list without an entry gives the message an empty path.
  ReadIniString(GetPrinterSection(ctx), FormatQualityKey(key, index), u"", path, MAX_PATH, GetUserSettingsIniPath(ctx));
  ShowMessageWithText(ctx, owner, kString_SettingsFileStopsEarly, path);
}

bool QualityListNamesFile(SettingsContext* ctx, int index) {
  if (!ctx) return false;
  WCHAR key[kQualityKeyChars], path[MAX_PATH + 1] = {};
  ReadIniString(GetPrinterSection(ctx), FormatQualityKey(key, index), u"", path, MAX_PATH, GetUserSettingsIniPath(ctx));
  // Only the entry's text is tested; whether the file exists is not looked at.
  return path[0] != 0;
}

int LoadQualityNameByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  WCHAR key[kQualityKeyChars], path[MAX_PATH + 1] = {}, copy[MAX_PATH + 1] = {}, quality[MAX_PATH + 1] = {};
  WCHAR name[MAX_PATH + 1] = {};
  ReadIniString(GetPrinterSection(ctx), FormatQualityKey(key, index), u"", path, MAX_PATH, GetUserSettingsIniPath(ctx));
  // The name comes from the user's copy of the file, not from the listed path itself. If a step
  // fails, name keeps its zeroed start.
  if (path[0] && GetUserCopyFilePath(copy, path, MAX_PATH, ctx) && SetQualityFileExtension(quality, copy, MAX_PATH))
    ReadIniString(GetLanguageSection(ctx), u"qualityname", u"", name, MAX_PATH, quality);
  // The field is set even when name is empty, otherwise the name of the previously loaded quality
  // would remain in it.
  return SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmUserSetName), name) ? 1 : 0;
}

void RefreshQualityFilesAfterUpgrade(SettingsContext* ctx) {
  if (!ctx) return;
  // Must be opened before the first load, because the loads in the loop replace the current
  // settings that the scope has to bring back.
  SettingsUndoScope undo(ctx);
  const int count = GetQualityListCount(ctx);
  for (int n = 0; n < count; ++n) {
    // Both loads come before the save, which stores whatever the context holds at that moment.
    LoadQualityListByIndex(ctx, n);
    LoadQualityFileByIndex(ctx, n);
    SaveQualityFileByIndex(ctx, n);
  }
}
