// User code from the user-code INI in the settings directory.
#include "persistence/system/user_code.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/system/owner_only_files.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {


}  // namespace

// Moves a printer's user code between the settings fields and an INI in the settings directory.
// Loading reads the printer's own section, seeds a missing entry from the code used last on this
// computer, and creates the entries when the file is absent; saving writes the fields back and
// updates that last-used code. LoadUserCodeIfEnabled passes through LoadLocalUserCode to
// LoadUserCode, and either may stop early with 1, leaving the fields as they were.
WCHAR* MakeInstallIniPath(WCHAR* buffer, SettingsContext* ctx) {
  return MakeSettingsDirPath(buffer, MAX_PATH, kUserCodeIniName, ctx);
}

int LoadUserCode(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  WCHAR path[MAX_PATH] = {};
  MakeInstallIniPath(path, ctx);
  const WCHAR* section = GetPrinterSection(ctx);
  WCHAR code[MAX_PATH] = {};
  UINT use = 0;
  if (IsFilePresent(path)) {
    WCHAR text[MAX_PATH] = {};
    // Tests whether the key has any text, not what it says: a stored "0" has length 1 and counts
    // as present.
    if (ReadIniString(section, u"UserCode", u"", text, MAX_PATH, path) > 0) {
      use = ReadIniInt(section, u"UserCode", 0, path);
      ReadIniString(section, u"UserCodeString", u"", code, MAX_PATH, path);
    } else {
      // A printer without an entry takes over the last-used code, but `use` stays 0, so the code
      // is filled in yet switched off.
      ReadIniString(kUserCodeMruSection, u"MRUUserCode", u"", code, MAX_PATH, path);
      SecureOwnerOnlyFile(path);
      WriteIniString(section, u"UserCode", u"0", path);
      WriteIniString(section, u"UserCodeString", code, path);
    }
  } else {
    SecureOwnerOnlyFile(path);
    WriteIniString(section, u"UserCode", u"0", path);
    WriteIniString(section, u"UserCodeString", u"", path);
    WriteIniString(kUserCodeMruSection, u"MRUUserCode", u"", path);
  }
  UINT fixed = ReadIniInt(section, u"UserCodeFIX", 0, path);
  SetOptionValue(ctx, kField_zdmLogCodeUse, use);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), code);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmDllLogCode), code);
  SetOptionValue(ctx, kField_zdmUserCodeFIX, fixed);
  return 1;
}

int SaveUserCode(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  WCHAR path[MAX_PATH] = {};
  // An empty path means there is no settings directory, so nothing is written.
  if (!MakeInstallIniPath(path, ctx)[0]) return 0;
  const WCHAR* section = GetPrinterSection(ctx);
  WCHAR code[MAX_PATH] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), code);
  const WCHAR* use = GetOptionValue(ctx, kField_zdmLogCodeUse) ? u"1" : u"0";
  SecureOwnerOnlyFile(path);
  int written = WriteIniString(section, u"UserCode", use, path) && WriteIniString(section, u"UserCodeString", code, path);
  // An empty code leaves the last-used one in place for printers still without an entry.
  if (written && code[0]) written = WriteIniString(kUserCodeMruSection, u"MRUUserCode", code, path);
  return written ? 1 : 0;
}

int LoadLocalUserCode(SettingsContext* ctx) {
  if (IsRemotePrinter(ctx) && GetOptionValue(ctx, kField_zdmServerLogCode) != 0) return 1;
  return LoadUserCode(ctx);
}

int LoadUserCodeIfEnabled(SettingsContext* ctx) { return IsUserCodeSwitchOn() ? LoadLocalUserCode(ctx) : 1; }
