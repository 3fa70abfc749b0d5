// The engine's drawing objects as a driver meets them in path and blit
// calls: clip regions (CLIPOBJ), paths (PATHOBJ), brushes (BRUSHOBJ) and line
// attributes (LINEATTRS), with their enumeration and query services, and the
// engine's own path drawing that drivers fall back on.
#pragma once

typedef struct _RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
} RECTFX, *PRECTFX;
static_assert(sizeof(RECTFX) == 16);

#ifndef DDI_ERROR
#define DDI_ERROR 0xFFFFFFFF
#endif

// CLIPOBJ iDComplexity and iFComplexity.
#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
// CLIPOBJ iMode.
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2
// CLIPOBJ_cEnumStart: what and in which order.
#define CT_RECTANGLES 0
#define CD_RIGHTDOWN 0
#define CD_LEFTDOWN 1
#define CD_RIGHTUP 2
#define CD_LEFTUP 3
#define CD_ANY 4

// PATHDATA flags.
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
#define PD_ALL 0x0000001F
// PATHOBJ fl.
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002

// Fill options of DrvFillPath.
#define FP_ALTERNATEMODE 1
#define FP_WINDINGMODE 2

// LINEATTRS fl, iJoin and iEndCap.
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2
#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2

// BRUSHOBJ flColorType.
#define BR_DEVICE_ICM 0x00000001
#define BR_HOST_ICM 0x00000002
#define BR_CMYKCOLOR 0x00000004

// Hatch styles of hatch brushes (HS_*) are in wingdi.h.

// Clip regions. A clip made by EngCreateClip is trivial (no clipping) until
// the engine gives it a region. Enumeration hands out the region's
// rectangles in batches; CLIPOBJ_cEnumStart answers the count, or -1 when
// it exceeds cLimit.
WINBASEAPI CLIPOBJ* WINAPI EngCreateClip();
WINBASEAPI VOID WINAPI EngDeleteClip(CLIPOBJ* pco);
WINBASEAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills the ENUMRECTS of cj bytes with the next rectangles; TRUE while more follow.
WINBASEAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The region's outline as a path the caller frees with EngDeletePath; null
// without memory or for a trivial clip.
WINBASEAPI PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// Paths in 28.4 fixed point, built figure by figure and enumerated in
// batches of points (PATHDATA) that never mix lines and curves.
WINBASEAPI PATHOBJ* WINAPI EngCreatePath();
WINBASEAPI VOID WINAPI EngDeletePath(PATHOBJ* ppo);
WINBASEAPI BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
WINBASEAPI BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// cptfx is a multiple of 3: two control points and an end point per curve.
WINBASEAPI BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
WINBASEAPI BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* ppo);
WINBASEAPI VOID WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The next batch; TRUE while more follow (the last batch comes with FALSE).
WINBASEAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The bounds of every point, control points included.
WINBASEAPI VOID WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);

// Brushes: the driver's realized form is made once per brush, through the
// driver's DrvRealizeBrush, and owned by the engine.
WINBASEAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
WINBASEAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);

// The engine's path drawing. On a bitmap the engine paints the pixels; on a
// device surface it breaks the shape into the driver's hooked blits (a fill
// of the shape's region as the clip), never calling a path hook back.
WINBASEAPI BOOL WINAPI EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                     POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
WINBASEAPI BOOL WINAPI EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                   MIX mix, FLONG flOptions);
WINBASEAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                            BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                            POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
