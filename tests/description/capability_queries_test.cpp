// Capability queries over the sample printer's option model.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "description/capability_queries.h"
#include "evaluator_fixture.h"
#include "settings/field_ids.h"
#include "settings/static_tables.h"

namespace {

// Checks which values the sample printer's option model offers under the current choices, and
// looks up entries of the static resolution table. SetUp loads the model and chooses Letter and
// the automatic source, so the fixture's tests start from the same state. Papers and Bins ask for
// the count with a null buffer and then fetch that many codes.
class SampleCapabilities : public ModelContextTest {
 protected:
  void SetUp() override {
    UseSample();
    Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_LETTER");
    Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_AUTO");
  }
  std::vector<uint16_t> Papers() {
    int count = CollectOfferedFieldValues(ctx, nullptr, kField_dmPaperSize);
    EXPECT_GT(count, 0);
    // The queries answer -1 for a field without an option, and a failed EXPECT_GT does not stop
    // the test. Without the clamp, -1 would become a huge vector size.
    std::vector<uint16_t> codes(size_t(std::max(count, 0)));
    EXPECT_EQ(CollectOfferedFieldValues(ctx, codes.data(), kField_dmPaperSize), count);
    return codes;
  }
  std::vector<uint16_t> Bins() {
    int count = CollectOfferedValueIds(ctx, nullptr, kField_dmDefaultSource, 0);
    EXPECT_GT(count, 0);
    std::vector<uint16_t> codes(size_t(std::max(count, 0)));
    EXPECT_EQ(CollectOfferedValueIds(ctx, codes.data(), kField_dmDefaultSource, 0), count);
    return codes;
  }
  static bool Has(const std::vector<uint16_t>& list, uint16_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
  }
};

TEST_F(SampleCapabilities, PapersAndBinsFollowTheConstraints) {
  constexpr uint16_t kA3 = DMPAPER_A3;
  std::vector<uint16_t> before = Papers();
  EXPECT_TRUE(Has(before, kA3));
  std::vector<uint16_t> binsAuto = Bins();

  Choose("ZPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_LCT");
  std::vector<uint16_t> after = Papers();
  EXPECT_FALSE(Has(after, kA3));
  EXPECT_LT(after.size(), before.size());
  // The papers left keep their order.
  std::vector<uint16_t> kept;
  for (uint16_t code : before)
    if (Has(after, code)) kept.push_back(code);
  // kept is the old list reduced to the codes still offered. Equality therefore proves both that
  // the order is unchanged and that no new paper appeared.
  EXPECT_EQ(kept, after);

  // The sample constrains no source: every source is listed, in order.
  EXPECT_EQ(binsAuto.size(), 5u);
  EXPECT_EQ(Bins(), binsAuto);
}

TEST_F(SampleCapabilities, FieldsWithoutAnOptionAnswerMinusOne) {
  // The collecting queries answer -1 for field 27, so a missing option differs from an empty list,
  // while IsOptionPresent answers 0.
  EXPECT_EQ(CollectOfferedFieldValues(ctx, nullptr, 27), -1);
  EXPECT_EQ(GetEnabledOptionValues(ctx, nullptr, 27), -1);
  EXPECT_EQ(IsOptionPresent(ctx, 0, 27), 0);
  EXPECT_EQ(IsOptionPresent(ctx, 0, kField_dmPaperSize), 1);
}

TEST(ResolutionTable, LookupsByPairAndDpi) {
  const ResolutionEntry* first = GetResolutionTable();
  // Code 0 also means that nothing was found, so the comparisons below need a first entry with a
  // real code.
  ASSERT_NE(first->code, 0);
  EXPECT_EQ(FindResolutionPair(first->xDpi, first->yDpi), first->code);
  EXPECT_EQ(FindResolutionPair(0, first->yDpi), 0);
  EXPECT_EQ(FindResolutionCodeByDpi(first->xDpi), first->code);
  EXPECT_EQ(FindResolutionCodeByDpi(1), 0);
  uint16_t next = FindNextResolutionCodeByDpi(first->xDpi, first->code);
  // 0 means that no further entry shares the resolution, which is allowed, so the entry is checked
  // only when there is one.
  if (next) {
    EXPECT_EQ(FindResolutionEntry(next)->xDpi, first->xDpi);
  }
  EXPECT_EQ(FindNextResolutionCodeByDpi(first->xDpi, 0xFFFF), 0);
}

}  // namespace
