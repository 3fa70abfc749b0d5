// Capabilities 1 to 127 that are answered one by one: colour, paper, copies,
// print methods, scaling, stamps, presets, duplex and N-up layouts, folding,
// authentication and the constants of the interface version.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "description/evaluator/evaluator.h"
#include "description/option_model/capability_queries.h"
#include "description/option_model/option_model_helpers.h"
#include "description/value_checks/option_value_checks.h"
#include "description/value_checks/value_checks.h"
#include "exclude/caps/caps_lists.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/lock_checks.h"
#include "settings/records/record_members.h"

namespace {

// Controls and pages the stamp capabilities look at.
constexpr uint16_t kPageEditStamp = 1003;         // ZPD_IDD_EDIT
constexpr uint16_t kControlOverlayButton = 2407;  // ZPD_IDC_EDIT_BUTTON_OVERLAY
constexpr uint16_t kPageTextStamp = 1022;         // ZPD_IDD_DIALOG_STAMP_CHAR
constexpr uint16_t kControlTextStamp2Plane = 2878;
constexpr uint16_t kPageImageStamp = 1023;  // ZPD_IDD_DIALOG_STAMP_IMAGE
constexpr uint16_t kControlImageStamp2Plane = 2879;
constexpr uint16_t kPageAdvanced = 4019;  // ZPD_IDD_ADVANCED


// Many handlers below put this gate first: when it is false they answer 0 and leave the caller's
// buffer untouched.
bool Available(SettingsContext* ctx, uint16_t fieldId) { return IsOptionValueAvailable(ctx, fieldId, 0, 1); }

// The colour, duplex and N-up handlers ask for a lock only behind this test, so without the lock
// feature level a lock does not change what they report.
bool LocksApply(SettingsContext* ctx) { return IsFeatureLevelSupported(ctx, kFeatureLevelLocks, nullptr) != 0; }

// Appends the list of `list` (a count, -1 appends nothing) at out[at].
int32_t Append(SettingsContext* ctx, uint32_t id, uint32_t* out, int32_t at, uint16_t fieldId,
               int32_t (*list)(SettingsContext*, uint32_t, uint32_t*, uint16_t)) {
  // A null buffer stays null, so a counting call does no pointer arithmetic on it. Otherwise the
  // list starts right behind the `at` entries already written, and the buffer needs room for both
  // parts.
  int32_t n = list(ctx, id, out ? out + at : nullptr, fieldId);
  // An empty list and a failed one both become 0, so callers can add the result to a running count
  // without testing it.
  return n > 0 ? n : 0;
}

// The settings of a stamp loaded on an undo level that is popped with
// restore, so the handle's settings do not change.
template <class Visit>
void ForEachLoadedStamp(SettingsContext* ctx, int count, Visit visit) {
  // One undo level covers the whole loop. Each load replaces the previous stamp in the same
  // settings, so visit must take what it needs from stamp i before it returns.
  PushSettingsUndo(ctx);
  for (int i = 0; i < count; ++i) {
    LoadStampByIndex(ctx, i);
    visit(i);
  }
  PopSettingsUndo(ctx, 1);
}

// A field's text as ANSI into a slot of `width` bytes; longer text is cut.
void CopyTextFieldToSlot(SettingsContext* ctx, uint16_t fieldId, char* slot, int width) {
  // The slot is cleared first, so a missing field leaves an empty name and a copied one is
  // followed by zero bytes.
  std::memset(slot, 0, size_t(width));
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  if (!entry) return;
  WCHAR text[kTextBufferChars] = {};
  GetFieldString(ctx, entry, text);
  // The conversion below is told to stop at a terminator (length -1), so one is forced into the
  // last element whatever was read.
  text[kTextBufferChars - 1] = 0;
  char ansi[kTextBufferChars * 2] = {};
  // The size passed is one byte less than the zero-filled array, so its last byte stays 0 and
  // strlen ends inside the array even when the conversion runs out of room.
  WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, int(sizeof ansi) - 1, nullptr, nullptr);
  // At most width - 1 bytes are copied, which keeps the zero written above as the terminator: a
  // 100-byte name gives 63 bytes in a 64-byte slot.
  std::memcpy(slot, ansi, std::min(std::strlen(ansi), size_t(width - 1)));
}

}  // namespace

int32_t CapsAlwaysOne(SettingsContext*, uint32_t, void*) { return 1; }

