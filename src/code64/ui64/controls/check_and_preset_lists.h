// The check list of on/off fields and the preset list.
#pragma once
#include <cstddef>
#include <cstdint>
#include "ui64/controls/control_handlers.h"

ZOLP_MESSAGE_HANDLER(CheckListMessage);
ZOLP_INIT_HANDLER(InitPresetList);
ZOLP_COMMAND_HANDLER(PresetListCommand);
ZOLP_MESSAGE_HANDLER(PresetListMessage);

// The field ids of the check list's rows and how many rows have one; null
// (and 0) for a control without a known field-id array. Rows past the count
// have no field: they are drawn without one and never switched.
const uint16_t* GetCheckListFieldIds(const ControlRecord* control, size_t* count);
