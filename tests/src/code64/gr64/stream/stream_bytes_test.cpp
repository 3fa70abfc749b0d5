// The print stream of each kind of page, byte for byte: a job of every page
// kind the printing benchmark measures (a full-page 24-bit image in vector
// mode and on a raster page, vector shapes, text on each text path) printed
// through the graphics library and the spool helper, its stream file checked
// against the length and FNV-1a hash of the stream these jobs gave before the
// stream reused its blocks and the engine converted rows by table. A
// difference is a change of what reaches the printer.
//
// ZOLP_PRINT_STREAM_HASHES=1 prints the values of this build.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include "engine/host_image_page.h"
#include "engine/host_text_page.h"
#include "graphics_fixture.h"

namespace {

struct StreamFacts {
  uint64_t length;
  uint64_t hash;
};

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

enum class PageKind { kImage,
                      kRasterImage,
                      kScaledRasterImage,
                      kShapes,
                      kPrinterFont,
                      kOutlines,
                      kBitmaps };

struct PageCase {
  const char* name;
  PageKind kind;
  int pages;
  StreamFacts expected;
};

const PageCase kPages[] = {
    {"image", PageKind::kImage, 2, {64880103, 0xa10b0e83d1d8f6a9ull}},
    {"raster image", PageKind::kRasterImage, 1, {33664243, 0xa143c086dae3402cull}},
    {"raster image enlarged", PageKind::kScaledRasterImage, 1, {33664243, 0xc99635a929bcc6b8ull}},
    {"vector shapes", PageKind::kShapes, 2, {2803, 0xd889686c80ce6982ull}},
    {"printer font", PageKind::kPrinterFont, 2, {45231, 0xcdeb5d64ce2fbe1dull}},
    {"glyph outlines", PageKind::kOutlines, 2, {3137639, 0x81aa774e91b32d95ull}},
    {"glyph bitmaps", PageKind::kBitmaps, 2, {82823, 0x04d87181fadbfd85ull}},
};

class StreamBytesTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    output_ = rootPath("job.zolp");
  }

  // The stream of a job of `pages` pages of the kind.
  std::string Print(PageKind kind, int pages) {
    const bool raster = kind == PageKind::kRasterImage || kind == PageKind::kScaledRasterImage;
    Set(kField_zdmImagePrint, raster ? 1 : 0);
    zolp::DeviceContextHost* dc = Device();
    if (!dc) return {};
    Pdev* pdev = RecordOf(dc);
    if (kind == PageKind::kPrinterFont || kind == PageKind::kOutlines) {
      pdev->rasterMode = 0;
      pdev->textAsBitmap = 0;
    } else if (kind == PageKind::kBitmaps) {
      pdev->rasterMode = 0;
      pdev->textAsBitmap = 1;
      pdev->printMethod = 0;
      pdev->apiUse = 0;
      pdev->settingsBlobWanted = 0;
    }
    SIZEL size{pdev->printableWidthDots, pdev->printableLengthDots};
    zolp::PageImage image;
    if (kind == PageKind::kImage || kind == PageKind::kRasterImage) image = zolp::ImageTestPage(size.cx, size.cy, 1);
    if (kind == PageKind::kScaledRasterImage) image = zolp::ImageTestPage(size.cx, size.cy, 3);
    std::vector<zolp::PageShape> shapes;
    if (kind == PageKind::kShapes) shapes = zolp::VectorTestPage(size.cx, size.cy);
    zolp::TextPageSpec text;
    text.font.family = u"Arial";
    text.font.emPixels = 50;
    if (kind == PageKind::kOutlines) text.font.fsType = FM_READONLY_EMBED;
    std::string error;
    zolp::JobRecord job;
    job.document = u"Bytes";
    job.outputFile = output_;
    EXPECT_TRUE(zolp::AddJob(kPrinter, job));
    bool ok = zolp::HostStartDoc(*dc, u"Bytes", job.id);
    for (int i = 0; ok && i < pages; ++i)
      ok = zolp::HostPrintPage(*dc, [&](zolp::DeviceContextHost& d) {
        switch (kind) {
          case PageKind::kImage:
          case PageKind::kRasterImage:
          case PageKind::kScaledRasterImage: return zolp::HostDrawImage(d, image, &error);
          case PageKind::kShapes: return zolp::HostDrawPage(d, shapes) != FALSE;
          default: return zolp::HostDrawTextPage(d, text, &error);
        }
      });
    ok = ok && zolp::HostEndDoc(*dc, 0);
    EXPECT_TRUE(ok) << error;
    std::ifstream in(output_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string output_;
};

TEST_F(StreamBytesTest, EveryPageKindPrintsTheBytesItPrintedBefore) {
  const bool show = std::getenv("ZOLP_PRINT_STREAM_HASHES") != nullptr;
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.name);
    const std::string stream = Print(c.kind, c.pages);
    ASSERT_FALSE(stream.empty());
    const StreamFacts now{stream.size(), Fnv1a(stream)};
    if (show) std::printf("    {\"%s\", ..., {%llu, 0x%016llxull}},\n", c.name, (unsigned long long)now.length,
                          (unsigned long long)now.hash);
    EXPECT_EQ(now.length, c.expected.length);
    EXPECT_EQ(now.hash, c.expected.hash);
  }
}

}  // namespace
