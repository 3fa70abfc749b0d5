// Default presets: listed settings files added to the preset list with
// per-user copies, at most sixteen, once, and only from entries whose file
// name stays inside the settings folder.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/user_lists/default_presets.h"
#include "persistence/user_lists/user_lists.h"
#include "sample_printer_fixture.h"
#include "settings/context/option_helpers.h"

namespace {

// The printer-side path of the file that WriteList creates as "list.ini"; the two names must stay
// in step.
constexpr const char16_t* kList = u"C:\\list.ini";

// Each test resets the preset list first, then builds a list file and reads the outcome back from
// the user-settings INI, so the checks see what was stored and not only what was returned.
class DefaultPresets : public SamplePrinterTest {
 protected:
  // A list file with the given entries in the language section; each named
  // file exists (empty: no rules, so it passes every filter).
  void WriteList(const std::vector<std::string>& entries) {
    // The section name is narrowed character by character, which works because language codes such
    // as "us" are plain ASCII.
    std::u16string language = GetSharedSection(ctx);
    std::string text = "[" + std::string(language.begin(), language.end()) + "]\r\n";
    text += "NumDeficonfiles=" + std::to_string(entries.size()) + "\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
      // Keys count from 1 while the vector counts from 0, so entries[0] becomes Deficonfiles1, the
      // entry that is not installed.
      text += "Deficonfiles" + std::to_string(i + 1) + "=" + entries[i] + "\r\n";
      // Only the part after the last backslash names the file, so "C:\dir\.." gives "..". Without
      // a backslash, npos + 1 wraps to 0 and the whole entry is used.
      size_t slash = entries[i].rfind('\\');
      WriteFile("", entries[i].substr(slash + 1));
    }
    WriteFile(text, "list.ini");
    // InstallDefaultPresets finds the list through this key; InstallListedPresetFiles is handed
    // the path directly.
    WriteIniString(GetSettingsSectionName(ctx), u"DefaultZst", kList, GetUserSettingsIniPath(ctx));
  }
  // Adds list entries only; no file is created behind them.
  void AddPresets(int count) {
    for (int i = 0; i < count; ++i) {
      std::string name = "C:\\old" + std::to_string(i) + ".zst";
      AppendPresetListEntry(ctx, std::u16string(name.begin(), name.end()).c_str(), u"Old", u"");
    }
  }
  // The index is zero-based. Kind 0 reads the preset's path and kind 1 its display name.
  std::u16string Preset(int index, int kind = 0) {
    WCHAR key[32], value[300] = {};
    ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, index, kind), u"", value, 300,
                  GetUserSettingsIniPath(ctx));
    return value;
  }
  // The list stores the path of the per-user copy, so expected values must pass through the same
  // mapping as the listed file.
  std::u16string CopyOf(const WCHAR* file) {
    WCHAR copy[MAX_PATH] = {};
    GetUserCopyFilePath(copy, file, MAX_PATH, ctx);
    return copy;
  }
};

TEST_F(DefaultPresets, FifteenPresetsAndTwoNewFilesAddOnlyOne) {
  ResetPresetList(ctx);
  AddPresets(15);
  WriteList({"C:\\first.zsd", "C:\\new1.zsd", "C:\\new2.zsd"});
  // The first entry is passed over, new1 takes the last free slot (index 15), and new2 finds
  // sixteen presets. The call still returns 1, so the result does not tell how many were added.
  EXPECT_EQ(InstallListedPresetFiles(kList, GetSharedSection(ctx), 0xC1, ctx, 0, nullptr), 1);
  EXPECT_EQ(GetPresetCount(ctx), 16);
  EXPECT_EQ(Preset(15), CopyOf(u"C:\\new1.zsd"));
  EXPECT_EQ(Preset(15, 1), u"NoName");
}

TEST_F(DefaultPresets, InstalledOnceAndNeverTheFirstListedFile) {
  ResetPresetList(ctx);
  WriteList({"C:\\first.zsd", "C:\\second.zsd"});
  EXPECT_EQ(InstallDefaultPresets(ctx, 0), 1);
  ASSERT_EQ(GetPresetCount(ctx), 1);
  EXPECT_EQ(Preset(0), CopyOf(u"C:\\second.zsd"));
  // The second call also reports 1 but adds nothing, so a repeated start does not duplicate
  // presets.
  EXPECT_EQ(InstallDefaultPresets(ctx, 0), 1);
  EXPECT_EQ(GetPresetCount(ctx), 1);
}

TEST_F(DefaultPresets, EmptyListsAndMissingListsChangeNothing) {
  ResetPresetList(ctx);
  AddPresets(2);
  WriteList({});
  // With 0xC1 an empty list keeps the two presets; the same call with 0x1 below clears them, so
  // the difference lies in the 0xC0 bits.
  EXPECT_EQ(InstallListedPresetFiles(kList, GetSharedSection(ctx), 0xC1, ctx, 0, nullptr), 1);
  EXPECT_EQ(GetPresetCount(ctx), 2);
  // Registering alone starts a new list.
  EXPECT_EQ(InstallListedPresetFiles(kList, GetSharedSection(ctx), 0x1, ctx, 0, nullptr), 1);
  EXPECT_EQ(GetPresetCount(ctx), 0);
  // No list file named: nothing to install, the presets stay.
  AddPresets(1);
  WriteIniString(GetSettingsSectionName(ctx), u"DefaultZst", u"", GetUserSettingsIniPath(ctx));
  EXPECT_EQ(InstallDefaultPresets(ctx, 0), 0);
  EXPECT_EQ(GetPresetCount(ctx), 1);
}

TEST_F(DefaultPresets, EntriesThatLeaveTheSettingsFolderAreSkipped) {
  ResetPresetList(ctx);
  WriteList({"C:\\first.zsd", "C:\\dir\\..", "C:\\dir\\.", "C:\\x/../../evil.zsd", "C:\\good.zsd"});
  // The first entry is passed over by position; the next three have ".", ".." or a path with
  // forward slashes after their last backslash. Only good.zsd is left, so it becomes preset 0.
  EXPECT_EQ(InstallListedPresetFiles(kList, GetSharedSection(ctx), 0xC1 | 0x20, ctx, 0, nullptr), 1);
  ASSERT_EQ(GetPresetCount(ctx), 1);
  EXPECT_EQ(Preset(0), CopyOf(u"C:\\good.zsd"));
}

TEST_F(DefaultPresets, ADisabledFileIsNotAdded) {
  ResetPresetList(ctx);
  WriteList({"C:\\first.zsd", "C:\\off.zsd"});
  // Must follow WriteList, which creates every listed file empty and would wipe this rule.
  WriteFile("[disable]\r\nZOLP Office 3570=1\r\n", "off.zsd");
  EXPECT_EQ(InstallListedPresetFiles(kList, GetSharedSection(ctx), 0xC1, ctx, 0, nullptr), 1);
  EXPECT_EQ(GetPresetCount(ctx), 0);
}

}  // namespace
