// Regions as y-banded rectangle lists, and the clip objects that carry them
// to the driver with their rectangle enumeration and outline path.
#include "eng_region.h"
#include <algorithm>
#include <atomic>
#include "eng_objects.h"
#include "winbase.h"

namespace zolp {

namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// The spans sorted and merged in place into disjoint intervals (empty ones
// dropped), so that a caller's buffer is reused row after row.
void NormalizeSpans(Spans& xs) {
  std::sort(xs.begin(), xs.end());
  size_t kept = 0;
  // Spans are written back at or before the place being read, so no unread one is lost. Touching
  // spans merge too: {0,5}, {5,8}, {9,9}, {12,14} become {0,8}, {12,14}.
  for (const auto& s : xs) {
    if (s.first >= s.second) continue;
    if (kept > 0 && s.first <= xs[kept - 1].second)
      xs[kept - 1].second = std::max(xs[kept - 1].second, s.second);
    else
      xs[kept++] = s;
  }
  xs.resize(kept);
}

// Both lists must be sorted and disjoint, and the result is too. The span that ends first is
// passed over, as it can meet nothing further: {0,10}, {20,30} with {5,25} gives {5,10}, {20,25}.
Spans IntersectSpans(const Spans& a, const Spans& b) {
  Spans out;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    LONG l = std::max(a[i].first, b[j].first), r = std::min(a[i].second, b[j].second);
    if (l < r) out.emplace_back(l, r);
    (a[i].second < b[j].second) ? ++i : ++j;
  }
  return out;
}

// Appends a band, joining it to the last one when they touch and match;
// `xs` is moved from only when it becomes a band of its own.
void AddBand(Region& r, LONG top, LONG bottom, Spans&& xs) {
  // Dropping empty bands keeps at least one span in each band, which Region::Bounds relies on.
  if (top >= bottom || xs.empty()) return;
  // Bands must arrive from top to bottom. Rows 3 and 4 with equal spans end up as one band from 3
  // to 5.
  if (!r.bands.empty() && r.bands.back().bottom == top && r.bands.back().xs == xs) {
    r.bands.back().bottom = bottom;
    return;
  }
  r.bands.push_back({top, bottom, std::move(xs)});
}

// The engine's clip object: the public record first, so the driver's
// pointer is the object's.
struct EngineClip {
  CLIPOBJ co{};
  Region region;
  std::vector<RECTL> enumeration;  // from CLIPOBJ_cEnumStart
  size_t next = 0;
};

LiveObjects<EngineClip>& Clips() {
  static auto* s = new LiveObjects<EngineClip>();
  return *s;
}
// Atomic, so clips made on different threads draw different numbers.
std::atomic<ULONG> g_nextUniq{1};

EngineClip* FindClip(const CLIPOBJ* clip) { return Clips().Find(clip); }
EngineClip* Register(EngineClip* c) { return Clips().Add(c); }

ULONG NextUniq() {
  ULONG u = g_nextUniq++;
  // Zero is skipped when the counter wraps round.
  return u ? u : g_nextUniq++;
}

// Sets the clip's complexity and bounds from its region.
void Describe(EngineClip* c) {
  const Region& r = c->region;
  c->co.iUniq = NextUniq();
  c->co.iMode = TC_RECTANGLES;
  c->co.fjOptions = 0;
  if (r.Empty()) {
    // Clips everything away: a complex clip with no rectangles.
    c->co.rclBounds = {0, 0, 0, 0};
    // Marking it complex makes RasterClipOf use the region's empty list, so nothing is painted.
    c->co.iDComplexity = DC_COMPLEX;
    c->co.iFComplexity = FC_COMPLEX;
    return;
  }
  c->co.rclBounds = r.Bounds();
  bool one = r.bands.size() == 1 && r.bands[0].xs.size() == 1;
  c->co.iDComplexity = one ? DC_RECT : DC_COMPLEX;
  // Two to four rectangles count as FC_RECT4, more as FC_COMPLEX.
  c->co.iFComplexity = one ? FC_RECT : (r.RectangleCount() <= 4 ? FC_RECT4 : FC_COMPLEX);
}

}  // namespace

