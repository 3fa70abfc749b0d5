// Compact settings block: requests applied at the merge, capabilities
// published when an output DEVMODE is committed.
#include "ui64/services/compact_block.h"
#include <cstring>
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/capability_queries.h"
#include "description/option_model/option_model_access.h"
#include "persistence/bidi/bidi_status.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/pjl/pjl_allowed_values.h"
#include "settings/records/record_sizes.h"
#include "settings/text/ansi_text.h"
#include "settings/units/paper_geometry.h"
#include "ui64/modules/finisher_table.h"

namespace {

// The position in this list serves twice: it gives the bit in the change mask and the place in the
// order of the actions. kField_zdmOutPaperSize is entry 2, so its bit is 4.
constexpr uint16_t kOptionList[] = {
    kField_zdmLiaset,
    kField_zdmDstResolutionW,
    kField_zdmOutPaperSize,
    kField_zdmOutputTrayID,
    kField_zdmFuncSelectScale,
    kField_zdmFuncSelectNup,
    kField_zdmFuncSelectDuplex,
    kField_zdmFuncSelectSort,
    kField_zdmFuncSelectPunch,
    kField_zdmFuncSelectStaple,
    kField_zdmScaleType,
    kField_zdmScaleH,
    kField_zdmNUPPOSTKind,
    kField_zdmNUPType,
    kField_zdmDuplexType,
    kField_zdmSortType,
    kField_zdmPunchType,
    kField_zdmStapleType,
    kField_zdmExtPrintArea,
    0xFFFF,
};
// Guards the loops that run to kCompactOptionCount: adding a field without raising the count fails
// to compile. The 19 bits must also go on fitting the 32-bit mask.
static_assert(sizeof(kOptionList) / sizeof(kOptionList[0]) == kCompactOptionCount + 1);

// A code outside a row's table: every bit of the field's width set.
constexpr uint64_t kNoValue = ~uint64_t(0);

// Request modes of member byte 0.
constexpr BYTE kModeDefaults = 2;
constexpr BYTE kModeRefresh = 3;
constexpr BYTE kModeDefaultsAndRefresh = 4;
constexpr int kPrinterLevelBlock = 2;

// Request codes to values, code 1 first.
constexpr uint16_t kSortTypes[] = {1, 4, 6};
// Used with first code 2, so code 2 gives 34. Several codes share a type: 4, 6 and 11 all give 50.
constexpr uint16_t kStapleTypes[] = {34, 33, 50, 49, 50, 49, 65, 67, 66, 50, 49};
constexpr uint16_t kResolutions[] = {400, 600, 1200};
constexpr uint16_t kScaleSteps[] = {67, 70, 75, 80, 88, 100, 115};
constexpr uint16_t kNupLayouts[] = {33, 34, 37, 38};
// Codes 1 to 15 only. Code 18 is handled where the byte is applied, and 16 and 17 end as kNoValue.
constexpr uint16_t kOutputPapers[] = {8, 9, 11, 70, 12, 13, 88, 1, 5, 43, 6, 3, 267, 268, 66};

// Capability bits, bit n first; -1 marks a bit no value sets.
constexpr int32_t kCapStaples[] = {34, 33, 18, 17, 2, 1, 65, 67, 66, 50, 49};
// Bit n stands for the tray that request code n + 1 selects: value 13 is bit 2 here and code 3 in
// ApplySettingBytes. The two must be changed together, also for the three bits below.
constexpr int32_t kCapTrays[] = {0, 2, 13, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23};
constexpr int kCapTrayFinisherB = 13, kCapTrayFinisherA = 14, kCapTrayBypass = 15;
// The two -1 entries keep 269 at bit 17, matching request code 18.
constexpr int32_t kCapPapers[] = {8, 9, 11, 70, 12, 13, 88, 1, 5, 43, 6, 3, 267, 268, 66, -1, -1, 269};

template <size_t N>
int IndexOf(const int32_t (&list)[N], int32_t value) {
  for (size_t i = 0; i < N; ++i)
    if (list[i] == value) return int(i);
  return -1;
}

// `first` is the code of entry 0. With kSortTypes and first 2, code 3 gives values[1] = 4, while
// code 5 lies past the table and gives kNoValue.
template <size_t N>
uint64_t CodeValue(const uint16_t (&values)[N], int code, int first) {
  return code >= first && code < first + int(N) ? values[code - first] : kNoValue;
}

// Bits run on into the following bytes, so the caller must leave room: bit 17 counted from
// caps[13] is bit 1 of caps[15].
void SetBit(BYTE* bytes, int bit) { bytes[bit / 8] |= BYTE(1u << (bit % 8)); }

BYTE* FieldBytes(SettingsContext* ctx, uint16_t id) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  return entry ? GetFieldAddress(ctx, entry) : nullptr;
}

