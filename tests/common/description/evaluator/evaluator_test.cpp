// The constraint evaluator: expression semantics from a table, the stack's
// limits and its base, field operands, and the disable, hide, alert and
// action queries of the sample printer under changing settings.
#include <cstring>
#include <vector>
#include "description/evaluator/actions.h"
#include "description/predicates/predicate_engine.h"
#include "evaluator_fixture.h"
#include "persistence/modules/module_table.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/feature_modules.h"

namespace {

using Code = std::vector<ConstraintCell>;
ConstraintCell F(uint16_t id) { return {kCellField, id}; }
ConstraintCell C(uint16_t v) { return {kCellConstant, v}; }
ConstraintCell Op(uint16_t code) { return {kCellOperator, code}; }
const ConstraintCell End = {kCellOperator, kOperatorEnd};

// Fields of the cases: a 32-bit field without a value map, a 16-bit one and
// an 8-bit text field.
constexpr uint16_t kU32 = 1537;   // wdmCustomMedia1Quot
constexpr uint16_t kU16 = 1536;   // wdmCustomMediaDataNum
constexpr uint16_t kText = 1553;  // wdmCustomMedia1Name
constexpr uint16_t kNoField = 9999;

class Evaluator : public ModelContextTest {
 protected:
  void SetUp() override { ASSERT_EQ(AllocConstraintStack(ctx), 0); }
  int32_t Eval(const Code& code) { return EvaluateConstraintExpression(code.data(), ctx); }
};

TEST_F(Evaluator, ExpressionsFromATable) {
  ASSERT_EQ(FindFieldDescriptor(ctx, kNoField), nullptr);
  SetRaw(kU32, 0xFFFFFFFF);
  SetRaw(kU16, 7);
  struct Case {
    const char* what;
    Code code;
    int32_t result;
  };
  const Case cases[] = {
      {"constant", {C(42), End}, 42},
      {"equal", {F(kU16), C(7), Op(kOpEqual), End}, 1},
      {"not equal", {F(kU16), C(7), Op(kOpNotEqual), End}, 0},
      {"two comparisons joined by &&",
       {F(kU16), C(7), Op(kOpEqual), F(kU16), C(8), Op(kOpLess), Op(kOpAnd), End},
       1},
      {"|| of false and true", {C(0), C(3), Op(kOpOr), End}, 1},
      {"&& of true and false", {C(5), C(0), Op(kOpAnd), End}, 0},
      {"-1 is greater than any constant (unsigned)", {F(kU32), C(5), Op(kOpGreater), End}, 1},
      {"-1 is not less than 5", {F(kU32), C(5), Op(kOpLess), End}, 0},
      {"greater or equal", {C(7), F(kU16), Op(kOpGreaterEqual), End}, 1},
      {"less or equal: left first", {C(8), F(kU16), Op(kOpLessEqual), End}, 0},
      {"the field's value as it is", {F(kU32), End}, -1},
      {"! of a value", {C(0), C(9), Op(kOpNot), End}, 0},
      {"! of zero", {C(0), C(0), Op(kOpNot), End}, 1},
      {"unknown kinds and operator codes are passed over",
       {C(2), {9, 1}, Op(0), Op(11), C(2), Op(kOpEqual), End},
       1},
      {"an empty text pushes 0", {F(kText), End}, 0},
      {"a field the catalogue lacks ends with 0", {C(1), F(kNoField), Op(kOpOr), End}, 0},
      {"an operator without its operands ends with 0", {C(1), Op(kOpAnd), End}, 0},
      {"an end without a value gives 0", {End}, 0},
      {"! without a value gives 0", {Op(kOpNot), End}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.code), c.result) << c.what;
    EXPECT_EQ(StackTop(), 0) << c.what;
  }
  EXPECT_EQ(EvaluateConstraintExpression(nullptr, ctx), 0);
}

TEST_F(Evaluator, TextFieldsPushTheirLength) {
  SetFieldString(ctx, FindFieldDescriptor(ctx, kText), u"Heavy 2");
  EXPECT_EQ(Eval({F(kText), End}), 7);
  EXPECT_EQ(Eval({F(kText), C(7), Op(kOpEqual), End}), 1);
}

