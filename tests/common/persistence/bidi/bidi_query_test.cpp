// Queries to a scripted printer through the test communication library: the
// settings a reply gives, the copy a user without printer-data rights keeps in
// the bidi INI file and its merge by the next administrator, the model check,
// the query handle's error codes, and a reply that fails half way.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "companions.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/bidi/bidi_status.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "printer_fixture.h"
#include "process/machine.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/catalogue/build_features.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/query_api_buffer.h"
#include "spooler/printer_store.h"

namespace {

constexpr const char16_t* kBidiPrinter = u"Bidi Office";

// Two cover trays (codes 3 and 6, tray 3 locked), a third tray, paper code 22
// (letter, rotated) in tray 3 and A4 in the fourth tray, duplex and the first
// large-capacity tray installed, 64 MB, and the printer's version texts.
constexpr char kPrinterScript[] =
    "model=ZOLP Office 3570\n"
    "item1=3,6,5\n"
    "item20=22,9,0\n"
    "item21=1,4,0\n"
    "item23=5,4,0\n"
    "item2=1,104\n"
    "item11=65536\n"
    "item8=text:FW1.02\n"
    "value258=2\n"
    "value2=text:EMU5\n"
    "value259=text:Printer B";

class BidiQuery : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(Add(kBidiPrinter, kModel, PRINTER_ATTRIBUTE_ENABLE_BIDI));
    ASSERT_TRUE(PlaceCompanion("zo4rov64.dll", zolp::kDefaultDriverFolder));
    // The settings directory, as installing the driver makes it.
    CreateDirectoryW(u"C:\\_zolp", nullptr);
  }
  void TearDown() override {
    for (SettingsContext* c : contexts_) DestroySettingsContext(c, kDestroyNow);
    PurgeContextCache(1);
    for (HANDLE h : printers_) ClosePrinter(h);
    PrinterTest::TearDown();
  }

  // A context on the bidi printer, through a handle that may write printer
  // data (administrator) or not.
  SettingsContext* Context(bool administrator, const char16_t* name = kBidiPrinter) {
    PRINTER_DEFAULTSW defaults{};
    defaults.DesiredAccess = administrator ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE;
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &h, &defaults));
    if (!h) return nullptr;
    printers_.push_back(h);
    SettingsContext* c = CreateSettingsContext(h, h, nullptr, 0, kKindQueryInterface, 0, nullptr);
    EXPECT_NE(c, nullptr);
    if (c) contexts_.push_back(c);
    return c;
  }
  void ListModel(SettingsContext* c) {
    ASSERT_TRUE(WriteIniString(u"Models", GetDriverName(c), u"ZOLP Office 3570", GetModelListIniPath(c)));
  }
  void Script(const std::string& text) { ASSERT_TRUE(ScriptCompanionAnswer("zo4rov64", text)); }
  std::string Calls() {
    std::ifstream in(rootPath("companions/zo4rov64.log"));
    std::stringstream s;
    s << in.rdbuf();
    in.close();
    std::filesystem::remove(rootPath("companions/zo4rov64.log"));
    return s.str();
  }
  static uint64_t Value(SettingsContext* c, uint16_t id) { return GetOptionValue(c, id); }
  static std::u16string Text(SettingsContext* c, uint16_t id) {
    WCHAR buffer[300] = {};
    GetFieldString(c, FindFieldDescriptor(c, id), buffer);
    return buffer;
  }
  std::u16string BidiIni(SettingsContext* c) {
    WCHAR path[MAX_PATH] = {};
    MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, c);
    return path;
  }
  // Printer data "BidiFlag" as an administrator stores it.
  void StoreBidiFlag(SettingsContext* admin, DWORD value) { ASSERT_EQ(WriteBidiFlag(admin->printer, value, admin), 1); }

 private:
  std::vector<SettingsContext*> contexts_;
  std::vector<HANDLE> printers_;
};

}  // namespace

