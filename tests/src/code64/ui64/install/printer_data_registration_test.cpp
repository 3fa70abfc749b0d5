// Printer data written at registration, the registry defaults, lock data,
// the authentication readers and the font-table removal.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "files/path_map.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/install/font_table_data.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/services/administrator_locks.h"
#include "ui_fixture.h"

namespace {

// Checks the registration code by calling its writers on the fixture's printer and reading the
// stored values back raw, so that type, byte count and content are all pinned. Each test opens the
// printer, and those that need settings build a context on that handle. Read returns a status
// along with the bytes, which keeps a missing value apart from an empty one. Printer data and
// option values stay in place between the steps of a test, so many expectations depend on the
// order of the calls before them.
class RegistrationTest : public UiPrinterTest {
 protected:
  using Value = PrinterDataValue;
  static Value Read(HANDLE h, const char16_t* name) { return ReadPrinterData(h, name); }
  // Half the byte count gives the length, so a stored terminator stays in the result as a last
  // character. Callers cut it off with substr or check the byte count separately.
  static std::u16string TextOf(const Value& v) {
    return std::u16string(reinterpret_cast<const char16_t*>(v.bytes.data()), v.bytes.size() / 2);
  }
  // Truncating replaces whatever list file was there. A failed assertion here ends only this
  // helper, and the calling test runs on.
  void WriteModelListIni(const std::string& text) {
    std::string host;
    ASSERT_TRUE(zolp::MapPath(std::u16string(zolp::kDefaultDriverFolder) + u"\\KQ5CE172.ini", host));
    std::ofstream(host, std::ios::trunc) << text;
  }
};

TEST_F(RegistrationTest, LibraryNamesAndPrinterNames) {
  HANDLE h = Open();
  SettingsContext* c = Context(h, 2);
  // Has to be in place before the registration call, which is expected to store this name as
  // DriverEDFileName. The next test leaves the step out.
  WriteModelListIni("[DriversFileName]\r\nDriverEDFileName=zolpexc.dll\r\n");
  EXPECT_EQ(RegisterDriverFileNames(h, c), 1);
  EXPECT_EQ(WritePrinterNameData(h), 1);
  EXPECT_EQ(WriteDriverNameData(h), 1);
  EXPECT_EQ(WriteHelpFileNameData(c), 1);
  EXPECT_EQ(WriteLogSettings(1, c), 1);
  zolp::PrinterRecord r;
  ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
  // With no backslash in the path, find_last_of gives npos and adding 1 wraps to 0, so the whole
  // text is taken. The log name is then built from this one: abc.dll would give abc.log.
  std::u16string graphics = r.driverFile.substr(r.driverFile.find_last_of(u'\\') + 1);
  std::u16string log = graphics.substr(0, graphics.find_last_of(u'.') + 1) + u"log";
  struct Case {
    const char16_t* name;
    std::u16string text;
    // Whether the stored byte count includes the two bytes of the terminator. The first two values
    // are stored without it.
    bool terminated;
  };
  const Case cases[] = {
      {u"SPLUserModePrinterDriver", u"ZA5ZE124.DLL", false},
      {u"DriverIniFileName", u"KQ5CE170.ini", false},
      {u"DriverGRFileName", graphics, true},
      {u"DriverEDFileName", u"zolpexc.dll", true},
      {u"HelpFileName", u"KQ5CE1us.chm", true},
      {u"ZOLPPrinterName", kPrinter, true},
      {u"DriverName", kModel, true},
      {u"LogFileName", log, true},
  };
  for (const Case& k : cases) {
    Value v = Read(h, k.name);
    std::string name(k.name, k.name + std::char_traits<char16_t>::length(k.name));
    ASSERT_EQ(v.status, DWORD(ERROR_SUCCESS)) << name;
    EXPECT_EQ(v.type, DWORD(REG_SZ)) << name;
    // Twelve characters take 24 bytes for ZA5ZE124.DLL, stored bare, but 26 for KQ5CE1us.chm,
    // stored with its terminator.
    EXPECT_EQ(v.bytes.size(), 2 * (k.text.size() + (k.terminated ? 1 : 0))) << name;
    // Cutting to the expected length lets both kinds of value be compared by their text alone.
    EXPECT_EQ(TextOf(v).substr(0, k.text.size()), k.text) << name;
  }
  EXPECT_EQ(Read(h, u"DriverIniFileName").bytes.size(), 24u);
  WCHAR name[261] = {};
  EXPECT_EQ(ReadPrinterNameData(h, name, c), 1);
  EXPECT_EQ(std::u16string(name), kPrinter);
  // Eight characters are 16 bytes, too few for the 26 stored, and the reader must report 0 rather
  // than a shortened name.
  WCHAR help[8] = {};
  EXPECT_EQ(ReadHelpFileNameData(help, sizeof help, h), 0);  // does not fit
  const char16_t bare[] = {u'a', u'.', u'c', u'h', u'm'};    // stored without its terminator
  SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ, (BYTE*)bare, sizeof bare);
  // Filled with non-zero bytes so that a terminator the reader failed to add would show up as
  // extra characters in the comparison below.
  std::memset(help, 0x41, sizeof help);
  // Six characters are the least that can hold the five stored ones and the terminator the reader
  // has to add.
  EXPECT_EQ(ReadHelpFileNameData(help, 6 * sizeof(WCHAR), h), 1);
  EXPECT_EQ(std::u16string(help), u"a.chm");
}

