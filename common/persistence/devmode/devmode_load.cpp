// DEVMODE loading and the model's default settings.
#include "persistence/devmode/devmode_load.h"
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include "description/geometry/paper_dot_fields.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/devmode_versions.h"
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/public_devmode_check.h"
#include "description/value_checks/value_checks.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/resource_strings.h"
#include "persistence/system/system_checks.h"
#include "persistence/system/user_code.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/library_variant.h"
#include "settings/records/devmode_identity.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"
#include "settings/text/language_tables.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"

namespace {

// zdmDriverID := "DriverID" of the driver's section of the model-list INI (0 without it).
void LoadDriverIdFromModelList(SettingsContext* ctx) {
  // The ID is read only when the path has a colon as its second character, as in a drive path.
  // With another path, or none, the field is set to 0.
  if (!ctx || !ctx->workArea) return;
  const WCHAR* path = GetModelListIniPath(ctx);
  UINT id = 0;
  if (path && path[0] && path[1] == u':') id = ReadIniInt(GetDriverName(ctx), u"DriverID", 0, path);
  SetOptionValue(ctx, kField_zdmDriverID, id);
}

// The environment bytes that belong to the context, not to the document.
constexpr uint16_t kKeptEnvironment[] = {
    kField_zdmCallSrc,
    kField_zdmOSKind,
    kField_zdmBatchInst,
    kField_zdmPrintLog,
    kField_zdmBiDirect,
    kField_zdmNoPermission,
    kField_zdmServerClientMode,
    kField_zdmPropertyType,
    kField_zdmTSE,
    kField_zdmAdmin,
    kField_zdmBidiFunc,
};
constexpr int kKeptCount = sizeof(kKeptEnvironment) / sizeof(kKeptEnvironment[0]);

// Module events of the load.
// Description presets are numbered this far above the preset field's choices.
constexpr LONG kPresetChoiceOffset = 119;

// Fields an administrator lock keeps at their value when the model defaults
// are written.
struct LockedField {
  uint16_t field;
  int (*locked)(const SettingsContext*);
};
// Each row pairs a field with the check that tells whether its lock is on. A field without a row
// here is reset whatever the locks say.
constexpr LockedField kLockedFields[] = {
    {kField_dmDefaultSource, IsTrayLocked},
    {kField_zdmMediaType, IsMediaLocked},
    {kField_zdmNUPPOSTKind, IsNupKindLocked},
    {kField_zdmFuncSelectDuplex, IsDuplexLocked},
    {kField_zdmLockPrnMethod, IsPrintTypeLocked},
    {kField_zdmLockDstResolutionBoth, IsResolutionLocked},
    {kField_dmColor, IsColorLocked},
    {kField_zdmFuncSelectMargin, IsHeaderFooterLocked},
};

// The lock check runs only for the row whose field matches, so a reset of the whole table asks
// about each lock only when it reaches that field.
bool KeptByLock(const SettingsContext* ctx, uint16_t id) {
  for (const LockedField& row : kLockedFields)
    if (row.field == id && row.locked(ctx)) return true;
  return false;
}

// Bits 0 and 1 of the 32-bit unit that holds the job-complete and job-error
// support bits.
BYTE* SupportUnit(SettingsContext* ctx) {
  // Null when the field has no descriptor, so callers test the result before copying the unit.
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmSupportFunc2SelectJobComplete);
  return entry ? GetFieldAddress(ctx, entry) : nullptr;
}

DEVMODEW* AsDevmode(BYTE* bytes) { return reinterpret_cast<DEVMODEW*>(bytes); }

// Version state of a scratch DEVMODE: 0 current, 1 upgradable, 2 foreign or
// incompatible.
int VersionState(const DEVMODEW* devmode) {
  // The order matters: the version check is asked only about a DEVMODE of the same model that is
  // not already current. Its answers 0 and 1 pass through, and any other answer becomes 2.
  if (IsPrivateDevmodeCurrent(devmode)) return 0;
  if (!IsPrivateDevmodeSameModel(devmode)) return 2;
  int state = CheckPrivateDevmodeVersion(devmode);
  return state == 1 ? 1 : state == 0 ? 0
                                     : 2;
}

}  // namespace