TEST_F(BidiQuery, ReplyBecomesThePrinterConfiguration) {
  SettingsContext* c = Context(true);
  ListModel(c);
  Script(kPrinterScript);
  ASSERT_EQ(QueryBidiStatus(c, nullptr, 0x8), 1);
  EXPECT_EQ(Value(c, kField_zdmBiDirect), 1u);
  // Trays present, with their paper (letter arrives turned), media and lock.
  EXPECT_EQ(Value(c, kField_zdmTrayField0), 1u);
  EXPECT_EQ(Value(c, kField_zdmTrayField3), 1u);
  EXPECT_EQ(Value(c, kField_zdmTrayField2), 1u);
  EXPECT_EQ(Value(c, kField_zdmTrayField1), 0u);
  EXPECT_EQ(Value(c, kField_zdmTray1Paper), 1u);
  EXPECT_EQ(Value(c, kField_zdmTrayOrient0), 1u);
  EXPECT_EQ(Value(c, kField_zdmTray4Paper), 9u);
  EXPECT_EQ(Value(c, kField_zdmTrayOrient3), 0u);
  EXPECT_EQ(Value(c, kField_zdmTray3Paper), 0u);
  EXPECT_EQ(Value(c, kField_zdmTray1Media), 1u);
  EXPECT_EQ(Value(c, kField_zdmTray4Media), 263u);
  EXPECT_EQ(Value(c, kField_zdmTrayLock0), 1u);
  EXPECT_EQ(Value(c, kField_zdmTrayLock3), 0u);
  // Both cover trays reported: tray 1 (code 3) comes first in the order; no
  // mark-paper or back-cover tray falls back to code 3 as well.
  EXPECT_EQ(Value(c, kField_zdmCoverDefTray), 1u);
  EXPECT_EQ(Value(c, kField_zdmMPDefTray), 1u);
  EXPECT_EQ(Value(c, kField_zdmReverseCoverDefTray), 1u);
  EXPECT_EQ(Value(c, kField_zdmBidiFunc) & 0x43, 0x01u);
  // Options, memory and the device values.
  EXPECT_EQ(Value(c, kField_zdmSourceOptionTypeDuplex), 1u);
  EXPECT_EQ(Value(c, kField_zdmSourceOptionTypeLCT1), 1u);
  EXPECT_EQ(Value(c, kField_zdmSourceOptionTypeBank), 0u);
  EXPECT_EQ(Value(c, kField_zdmPrinterMemory), 64u);
  EXPECT_EQ(Value(c, kField_zdmMemoryType), 0u);
  EXPECT_EQ(Text(c, kField_zdmSystemVersion), u"FW1.02");
  EXPECT_EQ(Text(c, kField_zdmEmulationVersion), u"EMU5");
  EXPECT_EQ(Text(c, kField_zdmOther), u"Printer B");
  // The printer answered: its flag and function byte are in printer data,
  // and no INI copy is kept for a caller who can write printer data.
  EXPECT_EQ(IsBidiFlagOn(c->printer, c), 1);
  EXPECT_EQ(HasBidiSettings(c), 0);
  std::string calls = Calls();
  // Custom media are asked for where the model has them.
  DWORD request = 131356 | (HasModelCapability(c, 1) ? 0x2000000 : 0);
  EXPECT_NE(calls.find("query " + std::to_string(request)), std::string::npos) << calls;
  EXPECT_NE(calls.find("group 15"), std::string::npos) << calls;
}

TEST_F(BidiQuery, UserCopyIsMergedByTheNextAdministrator) {
  SettingsContext* admin = Context(true);
  ListModel(admin);
  Script(kPrinterScript);
  SettingsContext* user = Context(false);
  ASSERT_EQ(QueryBidiStatus(user, nullptr, 0x8), 1);
  EXPECT_EQ(IsBidiSettingsFlagOn(user), 1);
  // Someone who may write the file but not printer data tries to lift a lock
  // and to turn on a printer-level switch through it.
  std::u16string ini = BidiIni(user);
  ASSERT_TRUE(WriteIniString(kBidiPrinter, u"zdmLockInfoLockInfo", u"1", ini.c_str()));
  ASSERT_TRUE(WriteIniString(kBidiPrinter, u"zdmLock000InfoBitTray", u"1", ini.c_str()));
  ASSERT_TRUE(WriteIniString(kBidiPrinter, u"zdmPrnFuncTakeOver", u"1", ini.c_str()));

  // Without a stored "BidiFlag" nobody is known to write printer data: the
  // copy is taken into the context but stays in the file.
  SettingsContext* first = Context(true);
  EXPECT_EQ(Value(first, kField_zdmTrayField3), 1u);
  EXPECT_EQ(HasBidiSettings(first), 1);

  StoreBidiFlag(admin, 0);
  SettingsContext* merged = Context(true);
  EXPECT_EQ(Value(merged, kField_zdmTrayField0), 1u);
  EXPECT_EQ(Value(merged, kField_zdmTray1Paper), 1u);
  EXPECT_EQ(Value(merged, kField_zdmCoverDefTray), 1u);
  EXPECT_EQ(Text(merged, kField_zdmSystemVersion), u"FW1.02");
  EXPECT_EQ(Value(merged, kField_zdmBidiFunc) & 0x01, 0x01u);
  EXPECT_EQ(Value(merged, kField_zdmLockInfoLockInfo), 0u);
  EXPECT_EQ(Value(merged, kField_zdmLock000InfoBitTray), 0u);
  EXPECT_EQ(Value(merged, kField_zdmPrnFuncTakeOver), 0u);
  EXPECT_EQ(HasBidiSettings(merged), 0);
}

TEST_F(BidiQuery, LibraryErrorsBecomeTheQueryHandlesCode) {
  struct Case {
    const char* script;
    int result;
    DWORD code;
  };
  const Case cases[] = {
      {"query=14", 0, 201},
      {"query=56", 0, 201},
      {"query=10", 0, 202},
      {"query=2", 0, 200},
      {"query=99", 0, 200},
      {"modelError=14", 0, 201},
      {"query=102\nitem8=text:V", 1, 7},
      {"group=10\nitem8=text:V", 1, 202},
  };
  SettingsContext* c = Context(true);
  ListModel(c);
  QueryApiBuffer handle{};
  c->workArea->queryApi = &handle;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    Script(k.script);
    handle.lastError = 7;
    EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), k.result);
    EXPECT_EQ(handle.lastError, k.code);
    EXPECT_EQ(Value(c, kField_zdmBiDirect), uint64_t(k.result));
    if (!k.result) {
      EXPECT_EQ(Text(c, kField_zdmSystemVersion), u"");
    }
  }
  c->workArea->queryApi = nullptr;
}

