// Controls found by window, their bound values, list-item pictures, pending
// label and adjust-position ids, and their state under hand-built
// constraints of an option.
#include <gtest/gtest.h>
#include "description/block/description_block.h"
#include "description/evaluator/evaluator.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_pending_ids.h"
#include "ui64/controls/list_item_pictures.h"
#include "ui64/services/constraint_state.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/page_procedure.h"
#include "ui_fixture.h"

namespace {

// zdmLiaset == 2, and its negation.
const ConstraintCell kLiasetIsTwo[] = {{kCellField, kField_zdmLiaset}, {kCellConstant, 2}, {kCellOperator, kOpEqual}, {kCellOperator, kOperatorEnd}};
// Postfix cells: the field's value and the constant come first, the operator compares them, and
// kOperatorEnd closes the condition. With the field at 1 this gives 1 == 1, so it holds; with 2 it
// does not.
const ConstraintCell kLiasetIsOne[] = {{kCellField, kField_zdmLiaset}, {kCellConstant, 1}, {kCellOperator, kOpEqual}, {kCellOperator, kOperatorEnd}};
// A lone constant 0 is the whole result, so no field value can make this condition hold.
const ConstraintCell kNever[] = {{kCellConstant, 0}, {kCellOperator, kOperatorEnd}};

// The members are wired by pointer. SetUp links node to set, while set.values, set.disable,
// set.information and control.optionNode stay null until a test assigns them, so a test switches
// on one source of constraints at a time.
class ControlStateTest : public UiPrinterTest {
 protected:
  // A failed ASSERT here ends SetUp and keeps the test body from running, so the tests use ctx
  // without checking it again.
  void SetUp() override {
    UiPrinterTest::SetUp();
    ctx = Context(Open());
    ASSERT_NE(ctx, nullptr);
    // Conditions are evaluated on this stack, so it has to exist before a test asks for a state.
    ASSERT_EQ(AllocConstraintStack(ctx), 0);
    node.type = kUiPickOne;
    node.constraints = &set;
    control.controlId = 2937;
  }
  void Liaset(uint64_t v) { SetOptionValue(ctx, kField_zdmLiaset, v); }
  SettingsContext* ctx = nullptr;
  ConstraintSet set{};
  ValueConstraintEntry entry{};
  OptionNode node{};
  ControlRecord control{};
};

TEST_F(ControlStateTest, DisabledChoices) {
  entry.value = 13138;
  entry.disable = kLiasetIsTwo;
  set.values = &entry;
  // The null node wins even over the choice that is otherwise disabled in any case.
  EXPECT_EQ(IsOptionChoiceDisabled(ctx, nullptr, kAlwaysDisabledChoice), 0) << "no node, no constraint";
  EXPECT_EQ(IsOptionChoiceDisabled(ctx, &node, kAlwaysDisabledChoice), 1) << "2478 is always disabled";
  // Now 2 == 2 holds. Choice 13138 has an entry with this condition and is disabled; 13139 has no
  // entry and stays available.
  Liaset(2);
  EXPECT_EQ(IsOptionChoiceDisabled(ctx, &node, 13138), 1);
  EXPECT_EQ(IsOptionChoiceDisabled(ctx, &node, 13139), 0);
  // The entry and the field are unchanged, so the drop from 1 to 0 comes from the node's type
  // alone.
  node.type = kUiNumeric;
  EXPECT_EQ(IsOptionChoiceDisabled(ctx, &node, 13138), 0) << "values count only for lists";
  // The option's condition needs no matching value: it disables 13139, which has no entry, and
  // works for a numeric node too.
  set.disable = kLiasetIsTwo;
  EXPECT_EQ(IsOptionChoiceDisabled(ctx, &node, 13139), 1) << "the option's own condition";
}

TEST_F(ControlStateTest, HiddenStateAndTheRefreshTests) {
  entry.value = 2937;  // the value whose choice id is the control's id
  entry.hide = kLiasetIsTwo;
  entry.disable = kLiasetIsOne;
  set.values = &entry;
  control.optionNode = &node;
  Liaset(2);
  // The result is a set of state bits and not a truth value: 0x4 is what a hidden choice
  // contributes.
  EXPECT_EQ(ComputeControlHiddenState(ctx, nullptr, &control), kControlDisabledBits & 0x4);
  EXPECT_EQ(control.state, 0) << "the state word is not changed";
  // The stored state is 0 and the computed one 0x4; the difference alone asks for a refresh.
  EXPECT_EQ(NeedsHiddenStateRefresh(ctx, nullptr, &control), 1);
  control.state = 0x4;
  FieldEntry* liaset = FindFieldDescriptor(ctx, kField_zdmLiaset);
  // The low two bits mark a change of the field. They are cleared so that just the comparison of
  // stored and computed state is left, and 0x4 now equals 0x4.
  liaset->state &= ~uint64_t(3);
  EXPECT_EQ(NeedsHiddenStateRefresh(ctx, nullptr, &control), 0);
  EXPECT_EQ(NeedsDisabledStateRefresh(ctx, &control), 0);
  // A changed field that a condition reads asks for a refresh.
  liaset->state |= 1;
  EXPECT_EQ(NeedsHiddenStateRefresh(ctx, nullptr, &control), 1);
  EXPECT_EQ(NeedsDisabledStateRefresh(ctx, &control), 1);
  // The two bits are read together as a number: 1 means changed, while 2 does not count although a
  // bit is set.
  liaset->state = (liaset->state & ~uint64_t(3)) | 2;
  EXPECT_EQ(NeedsHiddenStateRefresh(ctx, nullptr, &control), 0) << "only changed bits of exactly 1 count";
  Liaset(1);
  // Cleared after the write, so the refresh below must come from the disable condition, 1 == 1,
  // and not from a change mark.
  liaset->state &= ~uint64_t(3);
  EXPECT_EQ(NeedsDisabledStateRefresh(ctx, &control), 1) << "now disabled, bits still 0";
  EXPECT_EQ(NeedsDisabledStateRefresh(ctx, nullptr), 0);

  // A module that settles the state decides: the font module's device-font control.
  ControlRecord font{};
  // This control has no option node, so no constraint can supply the 0x4; it follows from the
  // control id and the field set below.
  font.controlId = 2384;
  SetOptionValue(ctx, kField_zdmCallSrc, 0);
  EXPECT_EQ(ComputeControlHiddenState(ctx, nullptr, &font), 0x4);
}

// Three sources can answer, from strongest to weakest: the value's condition, the option's
// condition, the switch field. The test adds them from the weakest up, and each new one
// contradicts the answer before it, which proves the order.
TEST_F(ControlStateTest, AlternateInformationAndAlerts) {
  EXPECT_EQ(IsAlternateInfoMessageActive(ctx, &control), 0) << "no message";
  control.altInfoStringId = 10204, control.switchField = kField_zdmLiaset;
  Liaset(0);
  EXPECT_EQ(IsAlternateInfoMessageActive(ctx, &control), 0);
  Liaset(3);
  EXPECT_EQ(IsAlternateInfoMessageActive(ctx, &control), 1) << "the switch field decides";
  control.optionNode = &node;
  // The switch field is still 3 and would say 1, so the 0 shows that it is no longer asked.
  set.information = kNever;
  EXPECT_EQ(IsAlternateInfoMessageActive(ctx, &control), 0) << "the option's condition first";
  entry.value = 2937;
  entry.information = kLiasetIsTwo;
  set.values = &entry;
  Liaset(2);
  EXPECT_EQ(IsAlternateInfoMessageActive(ctx, &control), 1) << "the value's condition before the option's";
  // Choice 0 has no entry and falls back to the option's condition, which never holds; 2937 finds
  // its entry, where 2 == 2.
  EXPECT_EQ(EvaluateInfoCondition(&node, 0, ctx), 0);
  EXPECT_EQ(EvaluateInfoCondition(&node, 2937, ctx), 1);
  EXPECT_EQ(EvaluateInfoCondition(nullptr, 2937, ctx), 0);

  // The second alert holds; its OK answer sets the copies and focuses a control.
  ActionEntry action{nullptr, kField_dmCopies, 0, 0, 7, 0};
  ActionRule rule{nullptr, nullptr, &action};
  AlertAnswer answer{nullptr, IDOK, {}, &rule, 1001, 2001, 0};
  AlertRecord second{nullptr, kLiasetIsTwo, 0, 0, 0, 0, &answer};
  // Built from the tail because each record points to the next. The head's condition never holds,
  // so the search has to follow the link to reach the second alert.
  AlertRecord first{&second, kNever, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(FindTriggeredAlert(&first, ctx), &second);
  Liaset(0);
  EXPECT_EQ(FindTriggeredAlert(&first, ctx), nullptr);
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 9, 9, page, HMENU(2001), nullptr, nullptr);
  // The answer names its focus target by page id 1001 and control id 2001, so the page record
  // needs a window with a child of that id.
  SetPageWindow(FindPageById(ctx, 1001), page);
  // No answer is listed for IDCANCEL. The call returns 0 here and for IDOK, so the field shows
  // whether the action ran.
  EXPECT_EQ(ApplyAlertAnswer(&node, &second, IDCANCEL, ctx), 0);
  EXPECT_NE(GetOptionValue(ctx, kField_dmCopies), 7u);
  EXPECT_EQ(ApplyAlertAnswer(&node, &second, IDOK, ctx), 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), 7u);
  EXPECT_EQ(GetFocus(), edit);
  // Unhooked before the window is destroyed, so the page record keeps no dead handle.
  SetPageWindow(FindPageById(ctx, 1001), nullptr);
  DestroyWindow(page);
}

