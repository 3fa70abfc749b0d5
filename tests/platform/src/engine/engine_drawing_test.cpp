// The engine's drawing objects: regions and clip enumeration, path building
// and enumeration, transforms, and the engine's own path drawing on bitmaps
// and on device surfaces without the driver's blit.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "engine/eng_brush.h"
#include "engine/eng_owners.h"
#include "engine/eng_path.h"
#include "engine/eng_region.h"
#include "engine/eng_xform.h"
#include "winbase.h"
#include "winddi.h"

namespace {

using Path = zolp::PathOwner;
using Clip = zolp::ClipOwner;

// Path points are in 28.4 fixed point, 16 units to the pixel.
POINTFIX Px(LONG x, LONG y) { return {x * 16, y * 16}; }

// Adds a closed square to the path it is given, or to a new one. The path is owned by value: it
// moves in and is returned, so a caller adding to its own path must take the result back. Corners
// run clockwise on the screen, and closing draws the fourth side.
Path Square(LONG left, LONG top, LONG size, Path p = Path(EngCreatePath())) {
  POINTFIX rest[] = {Px(left + size, top), Px(left + size, top + size), Px(left, top + size)};
  EXPECT_TRUE(PATHOBJ_bMoveTo(p.get(), Px(left, top)));
  EXPECT_TRUE(PATHOBJ_bPolyLineTo(p.get(), rest, 3));
  EXPECT_TRUE(PATHOBJ_bCloseFigure(p.get()));
  return p;
}

TEST(EngineRegion, UnionsAndIntersectionsStayBanded) {
  // Rows 0 to 5 hold 0-10 and 20-30, rows 5 to 10 hold the first two rectangles joined as 0-15,
  // and rows 10 to 15 hold 5-15. The list goes by band from the top and from left to right within
  // one, which is what the indexes below rely on.
  zolp::Region r = zolp::RegionFromRectangles({{0, 0, 10, 10}, {5, 5, 15, 15}, {20, 0, 30, 5}});
  std::vector<RECTL> rects = r.Rectangles();
  ASSERT_EQ(rects.size(), 4u);  // rows 0-5: two pieces; 5-10: one; 10-15: one
  EXPECT_EQ(rects[0].right, 10);
  EXPECT_EQ(rects[1].left, 20);
  EXPECT_EQ(rects[2].right, 15);
  EXPECT_EQ(r.Bounds().right, 30);
  // Cut to columns 8 to 22, the top rows keep 8-10 and 20-22, and both lower bands become 8-15, so
  // they join.
  zolp::Region i = zolp::IntersectRegions(r, zolp::RegionFromRectangles({{8, 0, 22, 20}}));
  EXPECT_EQ(i.RectangleCount(), 3u);  // rows 5-15 alike now: one band
  EXPECT_EQ(i.Bounds().left, 8);
  EXPECT_EQ(i.Bounds().bottom, 15);
  EXPECT_TRUE(zolp::IntersectRegions(r, zolp::RegionFromRectangles({{40, 40, 50, 50}})).Empty());
}

TEST(EngineClip, ComplexityAndEnumerationInBatches) {
  std::vector<RECTL> rows;
  // Each rectangle is one row high with an empty row after it, so no two can join and 45 stay. The
  // last is row 88, which makes the bounds end at 89.
  for (LONG y = 0; y < 45; ++y) rows.push_back({y, 2 * y, y + 3, 2 * y + 1});
  Clip clip(zolp::NewClip(zolp::RegionFromRectangles(rows)));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_NE(clip->iUniq, 0u);
  EXPECT_EQ(clip->rclBounds.bottom, 89);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 45u);
  // With a limit of 10 the 45 rectangles are too many, and the count comes back as -1.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), FALSE, CT_RECTANGLES, CD_ANY, 10), ULONG(-1));
  CLIPOBJ_cEnumStart(clip.get(), FALSE, CT_RECTANGLES, CD_LEFTUP, 0);
  // The layout that the enumeration writes: a count, then the rectangles. It has room for 50, so
  // the batches of 20 seen below are the engine's own limit and not the buffer's.
  struct {
    ULONG c;
    RECTL arcl[50];
  } batch;
  std::vector<ULONG> sizes;
  std::vector<RECTL> seen;
  bool more = true;
  while (more) {
    // The result says whether more is to come, not whether this batch holds anything. The last
    // batch arrives with FALSE and must still be collected.
    more = CLIPOBJ_bEnum(clip.get(), sizeof batch, reinterpret_cast<ULONG*>(&batch));
    sizes.push_back(batch.c);
    seen.insert(seen.end(), batch.arcl, batch.arcl + batch.c);
  }
  EXPECT_EQ(sizes, (std::vector<ULONG>{20, 20, 5}));
  EXPECT_EQ(seen.front().top, 88);  // bottom up
  Clip one(zolp::NewRectangleClip({5, 6, 7, 8}));
  EXPECT_EQ(one->iDComplexity, DC_RECT);
  Clip trivial(EngCreateClip());
  EXPECT_EQ(trivial->iDComplexity, DC_TRIVIAL);
  // A trivial clip limits nothing, so it has no outline to give.
  EXPECT_EQ(CLIPOBJ_ppoGetPath(trivial.get()), nullptr);
  // The outline: one closed figure per rectangle.
  Path outline(CLIPOBJ_ppoGetPath(clip.get()));
  ASSERT_TRUE(outline);
  EXPECT_EQ(zolp::PathFigures(outline.get())->size(), 45u);
  // Three lines for each rectangle; the closing side is not counted.
  EXPECT_EQ(outline->cCurves, 45u * 3);
}

