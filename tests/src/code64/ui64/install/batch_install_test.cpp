// The batch installation file: sections from fixture files, user codes,
// identities, the spool and settings directories, packages and their marks.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "files/path_map.h"
#include "install_fixture.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/user_lists.h"
#include "process/debug_output.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/values/supported_values.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/batch_install_marks.h"
#include "ui64/install/default_packages.h"
#include "ui64/install/package_stamp_checks.h"
#include "ui64/install/settings_packages.h"

namespace {

// Calls such as ApplyBatchInstallSection and HasBatchInstallSettings are given no path, so a test
// must put its batch text exactly here for them to find it.
constexpr const char16_t* kBatchIni = u"C:\\Windows\\System32\\ZOLP.ini";

// Both value readers below answer u"\x01" when a value cannot be read, so a missing value is told
// apart from an empty one. The tests expect the same mark from Ini for a key that is gone.
class BatchInstallTest : public InstallFilesTest {
 protected:
  // The target is a driver path that Host maps to a real file. An existing file is overwritten,
  // since copy_file would otherwise report an error when the target is already there.
  void Fixture(const std::string& name, const std::u16string& target) {
    std::filesystem::copy_file(SourcePath("tests/src/code64/ui64/install/fixtures/" + name), Host(target),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Batch(const std::string& text) { Write(kBatchIni, text); }
  static std::u16string PrinterData(HANDLE h, const char16_t* name) {
    // The buffer starts as zeros and its last two bytes are withheld from the call, so the text
    // ends in a null even when the stored data fills all 598 bytes offered and carries no
    // terminator.
    WCHAR text[300] = {};
    DWORD type = 0, needed = 0;
    // GetPrinterDataW returns 0 on success and an error code otherwise, so any nonzero result
    // means no value. ReadDriverRegistryValue below works the other way round: nonzero is success.
    if (GetPrinterDataW(h, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(text), sizeof text - 2, &needed))
      return u"\x01";
    return text;
  }
  static std::u16string Registry(const char16_t* name) {
    WCHAR text[300] = {};
    return ReadDriverRegistryValue(name, text, sizeof text - 2) ? std::u16string(text) : u"\x01";
  }
  // The result of the query is not checked. On failure the zeroed structure gives a time of 0,
  // which cannot equal the nonzero time a test compares it with.
  static FILETIME WriteTime(const char16_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(path, GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
  }
};

TEST_F(BatchInstallTest, SpoolDirectoryAloneLeavesTheSectionEmptyYetIsApplied) {
  SettingsContext* c = Prepared();
  Fixture("batch_spool_only.ini", kBatchIni);
  CreateDirectoryW(u"C:\\Spool", nullptr);
  // The three queries must come before the apply call, which removes the SpoolDirectory key they
  // are asked about. They report nothing to install, yet the apply call still returns 1.
  EXPECT_EQ(IsBatchSectionEmpty(kBatchIni, kPrinter), 1);
  EXPECT_EQ(HasBatchInstallSettings(kPrinter), 0);
  EXPECT_EQ(HasPrinterBatchSettings(c->printer), 0);
  EXPECT_EQ(ApplyBatchInstallKeys(c), 1);
  EXPECT_EQ(PrinterData(c->printer, u"SpoolDirectory"), u"C:\\Spool");
  // The path goes to this printer's own data only. The driver-wide registry value is expected in
  // the next test, where SpoolDirectoryAll=ON stands beside the path.
  EXPECT_EQ(Registry(u"SpoolDirectory"), u"\x01");
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"SpoolDirectory"), u"\x01");
  // Applying the spool directory by itself does not count as a finished batch installation, so the
  // done mark stays off.
  EXPECT_EQ(IsIniFlagSet(kBatchIni, kPrinter, u"BatchInstallDone"), 0);
}

TEST_F(BatchInstallTest, DirectoryAndSpoolKeysKeepTheFileTime) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\Spool", nullptr);
  CreateDirectoryW(u"C:\\Shared", nullptr);
  // The paths carry %SYSTEMDRIVE% to show that variables are expanded before storing:
  // %SYSTEMDRIVE%\Spool is expected back as C:\Spool.
  Batch(
      "[Office A4]\r\nSpoolDirectory=%SYSTEMDRIVE%\\Spool\r\nSpoolDirectoryAll=ON\r\n"
      "ZOLPDirectory=%SYSTEMDRIVE%\\Shared\r\nZOLPDirectoryClient=\\\\server\\share\r\n");
  // The low half comes first, then the high half. The time lies well in the past, so a rewrite of
  // the file that did not restore it would show a different value.
  FILETIME old = {0x12345678, 0x01D00000};
  HANDLE f = CreateFileW(kBatchIni, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // This one is an ASSERT because the calls after it need a valid handle.
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  SetFileTime(f, nullptr, nullptr, &old);
  // The file was opened with share mode 0, so the handle must be closed before the driver code
  // opens the same file to remove its keys.
  CloseHandle(f);
  EXPECT_EQ(HasBatchInstallSettings(kPrinter), 1);
  EXPECT_EQ(ApplySpoolDirectoryKeys(kBatchIni, kPrinter, c), 1);
  EXPECT_EQ(ApplyDirectoryKeys(c->printer, kPrinter, kBatchIni), 1);
  EXPECT_EQ(Registry(u"SpoolDirectory"), u"C:\\Spool");
  // ZOLPDirectory is not stored as written: the folder _zolp is appended, so C:\Shared becomes
  // C:\Shared\_zolp. The client share, checked next, is stored unchanged and in the printer's
  // data.
  EXPECT_EQ(Registry(u"_ZOLPDirectory"), u"C:\\Shared\\_zolp");
  EXPECT_EQ(PrinterData(c->printer, u"_ZOLPDirectoryClient"), u"\\\\server\\share");
  // The missing keys prove that the file really was rewritten. Without that, the unchanged time
  // checked below would say nothing.
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"SpoolDirectoryAll"), u"\x01");
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"ZOLPDirectory"), u"\x01");
  FILETIME now = WriteTime(kBatchIni);
  EXPECT_EQ(now.dwLowDateTime, old.dwLowDateTime);
  EXPECT_EQ(now.dwHighDateTime, old.dwHighDateTime);
}

