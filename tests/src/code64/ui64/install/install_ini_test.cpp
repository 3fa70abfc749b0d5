// The install INI, job-merge keys, the printer-information transfer, the
// repair of broken lists and the model database.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include "files/path_map.h"
#include "install_fixture.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/fields/field_ids.h"
#include "ui64/install/install_ini.h"
#include "ui64/install/model_database.h"
#include "ui64/install/printer_information.h"
#include "ui64/services/job_merge_keys.h"

namespace {

// Checks the code that carries values between the install INI, the model's INI, the user's INI and
// the settings context. A test writes the source files, runs one transfer or repair and reads the
// target back, often changing a value and running it again to see which side wins. Source and
// target are given different values for this, so a result shows where it came from. As elsewhere,
// Ini() returning "\x01" means that the key is absent, while an empty string means that it was
// written without a value.
class InstallIniTest : public InstallFilesTest {
 protected:
  static std::string DriverFile(const char16_t* name) { return Host(Driver(name)); }
  // Takes a host path, unlike Ini() and the Windows calls, so callers wrap the name in Host() or
  // DriverFile(). It replaces the whole file and hides the inherited Write, which takes a Windows
  // path.
  static void Write(const std::string& host, const std::string& text) { std::ofstream(host, std::ios::trunc) << text; }
  static constexpr const char16_t* kInstallIni = u"C:\\_zolp\\KQ00C170.ini";
};

TEST_F(InstallIniTest, WaitingValuesAreTakenOverOnceThenTheLocaleSeeds) {
  SetMachine("[locale]\nCountry=49\n");
  SettingsContext* c = Prepared();
  // ZolpInstDone=0 marks the values as waiting. Country 49 would give paper 9 and unit 0, so paper
  // 1 and unit 1 in the context can only come from this file.
  Write(Host(kInstallIni),
        "[Office A4]\r\nZolpInstDone=0\r\nDispLang=1\r\nDefPaper=1\r\nDefUnit=1\r\n"
        "UserCode=1\r\nUserCodeFIX=1\r\nUserCodeString=4711\r\n");
  SyncInstallIniSettings(kPrinter, c);
  EXPECT_EQ(Ini(kInstallIni, kPrinter, u"ZolpInstDone"), u"1");
  EXPECT_EQ(GetOptionValue(c, kField_dmPaperSize), 1u);
  // DefPaper sets this second size field along with the paper size.
  EXPECT_EQ(GetOptionValue(c, kField_zdmPfectBindFinSize), 1u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmDspUnit), 1u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmLogCodeUse), 1u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmUserCodeFIX), 1u);
  EXPECT_EQ(Text(c, kField_zdmLogCode), u"4711");
  EXPECT_EQ(GetOptionValue(c, kField_zdmLocaleID), 0u);
  // Taken over already: the locale's defaults, written into the file.
  SyncInstallIniSettings(kPrinter, c);
  EXPECT_EQ(GetOptionValue(c, kField_dmPaperSize), 9u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmDspUnit), 0u);
  // The direction is now reversed: the second call overwrites the file's DefPaper=1 with the
  // locale's 9, while DispLang keeps its value.
  EXPECT_EQ(Ini(kInstallIni, kPrinter, u"DefPaper"), u"9");
  EXPECT_EQ(Ini(kInstallIni, kPrinter, u"DispLang"), u"1");
}

TEST_F(InstallIniTest, NothingIsTakenOverWithoutTheDoneMark) {
  SetMachine("[locale]\nCountry=49\n");
  SettingsContext* c = Prepared();
  // The done key is absent here, which is not the same as 0. The import returns 0 and takes
  // nothing, so the sync falls back to the locale's paper 9 and does not add the key.
  Write(Host(kInstallIni), "[Office A4]\r\nDispLang=1\r\nDefPaper=1\r\nDefUnit=1\r\nUserCode=1\r\nUserCodeString=12\r\n");
  EXPECT_EQ(ImportInstallIniSettings(kPrinter, c), 0);
  SyncInstallIniSettings(kPrinter, c);
  EXPECT_EQ(GetOptionValue(c, kField_dmPaperSize), 9u);
  EXPECT_EQ(Ini(kInstallIni, kPrinter, u"ZolpInstDone"), u"\x01");
}

