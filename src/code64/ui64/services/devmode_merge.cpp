// DEVMODE merge of the user-interface library: one merge with the common
// library, the library's steps through its hooks.
#include "ui64/services/devmode_merge.h"
#include "persistence/devmode/devmode_load.h"
#include "ui64/modules/ui_library_hooks.h"
#include "ui64/services/locale_defaults.h"

int MergeDevmode(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags) {
  InstallUiLibraryHooks();
  return DevmodeToSettings(ctx, devmode, flags);
}

void ResetPrivateFieldsToDefaults(SettingsContext* ctx) {
  ResetFieldsToModel(ctx, false, UiGetInitialLanguageCode(ctx));
}
