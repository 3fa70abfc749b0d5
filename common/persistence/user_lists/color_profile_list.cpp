// The user colour-profile list: its counters, the texts of each profile, and
// the colour-matching fields kept pointing at profiles that exist.
#include "persistence/user_lists/color_profile_list.h"
#include <algorithm>
#include "description/value_checks/option_value_state.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// Keeps a numbered list of colour profiles in the user-settings INI and ties it to the settings
// fields. A profile's name and file texts travel between its INI section and the fields through
// two dialog controls, whose symbols lead to those fields, and through the work area's shared text
// buffer. The stored count decides which indexes are valid, so loading, saving, deleting and value
// checks all depend on it. Fields refer to a profile by an offset value, which is repaired when
// the list no longer reaches that far.
constexpr uint16_t kAddProfilePage = 4011;
constexpr uint16_t kProfileNameControl = 2823;
constexpr uint16_t kProfileFileControl = 2825;
constexpr uint16_t kIcmModePage = 4010;
constexpr uint16_t kIcmModeControl = 2256;
constexpr int kMostProfiles = 16;
constexpr int kProfileSectionChars = 64;
constexpr const WCHAR* kNameKey = u"zdmColorMatchingMode";
constexpr const WCHAR* kFileKey = u"wdmColorProfilePath";

// The colour-matching fields in the order of the saved choices.
constexpr uint16_t kColorMatchingFields[4] = {kField_zdmColorMatchingMode, kField_wdmColorMatchingText,
                                              kField_wdmColorMatchingLine, kField_wdmColorMatchingImage};

ControlRecord* FindControl(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
  PageRecord* page = FindPageById(ctx, pageId);
  return page ? FindControlByControlId(ctx, page, controlId) : nullptr;
}

// The field that carries the control's symbol: the only binding the common
// library knows; the dialogs bind their own.
FieldEntry* FieldOfControl(SettingsContext* ctx, const ControlRecord* control) {
  return control ? FindFieldBySymbolId(ctx, control->symbolId) : nullptr;
}

int ReadCounter(SettingsContext* ctx, const WCHAR* key, int fallback) {
  return int(ReadIniInt(GetColorProfileSection(ctx), key, fallback, GetUserSettingsIniPath(ctx)));
}

// One text of profile `index` through the scratch buffer into the control's field.
void LoadProfileText(SettingsContext* ctx, const ControlRecord* control, int index, const WCHAR* key) {
  if (!control) return;
  WCHAR* scratch = ctx->workArea->textBuffer;
  // Cleared first, so a negative index, which skips the read, stores an empty text instead of
  // whatever the shared buffer held before.
  scratch[0] = 0;
  if (index >= 0) {
    WCHAR section[kProfileSectionChars];
    ReadIniString(FormatCmmSection(ctx, section, index), key, u"", scratch, MAX_PATH, GetUserSettingsIniPath(ctx));
  }
  if (FieldEntry* field = FieldOfControl(ctx, control)) SetFieldString(ctx, field, scratch);
}

void SaveProfileText(SettingsContext* ctx, const ControlRecord* control, int index, const WCHAR* key) {
  FieldEntry* field = FieldOfControl(ctx, control);
  // Without a field there is no text to save, and the stored entry stays as it is.
  if (!field) return;
  WCHAR* scratch = ctx->workArea->textBuffer;
  scratch[0] = 0;
  GetFieldString(ctx, field, scratch);
  WCHAR section[kProfileSectionChars];
  WriteIniString(FormatCmmSection(ctx, section, index), key, scratch, GetUserSettingsIniPath(ctx));
}

}  // namespace

int GetCmmCount(SettingsContext* ctx) { return ReadCounter(ctx, u"CmmCount", 0); }
int GetCmmDefault(SettingsContext* ctx) { return ReadCounter(ctx, u"CmmDefault", 4); }
// The choice ids 565 to 580 name at most 16 profiles, whatever the user's INI says.
int GetCmmMax(SettingsContext* ctx) { return std::min(ReadCounter(ctx, u"CmmMax", kMostProfiles), kMostProfiles); }

void SetCmmCount(SettingsContext* ctx, int count) {
  WCHAR text[16];
  wsprintfW(text, u"%d", count);
  WriteIniString(GetColorProfileSection(ctx), u"CmmCount", text, GetUserSettingsIniPath(ctx));
}

// The section name is the index followed by the name of the counters' section, so each such
// section has its own set of profiles. A null buffer is handed back untouched.
WCHAR* FormatCmmSection(SettingsContext* ctx, WCHAR* buffer, int index) {
  if (buffer) wsprintfW(buffer, u"ColorMatching%d%s", index, GetColorProfileSection(ctx));
  return buffer;
}

ControlRecord* FindCmmNameControl(SettingsContext* ctx) { return FindControl(ctx, kAddProfilePage, kProfileNameControl); }
ControlRecord* FindCmmFileControl(SettingsContext* ctx) { return FindControl(ctx, kAddProfilePage, kProfileFileControl); }
ControlRecord* FindIcmModeControl(SettingsContext* ctx) { return FindControl(ctx, kIcmModePage, kIcmModeControl); }

