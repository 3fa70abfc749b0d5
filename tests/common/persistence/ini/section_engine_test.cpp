// The whole-section INI engine over real files: read with a moving position,
// rewrite with the section moved to the top, and never lose the old file.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "context_fixture.h"
#include "persistence/ini/ini_access.h"
#include "settings/context/option_helpers.h"
#include "test_root.h"

namespace {

class SectionEngine : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::filesystem::create_directories(rootPath("c/_zolp"));
  }
  void Put(const std::string& bytes) { std::ofstream(rootPath(host), std::ios::binary) << bytes; }
  std::string Get() {
    std::ifstream in(rootPath(host), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const std::string host = "c/_zolp/user.zsd";
  const WCHAR* path = u"C:\\_zolp\\user.zsd";
  WorkAreaContext ctx;
};

const char kThree[] = "[A]\r\na=1\r\n[B]\r\nold=1\r\nK=v\r\n[C]\r\nc=3\r\n";

}  // namespace

TEST_F(SectionEngine, ReadsKeysInAndOutOfOrder) {
  Put("[Other]\r\nK1=no\r\n[P,1,]\r\nK1=one\r\nK2=-42\r\nK3=three\r\n[Next]\r\nK4=x\r\n");
  char* image = LoadIniImage(path);
  ASSERT_NE(image, nullptr);
  char* section = FindIniImageSection(u"P[1]", image);  // cleaned like every section name
  ASSERT_NE(section, nullptr);
  DWORD pos = 0;
  WCHAR text[8];
  EXPECT_EQ(ReadIniImageString(u"K1", u"d", text, 8, section, &pos), 3u);
  EXPECT_EQ(std::u16string(text), u"one");
  EXPECT_EQ(ReadIniImageInt(u"K2", 7, section, &pos), -42);
  EXPECT_EQ(ReadIniImageString(u"K3", u"d", text, 3, section, &pos), 2u);  // cut to capacity - 1
  EXPECT_EQ(std::u16string(text), u"th");
  EXPECT_EQ(ReadIniImageString(u"k1", u"d", text, 8, section, &pos), 3u);  // wraps once
  EXPECT_EQ(ReadIniImageString(u"K4", u"dflt", text, 8, section, &pos), 4u);
  EXPECT_EQ(std::u16string(text), u"dflt");
  EXPECT_EQ(ReadIniImageInt(u"K4", 7, section, &pos), 7);
  // No section: every read gives its default and the position restarts.
  pos = 5;
  EXPECT_EQ(ReadIniImageInt(u"K1", 9, nullptr, &pos), 9);
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(FindIniImageSection(u"Missing", image), nullptr);
  FreeIniImage(image);
}

// A read never makes the file it reads: a missing file reads as empty and
// stays missing; one in a missing folder or at a relative path gives nothing.
TEST_F(SectionEngine, LoadingAMissingFileReadsEmptyAndMakesNoFile) {
  char* image = LoadIniImage(u"C:\\_zolp\\new.zsd");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[0], 0);
  FreeIniImage(image);
  EXPECT_FALSE(std::filesystem::exists(rootPath("c/_zolp/new.zsd")));
  EXPECT_EQ(LoadIniImage(u"C:\\_zolp\\none\\new.zsd"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(rootPath("c/_zolp/none")));
  EXPECT_EQ(LoadIniImage(u"relative.zsd"), nullptr);
}

