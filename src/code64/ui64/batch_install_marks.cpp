// Batch installation marks.
#include "ui64/batch_install_marks.h"
#include "persistence/ini_access.h"
#include "persistence/settings_locations.h"

namespace {
// The one INI file the path builder names; the read and write functions take whatever path their
// caller passes.
constexpr WCHAR kBatchIniName[] = u"ZOLP.ini";
constexpr WCHAR kDrvInstSetKey[] = u"DrvInstSet";
constexpr INT kFlagAbsent = 0x7FFF;
}  // namespace

WCHAR* MakeBatchInstallIniPath(WCHAR* buffer) { return MakeSystemDirPath(buffer, MAX_PATH, kBatchIniName); }

int IsIniFlagSet(const WCHAR* iniPath, const WCHAR* section, const WCHAR* key) {
  // The default stands in for a missing key, so a stored 32767 also counts as not set: 1 gives 1,
  // while 0, 32767 and no key give 0.
  UINT value = ReadIniInt(section, key, kFlagAbsent, iniPath);
  return value != UINT(kFlagAbsent) && value != 0 ? 1 : 0;
}

int IsDrvInstSetFlagOn(const WCHAR* iniPath, const WCHAR* section) {
  return IsIniFlagSet(iniPath, section, kDrvInstSetKey);
}

int WriteDrvInstSetFlag(const WCHAR* iniPath, const WCHAR* section, int value) {
  WCHAR text[16] = {};
  // The longest result, -2147483648, takes 11 characters and the terminator, so 16 are enough.
  wsprintfW(text, u"%d", value);
  WriteIniString(section, kDrvInstSetKey, text, iniPath);
  return 1;
}
