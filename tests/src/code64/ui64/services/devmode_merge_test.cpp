// The DEVMODE merge from a table of DEVMODE records, run through the
// user-interface library's merge and through the common load; and the two
// resets of the default settings.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>
#include "persistence/devmode/devmode_load.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/records/private_header.h"
#include "ui64/services/compact_block.h"
#include "ui64/services/devmode_merge.h"
#include "ui_fixture.h"

namespace {

using Record = std::vector<BYTE>;

// Fresh and Incoming give the same fields different values, so each result tells which side it
// came from: orientation 1 or 2, scale 100 or 150, print method 3 or 5, and 1 or 0 for the
// environment fields.
class MergeTest : public UiPrinterTest {
 protected:
  SettingsContext* Fresh() {
    SettingsContext* c = Context(Open(), 2);
    // A DEVMODE of this driver and model.
    StampOwnDevmode(c);
    // The record must carry this model's code and driver type to count as one of its own.
    SetOptionValue(c, kField_zdmMachineID, c->modelInfo->modelCode);
    SetOptionValue(c, kField_zdmDriverType, c->modelInfo->driverType);
    // The context's own environment and settings.
    SetOptionValue(c, kField_zdmCallSrc, 1);
    SetOptionValue(c, kField_zdmTSE, 1);
    SetOptionValue(c, kField_zdmAdmin, 1);
    SetOptionValue(c, kField_zdmScaleH, 100);
    SetOptionValue(c, kField_zdmLockPrnMethod, 3);
    SetOptionValue(c, kField_dmOrientation, 1);
    SetOptionValue(c, kField_dmPaperSize, 9);
    return c;
  }
  // A DEVMODE of this driver: the context's own, changed by the case.
  static Record Incoming(SettingsContext* c) {
    Record r(c->record->bytes, c->record->bytes + 1236);
    // SetOptionValue writes through a context, so the buffer is changed by way of a scratch record
    // and a shallow copy of the context, then copied back.
    SettingsContext view = *c;
    SettingsRecord scratch{};
    std::memcpy(scratch.bytes, r.data(), r.size());
    view.record = &scratch;
    SetOptionValue(&view, kField_zdmCallSrc, 0);
    SetOptionValue(&view, kField_zdmTSE, 0);
    SetOptionValue(&view, kField_zdmAdmin, 0);
    SetOptionValue(&view, kField_zdmScaleH, 150);
    SetOptionValue(&view, kField_zdmLockPrnMethod, 5);
    SetOptionValue(&view, kField_dmOrientation, 2);
    SetOptionValue(&view, kField_dmPaperSize, 8);
    std::memcpy(r.data(), scratch.bytes, r.size());
    // Set last, as the copy above would overwrite it. Only the two members named here are
    // announced as valid in the public part.
    reinterpret_cast<DEVMODEW*>(r.data())->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    return r;
  }
};

void SetVersion(Record& r, DWORD version) { std::memcpy(&r[kHeaderPrivateVersionAt], &version, 4); }

struct MergeCase {
  const char* name;
  // Runs after Incoming has copied the context, so a lock set here exists in the context and not
  // in the incoming record.
  std::function<void(SettingsContext*, Record&)> prepare;  // context and incoming DEVMODE
  DWORD flags;
  bool withDevmode;
  // Expected: orientation, scale, call source, TSE, print method; -1 for "unchanged".
  int orientation, scale, callSrc, tse, printMethod;
};

// The first two expected numbers show how much was taken: 2 and 150 mean the whole DEVMODE, 2 and
// 100 the public part alone, 1 and 100 nothing. Call source and TSE are 1 in every row although
// the incoming record has 0, since these belong to the context. The last number is 5 for the
// incoming print method and 3 for the context's.
const MergeCase kCases[] = {
    {"same driver, current version", [](SettingsContext*, Record&) {}, 0x8, true, 2, 150, 1, 1, 5},
    {"crafted block positions are replaced",
     [](SettingsContext*, Record& r) { std::memset(&r[kHeaderBlockPositionsAt], 0xFF, 6); }, 0x8, true, 2, 150, 1, 1,
     5},
    {"another driver: public part only",
     [](SettingsContext*, Record& r) { reinterpret_cast<DEVMODEW*>(r.data())->dmDriverVersion ^= 0x100; }, 0x8, true,
     2, 100, 1, 1, 3},
    {"another private size: public part only",
     [](SettingsContext*, Record& r) { reinterpret_cast<DEVMODEW*>(r.data())->dmDriverExtra = 1000; }, 0x8, true,
     2, 100, 1, 1, 3},
    {"one minor version older: upgraded, the context's environment kept",
     [](SettingsContext*, Record& r) { SetVersion(r, 320); }, 0x8, true, 2, 150, 1, 1, 5},
    {"one minor version older, locked print type: the context's method",
     [](SettingsContext* c, Record& r) {
       // Version 320 is upgraded to 330 and its private part accepted, so the scale is 150, but
       // the lock in the context still holds back the print method. Version 250 in the next row
       // loses its private part entirely.
       SetVersion(r, 320);
       SetOptionValue(c, kField_zdmLock000InfoBitPrintType, 1);
     },
     0x8, true, 2, 150, 1, 1, 3},
    {"an older major version: incompatible", [](SettingsContext*, Record& r) { SetVersion(r, 250); }, 0x8,
     true, 2, 100, 1, 1, 3},
    {"locked print type, preview off: the context's method",
     [](SettingsContext* c, Record&) { SetOptionValue(c, kField_zdmLock000InfoBitPrintType, 1); }, 0x8, true, 2,
     150, 1, 1, 3},
    {"locked print type, flag 0x10000: the incoming method",
     [](SettingsContext* c, Record&) { SetOptionValue(c, kField_zdmLock000InfoBitPrintType, 1); }, 0x10008, true, 2,
     150, 1, 1, 5},
    {"0x04000000 alone: nothing", [](SettingsContext*, Record&) {}, 0x04000000, true, 1, 100, 1, 1, 3},
    {"document properties without DM_MODIFY", [](SettingsContext*, Record&) {}, 0x02000000, true, 2, 150, 1, 1, 5},
    {"no DEVMODE", [](SettingsContext*, Record&) {}, 0x04000008, false, 1, 100, 1, 1, 3},
};

TEST_F(MergeTest, BothBuildsOverTheSameRecords) {
  for (bool ui : {true, false}) {
    for (const MergeCase& k : kCases) {
      SettingsContext* c = Fresh();
      Record in = Incoming(c);
      k.prepare(c, in);
      int result;
      if (ui) {
        result = MergeDevmode(c, k.withDevmode ? reinterpret_cast<DEVMODEW*>(in.data()) : nullptr, k.flags);
      } else {
        // The common load runs under the plain variant. The user interface hooks must be installed
        // again afterwards, or later merges would run without them.
        SetLibraryVariant(&kUserInterfaceLibraryVariant);
        result = DevmodeToSettings(c, k.withDevmode ? reinterpret_cast<DEVMODEW*>(in.data()) : nullptr, k.flags);
        InstallUiLibraryHooks();
      }
      std::string name = std::string(ui ? "ui: " : "common: ") + k.name;
      EXPECT_EQ(result, 1) << name;
      EXPECT_EQ(GetOptionValue(c, kField_dmOrientation), uint64_t(k.orientation)) << name;
      EXPECT_EQ(GetOptionValue(c, kField_zdmScaleH), uint64_t(k.scale)) << name;
      EXPECT_EQ(GetOptionValue(c, kField_zdmCallSrc), uint64_t(k.callSrc)) << name;
      EXPECT_EQ(GetOptionValue(c, kField_zdmTSE), uint64_t(k.tse)) << name;
      // The admin field has no column of its own: it is preset like TSE on both sides and must
      // come out the same.
      EXPECT_EQ(GetOptionValue(c, kField_zdmAdmin), uint64_t(k.tse)) << name;
      EXPECT_EQ(GetOptionValue(c, kField_zdmLockPrnMethod), uint64_t(k.printMethod)) << name;
      // With bit 0x8 the record ends up at the current version with its own block positions, even
      // when the incoming positions were overwritten with 0xFF or no DEVMODE was given.
      if (k.flags & 0x8) {
        uint32_t version = 0;
        std::memcpy(&version, c->record->bytes + kHeaderPrivateVersionAt, 4);
        EXPECT_EQ(version, 330u) << name;
        EXPECT_EQ(GetSettingsBlockPosition(c->record, 3), 6500u) << name;
      }
    }
  }
}

TEST_F(MergeTest, PreviewFlagKeepsTheIncomingMethod) {
  SettingsContext* c = Fresh();
  SetOptionValue(c, kField_zdmLock000InfoBitPrintType, 1);
  Record in = Incoming(c);
  SettingsContext view = *c;
  SettingsRecord scratch{};
  std::memcpy(scratch.bytes, in.data(), in.size());
  view.record = &scratch;
  // The flag goes into the incoming record only. The table has the same lock with the preview off,
  // where the context's method 3 wins; here the incoming 5 does.
  SetOptionValue(&view, kField_zdmFunc2SelectPreviewFlag, 1);
  std::memcpy(in.data(), scratch.bytes, in.size());
  EXPECT_EQ(MergeDevmode(c, reinterpret_cast<DEVMODEW*>(in.data()), 0x8), 1);
  EXPECT_EQ(GetOptionValue(c, kField_zdmLockPrnMethod), 5u);
}

TEST_F(MergeTest, EnvironmentAndPromptFields) {
  SettingsContext* c = Fresh();
  SetOptionValue(c, kField_zdmExtOutputEMFSpool, 0);
  SetOptionValue(c, kField_wdmUIStart, 4);
  SetOptionValue(c, kField_zdmSupportFunc2SelectJobComplete, 1);
  // Copied after the three settings above, so both sides agree on them. The spool value 1 and the
  // start value 0 expected below therefore come from the merge itself and from neither record.
  Record in = Incoming(c);
  EXPECT_EQ(MergeDevmode(c, reinterpret_cast<DEVMODEW*>(in.data()), 0x40000C), 1);
  EXPECT_EQ(GetOptionValue(c, kField_wdmCtrlWorkPrompt), 1u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmExtOutputEMFSpool), 1u);
  EXPECT_EQ(GetOptionValue(c, kField_wdmUIStart), 0u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmSupportFunc2SelectJobComplete), 1u);
  // The flags of the call are kept as given.
  EXPECT_EQ(c->workArea->loadFlags, 0x40000Cu);
  // A settings-file restore leaves the prompt field alone.
  EXPECT_EQ(MergeDevmode(c, nullptr, 0x10000008), 1);
  EXPECT_EQ(GetOptionValue(c, kField_wdmCtrlWorkPrompt), 1u);
}

