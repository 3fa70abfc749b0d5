// The printer's bidirectional state when the sheets open: the stored state or
// a query by a module, "BidiExFlag" from the bidi INI or printer data, the
// default trays, and the version texts from the scripted printer.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_members.h"
#include "ui64/services/bidi_sheet_state.h"
#include "ui64/sheets/environment_getters.h"
#include "ui_fixture.h"

namespace {

// What the test's module answers, and the events it saw.
struct ModuleScript {
  // Handed back in word 0 of the event's data. In the cases below, 1 makes the refresh go on to
  // event 17 even though printer data says on.
  uint32_t demand = 0;    // event 65
  // Handed back in word 1. The cases use 7, so a result that came from the module can't be
  // mistaken for the 1 of a stored state.
  uint32_t answered = 0;  // event 17
  std::vector<int> events;
};
// The callback gets no pointer to the fixture, so the running test's script is reached through
// this global. While it is null the module declines every event.
ModuleScript* gScript = nullptr;

// Returns 1 for the two events it handles and 0 for the rest. Only handled events are recorded, so
// the lists compared in the tests show the order of demand and query and nothing else.
int ScriptedModule(SettingsContext*, int event, void* data, void*) {
  if (!gScript || (event != kModuleEventQueryDevice && event != kModuleEventDemandDeviceQuery)) return 0;
  gScript->events.push_back(event);
  auto* words = static_cast<uint64_t*>(data);
  if (event == kModuleEventDemandDeviceQuery) words[0] = gScript->demand;
  else words[1] = gScript->answered;
  return 1;
}

// Fixture that swaps a context's modules for one scripted callback and offers helpers to set up
// the places a flag can be stored: printer data and the bidi INI.
class BidiSheetState : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    // The settings directory, as installing the driver makes it.
    CreateDirectoryW(u"C:\\_zolp", nullptr);
    gScript = &script_;
  }
  void TearDown() override {
    // The script is a member of the fixture, so the global must not outlive it.
    gScript = nullptr;
    UiPrinterTest::TearDown();
  }

  // A context whose only module is the scripted one.
  SettingsContext* ScriptedContext(HANDLE h) {
    SettingsContext* c = Context(h);
    // The context only borrows the list, which the fixture owns.
    if (c) c->workArea->modules = &list_;
    return c;
  }
  // The access level matters: a handle opened with PRINTER_ACCESS_USE can't write printer data,
  // which the last row of the tray test relies on. Handles are kept for the destructor, which runs
  // after TearDown.
  HANDLE OpenAs(bool administrator) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, DWORD(administrator ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE)};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &defaults));
    opened_.push_back(h);
    return h;
  }
  // A negative argument leaves that value as it is, so a caller can change one flag alone. A
  // failed assertion leaves only this helper; the calling test carries on.
  void StoreFlags(HANDLE admin, int bidiFlag, int exFlag, int function) {
    if (bidiFlag >= 0) {
      ASSERT_TRUE(WriteBidiFlag(admin, DWORD(bidiFlag), nullptr));
    }
    if (exFlag >= 0) {
      ASSERT_TRUE(WriteBidiExFlagToPrinterData(admin, DWORD(exFlag)));
    }
    if (function >= 0) {
      ASSERT_TRUE(WriteBidiFunc(admin, DWORD(function), nullptr));
    }
  }
  void WriteIni(SettingsContext* c, const char16_t* key, const char16_t* value) {
    WCHAR path[MAX_PATH];
    // An empty path means that none could be built, hence the test of its first character.
    ASSERT_TRUE(MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, c)[0]);
    ASSERT_TRUE(WriteIniString(GetPrinterSection(c), key, value, path));
  }
  // Reads the bidi INI unless another file is given. The default "-" marks a missing key and keeps
  // it apart from one stored with an empty value.
  std::u16string ReadIni(SettingsContext* c, const char16_t* key, const WCHAR* file = nullptr) {
    WCHAR path[MAX_PATH];
    if (!file) file = MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, c);
    WCHAR value[32] = {};
    ReadIniString(GetPrinterSection(c), key, u"-", value, 32, file);
    return value;
  }
  ModuleScript script_;
  FeatureModule row_ = {0, nullptr, nullptr, nullptr, ScriptedModule};
  ModuleList list_ = {&row_, 1};
  std::vector<HANDLE> opened_;

 public:
  ~BidiSheetState() override {
    for (HANDLE h : opened_) ClosePrinter(h);
  }
};

}  // namespace

