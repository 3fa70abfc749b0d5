// User lists of a printer: presets and their snapshots, stamps and free
// sizes kept in the user-settings INI.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "sample_printer_fixture.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"

namespace {

class UserLists : public SamplePrinterTest {
 protected:
  std::u16string Read(const WCHAR* section, const WCHAR* key) {
    WCHAR text[300] = {};
    ReadIniString(section, key, u"<none>", text, 300, GetUserSettingsIniPath(ctx));
    return text;
  }
};

TEST_F(UserLists, APresetWithoutPathLoadsNothing) {
  SetOptionValue(ctx, kField_zdmOutputTrayID, 4);
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kTransferSettings | kTransferDriverSection, ctx), 1);
  ResetPresetList(ctx);
  AppendPresetListEntry(ctx, kFile, u"Four", u"");
  AppendPresetListEntry(ctx, u"", u"Empty", u"");
  EXPECT_EQ(GetPresetCount(ctx), 2);
  SetOptionValue(ctx, kField_zdmOutputTrayID, 1);
  // Preset 0's settings would stand for the preset the user chose.
  EXPECT_EQ(LoadPresetByIndex(ctx, 1), 0);
  EXPECT_EQ(GetContextLastError(ctx), kSettingsFileUnreadable);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 1u);
  EXPECT_EQ(TransferPresetSnapshot(ctx, u"PresetList1", 1), 0);
}

// A preset's file that is missing, empty, without its header or cut short
// is no preset of another model: loading it applies nothing, keeps no
// snapshot and tells the caller it could not be read. A whole file loads.
TEST_F(UserLists, APresetFileThatCannotBeUsedChangesNothing) {
  SetOptionValue(ctx, kField_zdmOutputTrayID, 4);
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kTransferSettings, ctx), 1);
  const std::string whole = FileText();
  const size_t firstField = whole.find("ZstOSKind");
  ASSERT_NE(firstField, std::string::npos);
  struct Case {
    const char* name;
    std::string text;  // the file's text
    bool remove;       // no file at all
    int loaded;
  } cases[] = {
      {"whole", whole, false, 1},
      {"missing", "", true, 0},
      {"empty", "", false, 0},
      {"cut in the header", whole.substr(0, whole.find("ZstLanguage")), false, 0},
      {"cut in half", whole.substr(0, whole.size() / 2), false, 0},
      {"cut after the header", whole.substr(0, whole.find('\n', firstField) + 1), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.text);
    if (c.remove) std::remove(rootPath("c/fav.zst").c_str());
    ResetPresetList(ctx);
    AppendPresetListEntry(ctx, kFile, u"Four", u"");
    SetOptionValue(ctx, kField_zdmOutputTrayID, 1);
    EXPECT_EQ(LoadPresetByIndex(ctx, 0), c.loaded);
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), c.loaded ? 4u : 1u);
    EXPECT_EQ(GetContextLastError(ctx), c.loaded ? 0u : kSettingsFileUnreadable);
    EXPECT_EQ(TransferPresetSnapshot(ctx, u"PresetList0", 1), c.loaded);
  }
}

// A printer without any preset file: loading preset 0 reads nothing, and
// must not keep the user's changed settings as the preset's snapshot, which
// a later load would bring back as the preset's values.
TEST_F(UserLists, APresetWithoutAnyFileTakesNoSnapshot) {
  ResetPresetList(ctx);
  SetOptionValue(ctx, kField_zdmOutputTrayID, 4);
  EXPECT_EQ(LoadPresetByIndex(ctx, 0), 0);
  EXPECT_EQ(TransferPresetSnapshot(ctx, u"PresetList0", 1), 0);
  AppendPresetListEntry(ctx, u"", u"Empty", u"");
  EXPECT_EQ(LoadPresetByIndex(ctx, 0), 0);
  EXPECT_EQ(TransferPresetSnapshot(ctx, u"PresetList0", 1), 0);
}

// A snapshot kept with the entry it was taken of is put back for that entry
// only: another preset moved into the key's place since reads its own file.
// The common take knows no entry, and is put back for none.
TEST_F(UserLists, ASnapshotIsPutBackOnlyForTheEntryItWasTakenOf) {
  constexpr uint64_t kTaken = 11, kOther = 12;
  SetOptionValue(ctx, kField_zdmOutputTrayID, 4);
  TakePresetSnapshotOf(ctx, u"PresetList1", kTaken);
  SetOptionValue(ctx, kField_zdmOutputTrayID, 1);
  for (uint64_t entry : {kOther, uint64_t(0)}) {
    EXPECT_EQ(PutBackPresetSnapshotOf(ctx, u"PresetList1", entry), 0) << entry;
    EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 1u) << entry;
  }
  EXPECT_EQ(PutBackPresetSnapshotOf(ctx, u"PresetList2", kTaken), 0);
  EXPECT_EQ(PutBackPresetSnapshotOf(ctx, u"PresetList1", kTaken), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), 4u);
  TransferPresetSnapshot(ctx, u"PresetList1", 2);
  EXPECT_EQ(PutBackPresetSnapshotOf(ctx, u"PresetList1", kTaken), 0);
  EXPECT_EQ(TransferPresetSnapshot(ctx, u"PresetList1", 1), 1);
}