// The setting bytes 2 to 13, in the order their fields are written.
uint32_t ApplySettingBytes(SettingsContext* ctx, const BYTE* m) {
  auto set = [&](uint16_t id, uint64_t value) { return SetCompactMappedOption(ctx, id, value); };
  // An on/off byte: 1 off, codes from `first` select a type, others an unknown type.
  auto onOff = [&](BYTE code, uint16_t onField, uint16_t typeField, uint64_t type) {
    if (code == 0) return 0u;
    if (code == 1) return set(onField, 0);
    return set(onField, 1) | set(typeField, type);
  };
  // Every applied request resets this field, so bit 0 of the mask is always set and its option
  // actions run first.
  uint32_t mask = set(kField_zdmLiaset, 0);
  // Codes 2 to 4 become types 1 to 3. The subtraction for code 0 does no harm, since onOff returns
  // before using the type.
  mask |= onOff(m[2], kField_zdmFuncSelectDuplex, kField_zdmDuplexType, m[2] <= 4 ? uint64_t(m[2] - 1) : kNoValue);
  mask |= onOff(m[3], kField_zdmFuncSelectSort, kField_zdmSortType, CodeValue(kSortTypes, m[3], 2));
  // Collation follows the sort switch as it now stands, even when the request left sorting alone.
  // dmCollate is not in the option list, so it adds no bit to the mask.
  SetOptionValue(ctx, kField_dmCollate, GetOptionValue(ctx, kField_zdmFuncSelectSort) != 0 ? 1 : 0);
  mask |= onOff(m[4], kField_zdmFuncSelectPunch, kField_zdmPunchType, m[4] <= 4 ? uint64_t(m[4] - 1) : kNoValue);
  mask |= onOff(m[5], kField_zdmFuncSelectStaple, kField_zdmStapleType, CodeValue(kStapleTypes, m[5], 2));
  // Codes 5 to 13 map to trays 15 to 23 by adding 10. Codes 14 and 15 take the tray value from the
  // installed finisher's row, and codes above 17 stay at kNoValue.
  if (BYTE code = m[6]) {
    uint64_t tray = kNoValue;
    const FinisherCodeEntry* finisher = FindInstalledFinisherRow(ctx);
    if (code == 1) tray = 0;
    else if (code == 2) tray = 2;
    else if (code == 3) tray = 13;
    else if (code == 4) tray = 4;
    else if (code <= 13) tray = code + 10;
    else if (code == 14) tray = uint64_t(int64_t(finisher->codeB));
    else if (code == 15) tray = uint64_t(int64_t(finisher->codeA));
    else if (code == 16) tray = 14;
    else if (code == 17) tray = 1;
    mask |= set(kField_zdmOutputTrayID, tray);
  }
  if (m[7]) mask |= set(kField_zdmDstResolutionW, CodeValue(kResolutions, m[7], 1));
  if (m[8]) mask |= set(kField_zdmExtPrintArea, m[8] <= 2 ? uint64_t(m[8] - 1) : kNoValue);
  // The scale is a 16-bit number with the low byte first; 0 leaves the scale settings unchanged.
  uint16_t scale = uint16_t(m[10] | (m[11] << 8));
  if (scale) {
    mask |= set(kField_zdmFuncSelectScale, 1) | set(kField_zdmScaleType, 1);
    // 0x4001 to 0x4007 are step codes, so 0x4002 means 70. Any other number is taken as the scale
    // itself: 150 stays 150.
    mask |= set(kField_zdmScaleH, scale >= 0x4001 && scale <= 0x4007 ? kScaleSteps[scale - 0x4001] : scale);
  }
  if (BYTE code = m[12]) {
    if (code == 1) {
      mask |= set(kField_zdmFuncSelectNup, 0);
    } else {
      uint64_t kind = kNoValue, layout = kNoValue;
      // Code 2 is the only one that depends on another setting: portrait gives layout 1, otherwise
      // 3. Codes 4 to 7 index kNupLayouts, so 5 gives 34. A code above 7 still switches the
      // function on, with kNoValue for kind and layout.
      if (code == 2) kind = 1, layout = GetOptionValue(ctx, kField_dmOrientation) == DMORIENT_PORTRAIT ? 1 : 3;
      else if (code == 3) kind = 1, layout = 2;
      else if (code <= 7) kind = 2, layout = kNupLayouts[code - 4];
      mask |= set(kField_zdmFuncSelectNup, 1) | set(kField_zdmNUPPOSTKind, kind) | set(kField_zdmNUPType, layout);
    }
  }
  if (BYTE code = m[13]) mask |= set(kField_zdmOutPaperSize, code == 18 ? 269 : CodeValue(kOutputPapers, code, 1));
  return mask;
}

