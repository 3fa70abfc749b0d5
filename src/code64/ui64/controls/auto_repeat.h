// Auto-repeat buttons: one step on the press, then one step per timer tick
// while the button is held, after three skipped ticks.
#pragma once
#include "ui64/controls/control_window_procedure.h"

// A button of type 21 with a spin-group record.
bool IsAutoRepeatButton(const ControlRecord* control);
// Runs the repeat loop of one press (wParam: the message that pressed it)
// until the next kAutoRepeatMessage arrives; other messages of the thread
// are dispatched meanwhile. Returns 0.
LRESULT RunAutoRepeat(const ControlCall& call);