int32_t CapsApiFunctionFlag4(SettingsContext* ctx, uint32_t, void*) { return IsApiFunctionFlag4(ctx) ? 1 : 0; }

// The comparison is strict: version 9 still answers 0 and version 10 is the first to answer 1.
int32_t CapsApiVersionAbove9(SettingsContext*, uint32_t, void*) { return GetCurrentApiVersion() > 9 ? 1 : 0; }

// Strict as well: version 12 answers 0 and version 13 answers 1.
int32_t CapsApiVersionAbove12(SettingsContext*, uint32_t, void*) { return GetCurrentApiVersion() > 12 ? 1 : 0; }

int32_t CapsPageSeparationSwitch(SettingsContext* ctx, uint32_t, void*) {
  // The version decides first; below 15 the function flag is not consulted at all.
  if (GetCurrentApiVersion() < 15) return 0;
  return IsApiFunctionFlagSet(ctx, 512) ? 1 : 0;
}

// A colour machine answers 1 unless a colour lock is in force. CapsColorValues asks this handler
// first and lists nothing when it answers 0.
int32_t CapsColorPrinting(SettingsContext* ctx, uint32_t, void*) {
  if (GetOptionValue(ctx, kField_zdmMachineTypeColor) != 1) return 0;
  // Under a lock the answer comes from the lock's own setting: a value of 2 still counts as colour
  // printing, while another value turns the answer to 0.
  if (LocksApply(ctx) && IsColorLocked(ctx)) return GetOptionValue(ctx, kField_wdmLock008Info) == 2 ? 1 : 0;
  return 1;
}

// The angle itself is not passed on: rotations of 90 and 270 would both answer 1.
int32_t CapsLandscapeRotation(SettingsContext* ctx, uint32_t, void*) { return GetLandscapeRotation(ctx) != 0 ? 1 : 0; }

int32_t CapsPaperValues(SettingsContext* ctx, uint32_t id, void* buffer) {
  return WidenCapsValueList(ctx, id, CapsValueWords(buffer), kField_dmPaperSize, CollectOfferedFieldValues);
}

int32_t CapsPaperNames(SettingsContext* ctx, uint32_t id, void* buffer) {
  return ConvertCapsNameList(ctx, id, static_cast<char*>(buffer), kNameSlotBytes, kField_dmPaperSize,
                             CollectPaperNamesWithUserSizes);
}

int32_t CapsPaperSizes(SettingsContext* ctx, uint32_t, void* buffer) {
  return GetPaperSizeList(ctx, static_cast<int32_t*>(buffer), kField_dmPaperSize);
}

int32_t CapsPaperExtent(SettingsContext* ctx, uint32_t id, void* buffer) {
  // One handler serves two ids: 13 asks the helper for 5, and another id asks for 4.
  return GetPaperExtent(ctx, static_cast<int16_t*>(buffer), id == 13 ? 5 : 4);
}

int32_t CapsPaperExtentLong(SettingsContext* ctx, uint32_t id, void* buffer) {
  // The extent goes into a local pair because the return value is built from it even when the
  // caller passes no buffer.
  int32_t extent[2];
  GetPaperExtentLong(ctx, extent, id == 124 ? 1 : 0);
  if (buffer) std::memcpy(buffer, extent, sizeof extent);
  // The return value packs two 16-bit halves, the second part on top: {100, 200} gives 200 * 65536
  // + 100 = 13107300. The buffer carries the full 32-bit parts, so a part of 70000 is whole there
  // but appears as 4464 in the return value.
  return int32_t((uint32_t(uint16_t(extent[1])) << 16) | uint16_t(extent[0]));
}

int32_t CapsMostCopies(SettingsContext* ctx, uint32_t, void*) { return GetMaxCopies(ctx); }

int32_t CapsPrintMethods(SettingsContext* ctx, uint32_t id, void* buffer) {
  // The companions' installed flags are refreshed for good.
  SetLTInstalled(ctx, IsCompanionAppInstalled(2, ctx) ? 1 : 0);
  SetTAInstalled(ctx, IsCompanionAppInstalled(8, ctx) ? 1 : 0);
  // The listing comes after both flags are set, so conditions that depend on them are judged on
  // the current installation.
  return ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), kField_zdmPrnMethod);
}

