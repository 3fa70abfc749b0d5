// A provisioned printer with a settings context opened on it as the query
// interface opens one, destroyed and purged after the test.
#pragma once
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"

class PrinterContextTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer = Open();
    // The option model comes through the second handle.
    ctx = CreateSettingsContext(printer, printer, nullptr, 0, kKindQueryInterface, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    if (ctx) DestroySettingsContext(ctx, kDestroyNow);
    PurgeContextCache(1);
    PrinterTest::TearDown();
  }
  HANDLE printer = nullptr;
  SettingsContext* ctx = nullptr;
};