TEST_F(Evaluator, PredicateModuleAndCoreHookFields) {
  // Predicates answer through the predicate engine, module hooks through the
  // modules; the preview core hook needs all of its five conditions.
  for (uint16_t id : {uint16_t(839), uint16_t(743), uint16_t(934)})
    EXPECT_EQ(Eval({F(id), End}), EvaluatePredicateField(ctx, id)) << id;
  for (uint16_t id : {uint16_t(1333), uint16_t(1349), uint16_t(1445)})
    EXPECT_EQ(Eval({F(id), End}), IsModuleConditionTrue(ctx, id)) << id;
  SetRaw(348, 0x100);  // zdmFrontFunc
  SetRaw(243, 0);      // zdmAPIUseFlag
  SetRaw(724, 2);      // zdmLiaset, bit 0 clear
  SetRaw(601, 1);      // zdmPreviewPrint
  SetRaw(725, 1);
  EXPECT_EQ(Eval({F(1461), End}), 1);
  EXPECT_EQ(Eval({F(1462), End}), 0);
  struct Breaker {
    uint16_t id;
    uint64_t value;
  };
  for (Breaker b : {Breaker{348, 0xFF}, Breaker{243, 1}, Breaker{724, 3}, Breaker{601, 0}, Breaker{725, 0}}) {
    uint64_t kept = GetOptionValue(ctx, b.id);
    SetRaw(b.id, b.value);
    EXPECT_EQ(Eval({F(1461), End}), 0) << b.id;
    SetRaw(b.id, kept);
  }
}

TEST_F(Evaluator, TheStackHolds256ValuesAndAnEarlyEndRestoresItsBase) {
  // Values another evaluation still holds stay below this one's.
  PushConstraintValue(ctx, 11);
  PushConstraintValue(ctx, 22);
  Code full(255, C(1));
  full.push_back(End);
  EXPECT_EQ(Eval(full), 0);  // 2 + 255 values: the 257th does not fit
  EXPECT_EQ(StackTop(), 2);
  Code fits(254, C(1));
  fits.push_back(End);
  EXPECT_EQ(Eval(fits), 1);
  EXPECT_EQ(StackTop(), 2);
  EXPECT_EQ(Eval({Op(kOpEqual), End}), 0);  // does not reach below its base
  EXPECT_EQ(PopConstraintValue(ctx), 22u);
  EXPECT_EQ(PopConstraintValue(ctx), 11u);
  EXPECT_EQ(PopConstraintValue(ctx), 0u);
  EXPECT_EQ(StackTop(), 0);
}

TEST_F(Evaluator, NotLeavesNothingBehindOverManyEvaluations) {
  // "0 ! field" leaves its 0 under the result: without going back to the
  // base at the end, 256 evaluations would fill the stack and every
  // condition of the context would then read 0.
  SetRaw(kU16, 0);
  const Code notField = {C(0), F(kU16), Op(kOpNot), End};
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Eval(notField), 1) << i;
  EXPECT_EQ(StackTop(), 0);
  EXPECT_EQ(Eval({C(3), C(3), Op(kOpEqual), End}), 1);
}

TEST_F(Evaluator, AContextWithoutItsStackBlockStillEvaluates) {
  FreeConstraintStack(ctx);
  EXPECT_EQ(Eval({C(4), C(5), Op(kOpLess), End}), 1);
  EXPECT_EQ(PushConstraintValue(ctx, 1), 0);
  EXPECT_EQ(PopConstraintValue(ctx), 0u);
}

// ---- queries on the sample printer ----

class SampleConstraints : public ModelContextTest {
 protected:
  void SetUp() override {
    UseSample();
    Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_LETTER");
    Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_AUTO");
    Choose("ZPD_zdmLiaset", "ZDMLIASET_OFF");
    Choose("ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDS_DUPLEX_OFF");
    Choose("ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDS_STAPLE_OFF");
  }
  const OptionNode* Node(const char* symbol) { return FindOptionNode(FieldIdOf(symbol), ctx); }
  int Disabled(const char* symbol, const char* value) {
    return IsOptionValueDisabled(Node(symbol), uint16_t(ChoiceOf(value)), ctx);
  }
  int Hidden(const char* symbol, const char* value) {
    return IsOptionValueHidden(Node(symbol), uint16_t(ChoiceOf(value)), ctx);
  }
};