// The incoming DEVMODE is merged into a scratch copy first. The private part then replaces the
// context's as a whole, with selected fields put back, while the public members are checked one by
// one by MergePublicDevmodeFields and carried to the driver's options by MapPublicFieldsToOptions.
int DevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags) {
  // One of these two flags is needed for a load. Without them, or without a record or work area,
  // nothing is changed and the result is still 1.
  if (!(flags & (kLoadModify | kLoadDocumentProperties))) return 1;
  if (!ctx || !ctx->record || !ctx->workArea) return 1;
  const LibraryHooks& hooks = GetLibraryHooks();
  // The merge functions read the flags from the work area rather than as a parameter, so they are
  // stored before any of them runs.
  ctx->workArea->loadFlags = flags;
  if (!(flags & kLoadFromSettingsFile))
    SetOptionValue(ctx, kField_wdmCtrlWorkPrompt, (flags & kLoadPrompt) ? 1 : 0);

  const DWORD devmodeSize = GetDevmodeSize();
  BYTE* scratch = static_cast<BYTE*>(AllocZeroed(devmodeSize));
  if (!scratch) return 0;
  BYTE* current = ctx->record->bytes;
  // Scratch starts as the current settings, so with a null DEVMODE the rest of the load runs on
  // the context's own values.
  std::memcpy(scratch, current, devmodeSize);
  // The printer's own settings, before the incoming ones are copied over
  // them: a value the printer lacks takes its own (without the copy, the
  // description's default).
  std::unique_ptr<SettingsRecord> printerOwn(new (std::nothrow) SettingsRecord);
  // The allocation may fail without ending the load; MapPublicFieldsToOptions is then given a null
  // pointer.
  if (printerOwn) std::memcpy(printerOwn.get(), ctx->record, sizeof(SettingsRecord));

  if (devmode) {
    MergeDriverDevmode(devmode, AsDevmode(scratch));
    int state = VersionState(AsDevmode(scratch));
    if (state == 1) {
      // The upgrade runs on the caller's DEVMODE in the context; the
      // context's own DEVMODE comes back before its members are kept below,
      // so the environment bytes and a locked print method stay the
      // context's and the caller's public members are still checked.
      BYTE* own = static_cast<BYTE*>(AllocZeroed(devmodeSize));
      if (!own) {
        FreeZeroed(scratch);
        return 0;
      }
      std::memcpy(own, current, devmodeSize);
      std::memcpy(current, scratch, devmodeSize);
      // The offsets are set again after each exchange of the record's bytes, since they must match
      // the header now in the record.
      SetSettingsBlockOffsets(ctx->record);
      UpgradePrivateDevmode(AsDevmode(scratch), ctx);
      // The upgraded settings are taken from the context's record, so this copy must come before
      // the context's own bytes return.
      std::memcpy(scratch, current, devmodeSize);
      std::memcpy(current, own, devmodeSize);
      SetSettingsBlockOffsets(ctx->record);
      FreeZeroed(own);
    } else if (state == 2) {
      // Only the private part is replaced by the context's own. The public members merged from the
      // caller stay in scratch and are checked later.
      std::memcpy(scratch + kPublicDevmodeSize, current + kPublicDevmodeSize, kPrivateDevmodeSize);
    }
  }

  if (hooks.applyCompactBlock) {
    hooks.applyCompactBlock(ctx, scratch);
    // The hook reports through the work area. This bit equals kLoadRecompute, so an applied block
    // also selects the full recompute at the end.
    if (ctx->workArea->loadFlags & kLoadCompactApplied) flags |= kLoadCompactApplied;
  }

  uint64_t kept[kKeptCount];
  // These values must be read before the private part is overwritten below.
  for (int i = 0; i < kKeptCount; ++i) kept[i] = GetOptionValue(ctx, kKeptEnvironment[i]);
  uint64_t printMethod = GetOptionValue(ctx, kField_zdmLockPrnMethod);
  uint64_t frontFunc = GetOptionValue(ctx, kField_zdmFrontFunc);
  uint32_t support = 0;
  if (BYTE* unit = SupportUnit(ctx)) std::memcpy(&support, unit, sizeof support);

  // The public part is left alone here: MergePublicDevmodeFields needs the context's own members
  // still in place as the fallback for values the printer lacks.
  std::memcpy(current + kPublicDevmodeSize, scratch + kPublicDevmodeSize, kPrivateDevmodeSize);
  // Blocks 2 and 3 are found through the header: never through positions or
  // a size that came with an outside private part.
  const DWORD privateSize = kPrivateDevmodeSize;
  std::memcpy(current + kHeaderPrivateSizeAt, &privateSize, sizeof privateSize);
  SetSettingsBlockOffsets(ctx->record);

  for (int i = 0; i < kKeptCount; ++i) SetOptionValue(ctx, kKeptEnvironment[i], kept[i]);
  // The preview flag is read from the private part just loaded. The earlier print method returns
  // only when that flag is 0 and kLoadKeepPrintMethod is not given.
  if (IsPrintTypeLocked(ctx) && GetOptionValue(ctx, kField_zdmFunc2SelectPreviewFlag) == 0 &&
      !(flags & kLoadKeepPrintMethod))
    SetOptionValue(ctx, kField_zdmLockPrnMethod, printMethod);
  SetOptionValue(ctx, kField_zdmFrontFunc, frontFunc);
  if (flags & kLoadKeepJobNotify) {
    if (BYTE* unit = SupportUnit(ctx)) {
      uint32_t now;
      std::memcpy(&now, unit, sizeof now);
      // Only bits 0 and 1 come from before the load. With 0110 loaded and 0001 before, the result
      // is 0101.
      now = (now & ~3u) | (support & 3u);
      std::memcpy(unit, &now, sizeof now);
    }
  }

  SetOptionValue(ctx, kField_zdmQualityFuncTextBitmapSupport,
                 GetOptionDefaultValue(kField_zdmQualityFuncTextBitmapSupport, ctx) != 0 ? 1 : 0);
  // The description can only turn this on; with a default of 0 the loaded value stays.
  if (GetOptionDefaultValue(kField_wdmCustomFunc1, ctx) != 0) SetOptionValue(ctx, kField_zdmHidden2Func7, 1);
  if ((flags & kLoadImageFormJob) && GetOptionValue(ctx, kField_wdmImageFormJob) != 0) {
    // Such a job is not scaled: its output paper follows the input.
    SetOptionValue(ctx, kField_zdmFuncSelectScale, 0);
    SetOptionValue(ctx, kField_zdmOutPaperSize, kOutPaperSameAsInput);
    SetOptionValue(ctx, kField_zdmExtOutput2A4Fit, 0);
  }
  // One bit of the mask is enough, for example kLoadPrompt or kLoadImageFormJob.
  if ((flags & kLoadLockMask) && IsRemotePrinter(ctx)) {
    ApplyAdministratorLocks(ctx->printer, ctx);
    BroadcastModuleEvent(ctx, kModuleEventApplyResolutionLock, nullptr);
    BroadcastModuleEvent(ctx, kModuleEventApplySettingLocks, nullptr);
  }
  DEVMODEW* settings = AsDevmode(current);
  // Scratch serves as the incoming DEVMODE, and its dmFields decide which members are taken.
  MergePublicDevmodeFields(settings, AsDevmode(scratch), ctx);
  SetOptionValue(ctx, kField_zdmLTInstalled, IsCompanionAppInstalled(kCompanionJobBinding, ctx) ? 1 : 0);
  SetOptionValue(ctx, kField_zdmTAInstalled, IsCompanionAppInstalled(kCompanionPreview, ctx) ? 1 : 0);
  if (hooks.afterCompanionApps) hooks.afterCompanionApps(ctx, flags);
  if (!(flags & kLoadFromSettingsFile) && (flags & kLoadLockMask)) LoadSettingsFieldClass(ctx->printer, ctx, 1, 0);
  if (hooks.loadUserCode) hooks.loadUserCode(ctx);
  else LoadUserCodeIfEnabled(ctx);
  // This has to follow the merge, as it reads the members and dmFields the merge settled. The copy
  // made before the load is handed on to the validation.
  MapPublicFieldsToOptions(settings, AsDevmode(scratch), ctx, printerOwn.get());
  uint64_t eventFlags = flags;
  BroadcastModuleEvent(ctx, kModuleEventDevmodeLoaded, &eventFlags);
  SetOptionValue(ctx, kField_zdmExtOutputEMFSpool, 1);
  SetOptionValue(ctx, kField_wdmUIStart, 0);
  // This mask also contains kLoadFromSettingsFile, so a load from a settings file refreshes the
  // constraints although that flag alone does not apply the locks.
  if (flags & kLoadRefreshMask) RefreshConstraintStates(ctx);
  if (flags & (kLoadRecompute | kLoadPrompt)) {
    // Mode 2 derives the dependent fields without resetting the default zdmOther text, then writes
    // duplex and media type back to the public members.
    RecomputeDerivedSettings(ctx->record, ctx, 2);
  } else {
    int32_t paper = int16_t(settings->dmPaperSize);
    // Without the full recompute, a paper held in a user size slot still needs its size loaded
    // into the slot and selected before the destination geometry is computed.
    if (IsUserSizeSlotPaper(paper)) {
      LoadFreeSizeList(ctx);
      int slot = GetUserSizeSlot(uint32_t(paper), ctx);
      StoreFreeSizeInSlot(ctx, uint32_t(paper), slot);
      SelectSourceFreeSizeSlot(ctx, slot);
    }
    ComputeDestinationPaperGeometry(uint32_t(GetOptionValue(ctx, kField_zdmOutPaperSize)), kField_zdmOutPaperSize,
                                    ctx, settings);
  }
  FreeZeroed(scratch);
  return 1;
}