TEST_F(BatchInstallTest, SpoolPathLengthAndLowerCaseOn) {
  SettingsContext* c = Prepared();
  // "C:\" and a name: 238 characters fit (238 + 21 < 260), 239 do not.
  const std::u16string fits = u"C:\\" + std::u16string(235, u'a');
  const std::u16string tooLong = u"C:\\" + std::u16string(236, u'b');
  // Both directories are created, so the length of the path is the only thing that separates the
  // refused one from the accepted one.
  CreateDirectoryW(fits.c_str(), nullptr);
  CreateDirectoryW(tooLong.c_str(), nullptr);
  // The path that is too long goes first, while no spool directory is stored. In the other order
  // the value left by the good path would hide whether this one was refused.
  Batch("[Office A4]\r\nSpoolDirectory=C:\\" + std::string(236, 'b') + "\r\n");
  ApplySpoolDirectoryKeys(kBatchIni, kPrinter, c);
  EXPECT_EQ(PrinterData(c->printer, u"SpoolDirectory"), u"\x01");
  // The switch is written in lower case here. It does not count as ON, so the path reaches the
  // printer's data while the registry value stays absent.
  Batch("[Office A4]\r\nSpoolDirectory=C:\\" + std::string(235, 'a') + "\r\nSpoolDirectoryAll=on\r\n");
  ApplySpoolDirectoryKeys(kBatchIni, kPrinter, c);
  EXPECT_EQ(PrinterData(c->printer, u"SpoolDirectory"), fits);
  EXPECT_EQ(Registry(u"SpoolDirectory"), u"\x01");
}

TEST_F(BatchInstallTest, UserCodeValues) {
  struct Case {
    const char* value;
    uint64_t use;
    const char16_t* code;
    int changed;
  };
  // From code 5555 in use, an empty value turns the code off and clears it, "12a" leaves it, ten
  // digits are cut to the first eight, and "*" leaves it. Only "*" reports no change; "12a"
  // reports one although the code stays 5555.
  for (const Case& k : {Case{"", 0, u"", 1}, Case{"12a", 1, u"5555", 1}, Case{"1234567890", 1, u"12345678", 1},
                        Case{"*", 1, u"5555", 0}}) {
    SettingsContext* c = Prepared();
    // Use and code are set again for each value, so the outcome of one case cannot carry over into
    // the next.
    SetOptionValue(c, kField_zdmLogCodeUse, 1);
    SetText(c, kField_zdmLogCode, u"5555");
    Batch(std::string("[Office A4]\r\nSetUserCode=") + k.value + "\r\n");
    // Neither expected answer is -1, so a call that forgot to write the flag would fail the
    // comparison in every case.
    int changed = -1;
    EXPECT_EQ(ApplyBatchUserCode(kBatchIni, kPrinter, &changed, c), 1);
    EXPECT_EQ(changed, k.changed) << k.value;
    EXPECT_EQ(GetOptionValue(c, kField_zdmLogCodeUse), k.use) << k.value;
    EXPECT_EQ(Text(c, kField_zdmLogCode), k.code) << k.value;
    // The key is consumed whatever its value was, including values that changed nothing.
    EXPECT_EQ(Ini(kBatchIni, kPrinter, u"SetUserCode"), u"\x01") << k.value;
  }
}

