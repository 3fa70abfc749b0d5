#include "windows.h"
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "child_process.h"
#include "ini/profile_rewrite.h"
#include "spooler/installed_file.h"
#include "test_root.h"
#include "zolp_profile_writes.h"

using namespace std::string_literals;

namespace {

class Profile : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::filesystem::create_directories(rootPath("c/cfg"));
    std::filesystem::create_directories(rootPath("c/Windows"));
  }
  void Put(const std::string& relative, const std::string& bytes) {
    std::ofstream(rootPath(relative), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) {
    std::ifstream in(rootPath(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void SetCodePage(int cp) {
    std::ofstream(rootPath("machine.ini")) << "[locale]\nACP=" << cp << "\n";
  }
};

const char kSample[] =
    "; settings\n"
    "[Alpha]\r\n"
    "Key1=Value1\r\n"
    "  key2  =  spaced value  \n"
    "Key1=second\n"
    "quoted=\"  inside  \"\n"
    "single='x'\n"
    "half=\"open\n"
    "num=42abc\n"
    "hex=0x1F\n"
    "neg=-5\n"
    "empty=\n"
    "text=abc\n"
    "noequals\n"
    "[beta]\n"
    "only=beta\n"
    "[ALPHA]\n"
    "late=in a second Alpha\n";

const char16_t kFile[] = u"C:\\CFG\\sample.ini";

}  // namespace

TEST_F(Profile, ReadsStringsAndListsWithWindowsCounts) {
  Put("c/cfg/sample.ini", kSample);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* fallback;
    DWORD size;
    std::u16string expect;
    DWORD count;
  } cases[] = {
      {u"alpha", u"KEY1", u"d", 64, u"Value1", 6},         // case-insensitive, first match wins
      {u"Alpha", u"key2", u"d", 64, u"spaced value", 12},  // key and value trimmed
      {u"Alpha", u"quoted", u"", 64, u"  inside  ", 10},   // quotes stripped, inside kept
      {u"Alpha", u"single", u"", 64, u"x", 1},
      {u"Alpha", u"half", u"", 64, u"\"open", 5},        // one quote alone stays
      {u"Alpha", u"empty", u"d", 64, u"", 0},            // present but empty: no default
      {u"Alpha", u"late", u"dflt \t ", 64, u"dflt", 4},  // only the first [Alpha] counts
      {u"Alpha", u"missing", nullptr, 64, u"", 0},
      {u"Alpha", u"noequals", u"d", 64, u"d", 1},
      {u"Alpha", u"only", u"d", 64, u"d", 1},  // never looks into the next section
      {u"BETA", u"Only", u"", 64, u"beta", 4},
      {u"Alpha", u"Key1", u"", 4, u"Val", 3},  // cut to size - 1
      {u"Alpha", u"Key1", u"", 1, u"", 0},
      {u"gamma", u"x", u"abcdefghij", 5, u"abcd", 4},         // a long default is cut too
      {nullptr, u"ignored", u"", 64, u"Alpha\0beta\0"s, 11},  // section names, double zero
      {nullptr, nullptr, u"", 8, u"Alpha\0\0"s, 6},           // cut list: two zeros, size - 2
      {u"beta", nullptr, u"", 64, u"only\0"s, 5},
      {u"alpha", nullptr, u"", 64, u"Key1\0key2\0quoted\0single\0half\0num\0hex\0neg\0empty\0text\0"s, 52},
      {u"alpha", nullptr, u"", 12, u"Key1\0key2\0\0\0"s, 10},
      {u"nothere", nullptr, u"", 64, u"\0"s, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    WCHAR buf[64];
    std::fill(std::begin(buf), std::end(buf), u'#');
    DWORD n = GetPrivateProfileStringW(c.section, c.key, c.fallback, buf, c.size, kFile);
    EXPECT_EQ(n, c.count);
    size_t shown = std::min<size_t>(c.expect.size() + 1, c.size);
    EXPECT_EQ(std::u16string(buf, shown), (c.expect + u'\0').substr(0, shown));
  }
}

// A file is read once while nothing changes it; every change by another
// writer, in place with the same size, through a link, a file put over it or
// its removal, is read at the next call.
TEST_F(Profile, EveryChangeByAnotherWriterIsReadAtTheNextCall) {
  auto read = [](const char16_t* file) {
    WCHAR text[16] = {};
    GetPrivateProfileStringW(u"S", u"k", u"none", text, 16, file);
    return std::u16string(text);
  };
  Put("c/cfg/seen.ini", "[S]\nk=aaaa\n");
  EXPECT_EQ(read(u"C:\\cfg\\seen.ini"), u"aaaa");
  EXPECT_EQ(read(u"C:\\cfg\\seen.ini"), u"aaaa");
  {
    std::fstream in(rootPath("c/cfg/seen.ini"), std::ios::in | std::ios::out | std::ios::binary);
    in.seekp(6);
    in << "bbbb";  // the same size, written in place
  }
  EXPECT_EQ(read(u"C:\\cfg\\seen.ini"), u"bbbb");
  Put("c/cfg/other.ini", "[S]\nk=cccc\n");
  std::filesystem::rename(rootPath("c/cfg/other.ini"), rootPath("c/cfg/seen.ini"));
  EXPECT_EQ(read(u"C:\\cfg\\seen.ini"), u"cccc");
  std::filesystem::remove(rootPath("c/cfg/seen.ini"));
  EXPECT_EQ(read(u"C:\\cfg\\seen.ini"), u"none");
  Put("c/cfg/seen.ini", "[S]\nk=dddd\n");
  EXPECT_EQ(read(u"C:\\cfg\\seen.ini"), u"dddd");
  // A link's target lives in another folder, whose writes the link's folder
  // does not see.
  std::filesystem::create_directories(rootPath("c/elsewhere"));
  Put("c/elsewhere/target.ini", "[S]\nk=eeee\n");
  std::filesystem::create_symlink(rootPath("c/elsewhere/target.ini"), rootPath("c/cfg/link.ini"));
  EXPECT_EQ(read(u"C:\\cfg\\link.ini"), u"eeee");
  Put("c/elsewhere/target.ini", "[S]\nk=ffff\n");
  EXPECT_EQ(read(u"C:\\cfg\\link.ini"), u"ffff");
  // A change of the machine's code page reads the file again in the new one.
  Put("c/cfg/seen.ini", "[S]\nk=\xE9\n");
  EXPECT_EQ(read(u"C:\\cfg\\seen.ini"), u"\u00E9");
  SetCodePage(932);
  EXPECT_NE(read(u"C:\\cfg\\seen.ini"), u"\u00E9");
}

// A change made through another path than the reader's leaves the mark of
// the file's folder where it was: a folder above renamed away and the path
// made again, the file's folder a link pointed at another folder, the file
// written in place through a hard link in another folder. Another process
// makes each change; this one then writes the value it last read, which the
// file no longer holds, and the write is made; and its next read sees the
// next change. The values differ in length, so a change in place is told by
// its size whatever the clock's grain.
TEST_F(Profile, ChangesThroughAnotherPathAreSeenByReadsAndWrites) {
  namespace fs = std::filesystem;
  const std::string cfg = rootPath("c/cfg");
  auto content = [](const std::string& value) { return "[S]\r\nk=" + value + "\r\n"; };
  struct Route {
    const char* name;
    const char16_t* file;
    const char* host;  // the file as the reader names it, under the root
    std::function<void(const std::string& value)> change;  // leaves the file holding k=value
  } routes[] = {
      {"a folder above renamed away and the path made again", u"C:\\cfg\\anc\\sub\\f.ini", "c/cfg/anc/sub/f.ini",
       [&](const std::string& value) {
         fs::rename(cfg + "/anc", cfg + "/anc-before-" + value);
         fs::create_directories(cfg + "/anc/sub");
         std::ofstream(cfg + "/anc/sub/f.ini", std::ios::binary) << content(value);
       }},
      {"the folder a link pointed at another folder", u"C:\\cfg\\linked\\f.ini", "c/cfg/linked/f.ini",
       [&](const std::string& value) {
         fs::create_directories(cfg + "/target-" + value);
         std::ofstream(cfg + "/target-" + value + "/f.ini", std::ios::binary) << content(value);
         fs::create_directory_symlink(cfg + "/target-" + value, cfg + "/linked.new");
         fs::rename(cfg + "/linked.new", cfg + "/linked");
       }},
      {"written in place through a hard link in another folder", u"C:\\cfg\\held\\f.ini", "c/cfg/held/f.ini",
       [&](const std::string& value) {
         // Linked again each time: the reader's write puts a new file in place.
         fs::remove(cfg + "/other/f.ini");
         fs::create_hard_link(cfg + "/held/f.ini", cfg + "/other/f.ini");
         const std::string bytes = content(value);
         const int fd = open((cfg + "/other/f.ini").c_str(), O_WRONLY);
         const bool done = fd >= 0 && pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) &&
                           ftruncate(fd, off_t(bytes.size())) == 0;
         if (fd >= 0) close(fd);
         if (!done) throw std::runtime_error("written in place");
       }},
  };
  fs::create_directories(cfg + "/anc/sub");
  std::ofstream(cfg + "/anc/sub/f.ini", std::ios::binary) << content("old");
  fs::create_directories(cfg + "/target-old");
  std::ofstream(cfg + "/target-old/f.ini", std::ios::binary) << content("old");
  fs::create_directory_symlink(cfg + "/target-old", cfg + "/linked");
  fs::create_directories(cfg + "/held");
  fs::create_directories(cfg + "/other");
  std::ofstream(cfg + "/held/f.ini", std::ios::binary) << content("old");

  auto read = [](const char16_t* file) {
    WCHAR text[16] = {};
    GetPrivateProfileStringW(u"S", u"k", u"none", text, 16, file);
    return std::u16string(text);
  };
  // The change made by another process.
  auto changeInChild = [](const Route& route, const std::string& value) {
    pid_t child = fork();
    if (child == 0) {
      try {
        route.change(value);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    return child > 0 && WaitForCleanExit(child);
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    ASSERT_EQ(read(route.file), u"old");
    ASSERT_TRUE(changeInChild(route, "newer"));
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"old", route.file));
    EXPECT_EQ(Get(route.host), content("old")) << "the write was judged on the file as last read";
    EXPECT_EQ(read(route.file), u"old");
    ASSERT_TRUE(changeInChild(route, "newest"));
    EXPECT_EQ(read(route.file), u"newest");
  }
}

TEST_F(Profile, IntegersAreTheLeadingNumber) {
  Put("c/cfg/sample.ini", kSample);
  struct Case {
    const char16_t* key;
    INT fallback;
    UINT expect;
  } cases[] = {
      {u"num", 7, 42},
      {u"hex", 7, 31},
      {u"neg", 7, UINT(-5)},
      {u"empty", 7, 7},
      {u"text", 7, 0},
      {u"missing", 9, 9},
      {u"missing", -1, UINT(-1)},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileIntW(u"ALPHA", c.key, c.fallback, kFile), c.expect) << std::string(c.key, c.key + 3);
}

TEST_F(Profile, WritesCreateReplaceAndDelete) {
  const char16_t* file = u"C:\\cfg\\new.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"One", u"a", u"1", file));  // creates file and section
  ASSERT_TRUE(WritePrivateProfileStringW(u"Two", u"b", u"2", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"ONE", u"c", u"3", file));    // joins the existing section
  ASSERT_TRUE(WritePrivateProfileStringW(u"one", u"A", u"x y", file));  // replaces, keeps the stored key name
  EXPECT_EQ(Get("c/cfg/new.ini"), "[One]\r\na=x y\r\nc=3\r\n[Two]\r\nb=2\r\n");

  ASSERT_TRUE(WritePrivateProfileStringW(u"one", u"C", nullptr, file));      // null value deletes the key
  ASSERT_TRUE(WritePrivateProfileStringW(u"two", nullptr, nullptr, file));   // null key deletes the section
  ASSERT_TRUE(WritePrivateProfileStringW(u"nope", u"k", nullptr, file));     // deleting nothing succeeds
  ASSERT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file));  // flush
  EXPECT_EQ(Get("c/cfg/new.ini"), "[One]\r\na=x y\r\n");

  // Deleting from a missing file succeeds and creates nothing.
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"k", nullptr, u"C:\\cfg\\absent.ini"));
  EXPECT_FALSE(std::filesystem::exists(rootPath("c/cfg/absent.ini")));
}

