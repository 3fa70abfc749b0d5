// Custom-media and default-mode predicates.
#include "description/predicates/predicate_media.h"

#include <iterator>

#include "description/predicates/predicate_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ranges.h"
#include "settings/fields/lock_checks.h"

namespace {

// Answers whether a medium belongs to one of the media lists expanded from the .def file. A
// selected custom medium is first turned into the field that keeps its base type, that field is
// read, and the code found goes through the same table search as a standard medium. The
// default-mode predicate stands apart and looks at a default value only while the defaults are
// locked.
constexpr int kCoverKind = 5;

// The macro appends the closing 0, so a list has room for 11 codes; a twelfth would not compile.
constexpr int kMediaListCapacity = 12;
struct MediaListRow {
  int list;
  uint32_t codes[kMediaListCapacity];  // ended by 0
};
constexpr MediaListRow kMediaLists[] = {
#define ZOLP_MEDIA_LIST(list, ...) {list, {__VA_ARGS__ __VA_OPT__(, ) 0}},
#include "description/predicates/predicate_media_lists.def"
#undef ZOLP_MEDIA_LIST
};

}  // namespace

int IsMediaTypeInList(uint32_t mediaType, int list) {
  // 0 closes a row, so it can never count as a member.
  if (mediaType == 0) return 0;
  for (const MediaListRow& row : kMediaLists) {
    if (row.list != list) continue;
    for (int i = 0; i < kMediaListCapacity && row.codes[i] != 0; ++i)
      if (row.codes[i] == mediaType) return 1;
    return 0;
  }
  return 0;
}

int IsCustomMediaBaseInList(SettingsContext* ctx, uint16_t baseField, int list) {
  return IsMediaTypeInList(uint32_t(ReadPredicateField(ctx, baseField)), list);
}

int IsSelectedCustomMediaInList(SettingsContext* ctx, int kind) {
  uint16_t field = kind == kCoverKind ? kField_zdmCoverMediaType : kField_zdmMediaType;
  uint32_t medium = uint32_t(ReadPredicateField(ctx, field));
  if (medium < kCustomMediaFirst || medium > kCustomMediaLast) return 0;
  // Medium 1025 gives n = 1 and the first base field; medium 1040 gives n = 16 and the field 15
  // ids later.
  uint16_t n = uint16_t(medium - (kCustomMediaFirst - 1));
  return IsCustomMediaBaseInList(ctx, uint16_t(kCustomMediaQuotFirst + n - 1), kind);
}

int EvaluateDefaultModeField(SettingsContext* ctx, uint16_t field) {
  if (!IsDefaultLocked(ctx)) return 0;
  return GetDefaultOptionValue(ctx, field) != 0;
}
