// The print stream's record blocks and writer calls, and the record
// encoders, driven directly with a writer of the test's own.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <set>
#include <vector>
#include "gr64/stream/records.h"
#include "record_fixture.h"

namespace {

using StreamTest = RecordTest;

// The record-data blocks the writer received: their payload lengths.
std::vector<uint32_t> RecordBlockLengths(const Received& received) {
  zolpstream::Stream s = zolpstream::ReadStream(received.bytes);
  std::vector<uint32_t> lengths;
  for (const auto& b : s.blocks) {
    EXPECT_EQ(b.type, kBlockRecordData);
    lengths.push_back(b.length);
  }
  return lengths;
}

TEST_F(StreamTest, RecordOfABlockSizeInAnEmptyStreamGoesToASecondBlock) {
  ASSERT_NE(ReserveRecord(stream(), 10240), nullptr);
  EXPECT_NE(stream()->tail, stream()->head);
  EXPECT_EQ(stream()->tail->end - reinterpret_cast<BYTE*>(stream()->tail + 1), 10240);
  ASSERT_TRUE(FlushStream(stream()));
  EXPECT_EQ(RecordBlockLengths(received_), (std::vector<uint32_t>{0, 10240}));
  EXPECT_EQ(stream()->pendingBytes, 0u);
  EXPECT_EQ(stream()->tail, stream()->head);
}

TEST_F(StreamTest, LargerRecordGetsTheNextMultipleOfTheBlockSize) {
  ASSERT_NE(ReserveRecord(stream(), 10244), nullptr);
  EXPECT_EQ(stream()->tail->end - reinterpret_cast<BYTE*>(stream()->tail + 1), 20480);
}

TEST_F(StreamTest, MoreThanOneMebibytePendingFlushesAtTheNextNewBlock) {
  // 0x100000 bytes pending do not flush; a block later, 0x100004 do.
  for (int i = 0; i < 102; ++i) ASSERT_NE(ReserveRecord(stream(), 10240), nullptr);
  ASSERT_NE(ReserveRecord(stream(), 0x100000 - 102 * 10240), nullptr);
  EXPECT_EQ(stream()->pendingBytes, 0x100000u);
  EXPECT_TRUE(received_.bytes.empty());
  ASSERT_NE(ReserveRecord(stream(), 4), nullptr);
  EXPECT_EQ(stream()->pendingBytes, 0x100004u);
  ASSERT_NE(ReserveRecord(stream(), 10240), nullptr);  // a new block: the flush comes first
  EXPECT_FALSE(received_.bytes.empty());
  EXPECT_EQ(stream()->pendingBytes, 10240u);
  std::vector<uint32_t> lengths = RecordBlockLengths(received_);
  uint64_t total = 0;
  for (uint32_t n : lengths) total += n;
  EXPECT_EQ(total, 0x100004u);
}

// Pages of image rows: the blocks of one flush are filled again after it,
// block for block, and the blocks written keep the sizes of fresh ones.
TEST_F(StreamTest, BlocksOfAFlushAreFilledAgainAfterIt) {
  std::vector<BYTE*> first;
  for (int i = 0; i < 3; ++i) first.push_back(ReserveRecord(stream(), 30000));
  ASSERT_TRUE(FlushStream(stream()));
  EXPECT_EQ(RecordBlockLengths(received_), (std::vector<uint32_t>{0, 30000, 30000, 30000}));
  received_.bytes.clear();
  std::set<BYTE*> again;
  for (int i = 0; i < 3; ++i) again.insert(ReserveRecord(stream(), 30000));
  EXPECT_EQ(again, std::set<BYTE*>(first.begin(), first.end()));
  // A kept block never lends its room to a record of another block size.
  BYTE* small = ReserveRecord(stream(), 1000);  // more than the 720 bytes the last block has left
  EXPECT_EQ(again.count(small), 0u);
  EXPECT_EQ(stream()->tail->end - reinterpret_cast<BYTE*>(stream()->tail + 1), 10240);
  ASSERT_TRUE(FlushStream(stream()));
  EXPECT_EQ(RecordBlockLengths(received_), (std::vector<uint32_t>{0, 30000, 30000, 30000, 1000}));
  // What is kept is bounded; the end of the document gives it back.
  EXPECT_LE(stream()->spareBytes, kStreamSpareBytes);
  FreeSpareStreamBlocks(stream());
  EXPECT_EQ(stream()->spare, nullptr);
  EXPECT_EQ(stream()->spareBytes, 0u);
}

TEST_F(StreamTest, KeptBlocksStayWithinTheirBound) {
  // 1 MiB records: two of them fill what a stream keeps, the third goes back to the pool.
  for (int i = 0; i < 3; ++i) ASSERT_NE(ReserveRecord(stream(), 0x100000), nullptr);
  ASSERT_TRUE(FlushStream(stream()));
  EXPECT_LE(stream()->spareBytes, kStreamSpareBytes);
  EXPECT_GT(stream()->spareBytes, 0u);
}

TEST_F(StreamTest, WritesGoOutInChunksOfFourKilobytes) {
  std::vector<BYTE> data(10000, 0x5A);
  ASSERT_TRUE(WriteStreamBytes(stream(), data.data(), DWORD(data.size())));
  EXPECT_EQ(received_.calls, (std::vector<DWORD>{4096, 4096, 1808}));
}

TEST_F(StreamTest, ShortWriteMarksTheDeviceRecord) {
  received_.accept = 100;
  std::vector<BYTE> data(200, 1);
  EXPECT_FALSE(WriteStreamBytes(stream(), data.data(), DWORD(data.size())));
  EXPECT_TRUE(pdev_->stateFlags & kStateWriteFailed);
}

TEST_F(StreamTest, FirstPageOfAPassThroughJobIsDropped) {
  pdev_->passThrough = 1;
  pdev_->pageCount = 1;
  ASSERT_NE(ReserveRecord(stream(), 16), nullptr);
  EXPECT_TRUE(FlushStream(stream()));
  EXPECT_TRUE(received_.bytes.empty());
  pdev_->pageCount = 2;
  ASSERT_NE(ReserveRecord(stream(), 16), nullptr);
  EXPECT_TRUE(FlushStream(stream()));
  EXPECT_EQ(RecordBlockLengths(received_), (std::vector<uint32_t>{16}));
}

TEST_F(StreamTest, WithoutAWriterTheBytesAreDropped) {
  stream()->writeProc = nullptr;
  BYTE b[4] = {};
  EXPECT_TRUE(WriteStreamBytes(stream(), b, 4));
  EXPECT_EQ(pdev_->stateFlags & kStateWriteFailed, 0u);
}

TEST_F(StreamTest, RecordLayouts) {
  ColourState both{};
  both.backgroundMode = kBackgroundOpaque;
  both.foregroundColour = 0x112233;
  both.backgroundColour = 0x445566;
  both.penColour = 0x778899;
  both.hasPenColour = 1;
  BYTE* r = WriteColourRecord(stream(), &both);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[1], 16);
  EXPECT_EQ(r[2], 0x19);
  EXPECT_EQ(r[4], 0x33);  // bits 0-7 first
  EXPECT_EQ(r[6], 0x11);
  ColourState text{};
  text.backgroundMode = kBackgroundTransparent;
  text.foregroundColour = 0xABCDEF;
  text.colourKind = kColourKindText;
  r = WriteColourRecord(stream(), &text);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[1], 8);
  EXPECT_EQ(r[2], 0x41);
  EXPECT_EQ(r[7], 0);

  RECTL rect{1, 2, 300, 400};
  r = WriteRectangleRecord(stream(), &rect, &rect, kRectangleFill);
  ASSERT_NE(r, nullptr);
  RectangleRecord fill;
  std::memcpy(&fill, r, sizeof fill);
  EXPECT_EQ(fill.length, 40u);
  EXPECT_EQ(fill.second[2], 300);
  EXPECT_EQ(r[2], kRectangleFill);

  r = WriteRopRecord(stream(), 0xF0);
  EXPECT_EQ(r[1], 0xCC);

  std::vector<BYTE> bits(64 * 64 * 3, 0x7E);
  DeviceBrush mono{2, 0, 0, 0, 0, 1, 32, 0, bits.data()}, colour{3, 0, 0, 0, 0, 24, 64, 0, bits.data()},
      odd{2, 0, 0, 0, 0, 1, 20, 0, bits.data()};
  BYTE* before = stream()->tail->cursor;
  ASSERT_NE(WritePatternRecord(stream(), &mono), nullptr);
  EXPECT_EQ(stream()->tail->cursor - before, 136);
  ASSERT_NE(r = WritePatternRecord(stream(), &colour), nullptr);
  EXPECT_EQ(r[1], 0x81);
  EXPECT_EQ(r[4] | r[5] << 8, 12288);
  before = stream()->tail->cursor;
  ASSERT_NE(r = WritePatternRecord(stream(), &odd), nullptr);
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(stream()->tail->cursor - before, 8);

  r = WritePageStartRecord(stream(), 4760, 6816, 600, 600);
  PageStartRecord start;
  std::memcpy(&start, r, sizeof start);
  EXPECT_EQ(start.head.opcode, kRecordPageStart);
  EXPECT_EQ(start.width, 4760u);
  EXPECT_EQ(start.yResolution, 600);
}

TEST(MixToRop3, Table) {
  const struct {
    ULONG mix;
    BYTE rop;
  } cases[] = {{0, 0xCC}, {1, 0xFF}, {2, 0x11}, {6, 0x55}, {13, 0xCC}, {15, 0xEE}, {16, 0x00}, {17, 0xCC}, {0x0D06, 0x55}};  // only the low 8 bits count
  for (const auto& c : cases) EXPECT_EQ(MixToRop3(c.mix), c.rop) << c.mix;
}

}  // namespace
