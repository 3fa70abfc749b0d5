// The general module hooks and the font-substitution hook.
#include <gtest/gtest.h>
#include "bare_context.h"
#include "persistence/modules/general_module.h"
#include "persistence/modules/module_hooks.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_ids.h"

namespace {

// Command 901 copies the number of copies into the separation cycle, but not when it is 0: the
// cycle first stays 3, then becomes 2.
TEST(GeneralModule, SeparationCycleFollowsPositiveCopies) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SetOptionValue(ctx, kField_zdmSeparationSheetCycle, 3);
  SetOptionValue(ctx, kField_dmCopies, 0);
  EXPECT_EQ(GeneralModuleCommand(ctx, 901, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSeparationSheetCycle), 3u);
  SetOptionValue(ctx, kField_dmCopies, 3);
  // The cycle is still 3 here, so condition 1445 is false with 3 copies and true with 2.
  EXPECT_EQ(IsGeneralConditionTrue(ctx, 1445), 0);
  SetOptionValue(ctx, kField_dmCopies, 2);
  EXPECT_EQ(IsGeneralConditionTrue(ctx, 1445), 1);
  EXPECT_EQ(IsGeneralConditionTrue(ctx, 1446), 0);
  EXPECT_EQ(GeneralModuleCommand(ctx, 901, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmSeparationSheetCycle), 2u);
  EXPECT_EQ(GeneralModuleCommand(ctx, 329, nullptr), 1);
  EXPECT_EQ(GeneralModuleCommand(ctx, 902, nullptr), 0);
}

TEST(GeneralModule, FixedAnswers) {
  BareContext bare;
  // Starts at a value that none of the hooks gives, so an event that answered without writing
  // would be noticed.
  DWORD out = 7;
  EXPECT_EQ(GeneralModuleEvent(bare.get(), 54, &out, nullptr), 1);
  EXPECT_EQ(out, 1u);
  EXPECT_EQ(GeneralModuleEvent(bare.get(), 30, &out, nullptr), 1);
  EXPECT_EQ(out, 0u);
  EXPECT_EQ(GeneralModuleEvent(bare.get(), 21, &out, nullptr), 1);
  EXPECT_EQ(out, 1u);
  EXPECT_EQ(GeneralModuleEvent(bare.get(), 99, &out, nullptr), 0);
  ControlRecord control{};
  EXPECT_EQ(GeneralModuleEvent(bare.get(), 67, &control, nullptr), 1);
  EXPECT_EQ(control.runtimeFlags, kControlSkipListReinit);
}

TEST(GeneralModule, PlugInControlsAreMarkedOnlyOnTheEditPage) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SetOptionValue(ctx, kField_zdmFunc2SelectUICtrlCopyGuard, 1);
  ControlRecord control{};
  control.controlId = 2928;
  PageRecord page{};
  for (uint16_t pageId : {uint16_t(1004), uint16_t(1003)}) {
    page.pageId = pageId;
    // On page 1003 the low digit changes from 2 to 1 and the upper bits stay, giving 0xFFF1; on
    // page 1004 the state is left alone.
    uint16_t state = 0xFFF2;
    PageControlEvent event{&page, &control, &state};
    EXPECT_EQ(GeneralModuleEvent(ctx, 66, &event, nullptr), 1);
    EXPECT_EQ(state, pageId == 1003 ? 0xFFF1 : 0xFFF2);
  }
  control.controlId = 2088;  // a watermark control, whose plug-in did not answer
  uint16_t state = 0;
  PageControlEvent event{&page, &control, &state};
  GeneralModuleEvent(ctx, 66, &event, nullptr);
  // The page record still holds 1003 from the last round of the loop, so it is the control that
  // leaves the state unmarked.
  EXPECT_EQ(state, 0);
}

TEST(GeneralModule, DeviceFontChoiceIsMarkedForTheUserFontPage) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SetOptionValue(ctx, kField_zdmCallSrc, 1);
  ControlRecord control{};
  control.controlId = 2384;
  for (uint16_t pageId : {uint16_t(4003), uint16_t(4004)}) {
    uint16_t state = 0xFFFF;
    // The event carries pointers to the page id and the state, so the hook changes the caller's
    // state in place.
    FontControlEvent event{&control, &pageId, &state, 0};
    EXPECT_EQ(FontSubstitutionModuleEvent(ctx, 3, &event, nullptr), 1);
    EXPECT_EQ(event.out, pageId == 4004 ? 1 : 0);
    // On page 4004 the bit 0x0008 is cleared, turning 0xFFFF into 0xFFF7.
    EXPECT_EQ(state, pageId == 4004 ? 0xFFF7 : 0xFFFF);
  }
  control.controlId = 2385;
  uint16_t pageId = 4004, state = 0;
  FontControlEvent other{&control, &pageId, &state, 0};
  // Same page but another control: the hook does not answer.
  EXPECT_EQ(FontSubstitutionModuleEvent(ctx, 3, &other, nullptr), 0);
}

}  // namespace
