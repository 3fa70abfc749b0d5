// The path hooks in a print job: shapes of a page's display list drawn
// through the driver, the stream read back with the stream checker.
#include <cmath>
#include <functional>
#include <memory>
#include "engine/eng_brush.h"
#include "engine/eng_owners.h"
#include "engine/eng_region.h"
#include "gr64/stream/output_stream.h"
#include "graphics_fixture.h"
#include "stream_reader.h"

namespace {

// Each type must match the driver's hook at its index argument for argument, because Hook casts to
// it without a check.
typedef BOOL (*BitBltProc)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                           POINTL*, ROP4);
typedef BOOL (*StrokePathProc)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
typedef BOOL (*FillPathProc)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
typedef BOOL (*StrokeAndFillPathProc)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                      POINTL*, MIX, FLONG);

// The blits the engine breaks a shape into, seen on their way to the driver.
struct SeenBlit {
  // 0xFF stands for a call without a clip object, so it can't be mistaken for DC_TRIVIAL, which is
  // zero.
  BYTE clipComplexity;
  RECTL target;
  ROP4 rop4;
};
std::vector<SeenBlit> g_blits;
// The driver's own hook, which has to be stored before WatchedBitBlt replaces it in the table; the
// watcher calls it unconditionally.
BitBltProc g_driverBitBlt;

// Notes the blit, then passes every argument on unchanged, so the driver still writes its records
// and a test can check both the calls and the stream. The rectangle is copied because the caller's
// pointer need not outlive the call.
BOOL WatchedBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect,
                   POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* origin, ROP4 rop4) {
  g_blits.push_back({clip ? clip->iDComplexity : BYTE(0xFF), *rect, rop4});
  return g_driverBitBlt(target, source, mask, clip, xlate, rect, sourcePoint, maskPoint, brush, origin, rop4);
}

// T can't be deduced, so the caller names the type that belongs to the index. The step through
// void (*)() keeps compilers from warning about a cast between unlike function types.
template <class T>
T Hook(zolp::GraphicsDriver& driver, ULONG index) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(driver.hooks[index]));
}

// The colour has blue in its low byte: 0x0000FF reaches the colour record as red 0, blue 0xFF.
zolp::PageShape FilledRectangle(const RECTL& r, ULONG colour, FLONG mode = FP_WINDINGMODE) {
  zolp::PageShape s;
  s.kind = zolp::PageShape::kFill;
  s.figures = {zolp::RectangleFigure(r)};
  s.fillColour = colour;
  s.fillMode = mode;
  return s;
}

// A closed polygon of `points` points on a circle: as many lines.
zolp::PageShape Polygon(ULONG points, zolp::PageShape::Kind kind) {
  zolp::PageShape s;
  s.kind = kind;
  zolp::ShapeFigure f;
  // The loop includes i == points, so the last point comes back round to the first, to within a
  // sixteenth of a pixel. The factor 16 turns pixels into the 28.4 fixed point of paths: 700
  // becomes 11200.
  for (ULONG i = 0; i <= points; ++i) {
    double a = 6.283185307 * i / points;
    f.points.push_back({FIX((500 + 200 * std::cos(a)) * 16), FIX((500 + 200 * std::sin(a)) * 16)});
  }
  s.figures = {f};
  return s;
}

// Each test starts inside an open page of a fresh job. It draws, then calls EndPage once, since
// the file is read back only after the job has ended.
class PathHookTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    output_ = rootPath("job.zolp");
    // The list is global and would otherwise carry blits over from an earlier test.
    g_blits.clear();
    dc_ = Device();
    ASSERT_NE(dc_, nullptr);
    zolp::JobRecord job;
    job.document = u"Shapes";
    job.outputFile = output_;
    // The job is added before the document starts, because HostStartDoc is handed its id.
    ASSERT_TRUE(zolp::AddJob(kPrinter, job));
    ASSERT_TRUE(zolp::HostStartDoc(*dc_, job.document.c_str(), job.id));
    ASSERT_TRUE(zolp::HostStartPage(*dc_));
  }

  // Ends the page and the job; the page's records, checked.
  zolpstream::Page EndPage() {
    EXPECT_TRUE(zolp::HostSendPage(*dc_));
    EXPECT_TRUE(zolp::HostEndDoc(*dc_, 0));
    zolpstream::Stream s;
    EXPECT_TRUE(zolpstream::ReadStreamFile(output_, s));
    EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
    // A stream without pages gives an empty page, as back() on an empty vector is undefined.
    return s.pages.empty() ? zolpstream::Page{} : s.pages.back();
  }

  static std::vector<BYTE> Opcodes(const zolpstream::Page& page) {
    std::vector<BYTE> out;
    for (const auto& r : page.records) out.push_back(r.opcode);
    return out;
  }

  SURFOBJ* Surface() { return zolp::HostSurface(*dc_); }

  std::string output_;
  zolp::DeviceContextHost* dc_ = nullptr;
};