TEST_F(InstallIniTest, CountryZonesAndDriverType) {
  struct Case {
    const char* country;
    uint64_t driverType, paper, unit, region;
  };
  // Each case gives the country and driver type, then the expected paper, unit and region.
  // Countries 52 and 1 lead to paper 1 and unit 1, country 49 to paper 9 and unit 0. The last case
  // repeats country 1 with driver type 0: the paper becomes 9 while unit and region stay 1, so the
  // type affects the paper alone.
  for (const Case& k : {Case{"52", 1, 1, 1, 5}, Case{"49", 1, 9, 0, 0}, Case{"1", 1, 1, 1, 1}, Case{"1", 0, 9, 1, 1}}) {
    SetMachine(std::string("[locale]\nCountry=") + k.country + "\n");
    SettingsContext* c = Prepared();
    // The type is changed in the context's model information after it is prepared and before the
    // sync, which reads it there.
    c->modelInfo->driverType = k.driverType;
    SyncInstallIniSettings(kPrinter, c);
    EXPECT_EQ(GetOptionValue(c, kField_dmPaperSize), k.paper) << k.country << " type " << k.driverType;
    EXPECT_EQ(GetOptionValue(c, kField_zdmBodyPrint), k.paper) << k.country;
    EXPECT_EQ(GetOptionValue(c, kField_zdmDspUnit), k.unit) << k.country;
    EXPECT_EQ(GetOptionValue(c, kField_zdmLocaleID), k.region) << k.country;
  }
}

TEST_F(InstallIniTest, ResetAfterARenameTakesTheCurrentValuesOver) {
  SettingsContext* c = Prepared();
  // These values differ from what an empty INI would hold, so finding them in the file and the
  // work area shows that they came from the context.
  SetOptionValue(c, kField_zdmLocaleID, 5);
  SetOptionValue(c, kField_zdmDspUnit, 1);
  SetOptionValue(c, kField_zdmLogCodeUse, 1);
  SetText(c, kField_zdmLogCode, u"99");
  EXPECT_EQ(ResetInstallIniSettings(kPrinter, c), 1);
  EXPECT_EQ(Ini(kInstallIni, kPrinter, u"ZolpInstDone"), u"1");
  EXPECT_EQ(Ini(kInstallIni, kPrinter, u"DefPaper"), u"1");
  EXPECT_EQ(Ini(kInstallIni, kPrinter, u"UserCodeString"), u"99");
  // The copy in the work area has to follow the file, here with the unit 1 set above.
  EXPECT_EQ(c->workArea->installIni.defaultUnit, 1);
}

TEST_F(InstallIniTest, JobMergeKeysByMode) {
  SettingsContext* c = Prepared();
  // The key with the 2k suffix supplies DrvDefJobMergePath, written without the suffix. The nt key
  // is not used, so its value "old" must not turn up and the preview path is written empty.
  Write(DriverFile(u"KQ5CE172.ini"), "[us]\r\nMergeKey=K\r\nDrvDefJobMergePath2k=C:\\merge\r\nDrvDefPreviewPathnt=old\r\n");
  const WCHAR* ini = GetUserSettingsIniPath(c);
  EXPECT_EQ(CopyJobMergeKeys(c, kJobMergeInitial, nullptr), 1);
  EXPECT_EQ(Ini(ini, kPrinter, u"MergeKey"), u"K");
  EXPECT_EQ(Ini(ini, kPrinter, u"DrvDefJobMergePath"), u"C:\\merge");
  EXPECT_EQ(Ini(ini, kPrinter, u"DrvDefPreviewPath"), u"");
  // The first copy sets the mark to 0, and the refresh below turns it to 1.
  EXPECT_EQ(Ini(ini, kPrinter, u"PresetRefresh"), u"0");
  // The initial mode leaves DefaultZst alone. It is written by the package mode at the end of the
  // test.
  EXPECT_EQ(Ini(ini, kPrinter, u"DefaultZst"), u"\x01");
  // The refresh keeps what the model still defines and empties the rest.
  WritePrivateProfileStringW(kPrinter, u"MergeKey", u"mine", ini);
  // MergeFilePath does not occur in the model's INI above, while MergeKey does. Both get a user
  // value here, so the refresh has one key to keep and one to empty.
  WritePrivateProfileStringW(kPrinter, u"MergeFilePath", u"C:\\mine", ini);
  EXPECT_EQ(RefreshJobMergeKeys(c), 1);
  EXPECT_EQ(Ini(ini, kPrinter, u"MergeKey"), u"mine");
  EXPECT_EQ(Ini(ini, kPrinter, u"MergeFilePath"), u"");
  EXPECT_EQ(Ini(ini, kPrinter, u"PresetRefresh"), u"1");
  // The package mode stores the path from its third argument. A null path is refused with 0,
  // whereas the initial mode accepts null.
  EXPECT_EQ(CopyJobMergeKeys(c, kJobMergeSetPackage, u"C:\\pkg.zsb"), 1);
  EXPECT_EQ(Ini(ini, kPrinter, u"DefaultZst"), u"C:\\pkg.zsb");
  EXPECT_EQ(CopyJobMergeKeys(c, kJobMergeSetPackage, nullptr), 0);
}