TEST_F(Profile, NewKeysGoAtTheEndOfTheirSectionAndOtherLinesStay) {
  Put("c/cfg/keep.ini", "; top\n[A]\nx=1\n; note\n\n[B]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"z", u"9", u"C:\\cfg\\keep.ini"));
  EXPECT_EQ(Get("c/cfg/keep.ini"), "; top\r\n[A]\r\nx=1\r\n; note\r\nz=9\r\n\r\n[B]\r\ny=2\r\n");
}

TEST_F(Profile, SectionsReadAndWriteAsDoubleZeroLists) {
  Put("c/cfg/sample.ini", kSample);
  WCHAR buf[128];
  DWORD n = GetPrivateProfileSectionW(u"beta", buf, 128, kFile);
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(std::u16string(buf, n + 1), u"only=beta\0\0"s);
  n = GetPrivateProfileSectionW(u"alpha", buf, 20, kFile);  // cut: size - 2 and two zeros
  EXPECT_EQ(n, 18u);
  EXPECT_EQ(std::u16string(buf, 20), u"Key1=Value1\0key2=s\0\0"s);
  EXPECT_EQ(GetPrivateProfileSectionW(u"missing", buf, 128, kFile), 0u);
  EXPECT_EQ(buf[0], 0);

  ASSERT_TRUE(WritePrivateProfileSectionW(u"BETA", u"k1=v1\0k2=v2\0"s.c_str(), kFile));
  ASSERT_TRUE(WritePrivateProfileSectionW(u"Gamma", u"g=1\0"s.c_str(), kFile));
  n = GetPrivateProfileSectionW(u"beta", buf, 128, kFile);
  EXPECT_EQ(std::u16string(buf, n), u"k1=v1\0k2=v2\0"s);
  EXPECT_EQ(GetPrivateProfileIntW(u"gamma", u"g", 0, kFile), 1u);
  ASSERT_TRUE(WritePrivateProfileSectionW(u"alpha", nullptr, kFile));  // no data deletes every [Alpha]
  n = GetPrivateProfileSectionNamesW(buf, 128, kFile);
  EXPECT_EQ(std::u16string(buf, n), u"beta\0Gamma\0"s);
}

TEST_F(Profile, Utf16FilesStayUtf16) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : u"[S]\r\nk=\u00e9\u4e2d\r\nother=1\n") {
    if (!c) break;
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  Put("c/cfg/wide.ini", bytes);
  WCHAR buf[16];
  EXPECT_EQ(GetPrivateProfileStringW(u"s", u"K", u"", buf, 16, u"c:\\cfg\\WIDE.ini"), 2u);
  EXPECT_EQ(std::u16string(buf), u"\u00e9\u4e2d");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"new", u"\u65e5", u"c:\\cfg\\wide.ini"));
  std::string expect = "\xFF\xFE";
  for (char16_t c : u"[S]\r\nk=\u00e9\u4e2d\r\nother=1\r\nnew=\u65e5\r\n") {
    if (!c) break;
    expect += char(c & 0xFF);
    expect += char(c >> 8);
  }
  EXPECT_EQ(Get("c/cfg/wide.ini"), expect);
}

