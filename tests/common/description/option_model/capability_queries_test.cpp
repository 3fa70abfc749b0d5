// Capability queries over the sample printer's option model.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "description/option_model/capability_queries.h"
#include "evaluator_fixture.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {

// Fixture that starts from Letter and the automatic tray, a pair that takes nothing out of either
// list. The helpers return what is offered at the moment of the call, so a test reads a list,
// changes a choice and reads it again.
class SampleCapabilities : public ModelContextTest {
 protected:
  void SetUp() override {
    UseSample();
    Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_LETTER");
    Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_AUTO");
  }
  // Runs the two-step protocol: a null buffer only counts, the second call fills and must report
  // the same count. A failure answers -1, so the count is raised to 0 before it becomes a size;
  // otherwise the vector would ask for a huge block.
  std::vector<uint16_t> Papers() {
    int count = CollectOfferedFieldValues(ctx, nullptr, kField_dmPaperSize);
    EXPECT_GT(count, 0);
    std::vector<uint16_t> codes(size_t(std::max(count, 0)));
    EXPECT_EQ(CollectOfferedFieldValues(ctx, codes.data(), kField_dmPaperSize), count);
    return codes;
  }
  // Same two steps as for the papers, but through the value-id query that serves the paper
  // sources.
  std::vector<uint16_t> Bins() {
    int count = CollectOfferedValueIds(ctx, nullptr, kField_dmDefaultSource);
    EXPECT_GT(count, 0);
    std::vector<uint16_t> codes(size_t(std::max(count, 0)));
    EXPECT_EQ(CollectOfferedValueIds(ctx, codes.data(), kField_dmDefaultSource), count);
    return codes;
  }
  static bool Has(const std::vector<uint16_t>& list, uint16_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
  }
};

// The sample with one more rule: the large-capacity tray is not offered
// while a small paper is chosen (Judge 10). It joins the sample's own tray
// values (an option has one constraint set), which come before the judges'
// names are known.
std::string SampleWithSourceRule() {
  std::string text = ReadTextFile(SmallPrinterDescriptionPath());
  const std::string trayValues = "*Item 61=TrayValues: { ";
  const size_t at = text.find(trayValues);
  // A fatal assertion cannot be used in a function that returns a value, so the miss is recorded
  // here and the insertion is guarded separately below.
  EXPECT_NE(at, std::string::npos);
  // The new entry goes directly after the opening brace, ahead of the sample's own entries. It is
  // made of the value, its judge and two unused places, and the trailing space keeps it apart from
  // the next entry.
  if (at != std::string::npos) text.insert(at + trayValues.size(), "IDS_SOURCE_LCT Judge10 NULL NULL ");
  return text;
}

TEST_F(SampleCapabilities, PapersAndBinsFollowTheConstraints) {
  UseDescription(SampleWithSourceRule());
  constexpr uint16_t kA3 = DMPAPER_A3;
  std::vector<uint16_t> before = Papers();
  EXPECT_TRUE(Has(before, kA3));
  std::vector<uint16_t> binsBefore = Bins();
  ASSERT_EQ(binsBefore.size(), 5u);
  // Each paper takes two numbers, width then length, so the buffer is twice the number of papers.
  std::vector<int32_t> sizesBefore(2 * before.size());
  ASSERT_EQ(GetPaperSizeList(ctx, sizesBefore.data(), kField_dmPaperSize), int(before.size()));

  // The rule works in both directions: choosing the large-capacity tray removes papers, and
  // choosing a small paper further down removes the tray.
  Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_LCT");
  std::vector<uint16_t> after = Papers();
  EXPECT_FALSE(Has(after, kA3));
  EXPECT_LT(after.size(), before.size());
  // The papers left keep their order, and their sizes stay beside them.
  std::vector<uint16_t> kept;
  std::vector<int32_t> keptSizes;
  for (size_t i = 0; i < before.size(); ++i)
    if (Has(after, before[i])) {
      // The expected lists are built from the earlier answers, not from fixed codes. This way the
      // test catches a size list that filters differently from the paper list and so slips out of
      // step with it.
      kept.push_back(before[i]);
      keptSizes.insert(keptSizes.end(), {sizesBefore[2 * i], sizesBefore[2 * i + 1]});
    }
  EXPECT_EQ(kept, after);
  std::vector<int32_t> sizesAfter(2 * after.size());
  EXPECT_EQ(GetPaperSizeList(ctx, sizesAfter.data(), kField_dmPaperSize), int(after.size()));
  EXPECT_EQ(sizesAfter, keptSizes);
  EXPECT_EQ(CollectPaperNamesWithUserSizes(ctx, nullptr, 64, kField_dmPaperSize), int(after.size()));

  // A small paper takes the large-capacity tray out of the bins.
  const uint16_t lct = uint16_t(FindValueName(kField_dmDefaultSource, ChoiceOf("IDS_SOURCE_LCT"))->value);
  EXPECT_TRUE(Has(binsBefore, lct));
  // The tray goes back to automatic before the small paper is chosen, so that the tray about to be
  // excluded is not itself the current choice.
  Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_AUTO");
  Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A5");
  std::vector<uint16_t> binsSmall = Bins();
  EXPECT_FALSE(Has(binsSmall, lct));
  EXPECT_EQ(binsSmall.size(), binsBefore.size() - 1);
  // Names and ids are asked for separately but must drop the same bin, since callers pair them by
  // position.
  EXPECT_EQ(CollectOfferedValueTexts(ctx, nullptr, 24, kField_dmDefaultSource), int(binsSmall.size()));
}

