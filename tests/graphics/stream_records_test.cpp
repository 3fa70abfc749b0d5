// The print stream's record blocks and writer calls, and the record
// encoders, driven directly with a writer of the test's own.
#include <cstring>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "../../src/code64/gr64/block_format.h"
#include "../../src/code64/gr64/pdev.h"
#include "../../src/code64/gr64/records.h"
#include "stream_reader.h"

namespace {

// What the writer received, call by call.
struct Received {
  std::vector<DWORD> calls;
  std::vector<BYTE> bytes;
  // The default is the largest DWORD, so tests that leave it alone never see a short write.
  DWORD accept = ~0u;  // bytes taken in full; later calls take one less
};
// The write callback makes no use of its first argument, so it finds the current test's record
// through this pointer. SetUp must set it before anything is written.
Received* g_received;

// A short write still returns TRUE and is visible only through the written count. With accept at
// 100 and a call of 200 bytes, it takes 199. The call list keeps the requested length, not the
// taken one.
BOOL TestWrite(ULONG_PTR, const void* bytes, DWORD length, DWORD* written) {
  Received& r = *g_received;
  r.calls.push_back(length);
  DWORD take = r.bytes.size() + length > r.accept ? length - 1 : length;
  r.bytes.insert(r.bytes.end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + take);
  *written = take;
  return TRUE;
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received = &received_;
    pool_ = CreateDevicePool();
    ASSERT_NE(pool_, nullptr);
    // The device record comes from the pool, so TearDown destroys the pool and has no separate
    // release for the record. It must be zeroed before the fields below are set.
    pdev_ = static_cast<Pdev*>(DevicePoolAlloc(pool_, sizeof(Pdev)));
    std::memset(static_cast<void*>(pdev_), 0, sizeof(Pdev));
    pdev_->pool = pool_;
    pdev_->stream.device = pdev_;
    pdev_->stream.writerModule = reinterpret_cast<HMODULE>(1);
    pdev_->stream.writeProc = TestWrite;
    ResetStream(&pdev_->stream);
  }
  void TearDown() override { DestroyDevicePool(pool_); }

  OutputStream* stream() { return &pdev_->stream; }
  // The record-data blocks the writer received: their payload lengths.
  std::vector<uint32_t> RecordBlockLengths() {
    zolpstream::Stream s = zolpstream::ReadStream(received_.bytes);
    std::vector<uint32_t> lengths;
    for (const auto& b : s.blocks) {
      EXPECT_EQ(b.type, kBlockRecordData);
      lengths.push_back(b.length);
    }
    return lengths;
  }

  Received received_;
  DevicePool* pool_ = nullptr;
  Pdev* pdev_ = nullptr;
};

// An empty stream already has a first block, and a 10240-byte record does not fit there. That
// block still goes out, with a payload length of 0, ahead of the one holding the record.
TEST_F(StreamTest, RecordOfABlockSizeInAnEmptyStreamGoesToASecondBlock) {
  ASSERT_NE(ReserveRecord(stream(), 10240), nullptr);
  EXPECT_NE(stream()->tail, stream()->head);
  // A block's payload starts right after its header, so tail + 1 is the first payload byte and the
  // distance to end is the capacity.
  EXPECT_EQ(stream()->tail->end - reinterpret_cast<BYTE*>(stream()->tail + 1), 10240);
  ASSERT_TRUE(FlushStream(stream()));
  EXPECT_EQ(RecordBlockLengths(), (std::vector<uint32_t>{0, 10240}));
  EXPECT_EQ(stream()->pendingBytes, 0u);
  EXPECT_EQ(stream()->tail, stream()->head);
}

// 10244 is four bytes over one block, so the capacity becomes 2 * 10240 = 20480.
TEST_F(StreamTest, LargerRecordGetsTheNextMultipleOfTheBlockSize) {
  ASSERT_NE(ReserveRecord(stream(), 10244), nullptr);
  EXPECT_EQ(stream()->tail->end - reinterpret_cast<BYTE*>(stream()->tail + 1), 20480);
}

TEST_F(StreamTest, MoreThanOneMebibytePendingFlushesAtTheNextNewBlock) {
  // 0x100000 bytes pending do not flush; a block later, 0x100004 do.
  for (int i = 0; i < 102; ++i) ASSERT_NE(ReserveRecord(stream(), 10240), nullptr);
  // The 102 records hold 1,044,480 bytes, so this one adds the remaining 4096 to reach exactly
  // 0x100000.
  ASSERT_NE(ReserveRecord(stream(), 0x100000 - 102 * 10240), nullptr);
  EXPECT_EQ(stream()->pendingBytes, 0x100000u);
  EXPECT_TRUE(received_.bytes.empty());
  // These four bytes pass the limit but fit in the current block, so nothing is sent yet. The
  // limit is checked only when a new block is needed.
  ASSERT_NE(ReserveRecord(stream(), 4), nullptr);
  EXPECT_EQ(stream()->pendingBytes, 0x100004u);
  ASSERT_NE(ReserveRecord(stream(), 10240), nullptr);  // a new block: the flush comes first
  EXPECT_FALSE(received_.bytes.empty());
  EXPECT_EQ(stream()->pendingBytes, 10240u);
  std::vector<uint32_t> lengths = RecordBlockLengths();
  uint64_t total = 0;
  for (uint32_t n : lengths) total += n;
  // The sum leaves out the last 10240 bytes: they were reserved after the flush and are still
  // pending.
  EXPECT_EQ(total, 0x100004u);
}

