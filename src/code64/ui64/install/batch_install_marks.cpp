// Batch installation marks.
#include "ui64/install/batch_install_marks.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"

namespace {
// Builds the batch INI's path and reads and writes the install marks. Two stores hold the marks:
// INI sections, chosen by the caller's path, and printer data, which IsBatchInstallDone consults
// alone. A done mark written only to an INI therefore does not change its answer.
constexpr WCHAR kBatchIniName[] = u"ZOLP.ini";
constexpr WCHAR kDrvInstSetKey[] = u"DrvInstSet";
constexpr WCHAR kBatchInstallDoneKey[] = u"BatchInstallDone";
constexpr INT kFlagAbsent = 0x7FFF;

// The result is 1 even if the write fails. The longest int, "-2147483648", takes 12 of the 16
// characters with its terminator.
int WriteNumberKey(const WCHAR* iniPath, const WCHAR* section, const WCHAR* key, int value) {
  WCHAR text[16] = {};
  wsprintfW(text, u"%d", value);
  WriteIniString(section, key, text, iniPath);
  return 1;
}
}  // namespace

WCHAR* MakeBatchInstallIniPath(WCHAR* buffer) { return MakeSystemDirPath(buffer, MAX_PATH, kBatchIniName); }

// The returned pointer refers to the work area's buffer, so it must not outlive the context.
WCHAR* GetBatchInstallIniPath(SettingsContext* ctx) { return MakeBatchInstallIniPath(ctx->workArea->batchIniPath); }

int IsIniFlagSet(const WCHAR* iniPath, const WCHAR* section, const WCHAR* key) {
  // A missing key yields 32767, so a key that really holds 32767 also counts as off.
  UINT value = ReadIniInt(section, key, kFlagAbsent, iniPath);
  return value != UINT(kFlagAbsent) && value != 0 ? 1 : 0;
}

int IsDrvInstSetFlagOn(const WCHAR* iniPath, const WCHAR* section) {
  return IsIniFlagSet(iniPath, section, kDrvInstSetKey);
}

int WriteDrvInstSetFlag(const WCHAR* iniPath, const WCHAR* section, int value) {
  return WriteNumberKey(iniPath, section, kDrvInstSetKey, value);
}

int WriteBatchInstallDone(const WCHAR* iniPath, const WCHAR* section, int value) {
  return WriteNumberKey(iniPath, section, kBatchInstallDoneKey, value);
}

int WriteBatchInstallDoneMarks(const WCHAR* userIni, const WCHAR* section, int value, int withPrinterData,
                               SettingsContext* ctx) {
  // Any non-zero value is stored as 1, so 5 becomes "1", whereas WriteBatchInstallDone would write
  // "5".
  WriteIniString(section, kBatchInstallDoneKey, value ? u"1" : u"0", userIni);
  if (withPrinterData && ctx) {
    DWORD data = value ? 1 : 0;
    SetPrinterDataValue(ctx->printer, &data, sizeof(data), kBatchInstallDoneKey);
  }
  return 1;
}

int IsBatchInstallDone(HANDLE printer, void*) {
  DWORD value = 0;
  return GetPrinterDataValue(printer, &value, sizeof(value), kBatchInstallDoneKey) && value ? 1 : 0;
}
