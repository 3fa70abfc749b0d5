// Least forms of the drawing-state selections text output calls: the clip,
// the mix, the brush, the colours, the ROP and the background mode. The
// drawing-state and clipping work replaces these with its full forms.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "pdev.h"

// Background modes.
constexpr BYTE kBackgroundTransparent = 1;
constexpr BYTE kBackgroundOpaque = 2;

// 1 when the clip is in force; -1 when it could not be sent.
int SelectClip(Pdev* pdev, CLIPOBJ* clip);
// The mix into the colour state: the opaque flag when the background mix is
// not R2_NOP, the pen flag. 1.
int MakeMixState(Pdev* pdev, MIX mix, ColourState* state, int penFlag);
// The brush to draw with: the solid slot for a solid brush; null for a
// missing brush or a pattern brush that cannot be realized.
DeviceBrush* GetDrawingBrush(Pdev* pdev, SURFOBJ* target, BRUSHOBJ* brush, POINTL* origin);
// 1 sent or unchanged; 0 for a missing brush or a record not reserved.
int SelectBrush(Pdev* pdev, DeviceBrush* brush);
// Red and blue swapped in the foreground, background and pen colours.
void SwapColourStateColours(ColourState* state);
// Each: 1 sent or unchanged; 0 when the record could not be reserved.
int SelectColours(Pdev* pdev, const ColourState* state);
int SelectRop(Pdev* pdev, BYTE rop3);
int SelectBackgroundMode(Pdev* pdev, BYTE mode);
