// Device tray codes to driver tray values.
#include "persistence/bidi_tray_map.h"

namespace {

struct TrayCodeRow {
  uint16_t result;
  uint16_t zero;
  int32_t code;
};
static_assert(sizeof(TrayCodeRow) == 8);

// Tray values by device tray code, ended by a row whose result is 0.
constexpr TrayCodeRow kDeviceTrayValues[] = {
    {1, 0, 3}, {3, 0, 4}, {2, 0, 5}, {2, 0, 13}, {256, 0, 6}, {11, 0, 11}, {4, 0, 1}, {0, 0, 0},
};

}  // namespace

uint16_t MapDeviceTrayCode(int32_t trayCode) {
  for (const TrayCodeRow* row = kDeviceTrayValues; row->result; ++row)
    if (row->code == trayCode) return row->result;
  return 0;
}
