// The sections stored settings are filed under: the printer's name, the
// driver's name and the two-letter language code.
#include <initializer_list>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"

namespace {

// Names are fetched once per context; a name already present is kept.
void FetchPrinterNames(SettingsContext* ctx) {
  // A failed query leaves the work area as it was, so a name that is still empty is asked for
  // again at the next call. The block is freed right after caching, so nothing may keep a pointer
  // into it.
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(ctx->printer, 2));
  if (!info) return;
  CachePrinterInfo(info, ctx);
  FreeZeroed(info);
}

// GetLanguageSection and LoadHelpLanguageCode share this one buffer. A pointer obtained from
// either shows the code stored last.
WCHAR* KeepLanguageCode(SettingsContext* ctx, const WCHAR* code) {
  WideCopy(ctx->workArea->languageCode, kLanguageCodeChars, code);
  return ctx->workArea->languageCode;
}

}  // namespace

WCHAR* GetPrinterSection(SettingsContext* ctx) {
  // An empty name means not fetched yet. If the query fails, the caller gets an empty string, not
  // null.
  if (!ctx->workArea->printerName[0]) FetchPrinterNames(ctx);
  return ctx->workArea->printerName;
}

WCHAR* GetDriverName(SettingsContext* ctx) {
  ContextWorkArea* area = ctx->workArea;
  if (!area->driverName[0]) FetchPrinterNames(ctx);
  // The model's default is stored in the work area like a fetched name, so later calls here find
  // it and do not query the printer again.
  if (!area->driverName[0]) WideCopy(area->driverName, kNameChars, ctx->modelInfo->defaultDriverName);
  return area->driverName;
}

WCHAR* GetLanguageSection(SettingsContext* ctx) { return KeepLanguageCode(ctx, GetLanguageCode(ctx)); }

WCHAR* GetSharedSection(SettingsContext* ctx) { return GetLanguageSection(ctx); }

// Unlike GetLanguageSection, this leaves the work area's language code untouched.
const WCHAR* GetColorProfileSection(SettingsContext* ctx) { return GetLanguageCode(ctx); }

WCHAR* LoadHelpLanguageCode(SettingsContext* ctx) { return KeepLanguageCode(ctx, GetHelpFileLanguageCode(ctx)); }

WCHAR* GetSettingsSectionName(SettingsContext* ctx) { return GetPrinterSection(ctx); }

void LoadChapterLimits(SettingsContext* ctx) {
  const WCHAR* section = GetSettingsSectionName(ctx);
  const WCHAR* path = GetUserSettingsIniPath(ctx);
  if (!section || !path) return;
  for (uint16_t id : {uint16_t(kField_wdmChapterMax), uint16_t(kField_wdmChapterTrayMax)}) {
    const FieldEntry* entry = FindFieldDescriptor(ctx, id);
    // A field without a descriptor or an INI key is skipped and keeps its present value.
    if (entry && entry->iniKey) SetOptionValue(ctx, id, ReadIniInt(section, entry->iniKey, 0, path));
  }
}
