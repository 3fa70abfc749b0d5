// The engine's own path drawing: a path is flattened, scan-converted into a
// region of whole pixels (pixel centres on integer coordinates) and clipped;
// a bitmap gets its pixels painted with the mix, a device surface gets one
// blit of the brush through the region, made by the driver's DrvBitBlt. A
// stroke is the fill (nonzero winding) of its segments widened to the pen's
// width with the pen's joins and caps; style arrays are not applied.
#include <algorithm>
#include <cmath>
#include <vector>
#include "eng_brush.h"
#include "eng_objects.h"
#include "eng_path.h"
#include "eng_region.h"
#include "eng_xform.h"
#include "winbase.h"

namespace zolp {

namespace {

struct Point {
  double x, y;
};
using Polygon = std::vector<Point>;

struct Polyline {
  std::vector<Point> points;
  bool closed;
};

Point ToPixels(const POINTFIX& p) { return {p.x / 16.0, p.y / 16.0}; }

// Curves as line runs: more steps for longer control polygons, at most 32.
void AddCurve(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3) {
  double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                  std::hypot(p3.x - p2.x, p3.y - p2.y);
  int steps = std::clamp(int(length / 8.0), 1, 32);
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps, u = 1 - t;
    out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                   u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

bool Flatten(PATHOBJ* path, std::vector<Polyline>& out) {
  const std::vector<PathFigure>* figures = PathFigures(path);
  if (!figures) return false;
  for (const PathFigure& f : *figures) {
    Polyline line{{ToPixels(f.start)}, f.closed};
    for (const PathRun& run : f.runs) {
      if (!run.curves) {
        for (const POINTFIX& p : run.points) line.points.push_back(ToPixels(p));
        continue;
      }
      for (size_t i = 0; i + 2 < run.points.size(); i += 3)
        AddCurve(line.points, line.points.back(), ToPixels(run.points[i]), ToPixels(run.points[i + 1]),
                 ToPixels(run.points[i + 2]));
    }
    out.push_back(std::move(line));
  }
  return true;
}

struct Edge {
  double x0, y0, x1, y1;
  int direction;
};

// The pixels whose centres lie inside the polygons, rows limited to `limit`.
Region ScanConvert(const std::vector<Polygon>& polygons, bool winding, const RECTL& limit) {
  std::vector<Edge> edges;
  double top = 1e18, bottom = -1e18;
  for (const Polygon& poly : polygons) {
    for (size_t i = 0; i < poly.size(); ++i) {
      Point a = poly[i], b = poly[(i + 1) % poly.size()];
      if (a.y == b.y) continue;
      int direction = a.y < b.y ? 1 : -1;
      if (a.y > b.y) std::swap(a, b);
      edges.push_back({a.x, a.y, b.x, b.y, direction});
      top = std::min(top, a.y);
      bottom = std::max(bottom, b.y);
    }
  }
  if (edges.empty()) return {};
  LONG first = std::max(limit.top, LONG(std::max(std::ceil(top), -1e9)));
  LONG last = std::min(limit.bottom, LONG(std::min(std::ceil(bottom), 1e9)));
  if (first >= last) return {};
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  Region region;
  std::vector<std::pair<LONG, LONG>> spans;
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  size_t nextEdge = 0;
  for (LONG y = first; y < last; ++y) {
    double yc = y;
    while (nextEdge < edges.size() && edges[nextEdge].y0 <= yc) active.push_back(&edges[nextEdge++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= yc; }),
                 active.end());
    crossings.clear();
    spans.clear();
    for (const Edge* e : active)
      crossings.push_back({e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->direction});
    std::sort(crossings.begin(), crossings.end());
    int count = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].second : 1;
      bool inside = winding ? count != 0 : (count & 1);
      if (!inside) continue;
      LONG from = std::max(limit.left, LONG(std::max(std::ceil(crossings[i].first), -1e9)));
      LONG to = std::min(limit.right, LONG(std::min(std::ceil(crossings[i + 1].first), 1e9)));
      if (from < to) spans.emplace_back(from, to);
    }
    AddRegionRow(region, y, spans);
  }
  return region;
}

