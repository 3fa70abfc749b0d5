// A page's display list played through a driver: each shape becomes the
// engine objects of a path call (path, brushes, line attributes, clip,
// transform) handed to the driver's hook when its surface hooks the call,
// else to the engine's own path drawing.
#include "driver_host.h"
#include "eng_objects.h"
#include "eng_owners.h"
#include "eng_region.h"
#include "winbase.h"

namespace zolp {

namespace {

// Plays a display list one shape at a time. HostDrawShape builds a path, clip, brushes and
// transform for the shape, fills in the line attributes, and passes them to the driver's hook or
// to the matching Eng call. While a band plays, the path and the clip are both moved by the band
// origin, so the same page coordinates serve every band. Coordinates inside figures are fixed
// point with 16 units to the pixel, while clips and offsets are in whole pixels. VectorTestPage
// supplies a sample list.
typedef BOOL (*StrokePathProc)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
typedef BOOL (*FillPathProc)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
typedef BOOL (*StrokeAndFillPathProc)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                      POINTL*, MIX, FLONG);

// The surface must have asked for the call through its hook flag; an entry in the driver's table
// alone is not enough. A flag whose table slot is empty also gives null, so the engine draws the
// shape.
template <class T>
T HookOf(const DeviceContextHost& dc, ULONG index, FLONG hook) {
  if (!dc.driver || !(HostSurfaceHooks(dc) & hook)) return nullptr;
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(dc.driver->hooks[index]));
}

// The shape's path, moved by the offset (in pixels).
PATHOBJ* BuildPath(const PageShape& shape, POINTL offset) {
  PATHOBJ* path = EngCreatePath();
  if (!path) return nullptr;
  for (const ShapeFigure& f : shape.figures) {
    // An empty figure has no start point, and front() below needs one.
    if (f.points.empty()) continue;
    std::vector<POINTFIX> points = f.points;
    // The offset is in pixels and the points in sixteenths: a band starting at y 256 takes 4096
    // off each y.
    for (POINTFIX& p : points) p.x -= offset.x * 16, p.y -= offset.y * 16;
    // The first point only positions the path; the others are line ends or, for curves, groups of
    // two control points and an end point.
    std::vector<POINTFIX> rest(points.begin() + 1, points.end());
    bool ok = PATHOBJ_bMoveTo(path, points.front()) &&
              (f.curves ? PATHOBJ_bPolyBezierTo(path, rest.data(), ULONG(rest.size()))
                        : PATHOBJ_bPolyLineTo(path, rest.data(), ULONG(rest.size()))) &&
              (!f.closed || PATHOBJ_bCloseFigure(path));
    // A partly built path is deleted here because the caller only ever receives a complete one.
    if (!ok) {
      EngDeletePath(path);
      return nullptr;
    }
  }
  return path;
}

// Pixels to fixed point with four fraction bits: Fix(3, 2) is {48, 32}.
POINTFIX Fix(LONG x, LONG y) { return {x * 16, y * 16}; }

}  // namespace

ShapeFigure RectangleFigure(const RECTL& r) {
  // Four sides, the last back to the start, as a closed polyline.
  return {{Fix(r.left, r.top), Fix(r.right, r.top), Fix(r.right, r.bottom), Fix(r.left, r.bottom), Fix(r.left, r.top)},
          false,
          true};
}

