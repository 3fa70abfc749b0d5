// The option modules: each context's copy of the rows, dispatch order, module
// conditions, feature levels and the capability bitmaps.
#include <gtest/gtest.h>
#include <vector>
#include "bare_context.h"
#include "persistence/modules/module_table.h"
#include "settings/context/feature_modules.h"

namespace {

// Checks how commands and events travel through a context's own copy of the ten module rows. The
// fixture builds the list before each test and frees it afterwards; the tests put recording
// functions into chosen rows, send something, and compare gCalls with the expected order. Rows are
// asked from the first to the last until one answers non-zero. The remaining tests cover module
// conditions, feature levels and the capability bitmaps, which need no list.
std::vector<int> gCalls;

// The row slots hold plain function pointers that cannot carry state, so the row number and the
// answer are template arguments: each pair makes its own function.
template <int Row, int Answer>
int RecordCommand(SettingsContext*, uint16_t, void*) {
  gCalls.push_back(Row);
  return Answer;
}

template <int Row, int Answer>
int RecordEvent(SettingsContext*, int, void* data, void*) {
  gCalls.push_back(Row);
  // The row writes its number into the event record, which lets a test see who wrote last; an
  // event may also come without a record.
  if (data) *static_cast<uint64_t*>(data) = Row;
  return Answer;
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // gCalls is global and would otherwise still hold the calls of the test before.
    gCalls.clear();
    CreateModuleList(c.get());
  }
  void TearDown() override { DestroyModuleList(c.get()); }
  FeatureModule* rows() { return c.get()->workArea->modules->rows; }
  BareContext c;
};

TEST_F(ModuleTest, EveryContextGetsItsOwnRows) {
  ModuleList* list = c.get()->workArea->modules;
  ASSERT_NE(list, nullptr);
  int count = 0;
  const FeatureModule* table = GetFeatureModuleTable(&count);
  ASSERT_EQ(count, 10);
  EXPECT_EQ(list->count, 10);
  EXPECT_NE(list->rows, table);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(rows()[i].privateSize, i == kModuleChapters ? 8 : 0);
    // Only the chapters row asks for private bytes, 8 of them. They are allocated for the
    // context's copy, and the shared table keeps its null pointer.
    EXPECT_EQ(rows()[i].privateData != nullptr, i == kModuleChapters) << i;
    EXPECT_EQ(table[i].privateData, nullptr);
  }
}

TEST_F(ModuleTest, ACommandStopsAtTheFirstRowThatAnswers) {
  // The built-in handlers are removed so that none can answer 303 first. Row 2 then answers 0 and
  // the command goes on, row 5 answers 1, and row 7 is not reached.
  for (int i = 0; i < 10; ++i) rows()[i].command = nullptr;
  rows()[2].command = RecordCommand<2, 0>;
  rows()[5].command = RecordCommand<5, 1>;
  rows()[7].command = RecordCommand<7, 1>;
  SendModuleCommand(c.get(), 303);
  EXPECT_EQ(gCalls, (std::vector<int>{2, 5}));
}

TEST_F(ModuleTest, AnUnansweredCommandReachesEveryRowOnce) {
  rows()[0].command = RecordCommand<0, 0>;
  rows()[3].command = RecordCommand<3, 0>;
  rows()[9].command = RecordCommand<9, 0>;
  SendModuleCommand(c.get(), 326);
  EXPECT_EQ(gCalls, (std::vector<int>{0, 3, 9}));
}

TEST_F(ModuleTest, TheWatermarkRowAnswersItsCommand) {
  rows()[2].command = RecordCommand<2, 0>;
  SendModuleCommand(c.get(), kModuleCommandSaveWatermark);
  EXPECT_TRUE(gCalls.empty());  // row 1 answered before row 2
}

TEST_F(ModuleTest, EventsStopAtTheFirstAnswerAndCarryItInTheirRecord) {
  rows()[1].notify = RecordEvent<1, 0>;
  rows()[4].notify = RecordEvent<4, 1>;
  rows()[8].notify = RecordEvent<8, 1>;
  uint64_t record[1] = {0};
  EXPECT_EQ(BroadcastModuleEvent(c.get(), 18, record), 1);
  EXPECT_EQ(gCalls, (std::vector<int>{1, 4}));
  EXPECT_EQ(record[0], 4u);
  // LoadModuleData hands back what the answering row put into the record, here 4 from row 4.
  EXPECT_EQ(LoadModuleData(c.get()), 4u);
}

TEST_F(ModuleTest, WithoutAListNothingIsCalled) {
  rows()[0].command = RecordCommand<0, 1>;
  ModuleList* list = c.get()->workArea->modules;
  c.get()->workArea->modules = nullptr;
  SendModuleCommand(c.get(), 1);
  EXPECT_EQ(BroadcastModuleEvent(c.get(), 1, nullptr), 0);
  EXPECT_TRUE(gCalls.empty());
  // TearDown needs the list in its place to free it.
  c.get()->workArea->modules = list;
}

TEST(ModuleServices, ConditionsAndFeatureLevels) {
  BareContext c;
  for (uint16_t id : {1332, 1348, 1349, 1444, 1445, 1460, 1461}) EXPECT_EQ(IsModuleConditionTrue(c.get(), id), 0);
  EXPECT_EQ(IsFeatureLevelSupported(nullptr, 0, nullptr), 1);
  EXPECT_EQ(IsFeatureLevelSupported(nullptr, 5, nullptr), 1);
  EXPECT_EQ(IsFeatureLevelSupported(nullptr, 6, nullptr), 0);
}

// Items count from 1. Item 282 has index 281, which is byte 35 and bit 1 from the top, mask 0x40.
bool Item(const BYTE* map, int n) { return (map[(n - 1) / 8] & (0x80 >> ((n - 1) % 8))) != 0; }

TEST(ModuleServices, CapabilityBitmapsAreMostSignificantBitFirst) {
  const BYTE* caps = GetDefaultApiCapabilityMask(0);
  EXPECT_EQ(caps[35] & 0x40, 0x40);  // item 282
  EXPECT_EQ(caps[0] & 0x80, 0x80);   // item 1
  for (int n : {58, 59, 68, 273, 283}) EXPECT_FALSE(Item(caps, n)) << n;
  for (int n : {57, 60, 80, 81, 82, 127, 257, 272, 274}) EXPECT_TRUE(Item(caps, n)) << n;
  EXPECT_FALSE(Item(caps, 128));
  const BYTE* status = GetDefaultApiCapabilityMask(1);
  for (int n : {37, 44, 263, 80, 270}) EXPECT_FALSE(Item(status, n)) << n;
  for (int n : {1, 36, 38, 52, 53, 54, 79, 257, 269}) EXPECT_TRUE(Item(status, n)) << n;
  EXPECT_NE(caps, status);
}

}  // namespace