// The pixels of a path that is one axis-aligned rectangle (four corners, the
// first perhaps repeated at the end), as ScanConvert finds them: columns
// ceil(left) to ceil(right) - 1 and rows likewise, limited to `limit`. False
// for any other path, which takes the scan conversion.
bool PlainRectangle(const std::vector<PathFigure>& figures, const RECTL& limit, Region& out) {
  if (figures.size() != 1 || figures[0].runs.size() != 1 || figures[0].runs[0].curves) return false;
  const std::vector<POINTFIX>& rest = figures[0].runs[0].points;
  POINTFIX corner[4] = {figures[0].start};
  if (rest.size() == 4 && (rest[3].x != corner[0].x || rest[3].y != corner[0].y)) return false;
  if (rest.size() != 3 && rest.size() != 4) return false;
  std::copy_n(rest.begin(), 3, corner + 1);
  // Sides alternate between horizontal and vertical, whichever comes first.
  bool acrossFirst = corner[0].y == corner[1].y;
  for (int i = 0; i < 4; ++i) {
    const POINTFIX& a = corner[i];
    const POINTFIX& b = corner[(i + 1) % 4];
    if (((i % 2 == 0) == acrossFirst) ? a.y != b.y : a.x != b.x) return false;
  }
  auto pixel = [](FIX v) { return LONG(std::ceil(v / 16.0)); };
  RECTL r{pixel(std::min(corner[0].x, corner[2].x)), pixel(std::min(corner[0].y, corner[2].y)),
          pixel(std::max(corner[0].x, corner[2].x)), pixel(std::max(corner[0].y, corner[2].y))};
  r = {std::max(r.left, limit.left), std::max(r.top, limit.top), std::min(r.right, limit.right),
       std::min(r.bottom, limit.bottom)};
  out = {};
  if (r.left < r.right && r.top < r.bottom) out.bands.push_back({r.top, r.bottom, {{r.left, r.right}}});
  return true;
}

// A polygon turned so that its signed area is positive: widened segments
// then add up under the nonzero rule instead of cancelling.
Polygon Oriented(Polygon p) {
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(p.begin(), p.end());
  return p;
}