TEST_F(MergeTest, PromptPullsJobItemsOnlyInTheUserInterface) {
  PlaceJobCompanion();
  PresetCompanionItems("2=owner\n");
  SettingsContext* c = Fresh();
  // The common load has to run first: it must leave the owner name empty, which could not be seen
  // once the user interface merge had filled it in from the companion's items.
  SetLibraryVariant(&kUserInterfaceLibraryVariant);
  DevmodeToSettings(c, nullptr, 0xC);
  EXPECT_EQ(Text(c, kField_zdmOwnerName), u"");
  EXPECT_EQ(MergeDevmode(c, nullptr, 0xC), 1);
  EXPECT_EQ(Text(c, kField_zdmOwnerName), u"owner");
}

TEST_F(MergeTest, AKeptCompactRequestIsAppliedAgain) {
  SettingsContext* c = Fresh();
  // Points into the live record, so the request written here stays there between the merges.
  BYTE* member = c->record->bytes + kCompactMemberAt;
  member[0] = 1;
  member[1] = 1;
  member[2] = 2;  // duplex, long edge
  EXPECT_EQ(MergeDevmode(c, nullptr, 0x04000008), 1);
  EXPECT_EQ(GetOptionValue(c, kField_zdmFuncSelectDuplex), 1u);
  EXPECT_EQ(c->workArea->loadFlags & kLoadCompactApplied, kLoadCompactApplied);
  // Turning duplex off by hand shows that the second merge applies the kept request again and does
  // not just preserve the earlier result.
  SetOptionValue(c, kField_zdmFuncSelectDuplex, 0);
  EXPECT_EQ(MergeDevmode(c, nullptr, 0x04000008), 1);
  EXPECT_EQ(GetOptionValue(c, kField_zdmFuncSelectDuplex), 1u);
  // The common load ignores the block (on a context whose public duplex the
  // block has not yet set).
  SettingsContext* fresh = Fresh();
  // The three bytes are taken from the first context, where they are still present after two
  // merges.
  std::memcpy(fresh->record->bytes + kCompactMemberAt, member, 3);
  SetLibraryVariant(&kUserInterfaceLibraryVariant);
  DevmodeToSettings(fresh, nullptr, 0x04000008);
  InstallUiLibraryHooks();
  EXPECT_EQ(GetOptionValue(fresh, kField_zdmFuncSelectDuplex), 0u);
}

