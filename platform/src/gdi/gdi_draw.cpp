// Shapes and lines on device contexts, drawn with the engine's path filling
// and stroking: a pixel belongs to a shape when its centre lies inside, so a
// rectangle (l, t, r, b) covers the columns l to r - 1 and rows t to b - 1,
// and a line leaves out its last pixel.
#include <algorithm>
#include <cmath>
#include "engine/eng_brush.h"
#include "gdi_objects.h"
#include "process/last_error.h"

namespace zolp {

namespace {

// Turns drawing calls into lists of points and paints them through the engine. A shape call looks
// up its context, builds figures in surface coordinates and hands them to PaintFigures, which
// clips, mixes and then fills or strokes. Pen, brush, mix and position come from the context's
// state. Between BeginPath and EndPath, Arc, Polyline and LineTo store their figures in the
// context instead of painting, and StrokePath later paints and consumes them. Solid rectangles,
// frames and single pixels go through FillRectWith.
struct PointD {
  double x, y;
};

// Engine coordinates count sixteenths of a pixel, rounded to the nearest: 2.5 becomes 40.
// StrokePath divides by 16 to come back.
FIX Fix(double v) { return FIX(std::lround(v * 16)); }

// The caller owns the path and must release it with EngDeletePath; null means it could not be
// created. Empty figures are skipped, and `closed` applies to every figure in the list.
PATHOBJ* MakePath(const std::vector<std::vector<PointD>>& figures, bool closed) {
  PATHOBJ* path = EngCreatePath();
  if (!path) return nullptr;
  for (const auto& f : figures) {
    if (f.empty()) continue;
    PATHOBJ_bMoveTo(path, {Fix(f[0].x), Fix(f[0].y)});
    std::vector<POINTFIX> rest;
    for (size_t i = 1; i < f.size(); ++i) rest.push_back({Fix(f[i].x), Fix(f[i].y)});
    if (!rest.empty()) PATHOBJ_bPolyLineTo(path, rest.data(), ULONG(rest.size()));
    if (closed) PATHOBJ_bCloseFigure(path);
  }
  return path;
}

// Fills (pen width 0) or strokes the figures on the context's surface,
// clipped, in the colour with the mix.
bool PaintFigures(DeviceContext& dc, const std::vector<std::vector<PointD>>& figures, bool closed, COLORREF colour,
                  int mix, int penWidth) {
  SURFOBJ* so = DcSurface(dc);
  if (!so) return Fail(ERROR_INVALID_HANDLE);
  Region clip = DcClipRegion(dc);
  // Nothing is visible, so there is nothing to draw and the call counts as a success.
  if (clip.Empty()) return true;
  PATHOBJ* path = MakePath(figures, closed);
  CLIPOBJ* pco = NewClip(clip);
  BRUSHOBJ* brush = NewSolidBrush(SurfaceColour(so, colour));
  BOOL ok = FALSE;
  if (path && pco && brush) {
    // The engine takes a foreground mix in the low byte and a background mix in the next; both get
    // the same one, so R2_COPYPEN (13) becomes 0x0D0D.
    MIX m = MIX(mix) | MIX(mix) << 8;
    if (penWidth <= 0) {
      ok = EngFillPath(so, path, pco, brush, nullptr, m, FP_ALTERNATEMODE);
    } else {
      LINEATTRS line{};
      line.iJoin = JOIN_MITER;
      line.iEndCap = ENDCAP_SQUARE;
      // Wide lines are geometric and take their width as a float in `elWidth.e`. A width of 1
      // stays cosmetic and uses the integer member `elWidth.l` of the same union, so the flag and
      // the member have to change together.
      if (penWidth > 1) {
        line.fl = LA_GEOMETRIC;
        line.elWidth.e = FLOATL(penWidth);
        line.iEndCap = ENDCAP_ROUND;
        line.iJoin = JOIN_ROUND;
      } else {
        line.elWidth.l = 1;
        line.iEndCap = ENDCAP_BUTT;
      }
      ok = EngStrokePath(so, path, pco, nullptr, brush, nullptr, &line, m);
    }
  }
  // Any of the three may have failed on its own, so each is released by its own test.
  if (path) EngDeletePath(path);
  if (pco) EngDeleteClip(pco);
  if (brush) DeleteBrush(brush);
  return ok != FALSE;
}

// The corners run round the rectangle in order, without repeating the first: closing the figure
// adds the last edge.
std::vector<PointD> RectFigure(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

// The colour a brush fills with; false for the null brush. Shapes fill with
// a hatch brush's colour (and black for a pattern); FillRect tiles them.
bool BrushColour(HGDIOBJ handle, COLORREF& colour) {
  // A handle that is no brush and a null brush both give false. FillRect and FrameRect look the
  // handle up again to tell an error from a brush that paints nothing.
  auto brush = FindGdiObject(handle, OBJ_BRUSH);
  if (!brush || brush->brush.lbStyle == BS_NULL) return false;
  colour = brush->brush.lbColor;
  if (brush->brush.lbStyle == BS_PATTERN) colour = RGB(0, 0, 0);
  return true;
}

// The pen's colour and width; false for the null pen.
bool PenOf(DeviceContext& dc, COLORREF& colour, int& width) {
  auto pen = FindGdiObject(dc.state.pen, OBJ_PEN);
  if (!pen || pen->pen.lopnStyle == PS_NULL) return false;
  colour = pen->pen.lopnColor;
  // Width 0, which the stock pens have, means the thinnest line. Raising it to 1 also keeps
  // PaintFigures from taking the pen for a fill.
  width = std::max<int>(1, pen->pen.lopnWidth.x);
  return true;
}

// Takes the context's coordinates and maps both corners to the surface. The right and bottom edges
// are mapped as edges, not as last pixels, so they stay exclusive. An empty or reversed rectangle
// succeeds without painting.
bool FillRectWith(DeviceContext& dc, const RECT& r, COLORREF colour, int mix) {
  if (r.left >= r.right || r.top >= r.bottom) return true;
  POINTL a = DcToSurface(dc, r.left, r.top), b = DcToSurface(dc, r.right, r.bottom);
  return PaintFigures(dc, {RectFigure(a.x, a.y, b.x, b.y)}, true, colour, mix, 0);
}

// A frame of the given thickness inside the rectangle.
bool FrameWith(DeviceContext& dc, const RECT& r, int width, COLORREF colour, int mix) {
  // Half of each side, rounded up, caps the thickness: a rectangle 5 wide allows 3, so a thick
  // frame fills it and does not reach outside. An empty rectangle gives 0 and paints nothing.
  int w = std::min({width, int(r.right - r.left + 1) / 2, int(r.bottom - r.top + 1) / 2});
  if (w <= 0) return true;
  // The side strips start below the top strip and end above the bottom one, so they do not paint
  // the corners again; with a mix such as R2_NOT a second pass would undo the first. The first
  // failure stops the rest.
  return FillRectWith(dc, {r.left, r.top, r.right, r.top + w}, colour, mix) &&
         FillRectWith(dc, {r.left, r.bottom - w, r.right, r.bottom}, colour, mix) &&
         FillRectWith(dc, {r.left, r.top + w, r.left + w, r.bottom - w}, colour, mix) &&
         FillRectWith(dc, {r.right - w, r.top + w, r.right, r.bottom - w}, colour, mix);
}

// A closed figure filled with the brush and outlined with the pen.
bool FillAndOutline(DeviceContext& dc, const std::vector<PointD>& figure) {
  COLORREF fill = 0, line = 0;
  int width = 0;
  bool ok = true;
  // The fill comes first so that the outline lies on top of it. A null brush or null pen just
  // skips its step, and a failed fill also skips the outline.
  if (BrushColour(dc.state.brush, fill)) ok = PaintFigures(dc, {figure}, true, fill, dc.state.rop2, 0);
  if (PenOf(dc, line, width)) ok = ok && PaintFigures(dc, {figure}, true, line, dc.state.rop2, width);
  return ok;
}

std::vector<PointD> EllipseFigure(const DeviceContext& dc, int left, int top, int right, int bottom) {
  POINTL a = DcToSurface(dc, left, top), b = DcToSurface(dc, right, bottom);
  // The half pixel taken off centre and radius makes the curve run through the middle of the
  // outermost pixels: edges 0 and 10 give centre 4.5 and radius 4.5, so it spans 0 to 9.
  double cx = (a.x + b.x) / 2.0 - 0.5, cy = (a.y + b.y) / 2.0 - 0.5;
  double rx = (b.x - a.x) / 2.0 - 0.5, ry = (b.y - a.y) / 2.0 - 0.5;
  // Larger ellipses get more segments, within 16 to 256: a radius of 49.5 gives 99, a radius of
  // 4.5 is raised to 16.
  int steps = std::clamp(int(std::max(rx, ry) * 2), 16, 256);
  std::vector<PointD> f;
  for (int i = 0; i < steps; ++i) {
    double t = 2 * M_PI * i / steps;
    f.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return f;
}

// Converts to the form kept in the context's path, still in surface coordinates, so a later change
// of the context's mapping does not move stored figures.
PathFigureF ToPathFigure(const std::vector<PointD>& points, bool closed) {
  PathFigureF f;
  f.closed = closed;
  for (const PointD& p : points) f.points.push_back({Fix(p.x), Fix(p.y)});
  return f;
}

// The arc's points from the start angle counter-clockwise (as seen) to the end.
std::vector<PointD> ArcFigure(const DeviceContext& dc, int left, int top, int right, int bottom, int xs, int ys, int xe,
                              int ye) {
  POINTL a = DcToSurface(dc, left, top), b = DcToSurface(dc, right, bottom);
  double cx = (a.x + b.x) / 2.0 - 0.5, cy = (a.y + b.y) / 2.0 - 0.5;
  double rx = std::abs(b.x - a.x) / 2.0 - 0.5, ry = std::abs(b.y - a.y) / 2.0 - 0.5;
  // The start and end points only give directions from the centre; they need not lie on the curve.
  POINTL s = DcToSurface(dc, xs, ys), e = DcToSurface(dc, xe, ye);
  // Angles with y up, so that counter-clockwise grows them.
  double from = std::atan2(-(s.y - cy), s.x - cx), to = std::atan2(-(e.y - cy), e.x - cx);
  double sweep = to - from;
  // An end at or behind the start goes on round: from 90 degrees to 0 is -90, which becomes 270.
  // Equal directions give the whole ellipse.
  if (sweep <= 1e-9) sweep += 2 * M_PI;
  // Radius times angle is the arc's length, so this is about one segment per pixel: radius 49.5
  // over a quarter turn gives 77.
  int steps = std::clamp(int(std::max(rx, ry) * sweep), 8, 256);
  std::vector<PointD> f;
  // Both ends are included, unlike in EllipseFigure, because this figure may stay open.
  for (int i = 0; i <= steps; ++i) {
    double t = from + sweep * i / steps;
    // The angles have y up while the surface has y down, hence the minus.
    f.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
  return f;
}

}  // namespace

// True means that an open path has taken charge of the figure and the caller must not paint it.
// That holds for a figure of fewer than two points too, which is dropped.
bool AddPathFigure(DeviceContext& dc, PathFigureF figure) {
  if (!dc.pathOpen) return false;
  if (figure.points.size() > 1) dc.path.push_back(std::move(figure));
  return true;
}

// Works without a device context: region and colour are already in the surface's own coordinates
// and pixel format. The path is only the bounding rectangle; the clip made from the region gives
// the real shape.
bool FillSurfaceRegion(SURFOBJ* surface, const Region& region, ULONG colour, int mix) {
  if (!surface) return false;
  if (region.Empty()) return true;
  RECTL b = region.Bounds();
  PATHOBJ* path = MakePath({RectFigure(b.left, b.top, b.right, b.bottom)}, true);
  CLIPOBJ* pco = NewClip(region);
  BRUSHOBJ* brush = NewSolidBrush(colour);
  BOOL ok = path && pco && brush &&
            EngFillPath(surface, path, pco, brush, nullptr, MIX(mix) | MIX(mix) << 8, FP_ALTERNATEMODE);
  if (path) EngDeletePath(path);
  if (pco) EngDeleteClip(pco);
  if (brush) DeleteBrush(brush);
  return ok != FALSE;
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  // A small number stands for the system colour (index + 1).
  COLORREF colour = 0;
  // Numbers 1 to COLOR_INFOBK + 1 are colours, not handles: COLOR_WINDOW + 1 is 6 and reads colour
  // 5. Handles from the object table start far above that range, so the two cannot be confused.
  if (uintptr_t(brush) <= COLOR_INFOBK + 1 && brush) colour = GetSysColor(int(uintptr_t(brush)) - 1);
  else if (!BrushColour(brush, colour)) return FindGdiObject(brush, OBJ_BRUSH) ? 1 : Fail<int>(ERROR_INVALID_HANDLE, 0);
  // For a system colour number this finds nothing, and the plain fill below is used.
  auto o = FindGdiObject(brush, OBJ_BRUSH);
  if (o && o->brush.lbStyle != BS_SOLID) {
    // Hatches and patterns tile through the engine's blit.
    HGDIOBJ old = SelectObject(hdc, brush);
    BOOL ok = PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
    // The caller's brush was replaced only for the blit and has to come back whether or not it
    // succeeded.
    SelectObject(hdc, old);
    return ok ? 1 : 0;
  }
  return FillRectWith(*dc, *rect, colour, R2_COPYPEN) ? 1 : 0;
}

// Draws one unit thick in the brush's flat colour, even for a hatch or pattern, and ignores the
// context's own mix. A null brush counts as success.
WINBASEAPI int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  COLORREF colour = 0;
  if (!dc || !rect) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  if (!BrushColour(brush, colour)) return FindGdiObject(brush, OBJ_BRUSH) ? 1 : Fail<int>(ERROR_INVALID_HANDLE, 0);
  return FrameWith(*dc, *rect, 1, colour, R2_COPYPEN) ? 1 : 0;
}

// R2_NOT flips what is on the surface and ignores the colour, so a second call restores the
// pixels.
WINBASEAPI BOOL WINAPI InvertRect(HDC hdc, const RECT* rect) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return Fail(ERROR_INVALID_PARAMETER);
  return FillRectWith(*dc, *rect, 0, R2_NOT) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return Fail(ERROR_INVALID_PARAMETER);
  // A dotted frame that a second call takes away: every other pixel inverted.
  bool ok = true;
  // One counter runs through all four sides, so the dots keep alternating round the corners.
  int step = 0;
  auto dot = [&](LONG x, LONG y) {
    // The fill stands before `&& ok` so that later dots are still drawn after one fails.
    if (step++ % 2 == 0) ok = FillRectWith(*dc, RECT{x, y, x + 1, y + 1}, 0, R2_NOT) && ok;
  };
  // The sides go clockwise and each leaves out the corner already visited, as a pixel inverted
  // twice would vanish. A 4 by 3 rectangle visits 4 + 2 + 3 + 1 = 10 pixels and inverts 5. The
  // extra tests on the last two loops stop a single row or column from being walked twice.
  for (LONG x = rect->left; x < rect->right; ++x) dot(x, rect->top);
  for (LONG y = rect->top + 1; y < rect->bottom; ++y) dot(rect->right - 1, y);
  for (LONG x = rect->right - 2; x >= rect->left && rect->bottom - 1 > rect->top; --x) dot(x, rect->bottom - 1);
  for (LONG y = rect->bottom - 2; y > rect->top && rect->right - 1 > rect->left; --y) dot(rect->left, y);
  return ok ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  COLORREF fill = 0, line = 0;
  int width = 0;
  bool pen = PenOf(*dc, line, width);
  // The fill leaves out the frame, so no pixel gets both brush and pen, which would show with
  // mixes that combine with the surface. Edges 0 and 10 with a pen of 1 fill 1 to 9.
  int inset = pen ? width : 0;
  bool ok = true;
  if (BrushColour(dc->state.brush, fill))
    ok = FillRectWith(*dc, {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, fill, dc->state.rop2);
  if (pen) ok = ok && FrameWith(*dc, r, width, line, dc->state.rop2);
  return ok ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  auto figure = EllipseFigure(*dc, left, top, right, bottom);
  return FillAndOutline(*dc, figure) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                           int yEnd) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  auto figure = ArcFigure(*dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
  // The path test precedes the pen test: a figure is recorded even when the null pen is selected.
  if (AddPathFigure(*dc, ToPathFigure(figure, false))) return TRUE;
  COLORREF colour = 0;
  int width = 0;
  if (!PenOf(*dc, colour, width)) return TRUE;
  return PaintFigures(*dc, {figure}, false, colour, dc->state.rop2, width) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI BeginPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  // Any earlier path is lost, finished or not.
  dc->path.clear();
  dc->pathOpen = true;
  return TRUE;
}

// Only stops the recording; the figures stay in the context for StrokePath.
WINBASEAPI BOOL WINAPI EndPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  if (!dc->pathOpen) return Fail(ERROR_CAN_NOT_COMPLETE);
  dc->pathOpen = false;
  return TRUE;
}

WINBASEAPI BOOL WINAPI AbortPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  dc->pathOpen = false;
  dc->path.clear();
  return TRUE;
}

WINBASEAPI BOOL WINAPI StrokePath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  // The path must be ended first. With no figures stored the call succeeds and paints nothing.
  if (dc->pathOpen) return Fail(ERROR_CAN_NOT_COMPLETE);
  std::vector<PathFigureF> figures = std::move(dc->path);
  // The path is used up even if the pen is null or a figure fails.
  dc->path.clear();
  COLORREF colour = 0;
  int width = 0;
  if (!PenOf(*dc, colour, width)) return TRUE;
  bool ok = true;
  for (const PathFigureF& f : figures) {
    std::vector<PointD> points;
    for (const POINTFIX& p : f.points) points.push_back({p.x / 16.0, p.y / 16.0});
    // Painting comes before `&& ok`, so one failure does not drop the remaining figures.
    ok = PaintFigures(*dc, {points}, f.closed, colour, dc->state.rop2, width) && ok;
  }
  return ok ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  if (old) *old = dc->state.position;
  // The position is kept in the context's coordinates and is mapped to the surface only when
  // LineTo draws.
  dc->state.position = {x, y};
  return TRUE;
}

