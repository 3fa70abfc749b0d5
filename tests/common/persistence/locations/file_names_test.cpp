// File-name parsing and the extension rules of settings-file copies.
#include <gtest/gtest.h>
#include <string>
#include "persistence/locations/settings_locations.h"

// Runs the path helpers on literal strings: a table pairs each path with its expected name,
// extension, two counts and short-extension answer, and single checks cover null and absolute
// paths. The second test writes changed extensions into caller-owned buffers, including one that
// is also the source.
TEST(FileNames, ParsingFromTable) {
  struct Row {
    const char16_t* path;
    const char16_t* name;
    const char16_t* ext;
    DWORD extCount;
    DWORD stemCount;
    int shortExt;
  } rows[] = {
      {u"C:\\d\\user.zsd", u"user.zsd", u"zsd", 3, 4, 1},
      {u"C:\\d.x\\noext", u"noext", u"noext", 0, 5, 0},
      {u"C:\\d\\a.b.html", u"a.b.html", u"html", 4, 1, 0},
      {u"C:\\d\\.zsd", u".zsd", u"zsd", 3, 0, 0},
      {u"C:\\d\\", u"", u"C:\\d\\", 0, 0, 0},
      {u"bare.ini", u"bare.ini", u"ini", 3, 4, 1},
  };
  for (const Row& r : rows) {
    // Starting both counts at 99 shows up a helper that never writes its output, since 0 is a
    // valid answer in several rows.
    DWORD ext = 99, stem = 99;
    EXPECT_EQ(std::u16string(FindFileName(r.path)), r.name);
    // A path without an extension still yields a non-null, non-empty pointer, so only the count of
    // 0 tells the caller there is none.
    EXPECT_EQ(std::u16string(FindFileExtension(r.path, &ext)), r.ext);
    EXPECT_EQ(ext, r.extCount);
    FindFileStem(r.path, &stem);
    EXPECT_EQ(stem, r.stemCount);
    EXPECT_EQ(HasShortExtension(r.path), r.shortExt);
  }
  EXPECT_EQ(FindFileName(nullptr), nullptr);
  EXPECT_EQ(IsAbsolutePath(u"c:\\x"), 1);
  EXPECT_EQ(IsAbsolutePath(u"\\\\srv\\x"), 1);
  EXPECT_EQ(IsAbsolutePath(u"c:x"), 0);
  EXPECT_EQ(IsAbsolutePath(u"\\x"), 0);
}

TEST(FileNames, ExtensionReplacement) {
  WCHAR out[MAX_PATH];
  EXPECT_EQ(std::u16string(SetSettingFileExtension(out, u"C:\\d\\user.zsq", MAX_PATH)), u"C:\\d\\user.zsd");
  EXPECT_EQ(std::u16string(SetQualityFileExtension(out, u"C:\\d\\user.zsd", MAX_PATH)), u"C:\\d\\user.zsq");
  // A name without "." is replaced as a whole.
  EXPECT_EQ(std::u16string(ReplaceFileExtension(out, u"C:\\d\\user", u"zsr", MAX_PATH)), u"C:\\d\\zsr");
  EXPECT_EQ(SetSettingFileExtension(out, u"", MAX_PATH), nullptr);
  EXPECT_EQ(SetSettingFileExtension(out, nullptr, MAX_PATH), nullptr);
  // In place, and never beyond the capacity.
  WCHAR same[MAX_PATH] = u"x.abcdef";
  EXPECT_EQ(std::u16string(ReplaceFileExtension(same, same, u"zsd", MAX_PATH)), u"x.zsd");
  // "ab.zsd" needs 7 units with its terminator and only 5 exist. The q filling proves that the
  // refusal empties the buffer.
  WCHAR small[5] = {u'q', u'q', u'q', u'q', 0};
  EXPECT_EQ(ReplaceFileExtension(small, u"ab.c", u"zsd", 5), nullptr);
  EXPECT_EQ(small[0], 0);
}