TEST_F(SectionEngine, RewrittenSectionMovesToTheTop) {
  Put(kThree);
  char text[kIniSectionTextSize] = {};
  DWORD fill = 0;
  ASSERT_EQ(AppendIniSectionHeader(&fill, u"B", text, sizeof text), 1);
  ASSERT_EQ(AppendIniKeyValue(&fill, u"K", u"new", text, sizeof text), 1);
  ASSERT_EQ(AppendIniKeyValue(&fill, u"Empty", u"", text, sizeof text), 1);
  EXPECT_EQ(AppendIniKeyValue(&fill, u"", u"ignored", text, sizeof text), 1);
  EXPECT_EQ(AppendIniKeyValue(&fill, u"K", nullptr, text, sizeof text), 0);
  ASSERT_EQ(WriteIniSectionToFile(ctx.get(), path, u"B", text, fill), 1);
  EXPECT_EQ(Get(), "[B]\r\nK=new\r\nEmpty=\r\n[A]\r\na=1\r\n[C]\r\nc=3\r\n");
  // A section that was absent goes on top of everything.
  fill = 0;
  std::memset(text, 0, sizeof text);
  AppendIniSectionHeader(&fill, u"D[x]", text, sizeof text);
  AppendIniKeyValue(&fill, u"d", u"4", text, sizeof text);
  ASSERT_EQ(WriteIniSectionToFile(ctx.get(), path, u"D[x]", text, fill), 1);
  EXPECT_EQ(Get(), "[D,x,]\r\nd=4\r\n[B]\r\nK=new\r\nEmpty=\r\n[A]\r\na=1\r\n[C]\r\nc=3\r\n");
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rootPath("c/_zolp")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SectionEngine, FailedRewriteLeavesTheOldFileWhole) {
  Put(kThree);
  // The file is read-only: it cannot be replaced.
  ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
  char text[64] = {};
  DWORD fill = 0;
  AppendIniSectionHeader(&fill, u"B", text, sizeof text);
  AppendIniKeyValue(&fill, u"K", u"new", text, sizeof text);
  SetContextLastError(ctx.get(), 0);
  EXPECT_EQ(WriteIniSectionToFile(ctx.get(), path, u"B", text, fill), 0);
  EXPECT_EQ(Get(), kThree);
  EXPECT_EQ(GetContextLastError(ctx.get()), DWORD(ERROR_ACCESS_DENIED));
}

// A file in UTF-16 (after its byte-order mark) is rewritten in UTF-16: every
// section reads back, the rewritten one with its new entries.
TEST_F(SectionEngine, AUtf16FileStaysUtf16) {
  const std::u16string wide = u"[A]\r\na=\u00e91\r\n[B]\r\nold=1\r\n[C]\r\nc=3\r\n";
  Put("\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
  char text[kIniSectionTextSize] = {};
  DWORD fill = 0;
  ASSERT_EQ(AppendIniSectionHeader(&fill, u"B", text, sizeof text), 1);
  ASSERT_EQ(AppendIniKeyValue(&fill, u"K", u"n\u00e9w", text, sizeof text), 1);
  ASSERT_EQ(WriteIniSectionToFile(ctx.get(), path, u"B", text, fill), 1);
  EXPECT_EQ(Get().substr(0, 2), "\xFF\xFE");
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } reads[] = {{u"A", u"a", u"\u00e91"}, {u"B", u"K", u"n\u00e9w"}, {u"B", u"old", u""}, {u"C", u"c", u"3"}};
  for (const auto& r : reads) {
    WCHAR value[16] = {};
    GetPrivateProfileStringW(r.section, r.key, u"", value, 16, path);
    EXPECT_EQ(std::u16string(value), r.value) << std::string(r.key, r.key + 1);
  }
}

// A link planted beside the file, at the old fixed temporary name or at the
// file itself, is never written through.
TEST_F(SectionEngine, APlantedLinkIsNotWrittenThrough) {
  const std::string outside = root() + ".outside";
  std::filesystem::create_directories(outside);
  for (const std::string& at : {host + ".~new", host}) {
    SCOPED_TRACE(at);
    std::ofstream(outside + "/victim", std::ios::trunc) << "keep";
    Put(kThree);
    std::filesystem::remove(rootPath(at));
    std::filesystem::create_symlink(outside + "/victim", rootPath(at));
    char text[64] = {};
    DWORD fill = 0;
    AppendIniSectionHeader(&fill, u"B", text, sizeof text);
    AppendIniKeyValue(&fill, u"K", u"new", text, sizeof text);
    WriteIniSectionToFile(ctx.get(), path, u"B", text, fill);
    std::stringstream kept;
    kept << std::ifstream(outside + "/victim").rdbuf();
    EXPECT_EQ(kept.str(), "keep");
    std::filesystem::remove(rootPath(at));
  }
  std::filesystem::remove_all(outside);
}

