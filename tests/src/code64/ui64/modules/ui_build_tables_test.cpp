/*
 * Pins the contents of the lookup tables behind the printer UI and the functions that read them.
 * Tables without a row count are walked until a zero key, so the expected counts also show that
 * the terminating row is in place. Single rows are then compared by number, mostly at the edges of
 * id ranges, where a shifted or dropped row shows first. The last test needs a live context: it
 * writes options by field id and reads the same values back from the raw record bytes.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include "settings/fields/field_ids.h"
#include "ui64/controls/hot_spots.h"
#include "ui64/modules/ui_build_tables.h"
#include "ui64/sheets/help_topics.h"
#include "ui_fixture.h"

namespace {

// A failed lookup becomes the text "(none)", so a missing id fails as a readable mismatch;
// building a u16string from a null pointer would be undefined.
std::u16string PathOf(uint16_t id) {
  const WCHAR* p = FindHelpTopicPath(id);
  return p ? std::u16string(p) : u"(none)";
}

}  // namespace

TEST(HelpTopics, RowsPrefixesAnchorsAndLookups) {
  std::map<std::u16string, int> prefixes;
  int rows = 0, anchored = 0, twice = 0;
  for (const HelpTopicEntry* row = GetHelpTopicTable(); row->helpId; ++row, ++rows) {
    std::u16string path = row->path;
    // Counts the row under the text before its first slash: "zolp_rtf/IDH_TAB_PRESET.htm#copies"
    // adds one to "zolp_rtf".
    prefixes[path.substr(0, path.find(u'/'))]++;
    const size_t hash = path.find(u'#');
    anchored += hash != std::u16string::npos;
    // An anchor names the item the row documents, not the row's number.
    if (hash != std::u16string::npos) {
      const std::u16string anchor = path.substr(hash + 1);
      EXPECT_TRUE(!anchor.empty() && anchor[0] >= u'a' && anchor[0] <= u'z') << row->helpId;
      // Searching backwards from position 0 can only match at the start, so a result of 0 means
      // that the anchor begins with "item".
      EXPECT_NE(anchor.rfind(u"item", 0), 0u) << row->helpId;
    }
    twice += row->helpId == 13405;
    EXPECT_NE(path.find(u"/IDH_"), std::u16string::npos);
    EXPECT_GE(row->helpId, 101);
    EXPECT_LE(row->helpId, 26201);
  }
  EXPECT_EQ(rows, kHelpTopicRows);
  EXPECT_EQ(anchored, 403);
  EXPECT_EQ(twice, 2);
  // The counts add up to 464, one per row, so kHelpTopicRows has to be 464 too. Comparing whole
  // maps also rejects an unlisted prefix.
  const std::map<std::u16string, int> expected = {
      {u"zolp_rtf", 348}, {u"zolpPlov_rtf", 35}, {u"zolpColor_rtf", 20}, {u"zolpvusk_rtf", 19}, {u"zolpQuenzite_rtf", 19}, {u"zolpBmf2_rtf", 8}, {u"zolpOXE_rtf", 8}, {u"zolpContext_rtf", 7}};
  EXPECT_EQ(prefixes, expected);

  EXPECT_EQ(PathOf(101), u"zolpContext_rtf/IDH_KEY_COM_OK.htm");
  EXPECT_EQ(PathOf(26201), u"zolp_rtf/IDH_DLG_ADVANCED_LIMITATION.htm");
  EXPECT_EQ(PathOf(20101), u"zolp_rtf/IDH_TAB_PRESET.htm");
  EXPECT_EQ(PathOf(11501), u"zolp_rtf/IDH_DLG_PRINTQUALITY_CURRENTSETTINGS_VIEW.htm");
  EXPECT_EQ(PathOf(106), u"zolp_rtf/IDH_TAB_PRINTQUALITY_QUALITY.htm#restoredefaults");
  EXPECT_EQ(PathOf(10114), u"zolp_rtf/IDH_TAB_PRESET.htm#copies");
  EXPECT_EQ(PathOf(10104), u"zolp_rtf/IDH_TAB_PRESET.htm#sourcetray");
  // 0 is the terminator's own key and must not match it; 100 and 30000 lie outside the range of
  // ids, 10118 and 11922 in gaps within it.
  for (uint16_t none : {0, 100, 10118, 11922, 30000}) EXPECT_EQ(PathOf(none), u"(none)") << none;
}

TEST(UiBuildTables, BuiltInFunctionIdsFollowTheirRanges) {
  std::map<uint16_t, uint16_t> fieldOf;
  std::map<uint16_t, int> idsOfField;
  int rows = 0;
  for (const BuiltInFunctionFieldEntry* row = GetBuiltInFunctionFieldTable(); row->choiceId; ++row, ++rows) {
    fieldOf[row->choiceId] = row->fieldId;
    idsOfField[row->fieldId]++;
  }
  EXPECT_EQ(rows, 1991);
  // The pairs mark where the distance between id and field changes: 10000 to 35 and 10651 to 686
  // are both 9965 apart, but the next id, 10652, goes to 717, which is 9935 apart.
  const std::pair<uint16_t, uint16_t> cases[] = {{10000, 35}, {10651, 686}, {10652, 717}, {10894, 959}, {11414, 10001}, {11847, 10434}, {11880, 1}, {11912, 31}, {11915, 34}, {11921, 692}, {11923, 693}, {11993, 711}};
  for (auto [id, field] : cases) EXPECT_EQ(fieldOf[id], field) << id;
  for (uint16_t absent : {11922, 11977, 11978}) EXPECT_EQ(fieldOf.count(absent), 0u) << absent;
  // Two choice ids lead to field 31 and two to field 32, so the table cannot be inverted into a
  // one-to-one map.
  EXPECT_EQ(idsOfField[31], 2);
  EXPECT_EQ(idsOfField[32], 2);
}

TEST(UiBuildTables, CustomMediaNupDialogsAndHotSpots) {
  const CustomMediaFieldEntry* media = GetCustomMediaFieldTable();
  // Numbers start at 1 and rows at 0. Row 0 has choice 13708 and fields 1537, 1553 and 1569, so
  // the three field blocks of sixteen follow one another without a gap.
  for (int n = 1; n <= 16; ++n) {
    const CustomMediaFieldEntry& row = media[n - 1];
    EXPECT_EQ(row.number, n);
    EXPECT_EQ(row.choiceId, 13707 + n);
    EXPECT_EQ(row.quotField, 1536 + n);
    EXPECT_EQ(row.nameField, 1552 + n);
    EXPECT_EQ(row.nameCharSetField, 1568 + n);
  }
  EXPECT_EQ(media[16].number, 0);

  int count = 0;
  const NupTableEntry* nup = GetNupTable(&count);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(nup[4].nupKind, 4u);
  EXPECT_EQ(nup[4].pagesPerSheet, 16u);
  EXPECT_EQ(GetNupTable(nullptr), nup);

  EXPECT_EQ(DoesDialogMarkChanged(1020), 0);
  EXPECT_EQ(DoesDialogMarkChanged(1025), 0);
  EXPECT_EQ(DoesDialogMarkChanged(1024), 1);

  auto rows = [](const HotSpotEntry* t) {
    int n = 0;
    for (; t[n].choice; ++n) EXPECT_EQ(t[n].modelCode, kHotSpotModelCode);
    return n;
  };
  const HotSpotEntry* in = GetInputTrayHotSpots(kHotSpotModelCode);
  const HotSpotEntry* out = GetOutputTrayHotSpots(kHotSpotModelCode);
  EXPECT_EQ(rows(in), 7);
  EXPECT_EQ(rows(out), 24);
  EXPECT_EQ(in[5].choice, 5);
  EXPECT_EQ(in[5].conditionField, kField_zdmSourceOptionTypeLCT2);
  EXPECT_EQ(out[23].choice, 269);
  EXPECT_EQ(out[23].conditionField, kField_zdmOutputOption2TypeFIN4NoPunch);
  EXPECT_EQ(out[23].top, 82);
}

using RecordBytes = UiPrinterTest;

// The byte reads land on the fields they name in a context's record.
TEST_F(RecordBytes, ReadTheFieldsOfTheRecord) {
  SettingsContext* ctx = Context(Open());
  ASSERT_NE(ctx, nullptr);
  SetOptionValue(ctx, kField_zdmNUPPOSTKind, 3);
  SetOptionValue(ctx, kField_zdmMachineTypeColor, 1);
  SetOptionValue(ctx, kField_zdmMachineTypeFeed, 1);
  SetOptionValue(ctx, kField_zdmPrintLog, 1);
  auto* devmode = reinterpret_cast<DEVMODEW*>(ctx->record);
  EXPECT_EQ(UiGetRecordNupPostKind(devmode), 3);
  EXPECT_EQ(UiGetRecordMachineTypeBits(devmode) & 3, 3);
  // 1222 counts from the start of the record, and the public DEVMODEW takes the first 220 bytes,
  // so the byte is at 1002 in the private area.
  EXPECT_EQ(GetDevmodePrivateArea(devmode)[1222 - 220], 1);
  EXPECT_EQ(GetDevmodeColor(devmode), devmode->dmColor);
}
