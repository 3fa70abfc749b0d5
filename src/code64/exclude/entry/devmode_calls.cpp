// The DEVMODE calls of the query interface: the printer's DEVMODE rebuilt,
// refreshed or merged with the caller's, and the steps they share with the
// status engine.
#include <cstring>
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/companions/print_notification.h"
#include "persistence/companions/printer_companions.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/settings_files/default_settings.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/default_presets.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/entry_guard.h"
#include "settings/library/global_memory.h"
#include "settings/records/private_header.h"
#include "settings/records/record_members.h"

namespace {

// Operation flags of the DEVMODE calls.
constexpr uint32_t kFullRebuild = 0x1;
constexpr uint32_t kFromPrinterDefault = 0x2;
constexpr uint32_t kLightRefresh = 0x4;
// Valid only as the whole flags value of ZOLPDrvGetDevmodeEx. Combined with one of the three flags
// above, that flag wins and no merge takes place.
constexpr uint32_t kMergeCaller = 0x8;
// This flag and the next two add steps to a rebuild; without a rebuild flag the calls refuse them
// with kApiErrorBadFlags.
constexpr uint32_t kWithBidi = 0x10;
constexpr uint32_t kWithNotification = 0x20;
constexpr uint32_t kWithDefaultPresets = 0x40;
constexpr uint32_t kJobUserItems = 0x389F;

constexpr DWORD kCallerDevmodeFlags = 0x2220000A;
constexpr DWORD kOwnDevmodeFlags = 0x2260000A;
constexpr DWORD kUpdateFlagDevmode = 0x4000000;
constexpr int kApiQualityEntry = 128;

// Both steps need their flag and a minimum version. An older caller that sets the flag gets no
// error, the step is just left out.
void CompanionSteps(SettingsContext* ctx, uint32_t flags) {
  if (GetCurrentApiVersion() >= 10 && (flags & kWithNotification)) QueryPrintNotification(ctx, 1);
  if (GetCurrentApiVersion() >= 11 && (flags & kWithDefaultPresets)) InstallDefaultPresets(ctx, 0);
}

void BidiSteps(SettingsContext* ctx, uint32_t flags) {
  if (!(flags & kWithBidi)) return;
  // Only the loading of settings depends on the context's flag; the status is refreshed in both
  // cases.
  if (IsBidiSettingsFlagOn(ctx)) LoadBidiSettings(ctx);
  RefreshBidiStatus(ctx);
}

// Builds the settings anew from the model, or from the locked defaults when those are in force.
// Both ways run the bidi and companion steps, but only the unlocked one goes on to class settings,
// job user fields and the country's paper.
void FullRebuild(SettingsContext* ctx, HANDLE printer, uint32_t flags) {
  SetContextApiLastError(ctx, kApiErrorNone);
  bool locked = IsDefaultLocked(ctx);
  if (locked) {
    RefreshDefaultSettings(ctx);
  } else {
    BuildModelDefaultSettings(ctx);
    RefreshEnvironmentForDevmode(ctx);
    ResetDevmodeState(ctx, flags);
    FreeFontTables(ctx);
    InitPrinterState(ctx);
  }
  BidiSteps(ctx, flags);
  CompanionSteps(ctx, flags);
  // Locked defaults must stay as they were loaded, so the steps that would change them are
  // skipped.
  if (locked) return;
  LoadSettingsByClass(printer, 1, ctx);
  PullJobUserFields(ctx, kJobUserItems);
  InitLocaleFromUserCountry(ctx);
  // Model variant 1 (the first carried word of the model constants) takes the
  // paper of the user's country.
  if (ctx->modelInfo && ctx->modelInfo->carried6 == 1 && ctx->workArea->defaultPaper)
    SetOptionValue(ctx, kField_dmPaperSize, ctx->workArea->defaultPaper);
  // This comes last so that the fields set above are worked into the finished record.
  RebuildSettingsKeepingHiddenTypes(ctx, nullptr);
}

void NewStateFromPrinterDefault(SettingsContext* ctx, uint32_t flags) {
  SetContextApiLastError(ctx, kApiErrorNone);
  FreeFontTables(ctx);
  // The old record is released only once the new one exists. If none can be built, the context
  // keeps its record and the remaining steps work on that.
  if (SettingsRecord* fresh = BuildDefaultDevmode(ctx, 0)) {
    FreeZeroed(ctx->record);
    ctx->record = fresh;
  }
  InitPrinterState(ctx);
  ResetDevmodeState(ctx, flags);
  BidiSteps(ctx, flags);
  CompanionSteps(ctx, flags);
  ResetShiftMarginsIfUnsupported(ctx);
  // With the margin function off, leftover margin values must not reach the returned DEVMODE.
  if (GetOptionValue(ctx, kField_zdmFuncSelectMargin) == 0) ClearMarginFields(ctx);
  PullJobUserFields(ctx, kJobUserItems);
  SetTse(ctx, BYTE(DetectTerminalServer(ctx->printer) ? 1 : 0));
  SetAdmin(ctx, BYTE(IsUserAdministrator() ? 1 : 0));
  RebuildSettingsKeepingHiddenTypes(ctx, nullptr);
}

// Keeps the current settings and only brings derived state up to date. The bidi flag has no effect
// here.
void LightRefresh(SettingsContext* ctx, uint32_t flags) {
  ResetDevmodeState(ctx, flags);
  CompanionSteps(ctx, flags);
  // Form 1 is a numeric resolution option without a value list, the one case where the field's
  // actions are run again.
  if (GetResolutionOptionForm(ctx) == 1) ReapplyResolutionActions(ctx);
  if (NeedsResolutionFallback(ctx)) {
    // The fallback is 600 by 600. The fields that depend on the resolution are recomputed before
    // the rebuild below uses them.
    SetOptionValue(ctx, kField_zdmDstResolutionW, 600);
    SetOptionValue(ctx, kField_zdmDstResolutionH, 600);
    SetOptionValue(ctx, kField_zdmDstResolutionBoth, 3);
    RecomputeDerivedSettings(ctx->record, ctx, 3);
  }
  RebuildSettingsKeepingHiddenTypes(ctx, nullptr);
  // The quality entry is written after the rebuild so that it holds the final settings.
  if (IsUserPrintMacro160(ctx)) SaveQualityFileByIndex(ctx, kApiQualityEntry);
}

int32_t CopyOut(SettingsContext* ctx, DEVMODEW* out) {
  // Without a buffer the caller gets just the size to allocate, although the rebuild before it has
  // already changed the context.
  if (out) std::memcpy(out, ctx->record->bytes, GetDevmodeSize());
  return int32_t(GetDevmodeSize());
}

}  // namespace

