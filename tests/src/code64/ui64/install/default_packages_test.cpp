// Driver file sets, quality lists of a package, the preset refresh, the
// settings-file operations and the user lists after an upgrade.
#include <gtest/gtest.h>
#include "files/path_map.h"
#include "install_fixture.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/fields/field_ids.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/settings_file_operations.h"
#include "ui64/install/user_lists_upgrade.h"
#include "windows/window_driver.h"

namespace {

// Runs the package installation and settings-file functions on files in the test's driver and
// C:\_zolp folders, then reads the results back from INI files, printer data and the message box
// log. Prepared() comes first in each test because it supplies the context that most of the calls
// need. Inputs are written next, and the function under test runs last. Ini() gives "\x01" for a
// key that does not exist, which keeps an absent key apart from one stored empty. Where a message
// box is expected, its answer is queued before the call that opens it.
class DefaultPackagesTest : public InstallFilesTest {
 protected:
  // A failed read gives 0xFFFFFFFF, so a missing value can be told from a stored 0. A stored
  // 0xFFFFFFFF would look missing too, which does no harm for the small marks read here.
  static DWORD PrinterDataWord(HANDLE h, const char16_t* name) {
    DWORD value = 0;
    return GetPrinterDataValue(h, &value, sizeof value, name) ? value : 0xFFFFFFFF;
  }
};

// The extension is compared whole and without regard to case: .ZSB passes, while .zsbx fails
// although it begins the same way. The first three files are written beforehand, so their results
// rest on the name. The last one has the right extension but was never written, and gives 0.
TEST_F(DefaultPackagesTest, BatchSettingsFilesByExtension) {
  Prepared();
  for (const char16_t* name : {u"C:\\_zolp\\a.ZSB", u"C:\\_zolp\\b.zsd", u"C:\\_zolp\\c.zsbx"})
    Write(name, "[us]\r\n");
  EXPECT_EQ(IsBatchSettingsFile(u"C:\\_zolp\\a.ZSB"), 1);
  EXPECT_EQ(IsBatchSettingsFile(u"C:\\_zolp\\b.zsd"), 0);
  EXPECT_EQ(IsBatchSettingsFile(u"C:\\_zolp\\c.zsbx"), 0);
  EXPECT_EQ(IsBatchSettingsFile(u"C:\\_zolp\\missing.zsb"), 0);
}

TEST_F(DefaultPackagesTest, ZstVersionCompatibility) {
  SettingsContext* c = Prepared();
  struct Case {
    const char* text;
    int incompatible, missing;
  };
  // An absent version sets both results, incompatible and missing. 330 and 301 are both accepted.
  // 230 is refused, but missing stays 0 because the key is there, so a caller can tell an old file
  // from one without a version.
  for (const Case& k : {Case{"", 1, 1}, Case{"ZstVersion=330\r\n", 0, 0}, Case{"ZstVersion=301\r\n", 0, 0},
                        Case{"ZstVersion=230\r\n", 1, 0}}) {
    Write(u"C:\\_zolp\\v.zsd", std::string("[us]\r\n") + k.text);
    int missing = 0;
    EXPECT_EQ(IsZstVersionIncompatible(u"C:\\_zolp\\v.zsd", nullptr, &missing, c), k.incompatible) << k.text;
    EXPECT_EQ(missing, k.missing) << k.text;
  }
}

TEST_F(DefaultPackagesTest, QualityFilesOfAPackage) {
  SettingsContext* c = Prepared();
  // The sources lie in the driver directory while the package lists them under C:\_zolp. The
  // install therefore has to find the source by its file name and use the listed path as the
  // destination.
  Write(Driver(u"fine.zsq"), "[us]\r\nqualityname=Fine\r\n");
  Write(Driver(u"plain.zsq"), "[us]\r\n");
  Write(u"C:\\_zolp\\p.zsb",
        "[us]\r\nNumDefqualityfiles=3\r\nDefqualityfiles1=C:\\_zolp\\fine.zsq\r\n"
        "Defqualityfiles2=C:\\_zolp\\plain.zsq\r\nDefqualityfiles3=C:\\Windows\\evil.zsq\r\n");
  // Installed first, then registered under the installed files' names.
  EXPECT_EQ(InstallListedQualityFiles(u"C:\\_zolp\\p.zsb", u"us", 0x102, c), 1);
  // The same package is passed again with other flags. This call has to come second, because it
  // registers files that the first call put in place.
  EXPECT_EQ(InstallListedQualityFiles(u"C:\\_zolp\\p.zsb", u"us", 0x001, c), 1);
  const std::u16string user = GetUserSettingsIniPath(c);
  // Three files are listed but two are registered, as the entry under C:\Windows is dropped. The
  // user's list counts from 0 while the package's keys count from 1, so Defqualityfiles1 becomes
  // QualityList0.
  EXPECT_EQ(Ini(user, kPrinter, u"QualityCount"), u"2");
  // The registered name ends in .zsr although the package lists a .zsq, and a file of that name
  // must exist, as checked below.
  EXPECT_EQ(Ini(user, kPrinter, u"QualityList0"), u"C:\\_zolp\\fine.zsr");
  EXPECT_EQ(Ini(user, kPrinter, u"QualityList0Name"), u"Fine");
  // plain.zsq has no qualityname key, so its entry gets the placeholder NoName instead of an empty
  // name.
  EXPECT_EQ(Ini(user, kPrinter, u"QualityList1Name"), u"NoName");
  EXPECT_EQ(Ini(u"C:\\_zolp\\fine.zsq", u"us", u"qualityname"), u"Fine") << "installed from the driver directory";
  EXPECT_EQ(IsFilePresent(u"C:\\_zolp\\fine.zsr"), 1);
  EXPECT_EQ(IsFilePresent(u"C:\\Windows\\evil.zsq"), 0) << "outside the settings and driver folders";
  // The done mark is written into the package file itself, in its language section, not into the
  // user's INI.
  EXPECT_EQ(Ini(u"C:\\_zolp\\p.zsb", u"us", u"DrvInstQualityDone"), u"1");
}

TEST_F(DefaultPackagesTest, DriverFileSetsInstallTheListedFiles) {
  SettingsContext* c = Prepared();
  Write(Driver(u"extra.dat"), "data");
  // Numbered keys start at 1 and NumInstallfiles gives the last index. The count is 2 but
  // Installfiles2 is absent, so the test also shows that a gap at the end does not make the
  // installation fail.
  Write(Driver(u"KQ5CE172.ini"), "[us]\r\nNumInstallfiles=2\r\nInstallfiles1=C:\\_zolp\\extra.dat\r\n");
  EXPECT_EQ(InstallDriverFileSets(c, 0), 1);
  EXPECT_EQ(IsFilePresent(u"C:\\_zolp\\extra.dat"), 1);
}

TEST_F(DefaultPackagesTest, PresetRefreshRunsOncePerPrinter) {
  SettingsContext* c = Prepared();
  const std::u16string user = GetUserSettingsIniPath(c);
  // The device sheet after a package installation does nothing.
  WritePrivateProfileStringW(kPrinter, u"PackInstallDone", u"1", user.c_str());
  // The call reports success yet leaves no PresetRefresh mark, so the refresh stays open for the
  // document sheet below.
  EXPECT_EQ(RunPresetRefresh(c, kPresetRefreshDeviceSheet), 1);
  EXPECT_EQ(Ini(user, kPrinter, u"PresetRefresh"), u"\x01");
  // The document sheet after a package installation refreshes without asking.
  EXPECT_EQ(RunPresetRefresh(c, kPresetRefreshDocumentSheet), 1);
  EXPECT_EQ(Ini(user, kPrinter, u"PresetRefresh"), u"1");
  // The mark is kept in two places, as text in the user's INI and as a DWORD in printer data. Both
  // are checked because the next step removes one of them.
  EXPECT_EQ(PrinterDataWord(c->printer, u"PresetRefresh"), 1u);
  // Deleting the printer data value leaves the INI mark in place. A refresh that ran again would
  // write the value back, so its absence after the silent call proves an early return.
  DeletePrinterDataW(c->printer, const_cast<LPWSTR>(u"PresetRefresh"));
  EXPECT_EQ(RunPresetRefresh(c, kPresetRefreshSilent), 1);
  EXPECT_EQ(PrinterDataWord(c->printer, u"PresetRefresh"), 0xFFFFFFFFu) << "the second call finds the mark";
}

// A refresh that could not rebuild the presets (this printer has no default
// preset list) is marked done, and says nothing of presets brought up to date.
TEST_F(DefaultPackagesTest, AFailedRefreshIsNotToldAsDone) {
  SettingsContext* c = Prepared();
  // No answer is queued, because this run must not open a message box. The empty log at the end
  // confirms it.
  zolp::ui::ResetDriver();
  EXPECT_EQ(RunPresetRefresh(c, kPresetRefreshDeviceSheet), 1);
  EXPECT_EQ(Ini(GetUserSettingsIniPath(c), kPrinter, u"PresetRefresh"), u"1");
  EXPECT_TRUE(zolp::ui::MessageBoxLog().empty());
}

// With both locks on, the file's paper source and media type are held against the context's
// current values. The source matches, but media type 999 does not, so the first call returns 0 and
// shows one box. After the current media type is written into the file, the same call returns 1
// and the log still holds that one box.
TEST_F(DefaultPackagesTest, RestoredFileAgainstLocks) {
  SettingsContext* c = Prepared();
  SetOptionValue(c, kField_zdmLock000InfoBitTray, 1);
  SetOptionValue(c, kField_zdmLock000InfoBitMedia, 1);
  WCHAR source[16] = {}, media[16] = {};
  // The current values are turned into decimal text, the form the INI file holds. The test can
  // then write a matching value without knowing the model's defaults.
  wsprintfW(source, u"%d", int(GetOptionValue(c, kField_dmDefaultSource)));
  wsprintfW(media, u"%d", int(GetOptionValue(c, kField_zdmMediaType)));
  const char16_t* file = u"C:\\_zolp\\locked.zst";
  WritePrivateProfileStringW(kPrinter, GetFieldIniKey(c, kField_dmDefaultSource), source, file);
  WritePrivateProfileStringW(kPrinter, GetFieldIniKey(c, kField_zdmMediaType), u"999", file);
  zolp::ui::ResetDriver();
  zolp::ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(UiApplyRestoredFieldFixups(c, file, kPrinter, 0), 0) << "field 13 passes, field 54 fails";
  ASSERT_EQ(zolp::ui::MessageBoxLog().size(), 1u) << "the user is told";
  EXPECT_EQ(zolp::ui::MessageBoxLog()[0].caption, kPrinter);
  WritePrivateProfileStringW(kPrinter, GetFieldIniKey(c, kField_zdmMediaType), media, file);
  EXPECT_EQ(UiApplyRestoredFieldFixups(c, file, kPrinter, 0), 1);
  EXPECT_EQ(zolp::ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zolp::ui::StuckReport(), "");
}

TEST_F(DefaultPackagesTest, HeaderCheckWithItsMessage) {
  SettingsContext* c = Prepared();
  const char16_t* file = u"C:\\_zolp\\other.zst";
  WritePrivateProfileStringW(kPrinter, u"ZstVersion", u"330", file);
  // Machine number 1 differs from this printer's 109, which the end of the test writes to make the
  // file acceptable.
  WritePrivateProfileStringW(kPrinter, u"ZstMachine", u"1", file);
  WritePrivateProfileStringW(kPrinter, u"ZstLanguage", u"1", file);
  DWORD position = 0;
  zolp::ui::ResetDriver();
  zolp::ui::AnswerMessageBox(IDOK);
  EXPECT_EQ(UiCheckSettingsFileHeader(file, kPrinter, kTransferRead, 1, c, nullptr, nullptr, &position, 0), 0);
  ASSERT_EQ(zolp::ui::MessageBoxLog().size(), 1u) << "a file of another model is reported";
  EXPECT_EQ(zolp::ui::MessageBoxLog()[0].style, UINT(MB_ICONEXCLAMATION));
  // The fourth argument changes from 1 to 0. The file is still refused, but no box opens, so no
  // further answer has to be queued.
  EXPECT_EQ(UiCheckSettingsFileHeader(file, kPrinter, kTransferRead, 0, c, nullptr, nullptr, &position, 0), 0);
  EXPECT_EQ(zolp::ui::MessageBoxLog().size(), 1u) << "not when asked to be quiet";
  EXPECT_EQ(zolp::ui::StuckReport(), "");
  // Only the machine number changes here. Acceptance now shows that version 330 and language 1
  // were fine and that the number alone caused the refusals.
  WritePrivateProfileStringW(kPrinter, u"ZstMachine", u"109", file);
  EXPECT_EQ(UiCheckSettingsFileHeader(file, kPrinter, kTransferRead, 1, c, nullptr, nullptr, &position, 0), 1);
}

TEST_F(DefaultPackagesTest, DefaultPackageGetsThePrinterLevelFields) {
  SettingsContext* c = Prepared();
  // DefaultZst gives a bare file name, which is looked up in the driver directory, where the next
  // line puts the package.
  Write(Driver(u"KQ5CE172.ini"), "[us]\r\nDefaultZst=Default.zsb\r\n");
  Write(Driver(u"Default.zsb"), "[us]\r\nNumDeficonfiles=0\r\n");
  EXPECT_EQ(SaveDefaultZstFieldRanges(c), 1);
  EXPECT_EQ(Ini(Driver(u"Default.zsb"), u"us", u"ZstVersion"), u"330");
  EXPECT_EQ(Ini(Driver(u"Default.zsb"), u"us", u"ZstMachine"), u"109");
  // Comparing with "\x01" asks just that the key was written, whatever value the model gives it.
  EXPECT_NE(Ini(Driver(u"Default.zsb"), u"us", GetFieldIniKey(c, kField_zdmPrnFuncAuthenticationMode)), u"\x01");
  // A key that was there before the save is still there, so the fields are added to the section
  // and do not replace it.
  EXPECT_EQ(Ini(Driver(u"Default.zsb"), u"us", u"NumDeficonfiles"), u"0");
}

TEST_F(DefaultPackagesTest, TextCopyOfTheSettings) {
  SettingsContext* c = Prepared();
  EXPECT_NE(WriteSettingsTextCopy(c->printer, u"C:\\_zolp\\ignored.zst", 0, c), 0);
  // The path passed in is not the file that gets written. The text lands in KQ00C172.txt under a
  // fixed section name, and ignored.zst is never created.
  EXPECT_EQ(Ini(u"C:\\_zolp\\KQ00C172.txt", u"ZOLPZsdSection", u"ZstMachine"), u"109");
  EXPECT_EQ(IsFilePresent(u"C:\\_zolp\\ignored.zst"), 0);
}

TEST_F(DefaultPackagesTest, DefaultFilesGetTheirSectionsFromTheSourceIni) {
  SettingsContext* c = Prepared();
  Write(Driver(u"KQ5CE172.ini"), "[us]\r\nDefaultZst=Default.zsb\r\n");
  // Entry 0 names the source INI and is not part of the count, while entries from 1 up to the
  // count are the files to fill. With NumDeficonfiles=1, keys 0 and 1 are both present.
  Write(Driver(u"Default.zsb"),
        "[us]\r\nDeficonfiles0=sections.ini\r\nNumDeficonfiles=1\r\n"
        "Deficonfiles1=C:\\_zolp\\R1B3Z9Q0.zsd\r\nDefqualityfiles0=quality.ini\r\n"
        "NumDefqualityfiles=1\r\nDefqualityfiles1=C:\\_zolp\\Q.zsq\r\n");
  // A source section is named after the target section followed by the target's file name, so
  // [conditionR1B3Z9Q0.zsd] fills [condition] in R1B3Z9Q0.zsd.
  Write(Driver(u"sections.ini"),
        "[conditionR1B3Z9Q0.zsd]\r\nc=1\r\n[disableR1B3Z9Q0.zsd]\r\nd=2\r\n"
        "[usR1B3Z9Q0.zsd]\r\nsetname=Eco\r\n[conditionQ.zsq]\r\nx=1\r\n");
  Write(Driver(u"quality.ini"), "[usQ.zsq]\r\nqualityname=Best\r\n[conditionQ.zsq]\r\nx=1\r\n");
  Write(u"C:\\_zolp\\R1B3Z9Q0.zsd", "[us]\r\nsetname=Old\r\nother=kept?\r\n");
  EXPECT_EQ(FillDefaultPresetFileSections(c), 1);
  EXPECT_EQ(Ini(u"C:\\_zolp\\R1B3Z9Q0.zsd", u"condition", u"c"), u"1");
  EXPECT_EQ(Ini(u"C:\\_zolp\\R1B3Z9Q0.zsd", u"disable", u"d"), u"2");
  EXPECT_EQ(Ini(u"C:\\_zolp\\R1B3Z9Q0.zsd", u"us", u"setname"), u"Eco");
  EXPECT_EQ(Ini(u"C:\\_zolp\\R1B3Z9Q0.zsd", u"us", u"other"), u"\x01") << "the section is replaced";
  EXPECT_EQ(Ini(u"C:\\_zolp\\Q.zsq", u"us", u"qualityname"), u"Best");
  EXPECT_EQ(Ini(u"C:\\_zolp\\Q.zsq", u"condition", u"x"), u"\x01") << "quality files take the language section only";
  // Without a preset source the quality files are still filled.
  Write(Driver(u"Default.zsb"),
        "[us]\r\nNumDeficonfiles=1\r\nDeficonfiles1=C:\\_zolp\\R1B3Z9Q0.zsd\r\n"
        "Defqualityfiles0=quality.ini\r\nNumDefqualityfiles=1\r\nDefqualityfiles1=C:\\_zolp\\Q.zsq\r\n");
  // Both targets are reset first, so that values from the first pass cannot satisfy the checks
  // below.
  Write(u"C:\\_zolp\\R1B3Z9Q0.zsd", "[us]\r\nsetname=Old\r\n");
  Write(u"C:\\_zolp\\Q.zsq", "[us]\r\n");
  EXPECT_EQ(FillDefaultPresetFileSections(c), 1);
  // Deficonfiles0 is gone from the package, so the preset keeps its old name and the call still
  // returns 1.
  EXPECT_EQ(Ini(u"C:\\_zolp\\R1B3Z9Q0.zsd", u"us", u"setname"), u"Old");
  EXPECT_EQ(Ini(u"C:\\_zolp\\Q.zsq", u"us", u"qualityname"), u"Best");
}

TEST_F(DefaultPackagesTest, UserListsAreStoredAgainAfterAnUpgrade) {
  SettingsContext* c = Prepared();
  const std::u16string user = GetUserSettingsIniPath(c);
  SetOptionValue(c, kField_wdmWmAngle, 45);
  ASSERT_EQ(SaveStampByIndex(c, 0), 1);
  // Three different angles show where a result comes from: 45 was saved, 30 is edited into the
  // file, and 10 is then set in the context. After the refresh the file must still say 30 and the
  // context 10, so the stamp is read from the file and the context is restored afterwards.
  WritePrivateProfileStringW(u"Stamp0us", GetFieldIniKey(c, kField_wdmWmAngle), u"30", user.c_str());
  SetOptionValue(c, kField_wdmWmAngle, 10);
  EXPECT_EQ(RefreshUserListsAfterUpgrade(c->printer, c), 1);
  EXPECT_EQ(Ini(user, u"Stamp0us", GetFieldIniKey(c, kField_wdmWmAngle)), u"30");
  EXPECT_EQ(Ini(user, u"Stamp0us", u"ZstVersion"), u"330");
  EXPECT_EQ(GetOptionValue(c, kField_wdmWmAngle), 10u) << "the context's settings stay";
  // The upgrade also sets the preset refresh mark in the user's INI.
  EXPECT_EQ(Ini(user, kPrinter, u"PresetRefresh"), u"1");
}

}  // namespace
