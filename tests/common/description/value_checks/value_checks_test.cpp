// Value states and repairs against small descriptions: list, Boolean and
// numeric options, a paired switch, the n-up rule and the preset numbers.
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "evaluator_fixture.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {

// Exercises the checks that classify an option value as acceptable, not acceptable or disabled,
// and the repair that replaces a bad stored value. ValueChecks loads this small description,
// writes raw field values, asks for a state or a repair, and reads the field back. The last line
// ties the duplex type to a rule whose condition holds at all times, so its value 1 is disabled
// whenever the duplex switch is on. The later tests cover contexts without a description and a
// text field that was given a list option. Load flags and the library variant change the answers,
// so tests put them back before relying on the normal behaviour.
const char* const kDescription =
    "*FileVersion: 7.72\n"
    "*Judge 1=Always: 1 == 1\n"
    "*OpenUI *ZPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
    "*ZPD_IDC_EDIT_CHOICE_DUPLEX True: \"D\"\n*ZPD_IDC_EDIT_CHOICE_DUPLEX False: \"S\"\n"
    "*DefaultZPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*CloseUI: *ZPD_IDC_EDIT_CHOICE_DUPLEX\n"
    "*OpenUI *ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE: PickOne\n"
    "*DefaultZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE: IDS_DUPLEX_OFF\n"
    "*ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE: IDList { IDS_DUPLEX_OFF IDS_DUPLEX_SHORTEDGE_PORTRAIT }\n"
    "*CloseUI: *ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE\n"
    "*OpenUI *ZPD_IDC_EDIT_CHOICE_NUP: Boolean\n"
    "*ZPD_IDC_EDIT_CHOICE_NUP True: \"N\"\n*ZPD_IDC_EDIT_CHOICE_NUP False: \"1\"\n"
    "*DefaultZPD_IDC_EDIT_CHOICE_NUP: False\n"
    "*CloseUI: *ZPD_IDC_EDIT_CHOICE_NUP\n"
    "*OpenUI *ZPD_IDC_EDIT_CHOICE_NUP_TYPE: PickOne\n"
    "*DefaultZPD_IDC_EDIT_CHOICE_NUP_TYPE: IDS_NUPTYPE_P00\n"
    "*ZPD_IDC_EDIT_CHOICE_NUP_TYPE: IDList { IDS_NUPTYPE_P00 IDS_NUPTYPE_P01 IDS_NUPTYPE_P03 IDS_NUPTYPE_L01 "
    "IDS_NUPTYPE_L03 }\n"
    "*CloseUI: *ZPD_IDC_EDIT_CHOICE_NUP_TYPE\n"
    "*OpenUI *ZPD_IDC_PRESET_EDIT_SCALE: Numeric\n"
    "*NumericValue: \"0 100 25 400 1 0\"\n"
    "*CloseUI: *ZPD_IDC_PRESET_EDIT_SCALE\n"
    "*Item 1=DuplexValues: { IDS_DUPLEX_SHORTEDGE_PORTRAIT Always NULL NULL }\n"
    "*Exclusive: { ZPD_IDC_EDIT_CHOICE_DUPLEX_TYPE NULL NULL DuplexValues NULL NULL NULL NULL }\n";

class ValueChecks : public ModelContextTest {
 protected:
  void SetUp() override { UseDescription(kDescription); }
  // Asking for a state is not a pure read: for the n-up type it can rewrite the stored kind and
  // type, as TheNupRule shows.
  int State(uint16_t id, uint32_t value) {
    return GetOptionValueState(FindFieldDescriptor(ctx, id), id, value, ctx);
  }
  uint64_t Value(uint16_t id) { return GetOptionValue(ctx, id); }
};

}  // namespace