// The full rebuild for callers that hold a context and an open printer. It passes no additional
// flags, so no bidi or companion step runs. The result is 0 without a context or record.
int RebuildDevmodeFromModel(SettingsContext* ctx, HANDLE printer) {
  if (!ctx || !ctx->record) return 0;
  FullRebuild(ctx, printer, kFullRebuild);
  return 1;
}

bool IsAcceptableInputDevmode(const DEVMODEW* devmode) {
  if (!devmode) return false;
  WORD size = devmode->dmSize;
  // Three lengths of the public part are accepted. The private part is therefore searched behind
  // the caller's own dmSize and not at a fixed place.
  if (size != 188 && size != 212 && size != kPublicDevmodeSize) return false;
  // A DEVMODE with only the public part is accepted, as there is no private data to check.
  if (devmode->dmDriverExtra == 0) return true;
  if (devmode->dmDriverExtra != kPrivateDevmodeSize) return false;
  const BYTE* priv = reinterpret_cast<const BYTE*>(devmode) + size;
  uint32_t privateSize;
  // The header offset counts from the start of a full-size record, so the public size is taken
  // off. The copy avoids reading a number that may not be aligned.
  std::memcpy(&privateSize, priv + (kHeaderPrivateSizeAt - kPublicDevmodeSize), 4);
  return std::memcmp(priv, "ZOLP", 4) == 0 && privateSize == kPrivateDevmodeSize;
}

void SetFieldToDescriptionDefault(SettingsContext* ctx, uint16_t fieldId) {
  if (FieldEntry* entry = FindFieldDescriptor(ctx, fieldId))
    SetFieldChoice(ctx, entry, uint32_t(GetOptionDefaultValue(fieldId, ctx)));
}

// Clears the mode change, the present UI mode and the update flag, then treats the user macro
// according to the kind of rebuild. zdmUIModeChange ends as 0, which is why the exported calls
// keep its value and write it back.
void ResetDevmodeState(SettingsContext* ctx, DWORD flags) {
  SetOptionValue(ctx, kField_zdmUIModeChange, 0);
  SetPresentUIModeOff(ctx);
  ClearUpdateFlags(ctx, kUpdateFlagDevmode);
  if (!(flags & kLightRefresh)) {
    // A full rebuild drops the user macro. A new state from the printer default applies it
    // instead, but only below version 6. A light refresh and a merge leave it alone.
    if (flags & kFullRebuild) {
      SetOptionValue(ctx, kField_zdmUseUserMacro, 0);
      SetOptionValue(ctx, kField_zdmUserPrintMacro, 0);
    } else if ((flags & kFromPrinterDefault) && GetCurrentApiVersion() < 6) {
      ApplyUserQualityMacro(ctx);
    }
  }
  NotifySettingChanged(ctx, 1);
}

