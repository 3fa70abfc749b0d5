// The shared palette of the pictures on a palette-based display.
#pragma once
#include <windows.h>

// With a null device context: (HPALETTE)1 on a palette-based display, else
// null. On a display without a palette: null and nothing else. Index 0-255:
// stores the colour in the shared palette. Index below 0: selects a palette
// of the shared entries into the device context as foreground palette,
// realizes it and returns the palette selected before (the caller selects
// that back and deletes the one it gets). Indexes above 255 are ignored.
HPALETTE UpdatePicturePalette(HDC dc, int index, COLORREF colour);
// Restores the palette UpdatePicturePalette replaced and deletes its own.
void RestorePicturePalette(HDC dc, HPALETTE previous);
// Forgets the shared entries and the display's answer: the library's start and
// end (a machine's display is asked once per load).
void ResetPicturePalette();
