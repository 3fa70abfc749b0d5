// Picture controls. Not wired yet: each handler does nothing.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_UPDATE_HANDLER(InvalidatePictureControl);
