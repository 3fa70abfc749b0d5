// Which characters of a text the ANSI code page lacks: the one question the
// dialogs and the host tool ask before a typed text goes into the settings
// files or a job.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include "settings/text/ansi_text.h"
#include "test_root.h"

namespace {

class AnsiLacks : public MachineRootTest {
 protected:
  void SetAcp(int acp) { std::ofstream(rootPath("machine.ini")) << "[locale]\nACP=" << acp << "\n"; }
};

TEST_F(AnsiLacks, EachLackedCharacterOnceInTheOrderItComes) {
  struct Case {
    int acp;
    const char16_t* text;
    const char16_t* lacked;
  };
  const Case cases[] = {
      {1252, u"", u""},
      {1252, u"Office A4", u""},
      {1252, u"Caf\u00E9 \u00C0 la \u00BD", u""},  // é, À, ½ are in 1252
      {1252, u"\u65E5\u672C", u"\u65E5\u672C"},
      {1252, u"\u65E5\u672C\u8A9E \u65E5\u672C", u"\u65E5\u672C\u8A9E"},
      {1252, u"Pre\u0101set", u"\u0101"},        // no best-fit "a" in its place
      {1252, u"x\U0001F600y", u"\U0001F600"},    // a surrogate pair is one character
      {1252, u"?", u""},                         // the default character typed is kept
      {932, u"\u65E5\u672C\u8A9E", u""},
      {932, u"Caf\u00E9", u"\u00E9"},
  };
  for (const Case& c : cases) {
    SetAcp(c.acp);
    EXPECT_EQ(CharactersAnsiLacks(c.text), std::u16string(c.lacked)) << c.acp;
  }
  EXPECT_EQ(CharactersAnsiLacks(nullptr), u"");
}

}  // namespace
