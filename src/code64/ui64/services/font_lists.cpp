// Font lists of the settings as the font substitution page sees them.
#include "ui64/services/font_lists.h"
#include "persistence/printer_data/font_tables.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"
#include "ui64/install/font_table_data.h"

namespace {

// Counts are signed 16-bit; a negative one counts as none.
int ListCount(SettingsContext* ctx, uint16_t countField) {
  // Only the low 16 bits count: 0xFFFF reads as -1 and gives 0, 0x10003 gives 3.
  const int count = int(int16_t(uint16_t(GetOptionValue(ctx, countField))));
  return count > 0 ? count : 0;
}

}  // namespace

int GetDeviceFontCount(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  return ListCount(ctx, kField_zdmDeviceFontNum) + ListCount(ctx, kField_zdmOptionFontNum);
}

const WCHAR* GetDeviceFontName(SettingsContext* ctx, int index) {
  static const WCHAR kNone[] = u"";
  if (!ctx || !ctx->record || index < 0) return kNone;
  const int devices = ListCount(ctx, kField_zdmDeviceFontNum);
  uint16_t arrayField = kField_zdmDeviceFont;
  // Option fonts continue the numbering of the device fonts. With 3 device and 2 option fonts,
  // index 4 becomes option font 1, and index 5 becomes 2, which is past the end.
  if (index >= devices) {
    index -= devices;
    if (index >= ListCount(ctx, kField_zdmOptionFontNum)) return kNone;
    arrayField = kField_zdmOptionFont;
  }
  const auto* fonts = static_cast<const DeviceFontRecord*>(GetFontTableArray(ctx, arrayField));
  // The array can be absent although its count is positive; the name is then the empty text.
  return fonts ? fonts[index].name : kNone;
}

const WCHAR* FindSubstituteFont(SettingsContext* ctx, const WCHAR* faceName) {
  const auto* table = static_cast<const FontSubstitutionEntry*>(GetFontTableArray(ctx, kField_zdmFontTable));
  const int count = ctx && ctx->record ? ListCount(ctx, kField_zdmFontTableNum) : 0;
  for (int i = 0; table && faceName && i < count; ++i)
    if (WideEquals(table[i].faceName, faceName)) return table[i].deviceFont;
  // Also reached with no table, face name or record. Without device fonts, index 0 is the first
  // option font, and with neither kind the result is the empty text.
  return GetDeviceFontName(ctx, 0);
}

int SetFontSubstitutionTable(SettingsContext* ctx, int count, FontSubstitutionEntry* table) {
  // A null table goes in with count 0, whatever the caller passed, which clears the old table
  // before the default is loaded. If the replacement fails, no default is loaded.
  if (!ReplaceFontSubstitutionTable(ctx, table, table ? count : 0)) return 0;
  return table ? 1 : LoadDefaultFontSubstitutionTable(ctx->printer, ctx);
}
