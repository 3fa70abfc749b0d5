// Text through DrvTextOut: fonts of the engine stand-in (real font files),
// the stream read back with the stream checker.
#include <cstring>
#include <fstream>
#include <functional>
#include "engine/eng_brush.h"
#include "engine/eng_font.h"
#include "engine/eng_owners.h"
#include "engine/eng_region.h"
#include "graphics_fixture.h"
#include "stream_reader.h"

namespace {

using TextOutProc = BOOL (*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                             MIX);

constexpr MIX kCopyPen = 0x0D0D;  // R2_COPYPEN on both

// Multi-byte fields in the stream are little-endian, so bytes 00 22 read as 0x2200. The index is
// unchecked: a test has to know that the record reaches at + 1 before it reads there.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// Each byte is widened to uint32_t before the shift, so a top byte of 0x80 or more never shifts
// into the sign of an int. The final cast gives the signed value, which coordinates left of or
// above the origin need.
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// A test calls Start, makes fonts and strings, then brackets its Text calls with HostStartPage and
// HostSendPage, and reads the result through Finish. Start has to succeed before the other steps,
// because Text and Finish dereference dc_ without a check.
class TextOutputTest : public GraphicsTest {
 protected:
  // The locale section is appended, so settings already in machine.ini stay. The output path is
  // fixed once here, and each Start in a test writes its job to that same path.
  void SetUp() override {
    GraphicsTest::SetUp();
    // The Japanese code page, so that the resident faces' names convert.
    std::ofstream(rootPath("machine.ini"), std::ios::app) << "[locale]\nACP=932\n";
    output_ = rootPath("job.zolp");
  }

  // Strings go before the fonts they were created from, and the base fixture is torn down last.
  // Tests therefore never delete a font or string themselves.
  void TearDown() override {
    for (STROBJ* s : strings_) zolp::DeleteEngineString(s);
    for (FONTOBJ* f : fonts_) zolp::DeleteEngineFont(f);
    GraphicsTest::TearDown();
  }

  // Returns null after a recorded failure instead of stopping the test, because a fatal assertion
  // cannot be used in a function that returns a value. Successful fonts stay owned by the fixture.
  // The em of 50 pixels is the height that tests expect back in the font record.
  FONTOBJ* Font(const std::u16string& family, double angle = 0, bool mirrored = false, double em = 50,
                const std::u16string& face = {}, int fsType = -1) {
    zolp::EngineFontSpec spec;
    spec.family = family;
    spec.face = face;
    spec.fsType = fsType;
    spec.angle = angle;
    spec.mirrored = mirrored;
    spec.emPixels = em;
    std::string error;
    FONTOBJ* f = zolp::CreateEngineFont(spec, &error);
    EXPECT_NE(f, nullptr) << error;
    if (f) fonts_.push_back(f);
    return f;
  }

  // The default origin of (300, 400) is the baseline start that the tests compare record
  // coordinates with. A batch of 0 with positions is the plain case;
  // SmallBatchesAndStringsWithoutPositions passes the other one.
  STROBJ* String(FONTOBJ* font, const std::u16string& text, POINTL origin = {300, 400}, ULONG batch = 0,
                 bool positions = true) {
    zolp::EngineStringSpec spec;
    spec.text = text;
    spec.origin = origin;
    spec.batch = batch;
    spec.positions = positions;
    STROBJ* s = zolp::CreateEngineString(font, spec);
    EXPECT_NE(s, nullptr);
    if (s) strings_.push_back(s);
    return s;
  }

  // A device with the record adjusted before the job starts; the document
  // is started.
  zolp::DeviceContextHost* Start(const std::function<void(Pdev*)>& adjust = nullptr) {
    // Replaces the previous context, so a test that loops over cases can call Start again once
    // Finish has read the earlier job's file.
    dc_ = Device();
    if (!dc_) return nullptr;
    if (adjust) adjust(RecordOf(dc_));
    // The job is added before the document starts because HostStartDoc takes the job's id. Its
    // outputFile is what sends the stream to output_, where Finish looks for it.
    zolp::JobRecord job;
    job.document = u"Text";
    job.outputFile = output_;
    EXPECT_TRUE(zolp::AddJob(kPrinter, job));
    EXPECT_TRUE(zolp::HostStartDoc(*dc_, u"Text", job.id));
    return dc_;
  }