// The allowed values of a field into a new array of `count` values; null
// when none are allowed or memory ran out (`failed` set).
int32_t* AllowedValues(SettingsContext* ctx, uint16_t id, int* count, bool* failed) {
  *count = 0;
  // The first call passes no array and only obtains the count; the answer expected from it is 1,
  // whereas the filling call below must answer 0.
  if (GetAllowedFieldValues(ctx, id, 0, nullptr, count) != 1 || *count <= 0) return nullptr;
  auto* values = static_cast<int32_t*>(AllocZeroed(sizeof(int32_t) * size_t(*count)));
  if (!values) {
    *failed = true;
    return nullptr;
  }
  // On failure the array is still returned, with a count of 0, so that the caller reads nothing
  // from it but does free it.
  if (GetAllowedFieldValues(ctx, id, *count, values, count) != 0) *count = 0;
  return values;
}

// Sets bit n of `bits` for each allowed value that is entry n of the list.
template <size_t N>
bool PublishAllowed(SettingsContext* ctx, uint16_t id, const int32_t (&list)[N], BYTE* bits) {
  bool failed = false;
  int count = 0;
  int32_t* values = AllowedValues(ctx, id, &count, &failed);
  for (int i = 0; i < count; ++i)
    if (int bit = IndexOf(list, values[i]); bit >= 0) SetBit(bits, bit);
  FreeZeroed(values);
  // Only lack of memory is a failure. A field without allowed values just publishes no bits.
  return !failed;
}

}  // namespace

const uint16_t* CompactOptionList() { return kOptionList; }

// The areas lie back to back: the texts at 228, 244 and 260 have 16 bytes each, and the mark
// follows at 276. A longer text limit would run into the next area.
void WritePrivateIdentification(SettingsContext* ctx) {
  if (!ctx || !ctx->record || !ctx->modelInfo) return;
  BYTE* devmode = ctx->record->bytes;
  const ModelInfo* model = ctx->modelInfo;
  WideToAnsi(reinterpret_cast<char*>(devmode + kIniFileNameAt), model->userIniName, 16);
  WideToAnsi(reinterpret_cast<char*>(devmode + kCdcVersionAt), model->versionText1, 16);
  WideToAnsi(reinterpret_cast<char*>(devmode + kZpjlVersionAt), model->versionText2, 16);
  std::memcpy(devmode + kCompactMarkAt, kCompactMark, sizeof kCompactMark);
  devmode[kCompactVersionAt] = kCompactVersion;
  // With member byte 1 at zero, ApplyCompactSettingsBlock sees no request until a program writes 1
  // there.
  std::memset(devmode + kCompactMemberAt, 0, kCompactArraySize);
  std::memset(devmode + kCompactCapsAt, 0, kCompactArraySize);
}

