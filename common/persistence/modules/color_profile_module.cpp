// The colour-profile list module: commands that add, update and delete
// profiles and load them into the dialog's fields, the module conditions of
// the constraint rules, and the events that copy the list's counters,
// decorate strings with profile names and repair colour-matching fields.
#include <cstring>
#include "persistence/ini/ini_access.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/user_lists/color_profile_list.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/values/supported_values.h"

namespace {

// Turns command codes, condition ids and event numbers into calls on the stored colour-profile
// list. It keeps no state of its own: counters, selection and field values are read through the
// context at each call. A command works on a profile index taken from the selected item or from a
// colour-matching field, and some commands send others through SendModuleCommand. Deleting a
// profile ends with a broadcast that the event handler answers by repairing the fields. For a
// command, the return value says that the code was known, so one that changed nothing still
// returns 1.
constexpr uint16_t kFirstCommand = 111;
constexpr uint16_t kLastCommand = 124;
constexpr uint16_t kConditionBuiltInSelected = 1333;
constexpr uint16_t kConditionListFull = 1334;
constexpr uint16_t kConditionFileUsable = 1335;
constexpr uint16_t kFirstDecoratedString = 565;
constexpr uint16_t kLastDecoratedString = 580;
constexpr int kFileTextChars = 521;
constexpr int kCounterChars = 260;

// The order is part of the command codes: 114 to 117 load and 118 to 121 save by position, so 116
// loads the profile of kField_wdmColorMatchingLine. A reordered table would send commands to the
// wrong field.
constexpr uint16_t kProfileFields[4] = {kField_zdmColorMatchingMode, kField_wdmColorMatchingText,
                                        kField_wdmColorMatchingLine, kField_wdmColorMatchingImage};

// The active colour-matching field by adjust mode and object.
uint16_t ActiveColorMatchingField(SettingsContext* ctx) {
  // Adjust mode 0 has one field for all objects; in other modes object 0 is text, 1 is line and
  // any other value falls to image.
  if (GetOptionValue(ctx, kField_zdmAdjustMode) == 0) return kField_zdmColorMatchingMode;
  switch (GetOptionValue(ctx, kField_zdmAdjustObject)) {
    case 0: return kField_wdmColorMatchingText;
    case 1: return kField_wdmColorMatchingLine;
    default: return kField_wdmColorMatchingImage;
  }
}

// Event 15: the counters of the source INI into the destination.
int CopyCounters(SettingsContext* ctx, const uint64_t* words) {
  const WCHAR* section = GetColorProfileSection(ctx);
  if (!section || !section[0]) return 0;
  const WCHAR* source = reinterpret_cast<const WCHAR*>(words[0]);
  const WCHAR* target = reinterpret_cast<const WCHAR*>(words[1]);
  const uint32_t keepCount = uint32_t(words[2]);
  WCHAR text[kCounterChars];
  wsprintfW(text, u"%d", int(ReadIniInt(section, u"CmmMax", 0, source)));
  WriteIniString(section, u"CmmMax", text, target);
  wsprintfW(text, u"%d", int(ReadIniInt(section, u"CmmDefault", 0, source)));
  WriteIniString(section, u"CmmDefault", text, target);
  // Here text still holds the source's CmmDefault, so the target count restarts at that number:
  // with CmmDefault 4 it becomes 4. A non-zero keepCount spares an existing count; the fallback -1
  // marks a missing key.
  if (keepCount == 0 || int(ReadIniInt(section, u"CmmCount", -1, target)) == -1)
    WriteIniString(section, u"CmmCount", text, target);
  return 1;
}

}  // namespace

int ColorProfileModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) {
  if (code < kFirstCommand || code > kLastCommand || !ctx) return 0;
  switch (code) {
    case 111: {
      const int count = GetCmmCount(ctx);
      if (count < GetCmmMax(ctx)) {
        // The old count is the index of the new slot: with 3 profiles the count becomes 4 and the
        // new profile is saved at index 3.
        SetCmmCount(ctx, count + 1);
        SaveCmmProfile(ctx, count);
      }
      break;
    }
    case 112: {
      // The index is read before the delete, because the result is compared with it; -1 is
      // selected when the result does not exceed it. The repair broadcast comes last, so the
      // fields are checked against the shortened list.
      const int selected = GetIcmModeProfileIndex(ctx);
      if (DeleteCmmProfile(ctx, selected) <= selected) SelectCmmListItem(ctx, -1);
      RememberColorMatchingChoice(ctx);
      BroadcastModuleEvent(ctx, kModuleEventRepairProfiles, nullptr);
      break;
    }
    case 113:
      SaveCmmProfile(ctx, GetIcmModeProfileIndex(ctx));
      break;
    case 114:
    case 115:
    case 116:
    case 117:
      LoadCmmProfile(ctx, GetCmmProfileIndexOfField(ctx, kProfileFields[code - 114]));
      break;
    case 118:
    case 119:
    case 120:
    case 121:
      SaveCmmProfile(ctx, GetCmmProfileIndexOfField(ctx, kProfileFields[code - 118]));
      break;
    case 122:
      SendModuleCommand(ctx, 113);
      break;
    case 123:
      SendModuleCommand(ctx, 111);
      SelectCmmListItem(ctx, GetCmmCount(ctx) - 1);
      break;
    case 124:
      if (IsValueInOptionList(kField_zdmAdjustMode, int32_t(GetOptionValue(ctx, kField_zdmAdjustMode)))) {
        const int index = GetCmmProfileIndexOfField(ctx, ActiveColorMatchingField(ctx));
        // A field that yields a negative index loads nothing.
        if (index >= 0) LoadCmmProfile(ctx, index);
      }
      break;
  }
  return 1;
}

int IsColorProfileConditionTrue(SettingsContext* ctx, uint16_t fieldId) {
  switch (fieldId) {
    case kConditionBuiltInSelected:
      // Indexes below CmmDefault count as built in: with a default of 4, indexes 0 to 3 give 1.
      return GetIcmModeProfileIndex(ctx) < GetCmmDefault(ctx) ? 1 : 0;
    case kConditionListFull:
      return GetCmmCount(ctx) >= GetCmmMax(ctx) ? 1 : 0;
    case kConditionFileUsable: {
      const ControlRecord* control = FindCmmFileControl(ctx);
      FieldEntry* field = control ? FindFieldBySymbolId(ctx, control->symbolId) : nullptr;
      if (!control) return 0;
      // The text starts empty, so a control without a field entry is judged as an empty file name.
      WCHAR text[kFileTextChars] = {};
      if (field) GetFieldString(ctx, field, text);
      return IsCmmFileUsable(text) ? 1 : 0;
    }
    default:
      return 0;
  }
}

int ColorProfileModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) {
  uint64_t* words = static_cast<uint64_t*>(data);
  switch (event) {
    case kModuleEventCopyListCounters:
      return words ? CopyCounters(ctx, words) : 0;
    case kModuleEventDecorateString: {
      if (!words) return 0;
      const uint16_t id = uint16_t(words[0]);
      if (id < kFirstDecoratedString || id > kLastDecoratedString) return 0;
      const ControlRecord* control = FindCmmNameControl(ctx);
      if (!control) return 1;
      // The name is read from the dialog's own field, so the profile must be loaded first; id 567
      // loads index 2.
      LoadCmmProfileIntoDialog(ctx, id - kFirstDecoratedString);
      FieldEntry* field = FindFieldBySymbolId(ctx, control->symbolId);
      if (field && words[1]) GetFieldString(ctx, field, reinterpret_cast<WCHAR*>(words[1]));
      return 1;
    }
    case kModuleEventRepairProfiles:
      RepairColorMatchingFields(ctx);
      return 1;
    case kModuleEventPictureAdjustment: {
      const ControlRecord* control = words ? reinterpret_cast<const ControlRecord*>(words[0]) : nullptr;
      if (!control || control->controlId != kControl_DENSITY_BMP_SAMPLE) return 1;
      uint16_t field = 0;
      switch (uint16_t(words[1])) {
        case 6990: field = kField_zdmTonerSaveDensityImage; break;
        case 6982: field = kField_zdmTonerSaveDensityText; break;
        case 7668: field = kField_zdmTonerSaveDensityLine; break;
      }
      if (!field) return 1;
      // For a choice other than 0, 1 and 2, words[2] keeps the caller's value, as it does for an
      // unlisted picture number above.
      switch (GetOptionChoice(ctx, field)) {
        case 0: words[2] = 25; break;
        case 1: words[2] = 13; break;
        case 2: words[2] = 0; break;
      }
      return 1;
    }
    case kModuleEventSliderReversed: {
      const ControlRecord* control = words ? reinterpret_cast<const ControlRecord*>(words[0]) : nullptr;
      if (control && (control->controlId == kControl_DENSITY_SCROLLBAR_TEXT || control->controlId == kControl_DENSITY_SCROLLBAR_LINE ||
                      control->controlId == kControl_DENSITY_SCROLLBAR_PHOTO))
        words[1] = 1;
      return 1;
    }
    default:
      return 0;
  }
}
