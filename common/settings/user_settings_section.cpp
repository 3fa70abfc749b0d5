// The printer section of the user-settings INI and the chapter limits.
#include "settings/user_settings_section.h"
#include <initializer_list>
#include "persistence/ini_access.h"
#include "persistence/settings_locations.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

// Reads the two chapter limits from the printer's INI section into their option fields, with
// section name and file path both taken from the context.
WCHAR* GetSettingsSectionName(SettingsContext* ctx) { return GetPrinterSection(ctx); }

void LoadChapterLimits(SettingsContext* ctx) {
  const WCHAR* path = GetUserSettingsIniPath(ctx);
  const WCHAR* section = GetSettingsSectionName(ctx);
  for (uint16_t id : {kField_wdmChapterMax, kField_wdmChapterTrayMax}) {
    FieldEntry* entry = FindFieldDescriptor(ctx, id);
    // A field without a descriptor or INI key is skipped and keeps its value.
    if (entry && entry->iniKey) SetFieldValue(ctx, entry, ReadIniInt(section, entry->iniKey, 0, path));
  }
}