TEST_F(ValueChecks, StatesOfListBooleanAndNumericOptions) {
  struct Case {
    const char* what;
    uint16_t field;
    uint32_t value;
    int state;
  };
  // The duplex list offers two entries, so 2 and 77 both fail, whether or not the value map knows
  // them. The scale range of 25 to 400 includes both ends. A field for which the description has
  // no option accepts the value, as there is nothing to check it against.
  const Case cases[] = {
      {"a listed value", kField_zdmDuplexType, 0, kValueAcceptable},
      {"a value the option does not list", kField_zdmDuplexType, 2, kValueNotAcceptable},
      {"a value outside the value map and not offered", kField_zdmDuplexType, 77, kValueNotAcceptable},
      {"Boolean 1", kField_zdmFuncSelectDuplex, 1, kValueAcceptable},
      {"Boolean 2", kField_zdmFuncSelectDuplex, 2, kValueNotAcceptable},
      {"below the range", kField_zdmScaleH, 24, kValueNotAcceptable},
      {"the range's ends", kField_zdmScaleH, 25, kValueAcceptable},
      {"the range's ends", kField_zdmScaleH, 400, kValueAcceptable},
      {"above the range", kField_zdmScaleH, 401, kValueNotAcceptable},
      {"a field without an option", kField_zdmStapleType, 1, kValueAcceptable},
  };
  for (const Case& c : cases) EXPECT_EQ(State(c.field, c.value), c.state) << c.what;
}

TEST_F(ValueChecks, APairedTypeIsDisabledOnlyWhileItsSwitchIsOn) {
  SetRaw(kField_zdmFuncSelectDuplex, 0);
  EXPECT_EQ(State(kField_zdmDuplexType, 1), kValueAcceptable);
  // The two functions disagree while the switch is off: the state of value 1 is acceptable, yet
  // IsOptionValueAcceptable answers 0. One cannot stand in for the other.
  EXPECT_EQ(IsOptionValueAcceptable(FindFieldDescriptor(ctx, kField_zdmDuplexType), kField_zdmDuplexType, 1, ctx), 0);
  SetRaw(kField_zdmFuncSelectDuplex, 1);
  EXPECT_EQ(State(kField_zdmDuplexType, 1), kValueDisabled);
  // A disabled value is repaired to the default, except in a load that keeps disabled values.
  SetRaw(kField_zdmDuplexType, 1);
  // Load flag 0x80000 is the one that keeps disabled values, so the stored 1 survives this repair.
  ctx->workArea->loadFlags = 0x80000;
  EXPECT_EQ(CheckAndRepairFieldValue(kField_zdmDuplexType, 1, ctx), kCheckSelectable);
  EXPECT_EQ(Value(kField_zdmDuplexType), 1u);
  ctx->workArea->loadFlags = 0;
  EXPECT_EQ(IsOptionValueSelectable(kField_zdmDuplexType, 1, ctx), kCheckNotSelectable);
  // The result is the same as under the load flag, although this time the value changed from 1 to
  // 0. The return value does not tell whether a repair took place; the field has to be read back.
  EXPECT_EQ(CheckAndRepairFieldValue(kField_zdmDuplexType, 1, ctx), kCheckSelectable);
  EXPECT_EQ(Value(kField_zdmDuplexType), 0u);
}

TEST_F(ValueChecks, RepairOfAnUnselectableValue) {
  SetRaw(kField_zdmDuplexType, 2);
  // The list does not offer 2, so the value is refused with the switch left alone, and the repair
  // writes the default 0.
  EXPECT_EQ(IsOptionValueAllowed(kField_zdmDuplexType, 2, ctx), kCheckNotSelectable);
  EXPECT_EQ(CheckAndRepairFieldValue(kField_zdmDuplexType, 2, ctx), kCheckSelectable);
  EXPECT_EQ(Value(kField_zdmDuplexType), 0u);
  // A field without a symbol is left to the caller.
  SetRaw(kField_zdmAutoCorrectPhoto, 77);
  EXPECT_EQ(CheckAndRepairFieldValue(kField_zdmAutoCorrectPhoto, 77, ctx), kCheckNoSymbol);
  EXPECT_EQ(Value(kField_zdmAutoCorrectPhoto), 77u);
  // A field with a symbol but no option.
  EXPECT_EQ(CheckAndRepairFieldValue(kField_zdmStapleType, 9, ctx), kCheckNoOption);
  // Scales are clamped into their range during a load that asks for it.
  ctx->workArea->loadFlags = 0x40000000;
  SetRaw(kField_zdmScaleH, 500);
  CheckAndRepairFieldValue(kField_zdmScaleH, 500, ctx);
  EXPECT_EQ(Value(kField_zdmScaleH), 400u);
  // The field holds a valid 400 at this point, so the repair acts on the value passed in: 10 is
  // below the range and 25 is written.
  CheckAndRepairFieldValue(kField_zdmScaleH, 10, ctx);
  EXPECT_EQ(Value(kField_zdmScaleH), 25u);
  ctx->workArea->loadFlags = 0;
  // Without the flag the same 10 is not clamped to 25 but replaced by the default.
  CheckAndRepairFieldValue(kField_zdmScaleH, 10, ctx);
  EXPECT_EQ(Value(kField_zdmScaleH), 100u);  // the default
}

