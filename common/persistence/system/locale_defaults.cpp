// Letter or A4, inches or millimetres, from the user's country code.
#include "persistence/locations/settings_locations.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"

namespace {
}  // namespace

// Only the first character of LOCALE_ICOUNTRY counts, so 52 gives zone 5 just as 598 does; a
// failed query or another first digit gives 0.
int GetUserCountryZone() {
  WCHAR country[7] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 7) <= 0) return 0;
  switch (country[0]) {
    case u'1': return 1;
    case u'2': return 2;
    case u'5': return 5;
    default: return 0;
  }
}

void InitLocaleFromUserCountry(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  const int zone = GetUserCountryZone();
  ContextWorkArea* area = ctx->workArea;
  area->localeZone = WORD(zone);
  // Zones 1, 2 and 5 take unit 1 and Letter; zone 0 takes unit 0 and A4.
  area->defaultUnit = zone ? 1 : 0;
  area->defaultPaper = zone ? DMPAPER_LETTER : DMPAPER_A4;
  SetOptionValue(ctx, kField_zdmLocaleID, uint64_t(zone));
}
