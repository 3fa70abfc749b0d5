// Capabilities 257 to 282: colour adjustment, print-quality macros, user
// print macros, toner save and colour matching.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "description/option_model/capability_queries.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/option_value_checks.h"
#include "exclude/caps/caps_lists.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/user_lists/color_profile_list.h"
#include "persistence/user_lists/list_settings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/records/record_members.h"

namespace {

constexpr uint16_t kPagePrintQuality = 1006;  // ZPD_IDD_PRINTQUALITY
constexpr uint16_t kPageUserOthers = 1029;    // ZPD_IDD_DIALOG_USER_OTHERS
constexpr int kMacroNameBytes = 33;           // the size of wdmUserSetName


// The limit of a range option as its low 16 bits; 65535 without an option.
int32_t RangeWord(SettingsContext* ctx, uint16_t fieldId, bool maximum) {
  int32_t low, high;
  if (!GetNumericOptionLimits(fieldId, ctx, &low, &high)) return 0xFFFF;
  // Cutting to 16 bits keeps a negative limit apart from the -1 failure code: -50 is returned as
  // 65486. A limit of -1 gives 65535, the same answer as a missing option.
  return int32_t(uint16_t(maximum ? high : low));
}

// Field 128 reads 0 while a per-object list is asked for, and comes back.
template <class Query>
int32_t WithoutPerObjectAdjust(SettingsContext* ctx, Query query) {
  // The field is touched only when it reads 1, so any other setting stays as it was. The query has
  // to finish its work inside the call, because the old value is written back right after it.
  bool perObject = GetOptionValue(ctx, kField_zdmAdjustMode) == 1;
  if (perObject) SetOptionValue(ctx, kField_zdmAdjustMode, 0);
  int32_t result = query();
  if (perObject) SetOptionValue(ctx, kField_zdmAdjustMode, 1);
  return result;
}

// The page of the toner-save switch: 1006, 1029, or 0.
uint16_t TonerSavePage(SettingsContext* ctx) {
  // The print-quality page is asked first and wins when the switch is enabled on both pages.
  if (IsOptionControlOnPageEnabled(ctx, kField_zdmFuncSelectTonerSave, kPagePrintQuality)) return kPagePrintQuality;
  if (IsOptionControlOnPageEnabled(ctx, kField_zdmFuncSelectTonerSave, kPageUserOthers)) return kPageUserOthers;
  return 0;
}

// Loads the quality-list entry a user print macro names (160: slot 128).
void LoadMacroQualityList(SettingsContext* ctx, uint32_t macro) {
  // A macro below the first list value loads nothing, so the settings stay as they are at that
  // moment.
  if (macro >= kFirstQualityListMacro) LoadQualityFileByIndex(ctx, int(macro - kFirstQualityListMacro));
}

}  // namespace

// Operation 0 of the list setting delivers the count in the first word. Failure and negative
// counts become 0, so callers can add the result to a list length without a check.
int CountCmmProfiles(SettingsContext* ctx) {
  ListSettingRecord record = {};
  return ProcessListSetting(ctx, 0, &record) ? std::max(record.words[0], 0) : 0;
}

// Operation 1 takes the index in the first word and the caller's buffer as the first reference;
// CapsColorMatchingModeNames reads the profile name from that buffer afterwards.
int SelectCmmProfile(SettingsContext* ctx, int index, WCHAR* data) {
  ListSettingRecord record = {};
  record.words[0] = index;
  record.references[0] = data;
  return ProcessListSetting(ctx, 1, &record) ? 1 : 0;
}

int32_t CapsAdjustRange(SettingsContext* ctx, uint32_t id, void*) {
  static constexpr uint16_t kFields[] = {kField_zdmBrightness, kField_zdmContrast, kField_zdmSaturation,
                                         kField_zdmColorBalanceR};
  // Two ids share a field, the even one asking for the maximum and the odd one for the minimum. Id
  // 258 is the brightness maximum; id 261 has index 3, so it is the contrast minimum. The four
  // fields cover ids 258 to 265, and another id would index past the table.
  uint32_t index = id - 258;
  return RangeWord(ctx, kFields[index / 2], index % 2 == 0);
}

