// The per-user first-use check on a terminal server, the install stamps and
// a renamed printer.
#include <gtest/gtest.h>
#include <filesystem>
#include "installation_fixture.h"
#include "persistence/locations/settings_locations.h"
#include "ui64/install/install_paths.h"
#include "ui64/install/user_install.h"

namespace {

// Plays a terminal server with a machine-wide INI and one copy for each user, and checks when a
// user's copy is made, refreshed or left alone. The decision rests on the install stamps in both
// copies, which Stamp sets and Kind reads as a result. CheckUserInstall acts on that kind, so
// several tests check Kind before and after it. The user comes from SetUser, and UserIni gives the
// current user's path, so the user must be set before the path is taken.
class UserInstallTest : public InstallationTest {
 protected:
  void SetUser(const std::string& name) {
    SetMachine("[os]\nSuiteMask=0x110\nProductType=3\n[user]\nName=" + name + "\n");
  }
  // The stamp keys of a copy, null values deleted.
  static void Stamp(const std::u16string& file, const char16_t* time, const char16_t* type = nullptr,
                    const char16_t* version = nullptr, const char16_t* first = nullptr) {
    // All four keys are written in each call, so nothing from an earlier stamp of the same file
    // remains.
    WritePrivateProfileStringW(kPrinter, u"DrvInstTime", time, file.c_str());
    WritePrivateProfileStringW(kPrinter, u"DrvInstType", type, file.c_str());
    WritePrivateProfileStringW(kPrinter, u"DrvInstVersion", version, file.c_str());
    WritePrivateProfileStringW(kPrinter, u"DrvFirstInstTime", first, file.c_str());
  }
  WORD Kind(HANDLE h) {
    // Starts from a value of its own, so that a call which answers 1 without setting the kind is
    // noticed.
    WORD kind = 0xFFFF;
    EXPECT_EQ(GetUserInstallKind(h, &kind), 1);
    return kind;
  }
  static void Touch(const std::u16string& file) {
    // Writing an INI key does not create missing folders, so they are made first. The key written
    // next is no stamp key: the copy then exists but is unstamped.
    std::filesystem::create_directories(std::filesystem::path(Host(file)).parent_path());
    WritePrivateProfileStringW(u"x", u"y", u"z", file.c_str());
  }
};

TEST_F(UserInstallTest, VersionTextsCompareMajorFirst) {
  struct Case {
    const char16_t* have;
    int older;
  };
  // The parts are compared as numbers: 7.100 is newer than 7.72, although as text "1" sorts before
  // "7". A text that is empty, lacks the minor part or does not start with a number counts as
  // older.
  for (Case c : {Case{u"7.70", 1}, Case{u"6.80", 1}, Case{u"7.72", 0}, Case{u"8.01", 0}, Case{u"7.100", 0},
                 Case{u"", 1}, Case{u"7", 1}, Case{u"x.1", 1}})
    EXPECT_EQ(IsOlderVersionText(c.have, u"7.72"), c.older) << std::string(c.have, c.have + std::char_traits<char16_t>::length(c.have));
}

TEST_F(UserInstallTest, TheKindFollowsTheStamps) {
  HANDLE h = Open();
  const std::u16string user = UserIni();
  // Must come before the Touch calls, while the user has no copy yet.
  EXPECT_EQ(Kind(h), kUserInstallCopy) << "no per-user copy";
  Touch(user);
  Touch(kMachineIni);
  struct Case {
    const char16_t *userTime, *userVersion, *machineTime, *machineType, *machineFirst;
    DWORD adminChange;
    WORD kind;
  };
  // A user's time not before the machine's means current, and the "xyz" after the 14 digits counts
  // for nothing. If the machine's time is later, type 2 lets the version decide: 7.70 is an
  // upgrade, 7.72 and 8.01 are current. An AdminChange value, a first install time after the
  // user's stamp, or type 1 or 3 gives "changed" instead, even where the version alone would ask
  // for an upgrade.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr, 0, kUserInstallUpgrade},
      {nullptr, nullptr, u"20260101120000", u"1", nullptr, 0, kUserInstallUnstamped},
      {u"20260101120000", u"7.72", u"20260101120000xyz", u"2", nullptr, 0, kUserInstallCurrent},
      {u"20260101120000", u"7.72", u"20250101120000", u"1", nullptr, 0, kUserInstallCurrent},
      {u"20260101120000", u"7.70", u"20260102120000", u"2", nullptr, 0, kUserInstallUpgrade},
      {u"20260101120000", u"6.80", u"20260102120000", u"2", nullptr, 0, kUserInstallUpgrade},
      {u"20260101120000", u"7.72", u"20260102120000", u"2", nullptr, 0, kUserInstallCurrent},
      {u"20260101120000", u"8.01", u"20260102120000", u"2", nullptr, 0, kUserInstallCurrent},
      {u"20260101120000", u"7.70", u"20260102120000", u"2", nullptr, 1, kUserInstallChanged},  // "AdminChange"
      {u"20260101120000", u"7.70", u"20260102120000", u"2", u"20260102110000", 0, kUserInstallChanged},
      {u"20260101120000", u"7.70", u"20260102120000", u"1", nullptr, 0, kUserInstallChanged},
      {u"20260101120000", u"7.70", u"20260102120000", u"3", nullptr, 0, kUserInstallChanged},
  };
  int row = 0;
  for (const Case& c : cases) {
    Stamp(user, c.userTime, nullptr, c.userVersion);
    // The machine's version is 7.72 in each row, even the first, where neither copy has a time.
    Stamp(kMachineIni, c.machineTime, c.machineType, u"7.72", c.machineFirst);
    // Written in each row so that the 1 of one row does not decide the next.
    SetDword(h, u"AdminChange", c.adminChange);
    EXPECT_EQ(Kind(h), c.kind) << "row " << row;
    ++row;
  }
}