TEST_F(Profile, Cp932TextReadsAndRewritesInItsCodePage) {
  SetCodePage(932);
  // Trail bytes 0x5B "[" and 0x5C "\\" must not be taken for syntax.
  const std::string section = "\x90\xdd\x92\xe8\x81\x5b";  // U+8A2D U+5B9A U+30FC
  Put("c/cfg/jp.ini", "[" + section + "]\r\n\x83\x4c\x81\x5b=\x92\x6c\x95\x5c\r\n");
  WCHAR buf[8];
  EXPECT_EQ(GetPrivateProfileStringW(u"\u8a2d\u5b9a\u30fc", u"\u30ad\u30fc", u"", buf, 8, u"C:\\cfg\\jp.ini"), 2u);
  EXPECT_EQ(std::u16string(buf), u"\u5024\u8868");
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u8a2d\u5b9a\u30fc", u"k", u"\u30bd", u"C:\\cfg\\jp.ini"));
  EXPECT_EQ(Get("c/cfg/jp.ini"), "[" + section + "]\r\n\x83\x4c\x81\x5b=\x92\x6c\x95\x5c\r\nk=\x83\x5c\r\n");
  char ansi[8];
  EXPECT_EQ(GetPrivateProfileStringA(section.c_str(), "K", "", ansi, 8, "C:\\cfg\\jp.ini"), 2u);
  EXPECT_EQ(std::string(ansi), "\x83\x5c");
}

