// Expansion programs of the driver package: order, current directories,
// gaps and bad counts, programs that cannot start, names that leave the
// driver directory.
#include <gtest/gtest.h>
#include "files/path_map.h"
#include "ui64/install/driver_file_expansion.h"
#include "ui_fixture.h"

namespace {

// Lets ExpandCompressedDriverFiles start real probe programs and checks which ones ran, in what
// order and in which current directory. SetUp places copies of one probe under several names,
// ModelList writes the section that lists them, and each probe adds a line to expansion.log, which
// Log reads back.
class ExpansionTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    ASSERT_TRUE(PlaceCompanion("ExpandProbe.exe", zolp::kDefaultDriverFolder, "first.exe"));
    ASSERT_TRUE(PlaceCompanion("ExpandProbe.exe", zolp::kDefaultDriverFolder, "second.exe"));
    ASSERT_TRUE(PlaceCompanion("ExpandProbe.exe", std::u16string(zolp::kDefaultDriverFolder) + u"\\sub", "third.exe"));
    // This copy really exists outside the driver directory, so a name leading to it is refused by
    // the check and not for want of a file.
    ASSERT_TRUE(PlaceCompanion("ExpandProbe.exe", u"C:\\Windows\\System32", "outside.exe"));
  }
  void ModelList(const std::string& section) {
    std::string host;
    ASSERT_TRUE(zolp::MapPath(std::u16string(zolp::kDefaultDriverFolder) + u"\\KQ5CE172.ini", host));
    // Truncating drops the earlier list, so each call defines the whole INI.
    std::ofstream(host, std::ios::trunc) << "[Expand File]\r\n"
                                         << section;
  }
  std::string Log() {
    // A log that does not exist reads as an empty string, the sign that nothing ran.
    std::ifstream in(rootPath("expansion.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

constexpr const char* kDriverDir = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";

TEST_F(ExpansionTest, SystemListFirstEachInOrderInItsDirectory) {
  // The system list runs first although it stands second in the file. It changes the current
  // directory, not where programs are found: second.exe lies in the driver directory but runs in
  // System32.
  ModelList(
      "DriverDirfiles=2\r\nDriverDir1=second.exe\r\nDriverDir2=sub\\third.exe\r\n"
      "SystemDirfiles=2\r\nSystemDir1=second.exe\r\nSystemDir2=first.exe\r\n");
  ExpandCompressedDriverFiles(Context(Open()));
  EXPECT_EQ(Log(), std::string("second.exe\t-\tC:\\Windows\\System32\n") +
                       "first.exe\t-\tC:\\Windows\\System32\n" + "second.exe\t-\t" + kDriverDir + "\n" +
                       "third.exe\t-\t" + kDriverDir + "\n");
}

TEST_F(ExpansionTest, GapsBadCountsAndMissingProgramsAreSkipped) {
  // SystemDir1 is absent and skipped, and a count of -1 runs nothing although DriverDir1 exists.
  ModelList("SystemDirfiles=2\r\nSystemDir2=first.exe\r\nDriverDirfiles=-1\r\nDriverDir1=second.exe\r\n");
  ExpandCompressedDriverFiles(Context(Open()));
  EXPECT_EQ(Log(), "first.exe\t-\tC:\\Windows\\System32\n");
  // Probes append to the log, so it is removed between runs.
  std::remove(rootPath("expansion.log").c_str());
  ModelList("DriverDirfiles=3\r\nDriverDir1=missing.exe\r\nDriverDir2=KQ5CE172.ini\r\nDriverDir3=first.exe\r\n");
  ExpandCompressedDriverFiles(Context(Open()));
  EXPECT_EQ(Log(), std::string("first.exe\t-\t") + kDriverDir + "\n");
}

TEST_F(ExpansionTest, NamesLeavingTheDriverDirectoryAreRefused) {
  // DriverDir4 leads back to first.exe in the driver directory but is refused too, for the log
  // shows one run, that of DriverDir5.
  ModelList(
      "DriverDirfiles=5\r\nDriverDir1=..\\..\\..\\..\\outside.exe\r\nDriverDir2=C:\\Windows\\System32\\outside.exe\r\n"
      "DriverDir3=\\Windows\\System32\\outside.exe\r\nDriverDir4=sub\\..\\..\\3\\first.exe\r\n"
      "DriverDir5=first.exe\r\n");
  ExpandCompressedDriverFiles(Context(Open()));
  EXPECT_EQ(Log(), std::string("first.exe\t-\t") + kDriverDir + "\n");
}

TEST_F(ExpansionTest, NothingListedRunsNothing) {
  ModelList("SystemDirfiles=0\r\n");
  ExpandCompressedDriverFiles(Context(Open()));
  EXPECT_EQ(Log(), "");
}

}  // namespace
