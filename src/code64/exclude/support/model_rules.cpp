// Model rules and settings fix-ups that several items share.
#include <cstring>
#include "description/geometry/paper_dot_fields.h"
#include "description/predicates/predicate_engine.h"
#include "description/predicates/predicate_resolution.h"
#include "description/value_checks/option_value_checks.h"
#include "exclude/support/query_support.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/records/record_members.h"
#include "settings/units/paper_geometry.h"

namespace {

// Per-object variants of the colour fields: text, line art and image. The
// first row of a base field wins.
struct PerObjectFields {
  uint16_t base;
  // The order is fixed by the object number that indexes this array: 0 for text, 1 for line art, 2
  // for image.
  uint16_t object[3];
};
constexpr PerObjectFields kPerObjectFields[] = {
    {kField_zdmDitherType, {kField_wdmDitherTypeText, kField_wdmDitherTypeLine, kField_wdmDitherTypeImage}},
    {kField_zdmColorMatchingMode, {kField_wdmColorMatchingText, kField_wdmColorMatchingLine, kField_wdmColorMatchingImage}},
    {kField_zdmColorMode, {kField_wdmColorModeText, kField_wdmColorModeLine, kField_wdmColorModeImage}},
    {kField_zdmICMIntent, {kField_wdmICMIntentText, kField_wdmICMIntentLine, kField_wdmICMIntentImage}},
    {kField_zdmQualityFuncColorRevision, {kField_wdmQualityFuncTextColorRevision, kField_wdmQualityFuncLineColorRevision, kField_wdmQualityFuncImageColorRevision}},
    {kField_zdmBrightness, {kField_wdmBrightnessText, kField_wdmBrightnessLine, kField_wdmBrightnessImage}},
    {kField_zdmContrast, {kField_wdmContrastText, kField_wdmContrastLine, kField_wdmContrastImage}},
    {kField_zdmSaturation, {kField_wdmSaturationText, kField_wdmSaturationLine, kField_wdmSaturationImage}},
    {kField_zdmColorBalanceR, {kField_wdmColorBalanceRText, kField_wdmColorBalanceRLine, kField_wdmColorBalanceRImage}},
    {kField_zdmColorBalanceG, {kField_wdmColorBalanceGText, kField_wdmColorBalanceGLine, kField_wdmColorBalanceGImage}},
    {kField_zdmColorBalanceB, {kField_wdmColorBalanceBText, kField_wdmColorBalanceBLine, kField_wdmColorBalanceBImage}},
};

// The geometry steps that the dot-limit and custom-paper tests share.
void RecomputePaperGeometry(SettingsContext* ctx, DEVMODEW* devmode) {
  // Both size bits must be set to count as custom. With only the width or only the length given,
  // the paper is computed from dmPaperSize.
  bool custom = (devmode->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH);
  PropagateDestinationResolution(devmode, ctx);
  if (custom) ComputeFreeSizePaperDots(devmode, ctx);
  else ComputeSourcePaperGeometry(uint32_t(devmode->dmPaperSize), kField_dmPaperSize, ctx, devmode);
  ComputeDestinationPaperGeometry(uint32_t(GetOptionValue(ctx, kField_zdmOutPaperSize)), kField_zdmOutPaperSize,
                                  ctx, devmode);
}

}  // namespace

bool DuplexTypeHasMargins(uint32_t duplexType) { return duplexType >= 1 && duplexType <= 3; }

// This is more than a query: it recomputes the paper geometry first, so that the limits are tested
// against the current settings. Without a devmode the answer is false.
bool IsPaperWithinDotLimits(SettingsContext* ctx) {
  DEVMODEW* devmode = ContextDevmode(ctx);
  if (!devmode) return false;
  RecomputePaperGeometry(ctx, devmode);
  // A print quality of 600 skips the limit tests but not the recomputation above.
  if (devmode->dmPrintQuality == 600) return true;
  return IsDstPaperWithinDotLimit(ctx) && IsScaledSrcPaperWithinDotLimit(ctx);
}

bool NeedsResolutionFallback(SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmMachineID) != 130) return false;
  // The memory setting that matters depends on the CF unit: 160 when it is both supported and
  // selected, otherwise 32.
  uint32_t threshold = GetOptionValue(ctx, kField_zdmOutOptionSupportCFUnit) &&
                               GetOptionValue(ctx, kField_zdmOutputOptionTypeCFUnit)
                           ? 160
                           : 32;
  if (!IsPaperWithinDotLimits(ctx)) return true;
  // Paper within the limits can still need the fallback, when duplex is installed and selected at
  // destination resolution 4. The memory must equal the threshold exactly: with the CF unit
  // selected, a memory value of 32 does not trigger it, but 160 does.
  return IsDuplexUnitInstalled(ctx) && GetOptionValue(ctx, kField_zdmFuncSelectDuplex) &&
         GetOptionValue(ctx, kField_zdmPrinterMemory) == threshold &&
         GetOptionValue(ctx, kField_zdmDstResolutionBoth) == 4;
}

