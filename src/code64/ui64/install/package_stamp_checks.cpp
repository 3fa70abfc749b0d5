// Holding the numbers of a settings package's stamps to what the driver
// prints: each number is read from the package's text as the stamp's load
// reads it, before the field cuts it to its width, and held to its row.
#include "ui64/install/package_stamp_checks.h"
#include <iterator>
#include <string>
#include "persistence/ini/ini_access.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/values/supported_values.h"
#include "ui64/install/package_notices.h"
#include "ui64/install/package_numbers.h"

namespace {

// Checks the numbers a stamp section gives against a table with one row per field.
// CountRefusedPackageStampValues takes the stamp kind from the context, skips rows meant for other
// kinds, and passes each number in the section text to Refusal, which returns the reason or an
// empty text. The section has to be loaded into the context first, or the rows are picked for the
// wrong kind. The rows come from the included .def file, one macro call per row.
constexpr StampValueRow kStampValueRows[] = {
#define ZOLP_STAMP_VALUE(field, kinds, rule, low, high) {kField_##field, kinds, rule, low, high},
#include "ui64/install/package_stamp_values.def"
#undef ZOLP_STAMP_VALUE
};

// Demands strictly rising field ids, so a field listed twice stops the build just as a misplaced
// row does.
constexpr bool RowsInIdOrder() {
  for (size_t i = 1; i < std::size(kStampValueRows); ++i)
    if (kStampValueRows[i].field <= kStampValueRows[i - 1].field) return false;
  return true;
}
static_assert(RowsInIdOrder());

// Values of the zdmWmKind field that HoldsFor compares with.
constexpr uint64_t kKindText = 1, kKindBitmap = 2, kKindSecurity = 128;

bool HoldsFor(StampKinds kinds, uint64_t kind) {
  switch (kinds) {
    case kTextStamps: return kind == kKindText || kind == kKindSecurity;
    case kBitmapStamps: return kind == kKindBitmap;
    default: return true;
  }
}

// Why the number is refused; empty when it is taken.
std::u16string Refusal(const StampValueRow& row, const FieldEntry* entry, int64_t value) {
  // The list stays null for rows of another rule. A listed row whose list is missing or empty
  // falls through to the range the field stores.
  const OptionValueList* list = row.rule == kStampListed ? FindOptionValueList(row.field) : nullptr;
  if (list && list->count) {
    // The 32-bit range is tested before the cast; otherwise 4294967297 would be cut to 1 and could
    // match a listed 1.
    if (value >= INT32_MIN && value <= INT32_MAX && IsValueInList(list, int32_t(value))) return {};
    return u"is not one of " + ListedValuesText(list) + u": the stamp is refused";
  }
  int64_t low = row.low, high = row.high;
  // Only kStampRange uses the row's own low and high; for other rules both are overwritten here.
  if (row.rule != kStampRange) StoredFieldRange(uint32_t(entry->type), &low, &high);
  if (value >= low && value <= high) return {};
  return u"is outside " + DecimalText(low) + u" to " + DecimalText(high) +
         (row.rule == kStampRange ? u"" : u", what the field holds") + u": the stamp is refused";
}

}  // namespace

const StampValueRow* GetStampValueRows(size_t* count) {
  if (count) *count = std::size(kStampValueRows);
  return kStampValueRows;
}

int CountRefusedPackageStampValues(const WCHAR* package, char* image, const WCHAR* section, SettingsContext* ctx) {
  const char* text = image && section ? FindIniImageSection(section, image) : nullptr;
  if (!text || !ctx) return 0;
  const uint64_t kind = GetOptionValue(ctx, kField_zdmWmKind);
  int refused = 0;
  for (const StampValueRow& row : kStampValueRows) {
    const FieldEntry* entry = FindFieldDescriptor(ctx, row.field);
    if (!entry || !entry->extra || !entry->extra->name || !HoldsFor(row.kinds, kind)) continue;
    // A key given on several lines is checked line by line, and each refused line adds one to the
    // count.
    ForEachPackageNumber(text, entry->extra->name, [&](int64_t value) {
      const std::u16string why = Refusal(row, entry, value);
      if (why.empty()) return;
      ReportPackageNotice(package, section, entry->extra->name, value, why);
      ++refused;
    });
  }
  return refused;
}
