// A batch of private-profile writes leaves the lines that the same writes
// leave one call after another, in the odd cases too: twin sections and keys,
// names that fold or trim to another's, keys and entries that read as
// headers or comments, deletes of a section's last lines, blank lines before
// the next section.
#include "windows.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "ini/profile_sections.h"
#include "ini/profile_text.h"
#include "test_root.h"
#include "text/utf.h"
#include "zolp_profile_writes.h"

namespace {

// One write: a key's value (null deletes the key), a section deleted (null
// key), or a section's lines ("a=1\0b=2\0" as the call takes them).
struct Write {
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  const char16_t* entries = nullptr;
};

struct BatchCase {
  const char* name;
  const char* start;
  std::vector<Write> writes;
};

const char kTwins[] =
    "; before any section\n"
    "loose=1\n"
    "[A]\n"
    "k=1\n"
    "  K  =  2\n"
    "; k=3\n"
    "\n"
    "[b]\n"
    "x=1\n"
    "\t\n"
    "[a]\n"
    "k=late\n"
    "[Last]\n"
    "y=1";

const std::vector<BatchCase> kCases = {
    {"twin keys and sections: the first wins, its spelling stays",
     kTwins,
     {{u"a", u"K", u"9"}, {u"A", u"k", u"9"}, {u"A", u"new", u"1"}, {u"B", u"X", u"2"}, {u"b", u"z", u"3"}}},
    {"keys that trim or fold: a blank keeps a key apart, case does not",
     kTwins,
     {{u"A", u" k", u"b"}, {u"A", u"k ", u"c"}, {u"a", u"k", u"d"}, {u"Last", u"Y", nullptr}, {u"Last", u"y", u"2"}}},
    {"deletes of the last lines move where new keys go",
     "[S]\nx=1\ny=2\n\n\n[T]\nz=1\n",
     {{u"S", u"y", nullptr}, {u"S", u"n", u"1"}, {u"S", u"x", nullptr}, {u"S", u"n", nullptr}, {u"S", u"m", u"2"}}},
    {"a deleted last key behind a blank line: new keys go before the blank",
     "[S]\nx=1\n\ny=2\n\n[T]\nz=1\n",
     {{u"S", u"y", nullptr}, {u"S", u"n", u"1"}, {u"T", u"z", nullptr}, {u"T", u"w", u"2"}}},
    {"a deleted section takes its twins; a new one goes at the end",
     kTwins,
     {{u"a", nullptr, nullptr}, {u"A", u"k", u"new"}, {u"b", u"x", nullptr}, {u"missing", nullptr, nullptr}}},
    {"the last section deleted, then keys of a new one",
     kTwins,
     {{u"Last", nullptr, nullptr}, {u"New", u"a", u"1"}, {u"new", u"b", u"2"}}},
    {"keys and sections whose lines read as headers or comments",
     kTwins,
     {{u"A", u"[h", u"1"}, {u"A", u"k", u"after"}, {u"h", u"q", u"1"}, {u"A", u"; c", u"2"}, {u"A", u"; c", u"3"}, {u"S]x", u"k", u"1"}, {u"S", u"k", u"2"}, {u"S]x", u"k", u"3"}, {u" T ", u"k", u"1"}, {u"T", u"k", u"2"}}},
    {"empty keys and values, values with equals signs",
     kTwins,
     {{u"A", u"", u"1"}, {u"A", u"e", u""}, {u"A", u"e", u"a=b"}, {u"A", u"x=y", u"1"}, {u"A", u"x", u"2"}}},
    {"whole sections between keys, with headers and comments among their lines",
     kTwins,
     {{u"A", u"first", u"1"},
      {u"a", nullptr, nullptr, u"n=1\0; note\0\0m=2\0"},
      {u"A", u"later", u"2"},
      {u"b", nullptr, nullptr, u"p=1\0[Inner]\0q=2\0"},
      {u"inner", u"q", u"3"},
      {u"b", u"r", u"4"},
      {u"Fresh", nullptr, nullptr, u"f=1\0"},
      {u"fresh", u"g", u"2"}}},
    {"writes that change nothing",
     kTwins,
     {{u"A", u"k", u"1"}, {u"b", u"x", u"1"}, {u"A", u"gone", nullptr}, {u"none", nullptr, nullptr}}},
    {"an empty file", "", {{u"A", u"k", u"1"}, {u"A", u"k", nullptr}, {u"A", u"j", u"2"}, {u"B", nullptr, nullptr}}},
    {"line breaks in keys, values, names and lines start the lines the file then holds",
     "[A]\r\nk=1\r\n",
     {{u"A", u"v", u"1\n[N]\nx=1"}, {u"N", u"x", u"2"}, {u"A", u"a\r\nb", u"3"}, {u"A", u"b", u"4"}, {u"M\n[A]", u"m", u"1"}, {u"a", u"k", u"5"}, {u"P", nullptr, nullptr, u"p=1\n[Q]\r\nq=1\0"}, {u"Q", u"q", u"2"}, {u"A", u"end", u"\r"}, {u"A", u"end", u"\r"}}},
    {"text the code page lacks is stored as the code page stores it",
     "[A]\r\nk=1\r\n",
     {{u"A", u"\u0100", u"1"}, {u"A", u"\u0100", u"2"}, {u"\u0100", u"k", u"1"}, {u"\u0100", u"k", u"2"}, {u"A", u"k", u"\u4E00"}, {u"A", u"k", u"\u4E00"}, {u"B", nullptr, nullptr, u"\u0101=1\0"}, {u"B", u"\u0101", u"2"}}},
};

class ProfileBatch : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::filesystem::create_directories(rootPath("c/cfg"));
  }
  void Put(const std::string& bytes) { std::ofstream(rootPath("c/cfg/b.ini"), std::ios::binary) << bytes; }
  std::string Get() {
    std::ifstream in(rootPath("c/cfg/b.ini"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const char16_t* file = u"C:\\cfg\\b.ini";
};

TEST_F(ProfileBatch, LeavesTheBytesOfTheSingleWrites) {
  for (const BatchCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Put(c.start);
    for (const Write& w : c.writes) {
      if (w.entries) ASSERT_TRUE(WritePrivateProfileSectionW(w.section, w.entries, file));
      else ASSERT_TRUE(WritePrivateProfileStringW(w.section, w.key, w.value, file));
    }
    const std::string single = Get();
    Put(c.start);
    std::vector<ZOLP_PROFILE_WRITE> batch;
    for (const Write& w : c.writes) batch.push_back({w.section, w.key, w.value, w.entries});
    ASSERT_TRUE(ZolpWritePrivateProfileStringsW(file, nullptr, 0, batch.data(), DWORD(batch.size())));
    EXPECT_EQ(Get(), single);
  }
}

// Long mixed sequences over a small set of names, applied to the lines and to
// the sections side by side: the lines must agree after every write.
TEST(ProfileSections, AgreeWithTheLineEditsOverLongMixedSequences) {
  using namespace zolp::profile;
  const std::u16string sections[] = {u"A", u"a", u" A", u"B", u"[C", u"D]x", u"D", u"Last"};
  const std::u16string keys[] = {u"k", u"K", u" k", u"k ", u"x=y", u"x", u";c", u"[h", u"", u"y"};
  const std::u16string values[] = {u"1", u"", u"v v", u"=", u"2"};
  const std::u16string lines[] = {u"a=1", u"[X]", u"", u"; c", u"K=2", u"  k = 3", u"\t"};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    uint32_t state = seed;
    auto next = [&](uint32_t n) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % n;
    };
    Document lineDoc = Parse(kTwins, 1252);
    SectionedDocument sectioned(Parse(kTwins, 1252));
    for (int step = 0; step < 400; ++step) {
      const std::u16string& s = sections[next(8)];
      const std::u16string& k = keys[next(10)];
      bool expected, got;
      switch (uint32_t op = next(20); op < 12 ? 0 : op < 15 ? 1
                                                : op < 17   ? 2
                                                            : 3) {
        case 0:
          expected = SetValue(lineDoc, s, k, values[op % 5]);
          got = sectioned.SetValue(s, k, values[op % 5]);
          break;
        case 1:
          expected = DeleteKey(lineDoc, s, k);
          got = sectioned.DeleteKey(s, k);
          break;
        case 2:
          expected = DeleteSection(lineDoc, s);
          got = sectioned.DeleteSection(s);
          break;
        default: {
          std::vector<std::u16string> entries;
          for (uint32_t n = next(6); n > 0; --n) entries.push_back(lines[next(7)]);
          expected = ReplaceSection(lineDoc, s, entries);
          got = sectioned.ReplaceSection(s, entries);
        }
      }
      ASSERT_EQ(got, expected) << "step " << step;
      if (step % 25 == 24 || step == 399) {
        // Taking the lines empties the sections; they start again from them.
        std::string a = Serialize(lineDoc), b = Serialize(sectioned.Take());
        ASSERT_EQ(b, a) << "step " << step;
        sectioned = SectionedDocument(Parse(b, 1252));
        lineDoc = Parse(a, 1252);
      }
    }
  }
}

}  // namespace

