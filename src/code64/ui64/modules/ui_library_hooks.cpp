// The user-interface library's variant of the common library with its own
// steps: the help-language step and the batch hand-over of context creation,
// the compact settings block, the job-control pull and the user-code steps of
// the DEVMODE merge, the library's reset and identification of the default
// settings, the removal of the previous user font table, the quality save
// with the list's name, and the library's own option-module rows.
#include "ui64/modules/ui_library_hooks.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "settings/library/library_variant.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/font_table_data.h"
#include "ui64/install/settings_file_operations.h"
#include "ui64/modules/feature_module_table.h"
#include "ui64/services/compact_block.h"
#include "ui64/services/devmode_merge.h"
#include "ui64/services/job_items.h"
#include "ui64/services/locale_defaults.h"
#include "ui64/services/quality_list_files.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/services/user_codes.h"

namespace {

int ApplyCompactBlock(SettingsContext* ctx, BYTE* scratch) {
  return ApplyCompactSettingsBlock(ctx, reinterpret_cast<DEVMODEW*>(scratch));
}

void AfterCompanionApps(SettingsContext* ctx, DWORD flags) {
  UpdateUserCodeProviderFlags(ctx);
  if (flags & kLoadPrompt) PullJobControlItems(ctx, kJobItemsAll);
}

// A restore that is not quiet tells the user when the file does not fit.
int CheckHeaderWithMessage(const WCHAR* file, const WCHAR* section, DWORD flags, SettingsContext* ctx,
                           const char* sectionPointer, char* sectionText, DWORD* position, int exactVersion) {
  return UiCheckSettingsFileHeader(file, section, flags, (flags & kTransferQuiet) ? 0 : 1, ctx, sectionPointer,
                                   sectionText, position, exactVersion);
}

int CheckLocksWithMessage(SettingsContext* ctx, const WCHAR* file, const WCHAR* section) {
  return UiApplyRestoredFieldFixups(ctx, file, section, 0);
}

// The user-interface library's variant: the common record of this library
// with its own steps.
LibraryVariant MakeUiVariant() {
  LibraryVariant v = kUserInterfaceLibraryVariant;
  v.hooks.loadHelpLanguageCode = UiLoadHelpLanguageCode;
  v.hooks.freshContextLoaded = DeliverBatchInstallIdentity;
  v.hooks.applyCompactBlock = ApplyCompactBlock;
  v.hooks.afterCompanionApps = AfterCompanionApps;
  v.hooks.loadUserCode = LoadUserCodeIfEnabledUi;
  v.hooks.resetFieldsToModel = ResetPrivateFieldsToDefaults;
  v.hooks.writeIdentification = WritePrivateIdentification;
  v.hooks.beforeUserFontTableWrite = DeleteFontTables;
  v.hooks.checkSettingsFileHeader = CheckHeaderWithMessage;
  v.hooks.checkFileAgainstLocks = CheckLocksWithMessage;
  v.hooks.confirmPresetDrop = ConfirmPresetDrop;
  v.hooks.saveQualityFile = UiSaveQualityFileByKey;
  v.hooks.featureModuleTable = GetUiFeatureModuleTable;
  return v;
}

const LibraryVariant kUiVariant = MakeUiVariant();

// Registered when the library is loaded, before any entry point runs.
struct RegisterVariant {
  RegisterVariant() { InstallUiLibraryHooks(); }
} g_register;

}  // namespace

void InstallUiLibraryHooks() { SetLibraryVariant(&kUiVariant); }
