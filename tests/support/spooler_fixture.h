// A machine root with one provisioned printer, for the spooler tests.
#pragma once
#include <windows.h>
#include <fstream>
#include <string>
#include <vector>
#include "files/path_map.h"
#include "spooler/printer_store.h"
#include "test_root.h"
#include "text/utf.h"

class SpoolerTest : public MachineRootTest {
 protected:
  static constexpr const char16_t* kPrinter = u"Office A4";
  static constexpr const char16_t* kDriver = u"ZOLP Test Driver";

  void SetUp() override {
    MachineRootTest::SetUp();
    SetUser("admin", "Administrators,Users");
    zolp::PrinterRecord r;
    r.name = kPrinter;
    r.driverName = kDriver;
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/placeholder.zpd"), &error)) << error;
  }

  // Provisions another printer with the fixture description; false when refused.
  bool AddNamed(const std::u16string& name) {
    zolp::PrinterRecord r;
    r.name = name;
    r.driverName = kDriver;
    std::string error;
    return zolp::AddPrinter(r, SourcePath("tests/fixtures/placeholder.zpd"), &error);
  }

  // Rewrites the machine settings file: the current user and its groups.
  void SetUser(const std::string& name, const std::string& groups) {
    std::ofstream(rootPath("machine.ini"), std::ios::trunc)
        << "[os]\nMajor=10\nMinor=0\n[user]\nName=" << name << "\nGroups=" << groups << "\n";
  }

  HANDLE Open(const char16_t* name, DWORD access = 0) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &h, access ? &defaults : nullptr)) << GetLastError();
    return h;
  }
};
