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

bool IsText(uint32_t type) {
  uint32_t kind = FieldTypeKind(type);
  return kind >= 7 && kind <= 12;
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

int TransferPrinterFieldRange(const WCHAR* file, DWORD flags, SettingsContext* ctx, const WCHAR* section, WCHAR*,
                              uint16_t firstId, uint16_t lastId) {
  if (!(flags & 2) || !ctx) return 0;
  int ok = 1;
  for (uint32_t id = firstId; id <= lastId; ++id) {
    FieldEntry* entry = FindFieldDescriptor(ctx, uint16_t(id));
    if (!entry || !entry->extra || !entry->extra->name) continue;
    if (IsText(uint32_t(entry->type))) {
      WCHAR text[260] = {};
      GetFieldString(ctx, entry, text);
      ok &= WriteIniString(section, entry->extra->name, text, file) ? 1 : 0;
    } else {
      WCHAR text[24];
      wsprintfW(text, u"%lu", static_cast<unsigned long>(GetFieldValue(ctx, entry)));
      ok &= WriteIniString(section, entry->extra->name, text, file) ? 1 : 0;
    }
  }
  return ok;
}
