// DrvConvertDevMode: the size step, the driver default that installs a new
// printer, and the conversion that upgrades a printer's stored settings.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <winddiui.h>
#include "installation_fixture.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/sheets/devmode_conversion.h"

namespace {

// The tests call the conversion entry in its two roles: a request for the driver's default, with
// no input DEVMODE, and a conversion from one DEVMODE into another. The effects are read from the
// output buffer, the printer's data and the machine's ini file. Input DEVMODEs from OwnDevmode
// carry a marked paper and a chosen private version, so the output shows whether settings were
// copied, upgraded or replaced by defaults. Tests of an upgrade request a default first, because
// that request installs the printer and a conversion for a printer never set up only copies.
class DevmodeConversionTest : public InstallationTest {
 protected:
  using Bytes = std::vector<BYTE>;
  // A paper no model default names: it shows whose DEVMODE came back.
  static constexpr short kMarkPaper = DMPAPER_A5;
  static DEVMODEW* Dm(Bytes& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }

  static BOOL Convert(const char16_t* printer, Bytes* in, Bytes* out, LONG* needed, DWORD mode) {
    return ConvertDevModeEntry(const_cast<LPWSTR>(printer), in ? Dm(*in) : nullptr, out ? Dm(*out) : nullptr,
                               needed, mode);
  }
  // The printer's default DEVMODE as the spooler asks for it.
  Bytes DriverDefault(const char16_t* printer = kPrinter) {
    // The buffer starts as 0xCC bytes, so the settings and terminating zeros a test reads from it
    // were written by the driver.
    Bytes out(kDevmodeSize, 0xCC);
    LONG needed = LONG(kDevmodeSize);
    EXPECT_TRUE(Convert(printer, nullptr, &out, &needed, CDM_DRIVER_DEFAULT)) << GetLastError();
    EXPECT_EQ(needed, LONG(kDevmodeSize));
    // The installation flag must be down again once the call returns, whether or not the request
    // installed anything.
    EXPECT_EQ(IsInstallInProgress(), 0u);
    return out;
  }
  // A DEVMODE of this driver whose private part carries the version.
  Bytes OwnDevmode(DWORD privateVersion) {
    // The context's record is stamped before it is copied. The version and the paper are then set
    // in the copy, so the context itself keeps its own values. The version goes in by memcpy
    // because it lies at a byte offset in a plain buffer.
    SettingsContext* c = Context(Open());
    StampOwnDevmode(c);
    Bytes dm(c->record->bytes, c->record->bytes + kDevmodeSize);
    std::memcpy(dm.data() + kHeaderPrivateVersionAt, &privateVersion, 4);
    Dm(dm)->dmPaperSize = kMarkPaper;
    return dm;
  }
  static DWORD PrivateVersion(const Bytes& dm) {
    DWORD v = 0;
    std::memcpy(&v, dm.data() + kHeaderPrivateVersionAt, 4);
    return v;
  }
};

TEST_F(DevmodeConversionTest, TheSizeStepByMode) {
  Bytes source = OwnDevmode(330);
  // The default and the oldest layout report the size they need, 1236 and 1204, with
  // ERROR_INSUFFICIENT_BUFFER. A plain conversion reports ERROR_INVALID_PARAMETER and leaves the
  // caller's number alone: 1235 stays 1235. Modes 3 and 8 fail without touching either the number
  // or the last error. Mode 3 joins the bits of CDM_CONVERT and CDM_CONVERT351 and is still not
  // taken as either.
  struct Case {
    DWORD mode;
    LONG offered;  // -1: no pcbNeeded
    bool output;
    DWORD error;  // 0: the last error stays
    LONG needed;
  } cases[] = {
      {CDM_DRIVER_DEFAULT, 1235, true, ERROR_INSUFFICIENT_BUFFER, 1236},
      {CDM_DRIVER_DEFAULT, 1236, false, ERROR_INSUFFICIENT_BUFFER, 1236},
      {CDM_CONVERT351, 1203, true, ERROR_INSUFFICIENT_BUFFER, 1204},
      {CDM_CONVERT351, 0, false, ERROR_INSUFFICIENT_BUFFER, 1204},
      {CDM_CONVERT, 1235, true, ERROR_INVALID_PARAMETER, 1235},
      {CDM_CONVERT, 1236, false, ERROR_INVALID_PARAMETER, 1236},
      {CDM_CONVERT, -1, true, ERROR_INVALID_PARAMETER, 0},
      {3, 1236, true, 0, 1236},
      {8, 1236, true, 0, 1236},
  };
  for (const Case& c : cases) {
    Bytes out = OwnDevmode(330);
    LONG needed = c.offered;
    // An arbitrary value that rows with error 0 expect to find unchanged after the call.
    SetLastError(12345);
    EXPECT_FALSE(Convert(kPrinter, &source, c.output ? &out : nullptr, c.offered < 0 ? nullptr : &needed, c.mode))
        << c.mode << " " << c.offered;
    EXPECT_EQ(GetLastError(), c.error ? c.error : 12345u) << c.mode << " " << c.offered;
    if (c.offered >= 0) {
      EXPECT_EQ(needed, c.needed) << c.mode << " " << c.offered;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Host(kMachineIni))) << "no size failure installs anything";
}

TEST_F(DevmodeConversionTest, TheOldestLayoutKeepsThePrivatePartWhole) {
  Bytes source = OwnDevmode(330);
  // 1204 is the older public part of 188 bytes plus the 1016 private bytes.
  Bytes out(1204, 0);
  LONG needed = 1204;
  ASSERT_TRUE(Convert(kPrinter, &source, &out, &needed, CDM_CONVERT351));
  EXPECT_EQ(needed, 1204);
  EXPECT_EQ(Dm(out)->dmSize, 188);
  EXPECT_EQ(Dm(out)->dmDriverExtra, 1016);
  EXPECT_EQ(Dm(out)->dmSpecVersion, 0x320);
  EXPECT_EQ(Dm(out)->dmDriverVersion, 0x350);
  EXPECT_EQ(Dm(out)->dmPaperSize, kMarkPaper);
  // The private part moves from offset 220 to 188, because the public part before it is 32 bytes
  // shorter, and none of its 1016 bytes may change.
  EXPECT_EQ(std::memcmp(out.data() + 188, source.data() + 220, 1016), 0);
}

TEST_F(DevmodeConversionTest, TheFirstDefaultRequestInstallsThePrinter) {
  MakeTerminalServer();
  Bytes out = DriverDefault();
  EXPECT_EQ(Dm(out)->dmSize, 220);
  EXPECT_EQ(Dm(out)->dmDriverExtra, 1016);
  EXPECT_EQ(PrivateVersion(out), 330u);
  HANDLE h = Open();
  EXPECT_TRUE(Has(h, u"DriverIniFileName")) << "the installation steps ran";
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvInstType"), u"1");
  // A first installation writes the same time to both entries.
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvFirstInstTime"), Ini(kMachineIni, kPrinter, u"DrvInstTime"))
      << "a first installation";
}

TEST_F(DevmodeConversionTest, APrinterAClientBroughtAlongIsStampedWithoutAFirstTime) {
  const char16_t* client = u"Desk\\Client 4";
  ASSERT_TRUE(Add(client));
  MakeTerminalServer();
  DriverDefault(client);
  EXPECT_EQ(Ini(kMachineIni, client, u"DrvInstType"), u"1");
  EXPECT_NE(Ini(kMachineIni, client, u"DrvInstTime"), u"\x01");
  // Here the two times differ, unlike a first installation, where they are equal.
  EXPECT_EQ(Ini(kMachineIni, client, u"DrvFirstInstTime"), u"\x01");
}

TEST_F(DevmodeConversionTest, APrinterSetUpBeforeOrAConnectionGetsTheModelDefaults) {
  MakeTerminalServer();
  const char16_t* connection = u"\\\\SRV\\Office A4";
  ASSERT_TRUE(Add(connection));
  HANDLE h = Open();
  // This value is what makes the local printer count as set up before; the connection is
  // recognised without it.
  SetDword(h, u"BatchInstallDone", 1);
  Bytes stored = OwnDevmode(330);
  // Only pDevMode is filled in. The stored DEVMODE has the marked paper, so handing it back in
  // place of the model's defaults would show.
  PRINTER_INFO_2W info{};
  info.pDevMode = Dm(stored);
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0));
  for (const char16_t* printer : {kPrinter, connection}) {
    Bytes out = DriverDefault(printer);
    EXPECT_EQ(Dm(out)->dmSize, 220);
    EXPECT_NE(Dm(out)->dmPaperSize, kMarkPaper) << "the model's defaults, not the stored DEVMODE";
    EXPECT_FALSE(Has(Open(printer), u"DriverIniFileName")) << "nothing installed";
    EXPECT_FALSE(std::filesystem::exists(Host(kMachineIni))) << "nothing stamped";
  }
}