int32_t CapsQualityMacros(SettingsContext* ctx, uint32_t id, void* buffer) {
  // Ids up to 267 concern the print macro and later ones the balance macro. Within each pair the
  // even id, 266 or 268, lists values and the other lists names.
  uint16_t field = id <= 267 ? kField_zdmPrintMacro : kField_zdmBalanceMacro;
  if (id == 266 || id == 268) return ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), field);
  return ListEnabledCapsNames(ctx, id, static_cast<char*>(buffer), field, kNameSlotBytes, 0);
}

int32_t CapsUserPrintMacros(SettingsContext* ctx, uint32_t, void* buffer) {
  if (buffer) CapsValueWords(buffer)[0] = kApiQualitySlotMacro;
  // With the control disabled, the fixed first macro is the whole answer and no quality list is
  // read.
  if (!IsOptionControlEnabled(ctx, kField_zdmUserPrintMacro)) return 1;
  int count = std::max(GetQualityListCount(ctx), 0);
  if (buffer) {
    // Loading a quality file changes the settings of the context, so the loop runs between a push
    // and a pop of the undo state. Leaving it early without the pop would keep the last loaded
    // file in effect.
    PushSettingsUndo(ctx);
    for (int i = 0; i < count; ++i) {
      LoadQualityFileByIndex(ctx, i);
      // The macro value is read from the settings just loaded. Entry i goes to position i + 1
      // behind the fixed macro, so the buffer needs room for count + 1 values.
      CapsValueWords(buffer)[i + 1] = uint32_t(GetOptionValue(ctx, kField_zdmUserPrintMacro));
    }
    PopSettingsUndo(ctx, 1);
  }
  return count + 1;
}

int32_t CapsUserPrintMacroNames(SettingsContext* ctx, uint32_t, void* buffer) {
  int32_t r = CapsUserPrintMacros(ctx, 271, nullptr);
  if (!buffer || r <= 0) return r;
  std::unique_ptr<uint32_t[]> macros(new (std::nothrow) uint32_t[size_t(r)]);
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[MAX_PATH]());
  if (!macros || !text) return r;
  // The values are collected before this method pushes its own undo state, as the call makes a
  // complete push and pop of its own. The names below follow the same order, so slot i belongs to
  // value i.
  CapsUserPrintMacros(ctx, 271, macros.get());
  FieldEntry* name = FindFieldDescriptor(ctx, kField_wdmUserSetName);
  char* out = static_cast<char*>(buffer);
  int32_t result = r;
  PushSettingsUndo(ctx);
  for (int32_t i = 0; i < r; ++i) {
    LoadMacroQualityList(ctx, macros[size_t(i)]);
    // Emptied on every pass so that a name that cannot be read does not repeat the one before.
    text[0] = 0;
    GetFieldString(ctx, name, text.get());
    text[MAX_PATH - 1] = 0;
    char* slot = out + size_t(i) * kNameSlotBytes;
    std::memset(slot, 0, kNameSlotBytes);
    // At most 33 bytes of the 64-byte slot are written, and the clearing above keeps the rest
    // zero. A name that needs more than 33 bytes with its terminator makes the conversion return 0
    // and the whole result -1, while later names are still tried.
    if (WideCharToMultiByte(CP_ACP, 0, text.get(), -1, slot, kMacroNameBytes, nullptr, nullptr) == 0) result = -1;
  }
  PopSettingsUndo(ctx, 1);
  return result;
}

int32_t CapsTonerSave(SettingsContext* ctx, uint32_t, void*) {
  uint16_t page = TonerSavePage(ctx);
  return page == kPagePrintQuality ? 1 : page == kPageUserOthers ? 2
                                                                 : 0;
}

int32_t CapsTonerSaveValues(SettingsContext* ctx, uint32_t id, void* buffer) {
  uint16_t page = TonerSavePage(ctx);
  if (!page) return 0;
  // When the toner-save value can be changed on the page that holds the switch, all enabled values
  // are listed. Otherwise the current value is the only entry and the count is 1.
  if (IsOptionControlOnPageEnabled(ctx, kField_zdmTonerSave, page))
    return ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), kField_zdmTonerSave);
  if (buffer) CapsValueWords(buffer)[0] = uint32_t(GetOptionValue(ctx, kField_zdmTonerSave));
  return 1;
}