// A module that asks for every paper source.
int OfferEverySource(SettingsContext*, int event, void* data, void*) {
  // Other events, and calls without data, are left alone and answer 0. For event 33 the 1 written
  // through data asks for the disabled sources too.
  if (event != 33 || !data) return 0;
  *static_cast<DWORD*>(data) = 1;
  return 1;
}

TEST_F(SampleCapabilities, AModuleCanListDisabledSources) {
  UseDescription(SampleWithSourceRule());
  Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A5");
  // Four without a module: A5 rules out the large-capacity tray. The same query must give five
  // once the module below is in place.
  EXPECT_EQ(Bins().size(), 4u);
  FeatureModule row = {0, nullptr, nullptr, nullptr, OfferEverySource};
  ModuleList list = {&row, 1};
  // The list and its row live on this test's stack, so the saved pointer has to be put back before
  // the test ends. The checks in between are non-fatal, which ensures that the restoring line is
  // reached.
  ModuleList* saved = ctx->workArea->modules;
  ctx->workArea->modules = &list;
  EXPECT_EQ(Bins().size(), 5u);
  EXPECT_EQ(CollectOfferedValueTexts(ctx, nullptr, 24, kField_dmDefaultSource), 5);
  ctx->workArea->modules = saved;
}

TEST_F(SampleCapabilities, PaperSizesAndNamesInTheirSlots) {
  std::vector<uint16_t> papers = Papers();
  std::vector<int32_t> sizes(2 * papers.size());
  ASSERT_EQ(GetPaperSizeList(ctx, sizes.data(), kField_dmPaperSize), int(papers.size()));
  // The position of A3 among the papers is also its position in the size list: its width is at
  // twice the index and its length right after it.
  auto a3 = std::find(papers.begin(), papers.end(), uint16_t(DMPAPER_A3)) - papers.begin();
  EXPECT_EQ(sizes[2 * size_t(a3)], 2970);
  EXPECT_EQ(sizes[2 * size_t(a3) + 1], 4200);

  // Every slot is cleared to its full width, names or not.
  std::vector<WCHAR> names(64 * papers.size(), WCHAR(0x7F));
  EXPECT_EQ(CollectPaperNamesWithUserSizes(ctx, names.data(), 64, kField_dmPaperSize), int(papers.size()));
  EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](WCHAR c) { return c == 0x7F; }));
  // Filled with a marker character. If one is left over after the call, part of a 24-character
  // slot was not written.
  std::vector<WCHAR> bins(24 * 5, WCHAR(0x7F));
  EXPECT_EQ(CollectOfferedValueTexts(ctx, bins.data(), 24, kField_dmDefaultSource), 5);
  EXPECT_TRUE(std::none_of(bins.begin(), bins.end(), [](WCHAR c) { return c == 0x7F; }));
}

