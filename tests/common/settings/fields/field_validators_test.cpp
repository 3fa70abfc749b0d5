// The field validators through their dispatcher, in both modes, from a table.
#include <gtest/gtest.h>
#include "bare_context.h"
#include "description/value_checks/field_validation.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_validators.h"

namespace {

// Each test puts chosen values into a bare context, runs ValidateFieldsByTable in merge or
// defaults mode and reads the fields back. Merge keeps an acceptable value and replaces a refused
// one, while defaults mode writes the rule's own value. The later tests cover an optional second
// record that supplies replacements, and a record other than the context's own.
struct Check {
  uint16_t field;
  int64_t stored;
  int64_t afterMerge;  // mode 2
};

int64_t Read(SettingsContext* ctx, uint16_t id) {
  FieldEntry* e = FindFieldDescriptor(ctx, id);
  uint32_t kind = FieldTypeKind(uint32_t(e->type));
  uint64_t v = GetFieldValue(ctx, e);
  // The two signed kinds are narrowed to 32 bits and widened again with their sign, so that -50
  // compares as -50 and not as a large positive number. Other kinds stay unsigned.
  return kind == K_S8 || kind == K_S16 ? int64_t(int32_t(uint32_t(v))) : int64_t(v);
}

}  // namespace

TEST(FieldValidators, MergeKeepsAcceptableValuesAndResetsTheOthers) {
  // Values on both sides of a limit are paired: 9 is kept for a gamma field, while 0 and 10 both
  // fall back to 5.
  const Check checks[] = {
      {kField_zdmSaturation, -50, -50},
      {kField_zdmColorBalanceB, 50, 50},
      {kField_zdmColorBalanceR, -51, 0},
      {kField_zdmColorBalanceG, 51, 0},
      {kField_zdmGammaK, 9, 9},
      {kField_zdmGammaC, 0, 5},
      {kField_zdmGammaM, 10, 5},
      {kField_zdmSeparationSheetCycle, 99, 99},
      {kField_zdmSeparationSheetCycle, 100, 1},
      {kField_zdmColorMatching, 1, 0},
      {kField_zdmAutoCorrectPhoto, 1, 0},  // no list: always reset
      {kField_zdmCosmeticLine, 1, 0},
      {kField_zdmRemotePrint, 1, 0},
      {kField_zdmICMType, 2, 2},
      {kField_zdmICMType, 3, 0},
      {kField_zdmColorMode, 255, 255},
      {kField_zdmColorMode, 5, 0},
      {kField_zdmColorMatchingMode, 37, 37},
      {kField_zdmColorMatchingMode, 38, 1},
      {kField_zdmPassMode, 4, 4},
      {kField_zdmPassMode, 5, 0},
      {kField_zdmMachineID, 109, 109},
      {kField_zdmMachineID, 3, 109},
      {kField_zdmPaperFitType, 7, 1027},
      {kField_zdmSpoolType, 0, 1},  // forced whatever
      {kField_zdmZOLPVer, 3, 16},
      {kField_zdmPlaneUseCMYKMagenta, 0, 1},
      {kField_zdmFuncSelectPoster, 1, 0},
      {kField_zdmActionStoredPrn, 0, 1},
  };
  for (const Check& c : checks) {
    // A fresh context for each case keeps one stored value from affecting the next.
    BareContext bare;
    SettingsContext* ctx = bare.get();
    SetOptionValue(ctx, c.field, uint64_t(c.stored));
    EXPECT_EQ(ValidateFieldsByTable(ctx->record, ctx, kValidateMerge), 620);
    EXPECT_EQ(Read(ctx, c.field), c.afterMerge) << c.field << " " << c.stored;
  }
}

