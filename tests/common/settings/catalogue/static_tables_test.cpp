// The supported-value table, the indexed lists and the other static tables.
#include <gtest/gtest.h>
#include <string>
#include "bare_context.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/static_tables.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/values/supported_values.h"

// Samples the fixed tables behind the settings code and checks them against known rows, counts and
// codes. The lookups are called without a context, since the tables are the same for every
// printer; only the finisher test builds a BareContext, because ApplyFinisherOutputTypes reads and
// writes option fields. The last test joins two tables: it takes each named value and asks the
// supported-value lookup whether its field can hold it.
TEST(SupportedValues, RowsAndLookups) {
  int rows = 0;
  // The table carries no count: a row with field id 0 ends it, so the 272 does not include that
  // end row.
  for (const OptionValueList* row = GetOptionValueTable(); row->fieldId; ++row) ++rows;
  EXPECT_EQ(rows, 272);
  struct Case {
    uint16_t field;
    int32_t value;
    int in;
  };
  const Case cases[] = {
      {kField_dmPaperSize, 562, 1},
      {kField_dmPaperSize, 516, 0},
      {kField_dmPaperSize, 256, 1},
      {kField_dmICMMethod, 1, 0},  // no row
      {kField_dmDefaultSource, 300, 1},
      {kField_dmDefaultSource, 20, 0},
      {kField_dmMediaType, 1040, 1},
      {kField_dmMediaType, 277, 0},
      {kField_zdmWmKind, 128, 1},
      {kField_zdmStapleType, 68, 1},
      {kField_zdmStapleType, 3, 0},
      {kField_zdmColorMatchingMode, 215, 1},
      {kField_zdmColorMode, 255, 1},
      {kField_zdmColorMode, 5, 0},
  };
  // A field without a row answers 0 for its values, as dmICMMethod does for 1, so 0 alone does not
  // tell an unsupported value from an unlisted field.
  for (const Case& c : cases) EXPECT_EQ(IsValueInOptionList(c.field, c.value), c.in) << c.field << " " << c.value;
  EXPECT_EQ(FindOptionValueList(kField_dmPaperSize)->count, 56u);
  EXPECT_EQ(FindOptionValueList(kField_dmDefaultSource)->count, 37u);
  EXPECT_EQ(FindOptionValueList(kField_dmMediaType)->count, 72u);
  EXPECT_EQ(FindOptionValueList(kField_zdmStapleType)->count, 13u);
  // A row the catalogue fills: the n-up layouts of the value map.
  EXPECT_EQ(FindOptionValueList(kField_zdmNUPType)->count, 43u);
}

TEST(SupportedValues, IndexedLists) {
  ASSERT_NE(GetIndexedValueList(12), nullptr);
  EXPECT_EQ(GetIndexedValueList(12)->count, 1u);
  EXPECT_EQ(GetIndexedValueList(12)->values[0], 20);
  // An index without a list gives null, and so does a negative one; callers must test the pointer
  // before reading count or values.
  EXPECT_EQ(GetIndexedValueList(13), nullptr);
  EXPECT_EQ(GetIndexedValueList(-1), nullptr);
  EXPECT_EQ(IsValueInOptionListByIndex(kIndexedNonConfigurationFields, kField_zdmPrnFuncAuthenticationSecureMode), 1);
  EXPECT_EQ(IsValueInOptionListByIndex(kIndexedNonConfigurationFields, 10012), 0);
  EXPECT_EQ(GetIndexedValueList(kIndexedOutputOptionFields)->count, 128u);
}