namespace {

// Random short sequences of writes over odd names, values and lines: what
// the writes alone answer for a read of one key (or, when they leave it to
// the file, what the file answered before them) is what the read finds after
// the same writes made one by one; with the start as a base, the answer
// needs no file at all.
TEST_F(ProfileBatch, ReadsAnsweredFromTheWritesMatchTheWrittenFile) {
  const char16_t* sections[] = {u"A", u"a", u" A", u"B", u"[C", u"D]x", u"\u0100", u"Last", u"New"};
  const char16_t* keys[] = {u"k", u"K", u" k", u"x=y", u"x", u";c", u"[h", u"", u"y", u"\u0101"};
  const char16_t* values[] = {u"1", u"", u" v v ", u"\"q\"", u"a\nb", u"[N]", u"\u4E00"};
  const char16_t* entries[] = {u"k=7\0", u"; c\0y = 2\0", u"x\0[X]\0k=1\0", u"K=\u00E9\0"};
  int answered = 0, fromFile = 0, writeFirst = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    uint32_t state = seed;
    auto next = [&](uint32_t n) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % n;
    };
    Put(kTwins);
    std::vector<ZOLP_PROFILE_WRITE> writes;
    for (uint32_t n = 1 + next(6); n > 0; --n) {
      const char16_t* s = sections[next(9)];
      switch (next(8)) {
        case 0: writes.push_back({s, nullptr, nullptr, nullptr}); break;
        case 1: writes.push_back({s, keys[next(10)], nullptr, nullptr}); break;
        case 2: writes.push_back({s, nullptr, nullptr, entries[next(4)]}); break;
        default: writes.push_back({s, keys[next(10)], values[next(7)], nullptr});
      }
    }
    struct Read {
      const char16_t *section, *key;
      DWORD how;
      std::u16string text;
    };
    std::vector<Read> reads;
    for (int r = 0; r < 8; ++r) {
      Read read{sections[next(9)], keys[next(10)], 0, {}};
      WCHAR text[64] = {};
      DWORD copied = 0;
      read.how = ZolpGetPrivateProfileStringAfterW(nullptr, 0, writes.data(), DWORD(writes.size()), read.section,
                                                   read.key, u"dflt", text, 64, &copied);
      if (read.how == ZOLP_PROFILE_FROM_FILE) GetPrivateProfileStringW(read.section, read.key, u"dflt", text, 64, file);
      read.text = text;
      // With the start as the base the writes answer, or leave it to the written file.
      WCHAR based[64] = {};
      const DWORD how = ZolpGetPrivateProfileStringAfterW(kTwins, DWORD(sizeof kTwins - 1), writes.data(),
                                                          DWORD(writes.size()), read.section, read.key, u"dflt",
                                                          based, 64, &copied);
      EXPECT_NE(how, DWORD(ZOLP_PROFILE_FROM_FILE));
      if (how == ZOLP_PROFILE_ANSWERED && read.how != ZOLP_PROFILE_WRITE_FIRST) {
        EXPECT_EQ(std::u16string(based), read.text);
      }
      reads.push_back(read);
    }
    for (const ZOLP_PROFILE_WRITE& w : writes) {
      if (w.lpEntries) ASSERT_TRUE(WritePrivateProfileSectionW(w.lpAppName, w.lpEntries, file));
      else ASSERT_TRUE(WritePrivateProfileStringW(w.lpAppName, w.lpKeyName, w.lpString, file));
    }
    for (const Read& read : reads) {
      (read.how == ZOLP_PROFILE_ANSWERED ? answered : read.how == ZOLP_PROFILE_FROM_FILE ? fromFile
                                                                                         : writeFirst)++;
      if (read.how == ZOLP_PROFILE_WRITE_FIRST) continue;
      WCHAR text[64] = {};
      GetPrivateProfileStringW(read.section, read.key, u"dflt", text, 64, file);
      EXPECT_EQ(std::u16string(text), read.text) << zolp::Utf16ToUtf8(read.section) << " / "
                                                 << zolp::Utf16ToUtf8(read.key);
    }
  }
  // The sequences reach all three answers.
  EXPECT_GT(answered, 0);
  EXPECT_GT(fromFile, 0);
  EXPECT_GT(writeFirst, 0);
}

}  // namespace

