// The configuration transfer against a scripted print server: what the
// driver asks of the service, in which order, and what it keeps.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "installation_fixture.h"
#include "persistence/locations/settings_locations.h"
#include "settings/records/record_sizes.h"
#include "ui64/services/server_configuration.h"

namespace {

// Each test starts with a complete scripted server, then replaces only the parts it is about and
// reads the call log to see what was asked.
class ServerConfigurationTest : public InstallationTest {
 protected:
  // Fetched files go into a folder named after the local printer, below the settings folder.
  static constexpr const char16_t* kFolder = u"C:\\_zolp\\Office A4";

  // The base fixture has to come first, since the steps here build on its machine. An ASSERT that
  // fails in SetUp makes gtest skip the test body, so no test runs on a half-built server.
  void SetUp() override {
    InstallationTest::SetUp();
    MakeTerminalServer();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\Daru Vazurev Ovivad", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD one = 1;
    RegSetValueExW(key, u"KSBIDI_FLG", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
    RegCloseKey(key);
    ASSERT_TRUE(PlaceCompanion("DUVEDIRE.dll", u"C:\\Windows\\System32"));
    // This directory plays the server's system drive: a request for %SystemDrive%\_zolp or
    // C:\_zolp on the server is answered from here.
    std::filesystem::create_directories(Host(u"C:\\Server\\drive\\_zolp"));
    // The data values are hexadecimal byte pairs: 00020000 becomes the bytes 0, 2, 0, 0 that the
    // full transfer checks.
    Server("[server]\r\nType=18\r\nPrinter=Office A4 on SRV\r\n[data]\r\nRAM=00020000\r\n");
    // The server's sections carry its own printer name, Office A4 on SRV. The local printer is
    // called Office A4, so an import has to rename them.
    Write(u"C:\\Server\\drive\\_zolp\\KQ00C171.ini", "[Office A4 on SRV]\r\nBidiFlag=1\r\nBidiFunc=6\r\n");
    Write(u"C:\\Server\\drive\\_zolp\\srv0001.zst", "[Office A4 on SRV]\r\nZstVersion=330\r\n");
    ServerIni(
        "[Office A4 on SRV]\r\nCount=1\r\nPresetList0=C:\\_zolp\\srv0001.zst\r\nPresetList0Name=Srv\r\n"
        "PresetList0Comment=From the server\r\n[us]\r\nFreeSizeCount=1\r\n[FreeSize0us]\r\n"
        "wdmFreeSizeName=Server size\r\n");
  }
  void Server(const std::string& text) { Write(u"C:\\Server\\server.ini", text); }
  void ServerIni(const std::string& text) { Write(u"C:\\Server\\drive\\_zolp\\KQ5CE170.ini", text); }
  // The exports called, in order, with their text arguments.
  std::vector<std::string> Calls() {
    // If the log does not exist the stream fails to open and the list is empty; that is how the
    // tests see that nothing was called.
    std::ifstream in(Host(u"C:\\Server\\calls.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Only neighbouring repeats are folded. Size and data requests alternate, so the three pairs of
  // a full transfer stay visible as six names.
  std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const std::string& line : Calls()) {
      std::string name = line.substr(0, line.find('|'));
      if (names.empty() || names.back() != name) names.push_back(name);  // repeats folded
    }
    return names;
  }
  // Removing a log that is not there is no error, so this may be called before the first server
  // call.
  void ClearCalls() { std::filesystem::remove(Host(u"C:\\Server\\calls.txt")); }
  // A context that works on the machine copy, as the installation's does.
  SettingsContext* Installing() { return Prepared(kKindUserInterface | kKindSharedDirectory); }
};

TEST_F(ServerConfigurationTest, AFullTransferInItsOrder) {
  HANDLE h = Open();
  SettingsContext* c = Installing();
  ASSERT_EQ(ConnectServerConfiguration(c), 1);
  // The devmode step comes after the disconnect, so it does not depend on the open connection.
  const std::vector<std::string> expected = {
      "KSGetServerType", "KSSaveInformationClear", "KSPrintConfigConnectEx", "KSClientOSType",
      "KSRegFileGetSize", "KSGetDataFile", "KSRegFileGetSize", "KSGetDataFile", "KSRegFileGetSize",
      "KSGetDataFile", "KSGetPrinterDataSize", "KSPrintConfigDisConnect", "KSSetDevmode"};
  EXPECT_EQ(CallNames(), expected);
  std::vector<std::string> calls = Calls();
  // The indexes refer to the raw log. From 4 on, each file takes two lines, a size request and
  // then the fetch, so the third file, the preset, starts at 8.
  EXPECT_EQ(calls[4], "KSRegFileGetSize|%SystemDrive%\\_zolp\\KQ00C171.ini");
  EXPECT_EQ(calls[5], "KSGetDataFile|%SystemDrive%\\_zolp\\KQ00C171.ini|C:\\_zolp\\Office A4\\KQ00C171.ini");
  EXPECT_EQ(calls[8], "KSRegFileGetSize|C:\\_zolp\\srv0001.zst");
  EXPECT_NE(calls.back().find("|DrvConvertDevMode"), std::string::npos) << calls.back();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "KSGetPrinterDataSize|Office A4 on SRV|PrinterDriverData|RAM"),
            calls.end());
  // The bytes arrive under the same value name in the local printer's data.
  EXPECT_EQ(Data(h, u"RAM").bytes, (std::vector<BYTE>{0, 2, 0, 0})) << "the server's printer data kept";
  EXPECT_EQ(Dword(h, u"TalcomConnection"), 1u);
  EXPECT_EQ(Dword(h, u"TalcomIni"), 1u);
  EXPECT_EQ(Dword(h, u"PresetRefresh"), 1u);
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"PresetRefresh"), u"1");
  // The flag stands at 1 after a transfer and at 2 once a user has imported the lists.
  EXPECT_EQ(Ini(std::u16string(kFolder) + u"\\KQ5CE170.ini", u"talcom", u"TalcomFlg"), u"1");
  EXPECT_TRUE(std::filesystem::exists(Host(std::u16string(kFolder) + u"\\srv0001.zst")));
  // Emptying the log first shows that the second call answers 1 from the stored state without
  // asking the server anything.
  ClearCalls();
  EXPECT_EQ(ConnectServerConfiguration(c), 1) << "already transferred";
  EXPECT_TRUE(Calls().empty());
}

