// Settings packages: codes, names, a whole export, failures, and removal of
// a package by its list file.
#include <gtest/gtest.h>
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "settings/fields/field_ids.h"
#include "ui64/install/settings_packages.h"
#include "ui_fixture.h"

namespace {

// Exports a printer's settings as a package of files and takes the package away again, checking
// names, contents and failures on the way. Prepared writes the printer's INI with its preset,
// quality and free-size entries. MakeExportPackagePath then chooses the main file's path, and
// ExportSettingsPackage writes the package and replaces that path with the list file's.
// RemoveSettingsPackage starts from the settings file's name and finds the package through the
// list file, so the list file's contents decide what may be deleted.
class PackagesTest : public UiPrinterTest {
 protected:
  // The context is made before the counts and lists are written, so the export has to take them
  // from the INI. Ten free sizes are what a successful export needs; a test passes fewer to make
  // it fail.
  SettingsContext* Prepared(int presets, int qualities, int freeSizes = 10) {
    CreateDirectoryW(u"C:\\_zolp", nullptr);
    SettingsContext* c = Context(Open(), 2);
    SetOptionValue(c, kField_zdmLanguageID, 1);  // the "us" sections
    const WCHAR* ini = GetUserSettingsIniPath(c);
    WCHAR key[32], value[64];
    wsprintfW(value, u"%d", presets);
    WritePrivateProfileStringW(kPrinter, u"Count", value, ini);
    for (int i = 0; i < presets; ++i) {
      wsprintfW(value, u"C:\\_zolp\\user%04d.zst", i);
      wsprintfW(key, u"PresetList%d", i);
      WritePrivateProfileStringW(kPrinter, key, value, ini);
      // `value` still holds the preset's path here, so this write creates the preset file itself,
      // while the lines around it only register it in the INI. Keep it before `value` is used for
      // anything else.
      WritePrivateProfileStringW(kPrinter, u"zdmScaleH", u"100", value);
      wsprintfW(key, u"PresetList%dName", i);
      WritePrivateProfileStringW(kPrinter, key, u"Mine", ini);
    }
    wsprintfW(value, u"%d", qualities);
    WritePrivateProfileStringW(kPrinter, u"QualityCount", value, ini);
    for (int i = 0; i < qualities; ++i) {
      // Quality lists get a path but no name key, which is why the export test expects an empty
      // `qualityname`.
      wsprintfW(value, u"C:\\_zolp\\q%d.zsq", i);
      wsprintfW(key, u"QualityList%d", i);
      WritePrivateProfileStringW(kPrinter, key, value, ini);
      WritePrivateProfileStringW(kPrinter, u"zdmDstResolutionW", u"600", value);
    }
    for (int i = 0; i < freeSizes; ++i) {
      // The "us" at the end goes with the language set above; slots are numbered from 0, so ten of
      // them end at FreeSize9us.
      wsprintfW(key, u"FreeSize%dus", i);
      WritePrivateProfileStringW(key, u"wdmFreeSizeWidth", u"9921", ini);
    }
    return c;
  }
  // A missing key and an empty value both come back as an empty text.
  static std::u16string Read(const std::u16string& file, const char16_t* section, const char16_t* key) {
    WCHAR text[300] = {};
    GetPrivateProfileStringW(section, key, u"", text, 300, file.c_str());
    return text;
  }
};

TEST(PackageCodeTest, CarriesBorrowsAndTimes) {
  struct Case {
    const char16_t* before;
    const char16_t* after;
  };
  // Codes count in base 36 with digits 0-9 and then A-Z. In "00000Z" the last digit is 35, so
  // adding one sets it to 0 and carries, giving "000010". The highest code wraps to all zeros, and
  // the decrement must undo each step, the wrap included.
  const Case cases[] = {{u"00000Z", u"000010"}, {u"0000ZZ", u"000100"}, {u"ZZZZZZ", u"000000"}, {u"000009", u"00000A"}, {u"A0000Z", u"A00010"}};
  for (const Case& k : cases) {
    std::u16string code = k.before;
    IncrementPackageFileCode(code.data());
    EXPECT_EQ(code, k.after);
    DecrementPackageFileCode(code.data());
    EXPECT_EQ(code, k.before);
  }
  // The third field of SYSTEMTIME is the day of the week, so this reads 1970, January, Thursday,
  // the 1st, at midnight.
  SYSTEMTIME epoch{1970, 1, 4, 1, 0, 0, 0, 0};
  WCHAR code[7];
  FormatTimeCode(ComputeTimeCodeSeconds(epoch), code);
  EXPECT_EQ(std::u16string(code), u"000000");
  // 36 seconds are one times 36 and no rest, hence "000010".
  epoch.wSecond = 36;
  FormatTimeCode(ComputeTimeCodeSeconds(epoch), code);
  EXPECT_EQ(std::u16string(code), u"000010");
}

TEST_F(PackagesTest, ExportWithTwoPresetsAndAQualityList) {
  SettingsContext* c = Prepared(2, 1);
  WCHAR package[MAX_PATH] = {};
  ASSERT_EQ(MakeExportPackagePath(u"C:\\Users\\a.b.zsd", package, c), 1);
  // Kept as a copy because the export overwrites `package` with the list file's path.
  std::u16string main = package;
  EXPECT_EQ(main.substr(0, 14), u"C:\\_zolp\\zolp\\");
  std::u16string name = main.substr(main.find_last_of(u'\\') + 1);
  // "Z", six code characters, one digit and ".zsb" make 1 + 6 + 1 + 4 = 12.
  ASSERT_EQ(name.size(), 12u);
  EXPECT_EQ(name[0], u'Z');
  EXPECT_EQ(name.substr(7), u"1.zsb");
  EXPECT_NE(main.find(u"a.b\\Z"), std::u16string::npos);  // the stem ends the folder's name
  CreateDirectoryW(u"C:\\Users", nullptr);
  ASSERT_EQ(ExportSettingsPackage(u"C:\\Users\\a.b.zsd", package, c), 1);
  EXPECT_EQ(std::u16string(package), u"C:\\Users\\a.b.lst");
  std::u16string code = name.substr(1, 6), quality = code;
  // Quality files carry the package's code plus one, so a package uses up two codes in a row.
  IncrementPackageFileCode(quality.data());
  std::u16string folder = main.substr(0, main.find_last_of(u'\\') + 1);
  const std::u16string list = u"C:\\Users\\a.b.lst";
  EXPECT_EQ(Read(list, u"ScenarioInstallData", u"KESTOZOLPDriverFileList"), u"1");
  EXPECT_EQ(Read(list, u"ScenarioInstallData", u"DefaultZst"), main);
  // OtherFiles counts from 1 through presets and then qualities, while the digit in a file name
  // starts at 0 for each kind. Two presets take entries 1 and 2, and the first quality file is
  // entry 3.
  EXPECT_EQ(Read(list, u"ScenarioInstallData", u"OtherFiles1"), folder + u"Z" + code + u"0.zsd");
  EXPECT_EQ(Read(list, u"ScenarioInstallData", u"OtherFiles2"), folder + u"Z" + code + u"1.zsd");
  EXPECT_EQ(Read(list, u"ScenarioInstallData", u"OtherFiles3"), folder + u"Z" + quality + u"0.zsq");
  EXPECT_EQ(Read(list, u"ScenarioInstallData", u"DriverType"), u"ZOLP");
  EXPECT_EQ(Read(main, u"us", u"NumDeficonfiles"), u"2");
  // The main file names its parts relative to %sysdir%, whereas the list file holds full paths.
  EXPECT_EQ(Read(main, u"us", u"Deficonfiles2"), u"%sysdir%Z" + code + u"1.zsd");
  EXPECT_EQ(Read(main, u"us", u"Defqualityfiles1"), u"%sysdir%Z" + quality + u"0.zsq");
  EXPECT_EQ(Read(main, u"FreeSize9us", u"wdmFreeSizeWidth"), u"9921");
  EXPECT_EQ(Read(main, u"ScenarioInstallData", u"DefaultZstName"), u"C:\\Users\\a.b.zsd");
  // The name moves from the printer's INI into the exported preset, and the values move from the
  // printer's section to the language's.
  EXPECT_EQ(Read(folder + u"Z" + code + u"1.zsd", u"us", u"setname"), u"Mine");
  EXPECT_EQ(Read(folder + u"Z" + code + u"1.zsd", u"us", u"zdmScaleH"), u"100");
  EXPECT_EQ(Read(folder + u"Z" + quality + u"0.zsq", u"us", u"qualityname"), u"");
  EXPECT_EQ(Read(u"C:\\Users\\a.b.zsd", u"ScenarioInstallData", u"DrvInst"), kModel);
  // Deleting the settings file removes its package.
  EXPECT_EQ(RemoveSettingsPackage(u"C:\\Users\\a.b.zsd"), 1);
  EXPECT_FALSE(IsFilePresent(main.c_str()));
  EXPECT_FALSE(IsFilePresent(list.c_str()));
}

TEST_F(PackagesTest, MissingFreeSizeSlotFailsWithoutListFile) {
  // Slots 0 to 8 exist and FreeSize9us is missing. The path can still be made; only the export
  // fails.
  SettingsContext* c = Prepared(0, 0, 9);
  WCHAR package[MAX_PATH] = {};
  CreateDirectoryW(u"C:\\Users", nullptr);
  ASSERT_EQ(MakeExportPackagePath(u"C:\\Users\\report.zsd", package, c), 1);
  EXPECT_EQ(ExportSettingsPackage(u"C:\\Users\\report.zsd", package, c), 0);
  EXPECT_FALSE(IsFilePresent(u"C:\\Users\\report.lst"));
  EXPECT_TRUE(DeleteFolderOfFile(package));
}

// digit(i) runs out after "Z" (i = 35): a 37th list has no file name.
// Quality file i is named by the character "0" + i or "A" + (i - 10): list
// 36 (the 37th) has none.
TEST_F(PackagesTest, ThirtySevenQualityListsHaveNoFileNames) {
  CreateDirectoryW(u"C:\\Users", nullptr);
  {
    SettingsContext* c = Prepared(0, 36);
    WCHAR package[MAX_PATH] = {};
    ASSERT_EQ(MakeExportPackagePath(u"C:\\Users\\most.zsd", package, c), 1);
    EXPECT_EQ(ExportSettingsPackage(u"C:\\Users\\most.zsd", package, c), 1);
    // With no presets, entry 36 is quality file 35, the last that has a character: "A" + 25 is
    // "Z".
    const std::u16string last = Read(u"C:\\Users\\most.lst", u"ScenarioInstallData", u"OtherFiles36");
    // On a shorter text `size() - 5` would wrap round and substr would throw.
    ASSERT_GE(last.size(), 5u);
    EXPECT_EQ(last.substr(last.size() - 5), u"Z.zsq");
  }
  // Raises the count in the same INI to 37. The other stem keeps the first export's list file out
  // of the check below.
  SettingsContext* c = Prepared(0, 37);
  WCHAR package[MAX_PATH] = {};
  ASSERT_EQ(MakeExportPackagePath(u"C:\\Users\\many.zsd", package, c), 1);
  EXPECT_EQ(ExportSettingsPackage(u"C:\\Users\\many.zsd", package, c), 0);
  EXPECT_FALSE(IsFilePresent(u"C:\\Users\\many.lst"));
}

TEST_F(PackagesTest, HostileListFileDeletesNothing) {
  CreateDirectoryW(u"C:\\Users", nullptr);
  CreateDirectoryW(u"C:\\Victim", nullptr);
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  CreateDirectoryW(u"C:\\_zolp\\zolp", nullptr);
  CreateDirectoryW(u"C:\\_zolp\\zolp\\deep", nullptr);
  CreateDirectoryW(u"C:\\_zolp\\zolp\\deep\\er", nullptr);
  // The name has the form of a real main file: "Z", the code 000001, the digit 1 and ".zsb". Only
  // its folder is wrong.
  WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\Victim\\Z0000011.zsb");
  WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\Victim\\important.doc");
  WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\_zolp\\zolp\\deep\\er\\Z0000011.zsb");
  // In turn: a well-formed name in a foreign folder, a foreign name, a package one level too deep,
  // and one straight in the package root without a folder of its own. The last is never created,
  // so only the list file's removal is checked for it.
  for (const char16_t* target : {u"C:\\Victim\\Z0000011.zsb", u"C:\\Victim\\important.doc",
                                 u"C:\\_zolp\\zolp\\deep\\er\\Z0000011.zsb", u"C:\\_zolp\\zolp\\Z0000011.zsb"}) {
    // Written anew each round, since the removal deletes the list file even when it refuses the
    // target.
    WritePrivateProfileStringW(u"ScenarioInstallData", u"DefaultZst", target, u"C:\\Users\\evil.lst");
    EXPECT_EQ(RemoveSettingsPackage(u"C:\\Users\\evil.zsd"), 1);
    EXPECT_FALSE(IsFilePresent(u"C:\\Users\\evil.lst"));
  }
  EXPECT_TRUE(IsFilePresent(u"C:\\Victim\\important.doc"));
  EXPECT_TRUE(IsFilePresent(u"C:\\Victim\\Z0000011.zsb"));
  EXPECT_TRUE(IsFilePresent(u"C:\\_zolp\\zolp\\deep\\er\\Z0000011.zsb"));
  // No list file means nothing to remove, and that counts as success.
  EXPECT_EQ(RemoveSettingsPackage(u"C:\\Users\\nothing.zsd"), 1);
}

TEST_F(PackagesTest, NoRoomForAStemRefuses) {
  SettingsContext* c = Prepared(0, 0);
  // 3 + 230 = 233 characters of the 260 in MAX_PATH, too many for the package's folders and its
  // 12-character file name to follow.
  std::u16string longFolder = u"C:\\" + std::u16string(230, u'd');
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KESTO\\ZolpDrv", &key), ERROR_SUCCESS);
  // The registry wants bytes, terminator included: (233 + 1) * 2 = 468.
  RegSetValueExW(key, u"_ZOLPDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(longFolder.c_str()),
                 DWORD((longFolder.size() + 1) * 2));
  RegCloseKey(key);
  WCHAR package[MAX_PATH] = u"x";
  EXPECT_EQ(MakeExportPackagePath(u"C:\\Users\\report.zsd", package, c), 0);
}

}  // namespace