TEST_F(PathHookTest, ClosedRectangleFilledWithWinding) {
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, FilledRectangle({100, 200, 400, 300}, 0x0000FF)));
  zolpstream::Page page = EndPage();
  // Brush, colours, background mode, ROP, then the path; no clip.
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x40, 0x30, 0x32, 0x31, 0x12, 0x61}));
  const BYTE* colour = page.Bytes(page.records[2]);
  EXPECT_EQ(colour[1], 12);  // opaque: foreground and background
  EXPECT_EQ(colour[4], 0x00);
  EXPECT_EQ(colour[6], 0xFF);  // blue, as red, green, blue
  const BYTE* rop = page.Bytes(page.records[4]);
  EXPECT_EQ(rop[1], 0xCC);  // R2_COPYPEN
  const BYTE* path = page.Bytes(page.records[5]);
  EXPECT_EQ(page.records[5].size, 88u);
  EXPECT_EQ(path[2], 0x0A);
  EXPECT_EQ(path[24], 15);
}

// Only what changed goes out again. The second rectangle adds just its path; the third has another
// colour and adds a colour record (0x30) but no brush record (0x40), as both brushes are solid.
TEST_F(PathHookTest, StateSetTwiceInARowIsSentOnce) {
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, FilledRectangle({0, 0, 10, 10}, 0x00FF00)));
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, FilledRectangle({20, 0, 30, 10}, 0x00FF00)));
  zolp::PageShape other = FilledRectangle({40, 0, 50, 10}, 0x0000FF);
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, other));
  zolpstream::Page page = EndPage();
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x40, 0x30, 0x32, 0x31, 0x12, 0x12, 0x30, 0x12, 0x61}));
}

TEST_F(PathHookTest, StrokesSendThePenAndSplitClosedFigures) {
  zolp::PageShape s;
  s.kind = zolp::PageShape::kStroke;
  s.figures = {zolp::RectangleFigure({0, 0, 10, 10}), zolp::RectangleFigure({20, 0, 30, 10})};
  // Three parts on and one off become the 32-bit mask 0xFFFFFF00 below: 24 set bits and 8 clear
  // ones, the same 3 to 1.
  s.style = {3, 1};  // cosmetic dashes
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, s));
  s.kind = zolp::PageShape::kStrokeAndFill;
  // Without the style the pen differs, so 0x33 is sent again, while 0x34 to 0x36 are not. The two
  // figures now share one path record, where the plain stroke needed one each.
  s.style.clear();
  s.fillColour = 0xFFFFFF;
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, s));
  zolpstream::Page page = EndPage();
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x33, 0x34, 0x35, 0x36, 0x40, 0x32, 0x31, 0x30, 0x12, 0x12,
                                              0x33, 0x30, 0x12, 0x61}));
  const BYTE* pen = page.Bytes(page.records[1]);
  EXPECT_EQ(pen[1], 1);  // dash unit
  EXPECT_EQ(pen[2], 1);  // width
  EXPECT_EQ(pen[4] | pen[5] << 8 | pen[6] << 16 | DWORD(pen[7]) << 24, 0xFFFFFF00u);
  EXPECT_EQ(page.Bytes(page.records[9])[2], 0x08);
  EXPECT_EQ(page.Bytes(page.records[10])[2], 0x08);
  EXPECT_EQ(page.Bytes(page.records[12])[2], 0x19);  // colour record with background and pen colours
  EXPECT_EQ(page.Bytes(page.records[13])[2], 0x1B);  // stroke and fill, alternate, several closed figures
}

