// Settings files over a printer with the sample description: favourites
// saved and restored across processes, the header rules, secrets kept out,
// malformed files, and the condition and disable rules that decide whether a
// file is offered.
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/condition_rules.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/user_lists.h"
#include "sample_printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

using SettingsFilesTest = SamplePrinterTest;

// Runs body in a child process; true when it exited with 0.
bool InChild(const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SettingsFilesTest, FavouritesSavedInOneProcessAreRestoredInAnother) {
  ASSERT_TRUE(InChild([&] {
    SettingsContext* other = OpenContext();
    if (!other) return false;
    SetOptionValue(other, kField_dmOrientation, 2);
    SetOptionValue(other, kField_dmCopies, 7);
    SetFieldString(other, FindFieldDescriptor(other, kField_zdmJOBPassword), u"4711");
    SetFieldString(other, FindFieldDescriptor(other, kField_wdmAuthenticationPassword), u"hunter2");
    int saved = SaveSettingsToFile(other->printer, kFile, 0, other);
    DestroySettingsContext(other, kDestroyNow);
    return saved == 1;
  }));
  std::string text = FileText();
  // Filed under the driver's name with the whole header; no secret in it.
  EXPECT_EQ(text.find("[ZOLP Office 3570]\r\nZstVersion=330\r\nZstMachine=109\r\nZstLanguage="), 0u) << text;
  EXPECT_NE(text.find("ZstOSKind="), std::string::npos);
  EXPECT_EQ(text.find("4711"), std::string::npos);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_EQ(text.find("zdmJOBPassword"), std::string::npos);

  SetOptionValue(ctx, kField_zdmPresetNo, 3);
  EXPECT_EQ(RestoreSettingsFromFile(ctx->printer, kFile, 0, ctx), 1);
  EXPECT_EQ(GetContextLastError(ctx), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmOrientation), 2u);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), 7u);
  EXPECT_EQ(int8_t(GetOptionValue(ctx, kField_zdmPresetNo)), -1);  // 255: no preset
  // The printer-level fields went to the companion file, not into the set.
  WCHAR companion[MAX_PATH] = {};
  MakeSettingsDirPath(companion, MAX_PATH, u"KQ00C172.txt", ctx);
  EXPECT_TRUE(IsFilePresent(companion));
}

TEST_F(SettingsFilesTest, HeaderRules) {
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, 0, ctx), 1);
  struct Case {
    const char* key;
    const char* value;
    DWORD lastError;
  } cases[] = {
      {"ZstLanguage", "99", 1},  // another language: nothing read
      {"ZstVersion", "320", 0},  // an older minor of the same major
      {"ZstVersion", "230", 1},  // another major
      {"ZstMachine", "110", 1},  // another model
      {"ZstMachine", "x", 1},    // not a number
  };
  const std::string saved = FileText();
  for (const Case& c : cases) {
    WriteFile(saved);
    SetKey(c.key, c.value);
    SetKey("dmCopies", "9");
    SetOptionValue(ctx, kField_dmCopies, 1);
    EXPECT_EQ(RestoreSettingsFromFile(ctx->printer, kFile, 0, ctx), 1) << c.key << "=" << c.value;
    EXPECT_EQ(GetContextLastError(ctx), c.lastError) << c.key << "=" << c.value;
    EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), c.lastError ? 1u : 9u) << c.key << "=" << c.value;
  }
  // A file that is not there reads as empty, without a header, and is not made.
  EXPECT_EQ(RestoreSettingsFromFile(ctx->printer, u"C:\\none.zst", 0, ctx), 1);
  EXPECT_EQ(GetContextLastError(ctx), 1u);
  EXPECT_FALSE(std::ifstream(rootPath("c/none.zst")).good());
  EXPECT_EQ(RestoreSettingsFromFile(ctx->printer, u"none.zst", 0, ctx), 0);  // not absolute
}

TEST_F(SettingsFilesTest, MalformedValuesAreCutIgnoredOrMissing) {
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, 0, ctx), 1);
  SetKey("zdmHFString", std::string(300, 'A'));
  SetKey("dmCopies", "5");
  std::string text = FileText();
  // An unknown key, a line without "=", and one field missing.
  text.insert(text.find("dmCopies="), "zdmNoSuchField=1\r\nnonsense\r\n");
  size_t at = text.find("\r\ndmOrientation=");
  text.erase(at, text.find("\r\n", at + 2) - at);
  WriteFile(text);
  SetOptionValue(ctx, kField_dmOrientation, 2);
  EXPECT_EQ(RestoreSettingsFromFile(ctx->printer, kFile, 0, ctx), 0);
  EXPECT_EQ(GetContextLastError(ctx), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), 5u);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmOrientation), 2u);
  EXPECT_EQ(Text(kField_zdmHFString), std::string(32, 'A'));
}

