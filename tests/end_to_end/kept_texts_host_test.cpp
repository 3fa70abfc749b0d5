// Texts a person types into the sheets' dialogs that the settings files or
// the job keep in the ANSI code page (1252 on the test machine): kept as
// typed when the code page holds them, else refused by name with the dialog
// still open and nothing stored; and a document name the job cannot carry
// told as the job prints it.
#include <windows.h>
#include <fstream>
#include <string>
#include "host_run.h"
#include "test_root.h"

namespace {

constexpr char kRefused[] = "The characters \"\xE6\x97\xA5\xE6\x9C\xAC\" cannot be kept";  // 日本
constexpr const WCHAR* kUserSettings = u"C:\\_zolp\\KQ5CE170.ini";

class KeptTexts : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
  }
  HostRun Sheet(const std::string& steps) {
    const std::string path = root() + "/script.txt";
    std::ofstream(path) << steps;
    return Host({"ui", "Office", "--script", path}, env_);
  }
  std::string UserSettingsBytes() { return ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini")); }
  static std::u16string Setting(const WCHAR* section, const WCHAR* key) {
    WCHAR value[1025] = {};
    GetPrivateProfileStringW(section, key, u"", value, 1025, kUserSettings);
    return value;
  }
};

// Each dialog's text typed as 日本: its OK (or the step that would store it)
// tells the characters, the dialog stays for a correction and its Cancel
// ends it; the user-settings file is as it was, byte for byte.
TEST_F(KeptTexts, TextsTheCodePageLacksAreRefusedByNameAndNothingIsStored) {
  struct Case {
    const char* what;
    const char* steps;
  };
  const Case cases[] = {
      {"preset name",
       "page 0\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype 日本\nclick 1032 1\nanswer ok\n"
       "click 1032 2\ncancel\ncancel\n"},
      {"stamp name", "page 2\nclick 2091\nmouse left 2310\ntype 日本\nclick 1022 1\nanswer ok\nclick 1022 2\ncancel\n"},
      {"stamp text",
       "page 2\nclick 2091\nmouse left 2310\ntype Mark\nmouse left 2312\nkey ctrl+a\ntype 日本\nclick 1022 1\n"
       "answer ok\nclick 1022 2\ncancel\n"},
      {"overlay name",
       "page 2\nclick 2088\nclick 2407\nmouse left 2584\ntype 日本\nmouse left 2586\ntype C:\\Letterhead.zpo\n"
       "click 1037 1\nanswer ok\nclick 1037 2\ncancel\n"},
      {"custom size name",
       "page 6\nclick 4014\nlist 2364 data 109\nclick 1017 2365\nkey ctrl+a\ntype 日本\nclick 1017 1\nanswer ok\n"
       "click 1017 2\ncancel\n"},
      {"custom size name, another size chosen",
       "page 6\nclick 4014\nlist 2364 data 109\nclick 1017 2365\nkey ctrl+a\ntype 日本\nlist 2364 data 110\n"
       "answer ok\nclick 1017 2\ncancel\n"},
      {"user quality name",
       "page 5\nclick 2133\nlist 2134 data 138\nclick 2136\nok\nclick 1033 2455\nkey ctrl+a\ntype 日本\n"
       "click 1033 1\nanswer ok\nclick 1033 2\ncancel\ncancel\n"},
      {"header and footer text",
       "page 2\nclick 2602\nclick 2607\nclick 4018\ncombo 2665 text Own Text\nmouse left 2667\ntype 日本\n"
       "click 1039 1\nanswer ok\nclick 1039 2\nclick 1024 2\ncancel\n"},
      {"copy-protection text",
       "page 2\nclick 2632\nclick 2633\nmouse left 4020\ntype 日本\nclick 4017 1\nanswer ok\nclick 4017 2\ncancel\n"},
      {"preset name in Preset Maintenance",
       "page 0\nclick 2002\nlist 2139 data 120\nclick 1007 2145\nkey ctrl+a\ntype 日本\nclick 1007 2146\nanswer ok\n"
       "key ctrl+a\ntype Two-Sided\nclick 1007 8\ncancel\n"},
      {"preset comment in Preset Maintenance",
       "page 0\nclick 2002\nlist 2139 data 120\nclick 1007 2146\nkey ctrl+a\ntype 日本\nclick 1007 2145\nanswer ok\n"
       "key ctrl+a\ntype Both sides of the sheet, bound on the long edge.\nclick 1007 8\ncancel\n"},
      {"user ID on the sheet's page", "page 6\nmouse left 2241\ntype 日本\nok\nanswer ok\ncancel\n"},
      {"user ID, then a preset saved with it",
       "page 6\nmouse left 2241\ntype 日本\npage 0\nclick 2003\nclick 11111\nanswer ok\ncancel\ncancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = UserSettingsBytes();
    const HostRun run = Sheet(c.steps);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find(kRefused), std::string::npos) << run.output;
    EXPECT_TRUE(UserSettingsBytes() == before) << "the user settings changed";
  }
}

