// Least forms of the engine's transform and path objects, as far as text
// output needs them: the font transform and glyph outlines. The drawing
// state and path work builds these objects in full; this header then gives
// way to theirs.
#pragma once

typedef struct _XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
} XFORML, *PXFORML;
static_assert(sizeof(XFORML) == 24);

// XFORMOBJ_iGetXform: the kind of transform, or DDI_ERROR.
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3
#ifndef DDI_ERROR
#define DDI_ERROR 0xFFFFFFFF
#endif

// PATHDATA flags and PATHOBJ fl.
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002

WINBASEAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
WINBASEAPI VOID WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The next run of points; TRUE while more follow.
WINBASEAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
WINBASEAPI VOID WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);

// CLIPOBJ iDComplexity.
#ifndef DC_TRIVIAL
#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#endif

// BRUSHOBJ flColorType: the colours are already matched by the host.
#ifndef BR_HOST_ICM
#define BR_HOST_ICM 0x00000002
#endif
