// The settings locations over the Windows stand-in: registry, printer data,
// OS version and terminal-server suite from the machine root; names and
// paths of a context; system libraries from the system directory only.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "context_fixture.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/locations/system_folders.h"
#include "persistence/printer_data/registry_access.h"
#include "spooler/printer_store.h"
#include "test_root.h"

namespace {

// Each test gets its own machine description and printers. Machine writes the OS data, AddPrinter
// and SetRegistryDirectory supply the possible sources of a folder, and IniPath asks the code
// under test which one won.
class SettingsLocations : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    Machine("Major=10\nMinor=0\nProductType=1\nSuiteMask=0x100\n");
    // Folders under the root stand for drives, so d/Shared is what the code under test sees as
    // D:\Shared.
    std::filesystem::create_directories(rootPath("d/Shared"));
  }
  // Rewrites the whole file, so a later call replaces the description from SetUp. Tests that need
  // another version call it before their first lookup.
  void Machine(const std::string& os) {
    std::ofstream(rootPath("machine.ini"), std::ios::trunc)
        << "[os]\n"
        << os << "[user]\nName=ann\nGroups=Administrators\n";
  }
  // The fixture owns the returned handle and closes it in TearDown, so a test must not close it.
  // EXPECT is used because the ASSERT macros cannot be used in a function that returns a value.
  HANDLE AddPrinter(const std::u16string& name, const std::u16string& server = u"") {
    zolp::PrinterRecord r;
    r.name = name;
    r.serverName = server;
    r.driverName = u"ZOLP Test Driver";
    std::string error;
    EXPECT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/placeholder.zpd"), &error)) << error;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, &defaults));
    opened.push_back(h);
    return h;
  }
  void TearDown() override {
    // The printers are closed before the base class takes down the environment they were opened
    // in.
    for (HANDLE h : opened) ClosePrinter(h);
    MachineRootTest::TearDown();
  }
  void SetRegistryDirectory(const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: "D:\Shared" has 9 characters and is stored
    // as 20 bytes.
    RegSetValueExW(key, kSettingsDirectoryValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * 2));
    RegCloseKey(key);
  }
  // The context exists only during this call, so the path is copied into a string before the
  // context is destroyed.
  std::u16string IniPath(HANDLE printer = nullptr, DWORD kind = 0) {
    WorkAreaContext ctx;
    ctx.ctx.printer = printer;
    ctx.area->kind = kind;
    return GetUserSettingsIniPath(ctx.get());
  }
  std::vector<HANDLE> opened;
};

}  // namespace

TEST_F(SettingsLocations, DefaultFolderAndRegistryValue) {
  EXPECT_EQ(IniPath(), u"C:\\_zolp\\KQ5CE170.ini");
  // Without a context: the shared folder, or the per-user one in mode 1.
  WCHAR built[MAX_PATH];
  ASSERT_EQ(BuildIniFileName(built, 0, nullptr), 1);
  EXPECT_EQ(std::u16string(built), u"C:\\_zolp\\KQ5CE170.ini");
  WCHAR low[MAX_PATH];
  ASSERT_EQ(GetLocalAppDataLowDir(low, MAX_PATH), 1);
  ASSERT_EQ(BuildIniFileName(built, 1, nullptr), 1);
  EXPECT_EQ(std::u16string(built), std::u16string(low) + u"\\_zolp\\KQ5CE170.ini");
  SetRegistryDirectory(u"D:\\Shared");
  EXPECT_EQ(IniPath(AddPrinter(u"Office A4")), u"D:\\Shared\\KQ5CE170.ini");  // as stored, no "_zolp"
}

TEST_F(SettingsLocations, RemotePrinterUsesItsClientDirectory) {
  // The registry names a different folder from the printer's client value, so the resulting path
  // shows which source was used.
  SetRegistryDirectory(u"E:\\Registry");
  HANDLE remote = AddPrinter(u"\\\\SERVER\\shared one", u"\\\\SERVER");
  const char16_t value[] = u"D:\\Shared\\";
  ASSERT_EQ(SetPrinterDataTyped(remote, value, sizeof value, REG_SZ, kClientDirectoryValue), 1);
  // The client folder gets "_zolp" appended, unlike the registry folder, and its trailing
  // backslash must not be doubled.
  EXPECT_EQ(IniPath(remote), u"D:\\Shared\\_zolp\\KQ5CE170.ini");
  // The same value on a local printer is not asked for.
  HANDLE local = AddPrinter(u"Office A4");
  ASSERT_EQ(SetPrinterDataTyped(local, value, sizeof value, REG_SZ, kClientDirectoryValue), 1);
  EXPECT_EQ(IniPath(local), u"E:\\Registry\\KQ5CE170.ini");
}

