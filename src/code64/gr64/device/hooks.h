// The graphics hooks of the library's function table, with the engine's
// calling shapes.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "gr64/device/gr_export.h"

// Device records and surfaces.
GR_EXPORT DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* devmode, LPWSTR logicalAddress, ULONG patternCount,
                                      HSURF* patternSurfaces, ULONG gdiInfoSize, ULONG* gdiInfo, ULONG devInfoSize,
                                      DEVINFO* devInfo, HDEV engineDevice, LPWSTR deviceName, HANDLE printer);
// Second step of enabling: the engine's own handle for the device becomes usable only from here,
// and Eng calls that take an HDEV depend on it.
GR_EXPORT VOID WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV engineDevice);
// Both records are alive during this call, so state that must survive a mode change inside a
// document has to move from the old one to the new one now.
GR_EXPORT BOOL WINAPI DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev);
// Last call for a record; its surface has been disabled before this.
GR_EXPORT VOID WINAPI DrvDisablePDEV(DHPDEV dhpdev);
// Runs after DrvCompletePDEV, so the surface can be tied to the engine's device handle.
GR_EXPORT HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev);
// Undoes DrvEnableSurface while the device record itself remains valid.
GR_EXPORT VOID WINAPI DrvDisableSurface(DHPDEV dhpdev);
// Job and page.
GR_EXPORT BOOL WINAPI DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId);
// The flags tell a finished document from an aborted one (ED_ABORTDOC).
GR_EXPORT BOOL WINAPI DrvEndDoc(SURFOBJ* surface, FLONG flags);
// Pairs with DrvSendPage, which closes the page.
GR_EXPORT BOOL WINAPI DrvStartPage(SURFOBJ* surface);
GR_EXPORT BOOL WINAPI DrvSendPage(SURFOBJ* surface);
// Banding.
GR_EXPORT BOOL WINAPI DrvStartBanding(SURFOBJ* surface, POINTL* origin);
// The origin is an output: it receives the next band's position, or -1 in both coordinates once
// the page has no more bands.
GR_EXPORT BOOL WINAPI DrvNextBand(SURFOBJ* surface, POINTL* origin);
// Images and blits.
GR_EXPORT BOOL WINAPI DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                                RECTL* targetRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                                POINTL* brushOrigin, ROP4 rop4);
// The target rectangle may have its corners swapped, which asks for a mirrored image.
GR_EXPORT BOOL WINAPI DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                                    COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* targetRect,
                                    RECTL* sourceRect, POINTL* maskPoint, ULONG mode);
// DrvStretchBlt with a brush and a raster operation added; the operation comes last, after the
// brush, and is a plain DWORD here.
GR_EXPORT BOOL WINAPI DrvStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                       XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin,
                                       RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, ULONG mode,
                                       BRUSHOBJ* brush, DWORD rop4);
// Moves pixels between the device surface and a bitmap in either direction, without a brush or
// raster operation.
GR_EXPORT BOOL WINAPI DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                  RECTL* targetRect, POINTL* sourcePoint);
// Paths.
GR_EXPORT BOOL WINAPI DrvStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                    BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* line, MIX mix);
// The options choose the alternate or winding rule. FALSE sends the path back to the engine to be
// broken into simpler calls, while DDI_ERROR reports a real failure.
GR_EXPORT BOOL WINAPI DrvFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                  POINTL* brushOrigin, MIX mix, FLONG options);
// Outline and interior have separate brushes but share one brush origin and one mix.
GR_EXPORT BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                           BRUSHOBJ* strokeBrush, LINEATTRS* line, BRUSHOBJ* fillBrush,
                                           POINTL* brushOrigin, MIX mix, FLONG options);
// Brushes.
GR_EXPORT BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                                      XLATEOBJ* xlate, ULONG hatch);
// The result is a DCR_ code saying how the colour is to be realised, not a success flag.
GR_EXPORT ULONG WINAPI DrvDitherColor(DHPDEV dhpdev, ULONG mode, ULONG rgb, ULONG* dither);
// Escapes.
GR_EXPORT ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
// Fonts and text.
GR_EXPORT ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* font);
// The value left in id identifies the returned metrics when the engine later releases them.
GR_EXPORT IFIMETRICS* WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG_PTR* id);
// A null buffer asks for the size needed; failure is FD_ERROR, not 0.
GR_EXPORT LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data,
                                       PVOID buffer, ULONG size);
GR_EXPORT PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR* id);
// The widths array needs one entry for each of the count glyphs.
GR_EXPORT BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* font, ULONG mode, HGLYPH* glyphs, PVOID widths,
                                            ULONG count);
// The extra and opaque rectangles may be null; the opaque one is filled before the glyphs are
// drawn over it.
GR_EXPORT BOOL WINAPI DrvTextOut(SURFOBJ* surface, STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                                 RECTL* opaque, BRUSHOBJ* foreground, BRUSHOBJ* opaqueBrush, POINTL* origin,
                                 MIX mix);
// Colour management.
GR_EXPORT HANDLE WINAPI DrvIcmCreateColorTransform(DHPDEV dhpdev, LOGCOLORSPACEW* colourSpace, PVOID sourceProfile,
                                                   ULONG sourceSize, PVOID targetProfile, ULONG targetSize,
                                                   PVOID proofProfile, ULONG proofSize, DWORD reserved);
// Takes the handle that DrvIcmCreateColorTransform returned for the same device record.
GR_EXPORT BOOL WINAPI DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE transform);