  // Text in black on white, or with the brushes given.
  BOOL Text(STROBJ* s, FONTOBJ* f, RECTL* opaque = nullptr, RECTL* extra = nullptr, CLIPOBJ* clip = nullptr,
            BRUSHOBJ* foreground = nullptr, BRUSHOBJ* opaqueBrush = nullptr) {
    // The cast passes through void (*)() because compilers that warn about casts between unlike
    // function types accept that type as a neutral middle step.
    auto proc = reinterpret_cast<TextOutProc>(reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvTextOut]));
    // Both default brushes are solid and live only for this call. White matters only when an
    // opaque rectangle is passed, as it is the brush for that box.
    BRUSHOBJ black{0, nullptr, 0};
    BRUSHOBJ white{0xFFFFFF, nullptr, 0};
    // The hook takes the extra rectangles before the opaque one, the reverse of this helper's
    // parameter order. The null before the mix is the brush origin.
    return proc(zolp::HostSurface(*dc_), s, f, clip, extra, opaque, foreground ? foreground : &black,
                opaqueBrush ? opaqueBrush : &white, nullptr, kCopyPen);
  }

  // The pages' text records (fonts, strings, glyphs), in order.
  std::vector<std::vector<zolpstream::Record>> Finish() {
    // The document has to end before the file is read back. Failures here are recorded with EXPECT
    // and the function goes on, so a caller may get fewer pages than it drew.
    EXPECT_TRUE(zolp::HostEndDoc(*dc_, 0));
    zolpstream::Stream s;
    EXPECT_TRUE(zolpstream::ReadStreamFile(output_, s));
    EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
    std::vector<std::vector<zolpstream::Record>> pages;
    for (const auto& page : s.pages) {
      // A page without text still gets an empty entry, so indexes match the stream's pages.
      // RasterModeAndSuppressedDrawingSendNoText depends on this when it looks at pages[0].
      pages.emplace_back();
      for (const auto& r : page.records)
        if (r.opcode >= 0x50 && r.opcode <= 0x57) pages.back().push_back(r);
    }
    return pages;
  }

  // Reduces a page to its opcodes so that one comparison checks the number, kind and order of its
  // records.
  static std::vector<uint8_t> Opcodes(const std::vector<zolpstream::Record>& records) {
    std::vector<uint8_t> out;
    for (const auto& r : records) out.push_back(r.opcode);
    return out;
  }

  static std::string FaceName(const zolpstream::Record& font) {
    // The bitmap font record 0x56 has eight more bytes before the name than 0x50, at offsets 24 to
    // 31. The name is read up to its first zero byte.
    size_t at = font.opcode == 0x56 ? 32 : 24;
    return std::string(reinterpret_cast<const char*>(font.bytes.data() + at));
  }

  // Null until Start runs. FontQueryHooksAnswerWithoutDeviceFonts leaves it null and works on a
  // context of its own.
  zolp::DeviceContextHost* dc_ = nullptr;
  std::string output_;
  std::vector<FONTOBJ*> fonts_;
  std::vector<STROBJ*> strings_;
};

// An adjust function for Start that clears the switches leading away from printer fonts and
// outlines. Tests that need one of them on call this first and set it afterwards.
void VectorText(Pdev* p) {
  p->rasterMode = 0;
  p->textAsBitmap = 0;
  p->downloadEudc = 0;
}
// VectorText runs first because it clears textAsBitmap, which is then set to 1; the other way
// round the bitmap path would be off again.
void BitmapText(Pdev* p) {
  VectorText(p);
  p->textAsBitmap = 1;
  p->printMethod = 0;
  p->apiUse = 0;
  p->settingsBlobWanted = 0;
}

TEST_F(TextOutputTest, PrinterFontStringsShareOneFontRecordPerPage) {
  ASSERT_TRUE(Start(VectorText));
  // The font outlives both pages, so a font record on the second page shows that the driver starts
  // afresh at each page and not only for a font it has not met.
  FONTOBJ* f = Font(u"Arial");
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(zolp::HostStartPage(*dc_));
    EXPECT_TRUE(Text(String(f, u"Hello"), f));
    EXPECT_TRUE(Text(String(f, u"again", {300, 500}), f));
    ASSERT_TRUE(zolp::HostSendPage(*dc_));
  }
  auto pages = Finish();
  ASSERT_EQ(pages.size(), 2u);
  for (const auto& records : pages) {
    // One font record (0x50) serves both string records (0x52) of the page.
    ASSERT_EQ(Opcodes(records), (std::vector<uint8_t>{0x50, 0x52, 0x52}));
    const auto& font = records[0];
    EXPECT_EQ(U16(font.bytes, 4), 0x0008);  // a printer font, by face name
    EXPECT_EQ(U16(font.bytes, 8), 0);       // escapement
    EXPECT_EQ(U16(font.bytes, 12), 50);     // em height
    EXPECT_EQ(FaceName(font), "Arial");
    // The record also carries its own length, which has to agree with the length the stream reader
    // found.
    EXPECT_EQ(U16(font.bytes, 14), font.size);
    const auto& str = records[1];
    EXPECT_EQ(str.bytes[2], 0x80);  // one advance per character
    // The character count decides the layout behind the 36-byte head: five 2-byte advances fill
    // offsets 36 to 45, so the last advance is at 44 and the characters start at 46.
    EXPECT_EQ(U16(str.bytes, 32), 5);
    EXPECT_EQ(I32(str.bytes, 24), 300);
    EXPECT_LT(I32(str.bytes, 28), 400);        // the cell's top, above the baseline
    EXPECT_EQ(U16(str.bytes, 36 + 2 * 4), 0);  // the last advance
    EXPECT_EQ(U16(str.bytes, 36 + 10), u'H');
  }
}