// One clip rectangle gives a 0x10 record, two give an outline in a path record, and the unclipped
// shape after them gives 0x37. Brush, colour and mode stay the same, so they appear once.
TEST_F(PathHookTest, ClippedFillsSendTheClipFirst) {
  zolp::PageShape s = FilledRectangle({0, 0, 100, 100}, 0);
  s.clip = {{0, 0, 50, 50}};
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, s));
  s.clip = {{0, 0, 50, 50}, {60, 60, 70, 70}};
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, s));
  s.clip.clear();
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, s));
  zolpstream::Page page = EndPage();
  EXPECT_EQ(Opcodes(page),
            (std::vector<BYTE>{0x60, 0x40, 0x30, 0x32, 0x31, 0x10, 0x12, 0x12, 0x12, 0x37, 0x12, 0x61}));
  EXPECT_EQ(page.Bytes(page.records[7])[2], 0x1D);  // the region's outline in clip mode
}

// A path hook that returns FALSE leaves the shape to the engine, which then fills it through
// DrvBitBlt. The watcher in that slot shows which way each shape went.
TEST_F(PathHookTest, TooComplexPathsGoToTheEngine) {
  RecordOf(dc_)->complexityLimit = 1;
  g_driverBitBlt = Hook<BitBltProc>(driver_, INDEX_DrvBitBlt);
  driver_.hooks[INDEX_DrvBitBlt] = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(WatchedBitBlt));
  zolp::PageShape fill = Polygon(5001, zolp::PageShape::kFill);
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, fill));
  ASSERT_EQ(g_blits.size(), 1u);
  EXPECT_EQ(g_blits[0].clipComplexity, DC_COMPLEX);  // the shape's region
  EXPECT_EQ(g_blits[0].rop4, 0xF0F0u);
  // The circle has its centre at 500 and a radius of 200, so it spans 300 to 700 on both axes.
  EXPECT_EQ(g_blits[0].target.left, 300);
  EXPECT_EQ(g_blits[0].target.bottom, 700);
  // A wide pen too; a cosmetic one is always sent.
  zolp::PageShape stroke = Polygon(5001, zolp::PageShape::kStroke);
  stroke.lineFlags = LA_GEOMETRIC;
  stroke.width = 5;
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, stroke));
  EXPECT_EQ(g_blits.size(), 2u);
  // The width stays 5; the flag alone decides, and the unchanged blit count shows that the engine
  // was not used.
  stroke.lineFlags = 0;
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, stroke));
  EXPECT_EQ(g_blits.size(), 2u);
  zolpstream::Page page = EndPage();
  // The engine's blits fill the shapes' regions as clipped rectangles; only
  // the cosmetic stroke is a drawn path.
  size_t paths = 0, rectangles = 0;
  for (const auto& r : page.records) {
    // Clip outlines are 0x12 records as well; their low three bits are 5 (0x1D & 7), so the mask
    // leaves them out of the count.
    paths += r.opcode == 0x12 && (r.bytes[2] & 7) != 5;
    rectangles += r.opcode == 0x10 && r.bytes[2] == 1;
  }
  EXPECT_EQ(paths, 1u);
  EXPECT_EQ(rectangles, 2u);
}