// The answer is yes or no rather than a list, so the values are collected in a local vector and
// the caller's buffer is not used. Offered values {0, 2} answer 1, and {0, 4} answer 0.
int32_t CapsScalingKinds(SettingsContext* ctx, uint32_t id, void*) {
  int32_t n = ListEnabledCapsValues(ctx, id, nullptr, kField_zdmScaleType);
  // This first pass only counts. An empty list means no scaling (0), while a negative count is
  // handed on as -1.
  if (n <= 0) return n == 0 ? 0 : -1;
  std::vector<uint32_t> values(static_cast<size_t>(n));
  n = ListEnabledCapsValues(ctx, id, values.data(), kField_zdmScaleType);
  // The first pass promised at least one value, so an empty second pass is treated as a failure
  // and not as "no scaling".
  if (n <= 0) return -1;
  for (int32_t i = 0; i < n; ++i)
    if (values[size_t(i)] >= 1 && values[size_t(i)] <= 3) return 1;
  return 0;
}

int32_t CapsScalingRange(SettingsContext* ctx, uint32_t id, void* buffer) {
  int16_t minimums[2], maximums[2];
  // On failure neither array is read and the buffer stays as it was.
  if (!GetScaleRanges(ctx, minimums, maximums)) return -1;
  // Id 20 takes the upper limits and another id the lower ones; both ids share the packing below.
  const int16_t* point = id == 20 ? maximums : minimums;
  if (buffer) std::memcpy(buffer, point, 4);
  // The second value goes into the high half: {25, 400} gives 400 * 65536 + 25 = 26214425. The
  // uint16_t casts stop a negative low value from spreading its sign bits over the high half.
  return int32_t((uint32_t(uint16_t(point[1])) << 16) | uint16_t(point[0]));
}

int32_t CapsSorting(SettingsContext* ctx, uint32_t, void*) {
  return Available(ctx, kField_zdmFuncSelectCover) && IsSortTypeAvailable(ctx) ? 1 : 0;
}

// A choice exists only when at least two sources other than value 7 remain: {7, 1} answers 0, {7,
// 1, 2} answers 1.
int32_t CapsPaperSourceChoice(SettingsContext* ctx, uint32_t, void*) {
  if (!Available(ctx, kField_zdmFuncSelectMark)) return 0;
  // The sources are listed under id 2 and not under this capability's own id. The call without a
  // buffer only sizes the vector for the second one.
  int32_t n = ListAllowedCapsValues(ctx, 2, nullptr, kField_dmDefaultSource);
  if (n <= 0) return 0;
  std::vector<uint32_t> values(static_cast<size_t>(n));
  n = ListAllowedCapsValues(ctx, 2, values.data(), kField_dmDefaultSource);
  int others = 0;
  // Each comparison adds 0 or 1. If the second listing fails, n is negative, the loop does not run
  // and the answer is 0.
  for (int32_t i = 0; i < n; ++i) others += values[size_t(i)] != 7;
  return others > 1 ? 1 : 0;
}

// Only the unit prints on both sides: a duplex lock on a printer without it
// leaves its jobs one-sided.
int32_t CapsDuplex(SettingsContext* ctx, uint32_t, void*) { return IsDuplexUnitInstalled(ctx); }

// Filters the fixed list of stamp kinds by what this printer and interface version can do. For a
// list {1, 2, 3, 128} with the overlay button disabled and the secured kind allowed, the result is
// {1, 2, 128}.
int32_t CapsStampKinds(SettingsContext* ctx, uint32_t, void* buffer) {
  if (!Available(ctx, kField_zdmFuncSelectWaterMark)) return 0;
  bool overlay = IsControlEnabled(ctx, kPageEditStamp, kControlOverlayButton, 1);
  // Kind 128 needs both interface version 3 or later and the function flag; an older caller does
  // not get to see it.
  bool secured = GetCurrentApiVersion() >= 3 && IsApiFunctionFlag1(ctx);
  int32_t count = 0;
  for (int i = 0; i < GetCapsValueCount(); ++i) {
    int32_t kind = GetCapsValueList()[i];
    if ((kind == 3 && !overlay) || (kind == 128 && !secured)) continue;
    // The write index is count and not i, so skipped kinds leave no gaps.
    if (buffer) CapsValueWords(buffer)[count] = uint32_t(kind);
    ++count;
  }
  return count;
}