TEST_F(SettingsFilesTest, PasswordsNeverTravelWhateverTheFlags) {
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmJOBPassword), u"4711");
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmStoredPassword), u"secret");
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kTransferQuiet, ctx), 1);
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, u"C:\\other.zsd", kTransferZsdSection, ctx), 1);
  for (const std::string name : {"fav.zst", "other.zsd"}) {
    EXPECT_EQ(FileText(name).find("4711"), std::string::npos) << name;
    EXPECT_EQ(FileText(name).find("secret"), std::string::npos) << name;
  }
  // A file that carries them anyway: a restore ignores them.
  SetKey("dmCopies", "3\r\nzdmJOBPassword=1234\r\nwdmStoredPassword=pw");
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmJOBPassword), u"");
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmStoredPassword), u"");
  RestoreSettingsFromFile(ctx->printer, kFile, kTransferQuiet, ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), 3u);
  EXPECT_EQ(Text(kField_zdmJOBPassword), "");
  EXPECT_EQ(Text(kField_wdmStoredPassword), "");
}

// ---- Condition rules ----

TEST_F(SettingsFilesTest, ConditionRules) {
  // In the sample, Opt_Duplex stands for a condition that always holds and
  // Opt_HDD for none.
  struct Case {
    const char* lines;
    int expected;
  } cases[] = {
      {"", 1},
      {"ConditionOption1_0=Opt_HDD\r\n", 0},  // group 0 passes by absence
      {"ConditionOption1_0=Opt_Duplex\r\n", 1},
      {"ConditionOption0_0=Opt_HDD\r\n", 0},
      {"ConditionOption0_0=Opt_HDD\r\nConditionOption0_1=Opt_Duplex\r\n", 1},
      {"ConditionOption0_0=Opt_HDD\r\nConditionOption1_0=Opt_Duplex\r\n", 0},
      {"ConditionOption0_0=!Opt_Unknown\r\n", 0},  // "!" not applied to an unknown name
      {"ConditionOption0_0=!Opt_HDD\r\n", 1},
      {"ConditionOption0_0=Opt_HDD & Opt_Duplex | Opt_Duplex\r\n", 0},  // "&" ends early
      {"ConditionOption0_0=Opt_Duplex | Opt_HDD & Opt_HDD\r\n", 0},
      {"ConditionOption0_0=Opt_HDD | Opt_Duplex\r\n", 1},
      {"ConditionOption0_0=Opt_Duplex|Opt_HDD\r\n", 1},
      {"ConditionOption0_0=!\r\n", 1},
      {"ConditionOption0_0=\t Opt_Duplex \t&\tOpt_Duplex\r\n", 1},
  };
  for (const Case& c : cases) {
    WriteFile(std::string("[condition]\r\n") + c.lines);
    EXPECT_EQ(EvaluateConditionOptions(kFile, ctx), c.expected) << c.lines;
  }
}

TEST_F(SettingsFilesTest, DisabledForOneDriverOnly) {
  WriteFile("[disable]\r\nZOLP Office 3570=1\r\nOther Driver=0\r\n");
  EXPECT_EQ(IsSettingFileEnabled(kFile, ctx), 0);
  WriteFile("[disable]\r\nOther Driver=1\r\n");
  EXPECT_EQ(IsSettingFileEnabled(kFile, ctx), 1);
  // The filter keeps a disabled file out of the preset list; an empty title reads "NoName".
  WriteFile("[disable]\r\nZOLP Office 3570=1\r\n");
  ResetPresetList(ctx);
  AddUserSettingFile(kFile, u"", u"", 0x40, ctx);
  EXPECT_EQ(GetPresetCount(ctx), 0);
  AddUserSettingFile(kFile, u"", nullptr, 0, ctx);
  ASSERT_EQ(GetPresetCount(ctx), 1);
  WCHAR name[64] = {};
  ReadIniString(GetPrinterSection(ctx), u"PresetList0Name", u"", name, 64, GetUserSettingsIniPath(ctx));
  EXPECT_EQ(std::u16string(name), u"NoName");
}

TEST_F(SettingsFilesTest, ImportCopiesRulesAndSettingsAndKeepsTheContext) {
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, 0, ctx), 1);
  std::string text = FileText();
  // The shipped file's set lies in the language section.
  WCHAR language[16] = {};
  lstrcpynW(language, GetLanguageSection(ctx), 16);
  std::string lang(language, language + std::char_traits<char16_t>::length(language));
  text.replace(1, text.find(']') - 1, lang);
  text += "[condition]\r\nConditionOption0_0=Opt_Duplex\r\n";
  WriteFile(text);
  SetKey("dmCopies", "6\r\nReadonly=1");
  SetOptionValue(ctx, kField_dmCopies, 2);
  ImportUserSettingFile(u"C:\\copy.zsr", kFile, 0, ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_dmCopies), 2u);
  std::string copy = FileText("copy.zsr");
  EXPECT_NE(copy.find("[condition]\r\nConditionOption0_0=Opt_Duplex"), std::string::npos) << copy;
  EXPECT_NE(copy.find("dmCopies=6"), std::string::npos) << copy;
  EXPECT_NE(copy.find("Readonly=1"), std::string::npos) << copy;
}

}  // namespace