TEST_F(BidiQuery, ModelListDecidesWhetherThePrinterIsAsked) {
  SettingsContext* c = Context(true);
  ListModel(c);
  const WCHAR* list = GetModelListIniPath(c);
  const WCHAR* driver = GetDriverName(c);
  ASSERT_TRUE(WriteIniString(u"Models1", driver, u"Office 1", list));
  ASSERT_TRUE(WriteIniString(u"Models2", driver, u"Office 2", list));
  ASSERT_TRUE(WriteIniString(u"Models3", driver, u"Office 3", list));
  Script("model=Office 2\nitem8=text:V2");
  EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), 1);
  EXPECT_EQ(Text(c, kField_zdmSystemVersion), u"V2");
  Script("model=Office 9\nitem8=text:V9");
  EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), 0);
  EXPECT_EQ(Text(c, kField_zdmSystemVersion), u"");
  // With the model check off the list is not walked.
  ASSERT_TRUE(WriteIniString(GetLanguageSection(c), u"bIsBIDISupportForZOLPModel", u"0", GetUserSettingsIniPath(c)));
  EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), 1);
  EXPECT_EQ(Text(c, kField_zdmSystemVersion), u"V9");
  // An empty list leaves the driver's own model.
  ASSERT_TRUE(WriteIniString(GetLanguageSection(c), u"bIsBIDISupportForZOLPModel", u"1", GetUserSettingsIniPath(c)));
  for (const char16_t* section : {u"Models1", u"Models2", u"Models3"})
    ASSERT_TRUE(WriteIniString(section, nullptr, nullptr, list));
  EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), 0);
  Script("model=ZOLP Office 3570\nitem8=text:V1");
  EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), 1);
}

TEST_F(BidiQuery, ReplyFailingHalfWayLeavesTheSettings) {
  SettingsContext* c = Context(true);
  ListModel(c);
  SetOptionValue(c, kField_zdmTrayField1, 1);
  SetOptionValue(c, kField_zdmBidiFunc, 0x40);
  SetOptionValue(c, kField_zdmPrinterMemory, 32);
  // Trays, options and memory parse; the firmware text is larger than any
  // configuration and cannot be taken.
  Script(std::string(kPrinterScript).replace(std::string(kPrinterScript).find("item8=text:FW1.02"), 17, "item8=text:" + std::string(1100000, 'x')));
  EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), 0);
  EXPECT_EQ(Value(c, kField_zdmTrayField1), 1u);
  EXPECT_EQ(Value(c, kField_zdmTrayField0), 0u);
  EXPECT_EQ(Value(c, kField_zdmSourceOptionTypeDuplex), 0u);
  EXPECT_EQ(Value(c, kField_zdmPrinterMemory), 32u);
  EXPECT_EQ(Value(c, kField_zdmBidiFunc), 0x40u);
  EXPECT_EQ(Value(c, kField_zdmBiDirect), 0u);
}

TEST_F(BidiQuery, NoQueryWithoutSwitchOrBidiPort) {
  SettingsContext* c = Context(true);
  ListModel(c);
  Script(kPrinterScript);
  ASSERT_TRUE(WriteIniString(GetLanguageSection(c), u"bIsBIDISupportForZOLP", u"0", GetUserSettingsIniPath(c)));
  EXPECT_EQ(QueryBidiStatus(c, nullptr, 0x8), 1);
  EXPECT_EQ(Value(c, kField_zdmBiDirect), 0u);
  EXPECT_EQ(Calls().find("initialize"), std::string::npos);
  ASSERT_TRUE(WriteIniString(GetLanguageSection(c), u"bIsBIDISupportForZOLP", u"1", GetUserSettingsIniPath(c)));

  // A printer whose port does not speak back.
  SettingsContext* plain = Context(true, kPrinter);
  ListModel(plain);
  EXPECT_EQ(QueryBidiStatus(plain, nullptr, 0x8), 0);
  EXPECT_EQ(Text(plain, kField_zdmSystemVersion), u"");
  EXPECT_EQ(Text(plain, kField_zdmEmulationVersion), u"");
}

TEST_F(BidiQuery, ModeOnOpenFollowsTheStoredFlag) {
  SettingsContext* admin = Context(true);
  ListModel(admin);
  Script(kPrinterScript);
  EXPECT_EQ(RefreshBidiModeOnOpen(admin, 0), 0);
  EXPECT_EQ(Value(admin, kField_zdmBiDirect), 0u);
  EXPECT_EQ(RefreshBidiModeOnOpen(admin, 1), 1);
  // The printer answered once; now the stored flag alone sets the mode.
  Script("open=5");
  EXPECT_EQ(RefreshBidiModeOnOpen(admin, 0), 1);
  EXPECT_EQ(Value(admin, kField_zdmBiDirect), 1u);
}
