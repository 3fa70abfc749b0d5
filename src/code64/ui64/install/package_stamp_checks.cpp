// Holding the numbers of a settings package's stamps to what the driver
// prints: each number is read from the package's text as the stamp's load
// reads it, before the field cuts it to its width, and held to its row.
#include "ui64/install/package_stamp_checks.h"
#include <iterator>
#include <string>
#include "persistence/ini_access.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/field_type.h"
#include "settings/supported_values.h"
#include "ui64/install/package_notices.h"

namespace {

constexpr StampValueRow kRows[] = {
#define ZOLP_STAMP_VALUE(field, kinds, rule, low, high) {kField_##field, kinds, rule, low, high},
#include "ui64/install/package_stamp_values.def"
#undef ZOLP_STAMP_VALUE
};

constexpr bool RowsInIdOrder() {
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i].field <= kRows[i - 1].field) return false;
  return true;
}
static_assert(RowsInIdOrder());

constexpr uint64_t kKindText = 1, kKindBitmap = 2, kKindSecurity = 128;
// The load reads a number into 16 characters, as every settings-file number.
constexpr DWORD kNumberChars = 16;

bool HoldsFor(StampKinds kinds, uint64_t kind) {
  switch (kinds) {
    case kTextStamps: return kind == kKindText || kind == kKindSecurity;
    case kBitmapStamps: return kind == kKindBitmap;
    default: return true;
  }
}

// The number as the load reads it (blanks, a sign, digits) but whole: at
// most 15 digits fit the buffer, so no 64-bit value overflows.
int64_t NumberOf(const WCHAR* text) {
  while (*text == u' ' || *text == u'\t') ++text;
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  int64_t value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10 + (*text - u'0');
  return negative ? -value : value;
}

// What the field's storage holds, by its kind.
void StoredRange(uint32_t type, int64_t* low, int64_t* high) {
  *low = 0;
  if (FieldTypeIsBit(type)) {
    *high = 1;
    return;
  }
  switch (FieldTypeKind(type)) {
    case K_S8: *low = -128; *high = 127; return;
    case K_U8: *high = 255; return;
    case K_S16: *low = -32768; *high = 32767; return;
    case K_U16: *high = 65535; return;
    default: *low = -2147483648LL; *high = 4294967295LL; return;
  }
}

// The values of a supported list, runs of consecutive values as "a to b".
std::u16string ListText(const OptionValueList* list) {
  std::u16string text;
  for (uint32_t i = 0; i < list->count;) {
    uint32_t last = i;
    while (last + 1 < list->count && int64_t(list->values[last + 1]) == int64_t(list->values[last]) + 1) ++last;
    if (!text.empty()) text += u", ";
    text += DecimalText(list->values[i]);
    if (last > i) text += u" to " + DecimalText(list->values[last]);
    i = last + 1;
  }
  return text;
}

// Why the number is refused; empty when it is taken.
std::u16string Refusal(const StampValueRow& row, const FieldEntry* entry, int64_t value) {
  const OptionValueList* list = row.rule == kStampListed ? FindOptionValueList(row.field) : nullptr;
  if (list && list->count) {
    if (value >= INT32_MIN && value <= INT32_MAX && IsValueInList(list, int32_t(value))) return {};
    return u"is not one of " + ListText(list) + u": the stamp is refused";
  }
  int64_t low = row.low, high = row.high;
  if (row.rule != kStampRange) StoredRange(uint32_t(entry->type), &low, &high);
  if (value >= low && value <= high) return {};
  return u"is outside " + DecimalText(low) + u" to " + DecimalText(high) +
         (row.rule == kStampRange ? u"" : u", what the field holds") + u": the stamp is refused";
}

}  // namespace

const StampValueRow* GetStampValueRows(size_t* count) {
  if (count) *count = std::size(kRows);
  return kRows;
}

int CountRefusedPackageStampValues(const WCHAR* package, char* image, const WCHAR* section, SettingsContext* ctx) {
  const char* text = image && section ? FindIniImageSection(section, image) : nullptr;
  if (!text || !ctx) return 0;
  const uint64_t kind = GetOptionValue(ctx, kField_zdmWmKind);
  int refused = 0;
  for (const StampValueRow& row : kRows) {
    const FieldEntry* entry = FindFieldDescriptor(ctx, row.field);
    if (!entry || !entry->extra || !entry->extra->name || !HoldsFor(row.kinds, kind)) continue;
    // Every line of the key: the load's moving read may take any of them.
    for (DWORD position = 0;;) {
      const DWORD before = position;
      WCHAR number[kNumberChars] = {};
      ReadIniImageString(entry->extra->name, u"", number, kNumberChars, text, &position);
      if (position <= before) break;
      if (!number[0]) continue;  // an empty number is not loaded
      const int64_t value = NumberOf(number);
      const std::u16string why = Refusal(row, entry, value);
      if (why.empty()) continue;
      ReportPackageNotice(package, section, entry->extra->name, value, why);
      ++refused;
    }
  }
  return refused;
}
