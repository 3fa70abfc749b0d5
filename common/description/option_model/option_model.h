// Read access to the option model of a compiled description.
#pragma once
#include <windows.h>
#include <cstdint>
#include "description/block/description_block.h"

// The default of a field's option read from a block that no context owns yet
// (also the parse header of a description being compiled): by the low byte of
// the type, the choice id at the default position, the Boolean, Numeric or
// String default; 0 without a node or for other types. Id 0 walks the chain.
LONG GetBlockOptionDefaultValue(uint16_t fieldId, const DescriptionBlock* block);
