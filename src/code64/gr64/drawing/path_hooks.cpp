// The path hooks of vector mode: strokes and fills of GDI paths sent as path
// records after the pen, brush, colours, background mode, ROP and clip they
// need; paths too complex to send go to the engine's own routines.
#include "gr64/device/device_record.h"
#include "gr64/device/hooks.h"
#include "gr64/drawing/clipping.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/drawing/paths.h"
#include "gr64/stream/records.h"
#include "settings/library/entry_guard.h"

namespace {

// Each hook body gets the Pdev from BeginDrawing, puts the graphics state in force through the
// Select calls and hands over the path last, so the path is drawn with that state already set. The
// Select calls share the Pdev and its stream, and a failure in one ends the hook before the path
// goes out. A solid fill and a solid stroke can share one record; other pairs run as two passes
// through FillThenStroke. Answers are TRUE, FALSE or DDI_ERROR, and DDI_ERROR is nonzero, so
// success has to be tested against TRUE.
constexpr BOOL kDdiError = BOOL(DDI_ERROR);

// The hooks' common start: the record, or null with the hook's answer in
// `result` (DDI_ERROR for a bad record, TRUE while drawing is suppressed,
// FALSE once the output has failed).
Pdev* BeginDrawing(SURFOBJ* surface, BOOL* result) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev) {
    *result = kDdiError;
    return nullptr;
  }
  // Suppression wins over a failed stream: with both set the hook answers TRUE, and the engine
  // takes the call as drawn.
  if (pdev->suppressDrawing || (pdev->stateFlags & kStateWriteFailed)) {
    *result = pdev->suppressDrawing ? TRUE : FALSE;
    return nullptr;
  }
  return pdev;
}

// A brush failure answers DDI_ERROR, while the other failed selections answer FALSE.
BOOL BrushFailed() {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return kDdiError;
}

// An iSolidColor of 0xFFFFFFFF marks a brush without a single colour. Null counts as not solid, so
// a true answer also means the brush can be dereferenced.
bool IsSolid(const BRUSHOBJ* brush) { return brush && brush->iSolidColor != 0xFFFFFFFF; }

// Reads the brush unchecked; StrokePathCore calls it only after IsSolid has ruled out null.
DWORD HostIcm(const BRUSHOBJ* brush) { return (brush->flColorType & BR_HOST_ICM) ? 1 : 0; }

// Background mode of a fill: the mix's, but opaque for a colour pattern.
BYTE FillBackgroundMode(const ColourState& colours, const DeviceBrush* brush) {
  return BYTE(brush->type == kBrushColour ? kBackgroundOpaque : colours.backgroundMode);
}

}  // namespace

BOOL StrokePathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                    POINTL* brushOrigin, LINEATTRS* line, MIX mix) {
  BOOL result = FALSE;
  Pdev* pdev = BeginDrawing(surface, &result);
  if (!pdev) return result;
  if (!IsSolid(brush) || !line || !path) return FALSE;  // patterned pens cannot be sent
  PenState pen;
  WORD geometric = 0;
  // MakePenState only computes, so a pen the printer cannot express returns FALSE before this hook
  // has sent any state.
  if (!MakePenState(pdev, line, brush->iSolidColor, xform, &pen, &geometric)) return FALSE;
  if (!SelectPen(pdev, &pen)) return FALSE;
  if (!SelectBrush(pdev, GetDrawingBrush(pdev, surface, brush, brushOrigin))) return BrushFailed();
  ColourState colours{};
  MakeMixState(pdev, mix, &colours, 0);
  if (!SelectBackgroundMode(pdev, BYTE(colours.backgroundMode)) || !SelectRop(pdev, MixToRop3(mix)) ||
      SelectClip(pdev, clip) == kSelectClipFailed)
    return FALSE;
  // SelectPen does not send the pen's colour; it travels here, as the foreground of the colour
  // state.
  colours.foregroundColour = pen.colour;
  colours.backgroundColour = 0xFFFFFF;
  colours.colourKind = kColourKindStroke;
  colours.hostIcm = HostIcm(brush);
  // The swap works on the finished state, so it stays after the last colour assignment and before
  // SelectColours.
  SwapColourStateColours(&colours);
  if (!SelectColours(pdev, &colours)) return FALSE;
  // Only a geometric pen on a complex path goes to the engine; a cosmetic stroke is sent whatever
  // the path's complexity. DrvStrokeAndFillPath relies on this when it splits a job.
  if (IsPathSimpleEnough(pdev, path) || !geometric) return WritePathRecord(pdev, path, kPathStroke) ? TRUE : FALSE;
  return EngStrokePath(surface, path, clip, xform, brush, brushOrigin, line, mix) ? TRUE : FALSE;
}

