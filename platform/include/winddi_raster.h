// Colour translation objects (XLATEOBJ) and the engine's own raster
// operations on bitmaps: erase, copy with format conversion, blits with a
// ROP4 of source, pattern brush and mask, and stretches.
#pragma once

// XLATEOBJ flXlate.
#define XO_TRIVIAL 0x00000001  // source pixel values pass unchanged
#define XO_TABLE 0x00000002    // pulXlate maps every source index
#define XO_TO_MONO 0x00000004  // the destination is one bit a pixel
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020  // colours already matched by the host
#define XO_CMYK 0x00000040
#define XO_PROFILE 0x00000080

// XLATEOBJ_cGetPalette: which palette.
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

// The destination pixel value of a source pixel value (an index for an
// indexed source, the pixel's bits otherwise); 0xFFFFFFFF for a bad object.
WINBASEAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
// The translation table of an indexed source (cEntries entries), or null.
WINBASEAPI ULONG* WINAPI XLATEOBJ_piVector(XLATEOBJ* pxlo);
// Copies up to cPal entries of the source or destination palette (as
// 0x00RRGGBB values for the RGB formats); the number of entries. With a null
// pPal the number of entries the palette has.
WINBASEAPI ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
// The colour transform of a device-ICM translation, or null.
WINBASEAPI HANDLE WINAPI XLATEOBJ_hGetColorTransform(XLATEOBJ* pxlo);

// The engine's raster operations on bitmaps (STYPE_BITMAP, 1, 4, 8, 16, 24
// or 32 bits a pixel, top-down or bottom-up). Rectangles are clipped to the
// clip object and the surfaces. A ROP4 holds the foreground ROP3 in its low
// byte (where the mask has a 1 bit, or everywhere without a mask) and the
// background ROP3 in bits 8-15 (where the mask has a 0 bit). The brush is a
// solid colour (iSolidColor, a destination pixel value) or, with
// iSolidColor 0xFFFFFFFF, the pattern or hatch the engine made the brush
// from, tiled from the brush origin. The translation maps source pixel values
// to destination ones (none: values copied, as between equal formats).
// Failures set the last error.

// Fills the rectangle (null: the whole surface) with the pixel value.
WINBASEAPI BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// Copies source pixels to the destination rectangle, translating them.
WINBASEAPI BOOL WINAPI EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                   POINTL* pptlSrc);
// The target rectangle's pixels become ROP4 (source, pattern, destination)
// under the mask; the mask is a one-bit surface read from pptlMask on.
WINBASEAPI BOOL WINAPI EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                 RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                 POINTL* pptlBrush, ROP4 rop4);
// Stretches the source rectangle onto the destination rectangle (either
// mirrored when its edges are exchanged). iMode: BLACKONWHITE, WHITEONBLACK,
// COLORONCOLOR, or HALFTONE (an ordered dither down to the destination's
// colours, adjusted by pca, from the halftone origin). The mask, when given,
// covers the source rectangle from pptlMask on: source pixels whose mask bit
// is 0 leave the destination as it is.
WINBASEAPI BOOL WINAPI EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                     XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                     RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
// The same with a ROP4 of the stretched source, the brush and the destination.
WINBASEAPI BOOL WINAPI EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                        XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                        RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