TEST_F(SampleConstraints, DisabledAndHiddenValuesFollowTheSettings) {
  const char* paper = "ZPD_IDC_PRESET_CHOICE_PAPERSIZE";
  const char* media = "ZPD_IDC_PRESET_CHOICE_MEDIATYPE";
  EXPECT_EQ(Disabled(paper, "IDS_PAPERSIZE_A3"), 0);
  EXPECT_EQ(Disabled(paper, "IDS_PAPERSIZE_MONARCH"), 0);
  EXPECT_EQ(Hidden(paper, "IDS_PAPERSIZE_MONARCH"), 0);
  Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_LCT");
  EXPECT_EQ(Disabled(paper, "IDS_PAPERSIZE_A3"), 1);
  EXPECT_EQ(Disabled(paper, "IDS_PAPERSIZE_MONARCH"), 1);
  EXPECT_EQ(Hidden(paper, "IDS_PAPERSIZE_MONARCH"), 1);
  EXPECT_EQ(Hidden(paper, "IDS_PAPERSIZE_A3"), 0);        // no hide code
  EXPECT_EQ(Disabled(paper, "IDS_PAPERSIZE_LETTER"), 0);  // no entry

  EXPECT_EQ(Disabled("ZPD_zdmLiaset", "ZDMLIASET_PASSTHROUGH"), 0);  // Letter
  Choose(paper, "IDS_PAPERSIZE_A4");
  EXPECT_EQ(Disabled("ZPD_zdmLiaset", "ZDMLIASET_PASSTHROUGH"), 1);

  EXPECT_EQ(Disabled(media, "DMMEDIA_TRANSPARENCY"), 0);
  Choose("ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDS_DUPLEX_LONGEDGE_PORTRAIT");
  EXPECT_EQ(Disabled(media, "DMMEDIA_TRANSPARENCY"), 1);
  EXPECT_EQ(Hidden(media, "DMMEDIA_GLOSSY"), 0);
  Choose(paper, "IDS_PAPERSIZE_A5");
  EXPECT_EQ(Hidden(media, "DMMEDIA_GLOSSY"), 1);

  // The staple option as a whole: disabled while the tandem unit is absent.
  const char* staple = "ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE";
  SetRaw(FieldIdOf("ZPD_zdmTAInstalled"), 0);
  EXPECT_EQ(IsOptionValueDisabled(Node(staple), 0, ctx), 1);
  SetRaw(FieldIdOf("ZPD_zdmTAInstalled"), 1);
  EXPECT_EQ(IsOptionValueDisabled(Node(staple), 0, ctx), 0);
  EXPECT_EQ(IsOptionValueHidden(Node(staple), 0, ctx), 0);
  EXPECT_EQ(StackTop(), 0);
}

TEST_F(SampleConstraints, StrictTestsItemsAndMissingSets) {
  uint16_t paperId = FieldIdOf("ZPD_IDC_PRESET_CHOICE_PAPERSIZE");
  // Strict: a value without an entry counts as disabled.
  EXPECT_EQ(IsOptionValueDisabledById(paperId, uint16_t(ChoiceOf("IDS_PAPERSIZE_LETTER")), ctx), 1);
  EXPECT_EQ(IsOptionValueDisabledById(paperId, uint16_t(ChoiceOf("IDS_PAPERSIZE_A3")), ctx), 0);
  EXPECT_EQ(IsOptionValueDisabledById(FieldIdOf("ZPD_IDC_PRESET_EDIT_COPIES"), 1, ctx), -1);  // no set
  EXPECT_EQ(IsOptionValueDisabledById(27, 1, ctx), -1);                                       // no node
  EXPECT_EQ(IsConstraintValueDisabledStrict(nullptr, 1, ctx), 1);
  EXPECT_EQ(IsConstraintValueDisabled(nullptr, 1, ctx), 0);
  EXPECT_EQ(IsOptionValueDisabled(nullptr, 1, ctx), 0);

  // Items: the finish page is disabled during a preview print; an item the
  // description does not constrain answers -1.
  uint16_t finish = SymbolIdOf("ZPD_IDD_FINISH");
  EXPECT_EQ(IsItemDisabled(finish, 0, ctx), 0);
  SetRaw(348, 0x100);
  SetRaw(601, 1);
  SetRaw(725, 1);
  EXPECT_EQ(IsItemDisabled(finish, 0, ctx), 1);
  EXPECT_EQ(IsItemHidden(SymbolIdOf("ZPD_IDC_PRESET_GROUP_COPIES"), 0, ctx), 1);
  EXPECT_EQ(IsItemDisabled(SymbolIdOf("ZPD_IDD_EDIT"), 0, ctx), -1);
  EXPECT_EQ(IsItemHidden(SymbolIdOf("ZPD_IDD_EDIT"), 0, ctx), -1);

  // The first alert whose condition holds gives message and icon.
  const OptionNode* media = Node("ZPD_IDC_PRESET_CHOICE_MEDIATYPE");
  EXPECT_EQ(GetOptionConditionalValue(media, ctx), 0u);
  Choose("ZPD_IDC_PRESET_CHOICE_MEDIATYPE", "DMMEDIA_TRANSPARENCY");
  Choose("ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDS_DUPLEX_LONGEDGE_PORTRAIT");
  uint32_t word = GetOptionConditionalValue(media, ctx);
  EXPECT_EQ(word & 0xFFFF, SymbolIdOf("ZPD_MediaTypeMessage"));
  EXPECT_EQ(word >> 16, 0x20u);  // MB_ICONQUESTION
  EXPECT_EQ(GetOptionConditionalValue(Node("ZPD_IDC_PRESET_EDIT_COPIES"), ctx), 0u);
}