// Reports the reserved slot followed by one number per stored stamp. CapsStampNames walks the
// stamps in the same order, so entry i of both lists means the same stamp; keep the two in step.
int32_t CapsStampNumbers(SettingsContext* ctx, uint32_t, void* buffer) {
  if (!Available(ctx, kField_zdmFuncSelectWaterMark)) return 0;
  // A negative count is treated as no stamps, so the answer is still 1 for the reserved slot.
  int count = std::max(GetStampCount(ctx), 0);
  if (!buffer) return count + 1;
  uint32_t* out = CapsValueWords(buffer);
  out[0] = kApiStampSlot;
  // Stamp numbers are the stored id plus 1, placed one entry further because of the reserved slot:
  // ids 4 and 7 give kApiStampSlot, 5, 8.
  ForEachLoadedStamp(ctx, count, [&](int i) { out[i + 1] = uint32_t(GetOptionValue(ctx, kField_zdmWmID)) + 1; });
  return count + 1;
}

int32_t CapsStampNames(SettingsContext* ctx, uint32_t, void* buffer) {
  if (!Available(ctx, kField_zdmFuncSelectWaterMark)) return 0;
  int count = std::max(GetStampCount(ctx), 0);
  if (!buffer) return count + 1;
  char* out = static_cast<char*>(buffer);
  // The first slot belongs to kApiStampSlot, which has no stored name, so it is left blank.
  std::memset(out, 0, kNameSlotBytes);
  ForEachLoadedStamp(ctx, count, [&](int i) {
    char* slot = out + size_t(i + 1) * kNameSlotBytes;
    uint64_t kind = GetOptionValue(ctx, kField_zdmWmKind);
    // The kind decides which field holds the name: 1 and 128 use the character name, 2 and 3 the
    // image name. Another kind gets a blank slot, so the positions still match CapsStampNumbers.
    if (kind == 1 || kind == 128) CopyTextFieldToSlot(ctx, kField_wdmWmCharName, slot, kNameSlotBytes);
    else if (kind == 2 || kind == 3) CopyTextFieldToSlot(ctx, kField_wdmWmImageName, slot, kNameSlotBytes);
    else std::memset(slot, 0, kNameSlotBytes);
  });
  return count + 1;
}

int32_t CapsEmulations(SettingsContext* ctx, uint32_t id, void* buffer) {
  if (HasModelVariantOne(ctx)) {
    // The recorded error tells the caller that the model is the reason; the -1 alone would look
    // like a failed listing.
    SetContextApiLastError(ctx, kApiErrorNotThisModel);
    return -1;
  }
  return ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), kField_zdmEmulation);
}

int32_t CapsPrintableAreas(SettingsContext* ctx, uint32_t id, void* buffer) {
  return ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), kField_zdmExtPrintArea);
}

int32_t CapsJobBindingApp(SettingsContext* ctx, uint32_t, void*) { return IsCompanionAppInstalled(2, ctx) ? 1 : 0; }

int32_t CapsHardDisk(SettingsContext* ctx, uint32_t, void*) {
  return GetOptionValue(ctx, kField_zdmOutputOptionTypeHDD) != 0 ? 1 : 0;
}

int32_t CapsResolutions(SettingsContext* ctx, uint32_t, void* buffer) {
  // This library's item form: one resolution code per item.
  return EnumResolutionValues(ctx, static_cast<int32_t*>(buffer));
}

int32_t CapsMarkPaperKinds(SettingsContext* ctx, uint32_t id, void* buffer) {
  // Capability 23 is the gate: when it answers 0, no kinds are listed.
  if (GetCapsOfContext(ctx, 23, nullptr) == 0) return 0;
  const OptionNode* node = GetFieldOptionNode(kField_zdmMarkPaperType, ctx);
  // The option must exist and its value 0 must not be disabled. Otherwise the fixed pair at the
  // end is the answer.
  bool offered = node && IsOptionValueDisabled(node, 0, ctx) == 0;
  uint32_t* out = CapsValueWords(buffer);
  if (offered) {
    int32_t n = ListEnabledCapsValues(ctx, id, out, kField_zdmMarkPaperType);
    if (n >= 0) {
      // A 0 is added behind the listed values, so the buffer needs n + 1 entries: three listed
      // values make a list of four.
      if (out) out[n] = 0;
      return n + 1;
    }
    if (out) return -1;
  }
  if (out) {
    // The fixed answer for a printer without a usable option is the two values 1 and 0.
    out[0] = 1;
    out[1] = 0;
  }
  return 2;
}

