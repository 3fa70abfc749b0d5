// Descriptions written with the value names the catalogue gives with their
// ids compile to the options they say.
#include "evaluator_fixture.h"
#include "settings/fields/field_ids.h"
#include "description/option_value_state.h"

TEST_F(ModelContextTest, DescriptionsUseTheNamedValues) {
  UseDescription(
      "*FileVersion: 7.72\n"
      "*OpenUI *ZPD_IDC_BASIC_CHOICE_SCALE_TYPE: PickOne\n"
      "*DefaultZPD_IDC_BASIC_CHOICE_SCALE_TYPE: IDS_SCALE_PAPER\n"
      "*ZPD_IDC_BASIC_CHOICE_SCALE_TYPE: IDList { IDS_SCALE_ZOOM IDS_SCALE_PAPER IDS_SCALE_INDEPENDENCE }\n"
      "*CloseUI: *ZPD_IDC_BASIC_CHOICE_SCALE_TYPE\n"
      "*OpenUI *ZPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
      "*DefaultZPD_IDC_PRESET_CHOICE_MEDIATYPE: DMMEDIA_STANDARD\n"
      "*ZPD_IDC_PRESET_CHOICE_MEDIATYPE: IDList { DMMEDIA_STANDARD IDS_MEDIATYPE_CUSTOM1 IDS_MEDIATYPE_CUSTOM16 }\n"
      "*CloseUI: *ZPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
      "*OpenUI *ZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: PickOne\n"
      "*DefaultZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDS_QUALITY_KEY1\n"
      "*ZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDList { IDS_QUALITY_KEY1 IDS_QUALITY_KEY8 }\n"
      "*CloseUI: *ZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE\n");
  EXPECT_EQ(GetOptionValueCount(kField_zdmScaleType, ctx), 3);
  // The default is the choice of the named value (the field's value map turns it into 2).
  EXPECT_EQ(GetOptionDefaultValue(kField_zdmScaleType, ctx), ChoiceOf("IDS_SCALE_PAPER"));
  EXPECT_EQ(GetOptionValueCount(kField_zdmMediaType, ctx), 3);
  EXPECT_EQ(ChoiceOf("IDS_MEDIATYPE_CUSTOM16"), 13723u);
  // The user quality 7 is stored as 39 and answers as its choice.
  EXPECT_EQ(GetOptionValueState(FindFieldDescriptor(ctx, kField_zdmUserPrintMacro), kField_zdmUserPrintMacro, 39,
                                ctx),
            kValueAcceptable);
  SetRaw(kField_zdmUseUserMacro, 1);
  SetRaw(kField_zdmUserPrintMacro, 39);
  EXPECT_EQ(GetUserMacroIndex(ctx), 7);
  EXPECT_EQ(ChoiceOf("IDS_PRINTSIZE_SAME"), 1024u);
  EXPECT_EQ(ChoiceOf("ZDMWATER_TRUSTYG"), 128u);
}
