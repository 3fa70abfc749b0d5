// Small read-only tables of the settings model.
#include "settings/catalogue/static_tables.h"
#include <iterator>
#include "settings/fields/field_ids.h"

namespace {
// Supplies constant data of the settings model and short yes/no answers about fields and device
// codes. The tables are built at compile time, partly from .def files and partly by expanding
// compact segments, and static_asserts check several of them. The getters return pointers into
// these arrays, which last as long as the module and must not be freed. Nothing here changes at
// run time, so the calls need no order.
constexpr ResolutionEntry kResolutions[] = {
#define ZOLP_RESOLUTION(code, x, y) {code, x, y},
#include "settings/catalogue/resolutions.def"
#undef ZOLP_RESOLUTION
    {0, 0, 0},
};
}  // namespace

const ResolutionEntry* GetResolutionTable() { return kResolutions; }

int IsSizeInFitPaperList(uint16_t, uint16_t) { return 0; }

namespace {
constexpr CustomMediaSlot kCustomMediaSlots[] = {
    {1, 13708, 1537, 1553, 1569},
    {2, 13709, 1538, 1554, 1570},
    {3, 13710, 1539, 1555, 1571},
    {4, 13711, 1540, 1556, 1572},
    {5, 13712, 1541, 1557, 1573},
    {6, 13713, 1542, 1558, 1574},
    {7, 13714, 1543, 1559, 1575},
    {8, 13715, 1544, 1560, 1576},
    {9, 13716, 1545, 1561, 1577},
    {10, 13717, 1546, 1562, 1578},
    {11, 13718, 1547, 1563, 1579},
    {12, 13719, 1548, 1564, 1580},
    {13, 13720, 1549, 1565, 1581},
    {14, 13721, 1550, 1566, 1582},
    {15, 13722, 1551, 1567, 1583},
    {16, 13723, 1552, 1568, 1584},
    {0, 0, 0, 0, 0},
};
}  // namespace

const CustomMediaSlot* GetCustomMediaFieldTableS1() { return kCustomMediaSlots; }

namespace {

// Leaves out the closing row of zeros, so an index below this count names a real slot.
constexpr size_t kCustomMediaSlotCount = std::size(kCustomMediaSlots) - 1;

// Proves at compile time that the choice ids rise by one per row, because
// FindCustomMediaSlotByChoice computes a row's index from its id instead of searching. A gap or
// reordered row stops the build.
constexpr bool CustomMediaChoicesRunOn() {
  for (size_t i = 0; i < kCustomMediaSlotCount; ++i)
    if (kCustomMediaSlots[i].choiceId != kCustomMediaSlots[0].choiceId + i) return false;
  return true;
}
// Every value test of a condition asks for its slot: found by index.
static_assert(CustomMediaChoicesRunOn());

}  // namespace

const CustomMediaSlot* FindCustomMediaSlotByChoice(uint32_t choiceId) {
  // The subtraction is unsigned, so one comparison rejects ids on both sides: 13710 gives index 2,
  // while 13707 or 0 wraps to a huge number and yields null.
  uint32_t index = choiceId - kCustomMediaSlots[0].choiceId;
  return index < kCustomMediaSlotCount ? &kCustomMediaSlots[index] : nullptr;
}