// For this type the driver stops after two calls and reports 0, and it leaves no connection mark,
// so nothing later takes the transfer as done.
TEST_F(ServerConfigurationTest, TypeNineteenOnlyClears) {
  HANDLE h = Open();
  Server("[server]\r\nType=19\r\nPrinter=Office A4 on SRV\r\n");
  SettingsContext* c = Installing();
  EXPECT_EQ(ConnectServerConfiguration(c), 0);
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"KSGetServerType", "KSSaveInformationClear"}));
  // The clear request names the local printer, not the server's.
  EXPECT_EQ(Calls()[1], "KSSaveInformationClear|Office A4|17");
  EXPECT_FALSE(Has(h, u"TalcomConnection"));
  ClearCalls();
  // The clearing step called on its own makes the same two calls and also returns 0.
  EXPECT_EQ(ClearServerSavedInformation(c), 0);
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"KSGetServerType", "KSSaveInformationClear"}));
}

TEST_F(ServerConfigurationTest, AFailedCallStillDisconnects) {
  HANDLE h = Open();
  // The four exports fail at different stages: just after connecting, during the file transfer, at
  // the disconnect itself, and after it.
  for (const char* failing : {"KSClientOSType", "KSGetDataFile", "KSPrintConfigDisConnect", "KSSetDevmode"}) {
    Server(std::string("[server]\r\nType=18\r\nPrinter=Office A4 on SRV\r\n[errors]\r\n") + failing + "=5\r\n");
    // Without this, a disconnect logged in an earlier pass would satisfy the check.
    ClearCalls();
    EXPECT_EQ(ConnectServerConfiguration(Installing()), 0) << failing;
    std::vector<std::string> names = CallNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "KSPrintConfigDisConnect"), names.end()) << failing;
    // The connection mark must be missing after every one of these failures; a mark left behind
    // would make the next attempt report a finished transfer.
    EXPECT_FALSE(Has(h, u"TalcomConnection")) << failing;
  }
}

