// The paper source values of the sample printer's three trays, as the
// chapter lists and their dialogs store a sheet's tray.
#pragma once
#include <cstdint>

constexpr uint16_t kSampleTray1 = 1, kSampleTray2 = 3, kSampleTray3 = 2;