TEST_F(SampleConstraints, ActionsChangeSettingsAndAPageActionEndsThem) {
  // FixLiaset: A4 with pass-through sets pass-through off.
  Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
  Choose("ZPD_zdmLiaset", "ZDMLIASET_PASSTHROUGH");
  EXPECT_EQ(ApplyOptionActions(Node("ZPD_zdmLiaset"), ctx), 0);
  EXPECT_EQ(ChoiceNow("ZPD_zdmLiaset"), ChoiceOf("ZDMLIASET_OFF"));

  // FixDuplex: transparency turns duplex off; small paper goes back to the
  // default paper and source.
  Choose("ZPD_IDC_PRESET_CHOICE_MEDIATYPE", "DMMEDIA_TRANSPARENCY");
  Choose("ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDS_DUPLEX_LONGEDGE_PORTRAIT");
  Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_MONARCH");
  Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MANUAL");
  EXPECT_EQ(ApplyOptionActions(Node("ZPD_IDC_PRESET_CHOICE_MEDIATYPE"), ctx), 0);
  EXPECT_EQ(ChoiceNow("ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE"), ChoiceOf("IDS_DUPLEX_OFF"));
  EXPECT_EQ(ChoiceNow("ZPD_IDC_PRESET_CHOICE_PAPERSIZE"), ChoiceOf("IDS_PAPERSIZE_A4"));
  EXPECT_EQ(ChoiceNow("ZPD_IDC_PRESET_CHOICE_SOURCETRAY"), ChoiceOf("IDS_SOURCE_AUTO"));

  // The finish item's rule is unconditional and opens the finish page.
  EXPECT_EQ(ApplyItemActions(SymbolIdOf("ZPD_IDD_FINISH"), 0, ctx), FindPageByName(ctx, "ZPD_IDD_FINISH")->pageId);
  EXPECT_EQ(ApplyItemActions(SymbolIdOf("ZPD_IDD_EDIT"), 0, ctx), 0);
  EXPECT_EQ(ApplyOptionActions(nullptr, ctx), 0);
}

TEST_F(Evaluator, RuleOrderSharedConditionsAndPageActions) {
  // Rule 1 and 2 share one condition (Judge 1); rule 3 ends with a page
  // action after a field action; rule 4 is never reached.
  UseDescription(
      "*FileVersion: 7.72\n"
      "*Judge 1=Off: ZPD_zdmLiaset == ZDMLIASET_OFF\n"
      "*Action 1=ToPass: { ZPD_zdmLiaset ZDMLIASET_PASSTHROUGH }\n"
      "*Action 2=ToLiaset: { ZPD_zdmLiaset ZDMLIASET_LIASET }\n"
      "*Action 3=Page: { ZPD_zdmTAInstalled 1 ZPD_IDD_FINISH 1 ZPD_zdmTAInstalled 0 }\n"
      "*Action 4=Late: { ZPD_zdmLiaset ZDMLIASET_LTPASS }\n"
      "*Transact 1=Rules: { Off ToPass Off ToLiaset NULL Page NULL Late }\n"
      "*Exclusive: { ZPD_zdmLiaset NULL NULL NULL NULL Rules NULL NULL }\n");
  const OptionNode* liaset = FindOptionNodeByItemId(SymbolIdOf("ZPD_zdmLiaset"), ctx);
  const ConstraintSet* set = FindItemConstraintSet(SymbolIdOf("ZPD_zdmLiaset"), ctx);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(liaset, nullptr);  // an item set without an option
  Choose("ZPD_zdmLiaset", "ZDMLIASET_OFF");
  SetRaw(FieldIdOf("ZPD_zdmTAInstalled"), 0);
  uint16_t page = ApplyConstraintActions(At<ConstraintSet>(set).rules, ctx);
  EXPECT_EQ(page, FindPageByName(ctx, "ZPD_IDD_FINISH")->pageId);
  // Rule 1 ran; the shared condition was asked again, was false, rule 2 did not run.
  EXPECT_EQ(ChoiceNow("ZPD_zdmLiaset"), ChoiceOf("ZDMLIASET_PASSTHROUGH"));
  // The field action before the page action ran, the one after it did not.
  EXPECT_EQ(GetOptionValue(ctx, FieldIdOf("ZPD_zdmTAInstalled")), 1u);
  // Starting from a false condition, neither sharing rule runs.
  Choose("ZPD_zdmLiaset", "ZDMLIASET_LTPASS");
  ApplyConstraintActions(At<ConstraintSet>(set).rules, ctx);
  EXPECT_EQ(ChoiceNow("ZPD_zdmLiaset"), ChoiceOf("ZDMLIASET_LTPASS"));
}

