// The window procedure every attached control gets unless its type has its own.
#pragma once
#include "ui64/control_handlers.h"

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