// A clearer of killed writers' temporary files at work beside live
// writers, as every printer add clears the driver folder where other adds
// write and install: it takes none of their files, and every write and
// every installed link lands.
TEST_F(Profile, WritesLandWhileLeftoverWritesAreCleared) {
  constexpr int kWrites = 300;
  const std::string libraries[] = {rootPath("one.dll"), rootPath("two.dll")};
  std::ofstream(libraries[0]) << "one";
  std::ofstream(libraries[1]) << "two";
  std::atomic<bool> done{false};
  std::thread clearer([&] {
    while (!done) zolp::RemoveLeftoverWrites(rootPath("c/cfg"));
  });
  int failed = 0;
  for (int i = 0; i < kWrites; ++i) {
    if (zolp::ReplaceHostFile(rootPath("c/cfg/busy.ini"), "n=" + std::to_string(i) + "\r\n") != 0) ++failed;
    if (zolp::InstallReadOnlyFile(libraries[i % 2], rootPath("c/cfg/library.dll")) != 0) ++failed;
  }
  done = true;
  clearer.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(Get("c/cfg/busy.ini"), "n=" + std::to_string(kWrites - 1) + "\r\n");
  EXPECT_EQ(Get("c/cfg/library.dll"), "two");
}

// A name the code page lacks is written as '?' and looked for the same way,
// by single writes and by a batch alike: a second write finds the section
// and key the first one wrote (one header, one key), a read finds them, and
// a delete removes them. Two such names share that section, as they do in
// the file.
TEST_F(Profile, NamesTheCodePageLacksFindWhatTheyWrote) {
  const char16_t* file = u"C:\\cfg\\lossy.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u4e2d\u6587", u"UserCode", u"0", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u4e2d\u6587", u"UserCode", u"1", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u4e2d\u6587", u"\u952e", u"a", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u4e2d\u6587", u"\u952e", u"b", file));
  const ZOLP_PROFILE_WRITE batch[] = {{u"\u4e2d\u6587", u"Batch", u"1", nullptr},
                                      {u"\u4e2d\u6587", u"Batch", u"2", nullptr}};
  ASSERT_TRUE(ZolpWritePrivateProfileStringsW(file, nullptr, 0, batch, 2));
  EXPECT_EQ(Get("c/cfg/lossy.ini"), "[??]\r\nUserCode=1\r\n?=b\r\nBatch=2\r\n");
  EXPECT_EQ(GetPrivateProfileIntW(u"\u4e2d\u6587", u"UserCode", 0, file), 1u);
  EXPECT_EQ(GetPrivateProfileIntW(u"\u65e5\u672c", u"Batch", 0, file), 2u) << "another such name reads the same section";
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u4e2d\u6587", nullptr, nullptr, file));
  EXPECT_EQ(Get("c/cfg/lossy.ini"), "");
}