RECTL Region::Bounds() const {
  if (bands.empty()) return {0, 0, 0, 0};
  // Top and bottom are final at once because bands run downwards; left and right need a look at
  // every band, whose outermost spans are its first and last.
  RECTL b{bands.front().xs.front().first, bands.front().top, bands.front().xs.back().second, bands.back().bottom};
  for (const RegionBand& band : bands) {
    b.left = std::min(b.left, band.xs.front().first);
    b.right = std::max(b.right, band.xs.back().second);
  }
  return b;
}

size_t Region::RectangleCount() const {
  size_t n = 0;
  for (const RegionBand& band : bands) n += band.xs.size();
  return n;
}

std::vector<RECTL> Region::Rectangles() const {
  std::vector<RECTL> out;
  out.reserve(RectangleCount());
  for (const RegionBand& band : bands)
    for (const auto& x : band.xs) out.push_back({x.first, band.top, x.second, band.bottom});
  return out;
}

// Cuts the plane at every top and bottom edge and collects the spans between neighbouring cuts.
// {0,0,10,10} and {5,5,15,15} are cut at 0, 5, 10 and 15, giving the spans {0,10}, {0,15} and
// {5,15} from top to bottom. Overlapping and repeated rectangles are therefore harmless.
Region RegionFromRectangles(const std::vector<RECTL>& rects) {
  std::vector<RECTL> ordered;
  std::vector<LONG> edges;
  for (RECTL r : rects) {
    // Reversed corners are put in order, and rectangles without area are left out.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left == r.right || r.top == r.bottom) continue;
    ordered.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::sort(ordered.begin(), ordered.end(), [](const RECTL& a, const RECTL& b) { return a.top < b.top; });
  Region region;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    LONG top = edges[e], bottom = edges[e + 1];
    Spans xs;
    for (const RECTL& r : ordered) {
      // Sorted by top, so no later rectangle can reach this strip either.
      if (r.top > top) break;
      // No edge lies inside a strip, so a rectangle covers its full height or none of it.
      if (r.bottom >= bottom) xs.emplace_back(r.left, r.right);
    }
    NormalizeSpans(xs);
    AddBand(region, top, bottom, std::move(xs));
  }
  return region;
}

// Rows must be added in increasing order. `spans` is sorted, merged and perhaps moved from, so the
// caller has to clear it before filling it for the next row.
void AddRegionRow(Region& region, LONG row, Spans& spans) {
  NormalizeSpans(spans);
  AddBand(region, row, row + 1, std::move(spans));
}

Region IntersectRegions(const Region& a, const Region& b) {
  Region out;
  size_t i = 0, j = 0;
  while (i < a.bands.size() && j < b.bands.size()) {
    const RegionBand& x = a.bands[i];
    const RegionBand& y = b.bands[j];
    LONG top = std::max(x.top, y.top), bottom = std::min(x.bottom, y.bottom);
    // AddBand rejoins neighbouring strips whose intersections turn out equal.
    if (top < bottom) AddBand(out, top, bottom, IntersectSpans(x.xs, y.xs));
    (x.bottom < y.bottom) ? ++i : ++j;
  }
  return out;
}

// The clip keeps its own copy of the region and belongs to the caller, who frees it with
// EngDeleteClip. Null means no memory; the last error is left to the caller.
CLIPOBJ* NewClip(const Region& region) {
  auto* c = new (std::nothrow) EngineClip();
  if (!c) return nullptr;
  c->region = region;
  Describe(c);
  return &Register(c)->co;
}

CLIPOBJ* NewRectangleClip(const RECTL& rect) { return NewClip(RegionFromRectangles({rect})); }

// Null stands for a trivial clip as well as for one that is not live. The pointer is into the clip
// and ends with it.
const Region* ClipRegion(const CLIPOBJ* clip) {
  EngineClip* c = FindClip(clip);
  return c && c->co.iDComplexity != DC_TRIVIAL ? &c->region : nullptr;
}

RasterClip RasterClipOf(const CLIPOBJ* clip) {
  RasterClip out;
  if (!clip || clip->iDComplexity == DC_TRIVIAL) return out;
  out.all = false;
  // Only complex clips need the lookup; a rectangular one is fully told by its bounds, which also
  // serve for a complex clip that is not live.
  const Region* region = clip->iDComplexity == DC_COMPLEX ? ClipRegion(clip) : nullptr;
  if (region) out.rects = region->Rectangles();
  else out.rects.push_back(clip->rclBounds);
  return out;
}

}  // namespace zolp

