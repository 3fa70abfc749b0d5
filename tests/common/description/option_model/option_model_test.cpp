// Option-model access: nodes by field id and by symbol, types, value counts,
// defaults, and the active node of the free paper size.
#include "evaluator_fixture.h"

namespace {

using OptionModel = ModelContextTest;

TEST_F(OptionModel, TypesCountsAndDefaultsOfTheSample) {
  UseSample();
  struct Case {
    const char* symbol;
    uint16_t type, flags;
    int count;
    LONG defaultValue;
  };
  const Case cases[] = {
      {"ZPD_IDC_PRESET_CHOICE_PAPERSIZE", kUiPickPage, kUiPickPage, 6, LONG(ChoiceOf("IDS_PAPERSIZE_A4") & 0xFFFF)},
      {"ZPD_IDC_PRESET_CHOICE_SOURCETRAY", kUiPickSlot, kUiPickSlot, 5, LONG(ChoiceOf("IDS_SOURCE_AUTO") & 0xFFFF)},
      {"ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE", kUiPickOne, kUiPickOne | kUiTypeUnknown, 4,
       LONG(ChoiceOf("IDS_STAPLE_OFF") & 0xFFFF)},
      {"ZPD_IDC_PRESET_EDIT_COPIES", kUiNumeric, kUiNumeric, 0, 1},
      {"ZPD_IDC_FINISH_CHOICE_SORT", kUiBoolean, kUiBoolean, 0, 1},
      {"ZPD_IDC_INPUT_HF_EDIT_STRING", kUiString, kUiString, 0, LONG(ChoiceOf("IDS_HFSTRING_NONE") & 0xFFFF)},
      {"ZPD_RADIOLIST_8", kUiFontTbl, kUiFontTbl, 3, LONG(ChoiceOf("IDS_TTFONT_SUBSTITUTE") & 0xFFFF)},
  };
  for (const Case& c : cases) {
    uint16_t id = FieldIdOf(c.symbol);
    EXPECT_EQ(GetOptionType(id, ctx), c.type) << c.symbol;
    EXPECT_EQ(GetOptionTypeFlags(id, ctx), c.flags) << c.symbol;
    EXPECT_EQ(GetOptionValueCount(id, ctx), c.count) << c.symbol;
    EXPECT_EQ(GetOptionDefaultValue(id, ctx), c.defaultValue) << c.symbol;
  }
  uint16_t defaultIndex = 99;
  EXPECT_NE(GetOptionValueList(FieldIdOf("ZPD_IDC_PRESET_CHOICE_PAPERSIZE"), ctx, &defaultIndex), nullptr);
  EXPECT_EQ(defaultIndex, 0);
  defaultIndex = 99;
  GetOptionValueList(FieldIdOf("ZPD_IDC_PRESET_EDIT_COPIES"), ctx, &defaultIndex);
  EXPECT_EQ(defaultIndex, 99);  // no default index for a Numeric option
  EXPECT_EQ(std::u16string(GetUIResDLLName(ctx)), u"ZA5ZE124.DLL");
}

TEST_F(OptionModel, MissingNodesAndPseudoOptions) {
  UseSample();
  // Field 27 has no option in the sample.
  EXPECT_EQ(FindOptionNode(27, ctx), nullptr);
  EXPECT_EQ(GetOptionValueCount(27, ctx), -1);
  EXPECT_EQ(GetOptionDefaultValue(27, ctx), 0);
  EXPECT_EQ(GetOptionType(27, ctx), 0);
  EXPECT_EQ(FindOptionConstraintSet(27, ctx), nullptr);
  // Pseudo-options carry field id 0: found by symbol, never by id 0.
  const OptionNode* condition = FindOptionNodeByItemId(SymbolIdOf("ZPD_ConditionOption"), ctx);
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(At<OptionNode>(condition).fieldId, 0);
  EXPECT_EQ(FindOptionNode(0, ctx), nullptr);
  EXPECT_EQ(GetOptionNodeByItemId(SymbolIdOf("ZPD_ConvertDevmode"), ctx),
            FindOptionNodeByItemId(SymbolIdOf("ZPD_ConvertDevmode"), ctx));
  // The field table's row of dmPaperSize leads to its node.
  const auto* rows = static_cast<const FieldEntry*>(ctx->fields->rows);
  int row = 0;
  while (rows[row].id != 8) ++row;
  EXPECT_EQ(GetOptionNodeOfFieldRow(ctx, row), FindOptionNode(8, ctx));
  EXPECT_EQ(GetOptionNodeOfFieldRow(ctx, -1), nullptr);
  // A context without a description has no nodes at all.
  ctx->optionModel = nullptr;
  EXPECT_EQ(GetOptionValueCount(8, ctx), -1);
  EXPECT_EQ(GetUIResDLLName(ctx), nullptr);
  EXPECT_EQ(FindOptionNodeByItemId(SymbolIdOf("ZPD_ConditionOption"), ctx), nullptr);
}

TEST_F(OptionModel, AFieldOutsideTheSlotsIsFoundInTheChain) {
  // Field 1590 lies past the last slot (1584).
  UseDescription(
      "*FileVersion: 7.72\n"
      "*OpenUI *ZPD_IDC_OPTION_CHOICE_PAPERMEDIA: PickOne\n"
      "*ZPD_IDC_OPTION_CHOICE_PAPERMEDIA: IDList { IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A3 }\n"
      "*DefaultZPD_IDC_OPTION_CHOICE_PAPERMEDIA: IDS_PAPERSIZE_A3\n"
      "*CloseUI: *ZPD_IDC_OPTION_CHOICE_PAPERMEDIA\n");
  ASSERT_EQ(FieldIdOf("ZPD_IDC_OPTION_CHOICE_PAPERMEDIA"), 1590);
  ASSERT_NE(FindOptionNode(1590, ctx), nullptr);
  EXPECT_EQ(GetOptionValueCount(1590, ctx), 2);
  EXPECT_EQ(GetOptionDefaultValue(1590, ctx), LONG(ChoiceOf("IDS_PAPERSIZE_A3") & 0xFFFF));
}

TEST_F(OptionModel, TheFreeWidthNodeIsTheOneThatHoldsForInputTypeOne) {
  UseDescription(
      "*FileVersion: 7.72\n"
      "*Judge 1=TypeOne: ZPD_InputFreeSizeType == 1\n"
      "*OpenUI *ZPD_IDC_FREE_EDIT_WIDTH1: Numeric\n*NumericValue: \"0 111 1 999 1 0\"\n"
      "*CloseUI: *ZPD_IDC_FREE_EDIT_WIDTH1\n"
      "*OpenUI *ZPD_IDC_FREE_EDIT_WIDTH2: Numeric\n*NumericValue: \"0 222 1 999 1 0\"\n"
      "*CloseUI: *ZPD_IDC_FREE_EDIT_WIDTH2\n"
      "*Exclusive: { ZPD_IDC_FREE_EDIT_WIDTH1 TypeOne NULL NULL NULL NULL NULL NULL }\n");
  const OptionNode* first = FindOptionNode(kField_zdmPaperFreeSizeWidth, ctx);
  ASSERT_NE(first, nullptr);
  SetRaw(kField_wdmInputFreeSizeType, 2);
  const OptionNode* active = GetOptionNode(kField_zdmPaperFreeSizeWidth, ctx);
  ASSERT_NE(active, nullptr);
  EXPECT_NE(active, first);
  EXPECT_EQ(GetOptionDefaultValue(kField_zdmPaperFreeSizeWidth, ctx), 222);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmInputFreeSizeType), 2u);
  // Under the current type 2 the first declaration is not disabled.
  EXPECT_EQ(FindActiveOptionNode(kField_zdmPaperFreeSizeWidth, ctx, kSkipDisabledNodes), first);
  EXPECT_EQ(FindActiveOptionNode(kField_zdmPaperFreeSizeWidth, ctx, 0), first);
  // Under type 1 the walk passes the first and takes the second; hidden is not asked.
  SetRaw(kField_wdmInputFreeSizeType, 1);
  EXPECT_EQ(FindActiveOptionNode(kField_zdmPaperFreeSizeWidth, ctx, kSkipDisabledNodes), active);
  EXPECT_EQ(FindActiveOptionNode(kField_zdmPaperFreeSizeWidth, ctx, kSkipHiddenNodes), first);
}

}  // namespace