TEST_F(RegistrationTest, MissingExcNameWritesAnEmptyText) {
  HANDLE h = Open();
  SettingsContext* c = Context(h, 2);
  // The missing name is no failure: the call still reports 1 and stores a lone terminator, the two
  // bytes checked below.
  EXPECT_EQ(WriteExcLibraryName(c), 1);
  Value v = Read(h, u"DriverEDFileName");
  EXPECT_EQ(v.bytes.size(), 2u);
}

TEST_F(RegistrationTest, RegistryDefaultsAndSwitches) {
  HANDLE h = Open();
  SettingsContext* c = Context(h, 2);
  EXPECT_EQ(EnsurePrintLogRegistry(c), 1);
  WCHAR folder[260] = {};
  ASSERT_TRUE(ReadMachineRegistryValue(u"Software\\KESTO\\PrintLog", u"LogFileDirectory", folder, sizeof folder));
  EXPECT_EQ(std::u16string(folder), u"C:\\Windows\\temp\\PrintLog");
  // Starts at 0 so that the 64 can only come from the registry.
  DWORD size = 0;
  ASSERT_TRUE(ReadMachineRegistryValue(u"Software\\KESTO\\PrintLog", u"MaxLogFileSize", &size, sizeof size));
  EXPECT_EQ(size, 64u);
  EXPECT_EQ(IsSaveDeviceSetupEnabled(c), 0);
  const WCHAR text[] = u"1";
  // Two characters fill four bytes, just as a DWORD does. A reader going by length alone would
  // take them for 0x31, or 49, so this also pins that such a value does not switch the feature on.
  WriteMachineRegistryValue(u"Software\\KESTO\\ZolpDrvCustomSetup", u"SaveDeviceSetup", text, sizeof text, REG_SZ);
  EXPECT_EQ(IsSaveDeviceSetupEnabled(c), 0);  // the character "1" is not 1
  DWORD one = 1;
  WriteMachineRegistryValue(u"Software\\KESTO\\ZolpDrvCustomSetup", u"SaveDeviceSetup", &one, 4, REG_DWORD);
  EXPECT_EQ(IsSaveDeviceSetupEnabled(c), 1);
  EXPECT_EQ(WriteDriverRegistryString(u"SpoolDirectory", text, sizeof text), 1);
  EXPECT_EQ(UsesHtmlHelpFile(c), 1);
  DWORD permission = 3;
  EXPECT_EQ(WritePermissionData(h, &permission, sizeof permission), 1);
  // A true REG_DWORD, unlike the numeric lock values and AuthenticationMode in the tests below,
  // which are REG_BINARY.
  EXPECT_EQ(Read(h, u"Permission").type, DWORD(REG_DWORD));
}

TEST_F(RegistrationTest, LockDataByGroup) {
  HANDLE h = Open();
  SettingsContext* c = Context(h, 2);
  EXPECT_EQ(WriteLockData(h, c), 1);
  // With no lock bit set the call succeeds but writes nothing for the group.
  EXPECT_EQ(Read(h, u"LockTrayData").status, DWORD(ERROR_FILE_NOT_FOUND));
  // The group's lock bit decides whether its values are written, so it must be set before
  // WriteLockData runs again.
  SetOptionValue(c, kField_zdmLock000InfoBitNupKind, 1);
  SetOptionValue(c, kField_zdmNUPType, 34);
  EXPECT_EQ(WriteLockData(h, c), 1);
  Value type = Read(h, u"LockNUPTypeData");
  ASSERT_EQ(type.bytes.size(), 4u);
  EXPECT_EQ(type.type, DWORD(REG_BINARY));
  // The setting is stored as four bytes, low byte first, so 34 appears in byte 0.
  EXPECT_EQ(type.bytes[0], 34);
  EXPECT_EQ(Read(h, u"LockNUPPOSTKindData").bytes.size(), 4u);
  // Groups are independent: the N-up bit does not bring the header and footer values along.
  EXPECT_EQ(Read(h, u"LockHFChoiceDateData").status, DWORD(ERROR_FILE_NOT_FOUND));
  SetOptionValue(c, kField_zdmLock001InfoBitHeaderFooter, 1);
  SetText(c, kField_zdmHFString, u"Confidential");
  EXPECT_EQ(WriteLockData(h, c), 1);
  for (const char16_t* name : {u"LockHFChoiceDateData", u"LockHFChoicePageFormData", u"LockHFChoiceFontData",
                               u"LockHFChoiceSizeData"})
    EXPECT_EQ(Read(h, name).bytes.size(), 4u);
  Value text = Read(h, u"LockHFChoiceStrStringData");
  EXPECT_EQ(text.type, DWORD(REG_SZ));
  // The text field has a fixed size of 260 bytes, or 130 characters, however short the text is.
  // The assertion also guards the reads of the text and of byte 259 below.
  ASSERT_EQ(text.bytes.size(), 260u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.bytes.data())), u"Confidential");
  EXPECT_EQ(text.bytes[259], 0);
  EXPECT_EQ(Read(h, u"LockHFChoiceFontDataName").bytes.size(), 260u);
}