TEST_F(UserInstallTest, WithoutTerminalServicesNothingIsStamped) {
  HANDLE h = Open();
  // No terminal server is set up here. The call answers 1 all the same, so only the missing file
  // shows that no stamp was written.
  EXPECT_EQ(WriteInstallStamp(h, kStampInstalled, kStampMachineFirst), 1);
  EXPECT_FALSE(std::filesystem::exists(Host(kMachineIni)));
  EXPECT_EQ(CheckUserInstall(h), 1);
  EXPECT_FALSE(std::filesystem::exists(Host(UserIni())));
}

TEST_F(UserInstallTest, StampsGoToTheCopyTheModeNames) {
  MakeTerminalServer();
  HANDLE h = Open();
  // The stamp goes into an INI in this folder, which has to exist before the write.
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  ASSERT_EQ(WriteInstallStamp(h, kStampUpgraded, kStampMachineFirst), 1);
  std::u16string time = Ini(kMachineIni, kPrinter, u"DrvInstTime");
  // Fourteen digits from year to second. With a fixed width, the order of the texts is the order
  // of the times.
  ASSERT_EQ(time.size(), 14u);
  EXPECT_EQ(time.find_first_not_of(u"0123456789"), std::u16string::npos);
  // On a machine copy without an earlier stamp, the first install time equals the install time.
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvFirstInstTime"), time);
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvInstType"), u"2");
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvInstVersion"), u"7.72");
  Touch(UserIni());
  ASSERT_EQ(WriteInstallStamp(h, kStampBatchConverted, kStampPerUser), 1);
  EXPECT_EQ(Ini(UserIni(), kPrinter, u"DrvInstType"), u"3");
  // A per-user stamp puts a single character of code 1 here, not a time, so this key cannot be
  // read as 14 digits in a user's copy.
  EXPECT_EQ(Ini(UserIni(), kPrinter, u"DrvFirstInstTime"), u"\x01");
}

