// The image record writers, driven directly with a writer of the test's own
// and read back with the stream checker.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "gr64/drawing/grey_rows.h"
#include "gr64/drawing/image_records.h"
#include "gr64/stream/stream_bytes.h"
#include "record_fixture.h"

namespace {

class ImageRecordTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    pdev_->machineTypeColour = 1;
    pdev_->colour = DMCOLOR_COLOR;
  }

  // The records written so far, checked; the faults must be none.
  zolpstream::Page Records() {
    std::vector<std::string> faults;
    zolpstream::Page page = CheckedRecords(Flushed(), &faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    return page;
  }

  static zolpstream::Image Decoded(const zolpstream::Record& r) {
    zolpstream::Image image;
    std::string fault;
    EXPECT_TRUE(zolpstream::DecodeImage(r.bytes, image, &fault)) << fault;
    return image;
  }

  // The image records of a page.
  static std::vector<zolpstream::Record> Images(const zolpstream::Page& page) {
    std::vector<zolpstream::Record> images;
    for (const auto& r : page.records)
      if (r.opcode == 0x20) images.push_back(r);
    return images;
  }
};

// Rows of a 24-bit image: pixel (x, y) has blue x, green y, red x + y.
std::vector<BYTE> Rows24(DWORD width, DWORD height) {
  DWORD stride = (width * 3 + 3) & ~3u;
  std::vector<BYTE> bits(size_t(stride) * height, 0xEE);
  for (DWORD y = 0; y < height; ++y)
    for (DWORD x = 0; x < width; ++x) {
      BYTE* p = &bits[y * stride + 3 * x];
      p[0] = BYTE(x);
      p[1] = BYTE(y);
      p[2] = BYTE(x + y);
    }
  return bits;
}

TEST_F(ImageRecordTest, OneBitImageWithPaletteStartsItsRowsInsideTheHeaderReservation) {
  std::vector<BYTE> bits(16 * 10);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i);
  const BYTE palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  ImagePlacement at{10, 20, 200, 40, 0, 0, 100, 10};
  bool cut = true;
  ASSERT_NE(WriteImageRecord(stream(), at, kImageOneBit, {bits.data(), FALSE}, palette, &cut), nullptr);
  EXPECT_FALSE(cut);
  auto images = Images(Records());
  ASSERT_EQ(images.size(), 1u);
  const auto& r = images[0].bytes;
  ASSERT_EQ(r.size(), 224u);
  EXPECT_EQ(GetU32(&r[4]), 224u);
  EXPECT_EQ(r[2], 0x00);  // one bit, with its palette
  EXPECT_EQ(std::vector<BYTE>(r.begin() + 56, r.begin() + 62), std::vector<BYTE>(palette, palette + 6));
  // The first row at offset 62, every row 16 bytes (13 of pixels, 3 of zero
  // padding), two zero bytes at the end.
  EXPECT_EQ(r[62], 0);
  EXPECT_EQ(r[63], 1);
  EXPECT_EQ(r[62 + 16 * 9 + 12], 156);
  EXPECT_EQ(r[62 + 16 * 9 + 13], 0);
  EXPECT_EQ(r[222], 0);
  EXPECT_EQ(r[223], 0);
  zolpstream::Image image = Decoded(images[0]);
  EXPECT_EQ(image.dataOffset, 62u);
  EXPECT_EQ(image.x, 10);
  EXPECT_EQ(image.width, 200);
  EXPECT_EQ(GetU32(&r[16]), 210u);  // right = left + width
  EXPECT_EQ(image.columns, 100u);
  EXPECT_EQ(image.rows, 10u);
}

BYTE WeightedGrey(const BYTE* bgr) { return BYTE((306u * bgr[2] + 601u * bgr[1] + 117u * bgr[0]) >> 10); }

TEST(GreyRows, EveryColourGivesItsWeightedGrey) {
  // All 2^24 colours in one run, then short runs at every start and length
  // around the 32-pixel steps, written one byte on so that nothing is aligned.
  std::vector<BYTE> colours(size_t(3) << 24);
  for (uint32_t c = 0; c < (1u << 24); ++c) {
    colours[3 * size_t(c)] = BYTE(c);
    colours[3 * size_t(c) + 1] = BYTE(c >> 8);
    colours[3 * size_t(c) + 2] = BYTE(c >> 16);
  }
  std::vector<BYTE> grey(size_t(1) << 24);
  GreyFromBgr(grey.data(), colours.data(), grey.size());
  size_t wrong = 0;
  for (size_t i = 0; i < grey.size(); ++i) wrong += grey[i] != WeightedGrey(&colours[3 * i]);
  EXPECT_EQ(wrong, 0u);
  for (size_t start = 0; start < 4; ++start)
    for (size_t n = 0; n <= 100; ++n) {
      const BYTE* bgr = &colours[3 * (start * 4099 + 5) + start];
      std::vector<BYTE> out(n + 2, 0xA5);
      GreyFromBgr(out.data() + 1, bgr, n);
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(out[1 + i], WeightedGrey(bgr + 3 * i)) << start << " " << n << " " << i;
      EXPECT_EQ(out[0], 0xA5);
      EXPECT_EQ(out[n + 1], 0xA5);  // nothing written past the run
    }
}

