// DEVMODE loading. The steps that differ between the libraries go through the
// installed library hooks.
#include "settings/global_memory.h"
#include "settings/devmode_load.h"
#include <cstring>
#include <initializer_list>
#include "description/option_model_access.h"
#include "persistence/lock_data.h"
#include "persistence/printer_data_store.h"
#include "persistence/printer_info.h"
#include "persistence/registry_access.h"
#include "persistence/user_code.h"
#include "persistence/free_size_list.h"
#include "settings/constraint_refresh.h"
#include "settings/context.h"
#include "settings/devmode_identity.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/language_tables.h"
#include "settings/library_hooks.h"
#include "settings/lock_checks.h"
#include "settings/paper_geometry.h"
#include "settings/private_header.h"
#include "settings/public_devmode_merge.h"
#include "settings/record_sizes.h"
#include "settings/user_size_table.h"
#include "settings/value_checks.h"

namespace {

// The environment bytes that belong to the context, not to the document.
constexpr uint16_t kKeptEnvironment[] = {
    kField_zdmCallSrc,        kField_zdmOSKind,       kField_zdmBatchInst, kField_zdmPrintLog,
    kField_zdmBiDirect,       kField_zdmNoPermission, kField_zdmServerClientMode,
    kField_zdmPropertyType,   kField_zdmTSE,          kField_zdmAdmin,     kField_zdmBidiFunc,
};
constexpr int kKeptCount = sizeof(kKeptEnvironment) / sizeof(kKeptEnvironment[0]);

// Module events of the load.
constexpr int kEventLoaded = 52;
constexpr int kEventLocksApplied = 59;
constexpr int kEventLocksApplying = 60;
constexpr uint32_t kPaperSameAsInput = 1024;  // IDS_PRINTSIZE_SAME

// The 32-bit unit that holds the print-notification bits 562 to 593.
uint32_t* NotifyUnit(SettingsContext* ctx, uint32_t* copy) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmSupportFunc2SelectJobComplete);
  BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  if (!at) return nullptr;
  std::memcpy(copy, at, sizeof *copy);
  return reinterpret_cast<uint32_t*>(at);
}

DEVMODEW* AsDevmode(BYTE* bytes) { return reinterpret_cast<DEVMODEW*>(bytes); }

}  // namespace

int DevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags) {
  if (!(flags & (kLoadModify | kLoadDocumentProperties))) return 1;
  if (!ctx || !ctx->record || !ctx->workArea) return 1;
  const LibraryHooks& hooks = GetLibraryHooks();
  ContextWorkArea* work = ctx->workArea;
  work->loadFlags = flags;
  if (!(flags & kLoadFromSettingsFile)) SetOptionValue(ctx, kField_wdmCtrlWorkPrompt, (flags & kLoadPrompt) ? 1 : 0);

  const DWORD devmodeSize = GetDevmodeSize();
  BYTE* scratch = static_cast<BYTE*>(AllocZeroed(devmodeSize));
  if (!scratch) return 0;
  BYTE* current = ctx->record->bytes;
  std::memcpy(scratch, current, devmodeSize);

  if (devmode) {
    MergeDriverDevmode(devmode, AsDevmode(scratch));
    int state = 0;
    if (!IsPrivateDevmodeCurrent(AsDevmode(scratch)))
      state = IsPrivateDevmodeSameModel(AsDevmode(scratch)) ? CheckPrivateDevmodeVersion(AsDevmode(scratch)) : 2;
    if (state == 1) {
      std::memcpy(current, scratch, devmodeSize);
      UpgradePrivateDevmode(AsDevmode(scratch), ctx);
      std::memcpy(scratch, current, devmodeSize);
    } else if (state == 2) {
      std::memcpy(scratch + kPublicDevmodeSize, current + kPublicDevmodeSize, kPrivateDevmodeSize);
    }
    // The blocks are found through positions of our own, never an outside part's.
    SetSettingsBlockOffsets(reinterpret_cast<SettingsRecord*>(scratch));
  }

  if (hooks.applyCompactBlock) {
    hooks.applyCompactBlock(ctx, scratch);
    if (work->loadFlags & kLoadCompactApplied) flags |= kLoadCompactApplied;
  }

  uint64_t kept[kKeptCount];
  for (int i = 0; i < kKeptCount; ++i) kept[i] = GetOptionValue(ctx, kKeptEnvironment[i]);
  uint64_t printMethod = GetOptionValue(ctx, kField_zdmLockPrnMethod);
  uint64_t frontFunc = GetOptionValue(ctx, kField_zdmFrontFunc);
  uint32_t notify = 0;
  NotifyUnit(ctx, &notify);

  std::memcpy(current + kPublicDevmodeSize, scratch + kPublicDevmodeSize, kPrivateDevmodeSize);
  SetSettingsBlockOffsets(ctx->record);

  for (int i = 0; i < kKeptCount; ++i) SetOptionValue(ctx, kKeptEnvironment[i], kept[i]);
  if (IsPrintTypeLocked(ctx) && GetOptionValue(ctx, kField_zdmFunc2SelectPreviewFlag) == 0 &&
      !(flags & kLoadKeepPrintMethod))
    SetOptionValue(ctx, kField_zdmLockPrnMethod, printMethod);
  SetOptionValue(ctx, kField_zdmFrontFunc, frontFunc);
  if (flags & kLoadKeepJobNotify) {
    uint32_t now = 0;
    if (uint32_t* unit = NotifyUnit(ctx, &now)) {
      now = (now & ~3u) | (notify & 3u);
      std::memcpy(unit, &now, sizeof now);
    }
  }

  SetOptionValue(ctx, kField_zdmQualityFuncTextBitmapSupport,
                 GetOptionDefaultValue(kField_zdmQualityFuncTextBitmapSupport, ctx) != 0 ? 1 : 0);
  if (GetOptionDefaultValue(kField_wdmCustomFunc1, ctx) != 0) SetOptionValue(ctx, kField_zdmHidden2Func7, 1);
  if ((flags & kLoadImageFormJob) && GetOptionValue(ctx, kField_wdmImageFormJob) != 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectScale, 0);
    SetOptionValue(ctx, kField_zdmOutPaperSize, kPaperSameAsInput);
    SetOptionValue(ctx, kField_zdmExtOutput2A4Fit, 0);
  }
  if (IsRemotePrinter(ctx) && (flags & kLoadLockMask)) {
    ApplyAdministratorLocks(ctx->printer, ctx);
    BroadcastModuleEvent(ctx, kEventLocksApplying, nullptr);
    BroadcastModuleEvent(ctx, kEventLocksApplied, nullptr);
  }
  DEVMODEW* settings = AsDevmode(current);
  MergePublicDevmodeFields(settings, AsDevmode(scratch), ctx);
  SetOptionValue(ctx, kField_zdmLTInstalled, IsCompanionAppInstalled(kCompanionJobBinding, ctx) ? 1 : 0);
  SetOptionValue(ctx, kField_zdmTAInstalled, IsCompanionAppInstalled(kCompanionPreview, ctx) ? 1 : 0);
  if (hooks.afterCompanionApps) hooks.afterCompanionApps(ctx, flags);
  if (!(flags & kLoadFromSettingsFile) && (flags & kLoadLockMask)) LoadSettingsFieldClass(ctx->printer, ctx, 1, 0);
  if (hooks.loadUserCode) hooks.loadUserCode(ctx);
  else LoadUserCodeIfEnabled(ctx);
  MapPublicFieldsToOptions(settings, AsDevmode(scratch), ctx);
  uint64_t eventFlags = flags;
  BroadcastModuleEvent(ctx, kEventLoaded, &eventFlags);
  SetOptionValue(ctx, kField_zdmExtOutputEMFSpool, 1);
  SetOptionValue(ctx, kField_wdmUIStart, 0);
  if (flags & kLoadRefreshMask) RefreshConstraintStates(ctx);
  if ((work->loadFlags & kLoadCompactApplied) || (flags & kLoadPrompt)) {
    RecomputeDerivedSettings(ctx->record, ctx, 2);
  } else {
    uint32_t paper = uint16_t(settings->dmPaperSize);
    if (IsUserSizeSlotPaper(paper)) {
      LoadFreeSizeList(ctx);
      int slot = GetUserSizeSlot(paper, ctx);
      StoreFreeSizeInSlot(ctx, paper, slot);
      SelectSourceFreeSizeSlot(ctx, slot);
    }
    ComputeDestinationPaperGeometry(uint32_t(GetOptionValue(ctx, kField_zdmOutPaperSize)), kField_zdmOutPaperSize,
                                    ctx, settings);
  }
  FreeZeroed(scratch);
  return 1;
}

