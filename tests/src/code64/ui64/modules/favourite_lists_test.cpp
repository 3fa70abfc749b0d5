// The user lists on the user-interface side: presets with their names,
// comments and fallback, quality names, stamps deleted, free-size slots, and
// the refreshes after an upgrade.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "settings/units/user_size_table.h"
#include "text/utf.h"
#include "ui64/modules/free_size_slots.h"
#include "ui64/modules/stamp_lists.h"
#include "ui64/services/preset_files.h"
#include "ui64/services/quality_list_files.h"
#include "ui_fixture.h"
#include "windows/window_driver.h"

namespace {

class FavouriteListsTest : public UiPrinterTest {
 protected:
  static constexpr const char16_t* kFirst = u"C:\\_zolp\\user0000.zst";
  static constexpr const char16_t* kSecond = u"C:\\_zolp\\user0001.zst";

  SettingsContext* Prepared() {
    CreateDirectoryW(u"C:\\_zolp", nullptr);
    SettingsContext* c = Context(Open(), 2);
    SetOptionValue(c, kField_zdmLanguageID, 1);  // the "us" sections
    return c;
  }
  // The same with the model's strings beside the driver, for a warning's text.
  SettingsContext* PreparedWithStrings() {
    const std::string host = DriverFolderFile(u"ZA5ZE1us.DLL");
    if (host.empty()) return nullptr;
    std::filesystem::copy_file(BinaryPath("resources/ZA5ZE1us.DLL"), host);
    zolp::ui::ResetDriver();
    return Prepared();
  }
  static void Put(SettingsContext* c, const char16_t* section, const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(section, key, value, GetUserSettingsIniPath(c));
  }
  static std::u16string Get(SettingsContext* c, const char16_t* section, const char16_t* key,
                            const char16_t* file = nullptr) {
    WCHAR text[1025] = {};
    GetPrivateProfileStringW(section, key, u"<none>", text, 1025, file ? file : GetUserSettingsIniPath(c));
    return text;
  }
  // Preset 0 with output tray 4 in its file, named and commented.
  static void FirstPreset(SettingsContext* c) {
    SetOptionValue(c, kField_zdmOutputTrayID, 4);
    ASSERT_EQ(SaveSettingsToFile(c->printer, kFirst, kTransferSettings, c), 1);
    Put(c, kPrinter, u"Count", u"2");
    Put(c, kPrinter, u"PresetList0", kFirst);
    Put(c, kPrinter, u"PresetList0Name", u"Tray four");
    Put(c, kPrinter, u"PresetList0Comment", u"for letters");
  }
  static std::u16string Name(SettingsContext* c) { return Text(c, kField_wdmPresetName); }
};

TEST_F(FavouriteListsTest, PresetLoadsNameCommentAndTakesItsSnapshot) {
  SettingsContext* c = Prepared();
  FirstPreset(c);
  SetOptionValue(c, kField_zdmOutputTrayID, 1);
  UiLoadPreset(c, u"PresetList0");
  EXPECT_EQ(GetOptionValue(c, kField_zdmOutputTrayID), 4u);
  EXPECT_EQ(Name(c), u"Tray four");
  EXPECT_EQ(Text(c, kField_wdmPresetComment), u"for letters");
  // The second load puts the snapshot back without reading the file.
  DeleteFileW(kFirst);
  SetOptionValue(c, kField_zdmOutputTrayID, 1);
  EXPECT_EQ(UiLoadPreset(c, u"PresetList0"), 1);
  EXPECT_EQ(GetOptionValue(c, kField_zdmOutputTrayID), 4u);

  // Names are cut to the field, with their terminator.
  TransferPresetSnapshot(c, nullptr, 3);
  ASSERT_EQ(SaveSettingsToFile(c->printer, kFirst, kTransferSettings, c), 1);
  Put(c, kPrinter, u"PresetList0Name", std::u16string(50, u'n').c_str());
  UiLoadPresetByIndex(c, 0);
  EXPECT_EQ(Name(c), std::u16string(36, u'n'));
  // An index outside the list empties name and comment and loads nothing.
  SetOptionValue(c, kField_zdmOutputTrayID, 2);
  EXPECT_EQ(UiLoadPresetByIndex(c, 16), 0);
  EXPECT_EQ(Name(c), u"");
  EXPECT_EQ(Text(c, kField_wdmPresetComment), u"");
  EXPECT_EQ(GetOptionValue(c, kField_zdmOutputTrayID), 2u);
}

TEST_F(FavouriteListsTest, AnUnusablePresetFileLosesItsEntryAndGivesPresetZero) {
  SettingsContext* c = PreparedWithStrings();
  ASSERT_TRUE(c);
  FirstPreset(c);
  // A file of another model.
  WritePrivateProfileStringW(kPrinter, u"ZstVersion", u"330", kSecond);
  WritePrivateProfileStringW(kPrinter, u"ZstMachine", u"110", kSecond);
  WritePrivateProfileStringW(kPrinter, u"zdmOutputTrayID", u"2", kSecond);
  Put(c, kPrinter, u"PresetList1", kSecond);
  Put(c, kPrinter, u"PresetList1Name", u"Foreign");
  SetOptionValue(c, kField_zdmOutputTrayID, 1);
  zolp::ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(UiLoadPresetByIndex(c, 1), kPresetFirstInstead);
  EXPECT_EQ(zolp::ui::StuckReport(), "");
  EXPECT_EQ(GetOptionValue(c, kField_zdmOutputTrayID), 4u);
  EXPECT_EQ(Get(c, kPrinter, u"PresetList1"), u"");
  EXPECT_EQ(Name(c), u"Tray four");  // preset 0's name, with its settings
  EXPECT_EQ(GetContextLastError(c), 0u);
  // Loaded again from its snapshot, it is still preset 0 in its place, told once.
  SetOptionValue(c, kField_zdmOutputTrayID, 1);
  EXPECT_EQ(UiLoadPresetByIndex(c, 1), kPresetFirstInstead);
  EXPECT_EQ(GetOptionValue(c, kField_zdmOutputTrayID), 4u);
  EXPECT_EQ(Name(c), u"Tray four");
  // The user was warned, with the file that could not be used.
  ASSERT_EQ(zolp::ui::MessageBoxLog().size(), 1u);
  const auto& box = zolp::ui::MessageBoxLog()[0];
  EXPECT_NE(box.text.find(kSecond), std::u16string::npos);
  EXPECT_NE(box.text.find(u"another model"), std::u16string::npos);
  EXPECT_EQ(box.caption, kPrinter);
  EXPECT_EQ(box.style, UINT(MB_ICONEXCLAMATION));
  zolp::ui::ResetDriver();
}

// An emptied preset file is named as such on its pick, not as another
// model's: nothing of it or of preset 0 is applied, its entry stays, and the
// next pick tells it again.
TEST_F(FavouriteListsTest, AnEmptiedPresetFileIsNamedOnEachPickAndChangesNothing) {
  SettingsContext* c = PreparedWithStrings();
  ASSERT_TRUE(c);
  FirstPreset(c);
  SetOptionValue(c, kField_zdmOutputTrayID, 2);
  ASSERT_EQ(SaveSettingsToFile(c->printer, kSecond, kTransferSettings, c), 1);
  Put(c, kPrinter, u"PresetList1", kSecond);
  Put(c, kPrinter, u"PresetList1Name", u"Mine");
  std::string emptied;
  ASSERT_TRUE(zolp::MapPath(kSecond, emptied));
  std::ofstream(emptied, std::ios::trunc);
  SetOptionValue(c, kField_zdmOutputTrayID, 1);
  for (int pick = 0; pick < 2; ++pick) {
    SCOPED_TRACE(pick);
    zolp::ui::AnswerMessageBox(IDOK);
    EXPECT_EQ(UiLoadPresetByIndex(c, 1), kPresetUnusable);
    EXPECT_EQ(zolp::ui::StuckReport(), "");
    EXPECT_EQ(GetOptionValue(c, kField_zdmOutputTrayID), 1u);
    EXPECT_EQ(Get(c, kPrinter, u"PresetList1"), kSecond);
    ASSERT_EQ(zolp::ui::MessageBoxLog().size(), size_t(pick + 1));
    const auto& box = zolp::ui::MessageBoxLog()[size_t(pick)];
    EXPECT_NE(box.text.find(kSecond), std::u16string::npos);
    EXPECT_NE(box.text.find(u"empty or damaged"), std::u16string::npos) << zolp::Utf16ToUtf8(box.text);
    EXPECT_EQ(box.text.find(u"another model"), std::u16string::npos);
  }
  zolp::ui::ResetDriver();
}

TEST_F(FavouriteListsTest, SavesWriteNameAndCommentOnlyWhenAsked) {
  SettingsContext* c = Prepared();
  Put(c, kPrinter, u"PresetList2", kSecond);
  // The library's printer-data writers take the default-settings copy; a
  // settings file holds the current settings.
  SetOptionValue(c, kField_zdmOutputTrayID, 1);
  std::memcpy(c->workArea->defaultCopy, c->record, sizeof(SettingsRecord));
  SetOptionValue(c, kField_zdmOutputTrayID, 3);
  SetText(c, kField_wdmPresetName, u"Three");
  SetText(c, kField_wdmPresetComment, u"side tray");
  TransferPresetSnapshot(c, u"PresetList2", 2);
  EXPECT_EQ(SavePresetSettingsByIndex(c, 2), 1);
  EXPECT_EQ(Get(c, kPrinter, u"zdmOutputTrayID", kSecond), u"3");
  EXPECT_EQ(Get(c, kPrinter, u"PresetList2Name"), u"<none>");
  EXPECT_EQ(TransferPresetSnapshot(c, u"PresetList2", 1), 0);  // snapshots dropped
  EXPECT_EQ(SavePresetByIndex(c, 2), 1);
  EXPECT_EQ(Get(c, kPrinter, u"PresetList2Name"), u"Three");
  EXPECT_EQ(Get(c, kPrinter, u"PresetList2Comment"), u"side tray");
  EXPECT_EQ(SavePresetByIndex(c, 16), 0);
}

TEST_F(FavouriteListsTest, QualitySavesKeepTheListName) {
  SettingsContext* c = Prepared();
  Put(c, kPrinter, u"QualityCount", u"1");
  Put(c, kPrinter, u"QualityList0", u"C:\\_zolp\\q0.zsq");
  SetText(c, kField_wdmUserSetName, u"Photos");
  // The common save of list n goes through the library's save.
  EXPECT_EQ(SaveQualityFileByIndex(c, 0), 1);
  EXPECT_EQ(Get(c, kPrinter, u"QualityList0Name"), u"Photos");
  SetText(c, kField_wdmUserSetName, u"Other");
  EXPECT_EQ(SaveQualitySettingsByIndex(c, 0), 1);
  EXPECT_EQ(Get(c, kPrinter, u"QualityList0Name"), u"Photos");
  // The name shown comes from the list's quality file in the favourites folder.
  WritePrivateProfileStringW(u"us", u"qualityname", u"Glossy", u"C:\\_zolp\\q0.zsq");
  EXPECT_EQ(LoadQualityNameByIndex(c, 0), 1);
  EXPECT_EQ(Text(c, kField_wdmUserSetName), u"Glossy");
  EXPECT_EQ(LoadQualityNameByIndex(c, 5), 1);
  EXPECT_EQ(Text(c, kField_wdmUserSetName), u"");
}

TEST_F(FavouriteListsTest, DeletingStampOneOfThreeMovesTheLastDown) {
  SettingsContext* c = Prepared();
  const char16_t* texts[] = {u"DRAFT", u"COPY", u"SECRET"};
  for (int i = 0; i < 3; ++i) {
    SetText(c, kField_wdmWmChar, texts[i]);
    SaveStampByIndex(c, i);
  }
  SetText(c, kField_wdmWmChar, u"mine");
  TransferPresetSnapshot(c, u"PresetList0", 2);
  EXPECT_EQ(DeleteStampByIndex(c, 1), 1);
  EXPECT_EQ(Get(c, u"us", u"StampCount"), u"2");
  EXPECT_EQ(Get(c, u"Stamp0us", u"wdmWmChar"), u"DRAFT");
  EXPECT_EQ(Get(c, u"Stamp1us", u"wdmWmChar"), u"SECRET");
  EXPECT_EQ(Get(c, u"Stamp2us", u"wdmWmChar"), u"SECRET");  // the former last section stays
  EXPECT_EQ(Text(c, kField_wdmWmChar), u"mine");            // the settings are as before
  EXPECT_EQ(TransferPresetSnapshot(c, u"PresetList0", 1), 0);
  // An index that names no stamp changes nothing.
  EXPECT_EQ(DeleteStampByIndex(c, 2), 0);
  EXPECT_EQ(DeleteStampByIndex(c, -1), 0);
  EXPECT_EQ(Get(c, u"us", u"StampCount"), u"2");
}

TEST_F(FavouriteListsTest, ModelDefaultsOfStampsAndFreeSizes) {
  SettingsContext* c = Prepared();
  std::string host;
  ASSERT_TRUE(zolp::MapPath(std::u16string(zolp::kDefaultDriverFolder) + u"\\KQ5CE172.ini", host));
  std::ofstream(host, std::ios::trunc) << "[us]\r\nStampCount=1\r\nFreeSizeCount=10\r\n"
                                       << "[Stamp0us]\r\nZstVersion=330\r\nwdmWmChar=SAMPLE\r\n"
                                       << "[FreeSize3us]\r\nZstVersion=330\r\nwdmFreeSizeName=Card\r\n"
                                       << "wdmFreeSizeWidth=4800\r\nwdmFreeSizeTray=2\r\n";
  EXPECT_EQ(GetModelStampCount(c), 1);
  LoadModelStampByIndex(c, 0);  // a partial set: the keys it has
  EXPECT_EQ(Text(c, kField_wdmWmChar), u"SAMPLE");
  EXPECT_EQ(Get(c, kPrinter, u"wdmWmChar"), u"<none>");  // the printer section is back in place

  SetText(c, kField_wdmFreeSizeName, u"old");
  SetOptionChoice(c, kField_wdmFreeSizeLength, 7000);
  LoadModelFreeSizeByIndex(c, 3);
  EXPECT_EQ(Text(c, kField_wdmFreeSizeName), u"Card");
  EXPECT_EQ(GetOptionChoice(c, kField_wdmFreeSizeWidth), 4800u);
  EXPECT_EQ(GetOptionChoice(c, kField_wdmFreeSizeLength), 0u);

  LoadFreeSizeSlots(c);
  const FreeSizeSlot& three = c->workArea->userSizes[3];
  EXPECT_EQ(three.width, 4800);
  EXPECT_EQ(three.length, 14031);
  EXPECT_EQ(three.tray, 2);
  EXPECT_EQ(three.orientation, 1);
  EXPECT_EQ(c->workArea->userSizes[0].width, 9921);
  EXPECT_EQ(c->workArea->userSizes[0].tray, 4);
}

// A save stores the slots this context changed and reads the others again:
// what another sheet stored in the meantime is kept, and shown. A save that
// cannot write says so and keeps the change to store at the next one.
TEST_F(FavouriteListsTest, ChangedFreeSizesStoredAndTheTrayOfAUserSize) {
  SettingsContext* c = Prepared();
  for (int slot = 0; slot < 10; ++slot) {
    Put(c, (u"FreeSize" + std::u16string(1, char16_t(u'0' + slot)) + u"us").c_str(), u"wdmFreeSizeWidth", u"9921");
    Put(c, (u"FreeSize" + std::u16string(1, char16_t(u'0' + slot)) + u"us").c_str(), u"wdmFreeSizeName", u"Stored");
  }
  LoadFreeSizeList(c);
  FreeSizeSlot& seven = c->workArea->userSizes[7];
  seven.width = 1007;
  seven.length = 2000;
  seven.tray = 2;
  std::strcpy(seven.name, "Mine");
  Put(c, u"FreeSize2us", u"wdmFreeSizeName", u"Theirs");
  Put(c, u"FreeSize2us", u"wdmFreeSizeWidth", u"5002");
  SetOptionChoice(c, kField_wdmFreeSizeWidth, 77);
  EXPECT_EQ(SaveChangedFreeSizes(c), 1);
  EXPECT_EQ(Get(c, u"FreeSize7us", u"wdmFreeSizeWidth"), u"1007");
  EXPECT_EQ(Get(c, u"FreeSize7us", u"wdmFreeSizeName"), u"Mine");
  EXPECT_EQ(Get(c, u"FreeSize2us", u"wdmFreeSizeName"), u"Theirs");
  EXPECT_EQ(Get(c, u"FreeSize2us", u"wdmFreeSizeWidth"), u"5002");
  EXPECT_STREQ(c->workArea->userSizes[2].name, "Theirs");
  EXPECT_EQ(GetOptionChoice(c, uint16_t(kField_wdmFreeSize1Width + 4 * 2)), 5002u) << "the slot fields show it";
  EXPECT_EQ(GetOptionChoice(c, kField_wdmFreeSizeWidth), 77u);

  // The file made read-only: the change is not stored, and is at the next
  // save once it can be.
  std::strcpy(seven.name, "Later");
  ASSERT_TRUE(SetFileAttributesW(GetUserSettingsIniPath(c), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(SaveChangedFreeSizes(c), 0);
  EXPECT_EQ(Get(c, u"FreeSize7us", u"wdmFreeSizeName"), u"Mine");
  ASSERT_TRUE(SetFileAttributesW(GetUserSettingsIniPath(c), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(SaveChangedFreeSizes(c), 1);
  EXPECT_EQ(Get(c, u"FreeSize7us", u"wdmFreeSizeName"), u"Later");

  // Free size 256 takes its tray from the free-size fields of the paper.
  SetOptionValue(c, kField_zdmPaperFreeSizeTray, 3);
  const int slot = GetUserSizeSlot(256, c);
  EXPECT_EQ(GetUserSizeTray(c, 256, 0), 3);
  EXPECT_EQ(c->workArea->userSizes[slot].tray, 3);
  SetOptionValue(c, kField_dmDefaultSource, 1);
  EXPECT_EQ(GetUserSizeTray(c, 256, 1), 1);
  EXPECT_EQ(GetOptionValue(c, kField_dmDefaultSource), 3u);
  EXPECT_EQ(GetUserSizeTray(c, 256, 2), 0);
  EXPECT_EQ(GetUserSizeTray(c, 9, 0), 0);  // A4 is no user size
}

TEST_F(FavouriteListsTest, UpgradeStoresEveryListAgain) {
  SettingsContext* c = Prepared();
  FirstPreset(c);
  Put(c, kPrinter, u"Count", u"1");
  WritePrivateProfileStringW(kPrinter, u"Readonly", u"1", kFirst);
  // An older file: the upgrade writes it in this version's form.
  WritePrivateProfileStringW(kPrinter, u"ZstVersion", u"320", kFirst);
  SetText(c, kField_wdmWmChar, u"DRAFT");
  SaveStampByIndex(c, 0);
  Put(c, u"Stamp0us", u"ZstVersion", u"320");
  SetOptionValue(c, kField_zdmOutputTrayID, 1);

  UpgradePresetFiles(c);
  RefreshStampsAfterUpgrade(c);
  EXPECT_EQ(Get(c, kPrinter, u"ZstVersion", kFirst), u"330");
  EXPECT_EQ(Get(c, kPrinter, u"Readonly", kFirst), u"1");
  EXPECT_EQ(Get(c, kPrinter, u"zdmOutputTrayID", kFirst), u"4");
  EXPECT_EQ(Get(c, kPrinter, u"PresetList0Name"), u"Tray four");
  EXPECT_EQ(Get(c, u"Stamp0us", u"ZstVersion"), u"330");
  EXPECT_EQ(Get(c, u"Stamp0us", u"wdmWmChar"), u"DRAFT");
  EXPECT_EQ(GetOptionValue(c, kField_zdmOutputTrayID), 1u);  // the settings are as before
}

// A preset whose file is gone is not stored again by the upgrade: the
// settings and texts held then are the preset's loaded before it.
TEST_F(FavouriteListsTest, UpgradeLeavesAPresetThatCannotBeLoadedAsItIs) {
  SettingsContext* c = Prepared();
  FirstPreset(c);
  constexpr const char16_t* kGone = u"C:\\_zolp\\user0001.zst";
  Put(c, kPrinter, u"PresetList1", kGone);
  Put(c, kPrinter, u"PresetList1Name", u"Second");
  zolp::ui::AnswerMessageBox(IDOK);
  UpgradePresetFiles(c);
  EXPECT_EQ(Get(c, kPrinter, u"PresetList1Name"), u"Second");
  EXPECT_EQ(Get(c, kPrinter, u"PresetList1"), kGone);
  EXPECT_EQ(GetFileAttributesW(kGone), INVALID_FILE_ATTRIBUTES) << "no file holding another preset's settings";
  EXPECT_EQ(Get(c, kPrinter, u"PresetList0Name"), u"Tray four");
}

TEST_F(FavouriteListsTest, UpgradeTakesThePresetFromTheDriversOwnFile) {
  SettingsContext* c = Prepared();
  FirstPreset(c);
  Put(c, kPrinter, u"Count", u"1");
  // The driver's settings file of the same name, its set under the language code.
  SetOptionValue(c, kField_zdmOutputTrayID, 2);
  ASSERT_EQ(SaveSettingsToFile(c->printer, u"C:\\_zolp\\user0000.zsd", kTransferSettings | kTransferShared, c), 1);
  ASSERT_EQ(Get(c, u"us", u"zdmOutputTrayID", u"C:\\_zolp\\user0000.zsd"), u"2");
  SetOptionValue(c, kField_zdmOutputTrayID, 1);
  UpgradePresetFiles(c);
  EXPECT_EQ(Get(c, kPrinter, u"zdmOutputTrayID", kFirst), u"2");
}

}  // namespace