TEST_F(RegistrationTest, ReadersWithoutAContext) {
  HANDLE h = Open();
  // A marker value: it must survive the failed read, which shows that the output is untouched when
  // nothing is stored.
  BYTE bits = 0x55;
  EXPECT_EQ(ReadLockInfoBits(h, &bits, kField_zdmLock000InfoBitDefault), 0);
  EXPECT_EQ(bits, 0x55);
  BYTE locks = 0x42;
  SetPrinterDataW(h, const_cast<LPWSTR>(u"zdmLock000InfoBit"), REG_BINARY, &locks, 1);
  // Even with the byte stored, the tray field is refused. Of the two fields tried here, only the
  // default one is answered, and it yields the whole byte.
  EXPECT_EQ(ReadLockInfoBits(h, &bits, kField_zdmLock000InfoBitTray), 0);
  EXPECT_EQ(ReadLockInfoBits(h, nullptr, kField_zdmLock000InfoBitDefault), 0);
  EXPECT_EQ(ReadLockInfoBits(h, &bits, kField_zdmLock000InfoBitDefault), 1);
  EXPECT_EQ(bits, 0x42);
  DWORD mode = 9;
  EXPECT_EQ(ReadAuthenticationMode(h, &mode), 0);
  DWORD one = 1;
  SetPrinterDataW(h, const_cast<LPWSTR>(u"AuthenticationMode"), REG_BINARY, reinterpret_cast<BYTE*>(&one), 4);
  EXPECT_EQ(ReadAuthenticationMode(h, &mode), 1);
  EXPECT_EQ(mode, 1u);
}

TEST_F(RegistrationTest, AuthenticationEntryMask) {
  SettingsContext* c = Context(Open(), 2);
  SetText(c, kField_wdmAuthenticationUserName, u"someone");
  SetText(c, kField_wdmAuthenticationNetworkKey, u"key");
  EXPECT_EQ(GetAuthenticationEntryMask(c, 7), 0);  // authentication off
  SetOptionValue(c, kField_zdmPrnFuncAuthenticationMode, 1);
  // Request 3 asks for bits 1 and 2, and only bit 1, the user name, has something entered.
  EXPECT_EQ(GetAuthenticationEntryMask(c, 3), 1);
  EXPECT_EQ(GetAuthenticationEntryMask(c, 4), 0);  // the key counts only in secure mode
  SetOptionValue(c, kField_zdmPrnFuncAuthenticationSecureMode, 1);
  // Request 7 now yields 1 + 4 = 5: the user name and the network key. Bit 2 stays out because the
  // test enters nothing for it.
  EXPECT_EQ(GetAuthenticationEntryMask(c, 7), 5);
  EXPECT_EQ(GetLockInfoField(c), 0);
  SetOptionValue(c, kField_zdmLockInfoLockInfo, 1);
  EXPECT_EQ(GetLockInfoField(c), 1);
}

TEST_F(RegistrationTest, PreviousUserFontTableIsRemoved) {
  HANDLE h = Open();
  // The count is stored as a two-byte value, and it alone bounds which tables are removed.
  WORD five = 5;
  SetPrinterDataW(h, const_cast<LPWSTR>(u"LastFontTableNum"), REG_BINARY, reinterpret_cast<BYTE*>(&five), 2);
  BYTE entry[64] = {};
  WCHAR name[32];
  // Six tables of each kind against a count of five, so that one lies just past the limit.
  for (int i = 1; i <= 6; ++i) {
    wsprintfW(name, u"TTFontTable%d", i);
    SetPrinterDataW(h, name, REG_BINARY, entry, 64);
    wsprintfW(name, u"DevFontTable%d", i);
    SetPrinterDataW(h, name, REG_BINARY, entry, 64);
  }
  EXPECT_EQ(DeleteFontTables(h), 1);
  EXPECT_EQ(Read(h, u"TTFontTable1").status, DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Read(h, u"DevFontTable5").status, DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Read(h, u"TTFontTable6").status, DWORD(ERROR_SUCCESS));  // beyond the last count: not ours
}

}  // namespace
