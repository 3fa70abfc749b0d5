// The private-profile wrappers: cleaned section names, flushed writes, and
// defaults that never overrun the destination.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "persistence/ini/ini_access.h"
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