// The fields a preset holds come from another record, the others stay.
TEST_F(UserLists, PresetFieldsOfARecordReplaceOnlyThePresetFields) {
  const uint64_t tray = GetOptionValue(ctx, kField_zdmOutputTrayID);
  const uint64_t copies = GetOptionValue(ctx, kField_dmCopies);
  SettingsRecord source = *ctx->record;
  SetOptionValue(ctx, kField_zdmOutputTrayID, tray == 4 ? 1 : 4);
  SetOptionValue(ctx, kField_dmCopies, copies + 3);
  EXPECT_EQ(LoadPresetFieldsOfRecord(ctx, &source), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputTrayID), tray);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), copies + 3);
  EXPECT_EQ(LoadPresetFieldsOfRecord(ctx, nullptr), 0);
}

TEST_F(UserLists, SnapshotsPutBackOnlyTheirOwnBitsAndMatchKeysExactly) {
  // zdmFuncSelectScale is bit 0 of its unit; a bit of the unit that no
  // snapshot field holds stands for the bits the snapshot must leave alone.
  FieldEntry* bit = FindFieldDescriptor(ctx, kField_zdmFuncSelectScale);
  uint32_t held = 0;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < TableCount(ctx->fields); ++i) {
    const FieldEntry& e = rows[i];
    if (e.offset == bit->offset && FieldTypeBlock(uint32_t(e.type)) == FieldTypeBlock(uint32_t(bit->type)) &&
        FieldTypeIsBit(uint32_t(e.type)) && (e.state & (G_PRESET * 3 | G_WATERMARK * 3)))
      held |= 1u << (FieldTypeKind(uint32_t(e.type)) - 16);
  }
  int free = 0;
  while (free < 32 && (held >> free & 1)) ++free;
  ASSERT_LT(free, 32);
  SetFieldValue(ctx, bit, 1);
  TransferPresetSnapshot(ctx, u"PresetList3", 2);
  BYTE* unit = GetFieldAddress(ctx, bit);
  SetFieldValue(ctx, bit, 0);
  unit[free / 8] ^= BYTE(1u << (free % 8));
  const BYTE other = unit[free / 8];
  EXPECT_EQ(TransferPresetSnapshot(ctx, u"presetlist3", 1), 0);
  EXPECT_EQ(GetFieldValue(ctx, bit), 0u);
  EXPECT_EQ(TransferPresetSnapshot(ctx, u"PresetList3", 1), 1);
  EXPECT_EQ(GetFieldValue(ctx, bit), 1u);
  EXPECT_EQ(unit[free / 8] & BYTE(1u << (free % 8)), other & BYTE(1u << (free % 8)));
}

TEST_F(UserLists, ASnapshotIsMeasuredAgainWhenAStampAddsToItsGroup) {
  TransferPresetSnapshot(ctx, u"PresetList0", 2);
  // A stamp transfer adds the line fields to the watermark group.
  SaveStampByIndex(ctx, 0);
  SetOptionValue(ctx, kField_wdmWmLinePitch, 9);
  TransferPresetSnapshot(ctx, u"PresetList0", 2);
  SetOptionValue(ctx, kField_wdmWmLinePitch, 1);
  EXPECT_EQ(TransferPresetSnapshot(ctx, u"PresetList0", 1), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmWmLinePitch), 9u);
}

TEST_F(UserLists, StampCountGrowsWithSavedStampsButNotWithStamp256) {
  SetStampCount(ctx, 2);
  SaveStampByIndex(ctx, 256);
  EXPECT_EQ(GetStampCount(ctx), 2);
  SaveStampByIndex(ctx, 5);
  EXPECT_EQ(GetStampCount(ctx), 6);
  WCHAR section[64];
  EXPECT_EQ(Read(FormatStampSection(section, 5, ctx), u"ZstVersion"), u"330");
  EXPECT_EQ(Read(section, u"ZstMachine"), u"<none>");
}

TEST_F(UserLists, APresetWhoseStampIsMissingTurnsWatermarksOff) {
  SetStampCount(ctx, 1);
  SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 1);
  SetOptionChoice(ctx, kField_zdmWmID, 3);
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kTransferSettings, ctx), 1);
  ResetPresetList(ctx);
  AppendPresetListEntry(ctx, kFile, u"Stamp", u"");
  LoadPresetByIndex(ctx, 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectWaterMark), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmWmID), 0u);
}

TEST_F(UserLists, FreeSizesAreStoredPublishedAndLoadedOnce) {
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmFreeSizeName), u"Card");
  SetOptionChoice(ctx, kField_wdmFreeSizeWidth, 4800);
  SetOptionChoice(ctx, kField_wdmFreeSizeLength, 7200);
  ASSERT_EQ(SaveFreeSizeByIndex(ctx, 2), 1);
  EXPECT_EQ(GetOptionChoice(ctx, uint16_t(kField_wdmFreeSize1Width + 8)), 4800u);
  SetOptionChoice(ctx, kField_wdmFreeSizeWidth, 0);
  LoadFreeSizeList(ctx);
  EXPECT_EQ(std::string(ctx->workArea->userSizes[2].name), "Card");
  EXPECT_EQ(ctx->workArea->userSizes[2].width, 4800);
  EXPECT_EQ(GetOptionChoice(ctx, kField_wdmFreeSizeWidth), 0u);  // the settings are as before
  // Loaded once while the flag stands.
  ctx->workArea->userSizes[2].width = 1;
  LoadFreeSizeList(ctx);
  EXPECT_EQ(ctx->workArea->userSizes[2].width, 1);
}

}  // namespace