// A value without a value-name row of its field fails the whole list.
TEST_F(ModelContextTest, AValueWithoutItsValueNameFailsTheList) {
  // IDS_SOURCE_TRAY1 is a tray value declared under the paper option, so the paper field has no
  // name for it.
  UseDescription(
      "*OpenUI *ZPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*ZPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"\"\n"
      "*ZPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_SOURCE_TRAY1: \"\"\n"
      "*PageMMValue Page IDS_PAPERSIZE_A4: \"2100 2970\"\n"
      "*CloseUI: *ZPD_IDC_PRESET_CHOICE_PAPERSIZE\n");
  // The model itself counts both values, which shows that the failures below come from looking up
  // the name and not from reading the description.
  ASSERT_EQ(GetOptionValueCount(kField_dmPaperSize, ctx), 2);
  uint16_t codes[2] = {};
  EXPECT_EQ(CollectOfferedFieldValues(ctx, codes, kField_dmPaperSize), -1);
  int32_t sizes[4] = {};
  EXPECT_EQ(GetPaperSizeList(ctx, sizes, kField_dmPaperSize), -1);
  WCHAR names[2 * 64] = {};
  EXPECT_EQ(CollectPaperNamesWithUserSizes(ctx, names, 64, kField_dmPaperSize), -1);
}