void ApplyUserQualityMacro(SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) != 1) return;
  uint64_t macro = GetOptionValue(ctx, kField_zdmUserPrintMacro);
  // Macros 32 to 39 stand for the quality files 0 to 7, so macro 35 loads file 3; another number
  // has no file here.
  if (macro < 32 || macro > 39) return;
  static constexpr uint16_t kPlanes[] = {kField_zdmPlaneUseCMYKCyan, kField_zdmPlaneUseCMYKMagenta,
                                         kField_zdmPlaneUseCMYKYellow, kField_zdmPlaneUseCMYKBlack};
  uint64_t planes[4];
  // The quality file is loaded on an undo level just to read its four plane settings. They are
  // kept in a local array because the pop takes back everything the load changed, and then only
  // these four are written.
  PushSettingsUndo(ctx);
  LoadQualityFileByIndex(ctx, int(macro - 32));
  for (int i = 0; i < 4; ++i) planes[i] = GetOptionValue(ctx, kPlanes[i]);
  PopSettingsUndo(ctx, 1);
  for (int i = 0; i < 4; ++i) SetOptionValue(ctx, kPlanes[i], planes[i]);
}

void ResetShiftMarginsIfUnsupported(SettingsContext* ctx) {
  // Capability 34 decides whether shifting is supported; if it is, the user's values stay.
  if (CapsShiftMargins(ctx, 34, nullptr)) return;
  SetFieldToDescriptionDefault(ctx, kField_zdmShiftDir);
  SetFieldToDescriptionDefault(ctx, kField_zdmShiftMarginX);
}

void ClearMarginFields(SettingsContext* ctx) {
  // The direction goes back to the description's default, while the fields below are set to 0.
  SetFieldToDescriptionDefault(ctx, kField_zdmShiftDir);
  for (uint16_t field : {kField_zdmShiftMarginX, kField_zdmShiftMarginY, kField_zdmMarginOdd, kField_zdmMarginEven,
                         kField_zdmHFFuncSelectDate, kField_zdmHFFuncSelectPage, kField_zdmHFFuncSelectString,
                         kField_zdmFunc2SelectEdgeCorner, kField_zdmFuncSelectCrops, kField_zdmFuncSelectCropsFirst,
                         kField_zdmCreepMarginInside, kField_zdmCreepMarginOutside})
    SetOptionValue(ctx, field, 0);
}

void ReapplyResolutionActions(SettingsContext* ctx) {
  // The prompt field is 1 only while the actions run. It is left at 0 afterwards, whatever it held
  // before.
  SetOptionValue(ctx, kField_wdmCtrlWorkPrompt, 1);
  ReapplyFieldActions(ctx, kField_zdmDstResolutionBoth);
  SetOptionValue(ctx, kField_wdmCtrlWorkPrompt, 0);
}

void SetContextOsMode(SettingsContext* ctx) {
  if (IsNt5OrLater()) SetOSKind2000(ctx);
  else SetOSKindNT40(ctx);
}

void RefreshEnvironmentForDevmode(SettingsContext* ctx) { SetContextOsMode(ctx); }

// Sorts the resolution option into three forms: 1 for a numeric option with a current value and no
// value list, 0 for one with values to choose from, -1 for none that can be used. A numeric option
// at 600 with no values gives 1.
int GetResolutionOptionForm(SettingsContext* ctx) {
  const OptionNode* node = GetFieldOptionNode(kField_zdmDstResolutionW, ctx);
  if (!node) return -1;
  int count = GetOptionValueCount(kField_zdmDstResolutionW, ctx);
  const void* list = GetOptionValueList(kField_zdmDstResolutionW, ctx, nullptr);
  uint16_t type = GetOptionType(kField_zdmDstResolutionW, ctx) & 0xFF;
  int16_t current = int16_t(GetOptionValue(ctx, kField_zdmDstResolutionW));
  if (type == kUiPickOne) return count <= 0 || !list ? -1 : 0;
  if (type == kUiNumeric) return current == 0 ? -1 : (count == 0 ? 1 : 0);
  return -1;
}