TEST_F(MergeTest, ResetsDifferInTheLockSkipAndTheLanguage) {
  // The language has to be added before a printer is opened with it.
  ASSERT_TRUE(Add(u"French", u"KQ5CE1fr.chm"));
  for (bool ui : {true, false}) {
    SettingsContext* c = Context(Open(u"French"), 2);
    SetOptionValue(c, kField_zdmLock000InfoBitTray, 1);
    // The tray is locked and given a value that a reset would replace. The private reset ignores
    // the lock and replaces 999, while the reset to the model skips the locked field and leaves
    // it.
    SetOptionValue(c, kField_dmDefaultSource, 999);
    SetOptionValue(c, kField_zdmScaleH, 321);
    if (ui) ResetPrivateFieldsToDefaults(c);
    else ResetAllFieldsToModel(c);
    EXPECT_EQ(GetOptionValue(c, kField_dmDefaultSource) == 999, !ui) << ui;
    EXPECT_NE(GetOptionValue(c, kField_zdmScaleH), 321u) << ui;
    // 220 is the size of DEVMODEW, so the mark opens the private part right behind the public one.
    EXPECT_EQ(std::memcmp(c->record->bytes + 220, "ZOLP", 4), 0);
    EXPECT_EQ(Text(c, kField_zdmHFFontName), u"Arial");
    if (ui) {
      EXPECT_EQ(GetOptionValue(c, kField_zdmLanguageID), 6u);
    }
  }
}

}  // namespace