TEST_F(UserInstallTest, TwoUsersOnATerminalServer) {
  MakeTerminalServer();
  SetUser("ann");
  HANDLE h = Open();
  {
    // The inner braces end this object's life before the stamp is written.
    InstallInProgressScope installing;
    ASSERT_EQ(InitializePrinterSettings(h, nullptr, kInstallLocalDefault), 1);
  }
  ASSERT_EQ(WriteInstallStamp(h, kStampInstalled, kStampMachineFirst), 1);
  ASSERT_TRUE(std::filesystem::exists(Host(kMachineIni)));
  // The machine copy lists a preset file, and one whose name leaves the folder.
  Write(u"C:\\_zolp\\user0001.zst", "[Office A4]\r\nZstVersion=330\r\n");
  WritePrivateProfileStringW(kPrinter, u"Count", u"2", kMachineIni);
  WritePrivateProfileStringW(kPrinter, u"PresetList0", u"C:\\_zolp\\user0001.zst", kMachineIni);
  // The last part of this path is "..", so joined to a user's folder it would name the folder
  // above instead of a file.
  WritePrivateProfileStringW(kPrinter, u"PresetList1", u"C:\\_zolp\\..", kMachineIni);

  SetUser("bob");
  // Taken after the switch, so it is bob's path. The printer handle stays the one opened for ann.
  const std::u16string bob = UserIni();
  ASSERT_EQ(Kind(h), kUserInstallCopy);
  ASSERT_EQ(CheckUserInstall(h), 1);
  const std::u16string folder = bob.substr(0, bob.find_last_of(u'\\'));
  EXPECT_TRUE(std::filesystem::exists(Host(bob)));
  // The file is copied and the entry in bob's INI is rewritten to the copy, so he no longer
  // depends on the machine's preset.
  EXPECT_EQ(Ini(bob, kPrinter, u"PresetList0"), folder + u"\\user0001.zst");
  EXPECT_TRUE(std::filesystem::exists(Host(folder + u"\\user0001.zst")));
  EXPECT_EQ(Ini(bob, kPrinter, u"PresetList1"), u"C:\\_zolp\\..") << "skipped, left as the machine has it";
  EXPECT_EQ(Ini(bob, kPrinter, u"DrvDefJobMergePath"), folder + u"\\KSP");
  EXPECT_EQ(Kind(h), kUserInstallCurrent) << "the copy carries the machine's stamp";

  // An upgrade stamps the machine copy 2; bob's copy was written by an older driver.
  Stamp(bob, u"20260101120000", u"1", u"7.70");
  // Chosen to reach the upgrade: the machine's time is later, its type is 2, bob's 7.70 is below
  // 7.72, and the first install time lies before bob's stamp, so the copy does not count as
  // changed.
  Stamp(kMachineIni, u"20260102120000", u"2", u"7.72", u"20250101120000");
  // The refresh needs a ZstVersion in both copies; the test of an upgrade without versions shows
  // the copy left as it was.
  for (const std::u16string& file : {bob, std::u16string(kMachineIni)})
    WritePrivateProfileStringW(u"us", u"ZstVersion", u"330", file.c_str());
  ASSERT_EQ(Kind(h), kUserInstallUpgrade);
  EXPECT_EQ(CheckUserInstall(h), 1);
  EXPECT_EQ(Ini(bob, kPrinter, u"DrvInstVersion"), u"7.72");
  // The refreshed copy gets type 1 of its own, not the machine's 2.
  EXPECT_EQ(Ini(bob, kPrinter, u"DrvInstType"), u"1");
  EXPECT_EQ(Kind(h), kUserInstallCurrent) << "refreshed once";
}

// A user's copy that is there but cannot be read (a folder in its place, as
// root reads any file) holds the user's settings all the same: the check
// answers that they are not usable and copies nothing of the machine's.
TEST_F(UserInstallTest, AUsersCopyThatCannotBeReadIsNotReplaced) {
  MakeTerminalServer();
  SetUser("bob");
  HANDLE h = Open();
  Touch(kMachineIni);
  Stamp(kMachineIni, u"20260101120000", u"1", u"7.72");
  // Gives the machine a preset worth copying, so that its absence from bob's folder at the end
  // proves that nothing was copied.
  Write(u"C:\\_zolp\\user0001.zst", "[Office A4]\r\nZstVersion=330\r\n");
  WritePrivateProfileStringW(kPrinter, u"Count", u"1", kMachineIni);
  WritePrivateProfileStringW(kPrinter, u"PresetList0", u"C:\\_zolp\\user0001.zst", kMachineIni);
  const std::u16string bob = UserIni();
  const std::string inPlace = Host(bob) + "/kept";
  std::filesystem::create_directories(inPlace);
  WORD kind = 0;
  // Answers 0 instead of reporting the "copy" kind: a copy that cannot be read must not pass for
  // one that is missing, or the machine's settings would be put over it.
  EXPECT_EQ(GetUserInstallKind(h, &kind), 0);
  EXPECT_EQ(CheckUserInstall(h), 0);
  EXPECT_TRUE(std::filesystem::is_directory(inPlace));
  const std::u16string folder = bob.substr(0, bob.find_last_of(u'\\'));
  EXPECT_FALSE(std::filesystem::exists(Host(folder + u"\\user0001.zst"))) << "nothing of the machine's copied";
}