int32_t CapsColorModes(SettingsContext* ctx, uint32_t id, void* buffer) {
  bool perObject = GetOptionValue(ctx, kField_zdmAdjustMode) == 1;
  // Adjust mode 1 is switched to 0 while the modes are listed, so that the listing is judged
  // without it.
  if (perObject) SetOptionValue(ctx, kField_zdmAdjustMode, 0);
  int32_t n = ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), kField_zdmColorMode);
  // The mode is put back before the first return below, so the caller's setting survives on each
  // path.
  if (perObject) SetOptionValue(ctx, kField_zdmAdjustMode, 1);
  // A failed listing is reported as an empty one. Leaving here also keeps the append below from
  // using -1 as an index.
  if (n == -1) return 0;
  if (!IsApiFunctionFlag2(ctx)) return n;
  // Value 255 is added behind the listed modes when the function flag is set, so the buffer must
  // hold one entry more than the listing.
  if (buffer) CapsValueWords(buffer)[n] = 255;
  return n + 1;
}

int32_t CapsFinishingKinds(SettingsContext* ctx, uint32_t id, void* buffer) {
  // Each list depends on its own yes/no capability: the staple list (66) on 40, the punch list on
  // 41. The same id test picks the field further down.
  uint32_t gate = id == 66 ? 40 : 41;
  if (CapsAllowedValues(ctx, gate, nullptr) == 0) return 0;
  int32_t n = ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), id == 66 ? kField_zdmStapleType : kField_zdmPunchType);
  // A failure is reported as an empty list, so callers cannot tell the two apart.
  return n == -1 ? 0 : n;
}

int32_t CapsFoldingKinds(SettingsContext* ctx, uint32_t, void* buffer) {
  bool unit = GetOptionValue(ctx, kField_zdmOutputOption3TypeFoldingUnit) != 0;
  // The kinds are simply numbered from 0: with the folding unit 0, 1, 2 and 3 are reported,
  // without it just 0.
  int32_t count = unit ? 4 : 1;
  if (buffer)
    for (int32_t i = 0; i < count; ++i) CapsValueWords(buffer)[i] = uint32_t(i);
  return count;
}

// Kinds are added in a fixed order, each depending on its own dialog control. With only the image
// control enabled the list is {2} and the count 1.
int32_t CapsTwoPlaneStampKinds(SettingsContext* ctx, uint32_t, void* buffer) {
  int32_t count = 0;
  auto add = [&](uint32_t kind) {
    if (buffer) CapsValueWords(buffer)[count] = kind;
    ++count;
  };
  if (IsControlEnabled(ctx, kPageTextStamp, kControlTextStamp2Plane, 3)) add(1);
  if (IsControlEnabled(ctx, kPageImageStamp, kControlImageStamp2Plane, 3)) add(2);
  return count;
}

namespace {

// The answer 2 of the authentication capabilities: the advanced page exists,
// is not disabled, and the secure mode is available.
bool IsSecureAuthenticationOffered(SettingsContext* ctx) {
  const PageRecord* page = FindPageById(ctx, kPageAdvanced);
  // The null test has to come first, because the symbol id is read from the page record.
  if (!page || IsItemDisabled(page->symbolId, 0, ctx) == 1) return false;
  return Available(ctx, kField_zdmPrnFuncAuthenticationSecureMode);
}

}  // namespace

// The answers build on each other: 0 for no authentication, 1 for authentication without the
// secure mode, 2 with it.
int32_t CapsAuthentication(SettingsContext* ctx, uint32_t, void*) {
  if (!Available(ctx, kField_zdmPrnFuncAuthenticationMode)) return 0;
  return IsSecureAuthenticationOffered(ctx) ? 2 : 1;
}

// Preset numbers are positions counted from 1 and not stored ids, so the presets themselves are
// not read. Number i + 1 goes with the name in slot i.
int32_t CapsPresetNumbers(SettingsContext* ctx, uint32_t, void* buffer) {
  int count = std::max(GetPresetCount(ctx), 0);
  if (buffer)
    for (int i = 0; i < count; ++i) CapsValueWords(buffer)[i] = uint32_t(i + 1);
  return count;
}

