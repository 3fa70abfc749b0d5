// 24-bit pixels (blue, green, red) to 8-bit grey, the weights of the image
// records: (306 red + 601 green + 117 blue) / 1024, rounded down.
#pragma once
#include <windows.h>
#include <cstddef>

// Writes `pixels` grey bytes to out from 3 x `pixels` bytes at bgr (read).
void GreyFromBgr(BYTE* out, const BYTE* bgr, size_t pixels);