TEST_F(ValueChecks, TheNupRule) {
  SetRaw(kField_zdmFuncSelectNup, 1);
  SetRaw(kField_dmOrientation, 1);
  // Kind 2 does not match layout 1, so the state query below moves the kind to 1 and stores a
  // layout for the orientation: 1 in portrait, 3 in landscape.
  SetRaw(kField_zdmNUPPOSTKind, 2);
  SetRaw(kField_zdmNUPType, 0);
  EXPECT_EQ(State(kField_zdmNUPType, 1), kValueAcceptable);
  EXPECT_EQ(Value(kField_zdmNUPPOSTKind), 1u);
  EXPECT_EQ(Value(kField_zdmNUPType), 1u);
  SetRaw(kField_dmOrientation, 2);
  // The kind must be set back to 2, since the query above changed it to 1 and a matching kind
  // would leave the type untouched.
  SetRaw(kField_zdmNUPPOSTKind, 2);
  EXPECT_EQ(State(kField_zdmNUPType, 1), kValueAcceptable);
  EXPECT_EQ(Value(kField_zdmNUPType), 3u);
  // A layout of the selected kind changes nothing; with n-up off nothing changes.
  SetRaw(kField_zdmNUPType, 0);
  // Acceptable does not mean stored: the kind already fits layout 1, so the type stays 0.
  EXPECT_EQ(State(kField_zdmNUPType, 1), kValueAcceptable);
  EXPECT_EQ(Value(kField_zdmNUPType), 0u);
  SetRaw(kField_zdmFuncSelectNup, 0);
  SetRaw(kField_zdmNUPPOSTKind, 2);
  State(kField_zdmNUPType, 1);
  EXPECT_EQ(Value(kField_zdmNUPPOSTKind), 2u);
  // Kind 9 is also the one ScaledSourceDotLimit in predicate_resolution_test.cpp uses for the
  // posters 32769 and 32770. A layout such as 35 that belongs to no kind gives 0.
  EXPECT_EQ(GetNupKindOfLayout(163), 10);
  EXPECT_EQ(GetNupKindOfLayout(32771), 9);
  EXPECT_EQ(GetNupKindOfLayout(35), 0);
}

TEST_F(ValueChecks, SpecialValuesAndPresetNumbers) {
  // The user-interface library has no final acceptance of the two fixed values.
  EXPECT_EQ(State(kField_zdmColorMode, 255), kValueAcceptable);
  SetLibraryVariant(&kUserInterfaceLibraryVariant);
  EXPECT_EQ(State(kField_zdmUserPrintMacro, 160), kValueAcceptable);  // no option: free
  // The variant is not held in ctx, so it has to be dropped here or it would carry over into later
  // checks. The check before it is an EXPECT, so a failure there still reaches this line.
  SetLibraryVariant(nullptr);
  // No macro has been selected in this context, which gives -1 and not index 0.
  EXPECT_EQ(GetUserMacroIndex(ctx), -1);
  SetRaw(kField_zdmFuncSelectWaterMark, 1);
  SetRaw(kField_zdmWmID, 4);
  EXPECT_EQ(GetWatermarkId(ctx), 4);
}

