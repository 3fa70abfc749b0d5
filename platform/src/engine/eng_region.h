// Regions and the clip objects built on them (internal). A region is a list
// of y-bands, each a run of rows with the same sorted, disjoint x-intervals;
// bands are sorted, disjoint, and never two equal neighbours.
#pragma once
#include <vector>
#include "raster/raster.h"
#include "winddi.h"

namespace zolp {

struct RegionBand {
  LONG top, bottom;                       // rows top to bottom - 1
  std::vector<std::pair<LONG, LONG>> xs;  // [left, right) intervals
};

struct Region {
  std::vector<RegionBand> bands;

  bool Empty() const { return bands.empty(); }
  RECTL Bounds() const;
  size_t RectangleCount() const;
  // The region's rectangles top-down, left to right.
  std::vector<RECTL> Rectangles() const;
};

// The union of rectangles (empty ones ignored; edges in any order).
Region RegionFromRectangles(const std::vector<RECTL>& rects);
// Adds the row below the region's last one: its [left, right) spans, in any
// order, are sorted and merged in place; a row like the last band's widens
// that band, so that a shape's rows cost no allocation while they repeat.
// `spans` is left for the caller to clear and refill.
void AddRegionRow(Region& region, LONG row, std::vector<std::pair<LONG, LONG>>& spans);
Region IntersectRegions(const Region& a, const Region& b);

// A clip object over a region: trivial (no region), a rectangle or complex.
// Each clip gets a new iUniq, never 0.
CLIPOBJ* NewClip(const Region& region);
CLIPOBJ* NewRectangleClip(const RECTL& rect);
// The region a clip stands for, or null for a trivial clip or a foreign object.
const Region* ClipRegion(const CLIPOBJ* clip);
// The rectangles the raster library may draw in under a clip object: all
// for none or a trivial clip, the bounds of a rectangle clip, the region's
// rectangles of a complex one.
RasterClip RasterClipOf(const CLIPOBJ* clip);
// How many rectangles CLIPOBJ_bEnum hands out at most per call.
constexpr ULONG kClipEnumBatch = 20;

}  // namespace zolp