TEST(EnginePath, BatchesCarryOneKindOfPointsWithTheirFlags) {
  Path p(EngCreatePath());
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.get(), Px(1, 2)));
  std::vector<POINTFIX> lines(40, Px(3, 4));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.get(), lines.data(), ULONG(lines.size())));
  std::vector<POINTFIX> curves(6, Px(50, -7));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p.get(), curves.data(), ULONG(curves.size())));
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(p.get(), curves.data(), 4));  // not whole curves
  ASSERT_TRUE(PATHOBJ_bCloseFigure(p.get()));
  // The path is moved into Square and comes back as a temporary; the swap puts it in p again.
  Square(100, 100, 10, std::move(p)).swap(p);
  // 40 lines, 6 curve points making 2 curves, and 3 lines of the square. The refused call added
  // nothing.
  EXPECT_EQ(p->cCurves, 40u + 2 + 3);
  EXPECT_TRUE(p->fl & PO_BEZIERS);

  PATHOBJ_vEnumStart(p.get());
  std::vector<std::pair<FLONG, ULONG>> batches;
  PATHDATA pd;
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(p.get(), &pd);
    batches.push_back({pd.flags, pd.count});
  }
  // The first run has 41 points, the start and 40 lines, and comes as 31 and 10. Curves cannot
  // share a batch with lines, so they begin a new one, and the end and close flags wait for the
  // batch that finishes the figure.
  const std::vector<std::pair<FLONG, ULONG>> expected = {
      {PD_BEGINSUBPATH | PD_RESETSTYLE, 31},  // the start and 30 lines
      {0, 10},
      {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 6},
      {PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH | PD_CLOSEFIGURE, 4},
  };
  EXPECT_EQ(batches, expected);
  RECTFX bounds;
  PATHOBJ_vGetBounds(p.get(), &bounds);
  // The left edge is the starting point's x of 1 pixel, the top comes from the curve points at -7,
  // and the right and bottom come from the square's far corner at 110.
  EXPECT_EQ(bounds.xLeft, 16);
  EXPECT_EQ(bounds.yTop, -7 * 16);
  EXPECT_EQ(bounds.xRight, 110 * 16);
  EXPECT_EQ(bounds.yBottom, 110 * 16);
}