// With a count of 3, value 200 gives 0 and 202 gives 2, while 203 and a built-in choice such as 4
// both give -1.
int CmmValueToProfileIndex(SettingsContext* ctx, int value) {
  const int index = value - kFirstProfileValue;
  return index >= 0 && index < GetCmmCount(ctx) ? index : -1;
}

int GetCmmProfileIndexOfField(SettingsContext* ctx, uint16_t fieldId) {
  return CmmValueToProfileIndex(ctx, int(GetOptionValue(ctx, fieldId)));
}

int GetIcmModeProfileIndex(SettingsContext* ctx) {
  FieldEntry* field = FieldOfControl(ctx, FindIcmModeControl(ctx));
  return field ? CmmValueToProfileIndex(ctx, int(GetFieldValue(ctx, field))) : -1;
}

void LoadCmmProfile(SettingsContext* ctx, int index) {
  if (!ctx || !ctx->workArea) return;
  // With 3 profiles, index 5 loads profile 0. A negative index passes this test unchanged and
  // empties both texts.
  if (index >= GetCmmCount(ctx)) index = 0;
  LoadProfileText(ctx, FindCmmNameControl(ctx), index, kNameKey);
  LoadProfileText(ctx, FindCmmFileControl(ctx), index, kFileKey);
}

void LoadCmmProfileIntoDialog(SettingsContext* ctx, int index) { LoadCmmProfile(ctx, index); }

void SaveCmmProfile(SettingsContext* ctx, int index) {
  // Only an index below the stored count is written, so the count must be raised before a new
  // profile can be saved at the end.
  if (!ctx || !ctx->workArea || index < 0 || index >= GetCmmCount(ctx)) return;
  SaveProfileText(ctx, FindCmmNameControl(ctx), index, kNameKey);
  SaveProfileText(ctx, FindCmmFileControl(ctx), index, kFileKey);
}

int DeleteCmmProfile(SettingsContext* ctx, int index) {
  const int count = GetCmmCount(ctx);
  if (index >= count || index < 0) return count;
  // Each later profile is loaded into the fields and saved one place lower, in rising order so
  // that none is overwritten before it has been moved. Deleting 1 of 4 moves 2 to 1, then 3 to 2.
  // The fields end up holding the last profile moved.
  for (int k = index + 1; k < count; ++k) {
    LoadCmmProfileIntoDialog(ctx, k);
    SaveCmmProfile(ctx, k - 1);
  }
  // Lowered only after the moves: with the smaller count, loading the last profile would fall back
  // to profile 0. The old last section stays in the INI, beyond the count.
  SetCmmCount(ctx, count - 1);
  return count - 1;
}

void RememberColorMatchingChoice(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  // Slot 0 is the general field, used while zdmAdjustMode is 0. Otherwise objects 0 to 2 select
  // slots 1 to 3, and a larger object is ignored because it has no slot.
  int slot = 0;
  if (GetOptionValue(ctx, kField_zdmAdjustMode) != 0) {
    const uint64_t object = GetOptionValue(ctx, kField_zdmAdjustObject);
    if (object > 2) return;
    slot = int(object) + 1;
  }
  ctx->workArea->savedColorMatching[slot] = BYTE(GetOptionValue(ctx, kColorMatchingFields[slot]));
  // One bit per slot marks which saved values are filled in: object 1 uses slot 2 and sets bit
  // value 4.
  ctx->workArea->savedColorMatchingFlags |= BYTE(1u << slot);
}

// Finds replacement values by loading the user quality set over the live settings, reading the
// four fields, and then undoing the load. Without a selected set (-1) there is nothing to take
// values from, and the fields stay as they are.
void RepairColorMatchingFields(SettingsContext* ctx) {
  if (!ctx) return;
  const int macro = GetUserMacroIndex(ctx);
  if (macro == -1) return;
  int before[4], fromList[4];
  // Read before the quality set is loaded, since the load can change these same fields.
  for (int i = 0; i < 4; ++i) before[i] = int(GetOptionValue(ctx, kColorMatchingFields[i]));
  PushSettingsUndo(ctx);
  CatalogueTable* table = SnapshotFieldTable(ctx);
  LoadQualityListByIndex(ctx, macro);
  for (int i = 0; i < 4; ++i) fromList[i] = int(GetOptionValue(ctx, kColorMatchingFields[i]));
  PopSettingsUndo(ctx, 1);
  if (table) RestoreFieldTable(ctx, table);
  const int count = GetCmmCount(ctx);
  // With a count of 2, value 202 is offset 2 and gets replaced, while 201 and values below 200 are
  // kept.
  for (int i = 0; i < 4; ++i)
    if (before[i] >= kFirstProfileValue && before[i] - kFirstProfileValue >= count)
      SetOptionValue(ctx, kColorMatchingFields[i], uint64_t(fromList[i]));
}

int IsCmmFileUsable(const WCHAR*) { return 1; }

void SelectCmmListItem(SettingsContext*, int) {}
