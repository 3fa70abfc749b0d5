// The window procedure every attached control gets unless its type has its
// own, and the drawing helpers the control types share.
#pragma once
#include "ui64/control_handlers.h"

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A push-button face in `rect` of `dc`: the face colour, with style 2 a
// two-pixel 3D border, sunken when pressed, and a focus rectangle when
// focused. Returns the caption's width in pixels (0: no caption drawn).
int DrawButtonFace(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HWND window, HDC dc,
                   const RECT* rect, int style, int pressed, int focused);
// The extent of the text in `dc`; without text the font's average character
// width and height. Written to `size`.
void MeasureText(HDC dc, const WCHAR* text, SIZE* size);
// `rect` filled and framed in one colour; the brush and pen are deleted after.
void FillSolidRectangle(HDC dc, const RECT* rect, COLORREF colour);
