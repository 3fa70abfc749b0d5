// The hook table of the user-interface library: the help-language step and
// the batch hand-over of context creation, the compact settings block, the
// job-control pull and the user-code steps of the DEVMODE merge, and the
// library's reset and identification of the default settings, and the
// removal of the previous user font table, the quality save with the list's
// name.
#include "ui64/ui_library_hooks.h"
#include "settings/devmode_load.h"
#include "settings/library_hooks.h"
#include "settings/library_variant.h"
#include "ui64/compact_block.h"
#include "ui64/devmode_merge.h"
#include "ui64/font_table_data.h"
#include "ui64/job_items.h"
#include "ui64/quality_list_files.h"
#include "ui64/locale_defaults.h"
#include "ui64/settings_contexts.h"
#include "ui64/user_codes.h"

namespace {

int ApplyCompactBlock(SettingsContext* ctx, BYTE* scratch) {
  return ApplyCompactSettingsBlock(ctx, reinterpret_cast<DEVMODEW*>(scratch));
}

void AfterCompanionApps(SettingsContext* ctx, DWORD flags) {
  UpdateUserCodeProviderFlags(ctx);
  if (flags & kLoadPrompt) PullJobControlItems(ctx, kJobItemsAll);
}

const LibraryHooks kUiHooks = {
    UiLoadHelpLanguageCode,       DeliverBatchInstallIdentity,  ApplyCompactBlock,          AfterCompanionApps,
    LoadUserCodeIfEnabledUi,      ResetPrivateFieldsToDefaults, WritePrivateIdentification,   DeleteFontTables,
    UiSaveQualityFileByKey,
};

}  // namespace

void InstallUiLibraryHooks() {
  InstallLibraryHooks(&kUiHooks);
  SetLibraryVariant(&kUserInterfaceLibraryVariant);
}
