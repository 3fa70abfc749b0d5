// Path records, clip selection and clip spans, driven directly with the
// engine's paths and clip objects, and read back with the stream checker.
#include <memory>
#include <vector>
#include "engine/eng_owners.h"
#include "engine/eng_region.h"
#include "gr64/drawing/clipping.h"
#include "gr64/drawing/paths.h"
#include "gr64/stream/records.h"
#include "record_fixture.h"

namespace {

using Path = zolp::PathOwner;
using Clip = zolp::ClipOwner;

POINTFIX Px(LONG x, LONG y) { return {x * 16, y * 16}; }

// Closed rectangles, one figure each, as lines.
Path Rectangles(const std::vector<RECTL>& rects) {
  Path p(EngCreatePath());
  for (const RECTL& r : rects) {
    POINTFIX rest[] = {Px(r.right, r.top), Px(r.right, r.bottom), Px(r.left, r.bottom), Px(r.left, r.top)};
    EXPECT_TRUE(PATHOBJ_bMoveTo(p.get(), Px(r.left, r.top)));
    EXPECT_TRUE(PATHOBJ_bPolyLineTo(p.get(), rest, 4));
    EXPECT_TRUE(PATHOBJ_bCloseFigure(p.get()));
  }
  return p;
}

class PathRecordTest : public RecordTest {
 protected:
  // The flushed records, checked; with `faults` empty.
  zolpstream::Page Records() {
    payload_ = Flushed();
    std::vector<std::string> faults;
    zolpstream::Page page = CheckedRecords(payload_, &faults);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    return page;
  }
  // The payload's record at `index` (records in payload order, page records left out).
  const BYTE* RecordAt(size_t index) {
    size_t at = 0;
    for (size_t i = 0; i < index; ++i) at += GetU32At(&payload_[at + 4]);
    return &payload_[at];
  }
  static DWORD GetU32At(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

  std::vector<BYTE> payload_;
};

TEST_F(PathRecordTest, ClosedRectangleFilledWithWinding) {
  Path p = Rectangles({{10, 20, 110, 70}});
  ASSERT_NE(WritePathRecord(pdev_, p.get(), kPathFillWinding), nullptr);
  zolpstream::Page page = Records();
  ASSERT_EQ(page.records.size(), 3u);
  EXPECT_EQ(page.records[1].opcode, 0x12);
  EXPECT_EQ(page.records[1].size, 88u);  // 28 + 4 + 8 + 4 x 12
  const BYTE* r = RecordAt(0);
  EXPECT_EQ(r[2], 0x0A);
  EXPECT_EQ(GetU32At(r + 24), 15u);  // 3 x 4 + 3
  EXPECT_EQ(LONG(GetU32At(r + 8)), 10);
  EXPECT_EQ(LONG(GetU32At(r + 20)), 70);
  EXPECT_EQ(GetU32At(r + 28), 4u);        // four segments
  EXPECT_EQ(GetU32At(r + 32), 10u * 16);  // start x in 28.4
  EXPECT_EQ(stream()->pendingBytes, 0u);
}

TEST_F(PathRecordTest, TwoClosedRectanglesStrokedAndFilled) {
  Path p = Rectangles({{0, 0, 10, 10}, {20, 0, 30, 10}});
  // Strokes: one record per sub-path, each closed, never "many".
  ASSERT_NE(WritePathRecord(pdev_, p.get(), kPathStroke), nullptr);
  zolpstream::Page page = Records();
  ASSERT_EQ(page.records.size(), 4u);
  EXPECT_EQ(RecordAt(0)[2], 0x08);
  EXPECT_EQ(RecordAt(1)[2], 0x08);
  EXPECT_EQ(GetU32At(RecordAt(1) + 24), 15u);
  // Fills: one record of both.
  for (BYTE mode : {kPathFillAlternate, kPathFillWinding}) {
    ASSERT_NE(WritePathRecord(pdev_, p.get(), mode), nullptr);
    page = Records();
    ASSERT_EQ(page.records.size(), 3u);
    EXPECT_EQ(RecordAt(0)[2], mode == kPathFillAlternate ? 0x19 : 0x1A);
    EXPECT_EQ(GetU32At(RecordAt(0) + 24), 31u);  // 3 x 8 + 3 x 2 + 1
  }
}

TEST_F(PathRecordTest, CurvesLongFiguresAndBounds) {
  Path p(EngCreatePath());
  POINTFIX start{8, 8};                                // (0.5, 0.5)
  POINTFIX curve[] = {{40, 8}, {100, 48}, {164, 48}};  // to (10.25, 3.0)
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.get(), start));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p.get(), curve, 3));
  // More line points than one PATHDATA carries.
  std::vector<POINTFIX> zigzag;
  for (LONG i = 0; i < 100; ++i) zigzag.push_back({160 - i, i % 2 ? 48 : 8});
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.get(), zigzag.data(), ULONG(zigzag.size())));
  ASSERT_NE(WritePathRecord(pdev_, p.get(), kPathStroke), nullptr);
  Records();
  const BYTE* r = RecordAt(0);
  EXPECT_EQ(r[0], 0x11);
  EXPECT_EQ(r[2], 0x00);
  const LONG bounds[4] = {LONG(GetU32At(r + 8)), LONG(GetU32At(r + 12)), LONG(GetU32At(r + 16)),
                          LONG(GetU32At(r + 20))};
  EXPECT_EQ(bounds[0], 0);
  EXPECT_EQ(bounds[1], 0);
  EXPECT_EQ(bounds[2], 10);
  EXPECT_EQ(bounds[3], 3);
  EXPECT_EQ(GetU32At(r + 28), 101u);  // one curve and 100 lines in one sub-path
  EXPECT_EQ(GetU32At(r + 24), 7u + 300 + 3);
}

