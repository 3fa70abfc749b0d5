// Pens, colours, brushes, ROPs and the glyph cache of vector mode, driven
// directly on a device record of the test's own.
#include <vector>
#include "engine/eng_brush.h"
#include "engine/eng_xform.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/stream/records.h"
#include "gr64/text/glyph_cache.h"
#include "record_fixture.h"

namespace {

using DrawingStateTest = RecordTest;

// A cosmetic or geometric pen's line attributes with a style array.
struct Line {
  // attrs.pstyle points into style, so a Line must outlive any use of its attributes.
  LINEATTRS attrs{};
  std::vector<FLOAT_LONG> style;

  // The lengths go into the integer member of FLOAT_LONG, while Geometric below uses the float
  // member. Mixing them up would make a length of 3 read as a tiny float. The extra flags are for
  // cases such as LA_STARTGAP.
  static Line Cosmetic(std::vector<LONG> lengths, FLONG more = 0) {
    Line l;
    for (LONG v : lengths) {
      FLOAT_LONG e;
      e.l = v;
      l.style.push_back(e);
    }
    l.attrs.fl = LA_STYLED | more;
    l.attrs.elWidth.l = 1;
    return l;
  }
  static Line Geometric(FLOATL width, std::vector<FLOATL> lengths = {}) {
    Line l;
    for (FLOATL v : lengths) {
      FLOAT_LONG e;
      e.e = v;
      l.style.push_back(e);
    }
    l.attrs.fl = LA_GEOMETRIC;
    l.attrs.elWidth.e = width;
    l.attrs.eMiterLimit = 10;
    return l;
  }
  // Count and pointer are set here and not in the factories, so they fit the vector where it now
  // stands, even after the Line was copied or the style changed.
  const LINEATTRS* get() {
    attrs.cstyle = ULONG(style.size());
    attrs.pstyle = style.empty() ? nullptr : style.data();
    return &attrs;
  }
};

// The mask holds one dash period in 32 bits, with the first dash in the top bits. Lengths 3 and 1
// share them as 24 set and 8 clear, which is 0xFFFFFF00. When a period is too long for one unit
// per bit, dashUnit grows: 960 units over 32 bits gives 30.
TEST_F(DrawingStateTest, CosmeticDashMasksAt600Dpi) {
  const struct {
    std::vector<LONG> style;
    FLONG flags;
    LONG mask;
    WORD unit, offset;
  } cases[] = {
      {{3, 1}, 0, LONG(0xFFFFFF00), 1, 0},
      {{1, 1}, 0, LONG(0xFFF80000), 1, 0},                // 13 on, 13 off, the last bit 6 times more
      {{0, 0}, 0, -1, 1, 0},                              // all lengths 0: solid
      {{5}, 0, -1, 1, 0},                                 // one element: solid
      {{2, 2}, 0, LONG(0xFFFF0000), 1, 0},                // 24 + 24 units: 16 bits each
      {{12, 1, 3}, LA_STARTGAP, LONG(0xFF000000), 1, 8},  // a gap of 12 first: 8 of 32 bits
      {{40, 40}, 0, LONG(0xFFFF0000), 30, 0},             // 960 units: one bit is 30 units
  };
  for (const auto& c : cases) {
    Line line = Line::Cosmetic(c.style, c.flags);
    PenState pen;
    // Preset to 9, so the 0 expected below proves that the call wrote it.
    WORD geometric = 9;
    ASSERT_EQ(MakePenState(pdev_, line.get(), 0x123456, nullptr, &pen, &geometric), 1);
    EXPECT_EQ(geometric, 0);
    EXPECT_EQ(pen.styleMask, c.mask) << std::hex << c.mask;
    EXPECT_EQ(pen.dashUnit, c.unit) << std::hex << c.mask;
    EXPECT_EQ(BYTE(pen.dashOffset), BYTE(c.offset)) << std::hex << c.mask;
    EXPECT_EQ(pen.width, 1);
    EXPECT_EQ(pen.colour, 0x123456u);
  }
}

TEST_F(DrawingStateTest, GeometricPens) {
  PenState pen;
  WORD geometric = 0;
  // Dashed and wider than one unit: the stroke cannot be sent.
  Line dashed = Line::Geometric(2, {4, 2});
  EXPECT_EQ(MakePenState(pdev_, dashed.get(), 0, nullptr, &pen, &geometric), 0);
  EXPECT_EQ(geometric, 1);
  // The same pen solid keeps its width, caps and joins.
  Line solid = Line::Geometric(2);
  solid.attrs.iJoin = JOIN_MITER;
  solid.attrs.iEndCap = ENDCAP_BUTT;
  // The last argument may be null when the caller does not need to know whether the pen was
  // geometric.
  ASSERT_EQ(MakePenState(pdev_, solid.get(), 0, nullptr, &pen, nullptr), 1);
  EXPECT_EQ(pen.width, 2);
  EXPECT_EQ(pen.join, 2);
  EXPECT_EQ(pen.cap, 1);
  EXPECT_EQ(pen.styleMask, -1);
  // A transform scales the width; a zero scale refuses the pen.
  XFORMOBJ* twice = zolp::NewXform({2, 0, 0, 2, 0, 0});
  XFORMOBJ* flat = zolp::NewXform({0, 0, 0, 0.001f, 0, 0});
  // The scale is fixed point with 256 for 1, so doubling gives 512, and the pen's width of 2
  // becomes 2 * 512 / 256 = 4 below.
  EXPECT_EQ(GetTransformScale(twice), 512);
  ASSERT_EQ(MakePenState(pdev_, solid.get(), 0, twice, &pen, nullptr), 1);
  EXPECT_EQ(pen.width, 4);
  EXPECT_EQ(MakePenState(pdev_, solid.get(), 0, flat, &pen, nullptr), 0);
  zolp::DeleteXform(twice);
  zolp::DeleteXform(flat);
  // Without a transform the answer is -1 and not 256, so it can be told apart from a real scale.
  EXPECT_EQ(GetTransformScale(nullptr), -1);
}

// The limit is kept in 256ths and clamped first: 3 gives 768, 0.5 is raised to 1 and gives 256,
// and 40000 is cut to 32767, giving 8388352. A cosmetic pen ignores its own limit and gets 10,
// which is 2560.
TEST_F(DrawingStateTest, MiterLimits) {
  const struct {
    FLOATL limit;
    bool geometric;
    DWORD expected;
  } cases[] = {{0.5f, true, 256}, {40000.0f, true, 8388352}, {3.0f, true, 768}, {40000.0f, false, 2560}};
  for (const auto& c : cases) {
    Line line = c.geometric ? Line::Geometric(1) : Line::Cosmetic({});
    line.attrs.fl &= c.geometric ? ~FLONG(0) : ~FLONG(LA_STYLED);  // a cosmetic pen here is unstyled
    line.attrs.eMiterLimit = c.limit;
    PenState pen;
    ASSERT_EQ(MakePenState(pdev_, line.get(), 0, nullptr, &pen, nullptr), 1);
    EXPECT_EQ(pen.miterLimit, c.expected) << c.limit;
  }
}

TEST_F(DrawingStateTest, StateIsSentOnlyWhenItChanges) {
  Line line = Line::Cosmetic({3, 1});
  PenState pen;
  ASSERT_EQ(MakePenState(pdev_, line.get(), 0, nullptr, &pen, nullptr), 1);
  ColourState colours{};
  // The foreground mix is in the low byte and the background mix in the next one.
  MakeMixState(pdev_, R2_COPYPEN | R2_COPYPEN << 8, &colours, 0);
  colours.foregroundColour = 0x0000FF;
  colours.backgroundColour = 0xFFFFFF;
  // The swap exchanges the lowest and the third byte, so 0x0000FF becomes 0xFF0000.
  SwapColourStateColours(&colours);
  EXPECT_EQ(colours.foregroundColour, 0xFF0000u);
  // The second pass selects the same state again. The seven records expected between 0x60 and 0x61
  // appear once each, which shows that the repeated calls wrote nothing.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(SelectPen(pdev_, &pen), 1);
    ASSERT_EQ(SelectColours(pdev_, &colours), 1);
    ASSERT_EQ(SelectRop(pdev_, MixToRop3(R2_COPYPEN)), 1);
    ASSERT_EQ(SelectBackgroundMode(pdev_, BYTE(colours.backgroundMode)), 1);
    colours.hostIcm = 1;  // host ICM alone does not resend the colours
  }
  std::vector<std::string> faults;
  zolpstream::Page page = CheckedRecords(Flushed(), &faults);
  EXPECT_TRUE(faults.empty());
  std::vector<BYTE> opcodes;
  for (const auto& r : page.records) opcodes.push_back(r.opcode);
  EXPECT_EQ(opcodes, (std::vector<BYTE>{0x60, 0x33, 0x34, 0x35, 0x36, 0x30, 0x31, 0x32, 0x61}));

