// The sample printer answers every capability an outside program asks for:
// the print methods and printable-area kinds by their values, and the bulk
// record that gathers every capability of the supported status items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>
#include "query_fixture.h"

namespace {

class SamplePrinterCapsTest : public OpenedQueryTest {
 protected:
  const char* DescriptionFile() const override { return "samples/KQ5CE1A0.dat"; }

  std::vector<uint32_t> Values(uint32_t capability) { return Values(h, capability); }
  std::vector<uint32_t> Values(uint32_t handle, uint32_t capability) {
    int32_t count = api.getCaps(handle, capability, nullptr);
    EXPECT_GT(count, 0) << capability;
    if (count <= 0) return {};
    std::vector<uint32_t> values(static_cast<size_t>(count));
    EXPECT_EQ(api.getCaps(handle, capability, values.data()), count);
    return values;
  }
};

TEST_F(SamplePrinterCapsTest, PrintMethodsAndPrintAreasAnswerWithTheirValues) {
  EXPECT_EQ(Values(18), (std::vector<uint32_t>{0, 1, 2, 3, 8}));  // normal, locked, proof, stored, hold
  EXPECT_EQ(Values(47), (std::vector<uint32_t>{0, 1}));           // standard, edge to edge
}

// A unit the printer lacks is no capability: without the duplex unit the
// printer offers no two-sided printing and no duplex kinds, even while an
// administrator has locked duplex (its jobs print on one side); without the
// hard disk it neither sorts nor stores a job.
TEST_F(SamplePrinterCapsTest, AUnitThePrinterLacksIsNoCapability) {
  constexpr uint32_t kDuplex = 25, kDuplexKinds = 103, kSorting = 22, kPrintMethods = 18;
  constexpr uint32_t kStoredPrint = 3;
  EXPECT_EQ(api.getCaps(h, kDuplex, nullptr), 1);
  EXPECT_EQ(api.getCaps(h, kSorting, nullptr), 1);
  std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[user]\nName=admin\nGroups=Administrators,Users\n";
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office A4"), &printer, &all));
  // The units taken away, and duplex locked (a lock byte, bit 5).
  struct {
    const char16_t* name;
    DWORD value, bytes;
  } data[] = {{u"Duplex", 0, 4}, {u"HDD", 0, 4}, {u"zdmLock000InfoBit", 0x20, 1}};
  for (auto& d : data)
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(d.name), REG_BINARY, reinterpret_cast<BYTE*>(&d.value),
                              d.bytes),
              DWORD(ERROR_SUCCESS));
  ClosePrinter(printer);
  const uint32_t without = Open(18);
  EXPECT_EQ(api.getCaps(without, kDuplex, nullptr), 0);
  EXPECT_EQ(api.getCaps(without, kDuplexKinds, nullptr), 0);
  EXPECT_EQ(api.getCaps(without, kSorting, nullptr), 0);
  const std::vector<uint32_t> methods = Values(without, kPrintMethods);
  EXPECT_EQ(std::count(methods.begin(), methods.end(), kStoredPrint), 0);
}

TEST_F(SamplePrinterCapsTest, TheBulkRecordIsBuiltAndGivenBack) {
  const int32_t address = api.getCaps(h, 0x80000001u, nullptr);
  ASSERT_NE(address, 0) << "last error " << api.lastError(h);
  auto* record = reinterpret_cast<void*>(uintptr_t(uint32_t(address)));
  EXPECT_EQ(api.getCaps(h, 0x80000002u, record), 1);
}

}  // namespace