void SetDriverVersionText(SettingsContext* ctx) {
  if (!ctx || !ctx->modelInfo) return;
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmDriverVersion), ctx->modelInfo->descriptionVersion);
}

void ResetFieldsToModel(SettingsContext* ctx, bool skipLocked, uint16_t languageId) {
  if (!ctx || !ctx->record || !ctx->fields) return;
  WritePrivateHeader(ctx->record, ctx);
  struct LockedField { uint16_t field; uint16_t lock; };
  static constexpr LockedField kLocked[] = {
      {kField_dmDefaultSource, kField_zdmLock000InfoBitTray},
      {kField_zdmMediaType, kField_zdmLock000InfoBitMedia},
      {kField_zdmNUPPOSTKind, kField_zdmLock000InfoBitNupKind},
      {kField_zdmFuncSelectDuplex, kField_zdmLock000InfoBitDuplex},
      {kField_zdmLockPrnMethod, kField_zdmLock000InfoBitPrintType},
      {kField_zdmLockDstResolutionBoth, kField_zdmLock000InfoBitResolution},
      {kField_dmColor, kField_zdmLock001InfoBitColor},
      {kField_zdmFuncSelectMargin, kField_zdmLock001InfoBitHeaderFooter},
  };
  int rows = TableCount(ctx->fields);
  const FieldEntry* entries = static_cast<const FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < rows; ++i) {
    uint16_t id = uint16_t(entries[i].id);
    if (id == 0) continue;
    if (id == kField_zdmPresetNo) {
      SetOptionChoice(ctx, id, uint32_t(GetOptionDefaultValue(id, ctx) - 119));
      continue;
    }
    if (id >= kField_zdmFontTableNum && id <= kField_zdmOptionFont) continue;
    bool locked = false;
    for (const LockedField& l : kLocked)
      if (skipLocked && l.field == id && GetOptionValue(ctx, l.lock) != 0) locked = true;
    if (!locked) SetOptionChoiceOrResourceText(ctx, id, uint64_t(GetOptionDefaultValue(id, ctx)));
  }
  SetOptionValue(ctx, kField_zdmLanguageID, languageId);
  SetOptionValue(ctx, kField_zdmDspLanguageID, languageId);
  for (uint16_t id : {uint16_t(kField_zdmHFFontName), uint16_t(kField_zdmCopyProtectFontName)})
    SetFieldString(ctx, FindFieldDescriptor(ctx, id), u"Arial");
}

void ResetAllFieldsToModel(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  ResetFieldsToModel(ctx, true, GetLanguageIdOfCode(GetHelpFileLanguageCode(ctx)));
}

void BuildModelDefaultSettings(SettingsContext* ctx) {
  const LibraryHooks& hooks = GetLibraryHooks();
  if (hooks.resetFieldsToModel) hooks.resetFieldsToModel(ctx);
  else ResetAllFieldsToModel(ctx);
  SetDriverVersionText(ctx);
  if (hooks.writeIdentification) hooks.writeIdentification(ctx);
}