TEST_F(ServerConfigurationTest, AServerWithoutABidiIniLeavesAnEmptyOne) {
  Open();
  std::filesystem::remove(Host(u"C:\\Server\\drive\\_zolp\\KQ00C171.ini"));
  const std::u16string local = std::u16string(kFolder) + u"\\KQ00C171.ini";
  // An old local file is put in place first, so the test can tell a file that was emptied from one
  // that was merely left alone.
  Write(local, "[Old]\r\nBidiFlag=1\r\n");
  ASSERT_EQ(ConnectServerConfiguration(Installing()), 1);
  ASSERT_TRUE(std::filesystem::exists(Host(local)));
  // A missing file on the server is not a failure: the transfer succeeds, and the stale BidiFlag
  // is gone with the rest of the content.
  EXPECT_EQ(std::filesystem::file_size(Host(local)), 0u);
}

TEST_F(ServerConfigurationTest, FileNamesKeepOnlyWhatAFileNameMayHold) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
    int result;
  };
  const Case cases[] = {
      {u"Office\\A4?", u"OfficeA4", 1},
      {u"a\"*/<>|b", u"ab", 1},
      {u"C:x\x01y", u"Cxy", 1},
      {u"..", u"..", 0},
      {u"?\\", u"?\\", 0},
      {u"Plain name", u"Plain name", 1},
  };
  for (const Case& c : cases) {
    WCHAR text[32] = {};
    // The + 1 copies the terminator too; the function has to find it within the capacity.
    std::char_traits<char16_t>::copy(text, c.in, std::char_traits<char16_t>::length(c.in) + 1);
    EXPECT_EQ(SanitizeFileName(text, 32), c.result);
    EXPECT_EQ(std::u16string(text), c.out);
  }
  // Four characters fill the array completely, so there is no terminator. The function must notice
  // this inside the capacity and write nothing.
  WCHAR full[4] = {u'a', u'b', u'c', u'd'};
  EXPECT_EQ(SanitizeFileName(full, 4), 0) << "no end within the capacity";
  EXPECT_EQ(full[3], u'd');
}

// Only the folder name loses the question mark, by the same rule as Office\A4? above; the printer
// is still opened under its real name.
TEST_F(ServerConfigurationTest, APrinterNameWithAQuestionMarkGetsAFolderWithoutIt) {
  ASSERT_TRUE(Add(u"Mail?Room"));
  HANDLE h = Open(u"Mail?Room");
  SettingsContext* c = Context(h, 2, kKindUserInterface | kKindSharedDirectory);
  ASSERT_EQ(ConnectServerConfiguration(c), 1);
  EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\_zolp\\MailRoom\\KQ00C171.ini")));
}