TEST_F(BatchInstallTest, IdentityValuesAndTheNetworkKeyLeavesNoTrace) {
  SettingsContext* c = Prepared();
  Fixture("batch_identity.ini", kBatchIni);
  // A known old value lets the test tell a refused user ID, which leaves OLD, from one that was
  // cut or cleared.
  SetText(c, kField_zdmUserID, u"OLD");
  EXPECT_EQ(ApplyBatchUserIdentity(kBatchIni, kPrinter, c), 1);
  EXPECT_EQ(Text(c, kField_zdmUserID), u"OLD") << "nine letters are refused";
  EXPECT_EQ(Text(c, kField_zdmOwnerName), u"Owner of it");
  EXPECT_EQ(Text(c, kField_wdmAuthenticationNetworkKey), u"Secret42");
  EXPECT_EQ(Text(c, kField_wdmAuthenticationUserName), u"ann");
  EXPECT_EQ(GetOptionValue(c, kField_zdmPrnFuncAuthenticationMode), 1u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmPrnFuncAuthenticationSecureMode), 1u);
  // 0x17 has bits 0, 1, 2 and 4 set and bit 3 clear, so the comparison also fails if a bit too
  // many is recorded.
  EXPECT_EQ(c->workArea->batchInstall.identityMask, 0x17);
  // The file is read as raw text instead of by key, so a remnant of the network key would be found
  // anywhere in it, not just under its own name in this printer's section.
  std::ifstream in(Host(kBatchIni));
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.find("Secret42"), std::string::npos);
  EXPECT_EQ(text.find("SetUserID=ABC"), std::string::npos);
  EXPECT_NE(text.find("SetUserID=KEEP"), std::string::npos) << "other printers' sections stay";
  EXPECT_EQ(IsDrvInstSetFlagOn(kBatchIni, kPrinter), 1);
}

TEST_F(BatchInstallTest, MissingPackageLeavesNoMarksAndTheModelPackageFollows) {
  SettingsContext* c = Prepared();
  Fixture("batch_missing_package.ini", kBatchIni);
  // The package named by the section does not exist, so the call returns 0. DefaultZst stays in
  // place, whereas a successful installation removes it.
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 0);
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"BatchInstallDone"), u"\x01");
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"DefaultZst"), u"C:\\nowhere\\package.zsb");
  // The model's package: registered and marked; the section's marks dropped.
  const std::u16string driver = zolp::kDefaultDriverFolder;
  // The model's own file in the driver folder names Default.ZSB without a path. The value
  // registered below is the full path, built from that same folder.
  std::ofstream(Host(driver + u"\\KQ5CE172.ini"), std::ios::trunc) << "[us]\r\nDefaultZst=Default.ZSB\r\n";
  std::ofstream(Host(driver + u"\\Default.ZSB"), std::ios::trunc) << "[us]\r\nNumDeficonfiles=0\r\n";
  // This mark is planted only so that its removal by the model package's installation can be seen
  // below.
  WritePrivateProfileStringW(kPrinter, u"DefaultZstName", u"x", kBatchIni);
  EXPECT_EQ(InstallModelDefaultPresets(0, 0, c), 1);
  // For the model's package the done mark and the package path are written to the user settings
  // file, not to the batch file as for a package named by the section.
  EXPECT_EQ(Ini(GetUserSettingsIniPath(c), kPrinter, u"BatchInstallDone"), u"1");
  EXPECT_EQ(GetOptionValue(c, kField_zdmBatchInst), 1u);
  EXPECT_EQ(Ini(GetUserSettingsIniPath(c), kPrinter, u"DefaultZst"), driver + u"\\Default.ZSB");
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"DefaultZstName"), u"\x01");
  EXPECT_EQ(IsBatchInstallDone(c->printer, nullptr), 1);
}

TEST_F(BatchInstallTest, ThePackageOfTheSectionIsInstalledAndMarked) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // package is complete on disk before the installation reads it.
  std::ofstream(Host(u"C:\\pkg\\p.zsb"), std::ios::trunc)
      << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=1\r\nStampCount=0\r\n"
         "[FreeSize0us]\r\nwdmFreeSizeName=Pkg\r\nwdmFreeSizeWidth=9921\r\nwdmFreeSizeLength=14030\r\n";
  Batch("[Office A4]\r\nDefaultZst=C:\\pkg\\p.zsb\r\nSetUserID=ANN1\r\n");
  // The same ID stands in the batch section and in the settings. The last check shows that it
  // survives the loading of the package, which names no user ID.
  SetText(c, kField_zdmUserID, u"ANN1");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1);
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"BatchInstallDone"), u"1");
  // After success the path moves from DefaultZst to DefaultZstName. The request is gone, and the
  // name of what was installed remains.
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"DefaultZstName"), u"C:\\pkg\\p.zsb");
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"DefaultZst"), u"\x01");
  EXPECT_EQ(Ini(kBatchIni, kPrinter, u"DrvInstSet"), u"1");
  // The package's text has no ZstVersion, so finding it in the slot shows that the driver itself
  // wrote the slot. Later tests use its absence to show that a slot was not written.
  EXPECT_EQ(Ini(GetUserSettingsIniPath(c), u"FreeSize0us", u"ZstVersion"), u"330") << "the package's free size stored";
  EXPECT_EQ(Text(c, kField_zdmUserID), u"ANN1") << "the kept identity";
}

