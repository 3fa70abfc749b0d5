// Environment bytes, bit sets and the three undo levels of a settings record.
#include <gtest/gtest.h>
#include <cstring>
#include "bare_context.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_members.h"

namespace {

// Gives the tests a context whose undo levels point at heap records owned by levels_, and detaches
// them again afterwards. The tests compare direct record accessors with the field catalogue's
// offsets and values, then push and pop whole records to see what an undo restores. The last one
// does the same for the field table. Undo needs the levels in place before the first push, which
// SetUp takes care of.
class RecordMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (SettingsRecord*& level : bare_.get()->workArea->undo) {
      levels_.push_back(std::make_unique<SettingsRecord>());
      level = levels_.back().get();
    }
  }
  void TearDown() override {
    // levels_ is declared after bare_ and so is destroyed before it. Clearing the pointers first
    // keeps the context from holding addresses of freed records.
    for (SettingsRecord*& level : bare_.get()->workArea->undo) level = nullptr;
  }
  BareContext bare_;
  // Initialised from bare_, so it has to stay declared below it.
  SettingsContext* ctx = bare_.get();
  std::vector<std::unique_ptr<SettingsRecord>> levels_;
};

}  // namespace

TEST_F(RecordMembers, EnvironmentBytesSitWhereTheCatalogueHasThem) {
  for (uint16_t id = kField_zdmTAInstalled; id <= kField_zdmBidiFunc; ++id) {
    FieldEntry* e = FindFieldDescriptor(ctx, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->offset, kEnvironmentBytesAt + (id - kField_zdmTAInstalled)) << id;
    // The low seven bits of the id differ between neighbouring fields, so a mix-up with the byte
    // next door is noticed.
    SetRecordEnvironmentByte(ctx->record, id, BYTE(id & 0x7F));
    EXPECT_EQ(GetFieldValue(ctx, e), uint64_t(id & 0x7F)) << id;
  }
  SetTse(ctx, 1);
  EXPECT_EQ(GetRecordTse(ctx->record), 1);
  SetRecordAdmin(ctx->record, 1);
  EXPECT_EQ(GetAdmin(ctx), 1);
  // The accessors leave no field marked changed.
  EXPECT_EQ(FindFieldDescriptor(ctx, kField_zdmTSE)->state & 3, 0u);
  // SetOptionValue raises this flag, as the undo tests show, whereas the record accessors leave it
  // at 0.
  EXPECT_EQ(ctx->workArea->dirty, 0u);
  struct {
    uint16_t id;
    DWORD at;
  } sets[] = {
      {kField_zdmFrontFunc, kFrontFuncAt},
      {kField_zdmHidden2Func0, kHidden2FuncAt},
      {kField_zdmSupportFunc2SelectJobComplete, kSupportFunc2At},
      {kField_zdmLockPrnMethod, kLockPrnMethodAt},
      {kField_zdmMachineID, kMachineIdAt},
      {kField_zdmDriverType, kDriverTypeAt},
  };
  for (auto s : sets) EXPECT_EQ(FindFieldDescriptor(ctx, s.id)->offset, s.at) << s.id;
}

TEST_F(RecordMembers, BitSetsAreReadAndWrittenWhole) {
  SetRecordHidden2Func(ctx->record, 0xFFFF0000);
  SetRecordHidden2Func(ctx->record, GetRecordHidden2Func(ctx->record) + 0x80);
  EXPECT_EQ(GetRecordHidden2Func(ctx->record), 0xFFFF0080u);
  SetRecordSupportJobComplete(ctx->record, 1);
  // The setter looks at bit 1 of its argument, not at whether it is nonzero: 2 sets the bit and
  // gives 1 + 2 = 3, while 1 clears it again.
  SetRecordSupportJobErr(ctx->record, 2);
  EXPECT_EQ(GetRecordSupportFunc2Select(ctx->record), 3u);
  SetRecordSupportJobErr(ctx->record, 1);  // bit 1 of the argument is clear
  EXPECT_EQ(GetRecordSupportFunc2Select(ctx->record), 1u);
  SetRecordQualityFunc(ctx->record, 1u << 13);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmQualityFuncTextBitmapSupport), 1u);
}

TEST_F(RecordMembers, ThreeUndoLevelsRestoreTheRecordByteForByte) {
  SettingsRecord snapshots[4];
  for (int i = 0; i < 4; ++i) {
    SetOptionValue(ctx, kField_zdmTray1Paper, 100 + i);
    // These flags live in the work area, not in the record, so the memcmp below cannot cover them
    // and they are checked separately.
    ctx->workArea->updateFlags[3] = 0x10 + i;
    std::memcpy(&snapshots[i], ctx->record, sizeof(SettingsRecord));
    PushSettingsUndo(ctx);  // the fourth push drops the oldest
  }
  // Changed after the last push, so the first pop has 999 to turn back into 103 and a raised dirty
  // flag to clear.
  SetOptionValue(ctx, kField_zdmTray1Paper, 999);
  ASSERT_EQ(ctx->workArea->dirty, 1u);
  // Newest first: each restoring pop brings back the record of one push.
  for (int i = 3; i >= 1; --i) {
    PopSettingsUndo(ctx, 1);
    EXPECT_EQ(std::memcmp(ctx->record, &snapshots[i], sizeof(SettingsRecord)), 0) << i;
    EXPECT_EQ(ctx->workArea->updateFlags[3], DWORD(0x10 + i));
    EXPECT_EQ(ctx->workArea->dirty, 0u);
    EXPECT_EQ(FindFieldDescriptor(ctx, kField_zdmTray1Paper)->state & 3, 0u);
  }
}

TEST_F(RecordMembers, ANonRestoringPopOnlyShiftsTheLevels) {
  for (int i = 0; i < 3; ++i) {
    SetOptionValue(ctx, kField_zdmTray1Paper, 1 + i);
    PushSettingsUndo(ctx);
  }
  SetOptionValue(ctx, kField_zdmTray1Paper, 50);
  // The levels hold 3, 2, 1 from newest to oldest. This pop shifts them to 2, 1, 1 and leaves the
  // record at 50 and dirty, so the restoring pops below yield 2, 1 and 1.
  PopSettingsUndo(ctx, 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), 50u);
  EXPECT_EQ(ctx->workArea->dirty, 1u);
  PopSettingsUndo(ctx, 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), 2u);
  // Level 2 kept its contents, so the last level answers twice.
  PopSettingsUndo(ctx, 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), 1u);
  PopSettingsUndo(ctx, 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), 1u);
}

TEST_F(RecordMembers, FieldTableSnapshotComesBack) {
  CatalogueTable* snapshot = SnapshotFieldTable(ctx);
  ASSERT_NE(snapshot, nullptr);
  FieldEntry* e = FindFieldDescriptor(ctx, kField_wdmChapterNum);
  const WCHAR* key = e->iniKey;
  e->iniKey = u"changed";
  e->storageClass = 1;
  RestoreFieldTable(ctx, snapshot);
  // This compares pointers, not text. The entry is read through the old e, so the restore has to
  // write into the same table entries.
  EXPECT_EQ(e->iniKey, key);
  EXPECT_EQ(e->storageClass, 2u);
}
