// Text edits and numeric edits with a unit. Not wired yet: each handler does nothing.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_INIT_HANDLER(InitTextEdit);
ZOLP_UPDATE_HANDLER(UpdateTextEdit);
ZOLP_COMMAND_HANDLER(TextEditCommand);
ZOLP_INIT_HANDLER(InitNumericEdit);
ZOLP_UPDATE_HANDLER(UpdateNumericEdit);
ZOLP_COMMAND_HANDLER(NumericEditCommand);
ZOLP_MESSAGE_HANDLER(NumericEditMessage);