TEST_F(Profile, MalformedFilesReadSafelyAndKeepTheirLines) {
  struct Case {
    std::string stored, rewritten;
  } cases[] = {
      {"\xFF\xFE", "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0"s},
      {"\xFF\xFE[\0s\0]\0\n\0x"s, "\xFF\xFE[\0s\0]\0\r\0\n\0x\0\r\0\n\0k\0=\0v\0\r\0\n\0"s},  // the odd byte reads as the "x" it is written back as
      {"[s\nk=old", "[s\r\nk=v\r\n"},
      {"k=top\r\r\n[s]", "k=top\r\r\n[s]\r\nk=v\r\n"},
      {"\0\0\n[s]\n\x81\n"s, "\0\0\r\n[s]\r\n\x81\r\nk=v\r\n"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    Put("c/cfg/bad.ini", c.stored);
    WCHAR buf[8];
    GetPrivateProfileStringW(u"s", u"k", u"", buf, 8, u"C:\\cfg\\bad.ini");
    GetPrivateProfileSectionW(u"s", buf, 8, u"C:\\cfg\\bad.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\cfg\\bad.ini"));
    EXPECT_EQ(Get("c/cfg/bad.ini"), c.rewritten);
  }
}

TEST_F(Profile, RelativeNamesMeanTheWindowsFolder) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"relative.ini"));
  EXPECT_EQ(Get("c/Windows/relative.ini"), "[S]\r\nk=v\r\n");
  ASSERT_TRUE(WriteProfileStringW(u"W", u"k", u"w"));
  WCHAR buf[8];
  EXPECT_EQ(GetProfileStringW(u"w", u"K", u"", buf, 8), 1u);
  EXPECT_EQ(Get("c/Windows/win.ini"), "[W]\r\nk=w\r\n");
}