TEST_F(ImageRecordTest, WideRowsTurnGreyPixelByPixel) {
  pdev_->machineTypeColour = 0;
  const DWORD width = 101, height = 4;  // rows of whole 32-pixel steps and a rest
  std::vector<BYTE> bits = Rows24(width, height);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(bits[i] * 37 + i);
  ImagePlacement at{0, 0, LONG(width), LONG(height), 0, 0, width, height};
  ASSERT_NE(WriteImageRecord(stream(), at, kImage24Bits, {bits.data(), FALSE}, nullptr, nullptr), nullptr);
  auto images = Images(Records());
  ASSERT_EQ(images.size(), 1u);
  zolpstream::Image image = Decoded(images[0]);
  ASSERT_EQ(image.format, 0x32);
  ASSERT_EQ(image.rowBytes, 104u);
  const DWORD stride = (width * 3 + 3) & ~3u;
  for (DWORD y = 0; y < height; ++y)
    for (DWORD x = 0; x < width; ++x)
      ASSERT_EQ(image.data[y * 104 + x], WeightedGrey(&bits[y * stride + 3 * x])) << x << "," << y;
}

struct GreyCase {
  const char* name;
  DWORD format;         // as the preparation hands it
  DWORD colourPrinter;  // machineTypeColour
  DWORD printMethod;
  BYTE byte2;  // in the record
};

TEST_F(ImageRecordTest, TwentyFourBitImagesTurnGreyOnlyInChunksForMonochromeOutput) {
  const GreyCase cases[] = {
      {"monochrome printer", kImage24Bits, 0, 0, 0x32},
      {"colour printer", kImage24Bits, 1, 0, 0x24},
      {"image of a blit", kImage24Bits | kImageBlit, 0, 0, 0xA4},
      {"one-piece print method", kImage24Bits, 0, 5, 0x24},
  };
  std::vector<BYTE> bits = Rows24(5, 3);
  for (const GreyCase& c : cases) {
    SCOPED_TRACE(c.name);
    pdev_->machineTypeColour = c.colourPrinter;
    pdev_->printMethod = c.printMethod;
    ImagePlacement at{0, 0, 5, 3, 0, 0, 5, 3};
    ASSERT_NE(WriteImageRecord(stream(), at, c.format, {bits.data(), FALSE}, nullptr, nullptr), nullptr);
    auto images = Images(Records());
    ASSERT_EQ(images.size(), 1u);
    zolpstream::Image image = Decoded(images[0]);
    EXPECT_EQ(image.format, c.byte2);
    if (c.byte2 == 0x32) {
      EXPECT_EQ(image.rowBytes, 8u);  // five grey bytes padded to eight
      BYTE grey = BYTE((306 * (4 + 2) + 601 * 2 + 117 * 4) >> 10);
      EXPECT_EQ(image.data[2 * 8 + 4], grey);
      EXPECT_EQ(image.data[2 * 8 + 5], 0);
    } else {
      EXPECT_EQ(image.rowBytes, 16u);
      EXPECT_EQ(image.Rgb(4, 2), (6u << 16) | (2u << 8) | 4u);
      EXPECT_EQ(image.data[15], 0);  // padding is zero, not what memory held
    }
  }
  // The document's colour alone also makes grey.
  pdev_->machineTypeColour = 1;
  pdev_->printMethod = 0;
  pdev_->colour = DMCOLOR_MONOCHROME;
  ImagePlacement at{0, 0, 5, 3, 0, 0, 5, 3};
  ASSERT_NE(WriteImageRecord(stream(), at, kImage24Bits, {bits.data(), FALSE}, nullptr, nullptr), nullptr);
  EXPECT_EQ(Decoded(Images(Records())[0]).format, 0x32);
}

TEST_F(ImageRecordTest, BottomUpRowsGoOutTopRowFirst) {
  std::vector<BYTE> bits = Rows24(2, 3);
  // Bottom-up: the top row is the last in memory.
  const BYTE* top = bits.data() + 2 * 8;
  ImagePlacement at{0, 0, 2, 3, 0, 0, 2, 3};
  ASSERT_NE(WriteImageRecord(stream(), at, kImage24Bits, {top, TRUE}, nullptr, nullptr), nullptr);
  zolpstream::Image image = Decoded(Images(Records())[0]);
  EXPECT_EQ(image.Rgb(1, 0), (3u << 16) | (2u << 8) | 1u);  // memory row 2
  EXPECT_EQ(image.Rgb(1, 2), (1u << 16) | 1u);              // memory row 0
}