TEST_F(ControlStateTest, PicturesLabelsAndPendingIds) {
  EXPECT_EQ(GetListItemPictureId(&control, 13138), 7446);
  control.state = 0x4;
  EXPECT_EQ(GetListItemPictureId(&control, 13138), 7450) << "grey while hidden";
  EXPECT_EQ(GetListItemPictureId(&control, 2001), 0);
  EXPECT_EQ(GetListItemTextId(&control, 13138), 0);

  struct Case {
    uint16_t control, label;
  } labels[] = {{2003, 13187}, {2803, 13196}, {2002, kNoGroupLabel}, {2001, 0}};
  for (const Case& k : labels) {
    // Starting from 1 shows that a control without a label writes 0 instead of leaving the old id.
    ctx->workArea->groupLabelStringId = 1;
    ControlRecord c{};
    c.controlId = k.control;
    SelectGroupLabelStringId(ctx, &c);
    EXPECT_EQ(ctx->workArea->groupLabelStringId, k.label) << k.control;
  }
  ClearGroupLabelStringId(ctx);
  EXPECT_EQ(ctx->workArea->groupLabelStringId, 0);

  ControlRecord adjust{};
  adjust.field.entry = FindFieldDescriptor(ctx, kField_zdmCutPosAdjst);
  NoteAdjustPositionField(ctx, &adjust);
  EXPECT_EQ(ctx->workArea->adjustPositionFieldId, kField_zdmCutPosAdjst);
  adjust.field.entry = FindFieldDescriptor(ctx, kField_dmCopies);
  NoteAdjustPositionField(ctx, &adjust);
  EXPECT_EQ(ctx->workArea->adjustPositionFieldId, kField_zdmCutPosAdjst) << "other fields leave it";
  ClearAdjustPositionField(ctx);
  EXPECT_EQ(ctx->workArea->adjustPositionFieldId, 0);
}

