// The window procedure every attached control gets unless its type has its own.
#pragma once
#include "ui64/control_handlers.h"

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The text's extent, or without text the font's average character width
// and height.
void MeasureText(HDC dc, const WCHAR* text, SIZE* size);
