// Activating a control from a click on a linked label or picture. Not wired yet: each handler does nothing.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_ACTIVATE_HANDLER(SelectNextAvailableChoice);