int32_t CapsPresetNames(SettingsContext* ctx, uint32_t, void* buffer) {
  // The count comes from capability 85 rather than from the presets directly, so the name list is
  // as long as that capability's answer.
  int32_t count = GetCapsOfContext(ctx, 85, nullptr);
  if (!buffer || count <= 0) return count;
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const WCHAR* section = GetSettingsSectionName(ctx);
  auto name = std::unique_ptr<WCHAR[]>(new (std::nothrow) WCHAR[MAX_PATH]);
  if (!name || !ini || !section) return count;
  char* out = static_cast<char*>(buffer);
  for (int32_t i = 0; i < count; ++i) {
    WCHAR key[64];
    FormatPresetKey(key, i, 1);
    // The name is emptied before each read, so a preset does not inherit the name of the one
    // before it.
    name[0] = 0;
    ReadIniString(section, key, u"", name.get(), MAX_PATH, ini);
    char* slot = out + size_t(i) * kNameSlotBytes;
    std::memset(slot, 0, kNameSlotBytes);
    // With length -1 the terminator is converted too, so a positive result means the whole name
    // fits, terminator included. A name that is too long returns 0 and goes on to the cut below.
    if (WideCharToMultiByte(CP_ACP, 0, name.get(), -1, slot, kNameSlotBytes, nullptr, nullptr) > 0) continue;
    // Too long for the slot: its first 63 bytes.
    char whole[MAX_PATH * 2] = {};
    // The larger array is zero-filled and one byte is held back, so strlen below finds an end.
    WideCharToMultiByte(CP_ACP, 0, name.get(), -1, whole, int(sizeof whole) - 1, nullptr, nullptr);
    // The failed conversion may have left part of the name in the slot, so it is cleared again
    // before the cut name goes in.
    std::memset(slot, 0, kNameSlotBytes);
    std::memcpy(slot, whole, std::min(std::strlen(whole), size_t(kNameSlotBytes - 1)));
  }
  return count;
}

// Unlike CapsAuthentication this reports the current setting. An unavailable field and a field set
// to 0 give the same answer.
int32_t CapsAuthenticationMode(SettingsContext* ctx, uint32_t, void*) {
  if (!Available(ctx, kField_zdmPrnFuncAuthenticationMode)) return 0;
  return int32_t(GetOptionValue(ctx, kField_zdmPrnFuncAuthenticationMode));
}

int32_t CapsAuthenticationModes(SettingsContext* ctx, uint32_t, void* buffer) {
  if (!Available(ctx, kField_zdmPrnFuncAuthenticationMode)) return 0;
  // Modes are numbered from 0: {0, 1} normally, and {0, 1, 2} when the secure mode is offered.
  int32_t count = IsSecureAuthenticationOffered(ctx) ? 3 : 2;
  if (buffer)
    for (int32_t i = 0; i < count; ++i) CapsValueWords(buffer)[i] = uint32_t(i);
  return count;
}

// The modes come from a process-wide table and not from the context. ResetQueryApiGlobals clears
// the available flags, and until they are set again this list is empty.
int32_t CapsLoadShareModes(SettingsContext*, uint32_t, void* buffer) {
  const LoadShareMode* modes = GetLoadShareModeList();
  int32_t count = 0;
  for (int i = 0; i < GetLoadShareModeCount(); ++i) {
    if (!modes[i].available) continue;
    // Available modes are packed together, and the reported number is interfaceValue, not the
    // position in the table.
    if (buffer) CapsValueWords(buffer)[count] = modes[i].interfaceValue;
    ++count;
  }
  return count;
}

int32_t CapsSpecialMedia(SettingsContext* ctx, uint32_t, void*) {
  for (uint16_t field : {kField_zdmCoverMediaType, kField_zdmBackCoverMediaType, kField_zdmMPInputMediaType,
                         kField_zdmChapterMediaType, kField_zdmReverseCoverMediaType})
    if (Available(ctx, field)) return 1;
  return 0;
}

int32_t CapsMostChapters(SettingsContext* ctx, uint32_t, void*) {
  if (!Available(ctx, kField_zdmFuncSelectChapter)) return 0;
  return int32_t(GetOptionValue(ctx, kField_wdmChapterMax));
}

