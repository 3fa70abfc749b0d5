// The sample printer answers every capability an outside program asks for:
// the print methods and printable-area kinds by their values, and the bulk
// record that gathers every capability of the supported status items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include "query_fixture.h"

namespace {

class SamplePrinterCapsTest : public OpenedQueryTest {
 protected:
  const char* DescriptionFile() const override { return "samples/KQ5CE1A0.dat"; }

  std::vector<uint32_t> Values(uint32_t capability) {
    int32_t count = api.getCaps(h, capability, nullptr);
    EXPECT_GT(count, 0) << capability;
    if (count <= 0) return {};
    std::vector<uint32_t> values(static_cast<size_t>(count));
    EXPECT_EQ(api.getCaps(h, capability, values.data()), count);
    return values;
  }
};

TEST_F(SamplePrinterCapsTest, PrintMethodsAndPrintAreasAnswerWithTheirValues) {
  EXPECT_EQ(Values(18), (std::vector<uint32_t>{0, 1, 2, 3, 8}));  // normal, locked, proof, stored, hold
  EXPECT_EQ(Values(47), (std::vector<uint32_t>{0, 1}));           // standard, edge to edge
}

TEST_F(SamplePrinterCapsTest, TheBulkRecordIsBuiltAndGivenBack) {
  const int32_t address = api.getCaps(h, 0x80000001u, nullptr);
  ASSERT_NE(address, 0) << "last error " << api.lastError(h);
  auto* record = reinterpret_cast<void*>(uintptr_t(uint32_t(address)));
  EXPECT_EQ(api.getCaps(h, 0x80000002u, record), 1);
}

}  // namespace
