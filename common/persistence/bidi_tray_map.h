// The printer's tray codes as the bidirectional replies give them, mapped to
// the driver's tray values.
#pragma once
#include <cstdint>

// The driver tray value (dmDefaultSource) of a device tray code; 0 when the
// code is unknown.
uint16_t MapDeviceTrayCode(int32_t trayCode);