TEST_F(TextOutputTest, FixedPitchStringCarriesOneAdvance) {
  ASSERT_TRUE(Start(VectorText));
  FONTOBJ* f = Font(u"Courier New");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  STROBJ* s = String(f, u"fixed");
  ASSERT_TRUE(s->flAccel & SO_FLAG_DEFAULT_PLACEMENT);
  EXPECT_TRUE(Text(s, f));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  ASSERT_EQ(Opcodes(pages[0]), (std::vector<uint8_t>{0x50, 0x52}));
  const auto& str = pages[0][1];
  EXPECT_EQ(str.bytes[2], 0);  // one advance for all
  // The length is the 36-byte head, one 2-byte advance and five 2-byte characters: 36 + 2 + 10 =
  // 48. The characters therefore start at 38 and not behind five advances.
  EXPECT_EQ(I32(str.bytes, 4), 36 + 12);
  EXPECT_EQ(U16(str.bytes, 36), s->ulCharInc);
  EXPECT_EQ(U16(str.bytes, 38), u'f');
}

TEST_F(TextOutputTest, MirroredAndRotatedTransforms) {
  ASSERT_TRUE(Start(VectorText));
  FONTOBJ* mirrored = Font(u"Arial", 0, true);
  FONTOBJ* rotated = Font(u"Arial", 90);
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  EXPECT_TRUE(Text(String(mirrored, u"Ab"), mirrored));
  EXPECT_TRUE(Text(String(rotated, u"Ab"), rotated));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  // Mirrored: outlines, one character record with an outline per glyph.
  // Rotated: a printer font at 90 degrees, one character record per glyph.
  ASSERT_EQ(Opcodes(pages[0]), (std::vector<uint8_t>{0x50, 0x51, 0x51, 0x50, 0x51, 0x51}));
  EXPECT_EQ(U16(pages[0][0].bytes, 4), 0x2200);
  // Byte 2 is 1 when an outline follows, and the record is then longer than its 36-byte head. The
  // rotated printer font below has 0 there and is exactly 36 bytes.
  EXPECT_EQ(pages[0][1].bytes[2], 1);
  EXPECT_GT(pages[0][1].size, 36u);
  EXPECT_EQ(U16(pages[0][3].bytes, 4), 0x0008);
  // The escapement is in whole degrees.
  EXPECT_EQ(U16(pages[0][3].bytes, 8), 90);
  const auto& ch = pages[0][4];
  EXPECT_EQ(ch.size, 36u);
  EXPECT_EQ(ch.bytes[2], 0);
  EXPECT_EQ(U16(ch.bytes, 32), u'A');
  // At 90 degrees the text runs vertically and its ascent points along x. The corner therefore
  // moves left of 300 while y stays at the origin's 400.
  EXPECT_LT(I32(ch.bytes, 24), 300);  // the cell's corner: the ascent to the left
  EXPECT_EQ(I32(ch.bytes, 28), 400);
}

TEST_F(TextOutputTest, FamilyNamesThatDownload) {
  // The flags word of the page's font record tells which path was taken: 0x2200 for downloaded
  // outlines, 0x0008 for a printer font by name.
  struct Case {
    const char16_t* family;
    DWORD major;
    uint16_t flags;
  };
  const Case cases[] = {
      {u"12345", 6, 0x2200},                      // digits: outlines on Vista and later
      {u"12345", 5, 0x0008},                      // a printer font before
      {u"\uFF24\uFF26\uFF27 Gothic", 6, 0x2200},  // the full-width prefix
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Start([&](Pdev* p) {
      VectorText(p);
      // Set in the adjust step, so the version is in the record before the document starts. The
      // first two cases share a family and differ only in this number, so it alone decides between
      // them.
      p->osVersion.dwMajorVersion = c.major;
    }));
    FONTOBJ* f = Font(c.family);
    ASSERT_TRUE(zolp::HostStartPage(*dc_));
    EXPECT_TRUE(Text(String(f, u"x"), f));
    ASSERT_TRUE(zolp::HostSendPage(*dc_));
    auto pages = Finish();
    ASSERT_FALSE(pages[0].empty());
    // The message shows only the first character of the family, narrowed to char, and the version;
    // the second case would print "1 5".
    EXPECT_EQ(U16(pages[0][0].bytes, 4), c.flags) << std::string(c.family, c.family + 1) << " " << c.major;
  }
}

