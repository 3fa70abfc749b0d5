// The printer's device codes (trays, options, papers, media) as its replies
// give them, mapped to settings fields and values through static tables.
#pragma once
#include <cstdint>

struct SettingsContext;

// One row of a code map; a row whose result is 0 ends the map.
struct BidiCodeMapRow {
  uint16_t result;
  uint16_t zero;
  int32_t code;
};
static_assert(sizeof(BidiCodeMapRow) == 8);

// The result of the first row whose code matches, or 0.
uint16_t LookupCodeMap(int32_t code, const BidiCodeMapRow* map);

// Per-tray maps by device tray code: the field ids of the tray, and its tray
// value (dmDefaultSource); 0 when the code is unknown.
uint16_t MapTrayFieldCode(int32_t trayCode);
uint16_t MapTrayOrientCode(int32_t trayCode);
uint16_t MapTrayPaperCode(int32_t trayCode);
uint16_t MapTrayMediaCode(int32_t trayCode);
uint16_t MapTrayLockCode(int32_t trayCode);
uint16_t MapDeviceTrayCode(int32_t trayCode);

// A paper code to its dmPaperSize value; the rotated table is tried when the
// code is not in the unrotated one (rotated := 1). "No paper" gives 0.
uint16_t MapPaperSizeCode(int32_t paperCode, int* rotated);
// A media code to its zdmMediaType value; "no media" gives 0.
uint16_t MapMediaTypeCode(int32_t mediaCode);
// An installed-option code to the option field set to 1; 0 when unknown.
uint16_t MapDeviceOptionCode(int32_t optionCode, SettingsContext* ctx);
// Of the listed tray codes (0 = none) the one earliest in the preferred-tray
// order; 0 when none of them is in the order.
int32_t PickPreferredTray(const int32_t* trayCodes, int count);