bool IsCustomPaperRejected(SettingsContext* ctx) {
  DEVMODEW* devmode = ContextDevmode(ctx);
  if (!devmode) return false;
  RecomputePaperGeometry(ctx, devmode);
  // The predicate is evaluated after the geometry steps, so that it judges the paper now in the
  // devmode. A missing devmode has already been answered as not rejected.
  return EvaluatePredicateField(ctx, kPredicateCustomMedia13QuotCheck) != 0;
}

void ApplyCustomPaperItem(SettingsContext* ctx, const void* item) {
  DEVMODEW* devmode = ContextDevmode(ctx);
  if (!devmode || !item) return;
  const BYTE* bytes = static_cast<const BYTE*>(item);
  int32_t paper;
  int16_t width, length;
  // The item is read by byte offsets: the paper number at 4, the width at 8 and the length at 12.
  // Copying makes no demand on the alignment of the caller's block. Width and length are 16-bit
  // values, so bytes 10 and 11 are not read.
  std::memcpy(&paper, bytes + 4, 4);
  std::memcpy(&width, bytes + 8, 2);
  std::memcpy(&length, bytes + 12, 2);
  devmode->dmPaperSize = short(paper);
  devmode->dmPaperWidth = width;
  devmode->dmPaperLength = length;
  // Dropping the paper size bit and setting both dimension bits marks the paper as custom, which
  // is the combination that RecomputePaperGeometry tests for.
  devmode->dmFields = (devmode->dmFields & ~DWORD(DM_PAPERSIZE)) | DM_PAPERLENGTH | DM_PAPERWIDTH;
}

bool IsMarginItemWithMarginOn(SettingsContext* ctx, uint32_t statusId, const void*) {
  return (statusId == 14 || statusId == 15) && GetOptionValue(ctx, kField_zdmFuncSelectMargin) != 0;
}

void ResetMarginsIfMarginOff(SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmFuncSelectMargin) == 0) ClearMarginFields(ctx);
}

bool IsUserPrintMacro160(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmUseUserMacro) != 0 && GetOptionValue(ctx, kField_zdmUserPrintMacro) == 160;
}

// Only adjust mode 1 works per object; in other modes the field itself is the target.
uint16_t GetAdjustTargetFieldId(SettingsContext* ctx, uint16_t fieldId) {
  if (GetOptionValue(ctx, kField_zdmAdjustMode) != 1) return fieldId;
  return GetPerObjectFieldId(ctx, fieldId, int(GetOptionValue(ctx, kField_zdmAdjustObject)));
}

// Brightness with object 2 gives the image brightness field. An object outside 0 to 2, or a field
// without a row in the table, gives the field itself, so callers can use the result without a
// check.
uint16_t GetPerObjectFieldId(SettingsContext*, uint16_t fieldId, int object) {
  if (object < 0 || object > 2) return fieldId;
  for (const PerObjectFields& row : kPerObjectFields)
    if (row.base == fieldId) return row.object[object];
  return fieldId;
}

// Code 1 is handled here as a paper size change; other codes go to the modules, cut to 16 bits.
void NotifySettingChanged(SettingsContext* ctx, int code) {
  if (!ctx) return;
  if (code == 1) ApplyPaperSizeChange(ctx, 1);
  else SendModuleCommand(ctx, uint16_t(code));
}

bool HasModelVariantOne(SettingsContext* ctx) { return ctx && ctx->modelInfo && ctx->modelInfo->carried6 == 1; }

bool IsTerminalServerMode(SettingsContext* ctx) { return ctx && !IsWin9x() && GetTse(ctx) != 0; }

bool IsTseNonAdministrator(SettingsContext* ctx) { return IsTerminalServerMode(ctx) && GetAdmin(ctx) == 0; }

bool HasApiStampEntry(SettingsContext* ctx) {
  const WCHAR* key = GetFieldIniKey(ctx, kField_zdmWmKind);
  const WCHAR* ini = ctx ? GetUserSettingsIniPath(ctx) : nullptr;
  if (!key || !ini) return false;
  WCHAR section[64];
  FormatStampSection(section, kApiStampSlot, ctx);
  WCHAR value[MAX_PATH];
  // The default is empty, so a missing key gives length 0. A key with an empty value therefore
  // counts as no entry too.
  return ReadIniString(section, key, u"", value, MAX_PATH, ini) > 0;
}

int WriteFieldUnderActionKey(HANDLE, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath) {
  if (!ctx || !entry) return 0;
  // Written as a 16-bit unsigned value under "zdmAction"; the descriptor is
  // put back as it was.
  FieldEntry saved = *entry;
  entry->iniKey = u"zdmAction";
  // The type code takes the six bits from 24 up. The mask clears just those, so the other bits of
  // the descriptor's type still apply during the write.
  entry->type = (entry->type & ~uint64_t(0x3F000000)) | (uint64_t(K_U16) << 24);
  // The write sees the altered descriptor, so nothing may return between the change and the
  // restore; the result is held until the descriptor is back.
  int written = WriteSettingField(ctx->printer, ctx, entry, iniPath);
  *entry = saved;
  return written;
}