void ReloadSettingsFromDevmode(SettingsContext* ctx, const DEVMODEW* devmode) {
  if (!ctx || !ctx->record) return;
  BYTE* own = nullptr;
  DWORD flags = kCallerDevmodeFlags;
  if (!devmode) {
    // Without a caller's DEVMODE the context reloads its own. It reads from a copy, because the
    // load writes to the record it would otherwise be reading.
    own = SnapshotDevmode(ctx);
    if (!own) return;
    devmode = reinterpret_cast<const DEVMODEW*>(own);
    flags = kOwnDevmodeFlags;
  }
  // A custom size counts only when both field bits are set and both measures are not 0; a width
  // alone is ignored.
  bool customSize = (devmode->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH) &&
                    devmode->dmPaperWidth && devmode->dmPaperLength;
  // The measures are noted before the load and written back after it, so the load cannot replace
  // them.
  short width = devmode->dmPaperWidth, length = devmode->dmPaperLength;
  DevmodeToSettings(ctx, devmode, flags);
  if (customSize) {
    DEVMODEW* target = ContextDevmode(ctx);
    // DM_PAPERSIZE is cleared so that the length and width, and not a paper number, describe the
    // sheet.
    target->dmFields = (target->dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DWORD(DM_PAPERSIZE);
    target->dmPaperWidth = width;
    target->dmPaperLength = length;
  }
  for (int i = 0; i < GetFieldPageBindingCount(); ++i)
    if (GetFieldPageBindings()[i].fieldId == kField_zdmMediaType) ReapplyFieldActions(ctx, kField_zdmMediaType);
  RestoreDevmodeSnapshot(ctx, own, 0);
}

// Reloads the settings but carries the duplex, staple, punch and fold types across when the value
// 0 of their switch is hidden. A null DEVMODE means the context's own settings.
void RebuildSettingsKeepingHiddenTypes(SettingsContext* ctx, const DEVMODEW* devmode) {
  static constexpr struct {
    uint16_t switchField, typeField;
  } kHiddenTypes[] = {{kField_zdmFuncSelectDuplex, kField_zdmDuplexType},
                      {kField_zdmFuncSelectStaple, kField_zdmStapleType},
                      {kField_zdmFuncSelectPunch, kField_zdmPunchType},
                      {kField_zdmFuncSelectFold, kField_zdmFoldType}};
  bool hidden[4] = {};
  uint64_t kept[4] = {};
  for (int i = 0; i < 4; ++i) {
    const OptionNode* node = GetFieldOptionNode(kHiddenTypes[i].switchField, ctx);
    hidden[i] = node && IsOptionValueHidden(node, 0, ctx);
    if (hidden[i]) kept[i] = GetOptionValue(ctx, kHiddenTypes[i].typeField);
  }
  bool adjust = GetOptionValue(ctx, kField_zdmAdjustMode) == 1;
  // Adjust mode is off during the reload and set again afterwards, so the reload is not judged
  // under it.
  if (adjust) SetOptionValue(ctx, kField_zdmAdjustMode, 0);
  ReloadSettingsFromDevmode(ctx, devmode);
  if (adjust) SetOptionValue(ctx, kField_zdmAdjustMode, 1);
  for (int i = 0; i < 4; ++i) {
    if (!hidden[i]) continue;
    const OptionNode* node = GetFieldOptionNode(kHiddenTypes[i].switchField, ctx);
    // The reload can change what is hidden, so the test is repeated. The old type returns only if
    // the switch is still hidden; otherwise the reloaded one stands.
    if (node && IsOptionValueHidden(node, 0, ctx)) SetOptionValue(ctx, kHiddenTypes[i].typeField, kept[i]);
  }
  // The public collate field is derived from the sort switch, so it is set after the reload has
  // settled that switch.
  SetOptionValue(ctx, kField_dmCollate, GetOptionValue(ctx, kField_zdmFuncSelectSort) ? 1 : 0);
}

ZOLP_EXPORT int32_t ZOLPDrvGetDevmode(QueryApiHandle handle, uint32_t flags, DEVMODEW* out) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    SettingsContext* ctx = GetHandleContext(handle);
    if (!ctx || !GetQueryApiBuffer(ctx) || !ctx->record) return -1;
    CallPrinter printer(ctx);
    if (!printer.OpenOrRecordFailure(nullptr)) return -1;
    // The rebuilds below set this field to 0 through ResetDevmodeState, so it is read first and
    // written back before the copy.
    uint64_t uiModeChange = GetOptionValue(ctx, kField_zdmUIModeChange);
    ctx->workArea->chapterLoaded = 0;
    // The first matching flag wins: 0x3 runs the full rebuild and not the printer default.
    if (flags & kFullRebuild) FullRebuild(ctx, printer.handle(), flags);
    else if (flags & kFromPrinterDefault) NewStateFromPrinterDefault(ctx, flags);
    else if (flags & kLightRefresh) LightRefresh(ctx, flags);
    else {
      SetContextApiLastError(ctx, kApiErrorBadFlags);
      return -1;
    }
    SetOptionValue(ctx, kField_zdmUIModeChange, uiModeChange);
    return CopyOut(ctx, out);
  });
}

