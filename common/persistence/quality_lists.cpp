// Quality-list keys and names.
#include "persistence/quality_lists.h"
#include "persistence/ini_access.h"
#include "persistence/settings_locations.h"
#include "settings/wide_text.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

WCHAR* FormatQualityKey(WCHAR* buffer, int index) {
  // Index 3 gives "QualityList3"; a null buffer is passed back untouched.
  if (buffer) wsprintfW(buffer, u"QualityList%d", index);
  return buffer;
}

int LoadQualityListName(SettingsContext* ctx, const WCHAR* key) {
  if (!ctx || !key) return 0;
  WCHAR nameKey[64] = {};
  // "QualityList3" becomes "QualityList3Name"; a key that cannot be built ends here, with the
  // field unchanged.
  if (!WideCopy(nameKey, 64, key) || !WideAppend(nameKey, 64, u"Name")) return 0;
  WCHAR name[MAX_PATH] = {};
  // A missing key is no failure: the default text then replaces the field's earlier name.
  ReadIniString(GetPrinterSection(ctx), nameKey, u"", name, MAX_PATH, GetUserSettingsIniPath(ctx));
  return SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmUserSetName), name) ? 1 : 0;
}