// Lists 0 for no duplex, unless a duplex lock forbids it, and then the duplex types. Unlocked with
// types 1 and 2 the result is {0, 1, 2}; locked it is {1, 2}.
int32_t CapsDuplexKinds(SettingsContext* ctx, uint32_t id, void* buffer) {
  if (CapsDuplex(ctx, 25, nullptr) == 0) return 0;
  uint32_t* out = CapsValueWords(buffer);
  int32_t count = 0;
  if (!(LocksApply(ctx) && IsDuplexLocked(ctx))) {
    if (out) out[0] = 0;
    count = 1;
  }
  // Id 104 reports the types enabled under the settings as they stand. It returns before the
  // snapshot is taken, so nothing has to be restored.
  if (id == 104) return count + Append(ctx, id, out, count, kField_zdmDuplexType, ListEnabledCapsValues);
  BYTE* saved = SnapshotDevmode(ctx);
  if (!saved) return -1;
  // The other id switches duplex on for the listing, so the types are judged as if the user had
  // already chosen duplex. The snapshot undoes this.
  SetOptionValue(ctx, kField_zdmFuncSelectDuplex, 1);
  count += Append(ctx, id, out, count, kField_zdmDuplexType, ListAllowedCapsValues);
  RestoreDevmodeSnapshot(ctx, saved, 1);
  return count;
}

// Layouts depend on the N-up kind, so the handler changes that field while it lists and goes back
// to the snapshot at the end. A return added between the two must restore the snapshot as well.
int32_t CapsNupLayouts(SettingsContext* ctx, uint32_t id, void* buffer) {
  uint32_t* out = CapsValueWords(buffer);
  BYTE* saved = SnapshotDevmode(ctx);
  if (!saved) return -1;
  int32_t count = 0;
  if (id == 105) {
    count = Append(ctx, id, out, 0, kField_zdmNUPType, ListAllowedCapsValues);
    // Kind 9 is set only after it proves selectable. Its layouts are added behind those allowed
    // under the current kind.
    if (IsOptionValueSelectable(kField_zdmNUPPOSTKind, 9, ctx) == 1) {
      SetOptionValue(ctx, kField_zdmNUPPOSTKind, 9);
      count += Append(ctx, id, out, count, kField_zdmNUPType, ListEnabledCapsValues);
    }
  } else {
    // Value 0 heads the list unless the N-up kind is locked.
    if (!(LocksApply(ctx) && IsNupKindLocked(ctx))) {
      if (out) out[0] = 0;
      count = 1;
    }
    int32_t kinds = ListEnabledCapsValues(ctx, id, nullptr, kField_zdmNUPPOSTKind);
    if (kinds > 0) {
      std::vector<uint32_t> values(static_cast<size_t>(kinds));
      // The kinds are collected before the loop because the loop changes the very field they are
      // listed from.
      kinds = ListEnabledCapsValues(ctx, id, values.data(), kField_zdmNUPPOSTKind);
      for (int32_t k = 0; k < kinds; ++k) {
        SetOptionValue(ctx, kField_zdmNUPPOSTKind, values[size_t(k)]);
        // Layouts are added kind after kind with no check for duplicates, so a layout offered
        // under two kinds appears twice.
        count += Append(ctx, id, out, count, kField_zdmNUPType, ListEnabledCapsValues);
      }
    }
  }
  RestoreDevmodeSnapshot(ctx, saved, 1);
  return count;
}

int32_t CapsColorValues(SettingsContext* ctx, uint32_t id, void* buffer) {
  // The list follows the yes/no answer, so a colour lock that turns that to 0 empties this list
  // too.
  if (CapsColorPrinting(ctx, 8, nullptr) == 0) return 0;
  return ListAllowedCapsValues(ctx, id, CapsValueWords(buffer), kField_dmColor);
}

int32_t CapsCornerPositions(SettingsContext* ctx, uint32_t id, void* buffer) {
  // Capability 108 is the shared gate of the corner and margin overlap answers.
  if (CapsOptionAvailable(ctx, 108, nullptr) == 0) return 0;
  int32_t n = ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), kField_zdmCornerPosi);
  return n == -1 ? 0 : n;
}

int32_t CapsMarginOverlap(SettingsContext* ctx, uint32_t, void*) {
  if (CapsOptionAvailable(ctx, 108, nullptr) == 0) return 0;
  return Available(ctx, kField_zdmFuncSelectMarginOverlap) ? 1 : 0;
}

// Two conditions must hold: the folding switch is available, and at least one of the three folding
// devices is set as installed.
int32_t CapsFolding(SettingsContext* ctx, uint32_t, void*) {
  if (!Available(ctx, kField_zdmFunc2SelectFolding)) return 0;
  for (uint16_t field : {kField_zdmOutputOption3TypeFoldingPunch, kField_zdmOutputOption3TypeFoldingFan,
                         kField_zdmOutputOption3TypeFoldingFolder})
    if (GetOptionValue(ctx, field) != 0) return 1;
  return 0;
}
