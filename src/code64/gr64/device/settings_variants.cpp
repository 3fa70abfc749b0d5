// The graphics library's builds of the settings operations: it only reads a
// printer's stored settings, never writes them, and has no user interface.
#include "gr64/device/settings_variants.h"
#include <cstring>
#include <memory>
#include <new>
#include <winspool.h>
#include "description/geometry/paper_dot_fields.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/devmode_versions.h"
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/user_code.h"
#include "persistence/user_lists/free_size_list.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/global_memory.h"
#include "settings/records/devmode_identity.h"
#include "settings/records/private_header.h"
#include "settings/records/record_members.h"
#include "settings/records/record_sizes.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"

namespace {

// Merge flags of the DEVMODE merge.
constexpr DWORD kMergeWanted = 0x8;
constexpr DWORD kMergeAlsoWanted = 0x2000000;
constexpr DWORD kMergePrompt = 0x4;
constexpr DWORD kMergeKeepPrompt = 0x10000000;
constexpr DWORD kMergeKeepLockPrnMethod = 0x10000;
constexpr DWORD kMergeImageFormJob = 0x20000;
constexpr DWORD kMergeSupportFunc = 0x400000;
constexpr DWORD kMergeLocks = 0x0C220004;
constexpr DWORD kMergeConstraints = 0x1D220004;
// Work-area open flags that ask for the full recomputation.
constexpr DWORD kOpenFullRecompute = 0x40000000 | 0x4;

// Module events of the merge.

// The environment bytes and words a merged DEVMODE must not change.
constexpr uint16_t kKeptFields[] = {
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
    kField_zdmLockPrnMethod,
    kField_zdmFrontFunc,
};
constexpr size_t kKeptCount = sizeof kKeptFields / sizeof kKeptFields[0];

// The 32-bit zdmSupportFunc2Select set of the context's record.
uint32_t ReadSupportSet(SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmSupportFunc2SelectJobComplete);
  BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  uint32_t set = 0;
  if (at) std::memcpy(&set, at, 4);
  return set;
}

// The 16-bit zdmQualityFunc set: bit 0x2000 is zdmQualityFuncTextBitmapSupport.
void SetQualityTextBitmapSupport(SettingsContext* ctx, bool on) {
  SetOptionValue(ctx, kField_zdmQualityFuncTextBitmapSupport, on ? 1 : 0);
}

DEVMODEW* VariantRecordDevmode(SettingsContext* ctx) { return reinterpret_cast<DEVMODEW*>(ctx->record->bytes); }

}  // namespace

int GrDevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags) {
  if (!(flags & (kMergeWanted | kMergeAlsoWanted))) return 1;
  if (!ctx || !ctx->record || !ctx->workArea) return 0;
  ContextWorkArea* work = ctx->workArea;

  // 1. The open flags and the prompt setting.
  work->loadFlags = flags;
  if (!(flags & kMergeKeepPrompt)) SetOptionValue(ctx, kField_wdmCtrlWorkPrompt, (flags & kMergePrompt) ? 1 : 0);

  // 2. The work copy of the context's DEVMODE.
  DWORD size = GetDevmodeSize();
  auto* d = static_cast<DEVMODEW*>(AllocZeroed(size));
  if (!d) return 0;
  std::memcpy(d, ctx->record->bytes, size);
  // The printer's own settings, before the incoming ones are copied over
  // them: a value the printer lacks takes its own (without the copy, the
  // description's default).
  std::unique_ptr<SettingsRecord> printerOwn(new (std::nothrow) SettingsRecord);
  if (printerOwn) std::memcpy(printerOwn.get(), ctx->record, sizeof(SettingsRecord));

  // 3. The incoming DEVMODE into the copy, by class.
  if (devmode) {
    MergeDriverDevmode(devmode, d);
    int cls = IsPrivateDevmodeCurrent(d) ? 0 : IsPrivateDevmodeSameModel(d) ? CheckPrivateDevmodeVersion(d)
                                                                            : 2;
    if (cls == 1) {
      std::memcpy(ctx->record->bytes, d, size);
      UpgradePrivateDevmode(d, ctx);
      std::memcpy(d, ctx->record->bytes, size);
    } else if (cls != 0) {
      // Another model, or a version that cannot be upgraded: the context
      // keeps its private part and only the public fields count.
      std::memcpy(reinterpret_cast<BYTE*>(d) + kPublicDevmodeSize, ctx->record->bytes + kPublicDevmodeSize,
                  GetPrivateDevmodeSize());
    }
  }

  // 4. What the merge keeps from the context.
  uint64_t kept[kKeptCount];
  for (size_t i = 0; i < kKeptCount; ++i) kept[i] = GetOptionValue(ctx, kKeptFields[i]);
  uint32_t supportSet = (flags & kMergeSupportFunc) ? ReadSupportSet(ctx) : 0;

  // 5. The private part of the copy into the record.
  std::memcpy(ctx->record->bytes + kPublicDevmodeSize, reinterpret_cast<BYTE*>(d) + kPublicDevmodeSize,
              GetPrivateDevmodeSize());
  // Blocks 2 and 3 are found through the header: never through positions or
  // a size that came with the caller's private part.
  const DWORD privateSize = kPrivateDevmodeSize;
  std::memcpy(ctx->record->bytes + kHeaderPrivateSizeAt, &privateSize, sizeof privateSize);
  SetSettingsBlockOffsets(ctx->record);
  std::memcpy(reinterpret_cast<BYTE*>(d) + kHeaderPrivateSizeAt, &privateSize, sizeof privateSize);
  SetSettingsBlockOffsets(reinterpret_cast<SettingsRecord*>(d));

  // 6. Kept values back; the locked print method only under its conditions.
  bool restoreLockPrnMethod = GetOptionValue(ctx, kField_zdmFunc2SelectPreviewFlag) == 0 && IsPrintTypeLocked(ctx) &&
                              !(flags & kMergeKeepLockPrnMethod);
  for (size_t i = 0; i < kKeptCount; ++i) {
    if (kKeptFields[i] == kField_zdmLockPrnMethod && !restoreLockPrnMethod) continue;
    SetOptionValue(ctx, kKeptFields[i], kept[i]);
  }
  if (flags & kMergeSupportFunc) {
    SetRecordSupportJobComplete(ctx->record, supportSet);
    SetRecordSupportJobErr(ctx->record, supportSet);
  }

  // 7. Build features of the description.
  SetQualityTextBitmapSupport(ctx, GetOptionDefaultValue(kField_zdmQualityFuncTextBitmapSupport, ctx) != 0);
  if (GetOptionDefaultValue(kField_wdmCustomFunc1, ctx) != 0) {
    FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmHidden2Func0);
    BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
    uint32_t set = 0;
    if (at) std::memcpy(&set, at, 4);
    SetRecordHidden2Func(ctx->record, set | 0x80);
  }

  // 8. An image-form job prints the paper as it is.
  if ((flags & kMergeImageFormJob) && GetOptionValue(ctx, kField_wdmImageFormJob)) {
    SetOptionValue(ctx, kField_zdmFuncSelectScale, 0);
    SetOptionValue(ctx, kField_zdmOutPaperSize, kOutPaperSameAsInput);
    SetOptionValue(ctx, kField_zdmExtOutput2A4Fit, 0);
  }

  // 9. Administrator locks of a printer reached through a server.
  if (IsRemotePrinter(ctx) && (flags & kMergeLocks)) {
    ApplyAdministratorLocks(ctx->printer, ctx);
    BroadcastModuleEvent(ctx, kModuleEventApplyResolutionLock, nullptr);
    BroadcastModuleEvent(ctx, kModuleEventApplySettingLocks, nullptr);
  }

  // 10 to 13. The public members, the stored class-1 fields, the user code and
  // the public choices mapped onto the options.
  MergePublicDevmodeFields(VariantRecordDevmode(ctx), d, ctx);
  if (!(flags & kMergeKeepPrompt) && (flags & kMergeLocks)) LoadSettingsFieldClass(ctx->printer, ctx, 1, 0);
  LoadUserCodeIfEnabled(ctx);
  MapPublicFieldsToOptions(VariantRecordDevmode(ctx), d, ctx, printerOwn.get());
  DWORD eventFlags = flags;
  BroadcastModuleEvent(ctx, kModuleEventDevmodeLoaded, &eventFlags);

  // 14. This library always spools EMF; the user interface has not started.
  SetOptionValue(ctx, kField_zdmExtOutputEMFSpool, 1);
  SetOptionValue(ctx, kField_wdmUIStart, 0);
  if (flags & kMergeConstraints) RefreshConstraintStates(ctx);

  // 15. Derived settings, or the free size of a user-size paper.
  if (work->loadFlags & kOpenFullRecompute) {
    RecomputeDerivedSettings(ctx->record, ctx, 2);
  } else {
    uint32_t paper = uint32_t(GetOptionValue(ctx, kField_dmPaperSize));
    if (IsUserSizeSlotPaper(int32_t(paper))) {
      LoadFreeSizeList(ctx);
      int slot = GetUserSizeSlot(paper, ctx);
      StoreFreeSizeInSlot(ctx, paper, slot);
      SelectSourceFreeSizeSlot(ctx, slot);
    }
    ComputeDestinationPaperGeometry(uint32_t(GetOptionValue(ctx, kField_zdmOutPaperSize)), kField_zdmOutPaperSize, ctx,
                                    VariantRecordDevmode(ctx));
  }
  FreeZeroed(d);
  return 1;
}