TEST_F(ServerConfigurationTest, HostilePresetNamesStayInTheFolder) {
  Open();
  std::ostringstream ini;
  // The first two entries end in names that cannot be used as files, one with a colon and one that
  // is just two dots. Both must be passed over without failing the transfer.
  ini << "[Office A4 on SRV]\r\nCount=40\r\nPresetList0=C:\\x\\a:b\r\nPresetList1=C:\\x\\..\r\n";
  // Entries 2 to 39 are valid and exist on the server, so the number fetched shows where reading
  // stops.
  for (int n = 2; n < 40; ++n) {
    ini << "PresetList" << n << "=C:\\_zolp\\p" << n << ".zst\r\n";
    std::string name = "p" + std::to_string(n) + ".zst";
    Write(u"C:\\Server\\drive\\_zolp\\" + std::u16string(name.begin(), name.end()),
          "[Office A4 on SRV]\r\nZstVersion=330\r\n");
  }
  ServerIni(ini.str());
  ASSERT_EQ(ConnectServerConfiguration(Installing()), 1);
  int fetched = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Host(kFolder)))
    fetched += entry.path().extension() == ".zst";
  // Entries 0 to 15 are read; without the two refused ones, p2 to p15 remain, which is 14.
  EXPECT_EQ(fetched, 14) << "sixteen entries, two of them refused";
  // A value without a folder cannot be fetched: the transfer fails.
  ServerIni("[Office A4 on SRV]\r\nCount=1\r\nPresetList0=bare.zst\r\n");
  HANDLE h = Open();
  // The successful transfer above left its mark. Unless it is deleted, the next call would return
  // 1 at once and never reach the bad entry.
  DeletePrinterDataW(h, const_cast<LPWSTR>(u"TalcomConnection"));
  EXPECT_EQ(ConnectServerConfiguration(Installing()), 0);
}

TEST_F(ServerConfigurationTest, TheServersDevmodeComesWholeOrNotAtAll) {
  Open();
  SettingsContext* c = Installing();
  std::vector<BYTE> devmode(GetDevmodeSize(), 0);
  // The first size differs from the driver's own devmode, the second matches it exactly.
  for (DWORD size : {DWORD(1235), GetDevmodeSize()}) {
    std::string bytes(size, '\x5A');
    Write(u"C:\\Server\\devmode.bin", bytes);
    // Cleared in each pass, so a first byte of 0x5A can only come from this call.
    std::fill(devmode.begin(), devmode.end(), 0);
    BYTE type = 0;
    EXPECT_EQ(PullServerDevmode(c, reinterpret_cast<DEVMODEW*>(devmode.data()), &type), size == GetDevmodeSize());
    // The type is reported even when the devmode is refused.
    EXPECT_EQ(type, 18);
    // With the wrong size the caller's buffer must stay untouched, with no partial copy.
    EXPECT_EQ(devmode[0], size == GetDevmodeSize() ? 0x5A : 0);
  }
  Server("[server]\r\nType=17\r\nPrinter=Office A4 on SRV\r\n");
  BYTE type = 0;
  ClearCalls();
  EXPECT_EQ(PullServerDevmode(c, reinterpret_cast<DEVMODEW*>(devmode.data()), &type), 0);
  EXPECT_EQ(type, 17);
  // With type 17 the driver gives up after the first question and never asks for a devmode.
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"KSGetServerType"}));
}

TEST_F(ServerConfigurationTest, AnOverlongServerNameEndsInItsBuffer) {
  Open();
  Server("[server]\r\nType=18\r\nFillName=1\r\n");
  // A devmode of the right size lets the call run to its end, so only the length of the name is
  // put to the test.
  Write(u"C:\\Server\\devmode.bin", std::string(GetDevmodeSize(), '\x01'));
  std::vector<BYTE> devmode(GetDevmodeSize(), 0);
  // The type pointer may be null when the caller does not need it.
  EXPECT_EQ(PullServerDevmode(Installing(), reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr), 1);
  std::string sizeCall = Calls().at(2);
  ASSERT_EQ(sizeCall.rfind("KSDevmodeSize|", 0), 0u);
  // The prefix KSDevmodeSize| is 14 characters long. What follows is the name, 259 characters,
  // which is MAX_PATH less the terminator.
  EXPECT_EQ(sizeCall.size() - 14, 259u);
}