TEST_F(Profile, ErrorsAreReportedAndOldFilesStayWhole) {
  WCHAR buf[16];
  SetLastError(0);
  EXPECT_EQ(GetPrivateProfileStringW(u"s", u"k", u"def", buf, 16, u"C:\\cfg\\none.ini"), 3u);
  EXPECT_EQ(GetLastError(), 2u);
  EXPECT_EQ(std::u16string(buf), u"def");

  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\nofolder\\x.ini"));
  EXPECT_EQ(GetLastError(), 3u);
  EXPECT_FALSE(std::filesystem::exists(rootPath("c/nofolder")));

  Put("c/cfg/ro.ini", "[s]\nk=old\n");
  chmod(rootPath("c/cfg/ro.ini").c_str(), 0444);
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"new", u"C:\\cfg\\ro.ini"));
  EXPECT_EQ(GetLastError(), 5u);
  EXPECT_EQ(Get("c/cfg/ro.ini"), "[s]\nk=old\n");
  // No temporary file is left behind in the folder.
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(rootPath("c/cfg"))) entries += bool(e.path().filename().string().size());
  EXPECT_EQ(entries, 1u);
}

TEST_F(Profile, AnsiFormsConvertAndCountInBytes) {
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key", "caf\xe9", "C:\\cfg\\a.ini"));
  EXPECT_EQ(Get("c/cfg/a.ini"), "[Sec]\r\nKey=caf\xe9\r\n");
  char buf[16];
  EXPECT_EQ(GetPrivateProfileStringA("SEC", "key", "", buf, 16, "C:\\cfg\\a.ini"), 4u);
  EXPECT_EQ(std::string(buf), "caf\xe9");
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, 16, "C:\\cfg\\a.ini"), 4u);
  EXPECT_EQ(std::string(buf, 5), "Sec\0\0"s);
  ASSERT_TRUE(WritePrivateProfileSectionA("Two", "n=12\0", "C:\\cfg\\a.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("two", "N", 0, "C:\\cfg\\a.ini"), 12u);
  EXPECT_EQ(GetPrivateProfileSectionA("two", buf, 16, "C:\\cfg\\a.ini"), 5u);
  EXPECT_EQ(std::string(buf, 6), "n=12\0\0"s);
}

TEST_F(Profile, TwoProcessesWritingAtOnceLoseNoKey) {
  const int kKeys = 150;
  const char16_t* file = u"C:\\cfg\\shared.ini";
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "p" + std::to_string(p) + "k" + std::to_string(i);
        std::u16string wkey(key.begin(), key.end());
        ok = WritePrivateProfileStringW(i % 2 ? u"Odd" : u"Even", wkey.c_str(), u"v", file) && ok;
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) EXPECT_TRUE(WaitForCleanExit(child));
  int found = 0;
  WCHAR buf[4];
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "p" + std::to_string(p) + "k" + std::to_string(i);
      std::u16string wkey(key.begin(), key.end());
      found += GetPrivateProfileStringW(i % 2 ? u"odd" : u"even", wkey.c_str(), u"", buf, 4, file) == 1;
    }
  EXPECT_EQ(found, 2 * kKeys);
}

