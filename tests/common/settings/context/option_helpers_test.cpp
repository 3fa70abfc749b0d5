// Option helpers: update flags, the input filter, the user-size table, sort
// availability, the environment presets and the print-notification probe.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "bare_context.h"
#include "companions.h"
#include "description/option_model/option_model_helpers.h"
#include "persistence/companions/print_notification.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "settings/units/user_size_table.h"
#include "test_root.h"

namespace {

// Covers the small helpers around a settings context, each on a BareContext whose fields the test
// sets first. The helpers keep their results in the context: update flags and user sizes in the
// work area, presets and support bits in option fields. The tests for print notification and
// chapter limits also need files, so they run on a machine root, with a scripted companion library
// or a settings file in place before the call.
TEST(UpdateFlags, LowHalfIsReplacedAndHighBitsReachTheUndoLevels) {
  BareContext c;
  SettingsContext* ctx = c.get();
  ctx->workArea->updateFlags[3] = 0x20003;
  // The high halves are joined and the low half is replaced: 0x20003 with 0x10005 gives 0x30000
  // and 5. In the next case the new low half is 0, so the old 3 stays.
  EXPECT_EQ(AddUpdateFlags(ctx, 0x10005), 0x30005u);
  ctx->workArea->updateFlags[3] = 0x10003;
  EXPECT_EQ(AddUpdateFlags(ctx, 0x20000), 0x30003u);
  // Adding nothing returns 0, not the 0x30003 collected so far.
  EXPECT_EQ(AddUpdateFlags(ctx, 0), 0u);
  // Each of the four words holds 0x10000000 and 0x4000000. Clearing the lower bit touches only the
  // current word, index 3; clearing the higher one reaches the undo levels too, so word 2 is left
  // with 0x4000000.
  for (DWORD& w : ctx->workArea->updateFlags) w = 0x14000000;
  ClearUpdateFlags(ctx, 0x4000000);
  EXPECT_EQ(GetUpdateFlags(ctx), 0x10000000u);
  EXPECT_EQ(ctx->workArea->updateFlags[0], 0x14000000u);
  ClearUpdateFlags(ctx, 0x10000000);
  EXPECT_EQ(ctx->workArea->updateFlags[2], 0x4000000u);
  EXPECT_EQ(GetUpdateFlags(ctx), 0u);
}

TEST(InputFilter, NamesAndTexts) {
  struct Case {
    WCHAR c;
    int kind;
    int allowed;
  };
  // Kind 1 takes characters such as 0xE9 but refuses 0x100, the double quote and the tab. Kind 2
  // allows the quote and still refuses the tab and 0x3042. An unknown kind refuses even a plain
  // letter. Backspace, 8, passes in both known kinds, so that typing can be corrected.
  const Case cases[] = {{'"', 1, 0}, {':', 1, 1}, {0xE9, 1, 1}, {0x100, 1, 0}, {8, 1, 1}, {9, 1, 0}, {'A', 1, 1}, {9, 2, 0}, {8, 2, 1}, {'"', 2, 1}, {0x3042, 2, 0}, {'A', 3, 0}};
  for (const Case& k : cases) EXPECT_EQ(IsAllowedInputChar(k.c, k.kind), k.allowed) << int(k.c) << " " << k.kind;
}

TEST(UserSizeTable, SlotsAndCodes) {
  BareContext c;
  SettingsContext* ctx = c.get();
  EXPECT_EQ(GetUserSizeSlotCount(ctx), 12);
  EXPECT_EQ(GetUserSizeSlot(256, ctx), 10);
  EXPECT_EQ(GetUserSizeSlot(448, ctx), 11);
  EXPECT_EQ(GetUserSizeSlot(390, ctx), 6);
  // A standard size such as 9 gets slot 0 and no error value, so the slot number is no test for a
  // user size.
  EXPECT_EQ(GetUserSizeSlot(9, ctx), 0);
  EXPECT_EQ(GetUserSizeCodeOfSlot(11, 12, ctx), 448u);
  // The second argument is the slot count: slot 3 of 2 lies outside and gives code 0.
  EXPECT_EQ(GetUserSizeCodeOfSlot(3, 2, ctx), 0u);
  EXPECT_TRUE(IsUserPaperSize(393));
  EXPECT_FALSE(IsUserPaperSize(394));
  SetOptionChoice(ctx, kField_zdmPaperFreeSizeWidth, 9448);
  SetOptionChoice(ctx, kField_zdmPaperFreeSizeLength, 14172);
  SetOptionValue(ctx, kField_zdmPaperFreeSizeTray, 4);
  SetOptionValue(ctx, kField_zdmPaperFreeSizeOrient, 2);
  // The four current free-size fields are copied into the given slot, so they must be set before
  // this call.
  StoreFreeSizeInSlot(ctx, 256, 10);
  const FreeSizeSlot& slot = ctx->workArea->userSizes[10];
  EXPECT_EQ(slot.width, 9448);
  EXPECT_EQ(slot.length, 14172);
  EXPECT_EQ(slot.tray, 4);
  EXPECT_EQ(slot.orientation, 2);
  // Slot 6 does belong to 390, as seen above, yet its width stays 0: the size code decides whether
  // anything is stored, not the slot.
  StoreFreeSizeInSlot(ctx, 390, 6);  // not a free size: nothing
  EXPECT_EQ(ctx->workArea->userSizes[6].width, 0);
}

TEST(SortAvailability, OnlyTheValueOffIsNoSorting) {
  BareContext c;
  SettingsContext* ctx = c.get();
  EXPECT_FALSE(IsSortTypeAvailable(ctx));
  // This one output option is enough to turn both answers around from the bare context's no.
  SetOptionValue(ctx, kField_zdmOutputOptionTypeHDD, 1);
  EXPECT_TRUE(IsSortTypeAvailable(ctx));
  EXPECT_TRUE(IsSortAvailable(ctx));
}

TEST(OptionHelpers, PresetsLocksTraysAndBindings) {
  BareContext c;
  SettingsContext* ctx = c.get();
  SetOSKindNT40(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOSKind), 1u);
  SetPresentUIModePreset(ctx);
  SetTAInstalledOn(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPresentUIMode), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTAInstalled), 1u);
  EXPECT_FALSE(IsAnySettingLocked(ctx));
  // One lock bit makes the general check true, while the colour check looks at its own locks and
  // stays false.
  SetOptionValue(ctx, kField_zdmLock001InfoBit7, 1);
  EXPECT_TRUE(IsAnySettingLocked(ctx));
  EXPECT_FALSE(IsColorLocked(ctx));
  EXPECT_TRUE(IsTrayField(kField_wdmFreeSize10Tray));
  EXPECT_TRUE(IsTrayField(kField_zdmReverseCoverDefTray));
  EXPECT_FALSE(IsTrayField(kField_dmPaperSize));
  ASSERT_NE(FindFieldPageControl(kField_zdmAdjustObject), nullptr);
  EXPECT_EQ(FindFieldPageControl(kField_zdmAdjustObject)->controlId, 2635);
  EXPECT_EQ(FindFieldPageControl(kField_dmColor), nullptr);
  SetOptionValue(ctx, kField_wdmCustomFunc31, 1);
  EXPECT_EQ(GetCustomFunctionBit(ctx, kField_wdmCustomFunc31), 1u);
  // zdmOSKind still holds 1 from the first step, so this 0 shows that an id outside the custom
  // functions is refused, not that the field is empty.
  EXPECT_EQ(GetCustomFunctionBit(ctx, kField_zdmOSKind), 0u);
}

