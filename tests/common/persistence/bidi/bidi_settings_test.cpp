// The bidi INI file's keys and the communication-service test.
#include <gtest/gtest.h>
#include <algorithm>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/config_transfer.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "printer_context_fixture.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// Exercises the printer's section of the bidi INI file, with writes going through the functions
// under test and the stored text read back directly, so a fault shared by saving and loading
// cannot hide. The settings directory has to exist before a test writes the file. Further tests
// cover the two conditions for the communication service, and the refresh that replaces the local
// copy with a print server's section or drops it.
class BidiSettings : public PrinterContextTest {
 protected:
  void SetUp() override {
    PrinterContextTest::SetUp();
    // The settings directory, as installing the driver makes it.
    CreateDirectoryW(u"C:\\_zolp", nullptr);
  }
  std::u16string Ini() {
    WCHAR path[MAX_PATH] = {};
    MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, ctx);
    return path;
  }
  // The default "-" keeps a missing key apart from one that holds "0".
  std::u16string Key(const char16_t* key) {
    WCHAR value[32] = {};
    ReadIniString(GetPrinterSection(ctx), key, u"-", value, 32, Ini().c_str());
    return value;
  }
};

}  // namespace

TEST_F(BidiSettings, FlagKeyPresentButZero) {
  EXPECT_EQ(HasBidiSettings(ctx), 0);
  EXPECT_EQ(IsBidiSettingsFlagOn(ctx), 0);
  WriteBidiFlagToIni(ctx, 0);
  // Presence and value are separate questions: a stored 0 counts as having settings, though the
  // flag reads as off.
  EXPECT_EQ(HasBidiSettings(ctx), 1);
  EXPECT_EQ(IsBidiSettingsFlagOn(ctx), 0);
  WriteBidiFlagToIni(ctx, 5);
  // The flag is stored as on or off, so the 5 passed in becomes "1".
  EXPECT_EQ(Key(u"BidiFlag"), u"1");
  EXPECT_EQ(IsBidiSettingsFlagOn(ctx), 1);
  EXPECT_EQ(ClearBidiSettings(ctx), 1);
  EXPECT_EQ(HasBidiSettings(ctx), 0);
}

TEST_F(BidiSettings, FunctionByteIsKeptAsItsLowByte) {
  // 0x1C3 is 451; dropping the bits above the low byte leaves 0xC3, which is written in decimal as
  // 195.
  WriteBidiFuncToIni(ctx, 0x1C3);
  EXPECT_EQ(Key(u"BidiFunc"), u"195");
  WriteBidiFuncToIni(ctx, 7);
  EXPECT_EQ(Key(u"BidiFunc"), u"7");
  // Cleared first, so the 7 found afterwards can only have come from the file.
  SetOptionValue(ctx, kField_zdmBidiFunc, 0);
  ReadBidiFuncFromIni(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmBidiFunc), 7u);
  WriteBidiExFlagToIni(ctx, 0);
  EXPECT_EQ(Key(u"BidiExFlag"), u"0");
}

TEST_F(BidiSettings, SavedCopyHoldsTheConfigurationAndTheFlags) {
  SetOptionValue(ctx, kField_zdmTrayField3, 1);
  SetOptionValue(ctx, kField_zdmPrinterMemory, 128);
  SetOptionValue(ctx, kField_zdmBidiFunc, 0x41);
  ASSERT_EQ(SaveBidiSettings(ctx), 1);
  EXPECT_EQ(Key(u"BidiFlag"), u"1");
  EXPECT_EQ(Key(u"BidiFunc"), u"65");
  EXPECT_EQ(Key(u"BidiExFlag"), u"1");
  EXPECT_EQ(Key(u"zdmPrinterMemory"), u"128");
  EXPECT_EQ(Key(u"zdmTrayField3"), u"1");
  // The lock fields stay in the file's layout.
  EXPECT_EQ(Key(u"zdmLockInfoLockInfo"), u"0");
  // These fields are zeroed so that the load has to restore them; otherwise the values set before
  // the save would satisfy the checks.
  SetOptionValue(ctx, kField_zdmTrayField3, 0);
  SetOptionValue(ctx, kField_zdmPrinterMemory, 0);
  SetOptionValue(ctx, kField_zdmBidiFunc, 0);
  ASSERT_EQ(LoadBidiSettings(ctx), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTrayField3), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPrinterMemory), 128u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmBidiFunc), 0x41u);
}

