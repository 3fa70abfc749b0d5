// DEVMODE versions: comparison of private versions, specification versions by
// public size, and merges of other layouts into this driver's.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "description/value_checks/devmode_versions.h"
#include "settings/catalogue/catalogue.h"
#include "settings/records/devmode_identity.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"

namespace {

// Checks how a DEVMODE is judged by version and how one is merged into a full settings record.
// OwnRecord builds a zero-filled record with header, sizes and model bytes; the merge tests use it
// as the destination and, for a same-layout source, as the input they alter. Marker bytes such as
// 0x5A and 0x42 show which ranges were copied, because an untouched destination holds 0 there.
// AsDevmode points into the vector's own storage, so its result lasts until that vector is resized
// or destroyed.
DEVMODEW* AsDevmode(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

// A whole settings record with its header, as the destination of a merge.
std::vector<BYTE> OwnRecord() {
  std::vector<BYTE> bytes(sizeof(SettingsRecord));
  WritePrivateHeader(reinterpret_cast<SettingsRecord*>(bytes.data()), nullptr);
  DEVMODEW* d = AsDevmode(bytes);
  d->dmSize = kPublicDevmodeSize;
  d->dmDriverExtra = kPrivateDevmodeSize;
  d->dmSpecVersion = 0x401;
  d->dmDriverVersion = 0x100;
  const ModelInfo* model = GetSettingsCatalogue()->modelInfo;
  bytes[368] = BYTE(model->modelCode);
  bytes[811] = BYTE(model->driverType);
  return bytes;
}

uint16_t Read16(const std::vector<BYTE>& b, size_t at) {
  uint16_t v;
  // The positions read here start at odd offsets such as 361, so the bytes are copied out instead
  // of read through a uint16_t pointer.
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

TEST(DevmodeVersions, CompareDriverVersionsOverTheCases) {
  struct Case {
    // A version at or above the wanted one gives 0. Of the older ones, 300 and 320 give 1, while
    // 250 and below give 2; 230 against 250 shows that sharing the hundreds digit does not make it
    // 1.
    DWORD have, want;
    int expected;
  } cases[] = {{320, 330, 1}, {330, 330, 0}, {340, 330, 0}, {410, 330, 0}, {250, 330, 2}, {230, 250, 2}, {0, 330, 2}, {300, 330, 1}};
  for (const Case& c : cases) EXPECT_EQ(CompareDriverVersions(c.have, c.want), c.expected) << c.have << " " << c.want;
}

TEST(DevmodeVersions, SpecificationVersionFollowsThePublicSize) {
  DEVMODEW d{};
  struct Case {
    WORD size;
    WORD expected;
  } cases[] = {{188, 0x320}, {212, 0x400}, {220, 0x401}, {200, 0x777}};
  // 0x777 marks the fallback: size 200 matches no known layout, so the member's own value comes
  // back.
  d.dmSpecVersion = 0x777;
  for (const Case& c : cases) {
    d.dmSize = c.size;
    EXPECT_EQ(GetDevmodeSpecVersion(&d), c.expected) << c.size;
  }
  EXPECT_EQ(GetDevmodeSpecVersion(nullptr), 0);
}

TEST(DevmodeVersions, PrivateVersionCheck) {
  std::vector<BYTE> own = OwnRecord();
  EXPECT_EQ(CheckPrivateDevmodeVersion(AsDevmode(own)), 0);
  DWORD older = 320;
  std::memcpy(own.data() + kHeaderPrivateVersionAt, &older, 4);
  EXPECT_EQ(CheckPrivateDevmodeVersion(AsDevmode(own)), 1);
  EXPECT_EQ(CheckPrivateDevmodeVersion(nullptr), -1);
}

TEST(DevmodeVersions, OlderPublicSizesMergeTheirPublicPartAndKeepTheDestinationSizes) {
  for (WORD size : {WORD(188), WORD(212)}) {
    std::vector<BYTE> source(size, 0x5A);
    DEVMODEW* s = AsDevmode(source);
    s->dmSize = size;
    s->dmDriverExtra = 0;
    std::vector<BYTE> own = OwnRecord();
    int copied = MergeDriverDevmode(s, AsDevmode(own));
    DEVMODEW* d = AsDevmode(own);
    EXPECT_EQ(d->dmSize, kPublicDevmodeSize);
    EXPECT_EQ(d->dmDriverExtra, kPrivateDevmodeSize);
    EXPECT_EQ(d->dmSpecVersion, 0x401);
    // The last source byte arrived and the byte after it did not, so the copy stops exactly at the
    // source's dmSize.
    EXPECT_EQ(own[size - 1], 0x5A);
    EXPECT_EQ(own[size], 0);
    if (size == 188) EXPECT_EQ(copied, 188);
    else EXPECT_EQ(copied, -1);  // not of this driver: only its public members
    EXPECT_TRUE(IsPrivateDevmodeCurrent(d));
  }
}

TEST(DevmodeVersions, DriverDevmodeOfThisLayoutMergesWholeAndNamesItsBlocks) {
  std::vector<BYTE> source = OwnRecord();
  // Block positions from outside must not survive the merge.
  std::memset(source.data() + kHeaderBlockPositionsAt, 0xFF, 6);
  source[1000] = 0x42;
  std::vector<BYTE> own = OwnRecord();
  EXPECT_EQ(MergeDriverDevmode(AsDevmode(source), AsDevmode(own)), int(kDevmodeSize));
  EXPECT_EQ(own[1000], 0x42);
  EXPECT_EQ(Read16(own, 361), 0);
  // Copied positions would read 0xFFFF. 1236 equals 220 + 1016, the dmSize and dmDriverExtra that
  // public_devmode_check_test.cpp expects.
  EXPECT_EQ(Read16(own, 363), 1236);
  EXPECT_EQ(Read16(own, 365), 6500);
}

TEST(DevmodeVersions, PrivatePartOfAnotherSizeOrVersionIsNotTaken) {
  std::vector<BYTE> source = OwnRecord();
  source[1000] = 0x42;
  // Byte 1000 would still lie inside a private part of 900 bytes (220 + 900 = 1120), so its
  // staying 0 shows the whole part was refused, not cut short.
  AsDevmode(source)->dmDriverExtra = 900;
  std::vector<BYTE> own = OwnRecord();
  EXPECT_EQ(MergeDriverDevmode(AsDevmode(source), AsDevmode(own)), -1);
  EXPECT_EQ(own[1000], 0);
  EXPECT_EQ(MergeDriverDevmode(nullptr, AsDevmode(own)), -1);
}

}  // namespace