TEST(PublicMemberChecks, FallbacksWithoutAnOption) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  struct Case {
    const char* what;
    int (*check)(int32_t, SettingsContext*);
    int32_t value;
    int result;
  };
  // With no description loaded, each check falls back to its own fixed rule. Paper 9 is refused by
  // IsPaperSizeAllowed because the bare context has no model, whereas IsPaperSizeKnown accepts 118
  // without one.
  const Case cases[] = {
      {"bin 7", IsDefaultSourceValid, 7, 1},
      {"bin 20 (not supported)", IsDefaultSourceValid, 20, 0},
      {"bin 300 (supported)", IsDefaultSourceValid, 300, 1},
      {"intent 3", IsICMIntentValid, 3, 0},
      {"intent 2", IsICMIntentValid, 2, 1},
      {"paper 118", IsPaperSizeKnown, 118, 1},
      {"paper 516", IsPaperSizeKnown, 516, 0},
      {"paper without a model", IsPaperSizeAllowed, 9, 0},
      {"draft -4", IsPrintQualityDraftLevel, -4, 1},
      {"draft 0", IsPrintQualityDraftLevel, 0, 0},
      {"dither 10", IsDitherTypeValid, 10, 1},
      {"dither 5", IsDitherTypeValid, 5, 0},
      {"orientation 2", IsOrientationValid, 2, 1},
      {"orientation 3", IsOrientationValid, 3, 0},
      {"duplex 3", IsDuplexValid, 3, 1},
      {"colour 3", IsColorValid, 3, 0},
      {"media 1040", IsMediaTypeValid, 1040, 1},
      {"TrueType 4", IsTTOptionValid, 4, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.check(c.value, ctx), c.result) << c.what;
  EXPECT_EQ(IsUserDefinedPaperSize(393), 1);
  EXPECT_EQ(IsUserDefinedPaperSize(394), 0);
  EXPECT_EQ(IsSameAsInputPaperSize(1024), 1);
  // A user-defined size maps to a slot number, here 448 to 11; an ordinary size such as 9 has no
  // slot and gives -1.
  SetOptionValue(ctx, kField_zdmOutPaperSize, 448);
  EXPECT_EQ(GetOutputUserSizeSlot(ctx), 11);
  SetOptionValue(ctx, kField_dmPaperSize, 9);
  EXPECT_EQ(GetInputUserSizeSlot(ctx), -1);
}

namespace {

// A description that gives a text field (the header/footer text) a list option.
class TextFieldWithAList : public ModelContextTest {
 protected:
  // The list option makes the repair treat the text field like any choice; without it the repair
  // would end before it tried to write a default.
  void SetUp() override {
    UseDescription(
        "*FileVersion: 7.72\n"
        "*OpenUI *ZPD_IDC_INPUT_HF_EDIT_STRING: PickOne\n"
        "*DefaultZPD_IDC_INPUT_HF_EDIT_STRING: IDS_DUPLEX_OFF\n"
        "*ZPD_IDC_INPUT_HF_EDIT_STRING: IDList { IDS_DUPLEX_OFF IDS_DUPLEX_LONGEDGE_PORTRAIT }\n"
        "*CloseUI: *ZPD_IDC_INPUT_HF_EDIT_STRING\n");
  }
};

}  // namespace

// The repair resets to the default choice, a number: a text field takes no
// number as the address of its text, and keeps its text.
TEST_F(TextFieldWithAList, ARepairLeavesTheTextAsItIs) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmHFString);
  ASSERT_NE(entry, nullptr);
  // Guards the point of the test: if the option were not found, the text would survive for the
  // wrong reason.
  ASSERT_NE(GetOptionNode(kField_zdmHFString, ctx), nullptr);
  SetFieldString(ctx, entry, u"Page");
  // 12345 is not in the list, yet the call reports success while leaving the text alone.
  EXPECT_EQ(CheckAndRepairFieldValue(kField_zdmHFString, 12345, ctx), kCheckSelectable);
  EXPECT_EQ(SetFieldChoice(ctx, entry, 1), 0u);
  // GetFieldString is given no buffer size, so the array must be large enough for the text and its
  // terminator; "Page" takes five units.
  WCHAR text[64] = {};
  GetFieldString(ctx, entry, text);
  EXPECT_EQ(std::u16string(text), u"Page");
}
