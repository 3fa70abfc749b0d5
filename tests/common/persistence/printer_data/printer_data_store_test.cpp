// The printer-data settings store on a provisioned printer: a saved context
// reopened in another process, the packed values and their migration, value
// formats, the INI rules, and two processes saving at once.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "child_process.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/config_transfer.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/settings_files/default_settings.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {

class PrinterDataStore : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(Add(kOddName, kModel));
    std::filesystem::create_directories(rootPath("c/_zolp"));  // the user-settings INI's folder
  }
  void TearDown() override {
    Close();
    PrinterTest::TearDown();
  }
  // A context of a constraint session on the printer, opened for writing.
  SettingsContext* OpenContext(const char16_t* name = kPrinter, DWORD kind = kKindConstraintSession) {
    Close();
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(name, &handle, &all));
    ctx = CreateSettingsContext(handle, handle, nullptr, 0, kind, 0, nullptr);
    EXPECT_NE(ctx, nullptr);
    return ctx;
  }
  void Close() {
    if (ctx) DestroySettingsContext(ctx, kDestroyNow);
    ctx = nullptr;
    PurgeContextCache(1);
    if (handle) ClosePrinter(handle);
    handle = nullptr;
  }
  FieldEntry* Entry(uint16_t id) { return FindFieldDescriptor(ctx, id); }
  std::u16string Text(uint16_t id) {
    WCHAR buffer[1100] = {};
    GetFieldString(ctx, Entry(id), buffer);
    return buffer;
  }
  // A printer-data value: its type and size, or false when missing.
  bool Stored(const char16_t* name, DWORD* type, DWORD* size, BYTE* data = nullptr) {
    BYTE buffer[16000];
    DWORD needed = 0;
    if (GetPrinterDataW(handle, name, type, buffer, sizeof buffer, &needed) != ERROR_SUCCESS) return false;
    *size = needed;
    if (data) std::memcpy(data, buffer, needed);
    return true;
  }

  // A name the section-name cleaner changes.
  static constexpr const char16_t* kOddName = u"Office [2F]";
  static constexpr const char16_t* kUserIni = u"C:\\_zolp\\KQ5CE170.ini";
  HANDLE handle = nullptr;
  SettingsContext* ctx = nullptr;
};

// Fields of every data kind and storage class with a value to store.
struct StoredField {
  uint16_t id;
  uint64_t value;
};
const StoredField kNumbers[] = {
    {kField_zdmServerLogCode, 1},               // block 2, printer data, u8
    {kField_zdmCoverDefTray, uint16_t(-3)},     // s16
    {kField_zdmTray1Paper, 517},                // u16
    {kField_zdmPrinterMemory, 0x12345678},      // u32
    {kField_zdmLogging, 7},                     // u32 as REG_DWORD
    {kField_zdmSourceOptionTypeLCT1, 1},        // a bit
    {kField_zdmPrnMethod, 3},                   // block 1, user-settings INI, u8
    {kField_zdmFrontFunc, 0xCAFE0001},          // u32
    {kField_zdmActionProof, 1},                 // a job-type action bit, packed
    {kField_wdmChapterUseTray1, uint16_t(-2)},  // block 3, INI, s16
    {kField_wdmChapterMax, 40000},              // u16
    {kField_wdmChapterPrint, 200},              // u8
};

}  // namespace

TEST_F(PrinterDataStore, ASavedContextReopensWithTheSameSettingsInAnotherProcess) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = OpenContext() != nullptr;
    for (const StoredField& f : kNumbers) SetOptionValue(ctx, f.id, f.value);
    ok = ok && SetFieldString(ctx, Entry(kField_wdmPrintPostTray1Name), u"Upper") != nullptr;
    ok = ok && SetFieldString(ctx, Entry(kField_wdmOvlPath), u"C:\\forms\\letterhead.ovl") != nullptr;
    ok = ok && SaveSettingsToPrinterData(handle, ctx, 2, 0) == 1 && SavePrinterSettings(handle, ctx) == 1;
    Close();
    _exit(ok ? 0 : 1);
  }
  ASSERT_TRUE(WaitForCleanExit(child));
  ASSERT_NE(OpenContext(), nullptr);
  for (const StoredField& f : kNumbers) {
    FieldEntry* e = Entry(f.id);
    ASSERT_NE(e, nullptr);
    uint64_t mask = FieldTypeIsBit(uint32_t(e->type)) ? 1 : (FieldTypeSize(uint32_t(e->type)) >= 4 ? 0xFFFFFFFF : (1ull << (8 * FieldTypeSize(uint32_t(e->type)))) - 1);
    EXPECT_EQ(GetFieldValue(ctx, e) & mask, f.value & mask) << f.id;
  }
  EXPECT_EQ(Text(kField_wdmPrintPostTray1Name), u"Upper");
  EXPECT_EQ(Text(kField_wdmOvlPath), u"C:\\forms\\letterhead.ovl");
}