void SetDriverVersionText(SettingsContext* ctx) {
  if (!ctx || !ctx->modelInfo || !ctx->modelInfo->descriptionVersion) return;
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmDriverVersion), ctx->modelInfo->descriptionVersion);
}

void ResetAllFieldsToModel(SettingsContext* ctx) {
  ResetFieldsToModel(ctx, true, GetLanguageIdOfCode(GetHelpFileLanguageCode(ctx)));
}

void ResetBlock3Defaults(SettingsContext* ctx) {
  if (!ctx || !ctx->record || !ctx->fields) return;
  int rows = TableCount(ctx->fields);
  const FieldEntry* entries = static_cast<const FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < rows; ++i) {
    uint16_t id = uint16_t(entries[i].id);
    // Rows with id 0 are passed over, and so are fields outside block 3, which keep their loaded
    // values.
    if (id == 0 || FieldTypeBlock(uint32_t(entries[i].type)) != 3) continue;
    SetOptionChoiceOrResourceText(ctx, id, uint64_t(GetOptionDefaultValue(id, ctx)));
  }
  // Written after the loop, so that a description default cannot replace the model's version text.
  SetDriverVersionText(ctx);
}

// Some values are computed from other fields of the record, such as zdmUIModeChange and
// zdmLogCodeUse, so those must be filled in first.
void SetEnvironmentFields(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  SetOptionValue(ctx, kField_zdmCallSrc, 1);
  SetOptionValue(ctx, kField_zdmOSKind, IsNt5OrLater() ? 2 : 1);
  SetOptionValue(ctx, kField_zdmTSE, IsTerminalServer(ctx->printer) ? 1 : 0);
  SetOptionValue(ctx, kField_zdmAdmin, CheckAdministratorRights(ctx) ? 1 : 0);
  SetOptionValue(ctx, kField_zdmBatchInst, 1);
  SetOptionValue(ctx, kField_zdmPrintLog, 0);
  SetOptionValue(ctx, kField_zdmBiDirect, 0);
  SetOptionValue(ctx, kField_zdmNoPermission, 0);
  SetOptionValue(ctx, kField_zdmPresentUIMode, GetOptionValue(ctx, kField_zdmUIModeChange) != 0 ? 1 : 0);
  SetOptionValue(ctx, kField_zdmBidiSupport, IsBidiAttributeSet(ctx) ? 1 : 0);
  SetOptionValue(ctx, kField_zdmServerClientMode, IsRemotePrinter(ctx) ? 1 : 0);
  SetOptionValue(ctx, kField_zdmUserCodeFIX, GetOptionValue(ctx, kField_zdmLogCodeUse) != 0 ? 1 : 0);
  SetOptionValue(ctx, kField_zdmUserCodeGet, 0);
  // Both companion marks start at 0 here; DevmodeToSettings sets them from its own check of the
  // installed applications.
  SetOptionValue(ctx, kField_zdmLTInstalled, 0);
  SetOptionValue(ctx, kField_zdmTAInstalled, 0);
  SetOptionValue(ctx, kField_zdmPropertyType, 0);
  SetOptionValue(ctx, kField_zdmUserCodeDLL, 0);
}

void BuildModelDefaultSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  const LibraryHooks& hooks = GetLibraryHooks();
  // A library variant may replace the field reset, but the steps after it run in both cases.
  if (hooks.resetFieldsToModel) hooks.resetFieldsToModel(ctx);
  else ResetAllFieldsToModel(ctx);
  SetDriverVersionText(ctx);
  // The public members are checked before the model rules run, because those rules derive paper
  // geometry and resolution from them.
  CheckPublicDevmodeFields(ctx->record, 1, ctx);
  ApplyModelDefaultRules(ctx->record, ctx);
  SetEnvironmentFields(ctx);
  uint16_t language = GetLanguageIdOfCode(GetHelpFileLanguageCode(ctx));
  // Set here as well as in ResetFieldsToModel, so the languages are also filled in when the hook
  // did the reset.
  SetOptionValue(ctx, kField_zdmLanguageID, language);
  SetOptionValue(ctx, kField_zdmDspLanguageID, language);
  // The user-interface library stamps its identification area last.
  if (hooks.writeIdentification) hooks.writeIdentification(ctx);
}

void FinishDefaultDevmode(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  // The stored DEVMODE is reached through this block, so the block is freed only after the copy.
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(ctx->printer, 2));
  if (!info) return;
  const DEVMODEW* stored = info->pDevMode;
  const DEVMODEW* own = reinterpret_cast<const DEVMODEW*>(ctx->record->bytes);
  // The record's own header supplies the expected sizes and version, so it must be written before
  // this call. A zero or different value leaves the model's defaults in place. The sizes are
  // compared first because the copy takes GetDevmodeSize() bytes.
  if (stored && stored->dmSize && stored->dmDriverExtra && stored->dmDriverVersion &&
      stored->dmSize == own->dmSize && stored->dmDriverExtra == own->dmDriverExtra &&
      stored->dmDriverVersion == own->dmDriverVersion && IsPrivateDevmodeCurrent(stored)) {
    std::memcpy(ctx->record->bytes, stored, GetDevmodeSize());
    // The copy replaced the header too, so the block offsets are worked out again.
    SetSettingsBlockOffsets(ctx->record);
  }
  GlobalFree(info);
}

