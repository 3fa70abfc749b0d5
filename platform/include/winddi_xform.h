// The engine's transform object: the world-to-device transform of a drawing
// call, read by the driver with XFORMOBJ_iGetXform.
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

// Kinds of transform XFORMOBJ_iGetXform reports.
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3

#ifndef DDI_ERROR
#define DDI_ERROR 0xFFFFFFFF
#endif

// The transform's kind, with its matrix copied to pxform when given;
// DDI_ERROR for a null or unknown object.
WINBASEAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