// A stroke of a closed curved figure and a closed straight one goes a record
// a figure; the straight one keeps the curve opcode, and the checker takes it.
TEST_F(PathRecordTest, StrokedCurveThenLineFiguresKeepTheCurveOpcode) {
  Path p(EngCreatePath());
  POINTFIX curve[] = {Px(20, 0), Px(20, 20), Px(0, 20)};
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.get(), Px(0, 0)));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p.get(), curve, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(p.get()));
  POINTFIX square[] = {Px(40, 0), Px(40, 10), Px(30, 10), Px(30, 0)};
  ASSERT_TRUE(PATHOBJ_bMoveTo(p.get(), Px(30, 0)));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(p.get(), square, 4));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(p.get()));
  ASSERT_NE(WritePathRecord(pdev_, p.get(), kPathStroke), nullptr);
  zolpstream::Page page = Records();
  ASSERT_EQ(page.records.size(), 4u);
  EXPECT_EQ(RecordAt(0)[0], 0x11);
  EXPECT_EQ(RecordAt(1)[0], 0x11);
  EXPECT_EQ(GetU32At(RecordAt(1) + 24), 15u);  // four lines and the sub-path
  // The same straight figure alone is a lines record.
  Path alone = Rectangles({{30, 0, 40, 10}});
  ASSERT_NE(WritePathRecord(pdev_, alone.get(), kPathStroke), nullptr);
  EXPECT_EQ(Records().records[1].opcode, 0x12);
}

TEST_F(PathRecordTest, APathLargerThanItsCurveCountIsTakenBackWhole) {
  // Figures without segments carry no curves, yet take room.
  Path p(EngCreatePath());
  for (LONG i = 0; i < 3; ++i) {
    ASSERT_TRUE(PATHOBJ_bMoveTo(p.get(), Px(i, i)));
    ASSERT_TRUE(PATHOBJ_bCloseFigure(p.get()));
  }
  BYTE* before = stream()->tail->cursor;
  EXPECT_EQ(WritePathRecord(pdev_, p.get(), kPathFillAlternate), nullptr);
  EXPECT_EQ(stream()->tail->cursor, before);
  // The next record frames as usual.
  Path ok = Rectangles({{0, 0, 5, 5}});
  ASSERT_NE(WritePathRecord(pdev_, ok.get(), kPathFillAlternate), nullptr);
  EXPECT_EQ(Records().records.size(), 3u);
}

TEST_F(PathRecordTest, AFailedReservationMarksTheOutputFailed) {
  Path p = Rectangles({{0, 0, 5, 5}});
  StarveStream();
  EXPECT_EQ(WritePathRecord(pdev_, p.get(), kPathFillAlternate), nullptr);
  EXPECT_TRUE(pdev_->stateFlags & kStateWriteFailed);
}

TEST_F(PathRecordTest, PathDataForOutlines) {
  Path p = Rectangles({{0, 0, 2, 2}});
  DWORD size = 0;
  BYTE* buffer = AllocatePathBuffer(pdev_, p->cCurves, &size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 40u * 4 + 16);
  BOOL closed = FALSE;
  EXPECT_EQ(WritePathData(pdev_, p.get(), &closed, buffer, 100, 200), 4u + 12 + 48);
  EXPECT_TRUE(closed);
  EXPECT_EQ(GetU32At(buffer), 15u);
  EXPECT_EQ(GetU32At(buffer + 8), 100u);  // the start point moved by the offsets
  EXPECT_EQ(GetU32At(buffer + 12), 200u);
  DevicePoolFree(pool_, buffer);
}

class ClipTest : public PathRecordTest {
 protected:
  void SetUp() override {
    PathRecordTest::SetUp();
    pdev_->clipCache = CreateClipCache(pdev_);
    ASSERT_NE(pdev_->clipCache, nullptr);
  }
  std::vector<BYTE> Opcodes() {
    std::vector<BYTE> out;
    for (const auto& r : Records().records)
      if (r.opcode != 0x60 && r.opcode != 0x61) out.push_back(r.opcode);
    return out;
  }
};