// A package may come from any user: counts no list holds are cut to what the
// lists hold, and a free size no tray takes is not stored.
TEST_F(BatchInstallTest, APackageCannotAskForEndlessListsOrSizesNoTrayTakes) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  std::ofstream(Host(u"C:\\pkg\\huge.zsb"), std::ios::trunc)
      << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=2147483647\r\nStampCount=100000\r\n"
         "[FreeSize0us]\r\nwdmFreeSizeName=Huge\r\nwdmFreeSizeWidth=99999999\r\nwdmFreeSizeLength=14030\r\n"
         "[FreeSize1us]\r\nwdmFreeSizeName=Fine\r\nwdmFreeSizeWidth=9921\r\nwdmFreeSizeLength=14030\r\n"
         "[FreeSize2us]\r\nwdmFreeSizeName=Turned\r\nwdmFreeSizeWidth=9921\r\nwdmFreeSizeLength=14030\r\n"
         "wdmFreeSizeOrient=7\r\n";
  Batch("[Office A4]\r\nDefaultZst=C:\\pkg\\huge.zsb\r\n");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1);
  const WCHAR* user = GetUserSettingsIniPath(c);
  EXPECT_EQ(Ini(user, u"FreeSize1us", u"wdmFreeSizeName"), u"Fine");
  // Slots 0 and 2 are only checked for not holding the package's values, because this test does
  // not fix what they held before.
  EXPECT_NE(Ini(user, u"FreeSize0us", u"wdmFreeSizeWidth"), u"99999999");
  EXPECT_NE(Ini(user, u"FreeSize2us", u"wdmFreeSizeName"), u"Turned");
  // Slots are numbered from 0, so FreeSize10us would be the eleventh. In the same way Stamp32us
  // below would be the thirty-third stamp.
  EXPECT_EQ(Ini(user, u"FreeSize10us", u"ZstVersion"), u"\x01") << "ten slots at the most";
  EXPECT_EQ(GetStampCount(c), kMaxListedStamps);
  EXPECT_EQ(Ini(user, u"Stamp32us", u"ZstVersion"), u"\x01");
  // The administrator learns which file and key were cut or refused.
  const std::vector<std::string> notices = zolp::TakeDebugOutput();
  for (const char* told : {"[us] FreeSizeCount=2147483647 is more than the 10 free-size slots: 10 taken",
                           "[us] StampCount=100000 is more than the 32 stamps of the list: 32 taken",
                           "[FreeSize0us] wdmFreeSizeWidth=99999999 is outside ",
                           "[FreeSize2us] wdmFreeSizeOrient=7 is not an orientation (0 to 2): the free size is refused"})
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const std::string& n) {
      // Comparing from position 0 only tests the start of a notice. The width's notice is
      // therefore cut off before its limits, which this test leaves open.
      return n.rfind(std::string("settings package C:\\pkg\\huge.zsb: ") + told, 0) == 0;
    })) << told;
  // Two cut counts and two refused slots make four notices, so the valid slot 1 and the slots
  // without a section caused none.
  EXPECT_EQ(notices.size(), 4u) << "the slot in range is taken without a word";
}