int32_t CapsColorMatching(SettingsContext* ctx, uint32_t, void*) {
  BYTE os = GetOSKind(ctx);
  // These two system kinds answer 0 before the option is looked at, so the option cannot turn the
  // capability on for them.
  if (os == 0 || os == 1) return 0;
  return IsOptionPresent(ctx, nullptr, kField_zdmColorMatching) ? 1 : 0;
}

int32_t CapsColorMatchingLists(SettingsContext* ctx, uint32_t id, void* buffer) {
  // This goes through the normal query for 276, including its own support and printer checks, so
  // the lists are empty whenever that capability is not offered.
  if (!IsCapabilityOffered(ctx, 276)) return 0;
  // Id 279 gives the intent names, 277 the matching types, and any other id the intent values. The
  // names use mode 1, where the choice id itself is the resource string.
  int32_t n = id == 279 ? ListEnabledCapsNames(ctx, id, static_cast<char*>(buffer), kField_zdmICMIntent,
                                               kNameSlotBytes, 1)
                        : ListEnabledCapsValues(ctx, id, CapsValueWords(buffer),
                                                id == 277 ? kField_zdmICMType : kField_zdmICMIntent);
  // A failure is reported as an empty list, so a caller cannot tell it from having no entries.
  return n == -1 ? 0 : n;
}

int32_t CapsColorMatchingModes(SettingsContext* ctx, uint32_t id, void* buffer) {
  int32_t a = WithoutPerObjectAdjust(
      ctx, [&] { return ListEnabledCapsValues(ctx, id, CapsValueWords(buffer), kField_zdmColorMatchingMode); });
  if (a == -1) return 0;
  int n = CountCmmProfiles(ctx);
  // Profiles follow the enabled modes. With 3 modes and 2 profiles, positions 3 and 4 receive
  // kFirstProfileValue and the value after it, and 5 is returned.
  if (buffer)
    for (int i = 0; i < n; ++i) CapsValueWords(buffer)[a + i] = kFirstProfileValue + uint32_t(i);
  return a + n;
}

int32_t CapsColorMatchingModeNames(SettingsContext* ctx, uint32_t id, void* buffer) {
  // Per-object adjustment is suspended just as in CapsColorMatchingModes; without that, names and
  // values could come from different lists.
  int32_t r = WithoutPerObjectAdjust(ctx, [&] {
    return ListEnabledCapsNames(ctx, id, static_cast<char*>(buffer), kField_zdmColorMatchingMode, kNameSlotBytes, 1);
  });
  if (r == -1) return 0;
  int n = CountCmmProfiles(ctx);
  if (n == 0) return r;
  if (!buffer) return r + n;
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[kNameSlotBytes]());
  if (!text) return r + n;
  int32_t result = r + n;
  char* out = static_cast<char*>(buffer);
  for (int i = 0; i < n; ++i) {
    text[0] = 0;
    if (!SelectCmmProfile(ctx, i, text.get())) continue;
    text[kNameSlotBytes - 1] = 0;
    // Profile names start behind the r mode names, matching the order of the values. With r = 3,
    // the second profile is in slot 4, which begins at byte 256.
    char* slot = out + size_t(r + i) * kNameSlotBytes;
    std::memset(slot, 0, kNameSlotBytes);
    if (WideCharToMultiByte(CP_ACP, 0, text.get(), -1, slot, kNameSlotBytes, nullptr, nullptr) == 0) result = -1;
  }
  return result;
}

int32_t CapsPrinterSide(SettingsContext* ctx, uint32_t, void*) {
  return IsOptionPresent(ctx, nullptr, kField_zdmExtOutputprinterSide) ? 1 : 0;
}

int32_t CapsAdjustObject(SettingsContext* ctx, uint32_t, void*) {
  return IsOptionPresent(ctx, nullptr, kField_zdmAdjustObject) ? 1 : 0;
}

int32_t CapsEcoColor(SettingsContext* ctx, uint32_t, void*) {
  return IsOptionPresent(ctx, nullptr, kField_zdmQualityFuncEcoColor) ? 1 : 0;
}