TEST_F(TextOutputTest, PrivateUseCharactersGetSuffixedNamesAndFontRecordsAgain) {
  ASSERT_TRUE(Start([](Pdev* p) {
    VectorText(p);
    // VectorText has just cleared this switch, so it has to be set afterwards.
    p->downloadEudc = 1;
  }));
  FONTOBJ* f = Font(u"Arial");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  EXPECT_TRUE(Text(String(f, u"a\uE000"), f));
  EXPECT_TRUE(Text(String(f, u"a\uE000"), f));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  // The two strings are equal and use one font, yet the font record is sent again for the second.
  // Each character has a record of its own, the ordinary "a" included.
  ASSERT_EQ(Opcodes(pages[0]), (std::vector<uint8_t>{0x50, 0x51, 0x51, 0x50, 0x51, 0x51}));
  char expected[32];
  // The suffix is the font's iUniq in lower-case hexadecimal without padding: a value of 26 gives
  // "Arial_1a".
  std::snprintf(expected, sizeof expected, "Arial_%lx", static_cast<unsigned long>(f->iUniq));
  EXPECT_EQ(FaceName(pages[0][0]), expected);
  EXPECT_EQ(U16(pages[0][0].bytes, 4), 0x2200);
}

TEST_F(TextOutputTest, SuffixedNamesAreCutToTheirFieldAtACharacterBoundary) {
  ASSERT_TRUE(Start([](Pdev* p) {
    VectorText(p);
    p->downloadEudc = 1;
  }));
  // 128 double-byte characters fill 256 bytes of the 260-byte field.
  FONTOBJ* f = Font(u"Arial", 0, false, 50, std::u16string(128, u'\u660E'));
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  EXPECT_TRUE(Text(String(f, u"\uE001"), f));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  ASSERT_FALSE(pages[0].empty());
  char suffix[16];
  // Built apart from the name because its length varies with iUniq, and that length decides how
  // much of the face name can stay.
  std::snprintf(suffix, sizeof suffix, "_%lx", static_cast<unsigned long>(f->iUniq));
  std::string name = FaceName(pages[0][0]);
  // 259 bytes and the closing zero fill the 260-byte field.
  ASSERT_LE(name.size(), 259u);
  ASSERT_GT(name.size(), std::strlen(suffix));
  EXPECT_EQ(name.substr(name.size() - std::strlen(suffix)), suffix);
  std::string kept = name.substr(0, name.size() - std::strlen(suffix));
  // Each character of this face takes two bytes in code page 932, so an odd length would mean one
  // was split. A four-byte suffix leaves 255 bytes, where at most 127 whole characters, 254 bytes,
  // fit.
  EXPECT_EQ(kept.size() % 2, 0u);  // whole characters
  EXPECT_EQ(kept.substr(0, 2), "\x96\xBE");
  // Guards against cutting far more than the suffix needs. Even the longest suffix, an underscore
  // and eight digits, leaves 250 bytes.
  EXPECT_GT(kept.size(), 240u);
}

TEST_F(TextOutputTest, OpaqueAndExtraRectangles) {
  ASSERT_TRUE(Start(VectorText));
  FONTOBJ* f = Font(u"Arial");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  // Left equals right, so the rectangle has height but no width and counts as empty.
  RECTL empty{10, 10, 10, 40};
  // The array has no count; the all-zero rectangle ends it. Without that entry the driver would
  // read past the two bars.
  RECTL extra[] = {{300, 410, 400, 412}, {300, 380, 400, 382}, {0, 0, 0, 0}};
  EXPECT_TRUE(Text(String(f, u"under"), f, &empty, extra));
  RECTL opaque{290, 350, 420, 420};
  EXPECT_TRUE(Text(String(f, u"boxed"), f, &opaque));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  // The document is ended and read here because Finish keeps only text records, while this test is
  // about fills and colours too.
  ASSERT_TRUE(zolp::HostEndDoc(*dc_, 0));
  zolpstream::Stream s;
  ASSERT_TRUE(zolpstream::ReadStreamFile(output_, s));
  std::vector<uint8_t> ops;
  for (const auto& r : s.pages[0].records) ops.push_back(r.opcode);
  // No rectangle for the empty opaque one; two bars; then the opaque fill in
  // white and the black of the text again before the second string.
  EXPECT_EQ(ops, (std::vector<uint8_t>{0x60, 0x40, 0x30, 0x32, 0x31, 0x50, 0x52, 0x10, 0x10, 0x30, 0x10, 0x30, 0x52,
                                       0x61}));
}