namespace {

// A UTF-16 file whose last byte is odd: a read before a write, a read answered
// from the writes with the file as base, and a read after the write find the
// same, whatever that byte is (a letter, a line feed, a control character
// after a header).
TEST_F(ProfileBatch, AnOddLastByteReadsTheSameBeforeAndAfterARewrite) {
  struct OddCase {
    const char* name;
    std::string bytes;
    const char16_t* section;
    const char16_t* key;
  };
  const std::string bom("\xFF\xFE", 2);
  auto units = [](std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += {char(c & 0xFF), char(c >> 8)};
    return out;
  };
  const OddCase cases[] = {
      {"a letter ends the last value", bom + units(u"[S]\r\nk=1") + "x", u"S", u"k"},
      {"a line feed ends the last line", bom + units(u"[S]\r\nk=1") + "\n", u"S", u"k"},
      {"a control character ends a header", bom + units(u"[\b") + "\x03", u"\b\x03", u"Key"},
      {"a control character ends a header, read by its first part", bom + units(u"[\b") + "\x03", u"\b", u"Key"},
  };
  for (const OddCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.bytes);
    WCHAR before[64] = {}, based[64] = {}, after[64] = {};
    GetPrivateProfileStringW(c.section, c.key, u"dflt", before, 64, file);
    const ZOLP_PROFILE_WRITE writes[] = {{c.section, u"other", u"2", nullptr}};
    DWORD copied = 0;
    ASSERT_EQ(ZolpGetPrivateProfileStringAfterW(c.bytes.data(), DWORD(c.bytes.size()), writes, 1, c.section,
                                                c.key, u"dflt", based, 64, &copied),
              DWORD(ZOLP_PROFILE_ANSWERED));
    ASSERT_TRUE(WritePrivateProfileStringW(c.section, u"other", u"2", file));
    GetPrivateProfileStringW(c.section, c.key, u"dflt", after, 64, file);
    EXPECT_EQ(std::u16string(after), std::u16string(before));
    EXPECT_EQ(std::u16string(based), std::u16string(after));
    // The other key is where the read finds it.
    GetPrivateProfileStringW(c.section, u"other", u"dflt", after, 64, file);
    EXPECT_EQ(std::u16string(after), u"2");
  }
}

}  // namespace