TEST(StaticTables, LockVocabularyBindingsAndCodes) {
  const LockVocabularyEntry* map = GetLockVocabularyMap();
  EXPECT_EQ(map[0].choiceId, 10000);
  EXPECT_EQ(map[0].fieldId, 35);
  // Fields 31 and 32 appear twice; the run then goes on at 11923 for 693.
  EXPECT_EQ(map[1919].fieldId, 690);
  // The choice id cannot be computed from the row number: row 0 holds 10000, but row 1922 holds
  // 11923 and not 11922.
  EXPECT_EQ(map[1922].choiceId, 11923);
  EXPECT_EQ(map[1922].fieldId, 693);
  // The row count includes the closing row, whose choice id is 0.
  EXPECT_EQ(map[kLockVocabularyRows - 1].choiceId, 0);
  EXPECT_EQ(GetFieldPageBindingCount(), 11);
  EXPECT_EQ(GetFieldPageBindings()[10].pageId, 1001);
  EXPECT_EQ(GetCustomSizeLimitTable()[9].metric[0], 28346);
  EXPECT_EQ(GetCustomSizeLimitTable()[10].tray, 0);
  EXPECT_EQ(IsFinisherDeviceCode(12), 1);
  EXPECT_EQ(IsFinisherDeviceCode(135), 0);
  EXPECT_EQ(IsKeyPresenceTextField(kField_wdmAuthenticationUserName), 1);
  EXPECT_EQ(IsKeyPresenceTextField(kField_zdmUserCode), 0);
}

TEST(StaticTables, FinisherOutputTypes) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SetOptionValue(ctx, kField_zdmOutputOption2TypeFinDuna, 1);
  ApplyFinisherOutputTypes(133, ctx);  // language 0: nothing happens
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputOption2TypeFinDuna), 1u);
  SetOptionValue(ctx, kField_zdmLanguageID, 1);
  // These three are set to 1 so that a 0 afterwards proves the call cleared them. The FIN2EU type
  // is left alone, so its 1 can come only from the call.
  for (uint16_t id : {kField_zdmOutputOption2TypeFIN1EU, kField_zdmOutputOption2TypeFIN3EU,
                      kField_zdmOutputOption2TypeFIN2NoPunch})
    SetOptionValue(ctx, id, 1);
  ApplyFinisherOutputTypes(133, ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmOutputOption2TypeFIN2EU), 1u);
  for (uint16_t id : {kField_zdmOutputOption2TypeFIN1EU, kField_zdmOutputOption2TypeFIN3EU,
                      kField_zdmOutputOption2TypeFIN2NoPunch, kField_zdmOutputOption2TypeFinDuna})
    EXPECT_EQ(GetOptionValue(ctx, id), 0u) << id;
}

// The names of values agree with the supported values and with the codes the
// positions have: a value a name stands for is one its field can hold.
TEST(SupportedValues, EveryNamedValueIsOneItsFieldHolds) {
  const SettingsCatalogue* catalogue = GetSettingsCatalogue();
  // Mismatches are gathered in one string, so a single run names them all instead of stopping at
  // the first.
  std::string report;
  int checked = 0;
  for (const CatalogueTable* table : {catalogue->valueNames1, catalogue->valueNames2})
    for (int i = 0; i < TableCount(table); ++i) {
      // A CatalogueTable holds its rows untyped; the cast must name the row type of the table
      // being walked.
      const auto& row = static_cast<const ValueNameEntry*>(table->rows)[i];
      // The public members' rows list only the values beyond the system's own.
      if (!row.hasValue || row.fieldId < kField_zdmMachineID || !FindOptionValueList(row.fieldId)) continue;
      ++checked;
      if (!IsValueInOptionList(row.fieldId, int32_t(row.value)))
        report += std::string(row.name) + " " + std::to_string(row.value) + "\n";
    }
  // Without this floor, a filter that skipped every row would leave the report empty and the test
  // would pass unchecked.
  EXPECT_GT(checked, 100);
  EXPECT_EQ(report, "");
  struct Case {
    const char* name;
    uint64_t value;
  } codes[] = {{"IDS_PUNCH_TOP", 1}, {"IDS_PUNCH_RIGHT", 2}, {"IDS_PUNCH_LEFT", 3}, {"IDS_STAPLE_RIGHT2", 66}, {"IDS_STAPLE_LEFT2", 67}};
  for (const Case& c : codes) {
    const ValueNameEntry* entry = FindValueByName(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->value, c.value) << c.name;
  }
}