TEST_F(InstallIniTest, PerUserJobMergeFolders) {
  HANDLE h = Open();
  WCHAR home[MAX_PATH] = {};
  ComputePerUserSettingsDir(home, MAX_PATH);
  // The per-user folder is created up front, so the test does not depend on the call to make it.
  std::filesystem::create_directories(Host(home));
  ASSERT_EQ(WritePerUserJobMergePaths(h), 1);
  WCHAR ini[MAX_PATH] = {}, folder[MAX_PATH] = {};
  ASSERT_TRUE(BuildIniFileName(ini, 1, h));
  ComputePerUserSettingsDir(folder, MAX_PATH);
  EXPECT_EQ(Ini(ini, kPrinter, u"DrvDefJobMergePath"), std::u16string(folder) + u"\\KSP");
  EXPECT_EQ(Ini(ini, kPrinter, u"DrvDefPreviewPath"), std::u16string(folder) + u"\\PREVIEW");
}

// Writes every key of the stamp fields into section "Stamp0us" of a file,
// leaving out the listed ones.
void WriteStamp(SettingsContext* c, const char16_t* file, int kind, std::initializer_list<uint16_t> leftOut,
                const char16_t* value = u"7") {
  // These are the fields a stamp section can hold. A test drops some through leftOut to make a
  // stamp complete or broken for its kind.
  const uint16_t ids[] = {kField_zdmWmKind, kField_wdmWmOpaque, kField_wdmWmUnit, kField_wdmWmDensity,
                          kField_wdmWmEffect, kField_wdmWmPosi, kField_wdmWmPosiTile, kField_wdmWmPage,
                          kField_wdmWmStartPage, kField_wdmWmEndPage, kField_wdmWmAngle, kField_zdmWmID,
                          kField_wdmWmFontName, kField_wdmWmFontPoint, kField_wdmWmColor, kField_wdmWmColorR,
                          kField_wdmWmColorG, kField_wdmWmColorB, kField_wdmWmFontStyle, kField_wdmWmFontScale,
                          kField_wdmWmChar, kField_wdmWmImage, kField_wdmWmCharName, kField_wdmWmImageName,
                          kField_wdmWmFont, kField_wdmWMPrinterStamp2PlanePrint, kField_wdmWMFuncSelectOrder};
  for (uint16_t id : ids) {
    if (std::find(leftOut.begin(), leftOut.end(), id) != leftOut.end()) continue;
    // The kind is written as a single digit, which holds for 0 to 9. Other fields share one value,
    // so a later check can tell by it which file a stamp came from.
    std::u16string text = id == kField_zdmWmKind ? std::u16string(1, char16_t(u'0' + kind)) : value;
    WritePrivateProfileStringW(u"Stamp0us", GetFieldIniKey(c, id), text.c_str(), file);
  }
}