// A pattern brush gives text (and an opaque box) the realized pattern's two
// colours, its background as well as its foreground.
TEST_F(TextOutputTest, PatternBrushTextCarriesBothColoursOfThePattern) {
  ASSERT_TRUE(Start(VectorText));
  FONTOBJ* f = Font(u"Arial");
  ULONG colours[] = {0x654321, 0x123456};  // index 0 the background, 1 the foreground
  // A table translation with two entries. It points at the local array and does not own it, so
  // colours has to outlive the translation's use.
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 2, colours};
  // The brush is made for the device surface, so the document must have been started first. It is
  // deleted only after the document has ended.
  BRUSHOBJ* hatch = zolp::NewPatternBrush(zolp::HostSurface(*dc_), HS_CROSS, nullptr, &xlate);
  ASSERT_NE(hatch, nullptr);
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  RECTL opaque{290, 350, 420, 420};
  // Here the hatch is the opaque brush and the text keeps the default black; in the next call the
  // hatch is the text's own brush.
  EXPECT_TRUE(Text(String(f, u"boxed"), f, &opaque, nullptr, nullptr, nullptr, hatch));
  EXPECT_TRUE(Text(String(f, u"hatched", {300, 600}), f, nullptr, nullptr, nullptr, hatch));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  ASSERT_TRUE(zolp::HostEndDoc(*dc_, 0));
  zolp::DeleteBrush(hatch);
  zolpstream::Stream s;
  ASSERT_TRUE(zolpstream::ReadStreamFile(output_, s));
  ASSERT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
  std::vector<std::vector<uint8_t>> colourRecords;
  for (const auto& r : s.pages[0].records)
    if (r.opcode == 0x30) colourRecords.push_back(r.bytes);
  // The box behind "boxed" in its brush's colours, the black text on it,
  // then the hatched text. Colours go red and blue exchanged, low byte first.
  const std::vector<uint8_t> pattern{0x30, 12, 0x01 | 0x08 | 0x40, 0, 0x12, 0x34, 0x56, 0x65, 0x43, 0x21, 0, 0};
  // In the expected bytes the foreground 0x123456 comes first as 12 34 56, then the background
  // 0x654321 as 65 43 21. The middle record, the black for "boxed", is counted but not compared.
  ASSERT_EQ(colourRecords.size(), 3u);
  EXPECT_EQ(colourRecords[0], pattern);
  EXPECT_EQ(colourRecords[2], pattern);
}

TEST_F(TextOutputTest, TheCallsClipIsInForceBeforeItsText) {
  ASSERT_TRUE(Start(VectorText));
  FONTOBJ* f = Font(u"Arial");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  zolp::ClipOwner box(zolp::NewRectangleClip({0, 0, 400, 420}));
  // Two boxes with a gap from x 200 to 250 cannot be described by one rectangle.
  zolp::ClipOwner twoBoxes(zolp::NewClip(zolp::RegionFromRectangles({{0, 0, 200, 420}, {250, 0, 400, 420}})));
  // Makes sure the clip is a complex one; otherwise the path record 0x12 expected below would not
  // be put to the test.
  ASSERT_EQ(twoBoxes->iDComplexity, DC_COMPLEX);
  EXPECT_TRUE(Text(String(f, u"one"), f, nullptr, nullptr, box.get()));
  EXPECT_TRUE(Text(String(f, u"two"), f, nullptr, nullptr, box.get()));  // the same clip: not sent again
  EXPECT_TRUE(Text(String(f, u"three"), f, nullptr, nullptr, twoBoxes.get()));
  EXPECT_TRUE(Text(String(f, u"four"), f));  // no clip: the clip is reset
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  ASSERT_TRUE(zolp::HostEndDoc(*dc_, 0));
  zolpstream::Stream s;
  ASSERT_TRUE(zolpstream::ReadStreamFile(output_, s));
  EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
  std::vector<uint8_t> ops;
  for (const auto& r : s.pages[0].records) {
    if (r.opcode == 0x10) {
      EXPECT_EQ(r.bytes[2], 5);  // a clip rectangle, never a fill here
    }
    if (r.opcode == 0x12) {
      // Only the low three bits are compared, so the other bits of the byte may vary.
      EXPECT_EQ(r.bytes[2] & 7, 5);  // a path in clip mode
    }
    // Font and colour records are left out. What remains pairs each clip change with its text:
    // 0x10 for "one", nothing for "two", 0x12 for "three" and 0x37, the reset, for "four".
    if (r.opcode == 0x10 || r.opcode == 0x12 || r.opcode == 0x37 || r.opcode == 0x52) ops.push_back(r.opcode);
  }
  EXPECT_EQ(ops, (std::vector<uint8_t>{0x10, 0x52, 0x52, 0x12, 0x52, 0x37, 0x52}));
}