uint32_t SetCompactMappedOption(SettingsContext* ctx, uint16_t fieldId, uint64_t value) {
  for (int n = 0; n < kCompactOptionCount; ++n) {
    if (kOptionList[n] != fieldId) continue;
    SetOptionValue(ctx, fieldId, value);
    return 1u << n;
  }
  return 0;
}

// Actions run in list order, whatever order the fields were set in. A field for which the model
// has no option node is skipped.
void ApplyCompactOptionActions(SettingsContext* ctx, uint32_t mask) {
  for (int n = 0; n < kCompactOptionCount; ++n)
    if (mask & (1u << n))
      if (const OptionNode* node = GetOptionNode(kOptionList[n], ctx)) ApplyOptionActions(node, ctx);
}

int ApplyCompactSettingsBlock(SettingsContext* ctx, DEVMODEW* devmode) {
  if (!ctx || !ctx->record || !ctx->workArea || !devmode) return 1;
  // The request is copied first because takeContext overwrites the whole DEVMODE, member array
  // included.
  BYTE member[kCompactArraySize];
  std::memcpy(member, reinterpret_cast<BYTE*>(devmode) + kCompactMemberAt, sizeof member);
  // Byte 1 marks a request as valid; anything but 1 leaves settings and DEVMODE alone and counts
  // as done.
  if (member[1] != 1) return 1;
  ctx->workArea->loadFlags |= kLoadCompactApplied;
  const DWORD size = GetDevmodeSize();
  BYTE* current = ctx->record->bytes;
  // Copies GetDevmodeSize() bytes, so the caller's DEVMODE must be at least that large.
  auto takeContext = [&] { std::memcpy(devmode, current, size); };
  switch (member[0]) {
    // In this mode and the next two the context keeps the new settings; only the path after the
    // switch restores it.
    case kModeDefaults:
      BuildModelDefaultSettings(ctx);
      takeContext();
      return 1;
    case kModeRefresh:
      // A failed refresh returns before the copy, so the DEVMODE still holds what the caller
      // passed in.
      if (!RefreshBidiStatus(ctx)) return 0;
      takeContext();
      return 1;
    case kModeDefaultsAndRefresh:
      BuildModelDefaultSettings(ctx);
      LoadSettingsByClass(ctx->printer, kPrinterLevelBlock, ctx);
      // Copied once before the refresh and again after it: if the printer cannot be refreshed, the
      // DEVMODE already has the defaults with the printer-level settings loaded over them.
      takeContext();
      if (!RefreshBidiStatus(ctx)) return 0;
      takeContext();
      return 1;
    default:
      break;
  }
  // The option functions work on the context's record, so the incoming DEVMODE is swapped in,
  // changed there, copied out, and the record's former bytes are put back.
  BYTE* saved = static_cast<BYTE*>(AllocZeroed(size));
  if (!saved) return 0;
  std::memcpy(saved, current, size);
  std::memcpy(current, devmode, size);
  uint32_t mask = ApplySettingBytes(ctx, member);
  // Actions wait until all requested fields are set, so that they see the whole request and not a
  // half-applied one.
  ApplyCompactOptionActions(ctx, mask);
  DEVMODEW* settings = reinterpret_cast<DEVMODEW*>(current);
  // Both adjustments must come before takeContext, or their results would be lost when the record
  // is restored.
  PropagateDestinationResolution(settings, ctx);
  SyncDevmodeDuplex(settings, ctx);
  takeContext();
  std::memcpy(current, saved, size);
  FreeZeroed(saved);
  return 1;
}

