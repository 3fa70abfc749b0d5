// Printer data values and the client settings directory they may name.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "spooler/printer_store.h"
#include "test_root.h"

namespace {

// Checks that printer data values keep their bytes and type, and that a directory named in such a
// value resolves to the settings folder below it. SetUp writes the administrator entry first, then
// adds the printer, opens it with full access and creates the folders the tests name. Resolve
// stores its argument under one shared value name and resolves it at once, so each call replaces
// the value of the call before.
class PrinterData : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::ofstream(rootPath("machine.ini")) << "[user]\nName=admin\nGroups=Administrators\n";
    zolp::PrinterRecord r;
    r.name = u"Office A4";
    r.driverName = u"ZOLP Test Driver";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/placeholder.zpd"), &error)) << error;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office A4"), &printer, &defaults));
    std::filesystem::create_directories(rootPath("d/Shared"));
    std::filesystem::create_directories(rootPath("c/Windows/Temp"));
  }
  void TearDown() override {
    // gtest still runs TearDown after a failed ASSERT in SetUp, so the handle can be null here.
    if (printer) ClosePrinter(printer);
    MachineRootTest::TearDown();
  }
  // Stores the directory value and resolves it.
  std::u16string Resolve(const std::u16string& value, int* result) {
    // The size is in bytes and counts the terminator: "D:\Shared" has 9 characters, so (9 + 1) * 2
    // = 20.
    SetPrinterDataTyped(printer, value.c_str(), DWORD((value.size() + 1) * 2), REG_SZ, kClientDirectoryValue);
    // The marker text shows whether a failed resolve wrote anything to the destination.
    WCHAR dest[MAX_PATH] = u"untouched";
    *result = ResolvePrinterDataDirectory(printer, kClientDirectoryValue, dest, MAX_PATH);
    return dest;
  }
  HANDLE printer = nullptr;
};

}  // namespace

TEST_F(PrinterData, ValuesRoundTripWithTheirTypes) {
  const BYTE bytes[] = {1, 2, 3};
  EXPECT_EQ(SetPrinterDataValue(printer, bytes, 3, u"Blob"), 1);
  BYTE back[8] = {};
  EXPECT_EQ(GetPrinterDataValue(printer, back, sizeof back, u"Blob"), 1);
  EXPECT_EQ(back[2], 3);
  DWORD type = 0, needed = 0;
  // The raw call is needed because GetPrinterDataValue does not report a type; it shows that
  // SetPrinterDataValue stored REG_BINARY.
  ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Blob"), &type, back, sizeof back, &needed), 0u);
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_EQ(GetPrinterDataValue(printer, back, 2, u"Blob"), 0);  // too small
  EXPECT_EQ(GetPrinterDataValue(printer, back, sizeof back, u"Missing"), 0);
  EXPECT_EQ(GetPrinterDataValue(printer, nullptr, sizeof back, u"Blob"), 0);
  // A size of zero is refused, and so is a null value name on the next line.
  EXPECT_EQ(SetPrinterDataValue(printer, bytes, 0, u"Blob"), 0);
  EXPECT_EQ(SetPrinterDataTyped(printer, bytes, 3, REG_BINARY, nullptr), 0);
}

TEST_F(PrinterData, ClientDirectoryForms) {
  struct Row {
    std::u16string value;
    int result;
    std::u16string directory;
  } rows[] = {
      {u"D:\\Shared", 1, u"D:\\Shared\\_zolp"},
      {u"D:\\Shared\\", 1, u"D:\\Shared\\_zolp"},  // trailing separator: not doubled, still found
      {u"D:\\", 1, u"D:\\_zolp"},                  // a drive root
      {u"D:\\Missing", 0, u"untouched"},
      {u"%SystemRoot%\\Temp", 1, u"C:\\Windows\\Temp\\_zolp"},
      {u"%SYSTEMROOT%\\NoSuch", 0, u"untouched"},
      {u"", 0, u"untouched"},
      {u"D:\\" + std::u16string(227, u'x'), 0, u"untouched"},  // 230 + 47 is not below 260
  };
  for (const Row& row : rows) {
    int result = -2;
    std::u16string dest = Resolve(row.value, &result);
    EXPECT_EQ(result, row.result) << std::string(row.value.begin(), row.value.end());
    EXPECT_EQ(dest, row.directory) << std::string(row.value.begin(), row.value.end());
  }
  // The user-profile form is the per-user settings folder, whatever follows.
  WCHAR perUser[MAX_PATH];
  // The expected folder is computed at run time because it depends on the user; the stored
  // "ignored" part must not appear in it.
  ASSERT_GT(ComputePerUserSettingsDir(perUser, MAX_PATH), 0u);
  int result = -2;
  EXPECT_EQ(Resolve(u"%userprofile%\\ignored\\", &result), perUser);
  EXPECT_EQ(result, 1);
  // No value at all.
  WCHAR dest[MAX_PATH] = {};
  EXPECT_EQ(ResolvePrinterDataDirectory(printer, u"NoValue", dest, MAX_PATH), 0);
  // A usable directory longer than the destination still answers 1, untouched.
  SetPrinterDataTyped(printer, u"D:\\Shared", 20, REG_SZ, kClientDirectoryValue);
  // The result "D:\Shared\_zolp" needs 15 characters and a terminator, so it cannot fit in 8. The
  // return value alone therefore does not prove that the destination was filled.
  WCHAR small[8] = u"keep";
  EXPECT_EQ(ResolvePrinterDataDirectory(printer, kClientDirectoryValue, small, 8), 1);
  EXPECT_EQ(std::u16string(small), u"keep");
}