// ---- custom media ----

// A hand-made constraint set for the media option: one entry for custom
// medium 5 (choice 13712) with a disable code that is false.
class CustomMedia : public Evaluator {
 protected:
  void SetUp() override {
    Evaluator::SetUp();
    ctx->workArea->modelCapabilities = 1;
    std::memset(&set_, 0, sizeof(set_));
    std::memset(&entry_, 0, sizeof(entry_));
    entry_.value = 13712;
    entry_.disable = never_;
    set_.values = &entry_;
    set_.symbolId = 0xFFFF;  // no control: no base-type condition
  }
  int Disabled(uint16_t value) { return IsConstraintValueDisabled(&set_, value, ctx); }
  ConstraintCell never_[2] = {C(0), End};
  ValueConstraintEntry entry_;
  ConstraintSet set_;
};

TEST_F(CustomMedia, AMediumBeyondTheDefinedNumberIsDisabled) {
  ASSERT_EQ(FindCustomMediaSlotByChoice(13712)->number, 5);
  SetRaw(1536, 4);                // wdmCustomMediaDataNum
  EXPECT_EQ(Disabled(13712), 1);  // medium 5, the description's code says no
  EXPECT_EQ(Disabled(13711), 0);  // medium 4 without an entry: defined, no base condition
  SetRaw(1536, 3);
  EXPECT_EQ(Disabled(13711), 1);
  SetRaw(1536, 5);
  EXPECT_EQ(Disabled(13712), 0);
  // With the media lock bit set only the description's condition counts.
  SetRaw(1536, 4);
  SetRaw(10420, 1);
  EXPECT_EQ(Disabled(13712), 0);
  // Without model capability bit 1 custom media have no rules of their own.
  SetRaw(10420, 0);
  ctx->workArea->modelCapabilities = 0;
  EXPECT_EQ(Disabled(13712), 0);
  EXPECT_EQ(Disabled(13711), 0);
  // The strict test knows no custom media.
  ctx->workArea->modelCapabilities = 1;
  EXPECT_EQ(IsConstraintValueDisabledStrict(&set_, 13712, ctx), 0);
  EXPECT_EQ(IsConstraintValueDisabledStrict(&set_, 13711, ctx), 1);
}

}  // namespace

namespace {

TEST_F(SampleConstraints, ACustomMediumTakesTheConditionOfItsBaseType) {
  // Custom medium 1 (choice 13708) based on transparency (field value 2) is
  // disabled where transparency is: while duplex is on.
  ctx->workArea->modelCapabilities = 1;
  // The dialog's control that shows the media option.
  ControlRecord control{};
  control.symbolId = SymbolIdOf("ZPD_IDC_PRESET_CHOICE_MEDIATYPE");
  PageRecord page{};
  page.pageId = 1002;
  page.controls = &control;
  page.controlCount = 1;
  CatalogueTable pages{1, &page};
  ctx->pages = &pages;
  SetRaw(1536, 1);  // one custom medium defined
  SetRaw(1537, 2);  // its base type: transparency
  const OptionNode* media = Node("ZPD_IDC_PRESET_CHOICE_MEDIATYPE");
  EXPECT_EQ(IsOptionValueDisabled(media, 13708, ctx), 0);
  Choose("ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDS_DUPLEX_LONGEDGE_PORTRAIT");
  EXPECT_EQ(IsOptionValueDisabled(media, 13708, ctx), 1);
  SetRaw(1537, 1);  // standard paper: no condition
  EXPECT_EQ(IsOptionValueDisabled(media, 13708, ctx), 0);
  SetRaw(1537, 2);
  EXPECT_EQ(IsOptionValueDisabled(media, 13708, ctx), 1);
  control.symbolId = 0;  // no control shows the option: no base condition
  EXPECT_EQ(IsOptionValueDisabled(media, 13708, ctx), 0);
}

}  // namespace