namespace {

// A run of consecutive fields, both ends included, that get consecutive choice ids. A firstChoice
// of 0 carries on from the previous segment's last id.
struct VocabularySegment {
  uint16_t firstChoice;
  uint16_t firstField;
  uint16_t lastField;
};

// Choice ids run on without gaps from 10000 over the first eleven segments.
constexpr VocabularySegment kLockVocabularySegments[] = {
    {10000, 35, 686},
    {0, 717, 959},
    {0, 961, 1028},
    {0, 1039, 1144},
    {0, 1147, 1247},
    {0, 1291, 1534},
    {0, 10001, 10434},
    {0, 1259, 1290},
    {0, 1, 32},
    {0, 31, 34},
    {0, 687, 692},
    {11923, 693, 696},
    {11927, 1535, 1584},
    {11979, 697, 711},
};

struct LockVocabulary {
  LockVocabularyEntry rows[kLockVocabularyRows] = {};
  constexpr LockVocabulary() {
    int n = 0;
    uint16_t choice = 0;
    for (const VocabularySegment& s : kLockVocabularySegments) {
      if (s.firstChoice) choice = s.firstChoice;
      // A choice follows from its position: field 35 gets 10000 and field 686, 651 rows later,
      // gets 10651, so field 717 gets 10652. Inserting a field in an early segment would shift the
      // later ids up to the next explicit firstChoice. Fields 31 and 32 lie in two segments and so
      // have two choices each.
      for (uint32_t f = s.firstField; f <= s.lastField; ++f) rows[n++] = {choice++, uint16_t(f)};
    }
  }
};
// Being constexpr, the constructor runs in the compiler, so segments that overran
// kLockVocabularyRows would fail to build.
constexpr LockVocabulary kLockVocabulary;
// The first eleven segments fill 1922 rows, 0 to 1921, ending at choice 11921. The next starts at
// 11923, leaving 11922 without a row.
static_assert(kLockVocabulary.rows[1921].choiceId == 11921 && kLockVocabulary.rows[1921].fieldId == 692);
static_assert(kLockVocabulary.rows[1990].choiceId == 11993 && kLockVocabulary.rows[1990].fieldId == 711);
// The segments must leave this last row untouched, since its zeros end the map.
static_assert(kLockVocabulary.rows[1991].choiceId == 0);

constexpr FieldPageBinding kFieldPageBindings[] = {
#define ZOLP_FIELD_PAGE(field, page, control) {kField_##field, page, control},
#include "settings/context/option_helpers_table.def"
#undef ZOLP_FIELD_PAGE
};
static_assert(std::size(kFieldPageBindings) == 11);

// Each group of four puts the maximum before the minimum: the first row allows lengths of 8598 to
// 14030 dots and widths of 6992 to 14030. The inch values are close to the metric ones but not
// equal, such as 14400 (12 inches) beside 14408.
constexpr CustomSizeLimitEntry kCustomSizeLimits[] = {
    {3, 1, 2, {14030, 8598, 14030, 6992}, {14028, 8604, 14028, 6996}},
    {3, 1, 1, {20408, 8598, 14030, 8598}, {20400, 8604, 14028, 8604}},
    {3, 3, 2, {14030, 8598, 14030, 6992}, {14028, 8604, 14028, 6996}},
    {3, 3, 1, {20408, 8598, 14030, 8598}, {20400, 8604, 14028, 8604}},
    {3, 2, 2, {14030, 8598, 14030, 6992}, {14028, 8604, 14028, 6996}},
    {3, 2, 1, {20408, 8598, 14030, 8598}, {20400, 8604, 14028, 8604}},
    {3, 256, 2, {14030, 8598, 14030, 6992}, {14028, 8604, 14028, 6996}},
    {3, 256, 1, {20408, 8598, 14030, 8598}, {20400, 8604, 14028, 8604}},
    {3, 4, 2, {14408, 6992, 14408, 6992}, {14400, 6992, 14400, 6992}},
    {3, 4, 1, {28346, 6992, 14408, 4250}, {28346, 6992, 14400, 4258}},
    {0, 0, 0, {}, {}},
};

}  // namespace

const LockVocabularyEntry* GetLockVocabularyMap() { return kLockVocabulary.rows; }
// This table has no end row, so a caller has to bound its loop with GetFieldPageBindingCount.
const FieldPageBinding* GetFieldPageBindings() { return kFieldPageBindings; }
int GetFieldPageBindingCount() { return int(std::size(kFieldPageBindings)); }
const CustomSizeLimitEntry* GetCustomSizeLimitTable() { return kCustomSizeLimits; }

int IsKeyPresenceTextField(uint16_t fieldId) {
  return fieldId == kField_zdmCopyProtectChar || fieldId == kField_wdmAuthenticationUserName;
}

int IsJobControlEnabled() { return 1; }

int IsFinisherDeviceCode(uint32_t code) {
  for (uint32_t c : {132u, 133u, 134u, 142u, 137u, 138u, 12u, 145u})
    if (c == code) return 1;
  return 0;
}

void IgnoreBidiReplyItem(void*, void*, void*, void*) {}
