// The bidi INI copy and the "BidiFlag" printer-data value.
#include "persistence/bidi_settings.h"
#include "persistence/ini_access.h"
#include "persistence/settings_locations.h"
#include "settings/context.h"

namespace {

constexpr WCHAR kBidiFlag[] = u"BidiFlag";

bool BidiIniPath(SettingsContext* ctx, WCHAR* path) {
  return MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, ctx) && path[0];
}

}  // namespace

int IsBidiSettingsFlagOn(SettingsContext* ctx) {
  WCHAR path[MAX_PATH] = {};
  if (!ctx || !BidiIniPath(ctx, path)) return 0;
  return ReadIniInt(GetPrinterSection(ctx), kBidiFlag, 0, path) != 0;
}

// The settings-file restore that brings the copy in is not available yet, so
// nothing is restored and the copy stays in the file.
int LoadBidiSettings(SettingsContext*) { return 0; }

int RewriteBidiFlag(SettingsContext* ctx) {
  if (!ctx) return 0;
  DWORD value = 0, type = 0, needed = 0;
  if (GetPrinterDataW(ctx->printer, kBidiFlag, &type, reinterpret_cast<BYTE*>(&value), sizeof(value), &needed) !=
      ERROR_SUCCESS)
    return 0;
  return SetPrinterDataW(ctx->printer, kBidiFlag, type, reinterpret_cast<BYTE*>(&value), sizeof(value)) ==
         ERROR_SUCCESS;
}

int ClearBidiSettings(SettingsContext* ctx) {
  WCHAR path[MAX_PATH] = {};
  if (ctx && BidiIniPath(ctx, path)) WritePrivateProfileStringW(GetPrinterSection(ctx), nullptr, nullptr, path);
  return 1;
}