// Each write takes a lock file of its own path; none stays once the writes
// are done, however many files were written, by one process or by several.
TEST_F(Profile, LockFilesDoNotOutliveTheirWrites) {
  auto lockFiles = [&] {
    size_t n = 0;
    if (std::filesystem::exists(rootPath("locks")))
      for (const auto& e : std::filesystem::directory_iterator(rootPath("locks"))) n += e.is_regular_file() ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 40; ++i) {
    std::u16string file = u"C:\\cfg\\many" + std::u16string(1, char16_t(u'a' + i % 26)) +
                          std::u16string(1, char16_t(u'a' + i / 26)) + u".ini";
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", file.c_str()));
  }
  EXPECT_EQ(lockFiles(), 0u);
  pid_t children[4];
  for (int p = 0; p < 4; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < 50; ++i) {
        std::u16string key = u"p" + std::u16string(1, char16_t(u'0' + p)) + u"k" +
                             std::u16string(1, char16_t(u'0' + i / 10)) + std::u16string(1, char16_t(u'0' + i % 10));
        ok = WritePrivateProfileStringW(u"S", key.c_str(), u"v", u"C:\\cfg\\busy.ini") && ok;
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) EXPECT_TRUE(WaitForCleanExit(child));
  WCHAR buf[8192];
  EXPECT_EQ(GetPrivateProfileSectionW(u"S", buf, 8192, u"C:\\cfg\\busy.ini"), 4u * 50 * 8) << "no key lost";
  EXPECT_EQ(lockFiles(), 0u);
}

TEST_F(Profile, TwoThreadsWritingAtOnceLoseNoKey) {
  const int kKeys = 100;
  const char16_t* file = u"C:\\cfg\\threads.ini";
  auto writer = [&](char16_t tag) {
    for (int i = 0; i < kKeys; ++i) {
      std::u16string key = std::u16string(1, tag) + char16_t(u'0' + i / 10) + char16_t(u'0' + i % 10);
      WritePrivateProfileStringW(u"S", key.c_str(), u"1", file);
    }
  };
  std::thread a(writer, u'a'), b(writer, u'b');
  a.join();
  b.join();
  WCHAR buf[8192];
  DWORD n = GetPrivateProfileSectionW(u"s", buf, 8192, file);
  EXPECT_EQ(n, 2u * kKeys * 6);  // "a07=1" and its zero, per key
}
