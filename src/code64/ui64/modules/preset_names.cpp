// Preset names read from the user-settings INI.
#include "ui64/modules/preset_names.h"
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/option_helpers.h"

namespace {

constexpr int kPresetNameChars = 260;
constexpr int kPresetNameKeyChars = 64;

std::u16string PresetName(SettingsContext* ctx, int index) {
  WCHAR key[kPresetNameKeyChars];
  WCHAR name[kPresetNameChars] = {};
  // The name buffer starts empty and the default is empty, so presets without a stored name
  // compare equal to each other.
  ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, index, 1), u"", name, kPresetNameChars,
                GetUserSettingsIniPath(ctx));
  return name;
}

}  // namespace

int FindPresetByName(SettingsContext* ctx, const WCHAR* name, int preferred) {
  if (!ctx || !name) return -1;
  int found = -1;
  for (int i = 0, n = GetPresetCount(ctx); i < n; ++i) {
    if (PresetName(ctx, i) != name) continue;
    // With names A, B, A, a `preferred` of 2 returns 2, while 1 or -1 falls back to the first
    // match, 0.
    if (i == preferred) return i;
    if (found < 0) found = i;
  }
  return found;
}

int PostDuplicatePresetNotice(SettingsContext* ctx, HWND dialog, int named) {
  if (!ctx) return -1;
  std::vector<std::u16string> names;
  for (int i = 0, n = GetPresetCount(ctx); i < n; ++i) names.push_back(PresetName(ctx, i));
  int found = -1;
  // The lowest i decides, not the lowest j: for A, B, B, A the pair 0 and 3 is met first, so 3 is
  // found, not 2.
  for (size_t i = 0; i < names.size() && found < 0; ++i)
    for (size_t j = i + 1; j < names.size() && found < 0; ++j)
      if (names[i] == names[j]) found = int(j);
  if (found < 0) return -1;
  // For A, B, A the search finds 2, but `named` 0 has a twin and replaces it; `named` 1 has none
  // and leaves 2.
  if (named >= 0 && size_t(named) < names.size())
    for (size_t i = 0; i < names.size(); ++i)
      if (i != size_t(named) && names[i] == names[size_t(named)]) {
        found = named;
        break;
      }
  // Posted rather than sent, so the caller finishes its own work before the dialog handles the
  // notice.
  PostMessageW(dialog, kDuplicatePresetNotice, WPARAM(found), 0);
  return found;
}
