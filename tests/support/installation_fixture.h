// Printers installed by the installation steps: printer data and registry
// readers, a terminal-server switch and the paths of the machine and
// per-user copies of the user settings.
#pragma once
#include <string>
#include <vector>
#include "install_fixture.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "ui64/install/printer_installation.h"

class InstallationTest : public InstallFilesTest {
 protected:
  static constexpr const char16_t* kMachineIni = u"C:\\_zolp\\KQ5CE170.ini";

  using Value = PrinterDataValue;
  static Value Data(HANDLE h, const char16_t* name) { return ReadPrinterData(h, name); }
  static bool Has(HANDLE h, const char16_t* name) { return Data(h, name).status == ERROR_SUCCESS; }
  static DWORD Dword(HANDLE h, const char16_t* name) {
    DWORD value = 0xFFFFFFFF;
    DWORD type = 0, needed = 0;
    GetPrinterDataW(h, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(&value), 4, &needed);
    return value;
  }
  static void SetDword(HANDLE h, const char16_t* name, DWORD value) {
    SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY, reinterpret_cast<BYTE*>(&value), 4);
  }
  static void SetDriverRegistry(const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KESTO\\ZolpDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  // A terminal server: the probe of the driver folder answers 1 and the
  // version suite says so, whichever the first question asks.
  void MakeTerminalServer() {
    SetMachine("[os]\nSuiteMask=0x110\nProductType=3\n");
    ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", zolp::kDefaultDriverFolder));
    ASSERT_TRUE(ScriptCompanionAnswer("KQ00C150", "1"));
  }
  // The per-user copy of the current user.
  static std::u16string UserIni() {
    WCHAR path[MAX_PATH] = {};
    EXPECT_TRUE(BuildIniFileName(path, 1, nullptr));
    return path;
  }
};
