// The private-profile wrappers: cleaned section names for single keys and
// whole sections alike, flushed writes, and defaults that never overrun the
// destination.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "test_root.h"

namespace {

class IniAccess : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::filesystem::create_directories(rootPath("c/_zolp"));
  }
  std::string Get(const std::string& relative) {
    std::ifstream in(rootPath(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const WCHAR* file = u"C:\\_zolp\\KQ5CE170.ini";
};

}  // namespace

TEST_F(IniAccess, PrinterWithBracketsIsFiledUnderCommas) {
  ASSERT_TRUE(WriteIniString(u"A[1]", u"PrnMethod", u"3", file));
  // Written to disk at once, under the cleaned section.
  EXPECT_NE(Get("c/_zolp/KQ5CE170.ini").find("[A,1,]"), std::string::npos);
  EXPECT_EQ(Get("c/_zolp/KQ5CE170.ini").find("[A[1]]"), std::string::npos);
  EXPECT_EQ(ReadIniInt(u"A[1]", u"PrnMethod", 7, file), 3u);
  EXPECT_EQ(ReadIniInt(u"A,1,", u"PrnMethod", 7, file), 3u);
  WCHAR text[16];
  EXPECT_EQ(ReadIniString(u"a[1]", u"prnmethod", u"", text, 16, file), 1u);
  EXPECT_EQ(std::u16string(text), u"3");
  // A null value deletes the key.
  ASSERT_TRUE(WriteIniString(u"A[1]", u"PrnMethod", nullptr, file));
  EXPECT_EQ(ReadIniInt(u"A[1]", u"PrnMethod", 7, file), 7u);
}

TEST_F(IniAccess, LongSectionNamesAreCutAndDefaultsBounded) {
  std::u16string longName(300, u'p');
  ASSERT_TRUE(WriteIniString(longName.c_str(), u"K", u"v", file));
  // The first 260 characters name the same section.
  EXPECT_EQ(ReadIniInt(longName.substr(0, 260).c_str(), u"K", 0, file), 0u);  // "v" is not a number
  WCHAR text[5] = {u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(ReadIniString(longName.substr(0, 260).c_str(), u"K", u"", text, 5, file), 1u);
  // A missing key with a default of 10 characters and a capacity of 5.
  EXPECT_EQ(ReadIniString(u"Missing", u"K", u"0123456789", text, 5, file), 4u);
  EXPECT_EQ(std::u16string(text), u"0123");
}

// A whole section of a printer named with brackets is filed where its single
// keys are, written alone or inside a gather, and read back whole by the name.
TEST_F(IniAccess, WholeSectionsAreFiledUnderTheCleanedNameToo) {
  for (bool gathered : {false, true}) {
    SCOPED_TRACE(gathered ? "gathered" : "alone");
    std::filesystem::remove(rootPath("c/_zolp/KQ5CE170.ini"));
    auto write = [&] {
      ASSERT_TRUE(WriteIniString(u"A[1]", u"Before", u"1", file));
      ASSERT_TRUE(WriteIniSectionEntries(u"A[1]", u"k=2\0j=3\0", file));
      ASSERT_TRUE(WriteIniString(u"A[1]", u"After", u"4", file));
    };
    if (gathered) {
      IniWriteGather gather;
      write();
      ASSERT_EQ(gather.Commit(), 1);
    } else {
      write();
    }
    const std::string bytes = Get("c/_zolp/KQ5CE170.ini");
    EXPECT_NE(bytes.find("[A,1,]"), std::string::npos);
    EXPECT_EQ(bytes.find("[A[1"), std::string::npos);
    EXPECT_EQ(ReadIniInt(u"A[1]", u"k", 0, file), 2u);
    WCHAR entries[64] = {};
    const DWORD n = ReadIniSectionEntries(u"a[1]", entries, 64, file);
    EXPECT_EQ(std::u16string(entries, n), std::u16string(u"k=2\0j=3\0After=4", n));
  }
  // A long name is cut to the section its single keys use.
  const std::u16string longName(300, u'q');
  ASSERT_TRUE(WriteIniSectionEntries(longName.c_str(), u"k=5\0", file));
  EXPECT_EQ(ReadIniInt(longName.substr(0, 260).c_str(), u"k", 0, file), 5u);
  WCHAR entries[16] = {};
  EXPECT_EQ(ReadIniSectionEntries(longName.c_str(), entries, 16, file), 4u);  // "k=5" and its zero
}
