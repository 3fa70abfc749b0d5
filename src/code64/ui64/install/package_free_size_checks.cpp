// Holding the numbers of a settings package's free sizes to what a tray takes:
// a length inside some tray's range (0 is an empty slot), an orientation the
// list knows, a tray the slot can store.
#include "ui64/install/package_free_size_checks.h"
#include <algorithm>
#include <cstdint>
#include <string>
#include "persistence/ini/ini_access.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/custom_paper_limits.h"
#include "ui64/install/package_notices.h"
#include "ui64/install/package_numbers.h"

namespace {

enum FreeSizeValueRule : uint8_t {
  kTrayLength,   // 0, or a length inside some tray's range
  kOrientation,  // 0 to 2
  kFieldHolds,   // what the field's storage holds
};

struct FreeSizeValueRow {
  uint16_t field;
  FreeSizeValueRule rule;
};
static_assert(sizeof(FreeSizeValueRow) == 4);

// Every number of a free-size section; the name is text.
constexpr FreeSizeValueRow kFreeSizeValueRows[] = {
    {kField_wdmFreeSizeWidth, kTrayLength},
    {kField_wdmFreeSizeLength, kTrayLength},
    {kField_wdmFreeSizeTray, kFieldHolds},
    {kField_wdmFreeSizeOrient, kOrientation},
};

constexpr int64_t kLastOrientation = 2;

// Why the number is refused; empty when it is taken.
std::u16string Refusal(const FreeSizeValueRow& row, const FieldEntry* entry, int64_t value) {
  switch (row.rule) {
    case kTrayLength: {
      int32_t lengthMax, lengthMin, widthMax, widthMin;
      GetCustomPaperSizeEnvelope(&lengthMax, &lengthMin, &widthMax, &widthMin);
      const int64_t most = std::max(lengthMax, widthMax), least = std::min(lengthMin, widthMin);
      if (value == 0 || (value >= least && value <= most)) return {};
      return u"is outside " + DecimalText(least) + u" to " + DecimalText(most) +
             u", the lengths a tray takes: the free size is refused";
    }
    case kOrientation:
      if (value >= 0 && value <= kLastOrientation) return {};
      return u"is not an orientation (0 to 2): the free size is refused";
    case kFieldHolds: {
      int64_t low, high;
      StoredFieldRange(uint32_t(entry->type), &low, &high);
      if (value >= low && value <= high) return {};
      return u"is outside " + DecimalText(low) + u" to " + DecimalText(high) +
             u", what the field holds: the free size is refused";
    }
  }
  return {};
}

}  // namespace

int CountRefusedPackageFreeSizeValues(const WCHAR* package, char* image, const WCHAR* section,
                                      SettingsContext* ctx) {
  const char* text = image && section ? FindIniImageSection(section, image) : nullptr;
  if (!text || !ctx) return 0;
  int refused = 0;
  for (const FreeSizeValueRow& row : kFreeSizeValueRows) {
    const FieldEntry* entry = FindFieldDescriptor(ctx, row.field);
    if (!entry || !entry->extra || !entry->extra->name) continue;
    ForEachPackageNumber(text, entry->extra->name, [&](int64_t value) {
      const std::u16string why = Refusal(row, entry, value);
      if (why.empty()) return;
      ReportPackageNotice(package, section, entry->extra->name, value, why);
      ++refused;
    });
  }
  return refused;
}
