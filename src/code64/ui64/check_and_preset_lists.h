// The check list of on/off fields and the preset list. Not wired yet: each handler does nothing.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_MESSAGE_HANDLER(CheckListMessage);
ZOLP_INIT_HANDLER(InitPresetList);
ZOLP_COMMAND_HANDLER(PresetListCommand);
ZOLP_MESSAGE_HANDLER(PresetListMessage);
