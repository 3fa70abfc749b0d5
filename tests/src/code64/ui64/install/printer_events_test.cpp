// Printer events and the driver upgrade.
#include <gtest/gtest.h>
#include <filesystem>
#include <winddiui.h>
#include "installation_fixture.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "ui64/install/printer_events.h"
#include "ui64/services/settings_contexts.h"

namespace {

// Drives the printer event and driver upgrade entry points and checks what each leaves in the
// printer data, the ini files and the job companion's items. Ini gives the text \x01 for a key
// that is absent, which keeps it apart from a key with an empty value. Printers, batch files and
// companion items must be set up before the event is sent, since the event acts on what it finds
// at that moment.
class PrinterEventsTest : public InstallationTest {
 protected:
  static constexpr const char16_t* kConnection = u"\\\\SRV\\Office A4";
  // The entry point takes a writable string, hence the cast. A null name is passed straight
  // through, which one test relies on.
  static BOOL Event(const char16_t* printer, int event) {
    return PrinterEventEntry(const_cast<LPWSTR>(printer), event, 0, 0);
  }
};

TEST_F(PrinterEventsTest, InitializingInstallsAndStamps) {
  MakeTerminalServer();
  EXPECT_TRUE(Event(kPrinter, PRINTER_EVENT_INITIALIZE));
  // The in-progress mark must be down again once the event returns.
  EXPECT_EQ(IsInstallInProgress(), 0u);
  HANDLE h = Open();
  EXPECT_TRUE(Has(h, u"DriverIniFileName"));
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvInstType"), u"1");
  // The first-installation time is not written by this event, so the key is absent.
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvFirstInstTime"), u"\x01");
  EXPECT_FALSE(Event(u"Nowhere", PRINTER_EVENT_INITIALIZE));
}

TEST_F(PrinterEventsTest, InitializingLeavesAnInstalledOrBatchPrinterAlone) {
  MakeTerminalServer();
  SetDword(Open(), u"BatchInstallDone", 1);
  EXPECT_TRUE(Event(kPrinter, PRINTER_EVENT_INITIALIZE));
  EXPECT_FALSE(Has(Open(), u"DriverIniFileName"));
  // Cleared so that the second half tests the batch section alone and not the flag.
  SetDword(Open(), u"BatchInstallDone", 0);
  // The batch installation applies the printer's section at the default request.
  Write(u"C:\\Windows\\System32\\ZOLP.ini", "[Office A4]\r\nSetUserID=ANN1\r\n");
  EXPECT_TRUE(Event(kPrinter, PRINTER_EVENT_INITIALIZE));
  EXPECT_FALSE(Has(Open(), u"DriverIniFileName"));
  EXPECT_FALSE(std::filesystem::exists(Host(kMachineIni))) << "nothing stamped";
}

TEST_F(PrinterEventsTest, AddingAConnectionInstallsItsSettings) {
  // The connection must exist first; for an unknown one the event reports failure, as the last
  // line of this test shows.
  ASSERT_TRUE(Add(kConnection));
  EXPECT_TRUE(Event(kConnection, PRINTER_EVENT_ADD_CONNECTION));
  EXPECT_EQ(IsInstallInProgress(), 0u);
  EXPECT_EQ(Ini(kMachineIni, kConnection, u"DrvInstVersion"), u"7.72");
  EXPECT_FALSE(Has(Open(kConnection), u"DriverIniFileName")) << "a connection gets no library names";
  EXPECT_FALSE(Event(u"\\\\SRV\\Nowhere", PRINTER_EVENT_ADD_CONNECTION));
}

TEST_F(PrinterEventsTest, DeletingAConnectionClearsWhatItsUserLeft) {
  ASSERT_TRUE(Add(kConnection));
  PlaceJobCompanion();
  // The companion's file of \\SRV\Office A4: each backslash written as its code.
  const std::string items = "%5C%5CSRV%5COffice A4";
  // A mix of items, so that the check after the event can tell the ones cleared from the ones
  // kept.
  PresetCompanionItems("1=4321\n2=owner\n3=job\n4=user\n5=doc\n7=1\n8=stored\n9=name\n10=secret\n11=key\n256=ZOLP\n", items);
  SettingsContext* c = Context(Open(kConnection));
  // The location depends on the connection's settings, so it is taken from a context of that
  // connection.
  const std::u16string ini = GetUserSettingsIniPath(c), section = GetPrinterSection(c);
  // Writing a profile string creates the file but not its folder.
  std::filesystem::create_directories(std::filesystem::path(Host(ini)).parent_path());
  WritePrivateProfileStringW(section.c_str(), u"BatchInstallDone", u"1", ini.c_str());
  WritePrivateProfileStringW(section.c_str(), u"DrvInstVersion", u"7.72", ini.c_str());
  EXPECT_TRUE(Event(kConnection, PRINTER_EVENT_DELETE_CONNECTION));
  // Item 1 stays with an empty value, items 2 to 5 and 8 to 10 are gone, and 7, 11 and 256 are
  // kept. The order is that of text, so 11 and 256 come before 7.
  EXPECT_EQ(CompanionItems(items), "1=\n11=key\n256=ZOLP\n7=1\n");
  EXPECT_EQ(Ini(ini, section.c_str(), u"BatchInstallDone"), u"0");
  // An empty text and not \x01: the key is still there with its value blanked.
  EXPECT_EQ(Ini(ini, section.c_str(), u"DrvInstVersion"), u"");
}

// A deleted printer's items go with it, the user's as well as the driver's:
// a new printer of its name must not print with the old user code or id.
TEST_F(PrinterEventsTest, DeletingAPrinterTakesAllItsItems) {
  PlaceJobCompanion();
  PresetCompanionItems("1=4321\n4=olduser\n11=key\n256=ZOLP\n257=7.72\n258=1028\n");
  EXPECT_TRUE(Event(kPrinter, PRINTER_EVENT_DELETE));
  // Unlike the deletion of a connection, this takes items 11 and 256 too.
  EXPECT_EQ(CompanionItems(), "");
}

TEST_F(PrinterEventsTest, OtherEventsAndMissingPrintersReportSuccess) {
  for (int event : {PRINTER_EVENT_CACHE_REFRESH, PRINTER_EVENT_CACHE_DELETE, PRINTER_EVENT_ATTRIBUTES_CHANGED, 99})
    EXPECT_TRUE(Event(kPrinter, event)) << event;
  // A missing printer is no error when deleting, whereas initializing one or adding a connection
  // to it fails.
  EXPECT_TRUE(Event(u"Nowhere", PRINTER_EVENT_DELETE));
  EXPECT_TRUE(Event(u"Nowhere", PRINTER_EVENT_DELETE_CONNECTION));
  EXPECT_TRUE(Event(nullptr, PRINTER_EVENT_DELETE));
  EXPECT_FALSE(Has(Open(), u"DriverIniFileName"));
}

TEST_F(PrinterEventsTest, UpgradingRegistersTheLibraryNames) {
  DRIVER_UPGRADE_INFO_1W info{const_cast<LPWSTR>(kPrinter), nullptr};
  DRIVER_UPGRADE_INFO_1W nowhere{const_cast<LPWSTR>(u"Nowhere"), nullptr};
  struct Case {
    DWORD level;
    DRIVER_UPGRADE_INFO_1W* info;
  } refused[] = {{2, &info}, {0, &info}, {1, nullptr}, {1, &nowhere}};
  for (const Case& c : refused) {
    // Cleared in every round, so that the error of the round before cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(UpgradePrinterEntry(c.level, reinterpret_cast<LPBYTE>(c.info))) << c.level;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.level;
  }
  // Checked before the valid call, to show that the refused ones registered nothing.
  EXPECT_FALSE(Has(Open(), u"DriverIniFileName"));
  EXPECT_TRUE(UpgradePrinterEntry(1, reinterpret_cast<LPBYTE>(&info)));
  for (const char16_t* name : {u"DriverIniFileName", u"DriverGRFileName", u"DriverEDFileName"})
    EXPECT_TRUE(Has(Open(), name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
}

}  // namespace