TEST(EngineXform, Kinds) {
  // The members run eM11, eM12, eM21, eM22, eDx, eDy. Each case changes one thing from the
  // identity: a shift, a scale on both axes, then one off-diagonal term, which is enough to make
  // the transform general.
  const struct {
    XFORML m;
    ULONG kind;
  } cases[] = {{{1, 0, 0, 1, 0, 0}, GX_IDENTITY},
               {{1, 0, 0, 1, 5, 0}, GX_OFFSET},
               {{2, 0, 0, 3, 0, 0}, GX_SCALE},
               {{1, 0.5f, 0, 1, 0, 0}, GX_GENERAL}};
  for (const auto& c : cases) {
    XFORMOBJ* x = zolp::NewXform(c.m);
    XFORML out{};
    EXPECT_EQ(XFORMOBJ_iGetXform(x, &out), c.kind);
    EXPECT_EQ(out.eM22, c.m.eM22);
    zolp::DeleteXform(x);
  }
  XFORMOBJ stranger{};
  // An object that the engine did not make is answered with an error, not with a kind.
  EXPECT_EQ(XFORMOBJ_iGetXform(&stranger, nullptr), DDI_ERROR);
}

// A 24-bit top-down bitmap of 20 x 20 white pixels.
struct Bitmap {
  // A row is 20 pixels of 3 bytes, 60 in all, already a multiple of four and so without padding.
  // The handle must stay declared before the lock that uses it, as members are initialized in that
  // order.
  HBITMAP handle = EngCreateBitmap({20, 20}, 60, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(handle));
  Bitmap() { std::fill_n(static_cast<BYTE*>(so->pvBits), 20 * 60, 0xFF); }
  ~Bitmap() { EngDeleteSurface(reinterpret_cast<HSURF>(handle)); }
  DWORD At(LONG x, LONG y) const {
    // Steps by the surface's own row distance from its first scan line. The first byte goes to the
    // low bits, so the result compares directly with a brush colour such as 0x0000FF.
    const BYTE* p = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta + 3 * x;
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
  }
};

TEST(EnginePaint, FillsFollowTheirRuleOnBitmaps) {
  // The squares cover 2 to 10 and 6 to 14 and run the same way round. Their overlap is crossed
  // twice, which is even and so outside for the alternate rule, while the winding count of two is
  // inside.
  for (FLONG rule : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
    Bitmap bm;
    Path p = Square(2, 2, 8);
    Square(6, 6, 8, std::move(p)).swap(p);
    BRUSHOBJ* red = zolp::NewSolidBrush(0x0000FF);
    ASSERT_TRUE(EngFillPath(bm.so, p.get(), nullptr, red, nullptr, R2_COPYPEN, rule));
    EXPECT_EQ(bm.At(2, 2), 0x0000FFu);
    EXPECT_EQ(bm.At(13, 13), 0x0000FFu);
    EXPECT_EQ(bm.At(7, 7), rule == FP_WINDINGMODE ? 0x0000FFu : 0xFFFFFFu);  // the overlap
    EXPECT_EQ(bm.At(10, 2), 0xFFFFFFu);                                      // right edges are outside
    EXPECT_EQ(bm.At(14, 13), 0xFFFFFFu);
    EXPECT_EQ(bm.At(15, 15), 0xFFFFFFu);
    zolp::DeleteBrush(red);
  }
}