TEST_F(PrinterDataStore, ValuesAreStoredInTheirFormats) {
  ASSERT_NE(OpenContext(), nullptr);
  for (const StoredField& f : kNumbers) SetOptionValue(ctx, f.id, f.value);
  SaveSettingsToPrinterData(handle, ctx, 2, 0);
  struct Format {
    const char16_t* name;
    DWORD type;
    DWORD size;
  };
  const Format formats[] = {
      {u"ServerUse", REG_BINARY, 1},
      {u"CoverTray", REG_BINARY, 2},
      {u"Tray1Paper", REG_BINARY, 2},
      {u"RAM", REG_BINARY, 4},
      {u"Logging", REG_DWORD, 4},
      {u"LCT1", REG_BINARY, 4},
  };
  for (const Format& f : formats) {
    DWORD type = 0, size = 0;
    ASSERT_TRUE(Stored(f.name, &type, &size)) << std::string(f.name, f.name + 3);
    EXPECT_EQ(type, f.type);
    EXPECT_EQ(size, f.size);
  }
  // A save in open mode 0 writes only what changed since the load; a forced
  // device-configuration save writes every configuration field.
  DWORD type = 0, size = 0;
  EXPECT_FALSE(Stored(u"Tray2Paper", &type, &size));
  SaveSettingsToPrinterData(handle, ctx, 2, kSaveForce | kSaveDeviceConfiguration);
  EXPECT_TRUE(Stored(u"Tray2Paper", &type, &size));
  EXPECT_FALSE(Stored(u"UserCodeUse", &type, &size));  // outside the device configuration
}

TEST_F(PrinterDataStore, OldPerFieldValuesMigrateIntoThePackedValues) {
  // What an older driver left, before any context of this driver opened the printer: one value per lock bit and one key per action.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  ASSERT_TRUE(OpenPrinterW(kOddName, &admin, &all));
  const DWORD on = 1;
  for (const char16_t* name : {u"LockDriver", u"LockNup", u"LockResolution", u"LockColor"})
    ASSERT_EQ(SetPrinterDataW(admin, name, REG_BINARY, (BYTE*)&on, 4), 0u);
  ClosePrinter(admin);
  const std::u16string ini = kUserIni;
  ASSERT_TRUE(WritePrivateProfileStringW(u"Office ,2F,", u"ACT_SECUREPRINT", u"1", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Office ,2F,", u"ACT_SAVEPRINT", u"1", ini.c_str()));

  ASSERT_NE(OpenContext(kOddName), nullptr);
  ASSERT_EQ(std::u16string(GetUserSettingsIniPath(ctx)), ini);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLockInfoLockInfo), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLock000InfoBitNupKind), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLock000InfoBitResolution), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLock000InfoBitDuplex), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLock001InfoBitColor), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmActionSecurity), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmActionSave), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmActionProof), 0u);
  // The packed values now exist; the old ones stay.
  BYTE data[8] = {};
  DWORD type = 0, size = 0;
  ASSERT_TRUE(Stored(u"zdmLock000InfoBit", &type, &size, data));
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(data[0], 0x88);  // bits 3 (n-up) and 7 (resolution)
  ASSERT_TRUE(Stored(u"zdmLockInfo", &type, &size, data));
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(Stored(u"zdmLock001InfoBit", &type, &size, data));
  EXPECT_EQ(data[0], 0x01);
  EXPECT_TRUE(Stored(u"LockNup", &type, &size));
  WCHAR action[16] = {};
  GetPrivateProfileStringW(u"Office ,2F,", u"zdmAction", u"", action, 16, ini.c_str());
  // Bits 0 and 8 from the old keys; bit 3 has no key and keeps the model's default.
  std::string packed = std::to_string(257 + (GetOptionValue(ctx, kField_zdmActionStoredPrn) << 3));
  EXPECT_EQ(std::u16string(action), std::u16string(packed.begin(), packed.end()));
  GetPrivateProfileStringW(u"Office ,2F,", u"ACT_SECUREPRINT", u"", action, 16, ini.c_str());
  EXPECT_EQ(std::u16string(action), u"1");

  // The next load reads the packed values only.
  Close();
  ASSERT_TRUE(OpenPrinterW(kOddName, &admin, &all));
  const BYTE nupOnly = 0x08;
  ASSERT_EQ(SetPrinterDataW(admin, u"zdmLock000InfoBit", REG_BINARY, const_cast<BYTE*>(&nupOnly), 1), 0u);
  ClosePrinter(admin);
  ASSERT_NE(OpenContext(kOddName), nullptr);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLock000InfoBitResolution), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLock000InfoBitNupKind), 1u);
}