using PrintNotification = MachineRootTest;

TEST_F(PrintNotification, SupportAndNotificationBitsFromTheLibrary) {
  BareContext c;
  SettingsContext* ctx = c.get();
  // The size of the literal includes its terminating zero, so the name is closed in the work area.
  std::memcpy(ctx->workArea->printerName, u"Office Printer", sizeof(u"Office Printer"));
  // Both support bits start at 1, so the zeros below prove that a missing library clears them.
  SetOptionValue(ctx, kField_zdmSupportFunc2SelectJobComplete, 1);
  SetOptionValue(ctx, kField_zdmSupportFunc2SelectJobErr, 1);
  QueryPrintNotification(ctx, 0);  // no library
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSupportFunc2SelectJobComplete), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSupportFunc2SelectJobErr), 0u);

  ASSERT_TRUE(PlaceCompanion("KSPNInf.dll", u"C:\\Windows\\System32"));
  // The first number is the result, with 0 for success, and the second a bit mask. Capability 2
  // sets only the JobErr support bit, and value 1 sets only the JobComplete notification bit.
  ASSERT_TRUE(ScriptCompanionAnswer("KSPNInf", "capability 0 2\nvalue 0 1"));
  QueryPrintNotification(ctx, 1);  // support bits only
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSupportFunc2SelectJobComplete), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSupportFunc2SelectJobErr), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectJobComplete), 0u);
  // The scripted library notes the printer it was asked about, which shows that the name from the
  // work area reached it.
  std::ifstream name(rootPath("companions/KSPNInf.printer"));
  std::string text;
  std::getline(name, text);
  EXPECT_EQ(text, "Office Printer");
  QueryPrintNotification(ctx, 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectJobComplete), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectJobErr), 0u);

  // Result 5 makes the capability mask 3 count for nothing, and the support bits go to 0. The
  // notification bits are not refreshed after that: JobComplete keeps its 1 although the script
  // now offers 2.
  ASSERT_TRUE(ScriptCompanionAnswer("KSPNInf", "capability 5 3\nvalue 0 2"));
  QueryPrintNotification(ctx, 0);  // a failed capability answer
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSupportFunc2SelectJobErr), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectJobComplete), 1u);  // kept
}

}  // namespace

namespace {

using ChapterLimits = MachineRootTest;

TEST_F(ChapterLimits, ReadFromThePrintersSectionOfTheUserSettings) {
  BareContext c;
  SettingsContext* ctx = c.get();
  // The printer name is also the section name looked up in the settings file, so it must be in the
  // work area before the limits are loaded.
  std::memcpy(ctx->workArea->printerName, u"Office Printer", sizeof(u"Office Printer"));
  std::filesystem::create_directories(rootPath("c/_zolp"));  // the default settings folder
  const WCHAR* path = GetUserSettingsIniPath(ctx);
  ASSERT_NE(path, nullptr);
  // The 9 is put there to be overwritten: a key missing from the file stores 0 and does not keep
  // the old value.
  SetOptionValue(ctx, kField_wdmChapterTrayMax, 9);
  ASSERT_TRUE(WriteIniString(u"Office Printer", u"ChapterMax", u"12", path));
  LoadChapterLimits(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterMax), 12u);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmChapterTrayMax), 0u);  // absent: 0
}

}  // namespace
