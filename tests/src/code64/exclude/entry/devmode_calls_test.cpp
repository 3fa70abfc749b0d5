// The DEVMODE and quality-data calls through the exports.
#include "query_fixture.h"

namespace {

class DevmodeTest : public OpenedQueryTest {
 protected:
  BYTE out[1236] = {};
  DEVMODEW* Out() { return reinterpret_cast<DEVMODEW*>(out); }
};

TEST_F(DevmodeTest, OperationsAndTheirErrors) {
  struct Case {
    uint32_t flags;
    int32_t result;
    int32_t error;  // -1: the code before the call stays
  } cases[] = {
      {0x4, 1236, -1},
      {0x3, 1236, 0},
      {0x2, 1236, 0},
      {0x10, -1, 1},
      {0x0, -1, 1},
      {0x24, 1236, -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Set(h, 300, 1), -1);  // leaves code 2
    EXPECT_EQ(api.getDevmode(h, c.flags, nullptr), c.result) << c.flags;
    EXPECT_EQ(api.lastError(h), c.error == -1 ? 2 : c.error) << c.flags;
  }
}

TEST_F(DevmodeTest, ExtendedCallMergesOnlyWithFlagsEight) {
  // With an operation flag the caller's DEVMODE is not looked at.
  EXPECT_EQ(api.getDevmodeEx(h, 0x9, Out(), nullptr), 1236);
  EXPECT_EQ(api.getDevmodeEx(h, 0x18, Out(), nullptr), -1);
  EXPECT_EQ(api.lastError(h), 1);
  EXPECT_EQ(api.getDevmodeEx(h, 0x8, Out(), nullptr), -1);
  EXPECT_EQ(api.lastError(h), 5);
}

TEST_F(DevmodeTest, CallerDevmodeIsCheckedBeforeItIsUsed) {
  ASSERT_EQ(Set(h, kItemDirection, 1), 0);
  ASSERT_EQ(api.getDevmode(h, 0x4, Out()), 1236);
  BYTE in[1236];
  std::memcpy(in, out, sizeof in);
  auto* dm = reinterpret_cast<DEVMODEW*>(in);
  dm->dmSize = 220;
  dm->dmDriverExtra = 1016;
  dm->dmCopies = 3;

  struct Case {
    const char* what;
    void (*spoil)(BYTE*);
  } bad[] = {
      {"public size", [](BYTE* b) { reinterpret_cast<DEVMODEW*>(b)->dmSize = 4000; }},
      {"private size", [](BYTE* b) { reinterpret_cast<DEVMODEW*>(b)->dmDriverExtra = 60000; }},
      {"signature", [](BYTE* b) { b[220] = 'X'; }},
      {"private size word", [](BYTE* b) { b[353] = 0xFF; }},
  };
  for (const Case& c : bad) {
    BYTE spoilt[1236];
    std::memcpy(spoilt, in, sizeof spoilt);
    c.spoil(spoilt);
    EXPECT_EQ(api.getDevmodeEx(h, 0x8, Out(), reinterpret_cast<DEVMODEW*>(spoilt)), -1) << c.what;
    EXPECT_EQ(api.lastError(h), 5) << c.what;
  }
  // A sound one is taken.
  EXPECT_EQ(api.getDevmodeEx(h, 0x8, Out(), dm), 1236);
}

// A sound caller's DEVMODE is merged: its copies arrive, the private settings
// with it. Waits for the full DEVMODE load, which the merge goes through.
TEST_F(DevmodeTest, SoundCallerDevmodeIsMerged) {
  ASSERT_EQ(Set(h, kItemDirection, 1), 0);
  ASSERT_EQ(api.getDevmode(h, 0x4, Out()), 1236);
  BYTE in[1236];
  std::memcpy(in, out, sizeof in);
  auto* dm = reinterpret_cast<DEVMODEW*>(in);
  dm->dmCopies = 3;
  EXPECT_EQ(api.getDevmodeEx(h, 0x8, Out(), dm), 1236);
  EXPECT_EQ(Out()->dmCopies, 3);
  EXPECT_EQ(Get(h, kItemDirection), 1u);
}

TEST_F(DevmodeTest, QualityDataComesBackWithoutTheRest) {
  ASSERT_EQ(api.getDevmode(h, 0x4, Out()), 1236);
  // The quality group includes the user macro fields; the direction is not in it.
  ASSERT_EQ(api.saveQuality(h), 1);
  ASSERT_EQ(Set(h, kItemDirection, 1), 0);
  ASSERT_EQ(api.restoreQuality(h), 1);
  EXPECT_EQ(Get(h, kItemDirection), 1u) << "a field outside the quality group stays";
}

}  // namespace
