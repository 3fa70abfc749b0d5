// The drawing state a device record remembers between hooks: the realized
// solid brush and the colours last sent on the page.
#pragma once
#include <windows.h>

// A realized brush: its kind, pattern size and bits.
struct DeviceBrush {
  DWORD type;        // 0 solid, 2 monochrome pattern, 3 colour or depth pattern
  DWORD colour;      // the solid colour
  DWORD patternSize; // pixels per side
  DWORD bitsPerPixel;
  BYTE* bits;
};

// The colours of a drawing call: foreground, background and pen, with the
// kind of colour (2 text) and whether the host matches colours.
struct ColourState {
  DWORD foreground;
  DWORD background;
  DWORD pen;
  BYTE kind;
  BYTE flags;
  WORD reserved;
};