// A free size's numbers are held to what a tray takes and the slot stores as
// the package writes them: a tray or orientation of 65537 would be stored as
// 1, a width of 2^32 + 9921 as 9921. Each refused number is told, its slot
// left as it was; the slots in range are stored.
TEST_F(BatchInstallTest, AFreeSizeIsHeldToWhatItsFieldsStoreBeforeTheyCutIt) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  const std::string size = "wdmFreeSizeWidth=9921\r\nwdmFreeSizeLength=14030\r\n";
  std::ofstream(Host(u"C:\\pkg\\narrow.zsb"), std::ios::trunc)
      << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=5\r\nStampCount=0\r\n"
         "[FreeSize0us]\r\nwdmFreeSizeName=Fine\r\n"
      << size << "wdmFreeSizeTray=1\r\nwdmFreeSizeOrient=1\r\n"
                 "[FreeSize1us]\r\nwdmFreeSizeName=Tray\r\n"
      << size << "wdmFreeSizeTray=65537\r\n"
                 "[FreeSize2us]\r\nwdmFreeSizeName=Turned\r\n"
      << size << "wdmFreeSizeOrient=65537\r\n"
                 "[FreeSize3us]\r\nwdmFreeSizeName=Wide\r\nwdmFreeSizeWidth=4294977217\r\nwdmFreeSizeLength=-4294953266\r\n"
                 "wdmFreeSizeTray=-1\r\n"
                 // The load may take either line of a key.
                 "[FreeSize4us]\r\nwdmFreeSizeName=Twice\r\n"
      << size << "wdmFreeSizeTray=2\r\nwdmFreeSizeTray=131074\r\n";
  // The names are noted before the installation, so the refused slots can be compared with their
  // real earlier content whatever the setup put there.
  const WCHAR* user = GetUserSettingsIniPath(c);
  std::u16string kept[5];
  for (int i = 0; i < 5; ++i)
    kept[i] = Ini(user, (u"FreeSize" + std::u16string(1, char16_t(u'0' + i)) + u"us").c_str(), u"wdmFreeSizeName");
  // Taking the output also empties it, so the six notices counted later come from the installation
  // alone.
  zolp::TakeDebugOutput();
  Batch("[Office A4]\r\nDefaultZst=C:\\pkg\\narrow.zsb\r\n");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1);
  EXPECT_EQ(Ini(user, u"FreeSize0us", u"wdmFreeSizeName"), u"Fine");
  EXPECT_EQ(Ini(user, u"FreeSize0us", u"wdmFreeSizeOrient"), u"1");
  // In 32 bits the numbers of slot 3 would wrap to the valid 9921 and 14030: 4294977217 -
  // 4294967296 = 9921. In slot 4, 131074 is 2 * 65536 + 2 and would be cut to 2, the same tray as
  // the line before it.
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(Ini(user, (u"FreeSize" + std::u16string(1, char16_t(u'0' + i)) + u"us").c_str(), u"wdmFreeSizeName"),
              kept[i])
        << "slot " << i;
  const std::vector<std::string> notices = zolp::TakeDebugOutput();
  const std::string prefix = "settings package C:\\pkg\\narrow.zsb: ";
  // The entries are indexed below, so a wrong count must end the test here. Slots 1, 2 and 4 give
  // one notice each and slot 3 gives three, for width, length and tray in that order.
  ASSERT_EQ(notices.size(), 6u);
  EXPECT_EQ(notices[0], prefix +
                            "[FreeSize1us] wdmFreeSizeTray=65537 is outside 0 to 65535, what the field holds: "
                            "the free size is refused");
  EXPECT_EQ(notices[1], prefix +
                            "[FreeSize2us] wdmFreeSizeOrient=65537 is not an orientation (0 to 2): the free "
                            "size is refused");
  EXPECT_EQ(notices[2].rfind(prefix + "[FreeSize3us] wdmFreeSizeWidth=4294977217 is outside ", 0), 0u) << notices[2];
  EXPECT_EQ(notices[3].rfind(prefix + "[FreeSize3us] wdmFreeSizeLength=-4294953266 is outside ", 0), 0u)
      << notices[3];
  EXPECT_EQ(notices[4], prefix +
                            "[FreeSize3us] wdmFreeSizeTray=-1 is outside 0 to 65535, what the field holds: "
                            "the free size is refused");
  EXPECT_EQ(notices[5], prefix +
                            "[FreeSize4us] wdmFreeSizeTray=131074 is outside 0 to 65535, what the field holds: "
                            "the free size is refused");
}

// A setting of the package's own section that its field cannot hold is told
// and leaves the field as it was; the settings beside it are taken.
TEST_F(BatchInstallTest, ASettingItsFieldCannotHoldIsToldAndKeptAsItWas) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  // The starting values differ both from the package's numbers and from what those would be cut
  // to: 3 copies against 65538 or 2, tray 7 against 65537 or 1. A setting that slipped through in
  // either form would show.
  SetOptionValue(c, kField_dmCopies, 3);
  SetOptionValue(c, kField_dmOrientation, 1);
  SetOptionValue(c, kField_zdmPaperFreeSizeTray, 7);
  std::ofstream(Host(u"C:\\pkg\\settings.zsb"), std::ios::trunc)
      << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=0\r\nStampCount=0\r\n"
         // 65538 would be stored as 2 copies, 65537 as tray 1.
         "dmCopies=65538\r\ndmOrientation=2\r\nzdmPaperFreeSizeTray=65537\r\n";
  zolp::TakeDebugOutput();
  Batch("[Office A4]\r\nDefaultZst=C:\\pkg\\settings.zsb\r\n");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1);
  EXPECT_EQ(GetOptionValue(c, kField_dmCopies), 3u);
  EXPECT_EQ(GetOptionValue(c, kField_dmOrientation), 2u) << "the setting in range is taken";
  EXPECT_EQ(GetOptionValue(c, kField_zdmPaperFreeSizeTray), 7u);
  const std::string prefix = "settings package C:\\pkg\\settings.zsb: [us] ";
  const std::vector<std::string> expected = {
      prefix + "dmCopies=65538 is outside -32768 to 32767, what the field holds: the setting is kept as it was",
      prefix + "zdmPaperFreeSizeTray=65537 is outside 0 to 65535, what the field holds: the setting is kept as it was",
  };
  // The whole list is compared, so this also proves that the accepted dmOrientation line produced
  // no notice.
  EXPECT_EQ(zolp::TakeDebugOutput(), expected);
}