namespace {

// What the pending writes alone say about a read of [S] k: the key's own
// value, the default, the file (nothing pending touches the key), or the
// file after the writes (a write could move a line or a section). A read
// answered needlessly late costs a rewrite; one answered too early is wrong.
TEST_F(ProfileBatch, PendingWritesGiveTheSameVerdictForEachShape) {
  struct VerdictCase {
    const char* name;
    std::vector<Write> writes;
    DWORD how;
    const char16_t* text;  // the answer, when answered
  };
  const VerdictCase cases[] = {
      {"the key's value, quotes off", {{u"S", u"k", u"\"v\""}}, ZOLP_PROFILE_ANSWERED, u"v"},
      {"the last write of the key wins, case folded", {{u"S", u"k", u"1"}, {u"s", u"K", u"2"}}, ZOLP_PROFILE_ANSWERED, u"2"},
      {"writes of other sections and keys are passed over", {{u"S", u"k", u"1"}, {u"T", u"k", u"2"}, {u"S", u"j", u"3"}}, ZOLP_PROFILE_ANSWERED, u"1"},
      {"nothing pending names the key", {{u"S", u"j", u"1"}, {u"T", nullptr, nullptr}}, ZOLP_PROFILE_FROM_FILE, nullptr},
      {"a value the code page has", {{u"S", u"k", u"\u00E9 "}}, ZOLP_PROFILE_ANSWERED, u"\u00E9"},
      {"a value the code page lacks, of another key", {{u"S", u"j", u"\u4E00"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"a value on two lines", {{u"T", u"j", u"a\nb"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"a key that trims to the key", {{u"S", u" k", u"1"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"a key that splits to the key", {{u"S", u"k=x", u"1"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"a key that splits to another name", {{u"S", u"j=k", u"1"}}, ZOLP_PROFILE_FROM_FILE, nullptr},
      {"a key written as a comment", {{u"S", u" ;k", u"1"}}, ZOLP_PROFILE_FROM_FILE, nullptr},
      {"a key of blanks alone", {{u"S", u" \t", u"1"}}, ZOLP_PROFILE_FROM_FILE, nullptr},
      {"a key that opens a section", {{u"T", u"\t[k", u"1"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"a section with a blank at its end", {{u"T ", u"j", u"1"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"a section with a closing bracket", {{u"T]x", u"j", u"1"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"a section the code page lacks", {{u"\u4E00", u"j", u"1"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"the section deleted", {{u"S", u"k", u"1"}, {u"S", nullptr, nullptr}}, ZOLP_PROFILE_ANSWERED, u"dflt"},
      {"the key deleted", {{u"S", u"k", u"1"}, {u"S", u"K", nullptr}}, ZOLP_PROFILE_ANSWERED, u"dflt"},
      {"the section's lines: their first key line", {{u"S", u"k", u"1"}, {u"S", nullptr, nullptr, u"; k=0\0 K = 'q' \0k=2\0"}}, ZOLP_PROFILE_ANSWERED, u"q"},
      {"the section's lines without the key", {{u"S", u"k", u"1"}, {u"S", nullptr, nullptr, u"j=1\0"}}, ZOLP_PROFILE_ANSWERED, u"dflt"},
      {"another section's lines, one a header", {{u"S", u"k", u"1"}, {u"T", nullptr, nullptr, u"j=1\0 [X]\0"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
      {"another section's lines, one the code page lacks", {{u"T", nullptr, nullptr, u"j=\u4E00\0"}}, ZOLP_PROFILE_WRITE_FIRST, nullptr},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ZOLP_PROFILE_WRITE> writes;
    for (const Write& w : c.writes) writes.push_back({w.section, w.key, w.value, w.entries});
    WCHAR text[64] = {};
    DWORD copied = 0;
    ASSERT_EQ(ZolpGetPrivateProfileStringAfterW(nullptr, 0, writes.data(), DWORD(writes.size()), u"S", u"k", u"dflt",
                                                text, 64, &copied),
              c.how);
    if (c.text) {
      EXPECT_EQ(std::u16string(text), c.text);
    }
  }
}

}  // namespace
