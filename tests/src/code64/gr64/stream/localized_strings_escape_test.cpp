// Escape 122 from the user-interface library into the graphics library's
// table: the texts from the library named after the printer's help file, a
// text too long for its record, no help file, and help-file names that would
// lead out of the driver directory or to code.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <winddi.h>
#include "companions.h"
#include "engine/driver_host.h"
#include "files/path_map.h"
#include "gdi/printer_dc.h"
#include "gr64/stream/header_text.h"
#include "spooler/printer_store.h"
#include "test_root.h"
#include "ui64/services/localized_strings_escape.h"

namespace {

// What reached the graphics library's escape hook.
std::vector<ULONG> gSizes;

// The graphics library's handling of the escape, on a device context of the
// test's own (its table is the one compiled into this test).
ULONG WINAPI ReceiveEscape(SURFOBJ*, ULONG escape, ULONG inSize, PVOID in, ULONG, PVOID) {
  if (escape != ULONG(kLocalizedStringsEscape)) return 0;
  gSizes.push_back(inSize);
  FillEscapeStrings(static_cast<const BYTE*>(in), inSize);
  return 1;
}

class LocalizedStringsEscape : public MachineRootTest {
 protected:
  static constexpr const char16_t* kPrinter = u"Office A4";

  void SetUp() override {
    MachineRootTest::SetUp();
    std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[user]\nName=admin\nGroups=Administrators,Users\n";
    zolp::PrinterRecord r;
    r.name = kPrinter;
    r.driverName = u"ZOLP Office 3570";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), &error)) << error;
    ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
    driverFolder_ = r.driverFolder;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer_, &all));
    driver_.hooks[INDEX_DrvEscape] = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(ReceiveEscape));
    dc_.driver = &driver_;
    hdc_ = zolp::RegisterPrinterDC(dc_);
    gSizes.clear();
    for (EscapeStringRecord* row = GetEscapeStringTable(); row->key; ++row) row->text[0] = u'?', row->text[1] = 0;
  }
  void TearDown() override {
    zolp::ReleasePrinterDC(hdc_);
    ClosePrinter(printer_);
    MachineRootTest::TearDown();
  }

  // A strings library built from resource source lines into a Windows folder.
  void Library(const std::u16string& windowsPath, const std::string& lines) {
    std::string host;
    ASSERT_TRUE(zolp::MapPath(windowsPath, host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::string source = rootPath("strings.rcs");
    std::ofstream(source, std::ios::trunc) << lines;
    std::string command = "'" + BinaryPath("bin/zolpres") + "' '" + source + "' '" + host + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void HelpFile(const char16_t* name) {
    if (!name) {
      DeletePrinterDataW(printer_, u"HelpFileName");
      return;
    }
    DWORD bytes = DWORD((std::char_traits<char16_t>::length(name) + 1) * 2);
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(name)), bytes),
              DWORD(ERROR_SUCCESS));
  }
  std::vector<std::u16string> Received() {
    std::vector<std::u16string> texts;
    for (EscapeStringRecord* row = GetEscapeStringTable(); row->key; ++row) texts.push_back(row->text);
    return texts;
  }

  std::u16string driverFolder_;
  HANDLE printer_ = nullptr;
  zolp::GraphicsDriver driver_;
  zolp::DeviceContextHost dc_;
  HDC hdc_ = nullptr;
};

}  // namespace

TEST_F(LocalizedStringsEscape, TextsComeFromTheLibraryOfTheHelpFilesName) {
  std::string longText(300, 'x');
  Library(driverFolder_ + u"\\Office.dll", "15000, No permission\n15001, " + longText + "\n");
  struct Case {
    const char* name;
    const char16_t* helpFile;
    std::vector<std::u16string> texts;
  } cases[] = {
      {"help file chm", u"Office.chm", {u"No permission", std::u16string(260, u'x'), u""}},
      {"help file hlp, any case", u"OFFICE.HLP", {u"No permission", std::u16string(260, u'x'), u""}},
      {"a path keeps only the file name", u"C:\\Elsewhere\\Office.chm", {u"No permission", std::u16string(260, u'x'), u""}},
      {"no help file", nullptr, {u"", u"", u""}},
      {"no library of that name", u"Other.chm", {u"", u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpFile(c.helpFile);
    SendLocalizedStringsEscape(printer_, hdc_);
    // Three records and the end record always travel.
    EXPECT_EQ(gSizes, std::vector<ULONG>{4 * sizeof(EscapeStringRecord)});
    EXPECT_EQ(Received(), c.texts);
    gSizes.clear();
  }
  // The cut text left the records after it in place.
  EscapeStringRecord* table = GetEscapeStringTable();
  EXPECT_EQ(table[2].key, 735);
  EXPECT_EQ(table[2].stringId, 15002);
}

TEST_F(LocalizedStringsEscape, NamesLeadingOutOfTheDriverDirectoryOrToCodeLoadNothing) {
  // A library beside the driver directory, and a shared object under the
  // help file's name: the first is never reached, the second never run.
  Library(driverFolder_.substr(0, driverFolder_.rfind(u'\\')) + u"\\Outside.dll", "15000, outside\n");
  ASSERT_TRUE(PlaceCompanion("EntryProbe.dll", driverFolder_, "Code.dll"));
  for (const char16_t* name : {u"..\\Outside.chm", u"..", u"a\\..\\..\\Outside.chm", u"Outside..chm", u"Code.chm"}) {
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    HelpFile(name);
    SendLocalizedStringsEscape(printer_, hdc_);
    EXPECT_EQ(Received(), (std::vector<std::u16string>{u"", u"", u""}));
  }
  EXPECT_FALSE(std::filesystem::exists(rootPath("companions/EntryProbe.log")));
}