// What a settings package of this driver writes, settings, printer-level
// fields and free sizes, is taken back without a word: the checks hold a
// number to what its field stores as the writer writes it.
TEST_F(BatchInstallTest, AnExportedPackageIsTakenBackWithoutAWord) {
  SettingsContext* c = Prepared();
  const WCHAR* user = GetUserSettingsIniPath(c);
  // All ten slots are filled, so the export and the checks on the way back cover the full range of
  // free sizes. The index is turned into a single digit, which works up to 9.
  for (int i = 0; i < 10; ++i) {
    const std::u16string section = u"FreeSize" + std::u16string(1, char16_t(u'0' + i)) + u"us";
    WritePrivateProfileStringW(section.c_str(), u"wdmFreeSizeName", u"Mine", user);
    WritePrivateProfileStringW(section.c_str(), u"wdmFreeSizeWidth", u"9921", user);
    WritePrivateProfileStringW(section.c_str(), u"wdmFreeSizeLength", u"14030", user);
    WritePrivateProfileStringW(section.c_str(), u"wdmFreeSizeTray", u"15", user);
    WritePrivateProfileStringW(section.c_str(), u"wdmFreeSizeOrient", u"1", user);
  }
  SetOptionValue(c, kField_dmCopies, 2);
  SetOptionValue(c, kField_dmOrientation, 2);
  CreateDirectoryW(u"C:\\Users", nullptr);
  WCHAR package[MAX_PATH] = {};
  ASSERT_EQ(MakeExportPackagePath(u"C:\\Users\\mine.zsd", package, c), 1);
  // The path is copied before the buffer is handed on to the save and export calls. The batch file
  // below names this copy.
  const std::u16string main = package;
  SaveSettingsToFile(c->printer, package, kTransferShared, c);
  ASSERT_EQ(ExportSettingsPackage(u"C:\\Users\\mine.zsd", package, c), 1);
  // The value is changed after the export, so the 2 copies expected at the end can only have come
  // back from the package.
  SetOptionValue(c, kField_dmCopies, 1);
  zolp::TakeDebugOutput();
  // Each UTF-16 unit is narrowed to one char here, which is correct only while the package path is
  // plain ASCII.
  Batch("[Office A4]\r\nDefaultZst=" + std::string(main.begin(), main.end()) + "\r\n");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1);
  EXPECT_EQ(zolp::TakeDebugOutput(), std::vector<std::string>{});
  EXPECT_EQ(GetOptionValue(c, kField_dmCopies), 2u);
  EXPECT_EQ(Ini(user, u"FreeSize9us", u"wdmFreeSizeTray"), u"15");
}

// A count the lists hold is taken without a word; one they do not hold is
// cut and told.
TEST_F(BatchInstallTest, ACutCountIsToldWithItsKey) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  struct Case {
    const char* counts;
    const char* told;  // empty: nothing told
  } const cases[] = {
      {"FreeSizeCount=10\r\nStampCount=32\r\n", ""},
      {"FreeSizeCount=-4\r\nStampCount=0\r\n", "[us] FreeSizeCount=-4 is below 0: none taken"},
      {"FreeSizeCount=11\r\nStampCount=0\r\n", "[us] FreeSizeCount=11 is more than the 10 free-size slots: 10 taken"},
      {"FreeSizeCount=0\r\nStampCount=33\r\n", "[us] StampCount=33 is more than the 32 stamps of the list: 32 taken"},
  };
  // The counts sit on both sides of each limit: 10 and 32 pass, 11 and 33 are cut. The package and
  // the batch section are written anew in each round because a successful installation removes
  // DefaultZst.
  for (const Case& k : cases) {
    std::ofstream(Host(u"C:\\pkg\\counts.zsb"), std::ios::trunc)
        << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\n"
        << k.counts;
    zolp::TakeDebugOutput();
    Batch("[Office A4]\r\nDefaultZst=C:\\pkg\\counts.zsb\r\n");
    // A count that is cut does not fail the installation; the call returns 1 in every case.
    EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1) << k.counts;
    const std::vector<std::string> notices = zolp::TakeDebugOutput();
    // An empty told string has a null first character, so the expected list is empty and the
    // comparison demands complete silence.
    const std::vector<std::string> expected =
        *k.told ? std::vector<std::string>{std::string("settings package C:\\pkg\\counts.zsb: ") + k.told}
                : std::vector<std::string>{};
    EXPECT_EQ(notices, expected) << k.counts;
  }
}

