// The installation steps for a local printer, a re-initialised one and a
// connection, and when the default settings folder may go.
#include <gtest/gtest.h>
#include <filesystem>
#include "installation_fixture.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "settings/records/record_sizes.h"

namespace {

// Runs InitializePrinterSettings with the different install types and checks what each writes to
// the printer data, the ini files and the caller's DEVMODE, then tests the decision on whether the
// default settings folder is still in use. The type passed in selects the steps: a local printer
// gets library names and flags, a connection gets none of them, and a batch conversion also
// applies the printer's section of ZOLP.ini. Ini reads an absent key as \x01. Folders, batch files
// and registry values have to be set before the call that reads them.
class PrinterInstallationTest : public InstallationTest {
 protected:
  static constexpr const char16_t* kConnection = u"\\\\SRV\\Office A4";
};

TEST_F(PrinterInstallationTest, ALocalPrinterGetsItsPrinterDataAndSection) {
  HANDLE h = Open();
  // The 0xCC fill makes untouched bytes recognizable. Here the sizes checked below must replace
  // it, while the tests for other types expect it to survive whole.
  std::vector<BYTE> devmode(GetDevmodeSize(), 0xCC);
  ASSERT_EQ(InitializePrinterSettings(h, reinterpret_cast<DEVMODEW*>(devmode.data()), kInstallLocalDefault), 1);
  for (const char16_t* name : {u"HelpFileName", u"ZOLPPrinterName", u"DriverName", u"DriverIniFileName",
                               u"DriverGRFileName", u"DriverEDFileName", u"LogFileName"})
    EXPECT_TRUE(Has(h, name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
  struct Flag {
    const char16_t* name;
    size_t size;
  };
  for (Flag f : {Flag{u"BidiFlag", 4}, Flag{u"BidiExFlag", 4}, Flag{u"BidiFunc", 1}}) {
    Value v = Data(h, f.name);
    ASSERT_EQ(v.status, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(v.type, DWORD(REG_BINARY));
    // Each flag must be stored as zero in its full width, four bytes for the first two and one for
    // BidiFunc.
    EXPECT_EQ(v.bytes, std::vector<BYTE>(f.size, 0));
  }
  // The terminator is counted: the nine characters of Office A4 take 20 bytes.
  EXPECT_EQ(Data(h, u"ZOLPPrinterName").bytes.size(), (std::u16string(kPrinter).size() + 1) * 2);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 1016);
  EXPECT_TRUE(std::filesystem::exists(Host(kMachineIni))) << "the printer's section in the machine copy";
  // Only the presence of the key matters here, not its value.
  EXPECT_NE(Ini(kMachineIni, kPrinter, u"MergeKey"), u"\x01") << "the job-merge keys of the model";
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvInstVersion"), u"\x01") << "the stamp is the entry flow's";
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"PackInstallDone"), u"\x01") << "no batch section";
}

TEST_F(PrinterInstallationTest, ReinitializingLeavesTheOutputAlone) {
  HANDLE h = Open();
  std::vector<BYTE> devmode(GetDevmodeSize(), 0xCC);
  // Both types must leave the whole buffer as it was but still register the library names and
  // reset the flags.
  for (int type : {kInstallReinitialize, kInstallUserRefresh}) {
    ASSERT_EQ(InitializePrinterSettings(h, reinterpret_cast<DEVMODEW*>(devmode.data()), type), 1);
    EXPECT_EQ(devmode, std::vector<BYTE>(GetDevmodeSize(), 0xCC));
    EXPECT_TRUE(Has(h, u"DriverIniFileName"));
    EXPECT_EQ(Dword(h, u"BidiExFlag"), 0u);
  }
}

TEST_F(PrinterInstallationTest, AConnectionGetsNoneOfTheLocalValues) {
  ASSERT_TRUE(Add(kConnection));
  HANDLE h = Open(kConnection);
  std::vector<BYTE> devmode(GetDevmodeSize(), 0xCC);
  // The second type runs on the same connection, so nothing from the first pass may have left a
  // local value behind either.
  for (int type : {kInstallConnection, kInstallConnectionFirstUse}) {
    ASSERT_EQ(InitializePrinterSettings(h, reinterpret_cast<DEVMODEW*>(devmode.data()), type), 1);
    for (const char16_t* name : {u"HelpFileName", u"ZOLPPrinterName", u"DriverName", u"DriverIniFileName",
                                 u"SPLUserModePrinterDriver", u"DriverGRFileName", u"DriverEDFileName", u"BidiFlag",
                                 u"BidiExFlag", u"BidiFunc", u"LogFileName"})
      EXPECT_FALSE(Has(h, name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
    EXPECT_EQ(devmode, std::vector<BYTE>(GetDevmodeSize(), 0xCC));
    // A connection is stamped with the version within this call, while for a local printer the
    // same key is still absent at this point.
    EXPECT_EQ(Ini(kMachineIni, kConnection, u"DrvInstVersion"), u"7.72");
  }
}

TEST_F(PrinterInstallationTest, ABatchSectionIsAppliedAndMarked) {
  HANDLE h = Open();
  // Both folders must exist before the section that names them is applied.
  CreateDirectoryW(u"C:\\Shared", nullptr);
  CreateDirectoryW(u"C:\\pkg", nullptr);
  Write(u"C:\\pkg\\p.zsb", "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=0\r\nStampCount=0\r\n");
  Write(u"C:\\Windows\\System32\\ZOLP.ini",
        "[Office A4]\r\nZOLPDirectory=C:\\Shared\r\nDefaultZst=C:\\pkg\\p.zsb\r\nSetUserID=ANN1\r\n");
  // No DEVMODE is passed: the batch conversion works without an output buffer.
  ASSERT_EQ(InitializePrinterSettings(h, nullptr, kInstallBatchConversion), 1);
  // The driver puts its own _zolp folder below the configured one, so C:\Shared becomes
  // C:\Shared\_zolp.
  const std::u16string machine = u"C:\\Shared\\_zolp\\KQ5CE170.ini";
  EXPECT_EQ(Ini(u"C:\\Windows\\System32\\ZOLP.ini", kPrinter, u"ZOLPDirectory"), u"\x01") << "consumed";
  EXPECT_TRUE(std::filesystem::exists(Host(machine))) << "the configured folder holds the settings";
  // Present only after a batch section was applied; the local installation above leaves the key
  // absent.
  EXPECT_EQ(Ini(machine, kPrinter, u"PackInstallDone"), u"1");
  EXPECT_EQ(Dword(h, u"BatchInstallDone"), 1u);
}

// The user code, user ID and owner of a batch section are used once and
// deleted from the file. A later context of the printer finds them stored:
// the user code in force, and the code, user ID and owner handed to the
// job-control companion again.
TEST_F(PrinterInstallationTest, BatchUserValuesReachALaterContext) {
  // Placed before the installation, which already hands the values to the companion.
  PlaceJobCompanion();
  HANDLE h = Open();
  const std::u16string batch = u"C:\\Windows\\System32\\ZOLP.ini";
  Write(batch, "[Office A4]\r\nSetUserCode=1234\r\nSetUserID=ANN1\r\nSetOwnerID=Owner A\r\n");
  ASSERT_EQ(InitializePrinterSettings(h, nullptr, kInstallBatchConversion), 1);
  for (const char16_t* key : {u"SetUserCode", u"SetUserID", u"SetOwnerID"})
    EXPECT_EQ(Ini(batch, kPrinter, key), u"\x01") << "consumed";
  // The section itself remains in the batch file and is marked as applied, though its user values
  // are gone.
  EXPECT_EQ(Ini(batch, kPrinter, u"DrvInstSet"), u"1");
  // Removes what the installation handed over, so that the items found below can only come from
  // the later context.
  std::filesystem::remove(rootPath("companions/VIDUZ64/Office A4.txt"));

  SettingsContext* later = Context(Open());
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(GetOptionValue(later, kField_zdmLogCodeUse), 1u);
  const std::string items = CompanionItems();
  // Searched for one by one, because the companion may hold other items as well.
  for (const char* item : {"1=1234\n", "2=Owner A\n", "4=ANN1\n"})
    EXPECT_NE(items.find(item), std::string::npos) << item << " in\n"
                                                   << items;
}

// When the default folder of the system drive may go: a table of the
// configured folders.
TEST_F(PrinterInstallationTest, TheDefaultFolderGoesOnlyWhenNothingUsesIt) {
  ASSERT_TRUE(Add(kConnection));
  HANDLE local = Open();
  HANDLE connection = Open(kConnection);
  for (const char16_t* folder : {u"C:\\Cfg", u"C:\\Client"}) CreateDirectoryW(folder, nullptr);
  struct Case {
    const char16_t* registry;  // null: no value
    const char16_t* client;    // printer data "_ZOLPDirectoryClient" of the connection
    // The expected answers for the local printer and for the connection, 1 meaning that the
    // default folder is unused.
    int local, connection;
  };
  // The local answer depends on the registry folder alone. The connection's is 1 in just one row,
  // where both the registry folder and its own client folder lie apart from the default; either
  // one pointing there, or a missing client folder, gives 0.
  const Case cases[] = {
      {nullptr, nullptr, 0, 0},
      {u"", u"C:\\Client", 0, 0},             // empty: lookups fall back to the default
      {u"C:\\_zolp", u"C:\\Client", 0, 0},    // the default folder itself
      {u"c:\\_ZOLP\\", u"C:\\Client", 0, 0},  // the same, spelt otherwise
      {u"C:\\_zolp\\inner", nullptr, 0, 0},   // inside it
      {u"C:\\", nullptr, 0, 0},               // holding it
      {u"C:\\Cfg\\_zolp", nullptr, 1, 0},     // a connection without its own folder uses the default
      {u"C:\\Cfg\\_zolp", u"C:\\Client", 1, 1},
      {u"C:\\Cfg\\_zolp", u"C:\\", 1, 0},  // the client folder resolves to "C:\_zolp"
  };
  for (const Case& c : cases) {
    HKEY key = nullptr;
    // Opens the key or creates it, so the deletion has a key to work on even in the first round.
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KESTO\\ZolpDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    // Both settings are removed at the start of each round, since a row with null means no value
    // at all and must not inherit the one from the row before. The second row covers the different
    // case of a value that is present but empty.
    RegDeleteValueW(key, u"_ZOLPDirectory");
    RegCloseKey(key);
    if (c.registry) SetDriverRegistry(u"_ZOLPDirectory", c.registry);
    DeletePrinterDataW(connection, const_cast<LPWSTR>(u"_ZOLPDirectoryClient"));
    // The length leaves out the terminator, so C:\Client is stored as 18 bytes and the lookup has
    // to cope with unterminated text.
    if (c.client)
      SetPrinterDataW(connection, const_cast<LPWSTR>(u"_ZOLPDirectoryClient"), REG_SZ,
                      reinterpret_cast<BYTE*>(const_cast<char16_t*>(c.client)),
                      DWORD(std::char_traits<char16_t>::length(c.client) * 2));
    SCOPED_TRACE(c.registry ? std::string(c.registry, c.registry + std::char_traits<char16_t>::length(c.registry))
                            : "none");
    // The second argument goes with the kind of printer: 0 for the local one, 1 for the
    // connection.
    EXPECT_EQ(IsDefaultSettingsFolderUnused(local, 0), c.local);
    EXPECT_EQ(IsDefaultSettingsFolderUnused(connection, 1), c.connection);
  }
}

TEST_F(PrinterInstallationTest, ReinitializingNeverDeletesTheDefaultFolder) {
  HANDLE h = Open();
  CreateDirectoryW(u"C:\\Cfg", nullptr);
  // The same folder for which the table above reports the default one as unused for a local
  // printer, so the folder's survival here does not rest on its being in use.
  SetDriverRegistry(u"_ZOLPDirectory", u"C:\\Cfg\\_zolp");
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  // A file inside the folder is the witness: it would vanish along with the folder.
  Write(u"C:\\_zolp\\other.ini", "[x]\r\n");
  // The custom-function fields are reset to the description's defaults,
  // which leave them off: the folder stays for every type.
  for (int type : {kInstallLocalDefault, kInstallReinitialize}) {
    ASSERT_EQ(InitializePrinterSettings(h, nullptr, type), 1);
    EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\_zolp\\other.ini")));
  }
}

}  // namespace