TEST_F(PrinterDataStore, IniRules) {
  ASSERT_NE(OpenContext(), nullptr);
  std::u16string ini = GetUserSettingsIniPath(ctx);
  std::u16string section = GetPrinterSection(ctx);
  // A text field that only a present key replaces: give it a key for the test.
  FieldEntry* protect = Entry(kField_zdmCopyProtectChar);
  protect->iniKey = u"CopyProtectChar";
  protect->storageClass = 2;
  SetFieldString(ctx, protect, u"SECRET");
  EXPECT_EQ(ReadFieldFromIni(ctx, protect, ini.c_str(), nullptr, nullptr), 0);  // absent
  EXPECT_EQ(Text(kField_zdmCopyProtectChar), u"SECRET");
  WritePrivateProfileStringW(section.c_str(), u"CopyProtectChar", u"", ini.c_str());
  EXPECT_EQ(ReadFieldFromIni(ctx, protect, ini.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(Text(kField_zdmCopyProtectChar), u"");
  // An ordinary text field keeps its text for an empty value.
  SetFieldString(ctx, Entry(kField_wdmOvlPath), u"kept");
  WritePrivateProfileStringW(section.c_str(), u"OverlayDataPath", u"", ini.c_str());
  EXPECT_EQ(ReadFieldFromIni(ctx, Entry(kField_wdmOvlPath), ini.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(Text(kField_wdmOvlPath), u"kept");
  // A path on a share is never read nor written.
  WritePrivateProfileStringW(section.c_str(), u"PrnMethod", u"5", ini.c_str());
  EXPECT_EQ(ReadFieldFromIni(ctx, Entry(kField_zdmPrnMethod), u"\\\\server\\share\\u.ini", nullptr, nullptr), 1);
  EXPECT_NE(GetOptionValue(ctx, kField_zdmPrnMethod), 5u);
  EXPECT_EQ(WriteFieldToIni(handle, ctx, Entry(kField_zdmPrnMethod), u"\\\\server\\share\\u.ini", nullptr, nullptr), 1);
  // Numbers convert by kind: a signed byte from a large number.
  WritePrivateProfileStringW(section.c_str(), u"wdmChapterUseTray1", u"-7", ini.c_str());
  EXPECT_EQ(ReadFieldFromIni(ctx, Entry(kField_wdmChapterUseTray1), ini.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(int16_t(GetOptionValue(ctx, kField_wdmChapterUseTray1)), -7);
  WritePrivateProfileStringW(section.c_str(), u"PrnMethod", u"261", ini.c_str());
  EXPECT_EQ(ReadFieldFromIni(ctx, Entry(kField_zdmPrnMethod), ini.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPrnMethod), 5u);  // the low 8 bits

  // A device-capabilities context never reads the user-settings INI.
  Close();
  ASSERT_NE(OpenContext(kPrinter, kKindDeviceCapabilities), nullptr);
  EXPECT_NE(GetOptionValue(ctx, kField_zdmPrnMethod), 5u);
  Close();
  ASSERT_NE(OpenContext(), nullptr);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPrnMethod), 5u);
}

TEST_F(PrinterDataStore, AShortStoredValueBringsInNoStaleBytes) {
  ASSERT_NE(OpenContext(), nullptr);
  SetFieldString(ctx, Entry(kField_wdmPrintPostTray1Name), u"0123456789ABCDE");
  const char shortName[] = "Lo";
  ASSERT_EQ(SetPrinterDataW(handle, u"Tray1", REG_BINARY, (BYTE*)shortName, 3), 0u);
  EXPECT_EQ(ReadFieldFromPrinterData(handle, ctx, Entry(kField_wdmPrintPostTray1Name), 0, nullptr), 1);
  const BYTE* p = GetFieldAddress(ctx, Entry(kField_wdmPrintPostTray1Name));
  EXPECT_STREQ(reinterpret_cast<const char*>(p), "Lo");
  for (int i = 3; i < 17; ++i) EXPECT_EQ(p[i], 0) << i;
  // A value longer than the field leaves the field as it was.
  char longName[40] = {};
  std::memset(longName, 'x', 39);
  ASSERT_EQ(SetPrinterDataW(handle, u"Tray1", REG_BINARY, (BYTE*)longName, 40), 0u);
  EXPECT_EQ(ReadFieldFromPrinterData(handle, ctx, Entry(kField_wdmPrintPostTray1Name), 0, nullptr), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(p), "Lo");
}

TEST_F(PrinterDataStore, TwoProcessesSavingDifferentFieldsLoseNeither) {
  auto save = [this](uint16_t id, uint64_t value) {
    pid_t child = fork();
    if (child != 0) return child;
    bool ok = OpenContext() != nullptr;
    SetOptionValue(ctx, id, value);
    for (int round = 0; ok && round < 20; ++round) ok = SaveSettingsToPrinterData(handle, ctx, 2, 0) == 1;
    Close();
    _exit(ok ? 0 : 1);
  };
  pid_t first = save(kField_zdmTray1Paper, 9);
  pid_t second = save(kField_zdmTray2Paper, 11);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(WaitForCleanExit(first));
  EXPECT_TRUE(WaitForCleanExit(second));
  ASSERT_NE(OpenContext(), nullptr);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), 9u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray2Paper), 11u);
}

TEST_F(PrinterDataStore, DefaultSectionRoundTrip) {
  ASSERT_NE(OpenContext(kOddName), nullptr);
  EXPECT_EQ(LoadDefaultSection(ctx), 0);  // none yet
  SetOptionValue(ctx, kField_zdmDuplexType, 2);
  SetOptionValue(ctx, kField_zdmTray1Paper, 13);
  SetFieldString(ctx, Entry(kField_zdmJOBPassword), u"1234");
  ASSERT_EQ(SaveDefaultSection(ctx), 1);
  WCHAR text[32] = {};
  const WCHAR* ini = kUserIni;
  GetPrivateProfileStringW(u"Office ,2F,.DefaultSection", u"zdmDuplexType", u"", text, 32, ini);
  EXPECT_EQ(std::u16string(text), u"2");
  GetPrivateProfileStringW(u"Office ,2F,.DefaultSection", u"zdmTray1Paper", u"", text, 32, ini);
  EXPECT_EQ(std::u16string(text), u"13");
  // Passwords never go into the section.
  EXPECT_EQ(GetPrivateProfileStringW(u"Office ,2F,.DefaultSection", u"zdmJOBPassword", u"none", text, 32, ini), 4u);
  SetOptionValue(ctx, kField_zdmDuplexType, 0);
  SetOptionValue(ctx, kField_zdmTray1Paper, 0);
  EXPECT_EQ(LoadDefaultSection(ctx), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmDuplexType), 2u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), 13u);
  EXPECT_EQ(std::u16string(GetPrinterSection(ctx)), std::u16string(kOddName));
  // Refreshing keeps the current record and fills the default copy.
  SetOptionValue(ctx, kField_zdmDuplexType, 1);
  EXPECT_EQ(RefreshDefaultSettings(ctx), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmDuplexType), 1u);
  EXPECT_EQ(GetDefaultOptionValue(ctx, kField_zdmDuplexType), 2u);
}