// A stamp of a package with a number the driver does not print is refused
// with a word per number and leaves the user's slot as it was; its numbers do
// not reach the next stamp, and the other stamps are stored. A number is held
// to its row as the package writes it, not as the field cuts it.
TEST_F(BatchInstallTest, AStampWithNumbersTheDriverDoesNotPrintIsRefusedAndTold) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  // These lines are a complete set of valid numbers. A stamp that adds a second line for one of
  // the keys, such as wdmWmColor=9 after wdmWmColor=1, is refused for the second value.
  const std::string text =
      "zdmWmKind=1\r\nwdmWmDensity=40\r\nwdmWmAngle=45\r\nwdmWmFontPoint=60\r\nwdmWmColor=1\r\nwdmWmFontScale=0\r\n";
  std::ofstream(Host(u"C:\\pkg\\stamps.zsb"), std::ios::trunc)
      << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=0\r\nStampCount=6\r\n"
         "[Stamp0us]\r\nwdmWmCharName=Fine\r\n"
      << text <<
      // 300 would be stored as 44, 65896 as 360.
      "[Stamp1us]\r\nwdmWmCharName=Dense\r\nzdmWmKind=1\r\nwdmWmDensity=300\r\nwdmWmAngle=65896\r\n"
      // No density of its own: the last stamp stored lends it.
      "[Stamp2us]\r\nwdmWmCharName=Lacking\r\nzdmWmKind=1\r\nwdmWmAngle=0\r\n"
      // The load may take either line of a key.
      "[Stamp3us]\r\nwdmWmCharName=Twice\r\n"
      << text << "wdmWmColor=9\r\n"
                 // A bitmap stamp needs no font size; a text stamp no image scale.
                 "[Stamp4us]\r\nwdmWmImageName=Logo\r\nzdmWmKind=2\r\nwdmWmFontPoint=0\r\nwdmWmFontScale=100\r\n"
                 "[Stamp5us]\r\nwdmWmCharName=Tiny\r\n"
      << text << "wdmWmFontPoint=3\r\nwdmWmPosi=3\r\nwdmWmPosiTile=2\r\n";
  const WCHAR* user = GetUserSettingsIniPath(c);
  std::u16string kept[6];
  for (int i = 0; i < 6; ++i)
    kept[i] = Ini(user, (u"Stamp" + std::u16string(1, char16_t(u'0' + i)) + u"us").c_str(), u"wdmWmCharName");
  zolp::TakeDebugOutput();
  Batch("[Office A4]\r\nDefaultZst=C:\\pkg\\stamps.zsb\r\n");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1);
  // The count stays at the package's six even though three of the stamps were refused, because
  // their slots keep what they held.
  EXPECT_EQ(GetStampCount(c), 6);
  EXPECT_EQ(Ini(user, u"Stamp0us", u"wdmWmCharName"), u"Fine");
  EXPECT_EQ(Ini(user, u"Stamp1us", u"wdmWmCharName"), kept[1]);
  EXPECT_EQ(Ini(user, u"Stamp2us", u"wdmWmCharName"), u"Lacking");
  // Stamp 2 gives no density. It gets 40 from stamp 0, the last one stored, and not 300 or its cut
  // form 44 from the refused stamp 1.
  EXPECT_EQ(Ini(user, u"Stamp2us", u"wdmWmDensity"), u"40") << "the refused stamp's density is not lent";
  EXPECT_EQ(Ini(user, u"Stamp3us", u"wdmWmCharName"), kept[3]);
  // A font size of 0 is accepted here because this is a bitmap stamp, while the text stamp in slot
  // 5 is refused for size 3. Likewise the image scale of 0 in the text stamp of slot 0 is no
  // obstacle.
  EXPECT_EQ(Ini(user, u"Stamp4us", u"wdmWmImageName"), u"Logo");
  EXPECT_EQ(Ini(user, u"Stamp4us", u"wdmWmFontScale"), u"100");
  EXPECT_EQ(Ini(user, u"Stamp5us", u"wdmWmCharName"), kept[5]);
  const std::vector<std::string> notices = zolp::TakeDebugOutput();
  const std::string prefix = "settings package C:\\pkg\\stamps.zsb: ";
  // The order is part of the expectation: slot by slot, and within a slot not in the order of the
  // package. Stamp 5 writes its font size first, yet that notice comes last.
  const std::vector<std::string> expected = {
      prefix + "[Stamp1us] wdmWmDensity=300 is outside 0 to 100: the stamp is refused",
      prefix + "[Stamp1us] wdmWmAngle=65896 is outside 0 to 359: the stamp is refused",
      prefix + "[Stamp3us] wdmWmColor=9 is not one of 0 to 7: the stamp is refused",
      prefix +
          "[Stamp5us] wdmWmPosi=3 is not one of 0 to 2, 4, 8, 16, 32, 64 to 66, 68, 72, 80, 96: the stamp is "
          "refused",
      prefix + "[Stamp5us] wdmWmPosiTile=2 is outside 0 to 1: the stamp is refused",
      prefix + "[Stamp5us] wdmWmFontPoint=3 is outside 6 to 999: the stamp is refused",
  };
  EXPECT_EQ(notices, expected);
}