TEST_F(ClipTest, ClipsAreSentOnlyWhenTheyChange) {
  Clip a(zolp::NewRectangleClip({0, 0, 100, 100})), b(zolp::NewRectangleClip({0, 0, 100, 100}));
  ASSERT_NE(a->iUniq, b->iUniq);
  EXPECT_GT(SelectClip(pdev_, a.get()), 0);
  EXPECT_GT(SelectClip(pdev_, b.get()), 0);  // same bounds, another id: no record
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x10}));
  EXPECT_EQ(RecordAt(0)[2], kRectangleClip);

  Clip complex(zolp::NewClip(zolp::RegionFromRectangles({{0, 0, 10, 10}, {20, 20, 30, 30}})));
  ASSERT_EQ(complex->iDComplexity, DC_COMPLEX);
  EXPECT_GT(SelectClip(pdev_, complex.get()), 0);
  EXPECT_GT(SelectClip(pdev_, complex.get()), 0);
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x12}));
  EXPECT_EQ(RecordAt(0)[2], 0x1D);  // clip mode, several closed sub-paths
  complex->iUniq = 0;               // a clip without an id is sent every time
  SelectClip(pdev_, complex.get());
  SelectClip(pdev_, complex.get());
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x12, 0x12}));

  Clip none(EngCreateClip());
  EXPECT_EQ(SelectClip(pdev_, none.get()), 0);
  EXPECT_EQ(SelectClip(pdev_, nullptr), 0);
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x37}));

  // A page start forgets the clip, but not that one is in force.
  SelectClip(pdev_, a.get());
  InvalidateClipCache(pdev_->clipCache);
  SelectClip(pdev_, a.get());
  SelectClip(pdev_, nullptr);
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x10, 0x10, 0x37}));
  SelectClip(pdev_, a.get());
  InvalidateClipCache(pdev_->clipCache);
  SelectClip(pdev_, nullptr);
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x10, 0x37}));

  StarveStream();
  EXPECT_EQ(SelectClip(pdev_, b.get()), kSelectClipFailed);
}

TEST_F(ClipTest, SpansSplitIntoRecordsOfTwoThousand) {
  std::vector<RECTL> rows;
  for (LONG y = 0; y < 2500; ++y) rows.push_back({y % 7, y, 50 + y % 7, y + 1});  // never two rows alike
  Clip clip(zolp::NewClip(zolp::RegionFromRectangles(rows)));
  RECTL target{0, 0, 100, 2500};
  ASSERT_NE(WriteClipSpans(stream(), clip.get(), &target), nullptr);
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x13, 0x13}));
  EXPECT_EQ(RecordAt(0)[2], kSpanFirst);
  EXPECT_EQ(GetU32At(RecordAt(0) + 4), 24u + 2000 * 6);
  EXPECT_EQ(RecordAt(1)[2], kSpanContinued | kSpanLast);
  EXPECT_EQ(GetU32At(RecordAt(1) + 4), 24u + 500 * 6);
  const BYTE* item = RecordAt(1) + 24;  // y 2000: x from 5 to 54 inclusive
  EXPECT_EQ(item[0] | item[1] << 8, 2000);
  EXPECT_EQ(item[2] | item[3] << 8, 2000 % 7);
  EXPECT_EQ(item[4] | item[5] << 8, 50 + 2000 % 7 - 1);
}

TEST_F(ClipTest, WideTargetsGetWideSpans) {
  Clip clip(zolp::NewClip(zolp::RegionFromRectangles({{0, 0, 10, 3}, {39990, 5, 40000, 6}})));
  RECTL target{0, 0, 40000, 6};
  ASSERT_NE(WriteClipSpans(stream(), clip.get(), &target), nullptr);
  EXPECT_EQ(Opcodes(), (std::vector<BYTE>{0x13}));
  EXPECT_EQ(RecordAt(0)[2], kSpanFirst | kSpanLast | kSpanWide);
  EXPECT_EQ(GetU32At(RecordAt(0) + 4), 24u + 4 * 12);
  EXPECT_EQ(GetU32At(RecordAt(0) + 24 + 3 * 12 + 8), 39999u);
  // Nothing to fill: no record.
  Clip empty(zolp::NewClip(zolp::Region{}));
  EXPECT_EQ(WriteClipSpans(stream(), empty.get(), &target), nullptr);
}

TEST_F(ClipTest, TheComplexityLimit) {
  Path small = Rectangles({{0, 0, 1, 1}});
  Path large(EngCreatePath());
  std::vector<POINTFIX> points(5001, POINTFIX{16, 16});
  ASSERT_TRUE(PATHOBJ_bMoveTo(large.get(), {0, 0}));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(large.get(), points.data(), ULONG(points.size())));
  EXPECT_EQ(IsPathSimpleEnough(pdev_, large.get()), 1);
  pdev_->complexityLimit = 1;
  EXPECT_EQ(IsPathSimpleEnough(pdev_, large.get()), 0);
  EXPECT_EQ(IsPathSimpleEnough(pdev_, small.get()), 1);
}

}  // namespace