TEST_F(TextOutputTest, RasterModeAndSuppressedDrawingSendNoText) {
  for (int which = 0; which < 2; ++which) {
    ASSERT_TRUE(Start([&](Pdev* p) {
      VectorText(p);
      // Each round sets one switch only, after VectorText has cleared rasterMode, so either of
      // them alone has to silence the text.
      if (which == 0) p->rasterMode = 1;
      else p->suppressDrawing = 1;
    }));
    FONTOBJ* f = Font(u"Arial");
    ASSERT_TRUE(zolp::HostStartPage(*dc_));
    // The call still reports success although nothing is sent.
    EXPECT_TRUE(Text(String(f, u"raster"), f));
    ASSERT_TRUE(zolp::HostSendPage(*dc_));
    auto pages = Finish();
    EXPECT_TRUE(pages[0].empty());
  }
}

TEST_F(TextOutputTest, BadArgumentsFail) {
  ASSERT_TRUE(Start(VectorText));
  FONTOBJ* f = Font(u"Arial");
  STROBJ* s = String(f, u"x");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  auto proc = reinterpret_cast<TextOutProc>(reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvTextOut]));
  // Clearing the last error first makes sure the code read below was set by this call and not left
  // from an earlier one.
  SetLastError(0);
  EXPECT_FALSE(proc(zolp::HostSurface(*dc_), s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kCopyPen));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  FONTOBJ foreign{};
  SetLastError(0);
  EXPECT_FALSE(Text(s, &foreign));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // The page and the document still end normally after the refused calls, and Finish checks that
  // the stream has no faults.
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  Finish();
}

// Glyph bitmaps.

std::vector<uint16_t> GlyphStringEntries(const zolpstream::Record& r) {
  // The count at offset 32 says how many 6-byte entries start at 36. Each gives three values: the
  // step from the previous glyph comes first and the character last. Entry 1 is read from offsets
  // 42, 44 and 46 and lands at out[3] to out[5].
  std::vector<uint16_t> out;
  for (uint16_t k = 0; k < U16(r.bytes, 32); ++k)
    for (int i = 0; i < 3; ++i) out.push_back(U16(r.bytes, 36 + 6 * k + 2 * i));
  return out;
}

TEST_F(TextOutputTest, BitmapGlyphsAreDefinedOncePerPage) {
  ASSERT_TRUE(Start(BitmapText));
  FONTOBJ* f = Font(u"Arial");
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(zolp::HostStartPage(*dc_));
    EXPECT_TRUE(Text(String(f, u"ABA"), f));
    EXPECT_TRUE(Text(String(f, u"ABA", {300, 600}), f));
    ASSERT_TRUE(zolp::HostSendPage(*dc_));
  }
  auto pages = Finish();
  ASSERT_EQ(pages.size(), 2u);
  for (const auto& records : pages) {
    // Four A's and two B's are drawn on the page, but each letter is defined once (0x54), before
    // the first string that uses it. The second page defines both again.
    ASSERT_EQ(Opcodes(records), (std::vector<uint8_t>{0x56, 0x54, 0x54, 0x55, 0x55}));
    EXPECT_EQ(U16(records[0].bytes, 4), 0x2000);
    EXPECT_EQ(FaceName(records[0]), "Arial");
    for (int i = 24; i < 32; ++i) EXPECT_EQ(records[0].bytes[i], 0) << i;
    EXPECT_EQ(U16(records[1].bytes, 24), u'A');
    EXPECT_EQ(U16(records[2].bytes, 24), u'B');
    EXPECT_EQ(records[1].bytes[2], 0x08);
    auto entries = GlyphStringEntries(records[3]);
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(entries[1], 0);
    EXPECT_EQ(entries[2], u'A');
    EXPECT_GT(int16_t(entries[3]), 20);  // the step from A to B
    EXPECT_EQ(entries[5], u'B');
    EXPECT_EQ(entries[8], u'A');
    // Entries hold steps and not positions, so the same text elsewhere gives equal entries. Only
    // the origin differs, by 600 - 400 = 200.
    EXPECT_EQ(GlyphStringEntries(records[4]), entries);
    EXPECT_EQ(I32(records[4].bytes, 28) - I32(records[3].bytes, 28), 200);
  }
}