TEST_F(StreamTest, WritesGoOutInChunksOfFourKilobytes) {
  std::vector<BYTE> data(10000, 0x5A);
  ASSERT_TRUE(WriteStreamBytes(stream(), data.data(), DWORD(data.size())));
  EXPECT_EQ(received_.calls, (std::vector<DWORD>{4096, 4096, 1808}));
}

TEST_F(StreamTest, ShortWriteMarksTheDeviceRecord) {
  received_.accept = 100;
  std::vector<BYTE> data(200, 1);
  // The writer itself returns TRUE but takes 199 of 200 bytes, so the failure must come from
  // comparing the written count with the request.
  EXPECT_FALSE(WriteStreamBytes(stream(), data.data(), DWORD(data.size())));
  EXPECT_TRUE(pdev_->stateFlags & kStateWriteFailed);
}

TEST_F(StreamTest, FirstPageOfAPassThroughJobIsDropped) {
  pdev_->passThrough = 1;
  pdev_->pageCount = 1;
  ASSERT_NE(ReserveRecord(stream(), 16), nullptr);
  // Dropping the page counts as success. The later flush yields a single 16-byte block, which
  // shows that the dropped record was discarded and not held back for page 2.
  EXPECT_TRUE(FlushStream(stream()));
  EXPECT_TRUE(received_.bytes.empty());
  pdev_->pageCount = 2;
  ASSERT_NE(ReserveRecord(stream(), 16), nullptr);
  EXPECT_TRUE(FlushStream(stream()));
  EXPECT_EQ(RecordBlockLengths(), (std::vector<uint32_t>{16}));
}

TEST_F(StreamTest, WithoutAWriterTheBytesAreDropped) {
  stream()->writeProc = nullptr;
  BYTE b[4] = {};
  EXPECT_TRUE(WriteStreamBytes(stream(), b, 4));
  EXPECT_EQ(pdev_->stateFlags & kStateWriteFailed, 0u);
}

TEST_F(StreamTest, RecordLayouts) {
  // The record with three colours is 16 bytes, a 4-byte head and three 4-byte values, while the
  // text record carries one colour and is 8. Colours are stored low byte first, so 0x112233 puts
  // 0x33 at offset 4 and 0x11 at offset 6.
  ColourState both{0x112233, 0x445566, 0x778899, 0, kStateOpaqueBackground | kStateHasPen, 0};
  BYTE* r = WriteColourRecord(stream(), &both);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[1], 16);
  EXPECT_EQ(r[2], 0x19);
  EXPECT_EQ(r[4], 0x33);  // bits 0-7 first
  EXPECT_EQ(r[6], 0x11);
  ColourState text{0xABCDEF, 0, 0, kColourKindText, 0, 0};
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
  // Two 16-byte rectangles and 8 more bytes make 40. Index 2 of the second rectangle is its right
  // edge, 300.
  EXPECT_EQ(fill.length, 40u);
  EXPECT_EQ(fill.second[2], 300);
  EXPECT_EQ(r[2], kRectangleFill);

  r = WriteRopRecord(stream(), 0xF0);
  EXPECT_EQ(r[1], 0xCC);

  std::vector<BYTE> bits(64 * 64 * 3, 0x7E);
  // The shared buffer is sized for the largest brush. Mono needs 32 * 32 / 8 = 128 bytes plus 8,
  // or 136 in all; colour needs 64 * 64 * 3 = 12288 bytes of pattern. The 20-dot brush yields only
  // the 8 bytes without a pattern.
  DeviceBrush mono{2, 0, 32, 1, bits.data()}, colour{3, 0, 64, 24, bits.data()}, odd{2, 0, 20, 1, bits.data()};
  BYTE* before = stream()->tail->cursor;
  ASSERT_NE(WritePatternRecord(stream(), &mono), nullptr);
  EXPECT_EQ(stream()->tail->cursor - before, 136);
  ASSERT_NE(r = WritePatternRecord(stream(), &colour), nullptr);
  EXPECT_EQ(r[1], 0x81);
  EXPECT_EQ(r[4] | r[5] << 8, 12288);
  // The cursor has to be read again, because the colour record is larger than a 10240-byte block
  // and moves the tail to a new one. The difference is meaningful only within one block.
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

// Binary raster operations run from 1 to 16. The values just outside, 0 and 17, give 0xCC, the
// same as 13, which is the plain copy.
TEST(MixToRop3, Table) {
  const struct {
    ULONG mix;
    BYTE rop;
  } cases[] = {{0, 0xCC}, {1, 0xFF}, {2, 0x11}, {6, 0x55}, {13, 0xCC}, {15, 0xEE}, {16, 0x00}, {17, 0xCC}};
  for (const auto& c : cases) EXPECT_EQ(MixToRop3(c.mix), c.rop) << c.mix;
}

}  // namespace