// Merged over the printer's own settings, a refused value takes the
// printer's own where the rule keeps that, else the rule's fallback; a
// forced field stays forced, and building defaults looks at no own value.
TEST(FieldValidators, MergeOverThePrintersOwnTakesItsValue) {
  struct OwnCheck {
    uint16_t field;
    int64_t stored, own, afterMerge;
  };
  // Gamma 0 is refused and takes the printer's 7. An own value of 12 is out of range as well, so
  // the rule's 5 is used.
  const OwnCheck checks[] = {
      {kField_zdmGammaC, 0, 7, 7},
      {kField_zdmGammaC, 0, 12, 5},
      {kField_zdmColorBalanceR, 51, -3, -3},
      {kField_zdmGammaK, 9, 2, 9},
      {kField_zdmUIModeChange, 99, 1, 1},
      {kField_zdmUIModeChange, 99, 7, 0},
      {kField_zdmLoadShare, 17, 0, 17},
      {kField_zdmLoadShare, 99, 2, 2},
      {kField_zdmPaperFitType, 7, 9, 1027},
  };
  for (const OwnCheck& c : checks) {
    BareContext bare;
    SettingsContext* ctx = bare.get();
    SetOptionValue(ctx, c.field, uint64_t(c.own));
    // Copied while the record still holds the printer's value. The next line overwrites that field
    // in the context, so a later copy would hold the value under test instead.
    const SettingsRecord own = *ctx->record;
    SetOptionValue(ctx, c.field, uint64_t(c.stored));
    ValidateFieldsByTable(ctx->record, ctx, kValidateMerge, &own);
    EXPECT_EQ(Read(ctx, c.field), c.afterMerge) << c.field << " " << c.stored << " over " << c.own;
  }
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SetOptionValue(ctx, kField_zdmGammaC, 7);
  SettingsRecord own = *ctx->record;
  ValidateFieldsByTable(ctx->record, ctx, kValidateDefaults, &own);
  // The own value 7 would be acceptable in a merge, yet defaults mode gives 5.
  EXPECT_EQ(Read(ctx, kField_zdmGammaC), 5);
}

TEST(FieldValidators, DefaultsModeWritesEveryParameter) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  struct Default {
    uint16_t field;
    int64_t value;
  };
  const Default defaults[] = {
      {kField_zdmGammaC, 5},
      {kField_zdmSeparationSheetCycle, 1},
      {kField_zdmPaperFitType, 1027},
      {kField_zdmPlaneUseCMYKCyan, 1},
      {kField_zdmPlaneUseCMYKMagenta, 1},
      {kField_zdmPlaneUseCMYKYellow, 1},
      {kField_zdmPlaneUseCMYKBlack, 1},
      {kField_zdmFuncSelectPoster, 0},
      {kField_zdmFuncSelectBooklet, 0},
      {kField_zdmSaturation, 0},
      {kField_zdmMachineID, 109},
      {kField_zdmICMIntent, 1},
      {kField_zdmSkipCount, 2},
      {kField_zdmPrintSpeed, 3},
      {kField_zdmHFFuncSelect7, 0},
  };
  // Fields expected to end at 0 start at 1 or 7, so reading 0 shows that the validator wrote it.
  for (const Default& d : defaults) SetOptionValue(ctx, d.field, d.field == kField_zdmSaturation ? 7 : 1);
  ctx->modelInfo->modelCode = 109;
  // With a null record the defaults go into the context's record, which is where Read looks.
  ValidateFieldsByTable(nullptr, ctx, kValidateDefaults);
  for (const Default& d : defaults) EXPECT_EQ(Read(ctx, d.field), d.value) << d.field;
  // A field with a symbol goes to the option model, never to the table.
  SetOptionValue(ctx, kField_zdmTAInstalled, 1);
  EXPECT_EQ(FindFieldValidator(kField_zdmFoldingType)->parameter, 5u);
  EXPECT_EQ(FindFieldValidator(kField_zdmTAInstalled), nullptr);
}

TEST(FieldValidators, TheRecordGivenIsTheOneChecked) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SettingsRecord other = *ctx->record;
  SettingsRecord* own = ctx->record;
  ValidateFieldsByTable(&other, ctx, kValidateDefaults);
  // The call must leave the context pointing at its own record, even though it worked on another.
  EXPECT_EQ(ctx->record, own);
  // GetOptionValue reads through the context, so the record is swapped to look inside other.
  // Reading 5 there and 0 after switching back shows that only the record passed in was changed.
  ctx->record = &other;
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmGammaY), 5u);
  ctx->record = own;
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmGammaY), 0u);
}
