// Settings files. Only the writing of headers and field ranges is here; the
// reading, checks and restores come with the settings-file operations.
#include "persistence/settings_files.h"
#include "persistence/ini_access.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/field_type.h"

namespace {

void WriteNumber(const WCHAR* section, const WCHAR* key, uint64_t value, const WCHAR* file) {
  WCHAR text[24];
  wsprintfW(text, u"%lu", static_cast<unsigned long>(value));
  WriteIniString(section, key, text, file);
}

}  // namespace

int WriteSettingsFileHeader(const WCHAR* file, const WCHAR*, SettingsContext* ctx, const WCHAR* section, void*,
                            int headerOnly) {
  if (!file || !ctx || !ctx->modelInfo) return 0;
  WriteNumber(section, u"ZstVersion", ctx->modelInfo->settingsFileVersion, file);
  if (headerOnly) return 1;
  WriteNumber(section, u"ZstMachine", ctx->modelInfo->modelCode, file);
  WriteNumber(section, u"ZstLanguage", GetOptionValue(ctx, kField_zdmLanguageID), file);
  WriteNumber(section, u"ZstOSKind", GetOptionValue(ctx, kField_zdmOSKind), file);
  return 1;
}

