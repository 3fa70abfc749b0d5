// The drawing state of vector mode: what a drawing call needs (pen, colours,
// brush) and the selections that send a state record only when the value
// differs from the one in force on the page.
#pragma once
#include <windows.h>
#include <cstddef>
#include <winddi.h>

struct Pdev;

// The pen of one stroke.
struct PenState {
  WORD reserved;     // always 0
  WORD dashUnit;     // device units per mask bit, 1 to 255
  WORD join;         // 0 round, 1 bevel, 2 miter
  WORD cap;          // 0 round, 1 butt, 2 square
  WORD width;        // device units, at least 1
  WORD dashOffset;   // mask bits skipped at the start
  DWORD miterLimit;  // times 256
  LONG styleMask;    // on/off bits, most significant first; -1 solid
  DWORD colour;      // the stroke brush's solid colour
};
static_assert(sizeof(PenState) == 24 && offsetof(PenState, miterLimit) == 12 && offsetof(PenState, colour) == 20);

// Colour kinds of a ColourState.
constexpr WORD kColourKindFill = 0;
constexpr WORD kColourKindStroke = 1;
constexpr WORD kColourKindText = 2;
constexpr WORD kColourKindStrokeAndFill = 3;
constexpr WORD kColourKindBlit = 4;
// Background modes.
constexpr WORD kBackgroundTransparent = 1;
constexpr WORD kBackgroundOpaque = 2;

// The colours of one drawing call.
struct ColourState {
  WORD mix;             // foreground R2_ code
  WORD backgroundMode;  // 1 transparent, 2 opaque
  DWORD backgroundColour;
  DWORD foregroundColour;  // the brush or pen colour
  DWORD penColour;         // a stroke-and-fill's pen; 0 when none
  WORD hasPenColour;
  WORD colourKind;
  DWORD hostIcm;  // 1: colours already matched by the host
};
static_assert(sizeof(ColourState) == 24 && offsetof(ColourState, penColour) == 12 &&
              offsetof(ColourState, hostIcm) == 20);

// Brush types.
constexpr WORD kBrushSolid = 0;
constexpr WORD kBrushMonochrome = 2;
constexpr WORD kBrushColour = 3;
constexpr DWORD kBrushPatternSize = 32;

// A realized brush; the bits follow the record in the same allocation.
struct DeviceBrush {
  WORD type;     // 0 solid, 2 one-bit pattern, 3 24-bit pattern
  WORD originX;  // low 8 bits of the brush origin
  WORD originY;
  DWORD foreground;   // solid colour, or the colour of set bits
  DWORD background;   // colour of clear bits
  WORD bitsPerPixel;  // 1 or 24
  WORD patternSize;   // pixels per side: 32
  DWORD hostIcm;
  BYTE* bits;  // rows top first: 4 bytes (1 bit) or 96 bytes (24 bits)
};

// Pens (pen_state.cpp). MakePenState: 1 built, 0 the pen cannot be
// expressed; geometric (may be null) receives 1 for a geometric pen.
int MakePenState(Pdev* pdev, const LINEATTRS* line, DWORD colour, XFORMOBJ* xform, PenState* pen, WORD* geometric);
// The transform's scale times 256, or -1 for the identity.
LONG GetTransformScale(XFORMOBJ* xform);
int SelectPen(Pdev* pdev, const PenState* pen);

// Brushes (brush_state.cpp). The brush to draw with, or null.
DeviceBrush* GetDrawingBrush(Pdev* pdev, SURFOBJ* target, BRUSHOBJ* brush, const POINTL* origin);
int SelectBrush(Pdev* pdev, const DeviceBrush* brush);

// Colours, ROP and background mode (colour_state.cpp).
int MakeMixState(Pdev* pdev, MIX mix, ColourState* colours, int penFlag);
DWORD SwapRedBlue(DWORD* colour);
void SwapColourStateColours(ColourState* colours);
int SelectColours(Pdev* pdev, const ColourState* colours);
int SelectRop(Pdev* pdev, BYTE rop3);
int SelectBackgroundMode(Pdev* pdev, BYTE mode);

// ROP conversions (rop_tables.cpp).
BYTE RopCodeToRop3(DWORD code);
// Foreground mix in bits 0-7, background mix in bits 8-15.
MIX Rop4ToMix(ROP4 rop4);
