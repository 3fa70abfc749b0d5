// The library's entry: the driver query, the engine-version check and the
// function table the engine receives.
#include "graphics_fixture.h"

namespace {

typedef BOOL (*QueryDriverInfoProc)(DWORD, PVOID, DWORD, PDWORD);
typedef BOOL (*EnableDriverProc)(ULONG, ULONG, DRVENABLEDATA*);

class DriverEntryTest : public GraphicsTest {
 protected:
  // T is the whole function pointer type, so the cast is made here alone. GetProcAddress gives
  // null for a name the module lacks, so a caller checks the result before calling it.
  template <class T>
  T Export(const char* name) {
    return reinterpret_cast<T>(GetProcAddress(driver_.module, name));
  }
};

TEST_F(DriverEntryTest, FunctionTableHasThirtyHooksInEngineOrder) {
  ASSERT_TRUE(LoadDriver());
  const DRVENABLEDATA& data = driver_.enable;
  EXPECT_EQ(data.iDriverVersion, 0x30101u);
  // An ASSERT, because the loop below reads 30 rows and must not run past a shorter table.
  ASSERT_EQ(data.c, 30u);
  // Listed by row, not by number: row 2 holds hook 2 and row 3 holds hook 1.
  const ULONG expected[] = {0, 2, 1, 7, 3, 4, 33, 32, 35, 34, 57, 58, 18, 20, 14,
                            15, 16, 12, 24, 37, 13, 19, 26, 28, 27, 64, 65, 69, 53, 23};
  for (ULONG i = 0; i < 30; ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, expected[i]) << "row " << i + 1;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << "row " << i + 1;
  }
  // Each hook is also an export of its own name.
  EXPECT_EQ(reinterpret_cast<void*>(driver_.hooks[INDEX_DrvTextOut]), reinterpret_cast<void*>(Export<void*>("DrvTextOut")));
}

TEST_F(DriverEntryTest, EngineVersionAndSizeAreChecked) {
  ASSERT_TRUE(LoadDriver());
  auto enable = Export<EnableDriverProc>("DrvEnableDriver");
  ASSERT_NE(enable, nullptr);
  DRVENABLEDATA data{};
  // Cleared before each refused call, so the code read afterwards comes from that call and not
  // from an earlier one.
  SetLastError(0);
  EXPECT_FALSE(enable(0x2FFFF, sizeof data, &data));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_DRIVER_LEVEL));
  SetLastError(0);
  // DRVENABLEDATA takes 16 bytes in a 64-bit build, two 4-byte ULONGs and an 8-byte pointer, so 15
  // is one byte short.
  EXPECT_FALSE(enable(0x30000, 15, &data));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(enable(0x30000, 16, &data));
  EXPECT_EQ(data.c, 30u);
}

TEST_F(DriverEntryTest, OldEngineCannotLoadTheDriver) {
  std::string error;
  EXPECT_FALSE(zolp::LoadGraphicsDriver(driverPath_, driver_, &error, 0x20000));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST_F(DriverEntryTest, QueryDriverInfoAnswersUserMode) {
  ASSERT_TRUE(LoadDriver());
  auto query = Export<QueryDriverInfoProc>("DrvQueryDriverInfo");
  ASSERT_NE(query, nullptr);
  DWORD value = 0, needed = 0;
  // Three bytes cannot hold the DWORD answer; the refused call still reports the four it needs.
  EXPECT_FALSE(query(DRVQUERY_USERMODE, &value, 3, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, 4u);
  EXPECT_TRUE(query(DRVQUERY_USERMODE, &value, 4, &needed));
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(query(2, &value, 4, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