Polygon Disc(Point c, double radius) {
  Polygon p;
  for (int i = 0; i < 16; ++i) {
    double a = i * M_PI / 8;
    p.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
  return p;
}

// The outline polygons of a stroke of the figures.
std::vector<Polygon> Widen(const std::vector<Polyline>& lines, double width, ULONG join, ULONG cap) {
  std::vector<Polygon> out;
  double h = width / 2;
  for (const Polyline& line : lines) {
    std::vector<Point> pts = line.points;
    if (line.closed && pts.size() > 1) pts.push_back(pts.front());
    size_t segments = pts.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
      Point a = pts[i], b = pts[i + 1];
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len == 0) continue;
      double ux = dx / len, uy = dy / len;
      bool open = !line.closed;
      // Square caps reach half the width past the figure's ends.
      if (open && cap == ENDCAP_SQUARE && i == 0) a = {a.x - ux * h, a.y - uy * h};
      if (open && cap == ENDCAP_SQUARE && i + 1 == segments) b = {b.x + ux * h, b.y + uy * h};
      double nx = -uy * h, ny = ux * h;
      out.push_back(Oriented({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
    }
    if (width <= 1) continue;
    for (size_t i = 0; i < pts.size(); ++i) {
      bool end = !line.closed && (i == 0 || i + 1 == pts.size());
      if (end) {
        if (cap == ENDCAP_ROUND) out.push_back(Disc(pts[i], h));
        continue;
      }
      if (line.closed && i + 1 == pts.size()) continue;  // the first point again
      if (join == JOIN_ROUND) {
        out.push_back(Disc(pts[i], h));
        continue;
      }
      // Bevel (and miter, drawn as a bevel): the triangle between the two
      // segments' outer corners.
      Point prev = i == 0 ? pts[pts.size() - 2] : pts[i - 1];
      Point next = pts[i + 1];
      auto normal = [&](Point from, Point to) {
        double l = std::hypot(to.x - from.x, to.y - from.y);
        return l == 0 ? Point{0, 0} : Point{-(to.y - from.y) / l * h, (to.x - from.x) / l * h};
      };
      Point n1 = normal(prev, pts[i]), n2 = normal(pts[i], next);
      Point c = pts[i];
      out.push_back(Oriented({c, {c.x + n1.x, c.y + n1.y}, {c.x + n2.x, c.y + n2.y}}));
      out.push_back(Oriented({c, {c.x - n1.x, c.y - n1.y}, {c.x - n2.x, c.y - n2.y}}));
    }
  }
  return out;
}

// ROP3 of each mix (R2_BLACK 1 to R2_WHITE 16) with the brush as pattern.
constexpr BYTE kMixRop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                               0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

ROP4 MixToRop4(MIX mix) {
  ULONG fg = mix & 0xFF, bg = (mix >> 8) & 0xFF;
  if (fg < 1 || fg > 16) fg = R2_COPYPEN;
  if (bg < 1 || bg > 16) bg = fg;
  return ROP4(kMixRop3[fg - 1]) | ROP4(kMixRop3[bg - 1]) << 8;
}

typedef BOOL (*BitBltProc)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                           POINTL*, ROP4);

// Fills the shape's region, clipped, with the brush on the surface.
BOOL PaintRegion(SURFOBJ* pso, Region region, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* origin, MIX mix) {
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    const Region* clip = ClipRegion(pco);
    region = IntersectRegions(region, clip ? *clip : RegionFromRectangles({pco->rclBounds}));
  }
  if (region.Empty()) return TRUE;
  if (pso->iType == STYPE_BITMAP) {
    // The brush through the region's rectangles with the mix's ROP.
    BlitRequest q;
    RasterBrush brush;
    if (!RasterFromSurface(pso, q.target) || !BrushRaster(pbo, q.target.format, origin, brush)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    q.targetRect = region.Bounds();
    q.brush = &brush;
    q.rop4 = MixToRop4(mix) & 0xFF;
    q.rop4 |= q.rop4 << 8;
    RasterClip clip;
    clip.all = false;
    clip.rects = region.Rectangles();
    return RasterBitBlt(q, clip) ? TRUE : FALSE;
  }
  auto blit = reinterpret_cast<BitBltProc>(reinterpret_cast<void (*)()>(FindDriverHook(pso, INDEX_DrvBitBlt)));
  if (!(SurfaceHooks(pso) & HOOK_BITBLT) || !blit) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  CLIPOBJ* shape = NewClip(region);
  if (!shape) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  RECTL bounds = shape->rclBounds;
  BOOL ok = blit(pso, nullptr, nullptr, shape, nullptr, &bounds, nullptr, nullptr, pbo, origin, MixToRop4(mix));
  EngDeleteClip(shape);
  return ok;
}

RECTL SurfaceRect(const SURFOBJ* pso) { return {0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy}; }

bool UsableCall(SURFOBJ* pso, PATHOBJ* ppo, BRUSHOBJ* pbo) {
  if (pso && ppo && pbo && PathFigures(ppo)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// The pen's width in device pixels: cosmetic pens are one pixel, geometric
// ones take the transform's mean scale.
double PenWidth(XFORMOBJ* pxo, const LINEATTRS* line) {
  if (!(line->fl & LA_GEOMETRIC)) return 1;
  XFORML m = XformMatrix(pxo);
  double w = line->elWidth.e * (std::fabs(m.eM11) + std::fabs(m.eM22)) / 2;
  return w < 1 ? 1 : w;
}

}  // namespace

}  // namespace zolp

BOOL WINAPI EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions) {
  if (!zolp::UsableCall(pso, ppo, pbo)) return FALSE;
  // Rectangles, the most of what is filled, skip the scan conversion.
  zolp::Region region;
  if (zolp::PlainRectangle(*zolp::PathFigures(ppo), zolp::SurfaceRect(pso), region))
    return zolp::PaintRegion(pso, std::move(region), pco, pbo, pptlBrushOrg, mix);
  std::vector<zolp::Polyline> lines;
  zolp::Flatten(ppo, lines);
  std::vector<zolp::Polygon> polygons;
  for (auto& l : lines)
    if (l.points.size() > 2) polygons.push_back(std::move(l.points));
  region = zolp::ScanConvert(polygons, flOptions & FP_WINDINGMODE, zolp::SurfaceRect(pso));
  return zolp::PaintRegion(pso, std::move(region), pco, pbo, pptlBrushOrg, mix);
}

BOOL WINAPI EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (!zolp::UsableCall(pso, ppo, pbo) || !plineattrs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<zolp::Polyline> lines;
  zolp::Flatten(ppo, lines);
  auto polygons = zolp::Widen(lines, zolp::PenWidth(pxo, plineattrs), plineattrs->iJoin, plineattrs->iEndCap);
  zolp::Region region = zolp::ScanConvert(polygons, true, zolp::SurfaceRect(pso));
  return zolp::PaintRegion(pso, region, pco, pbo, pptlBrushOrg, mix);
}

BOOL WINAPI EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions) {
  return EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
         EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}