ShapeFigure EllipseFigure(const RECTL& r) {
  // Quarter arcs with control points at 0.5523 of the radius.
  FIX cx = (r.left + r.right) * 8, cy = (r.top + r.bottom) * 8;
  // Half the size times 16 is the size times 8, which keeps half pixels exact. A rectangle {0, 0,
  // 20, 10} gives centre 160, 80 and radii 160, 80; kx is then 88 and ky 44, the fractions being
  // cut off.
  FIX rx = (r.right - r.left) * 8, ry = (r.bottom - r.top) * 8;
  FIX kx = FIX(rx * 0.5523), ky = FIX(ry * 0.5523);
  // Thirteen points: the start at the right edge, then four triples that pass the bottom, left and
  // top edges and end on the start again.
  return {{{cx + rx, cy},
           {cx + rx, cy + ky},
           {cx + kx, cy + ry},
           {cx, cy + ry},
           {cx - kx, cy + ry},
           {cx - rx, cy + ky},
           {cx - rx, cy},
           {cx - rx, cy - ky},
           {cx - kx, cy - ry},
           {cx, cy - ry},
           {cx + kx, cy - ry},
           {cx + rx, cy - ky},
           {cx + rx, cy}},
          true,
          true};
}

BOOL HostDrawShape(DeviceContextHost& dc, const PageShape& shape) {
  SURFOBJ* surface = HostSurface(dc);
  if (!surface) return FALSE;
  // Outside a band the offset is zero, so page and surface coordinates are the same. HostClip
  // applies the same origin to the clip rectangles.
  PathOwner path(BuildPath(shape, dc.inBand ? dc.bandOrigin : POINTL{0, 0}));
  ClipOwner clip(HostClip(dc, shape.clip));
  BrushOwner fill(NewSolidBrush(shape.fillColour));
  BrushOwner stroke(NewSolidBrush(shape.strokeColour));
  XformOwner xform(NewXform(shape.transform));
  if (!path || !clip || !fill || !stroke || !xform) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::vector<FLOAT_LONG> style;
  for (FLOATL e : shape.style) {
    FLOAT_LONG v;
    // FLOAT_LONG holds either a float or a long, and the line type decides which is meant.
    // Geometric dashes keep their fraction; cosmetic ones are cut to whole numbers, so 2.7 becomes
    // 2.
    if (shape.lineFlags & LA_GEOMETRIC) v.e = e;
    else v.l = LONG(e);
    style.push_back(v);
  }
  LINEATTRS line{};
  // LA_STYLED follows from the dash list, so a shape need not set it itself.
  line.fl = shape.lineFlags | (style.empty() ? 0 : LA_STYLED);
  line.iJoin = shape.join;
  line.iEndCap = shape.cap;
  // A cosmetic line has width 1 here whatever the shape's width says.
  if (shape.lineFlags & LA_GEOMETRIC) line.elWidth.e = shape.width;
  else line.elWidth.l = 1;
  line.eMiterLimit = 10;
  line.cstyle = ULONG(style.size());
  // This points into the local vector, so style must not change or go out of scope before the draw
  // call below returns.
  line.pstyle = style.empty() ? nullptr : style.data();
  POINTL origin{0, 0};

  switch (shape.kind) {
    case PageShape::kFill:
      if (auto hook = HookOf<FillPathProc>(dc, INDEX_DrvFillPath, HOOK_FILLPATH))
        return hook(surface, path.get(), clip.get(), fill.get(), &origin, shape.mix, shape.fillMode);
      return EngFillPath(surface, path.get(), clip.get(), fill.get(), &origin, shape.mix, shape.fillMode);
    case PageShape::kStroke:
      if (auto hook = HookOf<StrokePathProc>(dc, INDEX_DrvStrokePath, HOOK_STROKEPATH))
        return hook(surface, path.get(), clip.get(), xform.get(), stroke.get(), &origin, &line, shape.mix);
      return EngStrokePath(surface, path.get(), clip.get(), xform.get(), stroke.get(), &origin, &line, shape.mix);
    case PageShape::kStrokeAndFill:
      if (auto hook = HookOf<StrokeAndFillPathProc>(dc, INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH))
        return hook(surface, path.get(), clip.get(), xform.get(), stroke.get(), &line, fill.get(), &origin, shape.mix,
                    shape.fillMode);
      return EngStrokeAndFillPath(surface, path.get(), clip.get(), xform.get(), stroke.get(), &line, fill.get(),
                                  &origin, shape.mix, shape.fillMode);
  }
  return FALSE;
}

