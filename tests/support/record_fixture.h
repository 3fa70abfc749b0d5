// A device record of the test's own in a device pool, whose stream writes to
// a writer that keeps what it receives: for driving the stream, record,
// drawing-state, clip and path code directly.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "gr64/device/pdev.h"
#include "gr64/stream/block_format.h"
#include "stream_reader.h"

// What the writer received, call by call.
struct Received {
  std::vector<DWORD> calls;
  std::vector<BYTE> bytes;
  DWORD accept = ~0u;  // bytes taken in full; later calls take one less
};

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current_ = &received_;
    pool_ = CreateDevicePool();
    ASSERT_NE(pool_, nullptr);
    pdev_ = static_cast<Pdev*>(DevicePoolAlloc(pool_, sizeof(Pdev)));
    std::memset(static_cast<void*>(pdev_), 0, sizeof(Pdev));
    pdev_->pool = pool_;
    pdev_->resolution = 600;
    pdev_->stream.device = pdev_;
    pdev_->stream.writerModule = reinterpret_cast<HMODULE>(1);
    pdev_->stream.writeProc = Write;
    ResetStream(&pdev_->stream);
  }
  void TearDown() override { DestroyDevicePool(pool_); }

  OutputStream* stream() { return &pdev_->stream; }

  // The records reserved since the last flush, flushed and read back as one
  // page's record sequence (bytes of the page records themselves left out).
  std::vector<BYTE> Flushed() {
    received_.bytes.clear();
    EXPECT_TRUE(FlushStream(stream()));
    zolpstream::Stream s = zolpstream::ReadStream(received_.bytes);
    std::vector<BYTE> payload;
    for (const auto& b : s.blocks) {
      EXPECT_EQ(b.type, kBlockRecordData);
      payload.insert(payload.end(), s.bytes.begin() + b.offset, s.bytes.begin() + b.offset + b.length);
    }
    return payload;
  }

  // The records of a payload checked by the stream checker: framed as a page.
  static zolpstream::Page CheckedRecords(const std::vector<BYTE>& payload, std::vector<std::string>* faults) {
    static const BYTE kStart[16] = {0x60};
    static const BYTE kEnd[4] = {0x61};
    std::vector<BYTE> records(kStart, kStart + 16);
    records.insert(records.end(), payload.begin(), payload.end());
    records.insert(records.end(), kEnd, kEnd + 4);
    std::vector<BYTE> stream;
    auto block = [&](BYTE type, const std::vector<BYTE>& body) {
      BYTE head[8] = {type, 0, 0, 0, BYTE(body.size()), BYTE(body.size() >> 8), BYTE(body.size() >> 16),
                      BYTE(body.size() >> 24)};
      stream.insert(stream.end(), head, head + 8);
      stream.insert(stream.end(), body.begin(), body.end());
    };
    block(0xF4, {'P'});
    block(0xF0, {});
    block(0xF5, records);
    block(0xF1, {'E'});
    zolpstream::Stream s = zolpstream::ReadStream(stream);
    if (faults) *faults = s.faults;
    return s.pages.empty() ? zolpstream::Page{} : s.pages[0];
  }

  // The stream can take no further block: the next record that needs one fails.
  void StarveStream() {
    stream()->tail->cursor = stream()->tail->end;
    stream()->pendingBytes = kStreamFlushThreshold + 1;
    received_.accept = 0;
  }

  static BOOL Write(ULONG_PTR, const void* bytes, DWORD length, DWORD* written) {
    Received& r = *current_;
    r.calls.push_back(length);
    DWORD take = r.bytes.size() + length > r.accept ? (length ? length - 1 : 0) : length;
    r.bytes.insert(r.bytes.end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + take);
    *written = take;
    return TRUE;
  }

  static inline Received* current_ = nullptr;
  Received received_;
  DevicePool* pool_ = nullptr;
  Pdev* pdev_ = nullptr;
};
