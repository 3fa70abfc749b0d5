// The user colour-profile list: its count and the texts of one profile.
#include "settings/color_profile_list.h"
#include "persistence/ini_access.h"
#include "persistence/settings_locations.h"
#include "settings/field_access.h"

namespace {

// Reads the user's colour profiles from the user-settings INI and puts one profile's name and file
// path into the settings fields. The controls of the add-profile page decide which fields these
// are: each control's symbol id leads to its field.
constexpr uint16_t kAddProfilePage = 4011;
constexpr uint16_t kProfileNameControl = 2823;
constexpr uint16_t kProfileFileControl = 2825;

ControlRecord* FindAddProfileControl(SettingsContext* ctx, uint16_t controlId) {
  PageRecord* page = FindPageById(ctx, kAddProfilePage);
  return page ? FindControlByControlId(ctx, page, controlId) : nullptr;
}

// Reads one text of profile `index` through the scratch buffer into the field
// that carries the control's symbol.
void LoadProfileText(SettingsContext* ctx, const ControlRecord* control, int index, const WCHAR* key) {
  if (!control) return;
  WCHAR* scratch = ctx->workArea->textBuffer;
  scratch[0] = 0;
  // A negative index skips the read, so the emptied buffer clears the field.
  if (index >= 0) {
    WCHAR section[64];
    // The profile number stands between the prefix and the section name: index 2 reads a section
    // starting with "ColorMatching2".
    StringCchPrintfW(section, 64, u"ColorMatching%d%s", index, GetColorProfileSection(ctx));
    ReadIniString(section, key, u"", scratch, MAX_PATH, GetUserSettingsIniPath(ctx));
  }
  if (FieldEntry* field = FindFieldBySymbolId(ctx, control->symbolId)) SetFieldString(ctx, field, scratch);
}

}  // namespace

int GetCmmCount(SettingsContext* ctx) {
  return int(ReadIniInt(GetColorProfileSection(ctx), u"CmmCount", 0, GetUserSettingsIniPath(ctx)));
}

ControlRecord* FindCmmNameControl(SettingsContext* ctx) { return FindAddProfileControl(ctx, kProfileNameControl); }
ControlRecord* FindCmmFileControl(SettingsContext* ctx) { return FindAddProfileControl(ctx, kProfileFileControl); }

void LoadCmmProfile(SettingsContext* ctx, int index) {
  if (!ctx || !ctx->workArea) return;
  // With three profiles, index 3 falls back to profile 0. A negative index passes through
  // unchanged and empties both texts.
  if (index >= GetCmmCount(ctx)) index = 0;
  LoadProfileText(ctx, FindCmmNameControl(ctx), index, u"zdmColorMatchingMode");
  // Reuses the work area's textBuffer, overwriting the name just read.
  LoadProfileText(ctx, FindCmmFileControl(ctx), index, u"wdmColorProfilePath");
}