TEST(EnginePaint, StrokesClipsAndMixes) {
  Bitmap bm;
  Path line(EngCreatePath());
  POINTFIX to = Px(18, 5);
  ASSERT_TRUE(PATHOBJ_bMoveTo(line.get(), Px(1, 5)));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(line.get(), &to, 1));
  BRUSHOBJ* black = zolp::NewSolidBrush(0);
  LINEATTRS cosmetic{};
  // A cosmetic width is the whole number in the union; the geometric pen below uses its
  // floating-point member.
  cosmetic.elWidth.l = 1;
  Clip clip(zolp::NewRectangleClip({0, 0, 10, 20}));
  // The line runs along row 5 from column 1 to 18, but the clip ends at column 10.
  ASSERT_TRUE(EngStrokePath(bm.so, line.get(), clip.get(), nullptr, black, nullptr, &cosmetic, R2_COPYPEN));
  EXPECT_EQ(bm.At(5, 5), 0u);
  EXPECT_EQ(bm.At(5, 4), 0xFFFFFFu);
  EXPECT_EQ(bm.At(5, 6), 0xFFFFFFu);
  EXPECT_EQ(bm.At(12, 5), 0xFFFFFFu);  // clipped away
  // R2_NOT inverts what is there.
  Path box = Square(0, 0, 4);
  // White inverts to 0. The box takes rows 0 to 3, clear of the line drawn on row 5.
  ASSERT_TRUE(EngFillPath(bm.so, box.get(), nullptr, black, nullptr, R2_NOT, FP_ALTERNATEMODE));
  EXPECT_EQ(bm.At(1, 1), 0u);
  // A wide pen covers its width.
  Bitmap wide;
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  // Four pixels centred on row 5 reach from 3 to 7, so rows 3 to 6 are painted and row 8 stays
  // white. The line starts at column 1 and a butt end adds nothing before it.
  geometric.elWidth.e = 4;
  geometric.iEndCap = ENDCAP_BUTT;
  ASSERT_TRUE(EngStrokePath(wide.so, line.get(), nullptr, nullptr, black, nullptr, &geometric, R2_COPYPEN));
  EXPECT_EQ(wide.At(5, 3), 0u);
  EXPECT_EQ(wide.At(5, 6), 0u);
  EXPECT_EQ(wide.At(5, 8), 0xFFFFFFu);
  EXPECT_EQ(wide.At(0, 5), 0xFFFFFFu);  // butt ends
  zolp::DeleteBrush(black);
}