// A string drawn again loads no glyph from the font file on any text path:
// its advances and the outlines or bitmaps the driver asks for are kept.
TEST_F(TextOutputTest, AStringDrawnAgainLoadsNoGlyph) {
  struct Case {
    const char* path;
    void (*adjust)(Pdev*);
    int fsType;
    uint16_t fontFlags;  // of the page's font record: the path taken
  };
  const Case cases[] = {
      {"printer font", VectorText, -1, 0x0008},
      {"glyph outlines", VectorText, FM_READONLY_EMBED, 0x2200},
      {"glyph bitmaps", BitmapText, -1, 0x2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(Start(c.adjust));
    // The first two cases share VectorText and differ only in fsType: the read-only embedding
    // value turns the printer font into outlines.
    FONTOBJ* f = Font(u"Arial", 0, false, 50, {}, c.fsType);
    ASSERT_TRUE(zolp::HostStartPage(*dc_));
    EXPECT_TRUE(Text(String(f, u"Drawn twice"), f));
    // Counted after the first drawing, which may load glyphs. The second string is a new object,
    // so whatever saves the loads cannot be tied to the first one.
    const size_t loads = zolp::EngineGlyphLoadCount();
    EXPECT_TRUE(Text(String(f, u"Drawn twice", {300, 500}), f));
    EXPECT_EQ(zolp::EngineGlyphLoadCount(), loads);
    ASSERT_TRUE(zolp::HostSendPage(*dc_));
    auto pages = Finish();
    ASSERT_FALSE(pages[0].empty());
    // Proves that the case took the path it is named after; otherwise an unchanged load count
    // would say nothing about that path.
    EXPECT_EQ(U16(pages[0][0].bytes, 4), c.fontFlags);
  }
}

TEST_F(TextOutputTest, SpaceGlyphGetsNoDefinitionButItsStep) {
  ASSERT_TRUE(Start(BitmapText));
  FONTOBJ* f = Font(u"Arial");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  STROBJ* s = String(f, u"A B");
  EXPECT_TRUE(Text(s, f));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  // Three characters but two definitions: the space has no bitmap to define, though it keeps its
  // entry in the glyph string, so nine values are read below.
  ASSERT_EQ(Opcodes(pages[0]), (std::vector<uint8_t>{0x56, 0x54, 0x54, 0x55}));
  EXPECT_EQ(U16(pages[0][2].bytes, 24), u'B');
  auto entries = GlyphStringEntries(pages[0][3]);
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[5], u' ');
  // The steps add up to the distance between the A and the B.
  EXPECT_GT(int16_t(entries[3]), 0);
  EXPECT_GT(int16_t(entries[6]), 0);
}

TEST_F(TextOutputTest, RotatedBitmapTextSendsGlyphRecordsMarkedOnceHeld) {
  ASSERT_TRUE(Start(BitmapText));
  FONTOBJ* f = Font(u"Arial", 90);
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  EXPECT_TRUE(Text(String(f, u"ABA"), f));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  // Rotated glyphs are sent one by one as 0x53, without separate definitions or a glyph string.
  // The third record is the A again.
  ASSERT_EQ(Opcodes(pages[0]), (std::vector<uint8_t>{0x56, 0x53, 0x53, 0x53}));
  EXPECT_EQ(U16(pages[0][0].bytes, 8), 90);
  const auto &a = pages[0][1], &b = pages[0][2], &again = pages[0][3];
  // The value is the offset of the bitmap data, which starts right after the 64-byte head. A held
  // glyph has offset 0 and length 0, and its record ends at 64 bytes.
  EXPECT_EQ(I32(a.bytes, 32), 64);  // data follows
  EXPECT_GT(I32(a.bytes, 52), 0);
  EXPECT_EQ(a.bytes[2], 0x08);
  EXPECT_EQ(b.bytes[2], 0x08);
  // 0x48 is the 0x08 of the first two records with 0x40 added to mark a glyph the printer already
  // holds.
  EXPECT_EQ(again.bytes[2], 0x48);  // held: no data
  EXPECT_EQ(I32(again.bytes, 32), 0);
  EXPECT_EQ(I32(again.bytes, 52), 0);
  EXPECT_EQ(again.size, 64u);
  EXPECT_EQ(I32(again.bytes, 44), I32(a.bytes, 44));  // same bitmap size
}

TEST_F(TextOutputTest, EudcAndMirroredBitmapTextBypassTheCache) {
  ASSERT_TRUE(Start(BitmapText));
  FONTOBJ* eudc = Font(u"EUDC");
  FONTOBJ* mirrored = Font(u"Arial", 0, true);
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  // The second round would show any reuse, since it repeats the same fonts and characters.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Text(String(eudc, u"AA"), eudc));
    EXPECT_TRUE(Text(String(mirrored, u"A"), mirrored));
  }
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  // Each round gives 56 57 57 for "AA" and 56 57 for the mirrored "A". Even the second A of one
  // string is sent in full, and nothing is saved in round two.
  EXPECT_EQ(Opcodes(pages[0]), (std::vector<uint8_t>{0x56, 0x57, 0x57, 0x56, 0x57, 0x56, 0x57, 0x57, 0x56, 0x57}));
  for (const auto& r : pages[0]) {
    if (r.opcode == 0x57) {
      EXPECT_EQ(I32(r.bytes, 32), 64);
    }
  }
}