TEST_F(BidiSheetState, OpeningTakesTheStoredStateOrAsksThePrinter) {
  struct Case {
    const char* name;
    int printerFlag;          // printer data "BidiFlag", -1 none
    const char16_t* iniFlag;  // the bidi INI's "BidiFlag", null none
    BYTE serverClientMode;
    uint32_t demand;
    // 1 when the stored state was enough, 7 when the answer came from the module's event 17.
    int result;
    // Tells the paths apart: {65} is a demand check that came back 0, {65, 17} a demand followed
    // by the query, {17} a query without a demand check, and {} a decision by the INI alone.
    std::vector<int> events;
    BYTE biDirect;
  } cases[] = {
      {"printer data on", 1, nullptr, 0, 0, 1, {65}, 1},
      {"a module demands a query", 1, nullptr, 0, 1, 7, {65, 17}, 0},
      {"nothing stored", -1, nullptr, 0, 0, 7, {17}, 0},
      {"the INI on", 0, u"1", 0, 0, 1, {}, 1},
      {"the INI off wins over printer data", 1, u"0", 0, 0, 7, {17}, 0},
      {"a server-side context reads printer data only", 1, u"0", 1, 0, 1, {65}, 1},
  };
  HANDLE admin = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = ModuleScript{c.demand, 7, {}};
    // Printer data outlives a loop pass, so each case either rewrites the flag or deletes it.
    if (c.printerFlag >= 0) StoreFlags(admin, c.printerFlag, -1, 0x2A);
    else DeletePrinterDataW(admin, const_cast<LPWSTR>(u"BidiFlag"));
    SettingsContext* ctx = ScriptedContext(admin);
    ASSERT_TRUE(ctx);
    // Comes before WriteIni so that the clearing can't undo what the case stores.
    ClearBidiSettings(ctx);
    if (c.iniFlag) WriteIni(ctx, u"BidiFlag", c.iniFlag);
    SetOptionValue(ctx, kField_zdmServerClientMode, c.serverClientMode);
    // Both start at 0, so a later 0x2A or 1 can only have been set by the refresh.
    SetOptionValue(ctx, kField_zdmBidiFunc, 0);
    SetBiDirect(ctx, 0);
    EXPECT_EQ(RefreshBidiStateOnOpen(ctx, nullptr), c.result);
    EXPECT_EQ(script_.events, c.events);
    EXPECT_EQ(GetBiDirect(ctx), c.biDirect);
    // The function byte comes from printer data when printer data decided.
    if (c.result == 1 && !c.events.empty()) {
      // "The INI on" also returns 1 but has no events, so the condition leaves it out.
      EXPECT_EQ(GetOptionValue(ctx, kField_zdmBidiFunc), 0x2Au);
    }
  }
}

// With the switch at 0 both calls report 1 without sending the module a single event.
TEST_F(BidiSheetState, SupportSwitchedOffNeedsNothingStored) {
  HANDLE admin = Open();
  SettingsContext* ctx = ScriptedContext(admin);
  ASSERT_TRUE(WriteIniString(GetLanguageSection(ctx), u"bIsBIDISupportForZOLP", u"0", GetUserSettingsIniPath(ctx)));
  EXPECT_EQ(RefreshBidiStateOnOpen(ctx, nullptr), 1);
  EXPECT_EQ(QueryPrinterVersionInfo(ctx, nullptr), 1);
  EXPECT_TRUE(script_.events.empty());
}

