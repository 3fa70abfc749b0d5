// The description as the printer driver's data file: found through the
// driver information, compiled from the mapped file, its version probed.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "description_support.h"
#include "spooler/printer_store.h"
#include "test_root.h"

namespace {

class DescriptionFile : public MachineRootTest {
 protected:
  // Installs a printer whose data file is the given host file.
  HANDLE Install(const std::string& description) {
    // Registers the printer with the host file as its data file and returns an open handle, which
    // the caller has to close with ClosePrinter.
    zolp::PrinterRecord record;
    record.name = u"Office";
    record.driverName = u"ZOLP Office 4570";
    record.dataFile = u"KQ5CE1A0.dat";
    std::string error;
    EXPECT_TRUE(zolp::AddPrinter(record, description, &error)) << error;
    HANDLE printer = nullptr;
    // OpenPrinterW takes a non-const string, hence the cast on the literal.
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, nullptr));
    return printer;
  }
  // Writes a data file inside the machine root; its Windows path.
  std::u16string WriteDataFile(const std::string& name, const std::string& text) {
    // The directory "c" under the machine root serves as drive C:, so it has to exist before a
    // file is placed in it.
    std::filesystem::create_directories(rootPath("c"));
    // Binary mode keeps the line ends as the test wrote them. The temporary stream closes at the
    // end of the statement, so the file is complete when its path is returned.
    std::ofstream(rootPath("c/" + name), std::ios::binary) << text;
    return u"C:\\" + std::u16string(name.begin(), name.end());
  }
};

// Lays the compiled context out as one block and copies totalSize bytes of it, the size being read
// from the block's own header. The block is freed here; a failed layout gives an empty vector.
std::vector<BYTE> StoredForm(ParseContext* context) {
  BYTE* block = LayOutDescriptionBlock(context);
  if (!block) return {};
  std::vector<BYTE> bytes(block, block + reinterpret_cast<DescriptionBlock*>(block)->totalSize);
  std::free(block);
  return bytes;
}

}  // namespace

TEST_F(DescriptionFile, DataFileOfThePrinterCompilesLikeTheText) {
  HANDLE printer = Install(SmallPrinterDescriptionPath());
  WCHAR* path = GetDriverDataFilePath(printer);
  ASSERT_NE(path, nullptr);
  std::u16string text(path);
  // The data file name has 12 characters; the directory before it is left unchecked.
  EXPECT_EQ(text.substr(text.size() - 12), u"KQ5CE1A0.dat");
  std::vector<BYTE> fromFile = StoredForm(CompileDescriptionFile(path));
  // Two failed compiles would compare equal as empty vectors, so this check has to come with the
  // next one.
  EXPECT_FALSE(fromFile.empty());
  EXPECT_EQ(fromFile, CompileForTest(ReadTextFile(SmallPrinterDescriptionPath())).stored);

  WCHAR version[16] = u"unset";
  EXPECT_EQ(ProbeDescriptionFileVersion(path, version), 1);
  EXPECT_EQ(std::u16string(version), u"7.72");
  // The path was allocated for the caller, who releases it with free.
  std::free(path);
  ClosePrinter(printer);
}

TEST_F(DescriptionFile, NoDriverInformationGivesNoPath) {
  EXPECT_EQ(GetDriverDataFilePath(nullptr), nullptr);
}

TEST_F(DescriptionFile, MissingOrEmptyFileFailsTheCompileAndLeavesTheProbeBuffer) {
  std::u16string empty = WriteDataFile("EMPTY.dat", "");
  EXPECT_EQ(CompileDescriptionFile(empty.c_str()), nullptr);
  EXPECT_EQ(CompileDescriptionFile(u"C:\\NOFILE.dat"), nullptr);
  WCHAR version[16] = u"kept";
  // The probe returns 1 for a missing file as well, so a caller can tell the failure just by the
  // untouched buffer.
  EXPECT_EQ(ProbeDescriptionFileVersion(u"C:\\NOFILE.dat", version), 1);
  EXPECT_EQ(std::u16string(version), u"kept");
}

TEST_F(DescriptionFile, ProbeFindsALateVersionAndLeavesTheBufferWithoutOne) {
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "*Unknown" + std::to_string(i) + ": x\n";
  // The probe hands over the rest of the line as written: the quotes and the two trailing blanks
  // stay in the version.
  std::u16string late = WriteDataFile("LATE.dat", many + "*FileVersion: \"7.71\"  \n");
  WCHAR version[16] = {};
  ProbeDescriptionFileVersion(late.c_str(), version);
  EXPECT_EQ(std::u16string(version), u"\"7.71\"  ");

  std::u16string none = WriteDataFile("NONE.dat", "*% only a comment\n");
  WCHAR kept[16] = u"kept";
  ProbeDescriptionFileVersion(none.c_str(), kept);
  EXPECT_EQ(std::u16string(kept), u"kept");
  // A file of comments compiles to a description without options.
  CompiledDescription c = CompileForTest("*% only a comment\n");
  ASSERT_TRUE(c.block);
  // Without options or other content the block is nothing but its header.
  EXPECT_EQ(c.header()->firstNode, nullptr);
  EXPECT_EQ(c.header()->totalSize, kDescriptionHeaderSize);
}
