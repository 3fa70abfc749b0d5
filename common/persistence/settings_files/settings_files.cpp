// Restoring a settings set from a file and saving one to a file: the section
// a set is filed under, the repairs after a plain restore, and the list
// entries and custom media that a save carries. Both hold the settings mutex.
#include <cstring>
#include <memory>
#include <new>
#include "description/option_model/option_model_access.h"
#include "description/predicates/predicate_media.h"
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/settings_files/condition_rules.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {

constexpr uint32_t kCustomMediaStoredValue = 1;
constexpr DWORD kReloadFlags = kLoadFromSettingsFile | kLoadModify;
constexpr uint16_t kSpecialCount = kField_wdmSpecial16 - kField_wdmSpecial1 + 1;

bool IsPlainRestore(DWORD flags) {
  return flags == 0 || flags == kTransferRead || flags == kTransferQuiet || flags == (kTransferQuiet | kTransferRead);
}
bool IsPlainSave(DWORD flags) {
  return flags == 0 || flags == kTransferWrite || flags == kTransferQuiet || flags == (kTransferQuiet | kTransferWrite);
}

// The printer-section buffer, replaced for one call and always put back.
class PrinterSectionSwap {
 public:
  explicit PrinterSectionSwap(SettingsContext* ctx) : area_(ctx->workArea) {
    GetPrinterSection(ctx);
    lstrcpynW(saved_, area_->printerName, kNameChars);
  }
  ~PrinterSectionSwap() { lstrcpynW(area_->printerName, saved_, kNameChars); }
  void Use(const WCHAR* name) { lstrcpynW(area_->printerName, name, kNameChars); }
  PrinterSectionSwap(const PrinterSectionSwap&) = delete;
  PrinterSectionSwap& operator=(const PrinterSectionSwap&) = delete;

 private:
  ContextWorkArea* area_;
  WCHAR saved_[kNameChars];
};

// The colour-matching and media members for the OS kind the file was made on.
void NormaliseForOsKind(SettingsContext* ctx, uint64_t osKind) {
  if (osKind == 0 || osKind == 1) {
    SetOptionValue(ctx, kField_dmICMMethod, 1);
    SetOptionValue(ctx, kField_dmICMIntent, 1);
    SetOptionValue(ctx, kField_dmFields, GetOptionValue(ctx, kField_dmFields) & ~uint64_t(DM_ICMMETHOD | DM_ICMINTENT));
    SetOptionValue(ctx, kField_zdmColorMatching, 0);
    SetOptionChoice(ctx, kField_zdmICMType, uint32_t(GetOptionDefaultValue(kField_zdmICMType, ctx)));
    SetOptionChoice(ctx, kField_zdmICMIntent, uint32_t(GetOptionDefaultValue(kField_zdmICMIntent, ctx)));
  }
  uint64_t fields = GetOptionValue(ctx, kField_dmFields);
  fields = (osKind == 0 || osKind == 3) ? (fields | DM_MEDIATYPE) : (fields & ~uint64_t(DM_MEDIATYPE));
  SetOptionValue(ctx, kField_dmFields, fields);
  SetOptionValue(ctx, kField_zdmOSKind, osKind);
}

// After a plain restore: the list entries the set chose, the environment of
// this machine, and the settings applied again.
void RepairAfterRestore(SettingsContext* ctx, const uint64_t* specials, uint64_t osKind) {
  for (uint16_t i = 0; i < kSpecialCount; ++i) SetOptionValue(ctx, uint16_t(kField_wdmSpecial1 + i), specials[i]);
  const int output = GetOutputUserSizeSlot(ctx);
  if (output >= 0 && output < kRegisteredFreeSizes) {
    SaveFreeSizeByIndex(ctx, output);
    CaptureFreeSizeSlot(ctx, output);
  }
  const int input = GetInputUserSizeSlot(ctx);
  if (input >= 0 && input < kRegisteredFreeSizes) {
    CaptureSourceFreeSizeSlot(ctx, input);
    SelectFreeSizeSlot(ctx, input);
    SaveFreeSizeByIndex(ctx, input);
  }
  int stamp = GetWatermarkId(ctx);
  if (stamp >= 0) {
    // A stamp past the list goes after those the file lists now, in the
    // hold that reads the count.
    SettingsMutexHold hold(ctx);
    const int count = GetStampCount(ctx);
    if (stamp >= count) {
      stamp = count;
      SetOptionValue(ctx, kField_zdmWmID, uint64_t(stamp));
    }
    SaveStampByIndex(ctx, stamp);
  }
  NormaliseForOsKind(ctx, osKind);
  const int macro = GetUserMacroIndex(ctx);
  if (macro >= 0) SaveQualityFileByIndex(ctx, macro);
  SetOptionValue(ctx, kField_zdmPresetNo, kPresetNone);
  const bool uiModeChange = GetOptionValue(ctx, kField_zdmUIModeChange) == 1;
  if (uiModeChange) SetOptionValue(ctx, kField_zdmUIModeChange, 0);
  InitLocaleFromUserCountry(ctx);
  const bool adjust = GetHostLibrary() != kHostGraphics && GetOptionValue(ctx, kField_zdmAdjustMode) == 1;
  if (adjust) SetOptionValue(ctx, kField_zdmAdjustMode, 0);
  DevmodeToSettings(ctx, nullptr, kReloadFlags);
  if (adjust) SetOptionValue(ctx, kField_zdmAdjustMode, 1);
  ValidateModuleSettings(ctx);
  if (uiModeChange) SetOptionValue(ctx, kField_zdmUIModeChange, 1);
}

// The media fields that a save files as value 1 when they hold a custom media.
constexpr uint16_t kCustomMediaFields[] = {
    kField_dmMediaType,
    kField_zdmMediaType,
    kField_zdmCoverMediaType,
    kField_zdmBackCoverMediaType,
    kField_zdmMPInputMediaType,
    kField_zdmChapterMediaType,
    kField_zdmReverseCoverMediaType,
};

struct CustomMediaSubstitution {
  uint32_t savedValue;
  uint32_t substituted;
  uint32_t fieldId;
  uint32_t replacement;
};
static_assert(sizeof(CustomMediaSubstitution) == 16);

}  // namespace

int RestoreSettingsFromFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  SettingsMutexHold hold(ctx);
  PrinterSectionSwap section(ctx);
  const bool plain = IsPlainRestore(flags);
  if ((plain || (flags & kTransferDriverSection)) && filePath && filePath[0] && filePath[1] == u':') {
    // Sets are filed under the driver's name; older files under the printer's.
    WCHAR driverSection[kNameChars];
    lstrcpynW(driverSection, GetDriverName(ctx), kNameChars);
    SanitizeIniSectionName(driverSection);
    WCHAR version[MAX_PATH + 1] = {};
    ReadIniString(driverSection, u"ZstVersion", u"*", version, MAX_PATH + 1, filePath);
    if (lstrcmpW(version, u"*") != 0) section.Use(driverSection);
  }
  const uint64_t osKind = GetOptionValue(ctx, kField_zdmOSKind);
  uint64_t specials[kSpecialCount];
  for (uint16_t i = 0; i < kSpecialCount; ++i) specials[i] = GetOptionValue(ctx, uint16_t(kField_wdmSpecial1 + i));

  const int set = TransferSettingsFileFields(printer, filePath, flags | kTransferRead, ctx);
  DWORD error = GetContextLastError(ctx);
  int level = 1;
  if (error != kSettingsFileLockConflict) {
    level = TransferPrinterLevelFields(filePath, flags | kTransferRead, ctx, kField_zdmServerLogCode,
                                       kField_zdmLockDstResolutionBoth);
  }
  int result = set && level ? 1 : 0;
  // A set not found, or not read whole, in a file whose reading zero bytes
  // stopped may stand after them: the file is told damaged, and no set is
  // made again over it.
  if ((!set || error == kSettingsFileHeaderMismatch) && error != kSettingsFileLockConflict &&
      error != kSettingsFileUnreadable && IniFileReadingStopsEarly(filePath)) {
    error = kSettingsFileDamaged;
    result = 0;
  }
  if (result && error == kSettingsFileHeaderMismatch && (flags & kTransferQuality)) {
    // An outdated per-user quality copy is rebuilt from the driver's file.
    WCHAR shipped[MAX_PATH + 1] = {};
    if (GetDriverDirQualityFilePath(shipped, filePath, MAX_PATH, ctx))
      ImportUserSettingFile(filePath, shipped, kTransferQuality, ctx);
    result = 1;
  }
  if (plain && error != kSettingsFileLockConflict) RepairAfterRestore(ctx, specials, osKind);
  SetContextLastError(ctx, error);
  return result;
}

int SaveSettingsToFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->record) return 0;
  CustomMediaSubstitution table[std::size(kCustomMediaFields)] = {};
  const bool substitute = HasModelCapability(ctx, 1) && IsBuildFeatureEnabled(kFeatureCustomMedia) &&
                          (flags == 0 || (flags & kTransferShared)) && GetOptionValue(ctx, kField_zdmHidden2Func21) == 0;
  if (substitute) {
    for (size_t i = 0; i < std::size(kCustomMediaFields); ++i) {
      CustomMediaSubstitution& row = table[i];
      row.fieldId = kCustomMediaFields[i];
      row.replacement = kCustomMediaStoredValue;
      uint32_t value = uint32_t(GetOptionValue(ctx, uint16_t(row.fieldId)));
      if (value < kCustomMediaFirst || value > kCustomMediaLast) continue;
      row.savedValue = GetOptionChoice(ctx, uint16_t(row.fieldId));
      row.substituted = 1;
      SetOptionChoice(ctx, uint16_t(row.fieldId), row.replacement);
    }
  }

  PrinterSectionSwap section(ctx);
  if (flags & kTransferShared) {
    section.Use(GetSharedSection(ctx));
    flags &= ~kTransferShared;
  } else if (IsPlainSave(flags)) {
    section.Use(GetDriverName(ctx));
  }

  int result = 0;
  {
    SettingsMutexHold hold(ctx);
    // Every file the save touches is written once, at the end, still under the mutex.
    IniWriteGather gather;
    CurrentSettingsWrites current;
    const DWORD F = flags | kTransferWrite;
    std::unique_ptr<SettingsRecord> aside;
    if ((flags & ~(kTransferWrite | kTransferSettings | kTransferQuiet)) == 0) {
      // The set carries the list entries it chose; the context stays as it is.
      aside.reset(new (std::nothrow) SettingsRecord);
      if (aside) {
        std::memcpy(aside.get(), ctx->record, sizeof(SettingsRecord));
        const int input = GetInputUserSizeSlot(ctx);
        if (input >= 0) SelectSourceFreeSizeSlot(ctx, input);
        const int output = GetOutputUserSizeSlot(ctx);
        if (output >= 0) SelectFreeSizeSlot(ctx, output);
        const int stamp = GetWatermarkId(ctx);
        if (stamp >= 0) LoadStampByIndex(ctx, stamp);
        const int macro = GetUserMacroIndex(ctx);
        if (macro >= 0) LoadQualityFileByIndex(ctx, macro);
        LoadModuleData(ctx);
        RecomputeDerivedSettings(ctx->record, ctx, 0);
      }
    }
    const int set = TransferSettingsFileFields(printer, filePath, F, ctx);
    const int level = TransferPrinterLevelFields(filePath, F, ctx, kField_zdmServerLogCode,
                                                 kField_zdmLockDstResolutionBoth);
    if (aside) std::memcpy(ctx->record, aside.get(), sizeof(SettingsRecord));
    const int written = gather.Commit();
    if (!written) SetContextLastError(ctx, GetLastError());
    result = set && level && written ? 1 : 0;
  }
  for (const CustomMediaSubstitution& row : table)
    if (row.substituted) SetOptionChoice(ctx, uint16_t(row.fieldId), row.savedValue);
  return result;
}