TEST_F(UserInstallTest, AnUpgradeWithoutVersionsIsLeftForTheNextEntry) {
  MakeTerminalServer();
  HANDLE h = Open();
  // Both copies are made without a ZstVersion. The stamps below ask for an upgrade that then
  // cannot be carried out.
  Touch(UserIni());
  Touch(kMachineIni);
  Stamp(UserIni(), u"20260101120000", u"1", u"7.70");
  Stamp(kMachineIni, u"20260102120000", u"2", u"7.72");
  // Success is reported although nothing was refreshed. The old time stays in place, so the next
  // check finds the upgrade still due.
  EXPECT_EQ(CheckUserInstall(h), 1);
  EXPECT_EQ(Ini(UserIni(), kPrinter, u"DrvInstTime"), u"20260101120000");
  EXPECT_EQ(Kind(h), kUserInstallUpgrade);
}

TEST_F(UserInstallTest, ARenamedPrinterTakesItsBidiSectionAlong) {
  HANDLE h = Open();
  SettingsContext* c = Prepared();
  const std::u16string bidi = u"C:\\_zolp\\KQ00C171.ini";
  WritePrivateProfileStringW(u"Old Name", u"BidiFlag", u"1", bidi.c_str());
  WritePrivateProfileStringW(u"Old Name", u"BidiFunc", u"5", bidi.c_str());
  const char16_t old[] = u"Old Name";
  // `sizeof old` is in bytes and takes in the terminator: 9 characters of 2 bytes, 18 in all.
  SetPrinterDataW(h, const_cast<LPWSTR>(u"ZOLPPrinterName"), REG_SZ, reinterpret_cast<BYTE*>(const_cast<char16_t*>(old)), sizeof old);
  EXPECT_EQ(HandleRenamedPrinter(c), 1);
  EXPECT_EQ(Ini(bidi, kPrinter, u"BidiFunc"), u"5");
  EXPECT_EQ(Ini(bidi, u"Old Name", u"BidiFunc"), u"5") << "the old section stays";
  Value name = Data(h, u"ZOLPPrinterName");
  // The current name is now the recorded one, so the call below finds no rename and answers 0.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.bytes.data())), kPrinter);
  EXPECT_EQ(HandleRenamedPrinter(c), 0) << "nothing to carry once recorded";
  const char16_t client[] = u"PC7";
  // Puts the old name back so that a rename is due again; the 0 below can then only come from
  // ClientName.
  SetPrinterDataW(h, const_cast<LPWSTR>(u"ZOLPPrinterName"), REG_SZ, reinterpret_cast<BYTE*>(const_cast<char16_t*>(old)), sizeof old);
  SetPrinterDataW(h, const_cast<LPWSTR>(u"ClientName"), REG_SZ, reinterpret_cast<BYTE*>(const_cast<char16_t*>(client)), sizeof client);
  EXPECT_EQ(HandleRenamedPrinter(c), 0) << "a client's printer";
}

TEST_F(UserInstallTest, AConnectionFollowsItsServersClientFolder) {
  const char16_t* connection = u"\\\\SRV\\Office A4";
  ASSERT_TRUE(Add(connection));
  HANDLE h = Open(connection);
  CreateDirectoryW(u"C:\\Client", nullptr);
  CreateDirectoryW(u"C:\\Client\\_zolp", nullptr);
  const char16_t client[] = u"C:\\Client";
  // The size leaves out the 2-byte terminator, so the folder is stored as 18 bytes for its 9
  // characters and the reader must not count on a closing null.
  SetPrinterDataW(h, const_cast<LPWSTR>(u"_ZOLPDirectoryClient"), REG_SZ,
                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(client)), sizeof client - 2);
  const std::u16string machine = u"C:\\Client\\_zolp\\KQ5CE170.ini";
  // The settings are expected in the _zolp folder below the client folder named by the printer's
  // data, under the connection's full name as section.
  EXPECT_EQ(CheckUserInstall(h), 1);
  EXPECT_EQ(Ini(machine, connection, u"ZstVersion"), u"330");
  EXPECT_EQ(Ini(machine, connection, u"DrvInstVersion"), u"7.72");
  EXPECT_FALSE(Has(h, u"DriverIniFileName")) << "installed as a connection";
  // A client folder that cannot be used leaves the printer usable as it is.
  DeletePrinterDataW(h, const_cast<LPWSTR>(u"_ZOLPDirectoryClient"));
  EXPECT_EQ(CheckUserInstall(h), 1);
}

}  // namespace
