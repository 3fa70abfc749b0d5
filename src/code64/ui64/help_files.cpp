// The help file path of the pages.
#include "ui64/help_files.h"
#include "persistence/registry_access.h"
#include "persistence/settings_locations.h"
#include "settings/context.h"
#include "settings/wide_text.h"
#include "ui64/printer_data_registration.h"

int TakeHelpFileNamePart(const WCHAR* value, WCHAR* name, size_t capacity) {
  if (!name || capacity == 0) return 0;
  name[0] = 0;
  if (!value || !value[0]) return 0;
  for (const WCHAR* p = value; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':' || (p[0] == u'.' && p[1] == u'.')) return 0;
  return WideCopy(name, capacity, value) ? 1 : 0;
}

WCHAR* GetHelpFilePath(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return nullptr;
  WCHAR* path = ctx->workArea->helpFilePath;
  path[0] = 0;
  WCHAR value[MAX_PATH] = {}, name[MAX_PATH] = {};
  if (ReadHelpFileName(value, sizeof value, ctx) && TakeHelpFileNamePart(value, name, MAX_PATH)) {
    // Once printer data gave a usable name there is no way back to the library's path: if joining
    // folder and name fails, the path is returned empty.
    if (!WideCopy(path, MAX_PATH, GetDriverDirectory(ctx)) || !WideAppend(path, MAX_PATH, name)) path[0] = 0;
    return path;
  }
  // The help file lies beside the localized resource library, under its name.
  const WCHAR* library = GetLocalizedResourceDllPath(ctx);
  const size_t length = WideLength(library);
  // With fewer than three characters, length - 3 would wrap below zero.
  if (length < 3 || !WideCopy(path, MAX_PATH, library)) return path;
  // Replaces the last three characters in place, so the library path must end in a three-letter
  // extension. For a length of 20 the new letters go to 17 to 19 and the terminator to 20, hence
  // capacity 4.
  WideCopy(path + length - 3, 4, UsesHtmlHelpFile(ctx) ? u"chm" : u"hlp");
  return path;
}