  // Only the cap changes: only the cap record goes.
  pen.cap = 2;
  ASSERT_EQ(SelectPen(pdev_, &pen), 1);
  // The earlier flush emptied the stream, so these four bytes are all that the second SelectPen
  // wrote.
  EXPECT_EQ(Flushed(), (std::vector<BYTE>{0x35, 2, 0, 0}));
}

// The remembered state may change only after the record has its place in the stream. If rop3
// became 0x55 here, a later request for 0x55 would be taken as already sent, and drawing would go
// on with 0xCC.
TEST_F(DrawingStateTest, ARecordThatCannotBeReservedLeavesTheStateAsItWas) {
  ColourState colours{};
  colours.foregroundColour = 0x10;
  ASSERT_EQ(SelectRop(pdev_, 0xCC), 1);
  StarveStream();
  EXPECT_EQ(SelectRop(pdev_, 0x55), 0);
  StarveStream();
  EXPECT_EQ(SelectColours(pdev_, &colours), 0);
  EXPECT_EQ(pdev_->rop3, 0xCC);
  EXPECT_EQ(pdev_->coloursValid, 0);
  EXPECT_TRUE(pdev_->stateFlags & kStateWriteFailed);
}

TEST_F(DrawingStateTest, SolidBrushesShareOnePatternRecordAndPatternsGoEveryTime) {
  BRUSHOBJ* red = zolp::NewSolidBrush(0x0000FF, BR_HOST_ICM);
  BRUSHOBJ* blue = zolp::NewSolidBrush(0xFF0000);
  DeviceBrush* b = GetDrawingBrush(pdev_, nullptr, red, nullptr);
  // A solid brush is returned in the device record's own storage, not in an allocation, so its
  // values are checked here before the next solid brush is asked for.
  ASSERT_EQ(b, &pdev_->solidBrush);
  EXPECT_EQ(b->foreground, 0x0000FFu);
  EXPECT_EQ(b->background, 0xFFFFFFu);
  EXPECT_EQ(b->hostIcm, 1u);
  ASSERT_EQ(SelectBrush(pdev_, b), 1);
  ASSERT_EQ(SelectBrush(pdev_, GetDrawingBrush(pdev_, nullptr, blue, nullptr)), 1);
  EXPECT_EQ(Flushed().size(), 8u);  // one pattern record, no bits
  // 32 rows of 32 one-bit pixels take 128 bytes.
  std::vector<BYTE> bits(128, 0xAA);
  DeviceBrush pattern{kBrushMonochrome, 0, 0, 0, 0xFFFFFF, 1, 32, 0, bits.data()};
  ASSERT_EQ(SelectBrush(pdev_, &pattern), 1);
  ASSERT_EQ(SelectBrush(pdev_, &pattern), 1);
  ASSERT_EQ(SelectBrush(pdev_, GetDrawingBrush(pdev_, nullptr, red, nullptr)), 1);  // after a pattern
  // Each pattern record is 8 bytes plus 128 bytes of bits, and it is sent both times. The solid
  // brush then costs 8 bytes again, because the pattern had replaced its record.
  EXPECT_EQ(Flushed().size(), 136u * 2 + 8);
  EXPECT_EQ(SelectBrush(pdev_, nullptr), 0);
  EXPECT_EQ(GetDrawingBrush(pdev_, nullptr, nullptr, nullptr), nullptr);
  zolp::DeleteBrush(red);
  zolp::DeleteBrush(blue);
}