TEST_F(BidiSettings, ServiceNeedsItsFlagAndItsLibrary) {
  EXPECT_EQ(IsBidiServiceAvailable(ctx), 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\Daru Vazurev Ovivad", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"KSBIDI_FLG", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  // The registry flag is set, but the library file does not exist yet, so the service still counts
  // as absent.
  EXPECT_EQ(IsBidiServiceAvailable(ctx), 0);
  WCHAR path[MAX_PATH];
  // An empty file is enough, because the test needs the library only to exist at that path.
  HANDLE file = CreateFileW(GetBidiServicePath(path, MAX_PATH, ctx), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(IsBidiServiceAvailable(ctx), 1);
  // The file is still in place, so this result depends on the flag alone: it must be 1, not merely
  // nonzero.
  DWORD two = 2;
  ASSERT_EQ(RegSetValueExW(key, u"KSBIDI_FLG", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4), ERROR_SUCCESS);
  EXPECT_EQ(IsBidiServiceAvailable(ctx), 0);
  RegCloseKey(key);
}

TEST_F(BidiSettings, CopyFromThePrintServer) {
  // Zero-initialised because the copy below brings no terminator; the remaining zeros end the
  // name.
  ConfigTransferApi transfer{};
  std::u16string server = u"Office on Server";
  std::copy(server.begin(), server.end(), transfer.serverPrinterName);
  const WCHAR* serverFile = u"C:\\_zolp\\server.ini";
  // Gives the local file something to lose, so that the drop can be seen.
  WriteBidiFlagToIni(ctx, 1);
  // A file without the server printer's section drops the local copy.
  ASSERT_TRUE(WriteIniString(u"Other", u"BidiFlag", u"1", serverFile));
  // The result is 1 here as well as after a real copy, so it does not tell a caller which of the
  // two happened.
  EXPECT_EQ(RefreshBidiSettingsFromServer(serverFile, &transfer, ctx), 1);
  EXPECT_EQ(HasBidiSettings(ctx), 0);
  DWORD refreshed = 0;
  EXPECT_EQ(GetPrinterDataValue(ctx->printer, &refreshed, 4, u"PresetRefresh"), 0);

  // The server's copy is a settings file of this model and language.
  ASSERT_TRUE(WriteSettingsFileHeader(serverFile, nullptr, ctx, server.c_str(), nullptr, 0));
  ASSERT_TRUE(WriteIniString(server.c_str(), u"BidiFlag", u"1", serverFile));
  ASSERT_TRUE(WriteIniString(server.c_str(), u"BidiFunc", u"2", serverFile));
  ASSERT_TRUE(WriteIniString(server.c_str(), u"zdmTrayField1", u"1", serverFile));
  EXPECT_EQ(RefreshBidiSettingsFromServer(serverFile, &transfer, ctx), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTrayField1), 1u);
  // The values came from the server printer's section, but the context must still name the local
  // printer afterwards, or later writes would go to the wrong section.
  EXPECT_EQ(std::u16string(GetPrinterSection(ctx)), std::u16string(kPrinter));
  EXPECT_EQ(Key(u"BidiFunc"), u"2");
  EXPECT_EQ(Key(u"zdmTrayField1"), u"1");
  WCHAR flag[4] = {};
  // After a real copy the refresh mark is found in the user settings INI, not in the bidi file
  // that holds the copied values.
  ReadIniString(GetPrinterSection(ctx), u"PresetRefresh", u"", flag, 4, GetUserSettingsIniPath(ctx));
  EXPECT_EQ(std::u16string(flag), u"1");
}