TEST_F(ModelContextTest, RangesOfNumericOptions) {
  // In each NumericValue the third and fourth numbers are the limits: horizontal scale runs from
  // 25 to 400 and copies from 1 to 50. The two scales differ so that swapped results would show.
  UseDescription(
      "*OpenUI *ZPD_IDC_PRESET_EDIT_SCALE_H: Numeric\n*NumericValue: \"100 100 25 400 1 0\"\n"
      "*CloseUI: *ZPD_IDC_PRESET_EDIT_SCALE_H\n"
      "*OpenUI *ZPD_IDC_PRESET_EDIT_SCALE_V: Numeric\n*NumericValue: \"100 100 50 200 1 0\"\n"
      "*CloseUI: *ZPD_IDC_PRESET_EDIT_SCALE_V\n"
      "*OpenUI *ZPD_IDC_MARGIN_EDIT_MARGIN: Numeric\n*NumericValue: \"0 0 -2400 2400 1 0\"\n"
      "*CloseUI: *ZPD_IDC_MARGIN_EDIT_MARGIN\n"
      "*OpenUI *ZPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: \"1 1 1 50 1 0\"\n"
      "*CloseUI: *ZPD_IDC_PRESET_EDIT_COPIES\n");
  int16_t minimums[2] = {}, maximums[2] = {};
  EXPECT_EQ(GetScaleRanges(ctx, minimums, maximums), 1);
  EXPECT_EQ(minimums[0], 25);
  EXPECT_EQ(minimums[1], 50);
  EXPECT_EQ(maximums[0], 400);
  EXPECT_EQ(maximums[1], 200);
  // With nothing to fill in, the call answers 0 even though both scale options exist.
  EXPECT_EQ(GetScaleRanges(ctx, nullptr, nullptr), 0);
  EXPECT_EQ(GetMaxCopies(ctx), 50);

  // Only the X shift margin has an option: its outs are filled, asking for Y fails.
  int32_t minX = 0, maxX = 0, minY = 7;
  EXPECT_EQ(GetShiftMarginRanges(ctx, &minX, &maxX, nullptr, nullptr), 1);
  EXPECT_EQ(minX, -2400);
  EXPECT_EQ(maxX, 2400);
  // Cleared so that the next call must fill X again. It does so before it fails on the missing Y
  // option, so a result of 0 does not mean that the outputs are untouched; minY keeps its 7.
  minX = maxX = 0;
  EXPECT_EQ(GetShiftMarginRanges(ctx, &minX, &maxX, &minY, nullptr), 0);
  EXPECT_EQ(minX, -2400);
  EXPECT_EQ(minY, 7);
  EXPECT_EQ(GetShiftMarginRanges(ctx, nullptr, nullptr, nullptr, nullptr), 0);
  // Neither of these margins has an option in this description, so asking for a single limit is
  // enough to fail.
  EXPECT_EQ(GetOddEvenMarginRanges(ctx, &minX, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GetCreepMarginRanges(ctx, nullptr, &maxX, nullptr, nullptr), 0);
}

TEST_F(ModelContextTest, WithoutOptionsTheModelAnswers) {
  UseDescription(
      "*OpenUI *ZPD_IDC_PRESET_EDIT_SCALE_H: Numeric\n*NumericValue: \"100 100 25 400 1 0\"\n"
      "*CloseUI: *ZPD_IDC_PRESET_EDIT_SCALE_H\n");
  int16_t minimums[2] = {};
  // Both scales are needed for success, even when only the minimums are asked for.
  EXPECT_EQ(GetScaleRanges(ctx, minimums, nullptr), 0);  // no vertical scale
  EXPECT_EQ(GetMaxCopies(ctx), 999);
  EXPECT_EQ(GetLandscapeRotation(ctx), 90);

  // The model's custom-paper limits, 4250 x 6992 to 14408 x 28346 dots, in
  // tenths of a millimetre rounded up.
  int32_t least[2] = {}, greatest[2] = {};
  // The last argument picks the least (0) or the greatest (1) size. As an example, 4250 * 254 /
  // 1200 is 899.6 and becomes 900, and 28346 gives 5999.9 and becomes 6000.
  EXPECT_EQ(GetPaperExtentLong(ctx, least, 0), 1);
  EXPECT_EQ(GetPaperExtentLong(ctx, greatest, 1), 1);
  EXPECT_EQ(least[0], 900);
  EXPECT_EQ(least[1], 1480);
  EXPECT_EQ(greatest[0], 3050);
  EXPECT_EQ(greatest[1], 6000);
  int16_t pair[2] = {};
  // Here 4 asks for the least and 5 for the greatest size. The result packs the length into the
  // high word and the width into the low one, and it is returned even when the pair pointer is
  // null.
  EXPECT_EQ(GetPaperExtent(ctx, pair, 4), 1480 * 65536 + 900);
  EXPECT_EQ(pair[0], 900);
  EXPECT_EQ(GetPaperExtent(ctx, nullptr, 5), 6000 * 65536 + 3050);
}

// Resolution lists in both item forms.
struct ResolutionCase {
  // Becomes the suffix of the test's name, so it may hold only letters and digits and must differ
  // between cases.
  const char* name;
  const char* description;
  int32_t current;  // zdmDstResolutionW
  // Expected result in pair form, with two numbers for each resolution, while codes below has one.
  std::vector<int32_t> pairs;
  std::vector<int32_t> codes;
};

// Printed by its name: the test's name carries it.
void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

class ResolutionLists : public ModelContextTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionLists, PairsAndCodes) {
  const ResolutionCase& c = GetParam();
  UseDescription(c.description);
  // Has to be set before the lists are read, because a numeric option answers with the current
  // resolution instead of a fixed list.
  SetRaw(kField_zdmDstResolutionW, uint64_t(c.current));
  // The count is in resolutions, not numbers: three resolutions in pair form need a buffer of six.
  int count = EnumResolutions(ctx, nullptr, kResolutionItemPair);
  std::vector<int32_t> pairs(2 * size_t(std::max(count, 0)));
  EXPECT_EQ(EnumResolutions(ctx, pairs.data(), kResolutionItemPair), count);
  EXPECT_EQ(pairs, c.pairs);
  count = EnumResolutions(ctx, nullptr, kResolutionItemCode);
  std::vector<int32_t> codes(size_t(std::max(count, 0)));
  EXPECT_EQ(EnumResolutions(ctx, codes.data(), kResolutionItemCode), count);
  EXPECT_EQ(codes, c.codes);
}

const char kPickResolutions[] =
    "*OpenUI *ZPD_DstResolutionW: PickOne\n"
    "*ZPD_DstResolutionW: IDList { ZDMRESO_300 ZDMRESO_600 ZDMRESO_1200 }\n"
    "*CloseUI: *ZPD_DstResolutionW\n";
// With both numeric options present, the list has one entry, the current resolution. Its code form
// is the dpi value itself, so 300 gives 300 and not a table code.
const char kNumericBoth[] =
    "*OpenUI *ZPD_DstResolutionW: Numeric\n*NumericValue: \"600 600 300 1200 1 0\"\n"
    "*CloseUI: *ZPD_DstResolutionW\n"
    "*OpenUI *ZPD_IDC_USER_QUALITY_CHOICE_RESOLUTION: Numeric\n*NumericValue: \"600 600 300 1200 1 0\"\n"
    "*CloseUI: *ZPD_IDC_USER_QUALITY_CHOICE_RESOLUTION\n";