SettingsRecord* GrBuildDefaultDevmode(SettingsContext* ctx, int kind) {
  if (!ctx) return nullptr;
  auto* record = static_cast<SettingsRecord*>(AllocZeroed(GetSettingsRecordSize()));
  if (!record) return nullptr;
  SettingsRecord* own = ctx->record;
  ctx->record = record;
  if (LoadPrinterDefaultDevmode(ctx) && kind != 3) {
    SetSettingsBlockOffsets(record);
    if (kind == 1) DeriveDependentFields(record, ctx, 1);
  } else {
    BuildModelDefaultSettings(ctx);
    FinishDefaultDevmode(ctx);
  }
  ctx->record = own;
  return record;
}

int GrInitPrinterState(SettingsContext* ctx) {
  LoadSettingsByClass(ctx ? ctx->printer : nullptr, -1, ctx);
  if (GetOptionValue(ctx, kField_zdmServerClientMode) != 1 && IsBidiSettingsFlagOn(ctx)) LoadBidiSettings(ctx);
  return 1;
}

void GrResetChapterDefaultTrays(SettingsContext* ctx) {}

void RefreshBiDirectFlag(SettingsContext* ctx) {
  bool on = GetOptionValue(ctx, kField_zdmServerClientMode) == 1 || !HasBidiSettings(ctx)
                ? IsBidiFlagOn(ctx ? ctx->printer : nullptr, ctx) != 0
                : IsBidiSettingsFlagOn(ctx) != 0;
  if (on) SetBiDirectFlag(ctx);
  else ClearBiDirectFlag(ctx);
}

int ReadLogFileName(void* buffer, DWORD size, SettingsContext* ctx) {
  if (!buffer || size == 0 || !ctx) return 0;
  DWORD type = 0, needed = 0;
  return GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"LogFileName"), &type, static_cast<BYTE*>(buffer), size,
                         &needed) == ERROR_SUCCESS
             ? 1
             : 0;
}

int GetOptionBaseType(uint16_t fieldId, SettingsContext* ctx) {
  const OptionNode* node = FindOptionNode(fieldId, ctx);
  return node ? LoadRecord<OptionNode>(node).type & 0xFF : 0;
}

const OptionNode* FindOptionNodeBySymbol(uint16_t symbolId, uint16_t index, SettingsContext* ctx) {
  if (!ctx || !ctx->optionModel) return nullptr;
  // The option's own declaration wherever it lies in the chain; only a
  // reference that names none falls to the first identity option, so that an
  // identity option early in the chain never answers for another option.
  // The nodes lie unaligned in the block: each is copied out to be read.
  const OptionNode* identity = nullptr;
  for (const OptionNode* at = ctx->optionModel->firstNode; at;) {
    OptionNode n = LoadRecord<OptionNode>(at);
    if (n.symbolId == symbolId && (n.index == index || (n.type & kUiIdentity))) return at;
    if (!identity && (n.type & kUiIdentity)) identity = at;
    at = n.next;
  }
  return identity;
}