using zolp::EngineClip;

CLIPOBJ* WINAPI EngCreateClip() {
  auto* c = new (std::nothrow) EngineClip();
  if (!c) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A new clip limits nothing: its region stays empty, but the trivial complexity keeps ClipRegion
  // from handing that out as a clip that hides everything.
  c->co.iDComplexity = DC_TRIVIAL;
  c->co.iFComplexity = FC_RECT;
  c->co.iMode = TC_RECTANGLES;
  return &zolp::Register(c)->co;
}

VOID WINAPI EngDeleteClip(CLIPOBJ* pco) { zolp::Clips().Delete(pco); }

// Takes a copy of the rectangles for CLIPOBJ_bEnum to hand out and starts it from the beginning.
// ULONG(-1) answers an unknown clip or any type other than CT_RECTANGLES.
ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG iType, ULONG iDirection, ULONG cLimit) {
  EngineClip* c = zolp::FindClip(pco);
  if (!c || iType != CT_RECTANGLES) return ULONG(-1);
  c->enumeration.clear();
  c->next = 0;
  // Halving the limits keeps the rectangle's width and height at 2147483647, which still fits a
  // LONG.
  if (c->co.iDComplexity == DC_TRIVIAL) {
    // The whole plane as far as a driver can draw.
    c->enumeration.push_back({LONG(0x80000000) / 2, LONG(0x80000000) / 2, 0x7FFFFFFF / 2, 0x7FFFFFFF / 2});
  } else {
    c->enumeration = c->region.Rectangles();
  }
  // Bands are kept top-down, left to right; the other orders reverse them.
  bool leftward = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
  bool upward = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
  auto& e = c->enumeration;
  // The vertical order decides first, then the horizontal: CD_LEFTDOWN goes from the top band down
  // and from right to left within each.
  std::stable_sort(e.begin(), e.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return upward ? a.top > b.top : a.top < b.top;
    return leftward ? a.left > b.left : a.left < b.left;
  });
  // A limit of zero means none. Past the limit only the count is withheld; the rectangles are
  // still ready to be enumerated.
  if (cLimit && e.size() > cLimit) return ULONG(-1);
  return ULONG(e.size());
}

// TRUE means more rectangles remain, so the last batch comes with FALSE and its count must still
// be used.
BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  EngineClip* c = zolp::FindClip(pco);
  auto* out = reinterpret_cast<ENUMRECTS*>(pul);
  if (!c || !out || cj < sizeof(ULONG)) return FALSE;
  // The size check above keeps this subtraction from wrapping. A buffer of 36 bytes has 4 for the
  // count and room for two rectangles of 16.
  size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  if (room > zolp::kClipEnumBatch) room = zolp::kClipEnumBatch;
  size_t left = c->enumeration.size() - c->next;
  size_t n = std::min(room, left);
  for (size_t i = 0; i < n; ++i) out->arcl[i] = c->enumeration[c->next + i];
  out->c = ULONG(n);
  c->next += n;
  return c->next < c->enumeration.size();
}

// The new path belongs to the caller, to be freed with EngDeletePath. A trivial clip has no
// outline and is refused like an unknown one.
PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  const zolp::Region* region = zolp::ClipRegion(pco);
  if (!region) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  PATHOBJ* path = EngCreatePath();
  if (!path) return nullptr;
  // One closed figure per rectangle: they never overlap, so either fill rule
  // gives the region.
  for (const RECTL& r : region->Rectangles()) {
    // Pixels become 28.4 fixed point, 16 units each. Columns 2 to 5 turn into 32 to 80, which the
    // path fill rounds back to pixels 2, 3 and 4, the same ones the clip holds.
    POINTFIX corners[3] = {{r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16}, {r.left * 16, r.bottom * 16}};
    if (!PATHOBJ_bMoveTo(path, {r.left * 16, r.top * 16}) || !PATHOBJ_bPolyLineTo(path, corners, 3) ||
        !PATHOBJ_bCloseFigure(path)) {
      // The half-built path is freed here, as the caller gets only null.
      EngDeletePath(path);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  return path;
}