TEST_F(InstallIniTest, StampsWithAllTheirValuesAreLeftAlone) {
  SettingsContext* c = Prepared();
  const WCHAR* ini = GetUserSettingsIniPath(c);
  WritePrivateProfileStringW(u"us", u"StampCount", u"1", ini);
  // A stamp of kind 2 uses an image, so it counts as complete without its text and text name.
  WriteStamp(c, ini, 2, {kField_wdmWmChar, kField_wdmWmCharName});
  Write(DriverFile(u"KQ5CE172.ini"), "[us]\r\nStampCount=1\r\n");
  // The model's stamp carries 5 where the user's has 7. If the repair replaced a complete stamp,
  // the angle would no longer read 7.
  WriteStamp(c, std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ5CE172.ini").c_str(), 2, {}, u"5");
  // Complete: nothing changes (the free sizes are broken, but the model has none).
  EXPECT_EQ(RepairFreeSizesAndStamps(c), 1);
  EXPECT_EQ(Ini(ini, u"Stamp0us", GetFieldIniKey(c, kField_wdmWmAngle)), u"7");
  EXPECT_EQ(Ini(ini, u"Stamp0us", GetFieldIniKey(c, kField_wdmWmChar)), u"\x01");
  EXPECT_EQ(Ini(ini, u"Stamp0us", u"ZstVersion"), u"\x01") << "not stored again";
  // A kind-2 stamp without its image is rebuilt from the model's stamp and
  // stored again; the context's settings stay.
  WritePrivateProfileStringW(u"Stamp0us", GetFieldIniKey(c, kField_wdmWmImage), nullptr, ini);
  // The repair loads the stamp through the context to store it again, so the angle is noted here
  // to show that it is put back.
  const uint64_t before = GetOptionValue(c, kField_wdmWmAngle);
  EXPECT_EQ(RepairFreeSizesAndStamps(c), 1);
  EXPECT_EQ(Ini(ini, u"Stamp0us", u"ZstVersion"), u"330");
  EXPECT_EQ(GetOptionValue(c, kField_wdmWmAngle), before);
}

TEST_F(InstallIniTest, BrokenFreeSizesComeFromTheModel) {
  SettingsContext* c = Prepared();
  const WCHAR* ini = GetUserSettingsIniPath(c);
  // The model defines ten free sizes, with widths from 5000 to 5009, and no stamps. The user's INI
  // gets no free sizes in this test, which makes its list the broken one.
  std::string model = "[us]\r\nFreeSizeCount=10\r\nStampCount=0\r\n";
  for (int i = 0; i < 10; ++i)
    model += "[FreeSize" + std::to_string(i) + "us]\r\nwdmFreeSizeName=Size" + std::to_string(i) +
             "\r\nwdmFreeSizeWidth=" + std::to_string(5000 + i) +
             "\r\nwdmFreeSizeLength=8000\r\nwdmFreeSizeTray=1\r\n"
             "wdmFreeSizeOrient=0\r\n";
  Write(DriverFile(u"KQ5CE172.ini"), model);
  // The model text above spells the key out, so this guard stops the test if the field's real key
  // differs.
  ASSERT_EQ(std::u16string(GetFieldIniKey(c, kField_wdmFreeSizeWidth)), u"wdmFreeSizeWidth");
  // One complete stamp of kind 1, which needs no image, keeps the stamp half from needing a
  // repair. What changes afterwards comes from the free sizes.
  WritePrivateProfileStringW(u"us", u"StampCount", u"1", ini);
  WriteStamp(c, ini, 1, {kField_wdmWmImage, kField_wdmWmImageName});
  EXPECT_EQ(RepairFreeSizesAndStamps(c), 1);
  EXPECT_EQ(Ini(ini, u"us", u"FreeSizeCount"), u"10");
  // Every default slot is stored again (with the values the library's store writes).
  EXPECT_EQ(Ini(ini, u"FreeSize9us", u"ZstVersion"), u"330");
  // This asks that the width key exists, not that it still equals the model's 5003.
  EXPECT_NE(Ini(ini, u"FreeSize3us", u"wdmFreeSizeWidth"), u"\x01");
}

TEST_F(InstallIniTest, UserListDefaultsAreCopiedIntoANewFile) {
  SettingsContext* c = Prepared();
  const std::u16string source = std::u16string(zolp::kDefaultDriverFolder) + u"\\KQ5CE172.ini";
  // The source leaves out the length and the font key, so the checks below can show that missing
  // entries are still written to the target, as empty values.
  Write(Host(source),
        "[us]\r\nFreeSizeCount=1\r\nStampCount=0\r\nZstVersion=330\r\nbIsBIDISupportForZOLP=0\r\n"
        "[FreeSize0us]\r\nZstVersion=330\r\nwdmFreeSizeName=A\r\nwdmFreeSizeWidth=10\r\n");
  const char16_t* target = u"C:\\_zolp\\shared.ini";
  EXPECT_EQ(TransferUserListDefaults(target, source.c_str(), c), 1);
  EXPECT_EQ(Ini(target, u"FreeSize0us", u"wdmFreeSizeWidth"), u"10");
  EXPECT_EQ(Ini(target, u"FreeSize0us", u"wdmFreeSizeLength"), u"") << "written even when empty";
  EXPECT_EQ(Ini(target, u"us", u"bIsBIDISupportForZOLP"), u"0");
  EXPECT_EQ(Ini(target, u"us", u"bIsBIDISupportForZOLPFont"), u"");
  // Same major version: left as it is.
  WritePrivateProfileStringW(u"FreeSize0us", u"wdmFreeSizeWidth", u"99", target);
  EXPECT_EQ(TransferUserListDefaults(target, source.c_str(), c), 1);
  EXPECT_EQ(Ini(target, u"FreeSize0us", u"wdmFreeSizeWidth"), u"99");
}

TEST_F(InstallIniTest, ModelDatabaseFromNumberedSectionsOrModels) {
  SettingsContext* c = Prepared();
  const char16_t* database = u"C:\\Windows\\System32\\kesdb.ini";
  // Names ending in 32 belong to the installer INI. The database stores the same values as LoadDll
  // and Version. Model B has no version, which tests the skipping of empty values.
  Write(DriverFile(u"KQINST.INI"),
        "[Model A]\r\nLoadDll32=a.dll\r\nVersion32=1.0\r\n[Model B]\r\nLoadDll32=b.dll\r\n"
        "[Model C]\r\nLoadDll32=c.dll\r\nVersion32=3.0\r\n");
  // The printer's driver name is the key, and its value names the model's section. Each numbered
  // section can add a model, so both A and B are registered. The blanks before "Model A" must not
  // become part of the section name.
  Write(DriverFile(u"KQ5CE172.ini"),
        "[Models1]\r\nZOLP Office 3570=  Model A\r\n[Models2]\r\nZOLP Office 3570=Model B\r\n"
        "[Model A]\r\nResDll=resA.dll\r\n");
  EXPECT_EQ(RegisterModelInDatabase(c), 1);
  EXPECT_EQ(Ini(database, u"Model A", u"LoadDll"), u"a.dll");
  EXPECT_EQ(Ini(database, u"Model A", u"ResDll"), u"resA.dll");
  EXPECT_EQ(Ini(database, u"Model A", u"Version"), u"1.0");
  EXPECT_EQ(Ini(database, u"Model B", u"LoadDll"), u"b.dll");
  EXPECT_EQ(Ini(database, u"Model B", u"Version"), u"\x01") << "empty values are not written";
  // Removing the database keeps the entries of models A and B from the first run out of the checks
  // below.
  std::remove(Host(database).c_str());
  Write(DriverFile(u"KQ5CE172.ini"), "[Models]\r\nZOLP Office 3570=Model C\r\n");
  EXPECT_EQ(RegisterModelInDatabase(c), 1);
  EXPECT_EQ(Ini(database, u"Model C", u"LoadDll"), u"c.dll");
  // The model's INI has no section for Model C, so the resource DLL falls back to this default
  // name.
  EXPECT_EQ(Ini(database, u"Model C", u"ResDll"), u"VT470d64.dll");
  EXPECT_EQ(Ini(database, u"Model C", u"Version"), u"3.0");
  EXPECT_EQ(Ini(database, u"Model A", u"LoadDll"), u"\x01");
  // The refresh follows the installer INI.
  WritePrivateProfileStringW(u"Model C", u"Version32", u"3.1", std::u16string(std::u16string(zolp::kDefaultDriverFolder) + u"\\KQINST.INI").c_str());
  // Version 3.1 was written to the installer INI alone, and the database takes it over through
  // this call.
  EXPECT_EQ(RefreshModelResourceDll(c), 1);
  EXPECT_EQ(Ini(database, u"Model C", u"Version"), u"3.1");
  // With an empty [Models] section no model is found for the printer, and registration returns 0.
  Write(DriverFile(u"KQ5CE172.ini"), "[Models]\r\n");
  EXPECT_EQ(RegisterModelInDatabase(c), 0);
  // Leading blanks are skipped, the trailing one is kept, and null is passed through.
  EXPECT_EQ(std::u16string(SkipLeadingBlanks(u"  x ")), u"x ");
  EXPECT_EQ(SkipLeadingBlanks(nullptr), nullptr);
}

}  // namespace
