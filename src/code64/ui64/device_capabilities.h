// Helpers of the device-capability answers.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// 1 when the DEVMODE's model prints in colour and colour is not locked to
// black and white (lock byte bit 0 with dmColor monochrome); else 0.
int IsColorDevice(BYTE lockByte, const DEVMODEW* devmode);
// 1 when at least one value of the option, its off value not counted, can
// be chosen now.
int HasSelectableOptionValue(SettingsContext* ctx, uint16_t fieldId);
// Bit n of the value's low byte, 0 or 1.
int TestBit(uint32_t value, int bit);