TEST_F(ServerConfigurationTest, TheUsersListsAreImportedOnce) {
  HANDLE h = Open();
  ASSERT_EQ(ConnectServerConfiguration(Installing()), 1);
  // This context lacks the shared-directory kind that Installing() sets, so it works on the user's
  // own settings, the target of the import.
  SettingsContext* user = Context(h, 2, kKindUserInterface);
  SetOptionValue(user, kField_zdmLanguageID, 1);
  EXPECT_EQ(PullServerSettings(user), 1);
  const std::u16string own = UserIni();
  // The entries now stand under the local printer's name, although the server listed them under
  // its own.
  EXPECT_EQ(Ini(own, kPrinter, u"Count"), u"1");
  EXPECT_EQ(Ini(own, kPrinter, u"PresetList0"), u"C:\\_zolp\\srv0001.zst");
  EXPECT_EQ(Ini(own, kPrinter, u"PresetList0Name"), u"Srv");
  EXPECT_EQ(Ini(own, kPrinter, u"PresetList0Comment"), u"From the server");
  EXPECT_EQ(Ini(own, u"FreeSize0us", u"wdmFreeSizeName"), u"Server size");
  // Moves from 1 to 2, the same step as the flag in the transferred INI file. The repeated call
  // below then finds nothing to do.
  EXPECT_EQ(Dword(h, u"TalcomIni"), 2u);
  EXPECT_EQ(Ini(std::u16string(kFolder) + u"\\KQ5CE170.ini", u"talcom", u"TalcomFlg"), u"2");
  // The bidi section is written to the common settings folder, not to the printer's subfolder
  // where the fetched file lies.
  EXPECT_EQ(Ini(u"C:\\_zolp\\KQ00C171.ini", kPrinter, u"BidiFunc"), u"6") << "the server's bidi section taken";
  ClearCalls();
  EXPECT_EQ(PullServerSettings(user), 0) << "once per transfer";
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ServerConfigurationTest, AUserOnTheSharedCopyImportsNothing) {
  HANDLE h = Open();
  SettingsContext* c = Installing();
  ASSERT_EQ(ConnectServerConfiguration(c), 1);
  // The shared copy stands for the user's own: its per-user copy is current.
  std::filesystem::create_directories(std::filesystem::path(Host(UserIni())).parent_path());
  // The two files start out identical, so the user copy has nothing to catch up on.
  std::filesystem::copy_file(Host(kMachineIni), Host(UserIni()));
  EXPECT_EQ(PullServerSettings(c), 0);
  // Still 1, so the import is not used up and remains open to a user with separate settings.
  EXPECT_EQ(Dword(h, u"TalcomIni"), 1u);
}

TEST_F(ServerConfigurationTest, AConfiguredSettingsFolderHoldsTheFetchedFiles) {
  HANDLE h = Open();
  // CreateDirectoryW makes one level at a time, so the parent has to be created first.
  CreateDirectoryW(u"C:\\Cfg", nullptr);
  CreateDirectoryW(u"C:\\Cfg\\_zolp", nullptr);
  // Set before the context is made and the transfer started, so the whole run uses the configured
  // folder.
  SetDriverRegistry(u"_ZOLPDirectory", u"C:\\Cfg\\_zolp");
  ASSERT_EQ(ConnectServerConfiguration(Context(h, 2, kKindUserInterface | kKindSharedDirectory)), 1);
  EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\Cfg\\_zolp\\Office A4\\srv0001.zst")));
  SettingsContext* user = Context(h, 2, kKindUserInterface);
  SetOptionValue(user, kField_zdmLanguageID, 1);
  EXPECT_EQ(PullServerSettings(user), 1);
  // The path is rebuilt from the local settings folder; the server's list said
  // C:\_zolp\srv0001.zst. The printer's subfolder, where the fetched copy lies, does not appear in
  // it.
  EXPECT_EQ(Ini(UserIni(), kPrinter, u"PresetList0"), u"C:\\Cfg\\_zolp\\srv0001.zst");
}

}  // namespace
