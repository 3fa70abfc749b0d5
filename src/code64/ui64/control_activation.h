// Activating a control from a click on a linked label or picture.
#pragma once
#include "ui64/control_handlers.h"

// Pictures and icons: moves the control's field to the next value of its
// option that is offered and not disabled, wrapping past the last; 1 when a
// value was written, 0 without an option, when the current choice is no value
// of it, or when no value qualifies.
ZOLP_ACTIVATE_HANDLER(SelectNextAvailableChoice);
