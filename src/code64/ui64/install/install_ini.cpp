// The install INI: values taken over once, else seeded from the locale.
#include "ui64/install/install_ini.h"
#include <cstring>
#include <initializer_list>
#include "description/geometry/paper_dot_fields.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/owner_only_files.h"
#include "persistence/system/user_code.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/records/record_members.h"
#include "settings/units/paper_geometry.h"
#include "ui64/install/batch_install.h"
#include "ui64/services/locale_defaults.h"
#include "ui64/sheets/print_check.h"

namespace {

// Settles the display language, paper, unit and user code of a printer at installation and applies
// them to the settings. SyncInstallIniSettings takes waiting values from the install INI or
// derives them from the locale, corrects them for the help language and the driver type, and then
// sets the fields. The steps share the installIni values in the work area. "ZolpInstDone" controls
// the hand-over: 0 means waiting, and the import sets it to 1. ResetInstallIniSettings writes the
// current settings back, sets it to 0 and imports again.
constexpr INT kAbsent = 0x7FFF;

// The DEVMODE names its paper three times: by code, by form name and by
// lengths. When the installation gives the code of the country's paper, the
// spooler's form of that code and the paper's lengths and dots follow it,
// so the default settings name one paper.
void NameDefaultPaper(SettingsContext* ctx, WORD paper) {
  if (!ctx->record) return;
  auto* d = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
  if (d->dmPaperSize != short(paper)) return;  // the description refused the code
  DWORD count = 0;
  FORM_INFO_1W* forms = EnumPrinterForms(ctx->printer, &count);
  // The paper code serves as a position counted from 1 in the spooler's form list: DMPAPER_A4,
  // which is 9, takes forms[8]. A code beyond the list leaves the form name as it was.
  if (forms && paper >= 1 && paper <= count && forms[paper - 1].pName) {
    std::memset(d->dmFormName, 0, sizeof d->dmFormName);
    // At most CCHFORMNAME - 1 characters are copied, so the zero left by the memset ends the name.
    for (int i = 0; i < CCHFORMNAME - 1 && forms[paper - 1].pName[i]; ++i) d->dmFormName[i] = forms[paper - 1].pName[i];
  }
  FreeZeroed(forms);
  // The lengths and the paper's dot fields, as a change of paper sets them.
  ApplyPaperSizeChange(ctx, 1);
}

void WriteNumber(const WCHAR* section, const WCHAR* key, int value, const WCHAR* ini) {
  // Enough for the longest int, "-2147483648", which has 11 characters, and its terminator.
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  WriteIniString(section, key, text, ini);
}

}  // namespace

int ImportInstallIniSettings(const WCHAR*, SettingsContext* ctx) {
  WCHAR ini[MAX_PATH] = {};
  if (!ctx || !MakeInstallIniPath(ini, ctx)[0] || !IsFilePresent(ini)) return 0;
  const WCHAR* section = GetPrinterSection(ctx);
  WCHAR language[16] = {};
  // The default kAbsent differs from 0, so a missing mark does not count as waiting; the INI must
  // say 0 and also name a language.
  if (ReadIniInt(section, u"ZolpInstDone", kAbsent, ini) != 0 ||
      !ReadIniString(section, u"DispLang", u"", language, 16, ini))
    return 0;
  InstallIniSettings& values = ctx->workArea->installIni;
  values.userCodeUse = BYTE(ReadIniInt(section, u"UserCode", 0, ini));
  values.userCodeFixed = BYTE(ReadIniInt(section, u"UserCodeFIX", 0, ini));
  ReadIniString(section, u"UserCodeString", u"", values.userCode, 9, ini);
  values.displayLanguage = WORD(ReadIniInt(section, u"DispLang", 0, ini));
  values.defaultPaper = WORD(ReadIniInt(section, u"DefPaper", 0, ini));
  values.defaultUnit = WORD(ReadIniInt(section, u"DefUnit", 0, ini));
  // Set after the values are read, so a second call returns 0 until something writes 0 again.
  WriteIniString(section, u"ZolpInstDone", u"1", ini);
  return 1;
}

int ComputeLocaleInstallDefaults(const WCHAR*, SettingsContext* ctx) {
  if (!ctx) return 0;
  InstallIniSettings& values = ctx->workArea->installIni;
  WORD language = GetUserLocaleLanguageId();
  // The driver's own initial language stands in when the locale gives none.
  values.displayLanguage = language == kNoLanguageId ? UiGetInitialLanguageCode(ctx) : language;
  const int zone = GetUserCountryZone();
  // Zone 0 gives A4 and unit 0, any other zone Letter and unit 1. The user code values are not
  // touched here.
  values.defaultPaper = zone ? DMPAPER_LETTER : DMPAPER_A4;
  values.defaultUnit = zone ? 1 : 0;
  values.region = WORD(zone);
  return 1;
}

