// Favourite files and list entries: the first free file, the per-user copy
// reassigned, quality entries, model counts and bracketed printer names.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "settings/fields/field_ids.h"
#include "ui64/modules/free_size_slots.h"
#include "ui64/modules/stamp_lists.h"
#include "ui64/services/favourites.h"
#include "ui64/services/preset_files.h"
#include "ui_fixture.h"

namespace {

class FavouritesTest : public UiPrinterTest {
 protected:
  SettingsContext* Prepared(const char16_t* printer = kPrinter) {
    CreateDirectoryW(u"C:\\_zolp", nullptr);
    return Context(Open(printer), 2);
  }
  static std::u16string Ini(SettingsContext* c, const char16_t* section, const char16_t* key) {
    WCHAR text[1025] = {};
    GetPrivateProfileStringW(section, key, u"", text, 1025, GetUserSettingsIniPath(c));
    return text;
  }
};

// The first file free: user0000.zst while missing; once it holds a set of
// the printer, user0001.zst, missing and named by no entry. An empty entry
// and one naming a per-user copy ("zsr") are each given a file of their own:
// the second not the first's, which no save has made yet.
TEST_F(FavouritesTest, FirstFreeFileAndPerUserCopies) {
  SettingsContext* c = Prepared();
  WCHAR path[1025] = {};
  ChooseUserSettingsFile(c, path);
  EXPECT_EQ(std::u16string(path), u"C:\\_zolp\\user0000.zst");
  // In use: its printer section has a non-zero "ZstMachine".
  WritePrivateProfileStringW(kPrinter, u"ZstMachine", u"109", path);
  ChooseUserSettingsFile(c, path);
  EXPECT_EQ(std::u16string(path), u"C:\\_zolp\\user0001.zst");
  AssignPresetFile(c, 0);
  EXPECT_EQ(Ini(c, kPrinter, u"PresetList0"), u"C:\\_zolp\\user0001.zst");
  WritePrivateProfileStringW(kPrinter, u"PresetList1", u"C:\\_zolp\\driver.zsr", GetUserSettingsIniPath(c));
  AssignPresetFile(c, 1);
  EXPECT_EQ(Ini(c, kPrinter, u"PresetList1"), u"C:\\_zolp\\user0002.zst");
  WritePrivateProfileStringW(kPrinter, u"PresetList2", u"C:\\_zolp\\mine.zst", GetUserSettingsIniPath(c));
  AssignPresetFile(c, 2);
  EXPECT_EQ(Ini(c, kPrinter, u"PresetList2"), u"C:\\_zolp\\mine.zst");
}

// With user0000.zst holding the printer's set, user0001.zst left missing,
// emptied or with the in-use mark alone: free only while no preset or
// quality entry of the printer names it, by the one rule of the list
// readers (entries past the count, any spelling of the path); a folder in
// its place is no file to save into. Another
// printer's entry leaves it free: each printer keeps its own section of a
// file. The choice and an empty entry given a file agree.
TEST_F(FavouritesTest, AFileAnEntryOfThePrinterNamesIsNotFree) {
  SettingsContext* c = Prepared();
  WritePrivateProfileStringW(kPrinter, u"ZstMachine", u"109", u"C:\\_zolp\\user0000.zst");
  std::string ini;
  ASSERT_TRUE(zolp::MapPath(GetUserSettingsIniPath(c), ini));
  const std::string file = rootPath("c/_zolp/user0001.zst");
  const std::string named = "[Office A4]\r\nCount=1\r\nPresetList0=C:\\_zolp\\user0001.zst\r\n";
  const struct Case {
    const char* what;
    std::string lists;  // the user-settings INI
    const char* left;   // user0001.zst; null: missing
    const char16_t* chosen;
    bool folder = false;  // a folder stands in user0001.zst's place
  } cases[] = {
      {"missing, named by no entry", "", nullptr, u"C:\\_zolp\\user0001.zst"},
      {"missing, named by a preset", named, nullptr, u"C:\\_zolp\\user0002.zst"},
      {"emptied, named by a preset", named, "", u"C:\\_zolp\\user0002.zst"},
      {"the in-use mark alone, named by a preset", named, "[ZOLP]\r\nUSED=0\r\n", u"C:\\_zolp\\user0002.zst"},
      {"named past the list's count",
       "[Office A4]\r\nCount=1\r\nPresetList0=C:\\_zolp\\KQ5CP01.zsr\r\nPresetList1=C:\\_zolp\\user0001.zst\r\n",
       nullptr, u"C:\\_zolp\\user0002.zst"},
      {"named by a quality list", "[Office A4]\r\nQualityCount=1\r\nQualityList0=C:\\_zolp\\user0001.zst\r\n", nullptr,
       u"C:\\_zolp\\user0002.zst"},
      {"named in another spelling", "[Office A4]\r\nCount=1\r\nPresetList0=c:\\_ZOLP\\sub\\..\\USER0001.zst\r\n", "",
       u"C:\\_zolp\\user0002.zst"},
      {"named by another printer, holding its set", "[Other]\r\nCount=1\r\nPresetList0=C:\\_zolp\\user0001.zst\r\n",
       "[Other]\r\nZstMachine=109\r\n", u"C:\\_zolp\\user0001.zst"},
      {"a folder in its place, named by no entry", "", nullptr, u"C:\\_zolp\\user0002.zst", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << k.lists;
    std::remove(file.c_str());
    if (k.left) std::ofstream(file, std::ios::binary | std::ios::trunc) << k.left;
    if (k.folder) std::filesystem::create_directory(file);
    WCHAR path[1025] = {};
    EXPECT_EQ(ChooseUserSettingsFile(c, path), 1);
    EXPECT_EQ(std::u16string(path), k.chosen);
    AssignPresetFile(c, 3);
    EXPECT_EQ(Ini(c, kPrinter, u"PresetList3"), k.chosen);
  }
}

TEST_F(FavouritesTest, ReadOnlyFiles) {
  SettingsContext* c = Prepared();
  WritePrivateProfileStringW(kPrinter, u"PresetList0", u"C:\\_zolp\\user0000.zst", GetUserSettingsIniPath(c));
  EXPECT_EQ(IsPresetFileWritable(c, 0), 1);
  WritePrivateProfileStringW(kPrinter, u"Readonly", u"1", u"C:\\_zolp\\user0000.zst");
  EXPECT_EQ(IsPresetFileWritable(c, 0), 0);
  EXPECT_EQ(IsPresetFileWritable(c, 16), 0);
  EXPECT_EQ(IsPresetFileWritable(c, -1), 0);
}

TEST_F(FavouritesTest, BracketedPrinterNamesAreCleaned) {
  ASSERT_TRUE(Add(u"A[1]"));
  SettingsContext* c = Prepared(u"A[1]");
  AddInstalledQualityFile(c, u"C:\\_zolp\\q.zsq", nullptr);
  AddInstalledQualityFile(c, u"C:\\_zolp\\r.zsq", u"Fine");
  EXPECT_EQ(Ini(c, u"A,1,", u"QualityCount"), u"2");
  EXPECT_EQ(Ini(c, u"A,1,", u"QualityList0"), u"C:\\_zolp\\q.zsq");
  EXPECT_EQ(Ini(c, u"A,1,", u"QualityList0Name"), u"NoName");
  EXPECT_EQ(Ini(c, u"A,1,", u"QualityList1Name"), u"Fine");
  ClearQualityList(c);
  EXPECT_EQ(Ini(c, u"A,1,", u"QualityCount"), u"0");
  WCHAR path[1025] = {};
  WritePrivateProfileStringW(u"A,1,", u"ZstMachine", u"109", u"C:\\_zolp\\user0000.zst");
  ChooseUserSettingsFile(c, path);
  EXPECT_EQ(std::u16string(path), u"C:\\_zolp\\user0001.zst");
}

TEST_F(FavouritesTest, ModelCountsAndSmallHelpers) {
  SettingsContext* c = Prepared();
  SetOptionValue(c, kField_zdmLanguageID, 1);  // the "us" sections
  std::string host;
  ASSERT_TRUE(zolp::MapPath(std::u16string(zolp::kDefaultDriverFolder) + u"\\KQ5CE172.ini", host));
  std::ofstream(host, std::ios::trunc) << "[us]\r\nStampCount=3\r\nFreeSizeCount=9\r\n";
  EXPECT_EQ(GetModelStampCount(c), 3);
  EXPECT_EQ(GetModelFreeSizeCount(c), 0);
  std::ofstream(host, std::ios::trunc) << "[us]\r\nFreeSizeCount=10\r\n";
  EXPECT_EQ(GetModelFreeSizeCount(c), 10);
  SetFreeSizeCount(c, 4);
  EXPECT_EQ(Ini(c, u"us", u"FreeSizeCount"), u"4");
  WCHAR key[32];
  EXPECT_EQ(std::u16string(FormatQualityListKey(key, 7, 1)), u"QualityList7Name");
  EXPECT_EQ(GetPresetNameField(c), GetFieldAddress(c, FindFieldDescriptor(c, kField_wdmPresetName)));
  EXPECT_NE(GetPresetCommentField(c), nullptr);
  SetOptionValue(c, kField_dmPaperSize, 256);
  EXPECT_EQ(IsMetricFreeSizeSelected(c), IsMetricDisplayUnit(c) ? 1 : 0);
}

// A save of the current settings as a preset keeps its change or nothing:
// a new one goes to the list's end with a file of its own; with sixteen
// listed, with every one of the 10000 files holding a preset of the
// printer, or over preset 0 it lists nothing and takes no file.
TEST_F(FavouritesTest, APresetSaveKeepsItsChangeOrNothing) {
  SettingsContext* c = Prepared();
  const std::u16string ini = GetUserSettingsIniPath(c);
  auto count = [&] { return GetPrivateProfileIntW(kPrinter, u"Count", 0, ini.c_str()); };
  auto list = [&](int n) {  // the list's count, its entries as they are
    const std::string text = std::to_string(n);
    WritePrivateProfileStringW(kPrinter, u"Count", std::u16string(text.begin(), text.end()).c_str(), ini.c_str());
  };
  list(3);
  int saved = -1;
  ASSERT_EQ(SaveCurrentPreset(c, -1, &saved), kPresetSaved);
  EXPECT_EQ(saved, 3);
  EXPECT_EQ(count(), 4);
  const std::u16string file = Ini(c, kPrinter, u"PresetList3");
  EXPECT_EQ(file, u"C:\\_zolp\\user0000.zst");
  EXPECT_NE(GetPrivateProfileIntW(kPrinter, u"ZstMachine", 0, file.c_str()), 0u) << "the file holds the preset";

  EXPECT_EQ(SaveCurrentPreset(c, 0, &saved), kPresetNotOverwritable);
  EXPECT_EQ(saved, -1);
  list(16);
  EXPECT_EQ(SaveCurrentPreset(c, -1, &saved), kPresetListFull);
  EXPECT_EQ(count(), 16);

  // Every favourite file in use by this printer: none is taken over.
  list(4);
  for (int i = 0; i < 10000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "c/_zolp/user%04d.zst", i);
    std::ofstream(rootPath(name), std::ios::trunc) << "[Office A4]\r\nZstMachine=109\r\nMark=" << i << "\r\n";
  }
  WCHAR path[1025] = {};
  EXPECT_EQ(ChooseUserSettingsFile(c, path), 0);
  EXPECT_EQ(std::u16string(path), u"");
  EXPECT_EQ(SaveCurrentPreset(c, -1, &saved), kPresetNoFreeFile);
  EXPECT_EQ(saved, -1);
  EXPECT_EQ(count(), 4);
  EXPECT_EQ(GetPrivateProfileIntW(kPrinter, u"Mark", 0, u"C:\\_zolp\\user9999.zst"), 9999u);
}

}  // namespace