BOOL FillPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix,
                  FLONG options) {
  BOOL result = FALSE;
  Pdev* pdev = BeginDrawing(surface, &result);
  if (!pdev) return result;
  if (!path) return FALSE;
  DeviceBrush* drawing = GetDrawingBrush(pdev, surface, brush, brushOrigin);
  // The brush's fields are read further down only once SelectBrush has succeeded, so this check
  // must stay ahead of them.
  if (!SelectBrush(pdev, drawing)) return BrushFailed();
  ColourState colours{};
  MakeMixState(pdev, mix, &colours, 0);
  colours.foregroundColour = drawing->foreground;
  colours.backgroundColour = drawing->background;
  colours.colourKind = kColourKindFill;
  colours.hostIcm = drawing->hostIcm;
  SwapColourStateColours(&colours);
  if (!SelectColours(pdev, &colours) || !SelectBackgroundMode(pdev, FillBackgroundMode(colours, drawing)) ||
      !SelectRop(pdev, MixToRop3(mix)) || SelectClip(pdev, clip) == kSelectClipFailed)
    return FALSE;
  BYTE mode = (options & FP_WINDINGMODE) ? kPathFillWinding : kPathFillAlternate;
  // Unlike a cosmetic stroke, a fill has no exception for complexity: a path that is not simple
  // enough goes to EngFillPath with the original arguments.
  if (IsPathSimpleEnough(pdev, path)) return WritePathRecord(pdev, path, mode) ? TRUE : FALSE;
  return EngFillPath(surface, path, clip, brush, brushOrigin, mix, options) ? TRUE : FALSE;
}

BOOL FillThenStroke(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                    LINEATTRS* line, BRUSHOBJ* fillBrush, POINTL* brushOrigin, MIX mix, FLONG options) {
  BOOL filled = FillPathCore(surface, path, clip, fillBrush, brushOrigin, mix, options);
  // Comparing with TRUE matters because DDI_ERROR from a failed brush is nonzero and would pass a
  // plain truth test. The stroke is not started after a failed fill.
  if (filled != TRUE) return FALSE;
  return StrokePathCore(surface, path, clip, xform, strokeBrush, brushOrigin, line, mix) == TRUE ? TRUE : FALSE;
}

GR_EXPORT BOOL WINAPI DrvStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                    BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* line, MIX mix) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return StrokePathCore(surface, path, clip, xform, brush, brushOrigin, line, mix);
  });
}

GR_EXPORT BOOL WINAPI DrvFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                  POINTL* brushOrigin, MIX mix, FLONG options) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return FillPathCore(surface, path, clip, brush, brushOrigin, mix, options);
  });
}

GR_EXPORT BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                           BRUSHOBJ* strokeBrush, LINEATTRS* line, BRUSHOBJ* fillBrush,
                                           POINTL* brushOrigin, MIX mix, FLONG options) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    BOOL result = FALSE;
    Pdev* pdev = BeginDrawing(surface, &result);
    if (!pdev) return result;
    if (!path || !line) return FALSE;
    // The single record needs two solid brushes. A patterned or null one sends the job through the
    // two cores, which run BeginDrawing again themselves.
    if (!IsSolid(fillBrush) || !IsSolid(strokeBrush))
      return FillThenStroke(surface, path, clip, xform, strokeBrush, line, fillBrush, brushOrigin, mix, options);
    PenState pen;
    WORD geometric = 0;
    if (!MakePenState(pdev, line, strokeBrush->iSolidColor, xform, &pen, &geometric)) return FALSE;
    bool simple = IsPathSimpleEnough(pdev, path);
    // Splitting helps a complex path under a cosmetic pen: the fill goes to the engine, but
    // StrokePathCore can still send the stroke as a path record. No state has been selected yet,
    // so the cores start afresh.
    if (!simple && !geometric)
      return FillThenStroke(surface, path, clip, xform, strokeBrush, line, fillBrush, brushOrigin, mix, options);
    if (!SelectPen(pdev, &pen)) return FALSE;
    DeviceBrush* drawing = GetDrawingBrush(pdev, surface, fillBrush, brushOrigin);
    if (!SelectBrush(pdev, drawing)) return BrushFailed();
    ColourState colours{};
    MakeMixState(pdev, mix, &colours, 1);
    if (!SelectBackgroundMode(pdev, FillBackgroundMode(colours, drawing)) || !SelectRop(pdev, MixToRop3(mix)) ||
        SelectClip(pdev, clip) == kSelectClipFailed)
      return FALSE;
    colours.foregroundColour = drawing->foreground;
    colours.backgroundColour = drawing->background;
    // Foreground and background belong to the fill here, so the stroke's colour needs its own
    // field, with hasPenColour marking it as present.
    colours.penColour = strokeBrush->iSolidColor;
    colours.hasPenColour = 1;
    colours.colourKind = kColourKindStrokeAndFill;
    colours.hostIcm = drawing->hostIcm;
    SwapColourStateColours(&colours);
    if (!SelectColours(pdev, &colours)) return FALSE;
    BYTE mode = (options & FP_WINDINGMODE) ? kPathStrokeFillWinding : kPathStrokeFillAlternate;
    if (simple) return WritePathRecord(pdev, path, mode) ? TRUE : FALSE;
    // Reached only with a geometric pen and a complex path, since the cosmetic case has already
    // been split off above.
    return EngStrokeAndFillPath(surface, path, clip, xform, strokeBrush, line, fillBrush, brushOrigin, mix, options)
               ? TRUE
               : FALSE;
  });
}
