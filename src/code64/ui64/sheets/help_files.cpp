// The help file path of the pages.
#include "ui64/sheets/help_files.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/sheets/help_file_name.h"

WCHAR* GetHelpFilePath(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return nullptr;
  WCHAR* path = ctx->workArea->helpFilePath;
  path[0] = 0;
  WCHAR value[MAX_PATH] = {}, name[MAX_PATH] = {};
  if (ReadHelpFileName(value, sizeof value, ctx) && TakeHelpFileNamePart(value, name, MAX_PATH)) {
    // When either step fails the path is emptied, so no half-built path is returned, and the
    // library below is not tried instead.
    if (!WideCopy(path, MAX_PATH, GetDriverDirectory(ctx)) || !WideAppend(path, MAX_PATH, name)) path[0] = 0;
    return path;
  }
  // The help file lies beside the localized resource library, under its name.
  const WCHAR* library = GetLocalizedResourceDllPath(ctx);
  const size_t length = WideLength(library);
  if (length < 3 || !WideCopy(path, MAX_PATH, library)) return path;
  // Only the three letters after the dot are overwritten, the 4 counting the terminating null: for
  // the nine characters of "res_a.dll" writing starts at index 6 and gives "res_a.chm".
  WideCopy(path + length - 3, 4, UsesHtmlHelpFile(ctx) ? u"chm" : u"hlp");
  return path;
}
