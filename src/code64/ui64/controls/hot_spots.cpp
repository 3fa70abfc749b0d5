/*
 * Maps a point on the printer picture to the tray choice drawn there. Two constant tables hold the
 * input and output regions; a caller fetches one through its getter and hands it to
 * HitTestHotSpots, which walks it from the top and returns the first row that fits. Row order
 * therefore decides between overlapping regions, and the current option settings decide which rows
 * take part.
 */
#include "ui64/controls/hot_spots.h"
#include <iterator>
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

constexpr HotSpotEntry Spot(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t choice,
                            uint16_t conditionField = 0) {
  return {kHotSpotModelCode, left, top, right, bottom, conditionField, choice, 0, 0, nullptr};
}

// The bank rows stand before the LCT2 row they overlap: with both fields at 1, the point (100, 92)
// gives 6 from the bank row, not 5.
constexpr HotSpotEntry kInputTraySpots[] = {
    Spot(145, 60, 164, 69, 4),
    Spot(88, 59, 138, 67, 2),
    Spot(88, 68, 138, 76, 3),
    Spot(88, 80, 138, 88, 5, kField_zdmSourceOptionTypeBank),
    Spot(88, 89, 138, 97, 6, kField_zdmSourceOptionTypeBank),
    Spot(88, 77, 138, 97, 5, kField_zdmSourceOptionTypeLCT2),
    Spot(139, 77, 165, 102, 7, kField_zdmSourceOptionTypeLCT1),
    {},
};

// The finishers of the second family share their spots: the upper tray and
// the main tray of each, and the booklet tray of the larger ones.
#define ZOLP_FIN2_SPOTS(field) Spot(42, 12, 57, 27, 13780, field), Spot(35, 27, 57, 56, 429, field)
#define ZOLP_FIN4_SPOTS(field) \
  Spot(30, 20, 45, 35, 13780, field), Spot(23, 35, 45, 64, 429, field), Spot(25, 82, 45, 101, 269, field)

constexpr HotSpotEntry kOutputTraySpots[] = {
    Spot(87, 25, 124, 34, 339),
    Spot(74, 24, 112, 32, 428, kField_zdmOutputOptionTypeUpperBin),
    Spot(46, 16, 61, 31, 13779, kField_zdmOutputOptionType15),
    Spot(39, 31, 61, 60, 26, kField_zdmOutputOptionType15),
    ZOLP_FIN2_SPOTS(kField_zdmOutputOption2TypeFIN2NA),
    ZOLP_FIN2_SPOTS(kField_zdmOutputOption2TypeFIN2EU),
    ZOLP_FIN2_SPOTS(kField_zdmOutputOption2TypeFIN2NE),
    ZOLP_FIN2_SPOTS(kField_zdmOutputOption2TypeFIN2NoPunch),
    ZOLP_FIN4_SPOTS(kField_zdmOutputOption2TypeFIN4NA2),
    ZOLP_FIN4_SPOTS(kField_zdmOutputOption2TypeFIN4EU),
    ZOLP_FIN4_SPOTS(kField_zdmOutputOption2TypeFIN4NE),
    ZOLP_FIN4_SPOTS(kField_zdmOutputOption2TypeFIN4NoPunch),
    {},
};

#undef ZOLP_FIN2_SPOTS
#undef ZOLP_FIN4_SPOTS

// Four single rows, four pairs and four triples make 4 + 8 + 12 = 24 output rows; the + 1 is the
// empty row whose choice 0 stops the search.
static_assert(std::size(kInputTraySpots) == 7 + 1 && std::size(kOutputTraySpots) == 24 + 1);

}  // namespace

const HotSpotEntry* GetInputTrayHotSpots(uint32_t) { return kInputTraySpots; }
const HotSpotEntry* GetOutputTrayHotSpots(uint32_t) { return kOutputTraySpots; }

const HotSpotEntry* HitTestHotSpots(SettingsContext* ctx, RECT* region, POINT point, const HotSpotEntry* table) {
  for (const HotSpotEntry* row = table; row && row->choice; ++row) {
    if (row->conditionField && GetOptionChoice(ctx, row->conditionField) != 1) continue;
    if (row->secondConditionField &&
        int32_t(GetOptionChoice(ctx, row->secondConditionField)) != row->secondConditionValue)
      continue;
    // A copy, so the shifts of several fields can add up without touching the constant table.
    RECT r{row->left, row->top, row->right, row->bottom};
    for (const HotSpotOffset* o = row->offsets; o && o->fieldId; ++o)
      if (GetOptionChoice(ctx, o->fieldId) == 1) {
        r.left += o->dx, r.right += o->dx;
        r.top += o->dy, r.bottom += o->dy;
      }
    // From the right edge the spot's columns are mirrored: right <= x < left.
    const bool inX = point.x >= 0 ? r.left <= point.x && point.x < r.right : r.right <= point.x && point.x < r.left;
    // Top is inside and bottom outside: a row from 60 to 69 takes y = 60 but not y = 69.
    if (!inX || point.y < r.top || point.y >= r.bottom) continue;
    // Written only on a hit; after a miss the caller's rectangle is unchanged.
    if (region) *region = r;
    return row;
  }
  return nullptr;
}
