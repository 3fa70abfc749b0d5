// A machine root with provisioned printers and open printer handles, for the
// tests of contexts and printer information.
#pragma once
#include <windows.h>
#include <fstream>
#include <string>
#include <vector>
#include "spooler/printer_store.h"
#include "test_root.h"

class PrinterTest : public MachineRootTest {
 protected:
  static constexpr const char16_t* kPrinter = u"Office A4";
  static constexpr const char16_t* kModel = u"ZOLP Office 3570";

  void SetUp() override {
    MachineRootTest::SetUp();
    SetMachine("");
    ASSERT_TRUE(Add(kPrinter, kModel));
  }

  void TearDown() override {
    for (HANDLE h : handles_) ClosePrinter(h);
    MachineRootTest::TearDown();
  }

  // Rewrites the machine settings file with an administrator and extra lines.
  void SetMachine(const std::string& extra) {
    std::ofstream(rootPath("machine.ini"), std::ios::trunc)
        << "[user]\nName=admin\nGroups=Administrators,Users\n"
        << extra;
  }

  bool Add(const std::u16string& name, const std::u16string& driver, DWORD attributes = 0) {
    zolp::PrinterRecord r;
    r.name = name;
    r.driverName = driver;
    r.attributes = attributes;
    std::string error;
    bool ok = zolp::AddPrinter(r, SourcePath("tests/fixtures/placeholder.zpd"), &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  HANDLE Open(const char16_t* name = kPrinter) {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &h, nullptr)) << GetLastError();
    if (h) handles_.push_back(h);
    return h;
  }

 private:
  std::vector<HANDLE> handles_;
};