ZOLP_EXPORT int32_t ZOLPDrvGetDevmodeEx(QueryApiHandle handle, uint32_t flags, DEVMODEW* out, const DEVMODEW* in) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    // With one of the three rebuild flags the caller's DEVMODE is ignored and the plain call does
    // the work.
    if (flags & (kFullRebuild | kFromPrinterDefault | kLightRefresh)) return ZOLPDrvGetDevmode(handle, flags, out);
    SettingsContext* ctx = GetHandleContext(handle);
    if (!ctx || !GetQueryApiBuffer(ctx) || !ctx->record) return -1;
    CallPrinter printer(ctx);
    if (!printer.OpenOrRecordFailure(nullptr)) return -1;
    ctx->workArea->chapterLoaded = 0;
    // The value must match exactly: a merge with the bidi flag added (0x18) is refused.
    if (flags != kMergeCaller) {
      SetContextApiLastError(ctx, kApiErrorBadFlags);
      return -1;
    }
    // The caller's DEVMODE is checked before anything of it is copied.
    if (!IsAcceptableInputDevmode(in)) {
      SetContextApiLastError(ctx, kApiErrorMissingRecord);
      return -1;
    }
    RebuildSettingsKeepingHiddenTypes(ctx, in);
    // Read after the merge, unlike in ZOLPDrvGetDevmode, so the value kept is the one the merge
    // produced.
    uint64_t uiModeChange = GetOptionValue(ctx, kField_zdmUIModeChange);
    ResetDevmodeState(ctx, kMergeCaller);
    ResetShiftMarginsIfUnsupported(ctx);
    if (GetOptionValue(ctx, kField_zdmFuncSelectMargin) == 0) ClearMarginFields(ctx);
    PullJobUserFields(ctx, kJobUserItems);
    // The second rebuild works from the context's own record, so the resets and job user fields
    // above are taken into the result.
    RebuildSettingsKeepingHiddenTypes(ctx, nullptr);
    SetOptionValue(ctx, kField_zdmUIModeChange, uiModeChange);
    return CopyOut(ctx, out);
  });
}

ZOLP_EXPORT int32_t ZOLPDrvSaveQualityData(QueryApiHandle handle) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    SettingsContext* ctx = GetHandleContext(handle);
    QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
    if (!buffer || !buffer->saved || !ctx->record) return 0;
    // The whole record is saved, although ZOLPDrvRestoreQualityData later takes just the quality
    // fields from it.
    std::memcpy(buffer->saved, ctx->record, sizeof(SettingsRecord));
    return 1;
  });
}

ZOLP_EXPORT int32_t ZOLPDrvRestoreQualityData(QueryApiHandle handle) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    SettingsContext* ctx = GetHandleContext(handle);
    QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
    if (!buffer || !buffer->saved || !ctx->record) return 0;
    const BYTE* image = buffer->saved->bytes;
    auto* rows = static_cast<FieldEntry*>(ctx->fields->rows);
    for (int i = 0; i < TableCount(ctx->fields); ++i) {
      if ((rows[i].state & 0x30) == 0) continue;  // the quality group
      // Values are read from the saved image field by field, so settings outside the quality group
      // keep what the user changed since. The image is not used up and can be restored again.
      SetFieldValue(ctx, &rows[i], ReadFieldFromDevmodeImage(&rows[i], image, sizeof(SettingsRecord)));
    }
    // These three macro fields are restored by name, whether or not their rows carry the quality
    // bits.
    for (uint16_t field : {kField_zdmPrintMacro, kField_zdmBalanceMacro, kField_zdmUseUserMacro})
      if (FieldEntry* entry = FindFieldDescriptor(ctx, field))
        SetFieldValue(ctx, entry, ReadFieldFromDevmodeImage(entry, image, sizeof(SettingsRecord)));
    return 1;
  });
}
