// Bitmaps and blits in vector mode: the work bitmaps the driver makes with
// the engine, and the preparations that turn a source surface into image
// records (work-bitmap decisions, masks, palettes).
#pragma once
#include <windows.h>
#include <winddi.h>

// ROP4 codes of the image copies: the source everywhere, or only where the
// mask is set or clear.
inline constexpr ROP4 kCopyRop4 = 0xCCCC;
inline constexpr ROP4 kMaskedSourceCopy = 0xAACC;
inline constexpr ROP4 kMaskedSourceClear = 0xCCAA;

struct Pdev;

// A locked, top-down engine bitmap of the engine device (not zero-filled),
// with its handle in `handle`; null with nothing left allocated when the
// size does not fit or the engine refuses it. Release it with
// ReleaseWorkBitmap.
SURFOBJ* CreateWorkBitmap(Pdev* pdev, HSURF* handle, LONG width, LONG height, ULONG format);
void ReleaseWorkBitmap(HSURF handle, SURFOBJ* surface);

// The preparations of the blit hooks: TRUE when the image is on its way (a
// record that could not be written at all is not reported), FALSE when the
// preparation failed or the record was cut short.
BOOL SendStretchedImage(Pdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* adjustment,
                        POINTL* halftoneOrigin, const RECTL* destination, const RECTL* sourceRect, SURFOBJ* mask,
                        POINTL* maskPoint, ROP4 rop4);
BOOL SendBlitImage(Pdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const RECTL* destination,
                   const POINTL* sourcePoint, SURFOBJ* mask, POINTL* maskPoint, ROP4 rop4);
BOOL SendCopiedImage(Pdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const POINTL* sourcePoint,
                     const RECTL* destination);
// A 24-bit source cut to the destination size in one reservation; the
// record, or null (also when the source is too small).
BYTE* SendImageRectangle24(Pdev* pdev, SURFOBJ* source, const POINTL* sourcePoint, const RECTL* destination);
// A 24-, 32- or 8-bit source sent row by row when no work bitmap can be
// made; the record, or null.
BYTE* SendImageRowByRow(Pdev* pdev, SURFOBJ* source, const RECTL* sourceRect, const RECTL* destination,
                        XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, BOOL greyRamp);