TEST_F(SectionEngine, FullSectionTextIsRefusedWhole) {
  Put(kThree);
  char block[96];
  std::memset(block, 0x5A, sizeof block);
  char* text = block + 16;
  std::memset(text, 0, 64);
  DWORD fill = 0;
  ASSERT_EQ(AppendIniSectionHeader(&fill, u"B", text, 64), 1);
  int appended = 0;
  while (AppendIniKeyValue(&fill, u"Key", u"value", text, 64)) ++appended;
  EXPECT_EQ(appended, 5);  // 5 + 5 x 11 = 60 bytes; a sixth entry would need 71
  EXPECT_EQ(fill, kIniSectionTextOverflow);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(block[i], 0x5A);
    EXPECT_EQ(block[80 + i], 0x5A);
  }
  EXPECT_EQ(AppendIniSectionHeader(&fill, u"X", text, 64), 0);
  // A section that lost entries is not written over the good one.
  SetContextLastError(ctx.get(), 0);
  EXPECT_EQ(WriteIniSectionToFile(ctx.get(), path, u"B", text, fill), 0);
  EXPECT_EQ(GetContextLastError(ctx.get()), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(Get(), kThree);
}

// Zero bytes that end the reading of a file before text that follows (a set
// on a line after them, one glued to them, a set's own lines) keep every
// section rewrite out of the file: the section written at the top would
// stand in for the one unread behind them. Zero bytes that only end the file,
// or are followed by line ends alone, are harmless and the rewrite goes on.
TEST_F(SectionEngine, ARewriteLeavesAFileWhoseReadingZeroBytesStopEarly) {
  const std::string zeros(16, '\0');
  const struct {
    const char* what;
    std::string bytes;
    bool stops;
  } cases[] = {
      {"before a set, on their own line", zeros + "\r\n" + kThree, true},
      {"glued to a set's header", zeros + kThree, true},
      {"inside a set", "[A]\r\na=1" + zeros + "\r\nb=2\r\n", true},
      {"ending the file", kThree + zeros, false},
      {"before the last line end", "[A]\r\na=1" + zeros + "\r\n", false},
      {"none", kThree, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.bytes);
    EXPECT_EQ(IniReadingStopsEarly(c.bytes.data(), DWORD(c.bytes.size())), c.stops);
    EXPECT_EQ(IniFileReadingStopsEarly(path), c.stops);
    char text[64] = {};
    DWORD fill = 0;
    AppendIniSectionHeader(&fill, u"B", text, sizeof text);
    AppendIniKeyValue(&fill, u"K", u"new", text, sizeof text);
    SetContextLastError(ctx.get(), 0);
    EXPECT_EQ(WriteIniSectionToFile(ctx.get(), path, u"B", text, fill), c.stops ? 0 : 1);
    if (c.stops) {
      EXPECT_TRUE(Get() == c.bytes) << "the file was written";
      EXPECT_EQ(GetContextLastError(ctx.get()), DWORD(ERROR_FILE_CORRUPT));
    } else {
      EXPECT_EQ(Get().rfind("[B]\r\nK=new\r\n", 0), 0u);
    }
  }
  // A UTF-16 file, zero bytes all through its text, is no such file.
  const std::u16string wide = u"[A]\r\na=1\r\n";
  const std::string utf16 = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  EXPECT_FALSE(IniReadingStopsEarly(utf16.data(), DWORD(utf16.size())));
}