void ResetFieldsToModel(SettingsContext* ctx, bool skipLocked, uint16_t languageId) {
  if (!ctx || !ctx->record || !ctx->fields) return;
  WritePrivateHeader(ctx->record, ctx);
  int rows = TableCount(ctx->fields);
  const FieldEntry* entries = static_cast<const FieldEntry*>(ctx->fields->rows);
  {
    // Every text field asks for a string; an absent library is looked for once.
    ResourceLibraryProbeScope probeOnce(ctx);
    for (int i = 0; i < rows; ++i) {
      uint16_t id = uint16_t(entries[i].id);
      if (id == 0) continue;
      if (id == kField_zdmPresetNo) {
        // The preset's default is numbered above its choices: a default of 121 gives choice 2.
        SetOptionChoice(ctx, id, uint32_t(GetOptionDefaultValue(id, ctx) - kPresetChoiceOffset));
        continue;
      }
      // Both ends of this id range are included. These fields are not reset and keep what the
      // record holds.
      if (id >= kField_zdmFontTableNum && id <= kField_zdmOptionFont) continue;
      if (skipLocked && KeptByLock(ctx, id)) continue;
      SetOptionChoiceOrResourceText(ctx, id, uint64_t(GetOptionDefaultValue(id, ctx)));
    }
  }
  SetOptionValue(ctx, kField_zdmLanguageID, languageId);
  SetOptionValue(ctx, kField_zdmDspLanguageID, languageId);
  // The record is this model's whatever the description gives as defaults:
  // the machine id and driver type identify it as this driver's.
  if (ctx->modelInfo) {
    // These follow the loop so that the model information overrides the defaults just written.
    SetOptionValue(ctx, kField_zdmMachineID, ctx->modelInfo->modelCode);
    // Only types 0 and 1 are stored as they are; a type of 2 or more is written as 0.
    SetOptionValue(ctx, kField_zdmDriverType, ctx->modelInfo->driverType > 1 ? 0 : ctx->modelInfo->driverType);
  }
  WCHAR face[32];
  GetDefaultFontName(ctx, face);
  // Both text fields get the same default face, replacing what the loop put there.
  for (uint16_t id : {uint16_t(kField_zdmHFFontName), uint16_t(kField_zdmCopyProtectFontName)})
    SetFieldString(ctx, FindFieldDescriptor(ctx, id), face);
  SetAuthenticationCharsets(ctx, 3);
  LoadDriverIdFromModelList(ctx);
  SetCharsetFromCodePage(ctx, kField_zdmCharSet);
}