TEST_F(PrinterDataStore, ABidiCopyThatCannotBeRestoredStaysInItsFile) {
  // A copy left by a caller who could not write printer data: of this model,
  // but without the configuration it should hold.
  const char16_t* bidiIni = u"C:\\_zolp\\KQ00C171.ini";
  ASSERT_NE(OpenContext(), nullptr);
  ASSERT_TRUE(WriteSettingsFileHeader(bidiIni, nullptr, ctx, kPrinter, nullptr, 0));
  ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"BidiFlag", u"1", bidiIni));
  Close();
  ASSERT_NE(OpenContext(), nullptr);
  const DWORD flag = 1;
  ASSERT_EQ(SetPrinterDataW(handle, u"BidiFlag", REG_BINARY, (BYTE*)&flag, 4), 0u);
  Close();
  ASSERT_NE(OpenContext(), nullptr);
  EXPECT_EQ(IsBidiSettingsFlagOn(ctx), 1);
  EXPECT_EQ(RewriteBidiFlag(ctx), 1);
  WCHAR text[8] = {};
  GetPrivateProfileStringW(kPrinter, u"BidiFlag", u"", text, 8, bidiIni);
  EXPECT_EQ(std::u16string(text), u"1");
}

namespace {

// A stand-in for the configuration-transfer service: one value on the server.
int gTransferCalls = 0;
int ServerSize(HANDLE, BYTE, const char*, const char* key, const char* value, DWORD* size) {
  ++gTransferCalls;
  if (std::string(key) != "PrinterDriverData") return 1;
  if (std::string(value) == "RAM") *size = 4;
  else if (std::string(value) == "Tray1Paper") *size = 4;  // not the field's size
  else return 2;
  return 0;
}
int ServerData(HANDLE, BYTE, const char*, const char*, const char* value, DWORD size, BYTE* buffer) {
  const DWORD memory = 512;
  if (std::string(value) == "RAM" || std::string(value) == "Tray1Paper") std::memcpy(buffer, &memory, size);
  return 0;
}

}  // namespace

