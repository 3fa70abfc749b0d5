// The illustration's hot spots: the regions of the printer picture that pick
// an input or output tray, chosen by the model code.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

struct SettingsContext;

// A shift of a region while a field is on.
struct HotSpotOffset {
  uint16_t fieldId;  // 0 ends the list
  int32_t dx;
  int32_t dy;
};
static_assert(sizeof(HotSpotOffset) == 12);

struct HotSpotEntry {
  uint32_t modelCode;
  int32_t left, top, right, bottom;  // picture coordinates
  uint16_t conditionField;           // 0: none, else its choice must be 1
  uint16_t choice;                   // combo item data to select; 0 ends the table
  uint16_t secondConditionField;     // 0: none
  int32_t secondConditionValue;
  const HotSpotOffset* offsets;  // null or a list
};
static_assert(sizeof(HotSpotEntry) == 40 && offsetof(HotSpotEntry, conditionField) == 20 &&
              offsetof(HotSpotEntry, secondConditionValue) == 28 && offsetof(HotSpotEntry, offsets) == 32);

inline constexpr uint32_t kHotSpotModelCode = 109;

// The input-tray spots (items of combo 2007) and the output-tray spots (items
// of combo 2066) of a model; this build has one table of each for every model.
const HotSpotEntry* GetInputTrayHotSpots(uint32_t modelCode);
const HotSpotEntry* GetOutputTrayHotSpots(uint32_t modelCode);

// The first row, before the row of choice 0, whose condition fields hold and
// whose region, shifted by the offsets of the listed fields that are on,
// holds the point; that region goes to `region`. A point with x < 0 is
// measured from the right edge. Null when none.
const HotSpotEntry* HitTestHotSpots(SettingsContext* ctx, RECT* region, POINT point, const HotSpotEntry* table);
