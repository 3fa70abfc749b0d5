// Status items 257 to 269: the colour-adjustment object, the print-quality
// macros, eco colour, toner save and colour matching. Each asks the
// capability that offers its setting before it reads or sets it.
#include <cstring>

#include "description/value_checks/value_checks.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/user_lists/color_profile_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/fields/field_access.h"

namespace {

// Handles the items that hold one field through a small table, and colour matching, quality macros
// and toner save through handlers of their own. Setters check what the printer offers and whether
// the value is selectable before they store it. Whether colour matching is on decides which
// matching items can be set. The quality macros run either in user-macro mode, which saves or
// loads a quality file, or in print and balance mode, and the switch word of the record chooses
// between them.
constexpr int kApiQualitySlot = 128;


// Items that hold one field, with the capability that must offer it (0: none)
// and whether the set also needs colour matching on.
struct SimpleQualityItem {
  uint32_t id;
  uint16_t field;
  uint32_t capability;
  bool needsColorMatching;
};

constexpr SimpleQualityItem kSimpleItems[] = {
    {257, kField_zdmAdjustObject, 0, false},
    {263, kField_zdmQualityFuncEcoColor, 0, false},
    {265, kField_zdmColorMatching, 276, false},
    {266, kField_zdmICMType, 277, true},
    {268, kField_zdmExtOutputprinterSide, 280, false},
};

// Returns null for an id that is not in the table; the three handlers that call it turn this into
// -1.
const SimpleQualityItem* FindSimpleItem(uint32_t id) {
  for (const SimpleQualityItem& item : kSimpleItems)
    if (item.id == id) return &item;
  return nullptr;
}

// Capability 0 means there is nothing to ask, so items 257 and 263 pass at once.
bool Precondition(SettingsContext* ctx, const SimpleQualityItem& item) {
  return item.capability == 0 || IsCapabilityOffered(ctx, item.capability);
}

// Items 267 and 269: the field and the capability that offers it.
uint16_t MatchingField(uint32_t id) { return id == 267 ? kField_zdmICMIntent : kField_zdmColorMatchingMode; }
// Any id other than 267 is treated as 269, here and in MatchingField, so the field and the
// capability always belong together.
uint32_t MatchingCapability(uint32_t id) { return id == 267 ? 278 : 281; }

}  // namespace

int SetSimpleQualityItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  const SimpleQualityItem* item = FindSimpleItem(id);
  if (!item || !Precondition(ctx, *item)) return -1;
  // Applies to item 266 only: its type can be read while colour matching is off, but not set.
  if (item->needsColorMatching && FieldWord(ctx, kField_zdmColorMatching) == 0) return -1;
  uint32_t value = RecordWord(record, 4);
  if (!IsSelectableValue(ctx, item->field, value)) return -1;
  SetOptionValue(ctx, item->field, value);
  return 1;
}

int VerifySimpleQualityItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  const SimpleQualityItem* item = FindSimpleItem(id);
  return item && FieldWord(ctx, item->field) == RecordWord(record, 4) ? 1 : -1;
}

int GetSimpleQualityItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t) {
  const SimpleQualityItem* item = FindSimpleItem(id);
  if (!item || !Precondition(ctx, *item)) return -1;
  if (record) PutRecordWord(record, 4, FieldWord(ctx, item->field));
  return kValueRecordSize;
}

int SetColorMatchingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint16_t field = MatchingField(id);
  // Compared below with whether the id is 267. With matching on, 267 gives true against true and
  // passes, while 269 gives true against false and is refused; with matching off it is the other
  // way round.
  bool matchingOn = FieldWord(ctx, kField_zdmColorMatching) != 0;
  // The intent needs colour matching on; the mode needs it off.
  if (!IsCapabilityOffered(ctx, MatchingCapability(id)) || matchingOn != (id == 267)) return -1;
  int16_t value = RecordShort(record, 8);
  if (!IsSelectableValue(ctx, field, uint32_t(uint16_t(value)))) return -1;
  // Profile values run on from kFirstProfileValue, one for each profile. With three profiles the
  // last one accepted is kFirstProfileValue + 2.
  if (id == 269 && int32_t(value) >= int32_t(kFirstProfileValue) + CountCmmProfiles(ctx)) return -1;
  // The check used the common field; the write goes to the current adjustment target, which
  // VerifyColorMatchingItem reads back.
  SetOptionValue(ctx, GetAdjustTargetFieldId(ctx, field), uint16_t(value));
  return 1;
}

int VerifyColorMatchingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  int16_t target = int16_t(GetOptionValue(ctx, GetAdjustTargetFieldId(ctx, MatchingField(id))));
  return target == RecordShort(record, 8) ? 1 : -1;
}

int GetColorMatchingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t) {
  if (!IsCapabilityOffered(ctx, MatchingCapability(id))) return -1;
  if (!record) return kValueRecordSize;
  uint16_t field = MatchingField(id);
  // The common value lies at byte 8, and the three per-object values follow at 10, 12 and 14.
  PutRecordShort(record, 8, int16_t(FieldWord(ctx, field)));
  for (int object = 0; object < 3; ++object)
    PutRecordShort(record, 10 + 2 * size_t(object), int16_t(FieldWord(ctx, GetPerObjectFieldId(ctx, field, object))));
  return kValueRecordSize;
}

namespace {

struct MacroOffers {
  bool print;
  bool balance;
};

// Asks for both macro kinds without a buffer. An answer of 0 or -1 counts as not offered.
MacroOffers OfferedMacros(SettingsContext* ctx) {
  auto offered = [&](uint32_t capability) {
    int32_t answer = CapsQualityMacros(ctx, capability, nullptr);
    return answer != 0 && answer != -1;
  };
  return {offered(266), offered(268)};
}

}  // namespace

int SetQualityMacroItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  if (!FindStatusSwitchField(id)) return -1;
  MacroOffers offers = OfferedMacros(ctx);
  uint32_t on = RecordWord(record, kSwitchWord), print = RecordWord(record, 4), balance = RecordWord(record, 8),
           user = RecordWord(record, 12);
  // In user-macro mode only the user word is checked and used; the record's print and balance
  // words are ignored.
  if (on != 0) {
    if (!IsSelectableValue(ctx, kField_zdmUserPrintMacro, user)) return -1;
    if (user == kApiQualitySlotMacro) {
      // The slot macro works the other way from the list macros: it saves to quality file 128
      // instead of loading a file.
      SaveQualityFileByIndex(ctx, kApiQualitySlot);
    } else {
      // The lower bound protects the subtraction on the next line, which would wrap below the
      // first list macro. The value kFirstQualityListMacro + 2 loads file 2.
      if (!IsOptionControlEnabled(ctx, kField_zdmUserPrintMacro) || user < kFirstQualityListMacro) return -1;
      LoadQualityFileByIndex(ctx, int(user - kFirstQualityListMacro));
    }
    SetOptionValue(ctx, kField_zdmUseUserMacro, on);
    SetOptionValue(ctx, kField_zdmUserPrintMacro, user);
    // Where only the balance macro is offered, it is moved to the first list macro to go with the
    // user macro.
    if (!offers.print && offers.balance) SetOptionValue(ctx, kField_zdmBalanceMacro, kFirstQualityListMacro);
    return 1;
  }
  // Both words are checked before anything is stored, and a word whose macro is not offered is not
  // checked or stored at all.
  if (offers.print && !IsSelectableValue(ctx, kField_zdmPrintMacro, print)) return -1;
  if (offers.balance && !IsSelectableValue(ctx, kField_zdmBalanceMacro, balance)) return -1;
  SetOptionValue(ctx, kField_zdmUseUserMacro, 0);
  if (offers.print) SetOptionValue(ctx, kField_zdmPrintMacro, print);
  if (offers.balance) {
    // The media option follows the macro while the dialogs' start flag is up.
    SetOptionValue(ctx, kField_wdmUIStart, 1);
    SetOptionValue(ctx, kField_zdmUserPrintMacro, kFirstQualityListMacro);
    ReapplyFieldActions(ctx, kField_zdmMediaType);
    // The flag must come down again here; left at 1, later changes would run as if the dialogs
    // were still starting.
    SetOptionValue(ctx, kField_wdmUIStart, 0);
    // Written after the media actions have run, so the record's balance is the last value stored.
    SetOptionValue(ctx, kField_zdmBalanceMacro, balance);
    if (balance == kFirstQualityListMacro)
      LoadQualityFileByIndex(ctx, int(FieldWord(ctx, kField_zdmUserPrintMacro) - kFirstQualityListMacro));
  }
  return 1;
}

int VerifyQualityMacroItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  MacroOffers offers = OfferedMacros(ctx);
  uint32_t on = RecordWord(record, kSwitchWord);
  if (on != 0) {
    if (FieldWord(ctx, kField_zdmUserPrintMacro) != RecordWord(record, 12)) return -1;
  } else {
    uint32_t balance = RecordWord(record, 8);
    if (offers.print && FieldWord(ctx, kField_zdmPrintMacro) != RecordWord(record, 4)) return -1;
    if (offers.balance && FieldWord(ctx, kField_zdmBalanceMacro) != balance) return -1;
    // For the first list macro the match is accepted here, without comparing the user-macro
    // switch.
    if (balance == kFirstQualityListMacro) return 1;
  }
  return FieldWord(ctx, kField_zdmUseUserMacro) == on ? 1 : -1;
}

int GetQualityMacroItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  MacroOffers offers = OfferedMacros(ctx);
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmPrintMacro));
  PutRecordWord(record, 8, FieldWord(ctx, kField_zdmBalanceMacro));
  uint32_t user = FieldWord(ctx, kField_zdmUserPrintMacro);
  PutRecordWord(record, 12, user);
  // Where only the balance macro is offered, the switch is reported as 0 whatever the field holds,
  // unless the user macro is the slot macro.
  bool balanceOnly = !offers.print && offers.balance && user != kApiQualitySlotMacro;
  PutRecordWord(record, kSwitchWord, balanceOnly ? 0 : FieldWord(ctx, kField_zdmUseUserMacro));
  return kValueRecordSize;
}

int SetTonerSaveItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  int32_t page = CapsTonerSave(ctx, 274, nullptr);
  if (page == 0) return -1;
  // With a page answer of 2, toner save can be set only while IsUserPrintMacro160 holds; otherwise
  // the refusal carries its own error code.
  if (page == 2 && !IsUserPrintMacro160(ctx)) {
    SetContextApiLastError(ctx, kApiErrorMacroGoverned);
    return -1;
  }
  uint16_t switchField = FindStatusSwitchField(id);
  uint32_t value = RecordWord(record, 4), on = RecordWord(record, kSwitchWord);
  // Switching off needs no valid value: the value word is ignored and the stored toner-save value
  // stays as it is.
  if (switchField && on == 0) {
    SetOptionValue(ctx, switchField, 0);
    return 1;
  }
  if (CapsTonerSaveValues(ctx, 275, nullptr) == 1) {
    // A single value is offered: only that one passes.
    if (FieldWord(ctx, kField_zdmTonerSave) != value) return -1;
  } else {
    if (!IsSelectableValue(ctx, kField_zdmTonerSave, value)) return -1;
    SetOptionValue(ctx, kField_zdmTonerSave, value);
  }
  // The switch goes on only after the value has passed, so a refused value leaves the switch
  // unchanged.
  if (switchField) SetOptionValue(ctx, switchField, on);
  return 1;
}

int VerifyTonerSaveItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  if (!FindStatusSwitchField(id)) return -1;
  uint32_t on = RecordWord(record, kSwitchWord);
  if (on == 0) return 1;
  bool switchHolds = FieldWord(ctx, kField_zdmFuncSelectTonerSave) == on;
  return switchHolds && FieldWord(ctx, kField_zdmTonerSave) == RecordWord(record, 4) ? 1 : -1;
}

int GetTonerSaveItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  PutRecordWord(record, kSwitchWord, FieldWord(ctx, kField_zdmFuncSelectTonerSave));
  PutRecordWord(record, 4, FieldWord(ctx, kField_zdmTonerSave));
  return kValueRecordSize;
}