// Callers ask twice: once with a null array for the count, then with an array of that size. The
// values come out in the order of the option's list.
int GetOfferedOptionValues(SettingsContext* ctx, uint16_t* values, uint16_t fieldId) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node || (LoadRecord<OptionNode>(node).type & 0xFF) != kUiPickOne) return -1;
  int count = 0;
  bool any = false;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    any = true;
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    // This test precedes the constraint test, so one value without a name fails the whole call
    // even if that value is disabled.
    if (!name) return -1;
    if (IsOptionValueDisabled(node, choice, ctx)) continue;
    if (values) values[count] = uint16_t(name->value);
    ++count;
  }
  return any && count > 0 ? count : -1;
}

int GetOfferedOutputTrays(SettingsContext* ctx, uint16_t* values) {
  return GetOfferedOptionValues(ctx, values, kField_zdmOutputTrayID);
}

// Both arrays are built locally and stored at the very end, which is why an early return for lack
// of memory leaves the settings as they were.
int PublishCompactCapabilities(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  BYTE caps[kCompactArraySize] = {};
  const BYTE member[kCompactArraySize] = {};
  caps[1] = IsDuplexUnitInstalled(ctx) ? 7 : 0;
  constexpr int32_t kSorts[] = {1, 4, 6};
  constexpr int32_t kPunches[] = {1, 2, 3};
  if (!PublishAllowed(ctx, kField_zdmSortType, kSorts, &caps[2])) return 0;
  caps[3] = 3;
  if (!PublishAllowed(ctx, kField_zdmPunchType, kPunches, &caps[4])) return 0;
  // Eleven staple bits need two bytes, so this fills caps[5] and caps[6].
  if (!PublishAllowed(ctx, kField_zdmStapleType, kCapStaples, &caps[5])) return 0;

  // Bit 1, tray value 2, is published whether or not the option offers it.
  SetBit(&caps[7], 1);
  int trays = GetOfferedOutputTrays(ctx, nullptr);
  if (trays > 0) {
    auto* values = static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * size_t(trays)));
    if (!values) return 0;
    trays = GetOfferedOutputTrays(ctx, values);
    for (int i = 0; i < trays; ++i) {
      int32_t tray = values[i];
      // The fixed list decides first; only a tray it lacks is tried as 14 and then as a finisher
      // code.
      int bit = IndexOf(kCapTrays, tray);
      if (bit < 0 && tray == 14) bit = kCapTrayBypass;
      else if (bit < 0 && IsFinisherCode(tray, kFinisherCodeB)) bit = kCapTrayFinisherB;
      else if (bit < 0 && IsFinisherCode(tray, 0)) bit = kCapTrayFinisherA;
      if (bit >= 0) SetBit(&caps[7], bit);
    }
    FreeZeroed(values);
  }

  int resolutions = EnumResolutionValues(ctx, nullptr);
  if (resolutions > 0) {
    auto* pairs = static_cast<int32_t*>(AllocZeroed(2 * sizeof(int32_t) * size_t(resolutions)));
    if (!pairs) return 0;
    resolutions = EnumResolutionValues(ctx, pairs);
    constexpr int32_t kDpi[] = {400, 600, 1200};
    // Each resolution is a pair, and only equal pairs count: 600 by 600 sets bit 1, 1200 by 600
    // sets nothing.
    for (int i = 0; i < resolutions; ++i)
      if (int bit = IndexOf(kDpi, pairs[2 * i]); bit >= 0 && pairs[2 * i] == pairs[2 * i + 1]) SetBit(&caps[10], bit);
    FreeZeroed(pairs);
  }
  caps[11] = 1;
  caps[12] = 0x3F;
  if (!PublishAllowed(ctx, kField_zdmOutPaperSize, kCapPapers, &caps[13])) return 0;
  caps[16] = 0;
  caps[17] = 1;

  // A field without a descriptor is skipped, and the function still reports success.
  if (BYTE* at = FieldBytes(ctx, kField_zdmKqomCaps)) std::memcpy(at, caps, sizeof caps);
  // Clearing the member array also clears its valid byte, so a request is not applied again from
  // these settings.
  if (BYTE* at = FieldBytes(ctx, kField_zdmKqomMember)) std::memcpy(at, member, sizeof member);
  return 1;
}