TEST_F(BidiSheetState, ExFlagSourceDecidesWhetherDefaultTraysAreApplied) {
  struct Case {
    const char* name;
    bool administrator;
    int printerFlag;        // printer data "BidiFlag", -1 none
    int printerEx;          // printer data "BidiExFlag", -1 none
    const char16_t* iniEx;  // the bidi INI's "BidiExFlag", null none
    BYTE serverClientMode;
    // 1 means there is nothing to take over and the trays must stay as they are; 0 means the
    // default trays are applied.
    int exOrOff;
    // "-" means the key is still missing because the confirmation went to printer data. In the
    // third row the INI goes from "0" to "1" instead. Both "After" columns are compared only where
    // exOrOff is 0.
    const char16_t* iniExAfter;  // after SetBidiExFlag, when it ran
    DWORD printerExAfter;
  } cases[] = {
      {"first take-over", true, 1, 0, nullptr, 0, 0, u"-", 1},
      {"already confirmed in printer data", true, 1, 1, nullptr, 0, 1, nullptr, 1},
      {"the INI's 0 wins over printer data", true, 1, 1, u"0", 0, 0, u"1", 1},
      {"a server-side context ignores the INI", true, 1, 0, u"1", 1, 0, u"1", 1},
      {"no BidiFlag stored", true, -1, 0, nullptr, 0, 1, nullptr, 0},
      {"a user who may not write printer data", false, 1, 0, nullptr, 0, 1, nullptr, 0},
  };
  HANDLE admin = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.printerFlag >= 0) StoreFlags(admin, c.printerFlag, -1, -1);
    else DeletePrinterDataW(admin, const_cast<LPWSTR>(u"BidiFlag"));
    if (c.printerEx >= 0) StoreFlags(admin, -1, c.printerEx, -1);
    // The context gets the case's own access level, while the admin handle does the setup and the
    // final read.
    SettingsContext* ctx = ScriptedContext(OpenAs(c.administrator));
    ASSERT_TRUE(ctx);
    ClearBidiSettings(ctx);
    if (c.iniEx) WriteIni(ctx, u"BidiExFlag", c.iniEx);
    SetOptionValue(ctx, kField_zdmServerClientMode, c.serverClientMode);
    // Four different values, so a default copied to the wrong tray shows up.
    SetOptionValue(ctx, kField_zdmCoverDefTray, 3);
    SetOptionValue(ctx, kField_zdmMPDefTray, 1);
    SetOptionValue(ctx, kField_zdmReverseCoverDefTray, 4);
    SetOptionValue(ctx, kField_zdmChapterDefTray1, 2);
    // The order must match the expected list below: the cover default 3 goes to both the cover and
    // back cover trays, then 1, 4 and 2 follow.
    uint16_t trays[] = {kField_zdmCoverInputTray, kField_zdmBackCoverInputTray, kField_zdmMPInputTray,
                        kField_zdmReverseCoverInputTray, kField_wdmChapterTray};
    std::vector<uint64_t> before;
    for (uint16_t id : trays) before.push_back(GetOptionValue(ctx, id));
    // Removes the key an earlier case may have written; otherwise the check for "-" would find
    // that case's "2".
    WriteIniString(GetSettingsSectionName(ctx), u"wdmChapterTray", nullptr, GetUserSettingsIniPath(ctx));

    EXPECT_EQ(IsBidiExFlagOrBidiOff(ctx), c.exOrOff);
    // Called for every case, so it has to make the same decision by itself and change nothing when
    // the flag is set.
    ApplyBidiDefaultTrays(ctx);
    std::vector<uint64_t> after;
    for (uint16_t id : trays) after.push_back(GetOptionValue(ctx, id));
    if (c.exOrOff) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(ReadIni(ctx, u"wdmChapterTray", GetUserSettingsIniPath(ctx)), u"-");
      continue;
    }
    EXPECT_EQ(after, (std::vector<uint64_t>{3, 3, 1, 4, 2}));
    // The chapter tray is also written to the user's INI, not just set in the context.
    EXPECT_EQ(ReadIni(ctx, u"wdmChapterTray", GetUserSettingsIniPath(ctx)), u"2");
    // Closing with OK records the confirmation in the flag's source.
    EXPECT_TRUE(SetBidiExFlag(ctx));
    EXPECT_EQ(ReadIni(ctx, u"BidiExFlag"), c.iniExAfter);
    // No case expects 9, so a read that leaves the variable alone is noticed.
    DWORD stored = 9;
    ASSERT_TRUE(ReadBidiExFlagFromPrinterData(admin, &stored));
    EXPECT_EQ(stored, c.printerExAfter);
    // Once confirmed, the check turns to 1, so the next opening would not overwrite the user's
    // trays.
    EXPECT_EQ(IsBidiExFlagOrBidiOff(ctx), 1);
    StoreFlags(admin, -1, 0, -1);
  }
}

TEST_F(BidiSheetState, VersionTextsComeFromTheScriptedPrinter) {
  zolp::PrinterRecord r;
  r.name = u"Bidi Office";
  r.driverName = kModel;
  // This attribute sets the second printer apart from the fixture's default one, which serves as
  // the counterexample at the end.
  r.attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
  std::string error;
  ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), &error)) << error;
  ASSERT_TRUE(PlaceCompanion("zo4rov64.dll", zolp::kDefaultDriverFolder));
  SettingsContext* plain = Context(Open());
  SettingsContext* bidi = Context(Open(u"Bidi Office"));
  ASSERT_TRUE(plain && bidi);
  ASSERT_TRUE(WriteIniString(u"Models", GetDriverName(bidi), kModel, GetModelListIniPath(bidi)));
  // The query puts item8 into the system version and value2 into the emulation version, as the two
  // checks below show.
  ASSERT_TRUE(ScriptCompanionAnswer("zo4rov64", "model=ZOLP Office 3570\nitem8=text:FW1.02\nvalue2=text:EMU5"));
  EXPECT_EQ(QueryPrinterVersionInfo(bidi, nullptr), 1);
  EXPECT_EQ(Text(bidi, kField_zdmSystemVersion), u"FW1.02");
  EXPECT_EQ(Text(bidi, kField_zdmEmulationVersion), u"EMU5");
  // A printer that does not answer, and one without the bidirectional
  // attribute, leave both texts empty.
  ASSERT_TRUE(ScriptCompanionAnswer("zo4rov64", "query=99"));
  // The same context still holds FW1.02 and EMU5, so this shows that a failed query clears old
  // texts.
  EXPECT_EQ(QueryPrinterVersionInfo(bidi, nullptr), 0);
  EXPECT_EQ(Text(bidi, kField_zdmSystemVersion), u"");
  EXPECT_EQ(Text(bidi, kField_zdmEmulationVersion), u"");
  // Put there first, so the empty text afterwards proves that it was cleared and not merely never
  // filled.
  SetText(plain, kField_zdmSystemVersion, u"OLD");
  EXPECT_EQ(QueryPrinterVersionInfo(plain, nullptr), 0);
  EXPECT_EQ(Text(plain, kField_zdmSystemVersion), u"");
}