// The stamps the sample's driver package gives a new printer pass the checks
// whole, so a package that copies them is taken without a word.
TEST_F(BatchInstallTest, TheSampleStampsAreTakenWithoutAWord) {
  SettingsContext* c = Prepared();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  std::ifstream model(SourcePath("samples/KQ5CE172.ini"), std::ios::binary);
  std::string stamps((std::istreambuf_iterator<char>(model)), std::istreambuf_iterator<char>());
  // Everything from the first stamp section to the end of the file is kept. If the section were
  // not found, substr would throw and the test would fail instead of passing with no stamps.
  stamps = stamps.substr(stamps.find("[Stamp0us]"));
  std::ofstream(Host(u"C:\\pkg\\sample.zsb"), std::ios::trunc)
      << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=0\r\nStampCount=5\r\n"
      << stamps;
  zolp::TakeDebugOutput();
  Batch("[Office A4]\r\nDefaultZst=C:\\pkg\\sample.zsb\r\n");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 0), 1);
  EXPECT_EQ(zolp::TakeDebugOutput(), std::vector<std::string>{});
  // StampCount is 5, so Stamp4us is the last slot. Its version shows that the load went through to
  // the end and did not stay silent by stopping early.
  EXPECT_EQ(Ini(GetUserSettingsIniPath(c), u"Stamp4us", u"ZstVersion"), u"330");
}

// Every number a stamp's load reads has a row, and a row that names the
// supported list names one that holds values.
TEST_F(BatchInstallTest, EveryStampNumberHasItsRow) {
  SettingsContext* c = Prepared();
  size_t count = 0;
  const StampValueRow* rows = GetStampValueRows(&count);
  auto row = [&](uint16_t id) -> const StampValueRow* {
    for (size_t i = 0; i < count; ++i)
      if (rows[i].field == id) return &rows[i];
    return nullptr;
  };
  // The fields are found by scanning the descriptors, not from a list kept here, so a stamp field
  // added with an ID below 2000 makes the test fail until it has a row.
  for (uint16_t id = 1; id < 2000; ++id) {
    const FieldEntry* e = FindFieldDescriptor(c, id);
    // IDs without a descriptor, the stamp's own ID field and text fields are passed over, since
    // the rows hold rules for numbers only.
    if (!e || id == kField_zdmWmID || FieldKindIsText(FieldTypeKind(uint32_t(e->type)))) continue;
    // A field counts as part of a stamp either by its state bits or by lying in the ID range from
    // line pitch to secret pattern. Provided G_WATERMARK is a single bit, times 3 selects that bit
    // and the next higher one.
    const bool carried = (e->state & (G_WATERMARK * 3)) != 0 ||
                         (id >= kField_wdmWmLinePitch && id <= kField_wdmWmSecretPattern);
    if (carried) {
      EXPECT_NE(row(id), nullptr) << "field " << id;
    }
  }
  for (size_t i = 0; i < count; ++i)
    if (rows[i].rule == kStampListed) {
      // An empty list would leave a listed row with no value to accept, so the list must both
      // exist and have entries.
      const OptionValueList* list = FindOptionValueList(rows[i].field);
      EXPECT_TRUE(list && list->count) << "field " << rows[i].field;
    }
}

TEST_F(BatchInstallTest, OnATerminalServerAUserPackageCannotReachOutside) {
  PlaceCompanion("KQ00C150.dll", zolp::kDefaultDriverFolder);
  ScriptCompanionAnswer("KQ00C150", "1");
  SettingsContext* c = Prepared(kKindUserInterface | kKindSharedDirectory);
  CreateDirectoryW(u"C:\\elsewhere", nullptr);
  // Both quality files exist and have the same content, so only their folder can decide which one
  // is taken.
  for (const char16_t* file : {u"C:\\elsewhere\\evil.zsq", u"C:\\_zolp\\good.zsq"})
    WritePrivateProfileStringW(u"us", u"qualityname", u"Q", file);
  Fixture("package_quality_outside.zsb", u"C:\\_zolp\\pkg.zsb");
  const WCHAR* user = GetUserSettingsIniPath(c);
  // Here the package is named in the user settings file, and the batch section merely carries the
  // done mark. The apply call gets 1 as its last argument, where the other tests pass 0.
  WritePrivateProfileStringW(kPrinter, u"DefaultZst", u"C:\\_zolp\\pkg.zsb", user);
  Batch("[Office A4]\r\nBatchInstallDone=1\r\n");
  EXPECT_EQ(ApplyBatchInstallSection(0, c, 1), 1);
  EXPECT_EQ(Ini(user, kPrinter, u"QualityCount"), u"1");
  // The one quality left is the file inside C:\_zolp, now listed with the extension .zsr instead
  // of .zsq. It takes index 0, so the dropped entry leaves no gap in the list.
  EXPECT_EQ(Ini(user, kPrinter, u"QualityList0"), u"C:\\_zolp\\good.zsr");
}

}  // namespace