// The default DEVMODE names its printer, on the installing path and on the
// model-defaults path alike; a name longer than the member keeps 31 characters.
TEST_F(DevmodeConversionTest, TheDefaultDevmodeNamesItsPrinter) {
  MakeTerminalServer();
  const char16_t* longName = u"Second Floor Office Printer By The Stairs";
  ASSERT_TRUE(Add(longName));
  // The DEVMODE is taken by value, so a temporary result can be passed straight in. Reading stops
  // at the first zero, so the name must be terminated within the member.
  auto name = [](Bytes dm) { return std::u16string(reinterpret_cast<const char16_t*>(Dm(dm)->dmDeviceName)); };
  EXPECT_EQ(name(DriverDefault()), kPrinter) << "installing";
  HANDLE h = Open();
  // Moves the same printer from the installing path, checked just above, to the model-defaults
  // path, so this order must stay.
  SetDword(h, u"BatchInstallDone", 1);
  Bytes stored = OwnDevmode(330);
  PRINTER_INFO_2W info{};
  info.pDevMode = Dm(stored);
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0));
  Bytes defaults = DriverDefault();
  EXPECT_NE(Dm(defaults)->dmPaperSize, kMarkPaper);
  EXPECT_EQ(name(defaults), kPrinter) << "set up before: the model's defaults";
  Bytes cut = DriverDefault(longName);
  // The name has 41 characters and dmDeviceName holds 32, so 31 are kept and the last one is the
  // terminating zero.
  EXPECT_EQ(name(cut), std::u16string(longName).substr(0, 31));
  EXPECT_EQ(Dm(cut)->dmDeviceName[31], 0);
}

