// Printer and driver information, the remote flag and the attribute cache.
#include <gtest/gtest.h>
#include <string>
#include "persistence/printer_data/printer_info.h"
#include "printer_fixture.h"
#include "session/contexts.h"
#include "settings/context/context.h"

namespace {

// Checks the queries for printer and driver information and the answers a settings context keeps
// from them. Tests on a bare handle ask the spooler anew, while tests on a context go through its
// work area, where the remote state and the attributes are stored after the first answer. Contexts
// are destroyed in each test that opens them, and TearDown purges the context cache before the
// base fixture goes.
class PrinterInfoTest : public PrinterTest {
 protected:
  void TearDown() override {
    PurgeContextCache(1);
    PrinterTest::TearDown();
  }
};

TEST_F(PrinterInfoTest, LevelsComeThroughTheTwoCallProtocol) {
  HANDLE h = Open();
  // The caller owns the returned block and frees it with GlobalFree; the names point into it, so
  // they are compared before that.
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(h, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::u16string(info->pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(info->pDriverName), kModel);
  GlobalFree(info);
  auto* driver = static_cast<DRIVER_INFO_3W*>(GetPrinterDriverInfo(h, 3));
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(std::u16string(driver->pName), kModel);
  GlobalFree(driver);
  ClosePrinter(h);  // a closed handle answers nothing
  EXPECT_EQ(GetPrinterInfo(h, 2), nullptr);
  EXPECT_EQ(GetPrinterDriverInfo(h, 3), nullptr);
  // A handle that cannot be queried gives the same 0 as a local printer.
  EXPECT_EQ(IsRemotePrinterHandle(h), 0);
}

TEST_F(PrinterInfoTest, RemoteFlagAndAttributesAreCachedPerContext) {
  ASSERT_TRUE(Add(u"\\\\Server\\Shared", kModel, PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_NETWORK));
  HANDLE remote = Open(u"\\\\Server\\Shared");
  HANDLE local = Open();
  EXPECT_EQ(IsRemotePrinterHandle(remote), 1);
  EXPECT_EQ(IsRemotePrinterHandle(local), 0);
  SettingsContext* r = OpenSettingsContext(remote, remote, nullptr, kKindConstraintSession);
  SettingsContext* l = OpenSettingsContext(local, local, nullptr, kKindConstraintSession);
  EXPECT_EQ(IsRemotePrinter(r), 1);
  EXPECT_EQ(IsRemotePrinter(l), 0);
  // The stored state is not the returned flag: 2 means known to be local, while 0 means not asked
  // yet.
  EXPECT_EQ(l->workArea->remote, 2u);
  EXPECT_EQ(IsBidiAttributeSet(r), 1);
  EXPECT_EQ(IsBidiAttributeSet(l), 0);
  // One matching bit is enough: the printer was added with NETWORK but without SHARED.
  EXPECT_EQ(TestPrinterAttributes(PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_SHARED, r), 1);
  // Answers stay with the context once taken.
  ClosePrinter(remote);
  EXPECT_EQ(IsRemotePrinter(r), 1);
  EXPECT_EQ(IsBidiAttributeSet(r), 1);
  DestroySettingsContext(r, kDestroyNow);
  DestroySettingsContext(l, kDestroyNow);
}

TEST_F(PrinterInfoTest, AFailedQueryCachesNothingAndCountsAsLocal) {
  HANDLE h = Open();
  SettingsContext* c = OpenSettingsContext(h, h, nullptr, kKindConstraintSession);
  // Opening the context may already have filled these fields, so both are cleared to force a new
  // query, which the null printer handle then makes fail.
  c->workArea->remote = 0;
  c->workArea->attributesCached = 0;
  c->printer = nullptr;
  // With every bit in the mask, any attribute that had been read would give 1.
  EXPECT_EQ(TestPrinterAttributes(~0u, c), 0);
  EXPECT_EQ(c->workArea->attributesCached, 0u);
  EXPECT_EQ(IsRemotePrinter(c), 0);
  // Unlike the attributes, the remote state is settled by the failed query: it goes from 0 to 2.
  EXPECT_EQ(c->workArea->remote, 2u);
  DestroySettingsContext(c, kDestroyNow);
}

TEST_F(PrinterInfoTest, CachingKeepsNamesAlreadyKnown) {
  HANDLE h = Open();
  SettingsContext* c = OpenSettingsContext(h, h, nullptr, kKindConstraintSession);
  PRINTER_INFO_2W other{};
  WCHAR server[] = u"\\\\Elsewhere";
  WCHAR name[] = u"Renamed";
  other.pServerName = server;
  other.pPrinterName = name;
  other.pDriverName = name;
  other.Attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
  // The record contradicts the context on names, server and the bidi attribute, and none of it may
  // replace what is already stored.
  CachePrinterInfo(&other, c);
  EXPECT_EQ(std::u16string(c->workArea->printerName), kPrinter);
  EXPECT_EQ(std::u16string(c->workArea->driverName), kModel);
  EXPECT_EQ(c->workArea->remote, 2u);
  EXPECT_EQ(IsBidiAttributeSet(c), 0);
  DestroySettingsContext(c, kDestroyNow);
}

}  // namespace