// Shapes are drawn in list order, so later ones lie over earlier ones. The first failure ends the
// page, and what was drawn before it stays.
BOOL HostDrawPage(DeviceContextHost& dc, const std::vector<PageShape>& shapes) {
  for (const PageShape& s : shapes)
    if (!HostDrawShape(dc, s)) return FALSE;
  return TRUE;
}

std::vector<PageShape> VectorTestPage(LONG width, LONG height) {
  // The layout is in twentieths of the shorter side: a 600 by 800 page gives u = 30. The minimum
  // of 4 keeps shapes from collapsing on tiny pages, though they may then reach past the page
  // edge.
  LONG u = (width < height ? width : height) / 20;  // a grid unit
  if (u < 4) u = 4;
  std::vector<PageShape> page;
  PageShape frame;
  frame.kind = PageShape::kStroke;
  frame.figures = {RectangleFigure({u, u, width - u, height - u})};
  frame.strokeColour = 0x000000;
  page.push_back(frame);

  // The squares overlap between 4u and 6u. The alternate rule leaves that part empty, while the
  // winding rule fills it, since both squares run in the same direction.
  PageShape boxes;  // two squares filled with each rule
  boxes.kind = PageShape::kFill;
  boxes.figures = {RectangleFigure({2 * u, 2 * u, 6 * u, 6 * u}), RectangleFigure({4 * u, 4 * u, 8 * u, 8 * u})};
  boxes.fillColour = 0x0000FF;
  page.push_back(boxes);
  boxes.fillMode = FP_WINDINGMODE;
  // Moves the pair 8 units right for the second rule; the factor 16 is needed as these points are
  // already fixed point.
  for (auto& f : boxes.figures)
    for (auto& p : f.points) p.x += 8 * u * 16;
  boxes.fillColour = 0x00FF00;
  page.push_back(boxes);

  PageShape ellipse;
  ellipse.kind = PageShape::kStrokeAndFill;
  ellipse.figures = {EllipseFigure({2 * u, 10 * u, 12 * u, 16 * u})};
  ellipse.fillColour = 0xFFCC00;
  ellipse.strokeColour = 0x000000;
  ellipse.lineFlags = LA_GEOMETRIC;
  ellipse.width = FLOATL(u / 8 + 1);
  page.push_back(ellipse);

  PageShape dashed;
  dashed.kind = PageShape::kStroke;
  dashed.figures = {{{Fix(2 * u, 18 * u), Fix(width - 2 * u, 18 * u)}, false, false}};
  // With no LA_GEOMETRIC flag, these lengths are passed on as whole numbers.
  dashed.style = {3, 1};
  page.push_back(dashed);

  // Copying keeps the stroke kind and colour. The dashes must be cleared, or HostDrawShape would
  // style this line too.
  PageShape wide = dashed;
  wide.style.clear();
  wide.lineFlags = LA_GEOMETRIC;
  wide.width = FLOATL(u / 4 + 1);
  wide.join = JOIN_MITER;
  wide.cap = ENDCAP_SQUARE;
  // An open line with a corner at (17u, 8u), so both the miter join and the square end caps come
  // into play.
  wide.figures = {{{Fix(14 * u, 2 * u), Fix(17 * u, 8 * u), Fix(width - 2 * u, 2 * u)}, false, false}};
  page.push_back(wide);

  PageShape clipped;  // a fill seen through two windows
  clipped.kind = PageShape::kFill;
  clipped.figures = {EllipseFigure({12 * u, 10 * u, width - 2 * u, 17 * u})};
  // The gap between the windows, from 14u to 15u, must stay unpainted, and the second window is
  // shorter than the first.
  clipped.clip = {{12 * u, 10 * u, 14 * u, 17 * u}, {15 * u, 11 * u, width - 2 * u, 13 * u}};
  clipped.fillColour = 0x808080;
  page.push_back(clipped);
  return page;
}

}  // namespace zolp