void SyncInstallIniSettings(const WCHAR* printerName, SettingsContext* ctx) {
  WCHAR ini[MAX_PATH] = {};
  if (!ctx || !MakeInstallIniPath(ini, ctx)[0]) return;
  // Access is restricted before any value is read or written, as the INI can carry a user code.
  SecureOwnerOnlyFile(ini);
  const WCHAR* section = GetPrinterSection(ctx);
  InstallIniSettings& values = ctx->workArea->installIni;
  if (ImportInstallIniSettings(printerName, ctx)) {
    SetOptionValue(ctx, kField_zdmLogCodeUse, values.userCodeUse);
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), values.userCode);
    SetUserCodeFix(ctx, values.userCodeFixed);
    // The INI has no key for the region, so it comes from the locale even when the other values
    // were imported.
    values.region = WORD(GetUserCountryZone());
  } else {
    ComputeLocaleInstallDefaults(printerName, ctx);
    // The seeded values are written without touching "ZolpInstDone", so they do not become waiting
    // values.
    WriteNumber(section, u"DispLang", values.displayLanguage, ini);
    WriteNumber(section, u"DefPaper", values.defaultPaper, ini);
    WriteNumber(section, u"DefUnit", values.defaultUnit, ini);
  }
  // The help file installed with the driver names the language in force.
  const WORD helpLanguage = UiGetInitialLanguageCode(ctx);
  if (helpLanguage != values.displayLanguage) {
    values.displayLanguage = helpLanguage;
    WriteNumber(section, u"DispLang", helpLanguage, ini);
    // Only a change to language 0 also resets paper and unit; a change to another language keeps
    // both.
    if (helpLanguage == 0) {
      values.defaultPaper = DMPAPER_A4;
      values.defaultUnit = 0;
      WriteNumber(section, u"DefPaper", DMPAPER_A4, ini);
      WriteNumber(section, u"DefUnit", 0, ini);
    }
  }
  // Comes after the language correction so that A4 prevails for this driver type whatever was
  // chosen before. The unit is kept.
  if (ctx->modelInfo->driverType == 0) {
    values.defaultPaper = DMPAPER_A4;
    WriteNumber(section, u"DefPaper", DMPAPER_A4, ini);
  }
  SetOptionValue(ctx, kField_zdmLanguageID, values.displayLanguage);
  SetOptionValue(ctx, kField_zdmDspLanguageID, values.displayLanguage);
  SetOptionValue(ctx, kField_zdmLocaleID, values.region);
  SetOptionValue(ctx, kField_zdmDspUnit, values.defaultUnit);
  for (uint16_t id : {uint16_t(kField_dmPaperSize), uint16_t(kField_zdmPfectBindFinSize), uint16_t(kField_zdmBodyPrint)})
    SetOptionValue(ctx, id, values.defaultPaper);
  // Must follow the loop above, because NameDefaultPaper gives up unless dmPaperSize already holds
  // this code.
  NameDefaultPaper(ctx, values.defaultPaper);
}

int ResetInstallIniSettings(const WCHAR* printerName, SettingsContext* ctx) {
  WCHAR ini[MAX_PATH] = {};
  if (!ctx || !MakeInstallIniPath(ini, ctx)[0]) return 0;
  SecureOwnerOnlyFile(ini);
  const WCHAR* section = GetPrinterSection(ctx);
  WriteNumber(section, u"DispLang", int(GetOptionValue(ctx, kField_zdmLanguageID)), ini);
  const uint64_t zone = GetOptionValue(ctx, kField_zdmLocaleID);
  // Zones 1, 2 and 5 give Letter; zone 3, for example, gives A4.
  WriteNumber(section, u"DefPaper", zone == 1 || zone == 2 || zone == 5 ? DMPAPER_LETTER : DMPAPER_A4, ini);
  WriteNumber(section, u"DefUnit", int(GetOptionValue(ctx, kField_zdmDspUnit)), ini);
  WriteUserCodeInstallKeys(section, 0, ctx);
  // Set only after the other keys are written, so that the import below finds a complete set; the
  // import then puts the mark back to 1.
  WriteIniString(section, u"ZolpInstDone", u"0", ini);
  ImportInstallIniSettings(printerName, ctx);
  return 1;
}