TEST_F(ControlStateTest, LookupsByWindowAndBoundValues) {
  PageRecord* page = FindPageById(ctx, 1001);
  ASSERT_TRUE(page && page->controlCount > 2);
  ControlRecord* second = &page->controls[1];
  // Made-up handles are enough, since the lookups match them against the stored ones without
  // needing real windows.
  HWND pageWindow = reinterpret_cast<HWND>(0x100), controlWindow = reinterpret_cast<HWND>(0x104);
  SetPageWindow(page, pageWindow);
  second->window = controlWindow;
  EXPECT_EQ(FindPageByWindow(ctx, pageWindow), page);
  EXPECT_EQ(FindPageByWindow(ctx, controlWindow), nullptr);
  EXPECT_EQ(FindControlByWindow(ctx, nullptr, controlWindow), second);
  EXPECT_EQ(FindControlByWindow(ctx, page, controlWindow), second);
  // A given page limits the search to its own controls; with a null page the same handle was found
  // above.
  EXPECT_EQ(FindControlByWindow(ctx, FindPageById(ctx, 1002), controlWindow), nullptr);
  SetPageWindow(page, nullptr);

  second->field.entry = FindFieldDescriptor(ctx, kField_dmCopies);
  SetControlChoice(ctx, second, 3);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), 3u);
  EXPECT_EQ(GetControlChoice(ctx, second), 3u);
  FieldEntry* entry = nullptr;
  // The lookup by symbol id returns the value and hands back the field's entry through the last
  // argument.
  EXPECT_EQ(GetChoiceBySymbolId(ctx, FindFieldDescriptor(ctx, kField_dmCopies)->symbolId, &entry), 3u);
  EXPECT_EQ(entry, FindFieldDescriptor(ctx, kField_dmCopies));

  second->field.entry = FindFieldDescriptor(ctx, kField_wdmPresetName);
  SetControlText(ctx, second->controlId, u"Letters");
  WCHAR text[260] = {};
  EXPECT_NE(GetControlText(ctx, second->controlId, text), nullptr);
  EXPECT_EQ(std::u16string(text), u"Letters");
  EXPECT_EQ(GetControlText(ctx, 65000, text), nullptr);
  SetControlText(ctx, 65000, u"nowhere");
}

TEST_F(ControlStateTest, ChoiceIdsOfValues) {
  OptionValue value{nullptr, 13139, nullptr};
  // Preset to a real address, so the null below shows that the call writes it.
  const ValueConstraintEntry* out = &entry;
  EXPECT_EQ(GetValueChoiceId(&node, &value, &out), 13139);
  EXPECT_EQ(out, nullptr) << "no per-value entries";
  set.values = &entry;
  EXPECT_EQ(GetValueChoiceId(&node, &value, &out), 13139);
  // entry.value is still 0 and does not match 13139: the pointer is the start of the entries, not
  // the one for this value.
  EXPECT_EQ(out, &entry);
  StringRecord text{2285, 32, 0, 0};
  node.type = kUiString;
  // A string option takes the id from its StringRecord, and the entry pointer may be left out.
  EXPECT_EQ(GetValueChoiceId(&node, &text, nullptr), 2285);
  node.type = kUiNumeric;
  // A numeric option has no choice ids, so it gives 0 and null even though set.values is filled.
  EXPECT_EQ(GetValueChoiceId(&node, &value, &out), 0);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
