// Gathered INI writes: a sequence of writes gathered and committed leaves the
// bytes the same writes leave one by one, rewrites the file once, lets reads
// see what is gathered, and keeps the old file whole when the rewrite fails.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "test_root.h"
#include "text/utf.h"

namespace {

// Holds gathered INI writes against the same writes made one by one. While an IniWriteGather is
// alive, the write calls collect their changes, reads take them into account, and Commit rewrites
// the files; without one, a write reaches the file at once. Put lays down a start file, Get
// returns its raw bytes and Inode tells a rewritten file from an untouched one, so the tests see
// both what was written and when. A gather takes effect just by existing, so it has to end before
// single writes can follow.
class IniGather : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::filesystem::create_directories(rootPath("c/_zolp"));
  }
  std::string Get(const std::string& relative = "c/_zolp/KQ5CE170.ini") {
    // Binary mode keeps CR LF and zero bytes as they are. A missing file reads as an empty string,
    // so tests that care ask for its existence separately.
    std::ifstream in(rootPath(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Put(const std::string& text, const std::string& relative = "c/_zolp/KQ5CE170.ini") {
    // Truncates in place, so an existing file keeps its inode; a test takes Inode after Put, and
    // any change after that comes from a rewrite.
    std::ofstream(rootPath(relative), std::ios::binary | std::ios::trunc) << text;
  }
  // The inode of the file: every rewrite renames a new file over it.
  ino_t Inode(const std::string& relative = "c/_zolp/KQ5CE170.ini") {
    struct stat st {};
    return stat(rootPath(relative).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  const WCHAR* file = u"C:\\_zolp\\KQ5CE170.ini";
  const WCHAR* other = u"C:\\_zolp\\other.ini";
};

// Mixes what a rewrite must cope with: LF and CR LF line ends, a comment, blanks around '=', a
// blank line and a last line without a line end. Later reads rely on ZstVersion=330 and on the
// one-character value of x.
const char kStart[] =
    "; a comment\n"
    "[Printer]\n"
    "Count=2\n"
    "Keep = spaced\n"
    "\n"
    "[Stamp0en]\r\n"
    "ZstVersion=330\r\n"
    "[Last]\r\n"
    "x=1";

struct WriteCase {
  const char* name;
  // Takes the file name and nothing else, so the same writes can run once without and once with a
  // gather.
  std::function<void(const WCHAR* file)> writes;
};

const WriteCase kCases[] = {
    {"new keys, new section, update in place",
     [](const WCHAR* f) {
       WriteIniString(u"Printer", u"Count", u"3", f);
       WriteIniString(u"Printer", u"Added", u"1", f);
       // Filed under [New,1,], as brackets in a section name become commas; the next write hits
       // [Printer] and Keep in other letter case.
       WriteIniString(u"New[1]", u"Key", u"v", f);
       WriteIniString(u"printer", u"KEEP", u"again", f);
     }},
    {"deletes of keys and sections, writes that change nothing",
     [](const WCHAR* f) {
       WriteIniString(u"Printer", u"Count", nullptr, f);
       WriteIniString(u"Printer", u"Count", u"2", f);
       WriteIniString(u"Last", nullptr, nullptr, f);
       WriteIniString(u"Missing", u"Key", nullptr, f);
       WriteIniString(u"Stamp0en", u"ZstVersion", u"330", f);
     }},
    {"whole sections between keys",
     [](const WCHAR* f) {
       WriteIniString(u"Printer", u"Before", u"1", f);
       // Entries are separated by zeros and ended by two; the literal's own closing zero is the
       // second.
       WriteIniSectionEntries(u"Stamp0en", u"a=1\0b=2\0", f);
       WriteIniSectionEntries(u"Copied", u"c=3\0", f);
       WriteIniString(u"Copied", u"d", u"4", f);
     }},
    {"a section rewrite with keys before and after it",
     [](const WCHAR* f) {
       WriteIniString(u"Printer", u"First", u"1", f);
       char text[kIniSectionTextSize] = {};
       // fill tells how much of text is used and is passed on from call to call: it starts at 0,
       // the header comes first, the keys follow, and the write takes it as the length.
       DWORD fill = 0;
       AppendIniSectionHeader(&fill, u"Stamp0en", text, kIniSectionTextSize);
       AppendIniKeyValue(&fill, u"ZstVersion", u"331", text, kIniSectionTextSize);
       WriteIniSectionToFile(nullptr, f, u"Stamp0en", text, fill);
       WriteIniString(u"Stamp0en", u"Later", u"2", f);
       WriteIniString(u"Printer", u"Count", u"9", f);
     }},
    {"two section rewrites, then a key",
     [](const WCHAR* f) {
       for (const WCHAR* name : {u"A", u"Printer"}) {
         char text[kIniSectionTextSize] = {};
         DWORD fill = 0;
         AppendIniSectionHeader(&fill, name, text, kIniSectionTextSize);
         AppendIniKeyValue(&fill, u"K", name, text, kIniSectionTextSize);
         WriteIniSectionToFile(nullptr, f, name, text, fill);
       }
       WriteIniString(u"A", u"L", u"2", f);
     }},
};

TEST_F(IniGather, GatheredWritesLeaveTheBytesOfTheSingleWrites) {
  for (const WriteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Put(kStart);
    c.writes(file);
    const std::string single = Get();
    Put(kStart);
    {
      // The block ends the gather before the next case, whose first run needs its writes to go to
      // the file at once.
      IniWriteGather gather;
      c.writes(file);
      EXPECT_EQ(gather.Commit(), 1);
    }
    EXPECT_EQ(Get(), single);
  }
}

TEST_F(IniGather, AFileIsRewrittenOnceAtTheCommit) {
  Put(kStart);
  const ino_t before = Inode();
  IniWriteGather gather;
  for (int i = 0; i < 200; ++i) {
    // Builds 200 different names from i % 26 and i / 26: 0 gives KeyAa and 181 gives KeyZg, since
    // 181 = 6 * 26 + 25.
    std::u16string key = u"Key" + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(1, char16_t(u'a' + i / 26));
    ASSERT_TRUE(WriteIniString(u"Printer", key.c_str(), u"1", file));
  }
  ASSERT_TRUE(WriteIniString(u"Printer", u"Last", u"1", other));
  // Nothing reached either file yet.
  EXPECT_EQ(Get(), kStart);
  // A rewrite with equal bytes would pass the comparison of the text, so the inode is checked as
  // well.
  EXPECT_EQ(Inode(), before);
  EXPECT_FALSE(std::filesystem::exists(rootPath("c/_zolp/other.ini")));
  EXPECT_EQ(gather.Commit(), 1);
  EXPECT_NE(Inode(), before);
  EXPECT_NE(Get().find("KeyZg=1\r\n"), std::string::npos);
  EXPECT_EQ(Get("c/_zolp/other.ini"), "[Printer]\r\nLast=1\r\n");
  // A commit with nothing gathered writes nothing.
  const ino_t after = Inode();
  // The gather stays usable after a commit, and an empty one must not replace the file.
  EXPECT_EQ(gather.Commit(), 1);
  EXPECT_EQ(Inode(), after);
}

TEST_F(IniGather, ReadsSeeTheGatheredWrites) {
  Put(kStart);
  IniWriteGather gather;
  WriteIniString(u"Printer", u"Count", u"5", file);
  EXPECT_EQ(ReadIniInt(u"Printer", u"Count", 0, file), 5u);
  WriteIniString(u"Printer", u"Name", u"fav1", file);
  WCHAR text[16] = {};
  EXPECT_EQ(ReadIniString(u"Printer", u"Name", u"", text, 16, file), 4u);
  // The integer, string and image reads each get a fresh write first, so none of them can pass on
  // what an earlier read may have caused to be written.
  WriteIniString(u"Printer", u"Image", u"1", file);
  char* image = LoadIniImage(file);
  ASSERT_NE(image, nullptr);
  DWORD at = 0;
  EXPECT_EQ(ReadIniImageInt(u"Image", 0, FindIniImageSection(u"Printer", image), &at), 1);
  FreeIniImage(image);
  WriteIniString(u"Printer", u"Entries", u"1", file);
  WCHAR entries[256] = {};
  EXPECT_GT(ReadIniSectionEntries(u"Printer", entries, 256, file), 0u);
  EXPECT_EQ(gather.Commit(), 1);
}

TEST_F(IniGather, AReadOfAnotherSectionLeavesTheWritesGathered) {
  Put(kStart);
  const ino_t before = Inode();
  IniWriteGather gather;
  WriteIniString(u"Printer", u"Count", u"5", file);
  WCHAR text[16] = {};
  EXPECT_EQ(ReadIniString(u"Last", u"x", u"", text, 16, file), 1u);
  // Section names match in any letter case, and this section has no gathered write, so the answer
  // comes from the file.
  EXPECT_EQ(ReadIniInt(u"stamp0EN", u"ZstVersion", 0, file), 330u);
  EXPECT_EQ(Inode(), before);
  // A read of the written key, in any case, sees the write, still gathered.
  EXPECT_EQ(ReadIniInt(u"PRINTER", u"Count", 0, file), 5u);
  EXPECT_EQ(Inode(), before);
  EXPECT_EQ(gather.Commit(), 1);
  EXPECT_NE(Inode(), before);
}

// Writes that could make, end or change the section a read looks in: each
// is written before the read, so the read finds what the single writes leave
// (each case reads another answer than the file before it).
struct ReachCase {
  const char* name;
  std::function<void(const WCHAR* file)> write;
  // The section in which the read looks for key x; it need not be spelled as in the write, or even
  // be named by it.
  const WCHAR* section;
};

TEST_F(IniGather, WritesThatCouldReachTheReadSectionAreWrittenFirst) {
  const ReachCase cases[] = {
      {"a key with a line break", [](const WCHAR* f) { WriteIniString(u"Other", u"k\r\n[Fresh]\r\nx", u"2", f); },
       u"Fresh"},
      {"a value with a line break", [](const WCHAR* f) { WriteIniString(u"Other", u"k", u"1\r\n[Fresh]\r\nx=3", f); },
       u"Fresh"},
      {"section lines with a header", [](const WCHAR* f) { WriteIniSectionEntries(u"Other", u"a=1\0[Fresh]\0x=5\0", f); },
       u"Fresh"},
      {"a section name with blanks", [](const WCHAR* f) { WriteIniSectionEntries(u" Fresh ", u"x=6\0", f); }, u"Fresh"},
      {"the name in other letters", [](const WCHAR* f) { WriteIniString(u"FRESH", u"x", u"7", f); }, u"Fresh"},
      {"a name beyond seven bits", [](const WCHAR* f) { WriteIniString(u"FR\u00C9SH", u"x", u"8", f); }, u"Fr\u00E9sh"},
      {"the section deleted", [](const WCHAR* f) { WriteIniString(u"last", nullptr, nullptr, f); }, u"Last"},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kStart);
    c.write(file);
    WCHAR single[32] = {};
    ReadIniString(c.section, u"x", u"none", single, 32, file);
    Put(kStart);
    WCHAR before[32] = {};
    ReadIniString(c.section, u"x", u"none", before, 32, file);
    // Proves that the case tests something: the write changes the answer, so a read that
    // overlooked it would differ from the single run.
    EXPECT_NE(std::u16string(single), std::u16string(before));
    IniWriteGather gather;
    c.write(file);
    WCHAR gathered[32] = {};
    ReadIniString(c.section, u"x", u"none", gathered, 32, file);
    EXPECT_EQ(std::u16string(gathered), std::u16string(single));
    EXPECT_EQ(gather.Commit(), 1);
  }
}

// Reads of single keys inside a gather find what the same reads find after
// the writes made one by one, in the odd cases too; the reads that the
// writes decide (or that no write can change) leave the file unwritten until
// the commit, which leaves the bytes of the single writes.
struct GatheredReadCase {
  const char* name;
  // No file and an empty file are separate cases: nullopt leaves the path absent, while an empty
  // string makes a file of zero bytes.
  std::optional<std::string> start;  // none: no file
  std::function<void(const WCHAR* file)> writes;
  std::vector<std::pair<const WCHAR*, const WCHAR*>> reads;  // section, key
  // Where this is false, the test does not look at the file between the reads and the commit, so
  // either outcome passes.
  bool stays;                                                // the reads leave the writes gathered
};

void WriteSection(const WCHAR* file, const WCHAR* name, const WCHAR* key, const WCHAR* value) {
  char text[kIniSectionTextSize] = {};
  DWORD fill = 0;
  AppendIniSectionHeader(&fill, name, text, kIniSectionTextSize);
  AppendIniKeyValue(&fill, key, value, text, kIniSectionTextSize);
  WriteIniSectionToFile(nullptr, file, name, text, fill);
}

TEST_F(IniGather, ReadsInsideAGatherFindWhatTheSingleWritesLeave) {
  // [A] and [a] name the same section for a lookup that ignores case. k is in both with different
  // values and j in the second only, so a read that picks another twin than the single run is
  // noticed.
  const std::string twins = "[A]\r\nk=1\r\n[a]\r\nk=late\r\nj=2\r\n";
  // The length is given because the text contains zero bytes, at the first of which a plain C
  // string would end. The literal is split before the 1, as \01 would be read as a single octal
  // escape.
  const std::string utf16(
      "\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0"
      "1\0\r\0\n\0",
      20);
  const GatheredReadCase cases[] = {
      {"a key and its section in other letters, a twin section after", twins, [](const WCHAR* f) { WriteIniString(u"a", u"K", u"2", f); }, {{u"A", u"k"}, {u"a", u"K"}, {u"a", u"j"}}, true},
      {"a key deleted, then written", twins, [](const WCHAR* f) {
         WriteIniString(u"A", u"k", nullptr, f);
         WriteIniString(u"A", u"k", u"3", f);
       },
       {{u"A", u"k"}},
       true},
      {"a key written, then deleted", twins, [](const WCHAR* f) {
         WriteIniString(u"A", u"n", u"1", f);
         WriteIniString(u"A", u"n", nullptr, f);
       },
       {{u"A", u"n"}, {u"A", u"k"}},
       true},
      {"a section deleted with its twin, then written again", twins, [](const WCHAR* f) {
         WriteIniString(u"A", nullptr, nullptr, f);
         WriteIniString(u"a", u"x", u"1", f);
       },
       {{u"A", u"k"}, {u"A", u"x"}, {u"a", u"j"}},
       true},
      {"values with ';', '[', '=', quotes, blanks and a number", twins, [](const WCHAR* f) {
         WriteIniString(u"A", u"v", u" ; [x] = y ", f);
         WriteIniString(u"A", u"q", u"\"quoted\"", f);
         WriteIniString(u"A", u"n", u" 0x1F junk", f);
       },
       {{u"A", u"v"}, {u"A", u"q"}, {u"A", u"n"}},
       true},
      {"keys with blanks or '=' in their names", twins, [](const WCHAR* f) {
         // Once in the file, this line reads as key k and the next one as x with the value y=1, so
         // the name given to the write is not the name a read uses.
         WriteIniString(u"A", u" k ", u"9", f);
         WriteIniString(u"A", u"x=y", u"1", f);
       },
       {{u"A", u"k"}, {u"A", u"x"}},
       false},
      {"a line without '=' named like the key", std::string("[A]\r\nlonely\r\nk=1\r\n"), [](const WCHAR* f) { WriteIniString(u"A", u"lonely", u"2", f); }, {{u"A", u"lonely"}, {u"A", u"k"}}, true},
      {"a section's lines, a comment among them", twins, [](const WCHAR* f) { WriteIniSectionEntries(u"A", u"k=7\0; c=1\0m = 8\0", f); }, {{u"A", u"k"}, {u"A", u"c"}, {u"A", u"m"}, {u"a", u"j"}}, true},
      {"a file with LF line ends", std::string("[A]\nk=1\n[B]\nz=1\n"), [](const WCHAR* f) {
         WriteIniString(u"B", u"z", u"2", f);
         WriteIniString(u"A", u"j", u"3", f);
       },
       {{u"A", u"k"}, {u"A", u"j"}, {u"B", u"z"}},
       true},
      {"a UTF-16 file", utf16, [](const WCHAR* f) { WriteIniString(u"A", u"j", u"2", f); }, {{u"A", u"k"}, {u"A", u"j"}}, true},
      {"an empty file", std::string(), [](const WCHAR* f) { WriteIniString(u"N", u"k", u"1", f); }, {{u"N", u"k"}, {u"M", u"k"}}, true},
      {"no file yet", std::nullopt, [](const WCHAR* f) { WriteIniString(u"N", u"k", u"1", f); }, {{u"N", u"k"}, {u"M", u"k"}}, true},
      {"no file, and only deletes", std::nullopt, [](const WCHAR* f) { WriteIniString(u"N", u"k", nullptr, f); }, {{u"N", u"k"}}, true},
      {"a name the code page lacks", twins, [](const WCHAR* f) { WriteIniString(u"\u0100", u"k", u"1", f); }, {{u"\u0100", u"k"}}, false},
      {"a printer name with brackets", twins, [](const WCHAR* f) { WriteIniString(u"P[1]", u"k", u"1", f); }, {{u"P[1]", u"k"}, {u"P,1,", u"k"}}, true},
      {"a section rewritten whole, then keys over it", twins, [](const WCHAR* f) {
         WriteSection(f, u"S", u"k", u"1");
         WriteIniString(u"S", u"j", u"2", f);
       },
       {{u"S", u"k"}, {u"S", u"j"}, {u"a", u"j"}},
       true},
      {"a value with a line break that starts a section", twins, [](const WCHAR* f) { WriteIniString(u"A", u"v", u"1\r\n[N]\r\nx=1", f); }, {{u"N", u"x"}}, false},
  };
  const std::string path = rootPath("c/_zolp/KQ5CE170.ini");
  auto start = [&](const GatheredReadCase& c) {
    // Removing first leaves no trace of the case before, and without a start text the path stays
    // absent.
    std::filesystem::remove(path);
    if (c.start) Put(*c.start);
  };
  auto read = [&](const GatheredReadCase& c) {
    std::vector<std::string> found;
    for (const auto& [section, key] : c.reads) {
      WCHAR text[64] = {};
      DWORD n = ReadIniString(section, key, u"dflt  ", text, 64, file);
      // One string holds text, length and number: a value of 2 gives "2|1|2". The defaults make a
      // missing key visible, and the blanks that end dflt show whether both runs treat a default's
      // ending alike.
      found.push_back(zolp::Utf16ToUtf8(text) + "|" + std::to_string(n) + "|" +
                      std::to_string(ReadIniInt(section, key, -5, file)));
    }
    return found;
  };
  for (const GatheredReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c);
    c.writes(file);
    const std::vector<std::string> single = read(c);
    const std::string written = Get();
    const bool made = std::filesystem::exists(path);
    start(c);
    IniWriteGather gather;
    c.writes(file);
    EXPECT_EQ(read(c), single);
    if (c.stays) {
      // The reads were answered without writing: the path still has no file if it had none, and
      // otherwise holds the start bytes.
      EXPECT_EQ(std::filesystem::exists(path), c.start.has_value());
      if (c.start) {
        EXPECT_EQ(Get(), *c.start);
      }
    }
    EXPECT_EQ(gather.Commit(), 1);
    EXPECT_EQ(std::filesystem::exists(path), made);
    EXPECT_EQ(Get(), written);
  }
}

// Another writer that changes the file while a save gathers its writes: the
// save's reads find that writer's keys, and its commit lays the save's writes
// over them.
TEST_F(IniGather, AFileChangedMeanwhileKeepsTheOtherWritersKeys) {
  Put(kStart);
  IniWriteGather gather;
  WriteIniString(u"Printer", u"Count", u"5", file);
  // Not gathered: the stand-in's own calls, as another process makes them.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Printer", u"Other", u"x", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Last", u"x", u"9", file));
  // Comes from the file as it is now, while Count on the next line comes from the gather; neither
  // hides the other.
  EXPECT_EQ(ReadIniInt(u"Last", u"x", 0, file), 9u);
  EXPECT_EQ(ReadIniInt(u"Printer", u"Count", 0, file), 5u);
  // The commit must build on the file's present content, not on that at the first gathered write,
  // or Other=x would be lost.
  EXPECT_EQ(gather.Commit(), 1);
  const std::string text = Get();
  for (const char* line : {"Count=5\r\n", "Other=x\r\n", "x=9\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n"
                                                  << text;
}

TEST_F(IniGather, AFailedRewriteKeepsTheOldFileAndIsReported) {
  Put(kStart);
  // Renaming over a file needs rights on the directory only, so the rewrite has to respect this
  // mode by itself.
  chmod(rootPath("c/_zolp/KQ5CE170.ini").c_str(), 0444);  // the read-only attribute
  IniWriteGather gather;
  // Succeeds although the file cannot be rewritten: inside a gather the failure comes out at
  // Commit.
  ASSERT_TRUE(WriteIniString(u"Printer", u"Count", u"3", file));
  ASSERT_TRUE(WriteIniString(u"Printer", u"Count", u"4", other));
  // Cleared so that the code checked below cannot be left over from an earlier call; it must still
  // be set when the whole commit is done.
  SetLastError(0);
  EXPECT_EQ(gather.Commit(), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Get(), kStart);
  // The other file of the gather was written all the same.
  EXPECT_EQ(Get("c/_zolp/other.ini"), "[Printer]\r\nCount=4\r\n");
}

TEST_F(IniGather, AnInnerGatherWritesWhatIsGatheredWhenItCommits) {
  Put(kStart);
  IniWriteGather outer;
  WriteIniString(u"Printer", u"Outer", u"1", file);
  {
    IniWriteGather inner;
    WriteIniString(u"Printer", u"Inner", u"1", file);
    // Writes the outer gather's change to this file too, in the order of the calls: Outer before
    // Inner.
    EXPECT_EQ(inner.Commit(), 1);
  }
  EXPECT_NE(Get().find("Outer=1\r\nInner=1\r\n"), std::string::npos);
  WriteIniString(u"Printer", u"After", u"1", file);
  // The outer gather goes on collecting after the inner one is gone.
  EXPECT_EQ(Get().find("After"), std::string::npos);
  EXPECT_EQ(outer.Commit(), 1);
  EXPECT_NE(Get().find("Inner=1\r\nAfter=1\r\n"), std::string::npos);
}

// A save inside a larger installation writes its own files when it commits;
// what the installation gathered for other files waits for its end, so that
// each of them is written once.
TEST_F(IniGather, AnInnerGatherLeavesTheOuterOnesOtherFilesGathered) {
  Put(kStart);
  Put(kStart, "c/_zolp/other.ini");
  const ino_t otherBefore = Inode("c/_zolp/other.ini");
  IniWriteGather outer;
  WriteIniString(u"Printer", u"Outer", u"1", other);
  WriteIniString(u"Printer", u"Outer", u"1", file);
  {
    IniWriteGather inner;
    WriteIniString(u"Printer", u"Inner", u"1", file);
    {
      IniWriteGather innermost;
      WriteIniString(u"Last", u"Deep", u"1", file);
      // Writes everything gathered for this file, also by the two enclosing gathers, but nothing
      // of other.ini, which this gather did not touch.
      EXPECT_EQ(innermost.Commit(), 1);
    }
    EXPECT_NE(Get().find("Outer=1\r\nInner=1\r\n"), std::string::npos) << Get();
    EXPECT_NE(Get().find("Deep=1"), std::string::npos) << Get();
    const ino_t fileWritten = Inode();
    EXPECT_EQ(inner.Commit(), 1);
    EXPECT_EQ(Inode(), fileWritten) << "nothing of the file was left to write";
  }
  EXPECT_EQ(Inode("c/_zolp/other.ini"), otherBefore);
  EXPECT_EQ(Get("c/_zolp/other.ini"), kStart);
  // Reads still see what the outer gather keeps.
  EXPECT_EQ(ReadIniInt(u"Printer", u"Outer", 0, other), 1u);
  // Only now is other.ini rewritten, for the first time since Put.
  EXPECT_EQ(outer.Commit(), 1);
  EXPECT_NE(Get("c/_zolp/other.ini").find("Outer=1"), std::string::npos);
}

}  // namespace