// A preset's comment typed in Preset Maintenance with a character the code
// page lacks (Ω), and its box left each way a person leaves it: the refusal
// is told once, the dialog stays on the preset picked with the focus back in
// the box and its text selected (the letter typed next replaces it whole),
// and nothing is stored: the user settings and the preset's file are as they
// were, byte for byte. The script then ends with the dialog open, where the
// person would correct the comment.
TEST_F(KeptTexts, ARefusedPresetCommentIsStoredByNoWayOutOfItsBox) {
  struct Case {
    const char* what;
    const char* leave;
  } cases[] = {
      {"another box", "click 1007 2145\n"},
      {"Tab", "key tab\n"},
      {"a button (Move Down)", "click 1007 2144\n"},
      {"Close", "click 1007 8\n"},
      {"Enter", "key enter\n"},
      {"another preset chosen", "list 2139 data 121\n"},
  };
  const std::string presetFile = rootPath("c/_zolp/KQ5CP02.zsr");  // Two-Sided's, picked by its list value 120
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = UserSettingsBytes(), fileBefore = ReadTextOf(presetFile);
    const HostRun run = Sheet(std::string("page 0\nclick 2002\nlist 2139 data 120\nclick 1007 2146\nkey ctrl+a\n"
                                          "type Ωmega\n") +
                              c.leave + "answer ok\ntype X\n");
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("the script ended with a dialog still open: UI stuck at a dialog \"Preset Maintenance\""),
              std::string::npos)
        << run.output;
    size_t told = 0;
    for (size_t at = 0; (at = run.output.find("The characters \"Ω\" cannot be kept", at)) != std::string::npos;
         ++at)
      ++told;
    EXPECT_EQ(told, 1u) << run.output;
    EXPECT_NE(run.output.find("Edit #2145 \"Two-Sided\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Edit #2146 \"X\""), std::string::npos) << run.output;
    EXPECT_TRUE(UserSettingsBytes() == before) << "the user settings changed";
    EXPECT_TRUE(ReadTextOf(presetFile) == fileBefore) << "the preset's file changed";
  }
}

// é is in 1252: a preset and a stamp named with it are kept as typed.
TEST_F(KeptTexts, TextsTheCodePageHoldsAreKeptAsTyped) {
  const int presets = GetPrivateProfileIntW(u"Office", u"Count", 0, kUserSettings);
  HostRun run = Sheet("page 0\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Café\nclick 1032 1\nok\n");
  ASSERT_EQ(run.code, 0) << run.output;
  const std::u16string key = u"PresetList" + std::u16string(1, char16_t(u'0' + presets)) + u"Name";
  EXPECT_EQ(Setting(u"Office", key.c_str()), u"Caf\u00E9");
  const int stamps = GetPrivateProfileIntW(u"us", u"StampCount", 0, kUserSettings);
  run = Sheet("page 2\nclick 2091\nmouse left 2310\ntype Café\nmouse left 2312\nkey ctrl+a\ntype Voilà\nclick 1022 1\nok\n");
  ASSERT_EQ(run.code, 0) << run.output;
  const std::u16string section = u"Stamp" + std::u16string(1, char16_t(u'0' + stamps)) + u"us";
  EXPECT_EQ(Setting(section.c_str(), u"wdmWmCharName"), u"Caf\u00E9");
}

// The job names its document in the code page: a name it lacks prints, and
// the host tool says what the job carries in its place.
TEST_F(KeptTexts, ADocumentNameTheJobCannotCarryIsToldAsPrinted) {
  const std::string out = root() + "/job.zolp";
  HostRun run = Host({"print", "Office", "--pages", "1", "--document", "日本 report", "-o", out}, env_);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("note: the job cannot carry the characters 日本 of the document name in the printer's "
                            "code page (1252): it names the job \"?? report\""),
            std::string::npos)
      << run.output;
  run = Host({"print", "Office", "--pages", "1", "--document", "Café report", "-o", out}, env_);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.find("note:"), std::string::npos) << run.output;
}

}  // namespace
