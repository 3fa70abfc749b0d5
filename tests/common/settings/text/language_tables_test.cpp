// Language codes, decimal commas and the charset of the ANSI code page.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include "bare_context.h"
#include "settings/fields/field_ids.h"
#include "settings/text/language_tables.h"
#include "test_root.h"

// Checks the lookups between language ids, two-letter codes and help file names, and the charset
// code that belongs to the ANSI code page. The language tests set zdmLanguageID in a BareContext
// and read the answers through it. The charset test rewrites machine.ini before it asks, since the
// code page comes from there.
TEST(LanguageTables, CodesIdsAndDecimalCommas) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  struct Case {
    uint32_t id;
    const char16_t* code;
    bool comma;
  };
  const Case cases[] = {
      {15, u"ru", true},
      {19, u"us", false},
      {4, u"gm", true},
      {1, u"us", false},
      {20, u"tr", false},
      {21, u"ca", false},
      {2, u"cz", true},
      {17, u"ct", false},
  };
  for (const Case& c : cases) {
    SetOptionValue(ctx, kField_zdmLanguageID, c.id);
    EXPECT_EQ(std::u16string(GetLanguageCode(ctx)), c.code) << c.id;
    EXPECT_EQ(UsesDecimalComma(ctx), c.comma) << c.id;
  }
  // 0 is a real id here, that of jp, and not a failure. Unknown and null codes answer 1, the id of
  // us.
  EXPECT_EQ(GetLanguageIdOfCode(u"JP"), 0);
  EXPECT_EQ(GetLanguageIdOfCode(u"xx"), 1);
  EXPECT_EQ(GetLanguageIdOfCode(nullptr), 1);
  EXPECT_TRUE(IsKnownLanguageId(21));
  EXPECT_FALSE(IsKnownLanguageId(19));
  uint16_t sub = 9;
  // The result is the Windows primary language id, 4 for Chinese and 9 for English, with the
  // sublanguage stored through the pointer, which may be null.
  EXPECT_EQ(FindLanguageEntry(17, &sub), 0x04);
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(FindLanguageEntry(1, &sub), 0x09);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(FindLanguageEntry(19, nullptr), 0);
  struct File {
    const char16_t* name;
    uint16_t id;
    const char16_t* section;
  };
  // The two letters before the extension decide, in either case. The unknown "gr", a name too
  // short for a code and a dot in a directory name all fall back to us.
  const File files[] = {
      {u"C:\\help\\ZOLPHLPgm.chm", 4, u"gm"},
      {u"C:\\help\\ZOLPHLPgr.chm", 1, u"us"},
      {u"C:\\help.d\\x", 1, u"us"},
      {u"C:\\help\\a.chm", 1, u"us"},
      {u"C:\\help\\ZOLPHLPKR.chm", 18, u"kr"},
  };
  for (const File& f : files) {
    EXPECT_EQ(GetLanguageCodeOfFileName(f.name, ctx), f.id);
    EXPECT_EQ(std::u16string(GetInitialLanguageSection(f.name, ctx)), f.section);
  }
  EXPECT_EQ(GetLanguageCodeOfFileName(nullptr, ctx), 1);
}

class Charsets : public MachineRootTest {
 protected:
  void SetAcp(int acp) { std::ofstream(rootPath("machine.ini")) << "[locale]\nACP=" << acp << "\n"; }
};

TEST_F(Charsets, CodeOfTheAnsiCodePage) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  struct Case {
    int acp;
    uint32_t code;
  };
  const Case cases[] = {{1252, 2}, {932, 1}, {1251, 5}, {949, 13}};
  for (const Case& c : cases) {
    SetAcp(c.acp);
    EXPECT_EQ(GetCharsetCodeOfAnsiCodePage(), c.code) << c.acp;
  }
  SetAcp(932);
  // Code page 932 has code 1. With argument 2 it goes to the password field, and the user name
  // field stays 0.
  SetAuthenticationCharsets(ctx, 2);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmAuthUserNameCharSet), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmAuthPasswordCharSet), 1u);
}
