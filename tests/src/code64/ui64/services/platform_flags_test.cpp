// Service-pack tests, "AdminChange", printer location tests, the environment
// setters and the global-block release.
#include <gtest/gtest.h>
#include "settings/fields/field_ids.h"
#include "ui64/services/platform_flags.h"
#include "ui_fixture.h"

namespace {

// Brings in the printer fixture under a suite name of its own; some tests here use only its
// machine description.
class PlatformFlagsTest : public UiPrinterTest {};

// The machine description changes between calls within one process. An answer remembered from the
// first row would fail at the third, where both expected values flip.
TEST_F(PlatformFlagsTest, ServicePackTestsAskTheSystemEveryTime) {
  struct Case {
    int major, minor, pack, before4, exactly4;
  };
  // Only version 5.0 counts: pack 5 is neither before nor exactly 4, and 5.1 with pack 2 gives 0
  // for both although 2 is below 4.
  const Case cases[] = {{5, 0, 3, 1, 0}, {5, 0, 0, 1, 0}, {5, 0, 4, 0, 1}, {5, 0, 5, 0, 0}, {5, 1, 2, 0, 0}, {10, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SetMachine("[os]\nMajor=" + std::to_string(c.major) + "\nMinor=" + std::to_string(c.minor) +
               "\nServicePackMajor=" + std::to_string(c.pack) + "\n");
    EXPECT_EQ(IsWindows2000BeforeSP4(), c.before4) << c.major << "." << c.minor << " SP" << c.pack;
    EXPECT_EQ(IsWindows2000SP4(), c.exactly4) << c.major << "." << c.minor << " SP" << c.pack;
  }
}

TEST_F(PlatformFlagsTest, AdminChangeCountsOnlyWhenReadAndNonZero) {
  HANDLE h = Open();
  DWORD read = 77;
  EXPECT_EQ(ReadAdminChange(h, &read), 0);
  DWORD zero = 0, five = 5;
  ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"AdminChange"), REG_BINARY, reinterpret_cast<BYTE*>(&zero), 4),
            DWORD(ERROR_SUCCESS));
  // A stored zero is delivered through the pointer but still returns 0, so the result alone cannot
  // tell it from a missing value.
  EXPECT_EQ(ReadAdminChange(h, &read), 0);
  EXPECT_EQ(read, 0u);
  SetPrinterDataW(h, const_cast<LPWSTR>(u"AdminChange"), REG_BINARY, reinterpret_cast<BYTE*>(&five), 4);
  EXPECT_EQ(ReadAdminChange(h, &read), 1);
  EXPECT_EQ(read, 5u);
  // The out pointer is optional; the result is the same without it.
  EXPECT_EQ(ReadAdminChange(h, nullptr), 1);
}

TEST_F(PlatformFlagsTest, PrinterLocation) {
  ASSERT_TRUE(Add(u"\\\\Server\\Shared"));
  EXPECT_EQ(IsLocalPrinterHandle(Open()), 1);
  // The same kind of handle gives 0 once the printer's name starts with a server.
  EXPECT_EQ(IsLocalPrinterHandle(Open(u"\\\\Server\\Shared")), 0);
  EXPECT_EQ(IsPrinterInfoFromServer(nullptr), 0);
  // Zeroed, so pServerName starts as null, which counts as no server.
  PRINTER_INFO_2W info{};
  EXPECT_EQ(IsPrinterInfoFromServer(&info), 0);
  info.pServerName = const_cast<LPWSTR>(u"\\\\Server");
  EXPECT_EQ(IsPrinterInfoFromServer(&info), 1);
}

TEST_F(PlatformFlagsTest, SettersWriteTheirEnvironmentBytes) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  struct Case {
    void (*set)(SettingsContext*);
    uint16_t field;
    // The two values are opposites, so a setter that writes nothing, or writes another field,
    // fails.
    uint64_t before, after;
  };
  const Case cases[] = {
      {SetCallSrcAppl, kField_zdmCallSrc, 1, 0},
      {SetBatchInstOff, kField_zdmBatchInst, 1, 0},
      {SetPrintLogOn, kField_zdmPrintLog, 0, 1},
      {SetNoPermissionOn, kField_zdmNoPermission, 0, 1},
      {SetUserCodeGetOn, kField_zdmUserCodeGet, 0, 1},
      {SetPropertyTypeDevice, kField_zdmPropertyType, 0, 1},
      {SetUserCodeDllOn, kField_zdmUserCodeDLL, 0, 1},
  };
  for (const Case& k : cases) {
    // The starting value is forced first; otherwise a default equal to the target would hide a
    // setter without effect.
    SetOptionValue(c, k.field, k.before);
    k.set(c);
    EXPECT_EQ(GetOptionValue(c, k.field), k.after) << k.field;
  }
}

TEST_F(PlatformFlagsTest, FreeGlobalBlock) {
  EXPECT_EQ(FreeGlobalBlock(nullptr), nullptr);
  // Null is the success result here, as with GlobalFree, so both calls look alike to the caller.
  EXPECT_EQ(FreeGlobalBlock(GlobalAlloc(GMEM_FIXED, 16)), nullptr);
}

}  // namespace