TEST_F(DevmodeConversionTest, ConvertingForAPrinterNeverSetUpHereOnlyCopies) {
  Bytes in = OwnDevmode(329), out = OwnDevmode(330);
  // OwnDevmode marks both buffers with the same paper, so the output's is changed first; otherwise
  // finding the mark there would not prove a copy.
  Dm(out)->dmPaperSize = 1;
  LONG needed = LONG(kDevmodeSize);
  ASSERT_TRUE(Convert(kPrinter, &in, &out, &needed, CDM_CONVERT));
  EXPECT_EQ(needed, LONG(kDevmodeSize));
  EXPECT_EQ(Dm(out)->dmPaperSize, kMarkPaper);
  EXPECT_EQ(PrivateVersion(out), 329u) << "not upgraded";
  EXPECT_FALSE(Has(Open(), u"ZOLPPrinterName"));
  EXPECT_FALSE(std::filesystem::exists(Host(kMachineIni)));
}

TEST_F(DevmodeConversionTest, ConvertingUpgradesTheStoredSettingsByVersion) {
  MakeTerminalServer();
  // Installs the printer, so that the conversions below go further than a copy. The rows then run
  // one after another on this same printer.
  DriverDefault();
  struct Case {
    DWORD version;
    const char16_t* stampType;
    bool keepsConverted;  // else the stored or the model's settings came back
  } cases[] = {
      {330, u"2", true},   // current: the files renewed, the DEVMODE as converted
      {329, u"2", false},  // an older minor version: upgraded over the stored settings
      {230, u"1", false},  // incompatible: installed afresh with the model's defaults
  };
  for (const Case& c : cases) {
    // A null value deletes the entry, so the type read after the conversion was written by this
    // row and not by the one before or by the installation.
    WritePrivateProfileStringW(kPrinter, u"DrvInstType", nullptr, kMachineIni);
    Bytes in = OwnDevmode(c.version), out = OwnDevmode(330);
    LONG needed = LONG(kDevmodeSize);
    ASSERT_TRUE(Convert(kPrinter, &in, &out, &needed, CDM_CONVERT)) << c.version;
    EXPECT_EQ(IsInstallInProgress(), 0u);
    EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvInstType"), c.stampType) << c.version;
    // Both sides are compared as booleans: the marked paper must survive for version 330 and must
    // be gone for 329 and 230.
    EXPECT_EQ(Dm(out)->dmPaperSize == kMarkPaper, c.keepsConverted) << c.version;
    EXPECT_EQ(Dm(out)->dmSize, 220);
    if (c.version != 330) {
      EXPECT_EQ(PrivateVersion(out), 330u) << c.version;
    }
  }
}

TEST_F(DevmodeConversionTest, ABatchSectionMakesTheConversionABatchInstallation) {
  MakeTerminalServer();
  DriverDefault();
  CreateDirectoryW(u"C:\\pkg", nullptr);
  // The package file that DefaultZst names below; its counts are all zero, so it lists no files,
  // free sizes or stamps.
  Write(u"C:\\pkg\\p.zsb", "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=0\r\nStampCount=0\r\n");
  Write(u"C:\\Windows\\System32\\ZOLP.ini", "[Office A4]\r\nDefaultZst=C:\\pkg\\p.zsb\r\n");
  // Both DEVMODEs have the current version 330, which without the batch section is stamped as type
  // 2. The type 3 expected below therefore comes from the section and not from a version
  // difference.
  Bytes in = OwnDevmode(330), out = OwnDevmode(330);
  LONG needed = LONG(kDevmodeSize);
  ASSERT_TRUE(Convert(kPrinter, &in, &out, &needed, CDM_CONVERT));
  EXPECT_EQ(Ini(kMachineIni, kPrinter, u"DrvInstType"), u"3");
  EXPECT_EQ(Dword(Open(), u"BatchInstallDone"), 1u);
}

}  // namespace
