// The small static lists that the status and capability handlers share.
#include "exclude/entry/query_api.h"

namespace {

// The rows are not in id order (262 and 264 stand before 51), so a lookup has to scan them. Only
// the rows of 12 and 13 carry non-zero flags.
constexpr StatusSwitchEntry kStatusSwitches[] = {
    {11, kField_zdmFuncSelectScale, 0},
    {12, kField_zdmFuncSelectCover, 3},
    {13, kField_zdmFuncSelectMark, 2},
    {14, kField_zdmFuncSelectNup, 0},
    {15, kField_zdmFuncSelectDuplex, 0},
    {17, kField_zdmFuncSelectWaterMark, 0},
    {18, kField_zdmFuncSelectMargin, 0},
    {19, kField_zdmFuncSelectSort, 0},
    {20, kField_zdmFuncSelectStaple, 0},
    {21, kField_zdmFuncSelectPunch, 0},
    {262, kField_zdmUseUserMacro, 0},
    {264, kField_zdmFuncSelectTonerSave, 0},
    {51, kField_zdmFuncSelectFold, 0},
    {55, kField_zdmFuncSelectCopyProtect, 0},
    {58, kField_zdmExtOutput2OrientationManualTray, 0},
    {79, kField_zdmFunc2SelectFolding, 0},
};
static_assert(std::size(kStatusSwitches) == 16);

constexpr int32_t kCapsValues[] = {1, 2, 3, 128};

// Each index equals its row position, and the colour bytes follow as red, green, blue: row 4 is 0,
// 255, 255.
constexpr StampColorEntry kStampColors[] = {
    {0, 0, 0, 0},
    {1, 255, 0, 0},
    {2, 0, 255, 0},
    {3, 0, 0, 255},
    {4, 0, 255, 255},
    {5, 255, 0, 255},
    {6, 255, 255, 0},
};

// Written when a handle opens; only the library's start clears the available flags.
LoadShareMode gLoadShareModes[] = {{0, 0, 0}, {0, 16, 0}, {1, 1, 0}, {1, 17, 0}, {2, 2, 0}, {3, 18, 0}};

// Zeros stand between the ids, so 0 does not end the list and readers need GetTrayIdCount. Values
// also repeat: 4 is at positions 27 and 28, counted from 0.
constexpr int32_t kTrayIds[] = {1, 3, 2, 256, 261, 262, 263, 0, 0, 0, 0, 0, 0, 298, 295, 296,
                                287, 288, 289, 290, 0, 0, 0, 0, 0, 11, 0, 4, 4, 286, 0, 0};
static_assert(std::size(kTrayIds) == 32);

}  // namespace

const StatusSwitchEntry* GetStatusSwitchTable() { return kStatusSwitches; }
int GetStatusSwitchCount() { return int(std::size(kStatusSwitches)); }

// Writes *row on both outcomes when row is given. Id 12 returns the cover field with a row whose
// flags are 3; id 16 has no row and gives 0 and null.
uint16_t FindStatusSwitchField(uint32_t statusId, const StatusSwitchEntry** row) {
  for (const StatusSwitchEntry& entry : kStatusSwitches) {
    if (entry.statusId != statusId) continue;
    if (row) *row = &entry;
    return entry.switchField;
  }
  if (row) *row = nullptr;
  return 0;
}

const int32_t* GetCapsValueList() { return kCapsValues; }
int GetCapsValueCount() { return int(std::size(kCapsValues)); }
const StampColorEntry* GetStampColorTable() { return kStampColors; }
int GetStampColorCount() { return int(std::size(kStampColors)); }

// Only the low byte of the index is compared: 4 and 0x104 both find row 4, while 7 finds nothing
// and gives null.
const StampColorEntry* FindStampColor(uint32_t index) {
  for (const StampColorEntry& entry : kStampColors)
    if (entry.index == BYTE(index)) return &entry;
  return nullptr;
}

// Hands out the writable list itself, so a changed available flag is seen through every handle in
// the process.
LoadShareMode* GetLoadShareModeList() { return gLoadShareModes; }
int GetLoadShareModeCount() { return int(std::size(gLoadShareModes)); }
const int32_t* GetTrayIdList() { return kTrayIds; }
int GetTrayIdCount() { return int(std::size(kTrayIds)); }
