// The check the spooler's stored files carry over their bytes (internal): a
// CRC-32, which every change of one bit, or of a run of up to 32 bits,
// changes.
#pragma once
#include "wintypes.h"
#include <cstdint>
#include <span>

namespace zolp {

// The check of bytes, continued from the check of the bytes before them
// (0 for none).
uint32_t StoredBytesCheck(std::span<const BYTE> bytes, uint32_t before = 0);

}  // namespace zolp
