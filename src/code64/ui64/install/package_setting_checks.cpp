// Holding the numbers of a settings package's settings section to what their
// fields store, each read as the package writes it.
#include "ui64/install/package_setting_checks.h"
#include <cstdint>
#include <string>
#include "persistence/ini/ini_access.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_type.h"
#include "ui64/install/package_notices.h"
#include "ui64/install/package_numbers.h"

// Undoes the fields that a loaded settings section could only fill with a cut number. It walks the
// field table of the context, reads each numeric field's values again from the section text and
// compares them with the range the field stores. A field with an unfit number is told and then set
// from the record taken before the load, so this must run after the load and with a record that
// the load did not touch.
int PutBackCutPackageSettings(const WCHAR* package, char* image, const WCHAR* section, const SettingsRecord* before,
                              SettingsContext* ctx) {
  const char* text = image && section ? FindIniImageSection(section, image) : nullptr;
  if (!text || !before || !ctx || !ctx->fields) return 0;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  int putBack = 0;
  for (int i = 0; i < TableCount(ctx->fields); ++i) {
    FieldEntry* entry = &rows[i];
    const uint32_t type = uint32_t(entry->type);
    const WCHAR* key = entry->extra ? entry->extra->name : nullptr;
    // Unnamed fields cannot be looked up in the text, and text fields have no number to hold to a
    // range.
    if (!key || !key[0] || FieldKindIsText(FieldTypeKind(type))) continue;
    int64_t low, high;
    StoredFieldRange(type, &low, &high);
    bool cut = false;
    // Each unfit line of the key gets its own notice, but the field is restored and counted once,
    // after all lines were read.
    ForEachPackageNumber(text, key, [&](int64_t value) {
      if (value >= low && value <= high) return;
      ReportPackageNotice(package, section, key, value,
                          u"is outside " + DecimalText(low) + u" to " + DecimalText(high) +
                              u", what the field holds: the setting is kept as it was");
      cut = true;
    });
    if (!cut) continue;
    if (const BYTE* kept = GetRecordFieldAddress(before, entry)) SetFieldValue(ctx, entry, ReadTypedValue(kept, type));
    ++putBack;
  }
  return putBack;
}