TEST(RopConversions, Tables) {
  // The ROP3 is bits 16 to 23 of the full code, so 0x00CC0020 gives 0xCC.
  EXPECT_EQ(RopCodeToRop3(0x00CC0020), 0xCC);
  EXPECT_EQ(RopCodeToRop3(0x00EE0086), 0xEE);
  EXPECT_EQ(RopCodeToRop3(0x008800C6), 0x88);
  const struct {
    ROP4 rop4;
    MIX mix;
  } cases[] = {{0xF0F0, 0x0D0D}, {0xAAF0, 0x0B0D}, {0x0000, 0x0101}, {0xFFFF, 0x1010}, {0xCCCC, 0x0000}, {0x5A88, 0x0700}, {0x0F05, 0x0402}};
  // Each byte of the ROP4 is converted by itself, the low one to the foreground mix and the high
  // one to the background mix. In 0x5A88 the 0x5A becomes 7, while 0x88 depends on the source, has
  // no mix and gives 0.
  for (const auto& c : cases) EXPECT_EQ(Rop4ToMix(c.rop4), c.mix) << std::hex << c.rop4;
  int mixes = 0;
  // A ROP3 that ignores the source is a function of pattern and destination alone. Two inputs have
  // four combinations, hence 2^4 = 16 such codes.
  for (int rop3 = 0; rop3 < 256; ++rop3) mixes += (Rop4ToMix(ROP4(rop3)) & 0xFF) != 0;
  EXPECT_EQ(mixes, 16);
}