// A rectangle's path is filled without the scan conversion; the same outline
// with a point in the middle of each side takes it. Both paint the same
// pixels whatever the corner order, the clip, the size or the place.
TEST(EnginePaint, ARectangleFillsAsItsOutlineScanned) {
  enum ClipKind { kNoClip,
                  kRectangleClip,
                  kComplexClip };
  constexpr FIX kPx = 16;  // one pixel in 28.4 fixed point
  // The table covers whole and fractional edges, empty shapes, shapes off the surface and each
  // kind of clip. The huge case must paint just the 20 x 20 surface, 400 pixels.
  const struct {
    FIX l, t, r, b;
    ClipKind clip;
    // Counts pixels whose whole-number position lies on or after the left and top edges and before
    // the right and bottom ones. From 2.5 to 6.5 that is columns 3 to 6, from 3.25 to 5.75 rows 4
    // and 5, so 4 x 2 = 8. Under the complex clip, the square from 2 to 10 keeps 2 rows of 8 and 4
    // rows of 5.
    int painted;
  } cases[] = {
      {2 * kPx, 3 * kPx, 10 * kPx, 7 * kPx, kNoClip, 32},
      {5 * kPx, 5 * kPx, 6 * kPx, 6 * kPx, kNoClip, 1},
      {5 * kPx, 5 * kPx, 5 * kPx, 9 * kPx, kNoClip, 0},        // no width
      {5 * kPx, 5 * kPx, 9 * kPx, 5 * kPx, kNoClip, 0},        // no height
      {40, 52, 104, 92, kNoClip, 8},                           // 2.5, 3.25 to 6.5, 5.75
      {50, 50, 62, 9 * kPx, kNoClip, 0},                       // narrower than a pixel, no centre inside
      {-5 * kPx, -5 * kPx, 3 * kPx, 4 * kPx, kNoClip, 12},     // partly off the surface
      {25 * kPx, 2 * kPx, 30 * kPx, 8 * kPx, kNoClip, 0},      // right of it
      {-10 * kPx, -10 * kPx, -2 * kPx, -2 * kPx, kNoClip, 0},  // above and left of it
      {-0x3FFFFFF0, -0x3FFFFFF0, 0x3FFFFFF0, 0x3FFFFFF0, kNoClip, 400},
      {5 * kPx, 5 * kPx, 15 * kPx, 8 * kPx, kRectangleClip, 15},
      {12 * kPx, 5 * kPx, 15 * kPx, 8 * kPx, kRectangleClip, 0},  // clipped away
      {2 * kPx, 2 * kPx, 10 * kPx, 10 * kPx, kComplexClip, 2 * 8 + 4 * 5},
      {-3 * kPx, -3 * kPx, 30 * kPx, 30 * kPx, kComplexClip, 4 * 20 + 14 * 7},
  };
  for (const auto& c : cases) {
    const POINTFIX tl{c.l, c.t}, tr{c.r, c.t}, br{c.r, c.b}, bl{c.l, c.b};
    // Clockwise from the top left, from the bottom right going up first, and
    // with the first corner repeated at the end.
    const std::vector<std::vector<POINTFIX>> orders = {{tl, tr, br, bl}, {br, tr, tl, bl}, {tl, tr, br, bl, tl}};
    // Middles are taken from the difference of the edges. In the largest case that is 0x7FFFFFE0,
    // which just fits a signed 32-bit number; wider cases would overflow.
    const POINTFIX midTop{c.l + (c.r - c.l) / 2, c.t}, midRight{c.r, c.t + (c.b - c.t) / 2},
        midBottom{c.l + (c.r - c.l) / 2, c.b}, midLeft{c.l, c.t + (c.b - c.t) / 2};
    const std::vector<POINTFIX> outline = {tl, midTop, tr, midRight, br, midBottom, bl, midLeft};
    for (size_t order = 0; order < orders.size(); ++order) {
      SCOPED_TRACE(testing::Message() << "rectangle " << c.l << "," << c.t << " to " << c.r << "," << c.b
                                      << " clip " << c.clip << " order " << order);
      // Builds its path, clip and brush afresh, so the two fills share nothing but the case. An
      // ASSERT that fails inside leaves the lambda only, and the comparison after it still runs.
      auto fill = [&](const std::vector<POINTFIX>& points, Bitmap& bm) {
        Path p(EngCreatePath());
        ASSERT_TRUE(PATHOBJ_bMoveTo(p.get(), points[0]));
        std::vector<POINTFIX> rest(points.begin() + 1, points.end());
        ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.get(), rest.data(), ULONG(rest.size())));
        ASSERT_TRUE(PATHOBJ_bCloseFigure(p.get()));
        // Without a clip the owner holds null, which lets the fill reach the whole surface.
        Clip clip(c.clip == kRectangleClip ? zolp::NewRectangleClip({0, 0, 10, 20})
                  : c.clip == kComplexClip ? zolp::NewClip(zolp::RegionFromRectangles({{0, 0, 20, 4}, {0, 6, 7, 20}}))
                                           : nullptr);
        zolp::BrushOwner black(zolp::NewSolidBrush(0));
        ASSERT_TRUE(EngFillPath(bm.so, p.get(), clip.get(), black.get(), nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
      };
      Bitmap fast, scanned;
      fill(orders[order], fast);
      fill(outline, scanned);
      int painted = 0;
      for (LONG y = 0; y < 20; ++y)
        for (LONG x = 0; x < 20; ++x) {
          EXPECT_EQ(fast.At(x, y), scanned.At(x, y)) << "at " << x << "," << y;
          painted += fast.At(x, y) == 0;
        }
      // Comparing the bitmaps alone would pass if both ways went wrong alike; the fixed count
      // catches that.
      EXPECT_EQ(painted, c.painted);
    }
  }
}

TEST(EnginePaint, ADeviceSurfaceNeedsTheDriversBlit) {
  // This surface has a size and a format but no engine bitmap behind it, so the engine cannot
  // paint it by itself.
  HSURF device = EngCreateDeviceSurface(nullptr, {100, 100}, BMF_24BPP);
  ASSERT_NE(device, nullptr);
  Path p = Square(0, 0, 10);
  BRUSHOBJ* black = zolp::NewSolidBrush(0);
  // Cleared first, so that the error read below must come from the fill and not from an earlier
  // call.
  SetLastError(0);
  EXPECT_FALSE(EngFillPath(EngLockSurface(device), p.get(), nullptr, black, nullptr, R2_COPYPEN, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
  // Nothing to draw is no failure.
  Path empty(EngCreatePath());
  EXPECT_TRUE(EngFillPath(EngLockSurface(device), empty.get(), nullptr, black, nullptr, R2_COPYPEN, 0));
  zolp::DeleteBrush(black);
  EngDeleteSurface(device);
}

}  // namespace