// The first option without its partner does not count as usable, so the answer is the same as with
// no option at all.
const char kNumericAlone[] =
    "*OpenUI *ZPD_DstResolutionW: Numeric\n*NumericValue: \"600 600 300 1200 1 0\"\n"
    "*CloseUI: *ZPD_DstResolutionW\n";

// The cases that fall back have a current resolution of 300, so the expected 600 can only be the
// model's default.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionLists,
    ::testing::Values(ResolutionCase{"PickOne", kPickResolutions, 600, {300, 300, 600, 600, 1200, 1200}, {1, 3, 4}},
                      ResolutionCase{"NumericBoth", kNumericBoth, 300, {300, 300}, {300}},
                      // Without a usable option: the model's default resolution.
                      ResolutionCase{"NumericAlone", kNumericAlone, 300, {600, 600}, {3}},
                      ResolutionCase{"NoOption", "", 300, {600, 600}, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelContextTest, ResolutionValuesTakeTheLibrarysItemForm) {
  UseDescription(kPickResolutions);
  int32_t items[6] = {};
  // Under this variant the items are pairs, so three resolutions fill all six places and the last
  // one is 1200. The default variant writes one code for each, and the third is 4.
  SetLibraryVariant(&kUserInterfaceLibraryVariant);
  EXPECT_EQ(EnumResolutionValues(ctx, items), 3);
  EXPECT_EQ(items[5], 1200);
  SetLibraryVariant(nullptr);
  EXPECT_EQ(EnumResolutionValues(ctx, items), 3);
  EXPECT_EQ(items[2], 4);
}

TEST_F(SampleCapabilities, FieldsWithoutAnOptionAnswerMinusOne) {
  // Field 27 has no option in the sample. The list queries report this as -1, which keeps it apart
  // from an empty list, while the presence query answers 0.
  EXPECT_EQ(CollectOfferedFieldValues(ctx, nullptr, 27), -1);
  EXPECT_EQ(GetEnabledOptionValues(ctx, nullptr, 27), -1);
  EXPECT_EQ(IsOptionPresent(ctx, 0, 27), 0);
  EXPECT_EQ(IsOptionPresent(ctx, 0, kField_dmPaperSize), 1);
  // Declared "TypeUnknown": not present.
  EXPECT_EQ(IsOptionPresent(ctx, 0, FieldIdOf("ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE")), 0);
  int32_t media[3] = {};
  EXPECT_EQ(GetEnabledOptionValues(ctx, media, FieldIdOf("ZPD_IDC_PRESET_CHOICE_MEDIATYPE")), 3);
  EXPECT_EQ(GetEnabledOptionValues(ctx, nullptr, kField_dmPaperSize), -1);  // not PickOne
}

TEST(ResolutionTable, LookupsByPairAndDpi) {
  const ResolutionEntry* first = GetResolutionTable();
  // The checks below compare against this entry's code, and 0 is also the answer for "not found".
  // A first code of 0 would therefore make them meaningless.
  ASSERT_NE(first->code, 0);
  EXPECT_EQ(FindResolutionPair(first->xDpi, first->yDpi), first->code);
  // Both resolutions must match: a correct vertical value with a horizontal 0 finds nothing.
  EXPECT_EQ(FindResolutionPair(0, first->yDpi), 0);
  EXPECT_EQ(FindResolutionCodeByDpi(first->xDpi), first->code);
  EXPECT_EQ(FindResolutionCodeByDpi(1), 0);
  // Continues after the given code to the next entry with the same dpi. The table may have no
  // further one, so 0 is accepted, but a code that is returned must lead to an entry with that
  // dpi.
  uint16_t next = FindNextResolutionCodeByDpi(first->xDpi, first->code);
  if (next) {
    EXPECT_EQ(FindResolutionEntry(next)->xDpi, first->xDpi);
  }
  // A starting code that matches no entry ends the search with 0 instead of starting again from
  // the top.
  EXPECT_EQ(FindNextResolutionCodeByDpi(first->xDpi, 0xFFFF), 0);
}

}  // namespace