TEST_F(TextOutputTest, ResidentFacesArePrinterFontsOnTheBitmapPath) {
  ASSERT_TRUE(Start(BitmapText));
  FONTOBJ* mincho = Font(u"\u660E\u671D");
  // A name in half-width katakana, which code page 932 stores as one byte per character, unlike
  // the double-byte name above. The leading @ has to survive the conversion.
  FONTOBJ* gothic = Font(u"@\uFF7A\uFF9E\uFF7C\uFF6F\uFF78");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  EXPECT_TRUE(Text(String(mincho, u"ab"), mincho));
  EXPECT_TRUE(Text(String(gothic, u"ab"), gothic));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  // The bitmap settings are on, yet both fonts come out as 0x50 and 0x52 records and not as 0x56
  // with glyph bitmaps.
  ASSERT_EQ(Opcodes(pages[0]), (std::vector<uint8_t>{0x50, 0x52, 0x50, 0x52}));
  EXPECT_EQ(FaceName(pages[0][0]), "\x96\xBE\x92\xA9");
  EXPECT_EQ(pages[0][0].bytes[2], 128);
  EXPECT_EQ(FaceName(pages[0][2]), "@\xBA\xDE\xBC\xAF\xB8");
}

TEST_F(TextOutputTest, SmallBatchesAndStringsWithoutPositions) {
  ASSERT_TRUE(Start(BitmapText));
  FONTOBJ* f = Font(u"Arial");
  ASSERT_TRUE(zolp::HostStartPage(*dc_));
  EXPECT_TRUE(Text(String(f, u"batch text"), f));
  // Ten characters in batches of three take four rounds (3, 3, 3 and 1), and the driver has to
  // work out the positions itself.
  EXPECT_TRUE(Text(String(f, u"batch text", {300, 400}, 3, false), f));
  ASSERT_TRUE(zolp::HostSendPage(*dc_));
  auto pages = Finish();
  ASSERT_GE(pages[0].size(), 3u);
  // The last two records are the two strings, since the second needs no new glyph definitions. The
  // size check above keeps this index valid.
  const auto& whole = pages[0][pages[0].size() - 2];
  const auto& batched = pages[0].back();
  ASSERT_EQ(whole.opcode, 0x55);
  // Text and origin are the same, so the records have to agree byte for byte, however the glyphs
  // were handed over.
  EXPECT_EQ(whole.bytes, batched.bytes);
}

TEST_F(TextOutputTest, FontQueryHooksAnswerWithoutDeviceFonts) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  // Returns the untyped entry, so that each line below can cast it to the signature of its own
  // hook.
  auto hook = [&](ULONG index) { return reinterpret_cast<void (*)()>(driver_.hooks[index]); };
  auto glyphMode = reinterpret_cast<ULONG (*)(DHPDEV, FONTOBJ*)>(hook(INDEX_DrvGetGlyphMode));
  auto queryFont = reinterpret_cast<IFIMETRICS* (*)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*)>(hook(INDEX_DrvQueryFont));
  auto tree = reinterpret_cast<PVOID (*)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*)>(hook(INDEX_DrvQueryFontTree));
  auto data = reinterpret_cast<LONG (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG)>(
      hook(INDEX_DrvQueryFontData));
  auto widths = reinterpret_cast<BOOL (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG)>(
      hook(INDEX_DrvQueryAdvanceWidths));
  EXPECT_EQ(glyphMode(nullptr, nullptr), 1u);
  // A non-zero start value shows that the hook itself writes the 0 checked below. It is set to 7
  // again before the next query for the same reason.
  ULONG_PTR id = 7;
  SetLastError(0);
  EXPECT_EQ(queryFont(dc->record, 0, 1, &id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  id = 7;
  auto* pairs = static_cast<FD_KERNINGPAIR*>(tree(dc->record, 0, 1, QFT_KERNPAIRS, &id));
  ASSERT_NE(pairs, nullptr);
  // A kerning list ends with a zeroed pair, so a zero in the first one means an empty list and not
  // a failure.
  EXPECT_EQ(pairs->wcFirst, 0);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(tree(dc->record, 0, 1, QFT_GLYPHSET, &id), nullptr);
  SetLastError(0);
  EXPECT_EQ(tree(dc->record, 0, 1, 9, &id), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(data(dc->record, nullptr, 0, 0, nullptr, nullptr, 0), LONG(FD_ERROR));
  FONTOBJ fo{};
  fo.iFace = 1;
  HGLYPH hg = 0;
  USHORT w[1];
  // Asking for no widths succeeds and asking for one fails. The unknown mode and the null device
  // fail even with a count of 0.
  EXPECT_TRUE(widths(dc->record, &fo, QAW_GETWIDTHS, &hg, w, 0));
  EXPECT_FALSE(widths(dc->record, &fo, QAW_GETWIDTHS, &hg, w, 1));
  EXPECT_FALSE(widths(dc->record, &fo, 5, &hg, w, 0));
  EXPECT_FALSE(widths(nullptr, &fo, QAW_GETWIDTHS, &hg, w, 0));
}

}  // namespace