TEST_F(SettingsLocations, TerminalServerOnANewerVersion) {
  Machine("Major=6\nMinor=0\nProductType=1\nSuiteMask=0x10\n");
  WCHAR low[MAX_PATH];
  // The expected folder is asked from the same helper, so the test does not depend on where the
  // profile of the test user lies.
  ASSERT_EQ(GetLocalAppDataLowDir(low, MAX_PATH), 1);
  EXPECT_EQ(IniPath(), std::u16string(low) + u"\\_zolp\\KQ5CE170.ini");
  // This kind bypasses the per-user folder even on a terminal server and leads back to the shared
  // default.
  EXPECT_EQ(IniPath(nullptr, kKindSharedSettingsDirectory), u"C:\\_zolp\\KQ5CE170.ini");
}

TEST_F(SettingsLocations, TerminalServerOnAnOlderVersion) {
  Machine("Major=5\nMinor=1\nProductType=1\nSuiteMask=0x10\n");
  WCHAR profile[MAX_PATH];
  ASSERT_EQ(GetUserProfileDir(profile, MAX_PATH), 1);
  EXPECT_EQ(IniPath(), std::u16string(profile) + u"\\_zolp\\KQ5CE170.ini");
}

TEST_F(SettingsLocations, SystemLibrariesComeFromTheSystemDirectory) {
  // A library of the same name in the current folder is never the one used.
  std::filesystem::create_directories(rootPath("c/work"));
  // The decoy lies in the current folder, where a load by bare name could find it. The module's
  // own file name then proves which copy was loaded.
  std::ofstream(rootPath("c/work/UserEnv.dll")) << "not a library";
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\work"));
  HMODULE module = persistence::LoadSystemLibrary(u"UserEnv.dll");
  ASSERT_NE(module, nullptr);
  WCHAR name[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(module, name, MAX_PATH), 0u);
  WCHAR system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDir(system, MAX_PATH, nullptr), 0u);
  EXPECT_EQ(std::u16string(name), std::u16string(system) + u"\\UserEnv.dll");
  FreeLibrary(module);
  WCHAR profile[MAX_PATH];
  // The profile lookup has to work with the decoy still in the current folder and after the module
  // above was released.
  EXPECT_EQ(GetUserProfileDir(profile, MAX_PATH), 1);
}

TEST_F(SettingsLocations, PrinterSectionOfABracketedName) {
  HANDLE printer = AddPrinter(u"A[1]");
  WorkAreaContext ctx;
  ctx.ctx.printer = printer;
  EXPECT_EQ(std::u16string(GetPrinterSection(ctx.get())), u"A[1]");
  EXPECT_EQ(std::u16string(GetDriverName(ctx.get())), u"ZOLP Test Driver");
  // Writing an INI file does not create its folder, so the folder has to exist first.
  std::filesystem::create_directories(rootPath("c/_zolp"));
  const WCHAR* ini = GetUserSettingsIniPath(ctx.get());
  ASSERT_TRUE(WriteIniString(GetPrinterSection(ctx.get()), u"PrnMethod", u"2", ini));
  WCHAR text[8];
  // Reads past the wrapper to show the stored section name: each bracket of "A[1]" became a comma,
  // giving "A,1,". Brackets would otherwise clash with the section syntax. The result 1 is the
  // length of "2".
  EXPECT_EQ(GetPrivateProfileStringW(u"A,1,", u"PrnMethod", u"", text, 8, ini), 1u);
}

TEST_F(SettingsLocations, DriverFolderNamesAndExpansion) {
  HANDLE printer = AddPrinter(u"Office A4");
  WorkAreaContext ctx;
  ctx.ctx.printer = printer;
  const std::u16string driver = GetDriverDirectory(ctx.get());
  ASSERT_FALSE(driver.empty());
  // Callers append file names without a separator of their own, so the folder must end in one.
  EXPECT_EQ(driver.back(), u'\\');
  EXPECT_EQ(std::u16string(GetModelListIniPath(ctx.get())), driver + u"KQ5CE172.ini");
  WCHAR path[MAX_PATH] = u"%windir%\\preset.zsd";
  EXPECT_EQ(ExpandPathPrefix(path, MAX_PATH, 1, ctx.get()), 1);
  EXPECT_EQ(std::u16string(path), driver + u"preset.zsd");
  WCHAR listed[MAX_PATH] = u".\\preset.html";
  EXPECT_EQ(ResolveListedFilePath(listed, MAX_PATH, ctx.get()), 0);  // not a short extension
  WCHAR copy[MAX_PATH];
  // Only the file name of the source survives: the folder is replaced by the settings folder and
  // the extension by zsr.
  EXPECT_EQ(GetUserCopyFilePath(copy, u"X:\\any\\user.zsd", MAX_PATH, ctx.get()), 1);
  EXPECT_EQ(std::u16string(copy), u"C:\\_zolp\\user.zsr");
  // The kind chooses the extension, so q.zsd becomes q.zsq, now in the driver directory.
  EXPECT_EQ(MakeDriverDirSettingFilePath(copy, u"X:\\a\\q.zsd", MAX_PATH, kSettingFileKindQuality, ctx.get()), 1);
  EXPECT_EQ(std::u16string(copy), driver + u"q.zsq");
}