TEST_F(PathHookTest, PatternBrushesAreRealizedOnceAndPatternedPensRefused) {
  zolp::PathOwner path(EngCreatePath());
  // In 28.4 fixed point 160 is 10 pixels; with the start point and the closing line this is a
  // square.
  POINTFIX rest[] = {{160, 0}, {160, 160}, {0, 160}};
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), {0, 0}));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path.get(), rest, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(path.get()));
  BRUSHOBJ* hatch = zolp::NewPatternBrush(Surface(), HS_CROSS, nullptr, nullptr);
  BRUSHOBJ* black = zolp::NewSolidBrush(0);
  LINEATTRS line{};
  line.elWidth.l = 1;
  auto strokeAndFill = Hook<StrokeAndFillPathProc>(driver_, INDEX_DrvStrokeAndFillPath);
  auto stroke = Hook<StrokePathProc>(driver_, INDEX_DrvStrokePath);
  // The second pass finds the hatch already realized, though the black pen came in between. It
  // still resends brush and colours for each half, but not the pen records.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(strokeAndFill(Surface(), path.get(), nullptr, nullptr, black, &line, hatch, nullptr, R2_COPYPEN, 0), TRUE);
  EXPECT_EQ(zolp::BrushRealizeCount(hatch), 1);
  // The refused stroke leaves no trace: the records expected below are those of the loop alone.
  EXPECT_EQ(stroke(Surface(), path.get(), nullptr, nullptr, hatch, nullptr, &line, R2_COPYPEN), FALSE);
  zolp::DeleteBrush(hatch);
  zolp::DeleteBrush(black);
  zolpstream::Page page = EndPage();
  // A fill with the hatch, then a stroke with the pen (a solid brush after a
  // pattern), twice.
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x40, 0x30, 0x32, 0x31, 0x12, 0x33, 0x34, 0x35, 0x36, 0x40,
                                              0x30, 0x12, 0x40, 0x30, 0x12, 0x40, 0x30, 0x12, 0x61}));
  // 32 rows of 4 bytes are 128, which leaves 8 bytes for the rest of the record.
  EXPECT_EQ(page.records[1].size, 136u);  // a 32 x 32 one-bit pattern
  EXPECT_EQ(page.Bytes(page.records[5])[2], 0x09);
  EXPECT_EQ(page.Bytes(page.records[12])[2], 0x08);
}

TEST_F(PathHookTest, ARecordThatCannotBeReservedFailsTheHookAndLaterDrawing) {
  zolp::PageShape s = FilledRectangle({0, 0, 10, 10}, 0);
  ASSERT_TRUE(zolp::HostDrawShape(*dc_, s));
  // The stream can take no further block and its flush fails.
  OutputStream* stream = &RecordOf(dc_)->stream;
  // With end moved to the cursor no byte is free in the block, and a pending count above the
  // threshold calls for a flush.
  stream->tail->end = stream->tail->cursor;
  stream->pendingBytes = kStreamFlushThreshold + 1;
  auto writeProc = stream->writeProc;
  stream->writeProc = [](ULONG_PTR, const void*, DWORD, DWORD* written) -> BOOL {
    *written = 0;
    return FALSE;
  };
  EXPECT_FALSE(zolp::HostDrawShape(*dc_, s));
  EXPECT_TRUE(RecordOf(dc_)->stateFlags & kStateWriteFailed);
  // The write-failed flag is set by now, and drawing keeps failing.
  EXPECT_FALSE(zolp::HostDrawShape(*dc_, s));
  // Put back before the job ends, so that ending it can write through the real procedure.
  stream->writeProc = writeProc;
  // The job still ends and gives the spool helper back.
  zolp::HostEndDoc(*dc_, 0);
}

TEST_F(PathHookTest, BadRecordsAndSuppressedDrawing) {
  zolp::PageShape s = FilledRectangle({0, 0, 10, 10}, 0);
  // Suppressed drawing reports success but writes nothing, which the bare 0x60, 0x61 page confirms
  // at the end.
  RecordOf(dc_)->suppressDrawing = 1;
  EXPECT_TRUE(zolp::HostDrawShape(*dc_, s));
  RecordOf(dc_)->suppressDrawing = 0;
  // A zeroed surface belongs to no device, so the hook has to reject it before it uses the null
  // path, clip or brush.
  SURFOBJ stranger{};
  auto fill = Hook<FillPathProc>(driver_, INDEX_DrvFillPath);
  // Cleared first, so the error read afterwards must come from this call. DDI_ERROR, unlike FALSE,
  // doesn't ask the engine to draw instead.
  SetLastError(0);
  EXPECT_EQ(fill(&stranger, nullptr, nullptr, nullptr, nullptr, R2_COPYPEN, 0), BOOL(DDI_ERROR));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  zolpstream::Page page = EndPage();
  EXPECT_EQ(Opcodes(page), (std::vector<BYTE>{0x60, 0x61}));
}

}  // namespace