TEST_F(DrawingStateTest, GlyphCache) {
  DWORD bucket = GlyphCacheHash(pdev_, 0x1000, pdev_->glyphCacheGeneration, 65);
  // 0x1000 is a multiple of 1024, so the mask leaves 65.
  EXPECT_EQ(bucket, (0x1000u + 65) & 0x3FF);
  ASSERT_NE(AddGlyphCacheEntry(pdev_, bucket, 0x1000, 0, 65, 2), nullptr);
  // A key 1024 higher hashes to the same bucket, so the lookups below have to compare the whole
  // key and not just the bucket.
  ASSERT_NE(AddGlyphCacheEntry(pdev_, bucket, 0x1000 + 1024, 0, 65, 2), nullptr);
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, bucket, 0x1000, 0, 65, 2), 1);
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, bucket, 0x1000, 0, 65, 3), 0);  // another mode
  // Buckets run from 0 to 1023, so 1024 is refused by adding and finding alike.
  EXPECT_EQ(AddGlyphCacheEntry(pdev_, 1024, 1, 0, 1, 2), nullptr);
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, 1024, 1, 0, 1, 2), 0);
  // Clearing moves the generation on. The generation is part of the key, so a lookup made with the
  // new value cannot match a glyph stored under the old one.
  ASSERT_EQ(ClearGlyphCache(pdev_), 1);
  EXPECT_EQ(pdev_->glyphCacheGeneration, 1);
  WORD generation = pdev_->glyphCacheGeneration;
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, GlyphCacheHash(pdev_, 0x1000, generation, 65), 0x1000, generation, 65, 2), 0);
}

}  // namespace
