// Drawing helpers the control types share: the push-button face, the solid
// rectangle and text measuring.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// Push-button face styles (low 4 bits of the style).
inline constexpr UINT kButtonFace3D = 2;
inline constexpr UINT kButtonFacePictures = 4;

// Paints a push-button face into `rect` (changed: ends as the caption's
// rectangle) and, with a window, its caption: the pending group label, ""
// for none, "..." without one; "<" and ">" are drawn as triangles. Returns
// the caption's width in pixels (0 without a window).
int DrawButtonFace(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HWND window, HDC dc, RECT* rect,
                   UINT style, BOOL pressed, BOOL focused);
// Rectangle with a solid brush and a 1-pixel pen of the colour; both are
// deleted afterwards.
void FillSolidRectangle(HDC dc, const RECT* rect, COLORREF colour);
// The text's extent; without text the font's average character width and
// height. FALSE when the device context cannot tell.
BOOL MeasureText(HDC dc, const WCHAR* text, SIZE* size);