// Neither reads nor moves the current position.
WINBASEAPI BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = FindDc(hdc);
  if (!dc || !points || count < 2) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<PointD> line;
  for (int i = 0; i < count; ++i) {
    POINTL p = DcToSurface(*dc, points[i].x, points[i].y);
    line.push_back({double(p.x), double(p.y)});
  }
  if (AddPathFigure(*dc, ToPathFigure(line, false))) return TRUE;
  COLORREF colour = 0;
  int width = 0;
  if (!PenOf(*dc, colour, width)) return TRUE;
  return PaintFigures(*dc, {line}, false, colour, dc->state.rop2, width) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  // The old position must be copied before the next line overwrites it. The position moves even if
  // drawing then fails, and in an open path each call adds a separate two-point figure.
  POINT line[2] = {dc->state.position, {x, y}};
  dc->state.position = {x, y};
  return Polyline(hdc, line, 2);
}

// The closing edge is implied. Filling alternates, so the middle of a five-pointed star drawn in
// one stroke stays empty.
WINBASEAPI BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count) {
  auto dc = FindDc(hdc);
  if (!dc || !points || count < 2) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<PointD> figure;
  for (int i = 0; i < count; ++i) {
    POINTL p = DcToSurface(*dc, points[i].x, points[i].y);
    figure.push_back({double(p.x), double(p.y)});
  }
  return FillAndOutline(*dc, figure) ? TRUE : FALSE;
}

WINBASEAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<COLORREF>(ERROR_INVALID_HANDLE, CLR_INVALID);
  if (!FillRectWith(*dc, {x, y, x + 1, y + 1}, colour, R2_COPYPEN)) return CLR_INVALID;
  // Reads the pixel back, so the result is the colour the surface could hold, which may differ
  // from the one asked for.
  return GetPixel(hdc, x, y);
}

WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  SURFOBJ* so = dc ? DcSurface(*dc) : nullptr;
  if (!so || !so->pvScan0) return CLR_INVALID;
  POINTL p = DcToSurface(*dc, x, y);
  Region clip = DcClipRegion(*dc);
  // The clip is compared in surface coordinates, after mapping. A pixel outside it yields
  // CLR_INVALID and is not read.
  if (IntersectRegions(clip, RegionFromRectangles({RECTL{p.x, p.y, p.x + 1, p.y + 1}})).Empty()) return CLR_INVALID;
  ULONG v = SurfacePixel(so, p.x, p.y);
  return ColourOfSurface(so, v);
}

}  // extern "C"
