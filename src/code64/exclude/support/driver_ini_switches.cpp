// Optional functions of the query interface, switched on in the printer's
// driver INI (section "ZOLPAPI", key "ZOLPAPIFunc1").
#include "description/value_checks/option_value_checks.h"
#include "exclude/support/query_support.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/lock_checks.h"

namespace {

// The INI is read again at each call, so a changed switch takes effect at the next query. A null
// context reads as all switches off.
DWORD ApiFunctionFlags(SettingsContext* ctx) {
  if (!ctx) return 0;
  return DWORD(ReadDriverIniInt(ctx->printer, u"ZOLPAPI", u"ZOLPAPIFunc1"));
}

}  // namespace

// A missing INI path, a missing key and a stored 0 all give 0, so callers cannot tell them apart.
int ReadDriverIniInt(HANDLE printer, const WCHAR* section, const WCHAR* key) {
  WCHAR path[MAX_PATH];
  if (!GetDriverIniPath(printer, path, MAX_PATH) || !path[0]) return 0;
  return int(GetPrivateProfileIntW(section, key, 0, path));
}

bool IsApiFunctionFlag1(SettingsContext* ctx) { return (ApiFunctionFlags(ctx) & 0x1) != 0; }
bool IsApiFunctionFlag2(SettingsContext* ctx) { return (ApiFunctionFlags(ctx) & 0x2) != 0; }
bool IsApiFunctionFlag4(SettingsContext* ctx) { return (ApiFunctionFlags(ctx) & 0x4) != 0; }
// With several bits in the mask, one that is set is enough.
bool IsApiFunctionFlagSet(SettingsContext* ctx, DWORD mask) { return (ApiFunctionFlags(ctx) & mask) != 0; }

int32_t GetCapsApiSwitch400(SettingsContext* ctx) {
  return GetCurrentApiVersion() > 16 && IsApiFunctionFlagSet(ctx, 0x400) ? 1 : 0;
}

// A 0 can mean that the lock is off, that the interface version is below 18 or that feature level
// 2 is not supported.
int32_t GetCapsHeaderFooterLock(SettingsContext* ctx) {
  if (GetCurrentApiVersion() <= 17 || !IsFeatureLevelSupported(ctx, 2, nullptr)) return 0;
  return IsHeaderFooterLocked(ctx) ? 1 : 0;
}