TEST_F(ImageRecordTest, RowsGoInReservationsOfAtMostOneMebibyteUnlessOnePiece) {
  // A 24-bit image of 3 MB: its record-data blocks show the reservations.
  DWORD width = 1024, height = 1024;
  std::vector<BYTE> bits(size_t(width) * 3 * height, 0x40);
  ImagePlacement at{0, 0, LONG(width), LONG(height), 0, 0, width, height};
  for (DWORD method : {0u, 5u}) {
    SCOPED_TRACE(method);
    pdev_->printMethod = method;
    received_.bytes.clear();
    ASSERT_NE(WriteImageRecord(stream(), at, kImage24Bits, {bits.data(), FALSE}, nullptr, nullptr), nullptr);
    ASSERT_TRUE(FlushStream(stream()));
    zolpstream::Stream s = zolpstream::ReadStream(received_.bytes);
    uint32_t largest = 0;
    for (const auto& b : s.blocks) largest = std::max(largest, b.length);
    // A block holds one reservation and what fits behind it (here the last
    // row of the image).
    if (method == 5) EXPECT_GE(largest, 3u * 1024 * 1024);
    else EXPECT_LE(largest, 0x100000u + 3 * width);
  }
}

TEST_F(ImageRecordTest, ZeroWidthImageIsHeaderAndPaletteAlone) {
  const BYTE palette[6] = {};
  ImagePlacement at{0, 0, 0, 5, 0, 0, 0, 5};
  ASSERT_NE(WriteImageRecord(stream(), at, kImageOneBit, {nullptr, FALSE}, palette, nullptr), nullptr);
  auto images = Images(Records());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].size, 64u);
}

TEST_F(ImageRecordTest, SizesBeyondThirtyTwoBitsAreRefusedBeforeAnythingIsReserved) {
  std::vector<BYTE> row(16);
  ImagePlacement at{0, 0, 1, 1, 0, 0, 0x40000000, 8};  // rows of 3 GB
  DWORD pending = stream()->pendingBytes;
  for (DWORD method : {0u, 5u}) {
    pdev_->printMethod = method;
    EXPECT_EQ(WriteImageRecord(stream(), at, kImage24Bits, {row.data(), FALSE}, nullptr, nullptr), nullptr);
  }
  EXPECT_EQ(stream()->pendingBytes, pending);
  EXPECT_EQ(BitmapStride(BMF_32BPP, 0x7FFFFFFF), 0x1FFFFFFFCull);
  EXPECT_EQ(BitmapStride(BMF_24BPP, 0x7FFFFFFF), 0x180000000ull);
  EXPECT_EQ(BitmapStride(BMF_1BPP, 33), 8u);
}

TEST_F(ImageRecordTest, RowsThatCannotBeReservedAfterTheHeaderAreCompletedWithZeros) {
  // A first image leaves 100 bytes in the first block; the second one's
  // header fits there, its rows need a block the pool cannot give.
  std::vector<BYTE> filler(4 * 2521, 0x0F);
  ImagePlacement fill{0, 0, 32, 2521, 0, 0, 32, 2521};
  ASSERT_NE(WriteImageRecord(stream(), fill, kImageOneBit, {filler.data(), FALSE}, nullptr, nullptr), nullptr);
  ASSERT_EQ(stream()->tail->end - stream()->tail->cursor, 100);
  std::vector<BYTE> bits = Rows24(100, 100);
  ImagePlacement at{0, 0, 100, 100, 0, 0, 100, 100};
  pdev_->pool = nullptr;
  bool cut = false;
  EXPECT_EQ(WriteImageRecord(stream(), at, kImage24Bits, {bits.data(), FALSE}, nullptr, &cut), nullptr);
  pdev_->pool = pool_;
  EXPECT_TRUE(cut);
  EXPECT_NE(pdev_->stateFlags & kStateWriteFailed, 0u);
  // What the writer got is a whole record sequence: the second record is as
  // long as its header says, its rows zero.
  zolpstream::Stream s = zolpstream::ReadStream(received_.bytes);
  std::vector<BYTE> payload;
  for (const auto& b : s.blocks) payload.insert(payload.end(), s.bytes.begin() + b.offset, s.bytes.begin() + b.offset + b.length);
  std::vector<std::string> faults;
  zolpstream::Page page = CheckedRecords(payload, &faults);
  EXPECT_TRUE(faults.empty()) << faults.front();
  auto images = Images(page);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1].size, 56u + 300 * 100);
  EXPECT_EQ(Decoded(images[1]).Rgb(99, 99), 0u);
}

}  // namespace