TEST_F(PrinterDataStore, BlockTwoThroughTheTransferBinding) {
  ASSERT_NE(OpenContext(), nullptr);
  SetOptionValue(ctx, kField_zdmTray1Paper, 9);
  ConfigTransferApi api{};
  api.getPrinterDataSize = ServerSize;
  api.getPrinterData = ServerData;
  gTransferCalls = 0;
  EXPECT_EQ(LoadSettingsFromPrinterData(handle, ctx, 2, kStoreModeTransfer, &api), 1);
  EXPECT_GT(gTransferCalls, 0);
  EXPECT_STREQ(api.keyText, "PrinterDriverData");
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPrinterMemory), 512u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTray1Paper), 9u);  // the server's value has the wrong size
  // The value that came through is kept in the local printer data as well.
  BYTE data[8] = {};
  DWORD type = 0, size = 0;
  ASSERT_TRUE(Stored(u"RAM", &type, &size, data));
  EXPECT_EQ(size, 4u);
  EXPECT_FALSE(Stored(u"Tray1Paper", &type, &size));
}

TEST_F(PrinterDataStore, MigrationInALibraryThatWritesTheDefaultCopyKeepsTheBits) {
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  ASSERT_TRUE(OpenPrinterW(kPrinter, &admin, &all));
  const DWORD on = 1;
  ASSERT_EQ(SetPrinterDataW(admin, u"LockDuplex", REG_BINARY, (BYTE*)&on, 4), 0u);
  ClosePrinter(admin);
  SetLibraryVariant(&kGraphicsLibraryVariant);
  ASSERT_NE(OpenContext(), nullptr);
  SetLibraryVariant(nullptr);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLock000InfoBitDuplex), 1u);
  BYTE data[4] = {};
  DWORD type = 0, size = 0;
  ASSERT_TRUE(Stored(u"zdmLock000InfoBit", &type, &size, data));
  EXPECT_EQ(data[0], 0x20);
}
