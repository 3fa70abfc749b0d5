// Plug-ins listed from the registry and "VADOZIZU.ini", the user-interface
// control plug-ins asked what they provide, and the background-pattern
// plug-in found in printer data and among the registered plug-ins.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include "companions.h"
#include "persistence/companions/plugins.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "spooler/printer_store.h"

namespace {

// Plants plug-in registrations in the registry and in an INI file of the driver directory, then
// checks what the enumeration, the user-interface query and the background-pattern lookup make of
// them. SetUp opens the printer, creates a settings context on that handle and takes the directory
// from the context, so these steps keep their order, and TearDown releases in reverse. Register
// and Ini only prepare input; the calls under test read it afterwards, and the query leaves its
// result in the context's options.
class Plugins : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(kPrinter, &printer, &all));
    ctx = CreateSettingsContext(printer, printer, nullptr, 0, kKindQueryInterface, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    directory = GetDriverDirectory(ctx);  // with its trailing "\"
  }
  void TearDown() override {
    // A fatal failure in SetUp skips the test body but still runs TearDown, so the context may be
    // null here. It goes before ClosePrinter because it was created on that handle.
    if (ctx) DestroySettingsContext(ctx, kDestroyNow);
    PurgeContextCache(1);
    ClosePrinter(printer);
    PrinterTest::TearDown();
  }
  void Register(const std::u16string& category, const std::u16string& id, const std::u16string& install,
                DWORD forceRaw = 0) {
    std::u16string path = u"Software\\KESTO\\VadoZizuins\\" + category + u"\\" + id;
    HKEY key = nullptr;
    // A failed ASSERT leaves only this helper, and the test that called it goes on without the
    // registration.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::u16string name = u"Plug-in " + id;
    // REG_SZ sizes are in bytes and include the closing zero: "Plug-in com.a.first" has 19
    // characters, so (19 + 1) * 2 = 40 bytes are stored.
    RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()), DWORD((name.size() + 1) * 2));
    if (!install.empty())
      RegSetValueExW(key, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(install.c_str()),
                     DWORD((install.size() + 1) * 2));
    RegSetValueExW(key, u"ForceRAW", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&forceRaw), 4);
    RegCloseKey(key);
  }
  void Ini(const char16_t* section, const char16_t* key, const std::u16string& value) {
    ASSERT_TRUE(WriteIniString(section, key, value.c_str(), (directory + u"VADOZIZU.ini").c_str()));
  }
  std::string DirectoryAnsi() {
    // Drops the trailing backslash, so the directory must not be empty, and narrows each UTF-16
    // unit to one char, which suits ASCII paths only.
    std::string text(directory.begin(), directory.end() - 1);
    return text;
  }

  HANDLE printer = nullptr;
  SettingsContext* ctx = nullptr;
  std::u16string directory;
};

}  // namespace

TEST_F(Plugins, ListedFromBothSourcesOnce) {
  Register(u"UIControl", u"com.a.first", u"C:\\plugins\\first.dll", 1);
  Ini(u"UIControl", u"Count", u"4");
  Ini(u"UIControl", u"PluginID0", u"COM.A.FIRST");  // the registry's, in other case
  Ini(u"UIControl", u"PluginID2", u"local.second");
  Ini(u"UIControl", u"PluginID3", std::u16string(251, u'x'));  // too long
  Ini(u"local.second", u"Name", u"Second");
  Ini(u"local.second", u"InstallPath", u"second.dll");
  Ini(u"local.second", u"PerPrinter", u"1");
  // An ordinary user reads the machine's registrations.
  std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[user]\nName=user\nGroups=Users\n";
  HKEY key = nullptr;
  // Shows that the change of user took effect: full access is refused, so the listing below has to
  // manage with less.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\VadoZizuins\\UIControl", 0, KEY_ALL_ACCESS, &key),
            ERROR_ACCESS_DENIED);
  PluginList* list = EnumeratePlugins("UIControl", DirectoryAnsi().c_str());
  ASSERT_NE(list, nullptr);
  // Count=4 covers PluginID0 to PluginID3: the first repeats the registry's id, PluginID1 is
  // absent, PluginID2 is new and PluginID3 has 251 characters. One registry entry and one INI
  // entry remain, and the gap does not end the scan.
  ASSERT_EQ(list->count, 2u);
  EXPECT_STREQ(list->items[0]->id, "com.a.first");
  EXPECT_STREQ(list->items[0]->name, "Plug-in com.a.first");
  EXPECT_STREQ(list->items[0]->installPath, "C:\\plugins\\first.dll");
  EXPECT_EQ(list->items[0]->forceRaw, 1u);
  EXPECT_STREQ(list->items[1]->id, "local.second");
  EXPECT_STREQ(list->items[1]->name, "Second");
  EXPECT_EQ(std::string(list->items[1]->installPath), DirectoryAnsi() + "\\second.dll");
  EXPECT_EQ(list->items[1]->perPrinter, 1u);
  EXPECT_EQ(FreePluginList(list), 1);
  EXPECT_EQ(FreePluginList(nullptr), 1);
  EXPECT_EQ(FreePluginIdList(nullptr), 1);
  // A category without entries gives null, not an empty list, so a caller must test the pointer
  // before reading count.
  EXPECT_EQ(EnumeratePlugins("Nothing", DirectoryAnsi().c_str()), nullptr);
}

TEST_F(Plugins, UiControlPluginsTakeOverWhatTheyProvide) {
  ASSERT_TRUE(PlaceCompanion("UiControlFirst.dll", u"C:\\plugins"));
  ASSERT_TRUE(PlaceCompanion("UiControlSecond.dll", u"C:\\plugins"));
  Register(u"UIControl", u"a.first", u"C:\\plugins\\UiControlFirst.dll");
  Register(u"UIControl", u"b.second", u"C:\\plugins\\UiControlSecond.dll");
  Register(u"UIControl", u"c.missing", u"C:\\plugins\\none.dll");
  ASSERT_TRUE(ScriptCompanionAnswer("UiControlFirst", ""));
  ASSERT_TRUE(ScriptCompanionAnswer("UiControlSecond", "watermark"));
  // Both functions start switched on, since a takeover shows as the plug-in's flag going to 1 and
  // the select field going to 0.
  SetOptionValue(ctx, kField_zdmFuncSelectCopyProtect, 1);
  SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 1);
  QueryUIControlPlugins(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectUICtrlWaterMark), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectWaterMark), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectUICtrlCopyGuard), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectCopyProtect), 1u);
  // A plug-in that refuses the interface is skipped.
  ASSERT_TRUE(ScriptCompanionAnswer("UiControlFirst", "copyguard refuse"));
  QueryUIControlPlugins(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectUICtrlCopyGuard), 0u);
  ASSERT_TRUE(ScriptCompanionAnswer("UiControlFirst", "copyguard"));
  QueryUIControlPlugins(ctx);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFunc2SelectUICtrlCopyGuard), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectCopyProtect), 0u);
}

TEST_F(Plugins, BackgroundPatternPlugin) {
  EXPECT_EQ(IsTintBlockPluginInstalled(ctx), 0);
  DWORD count = 2;
  ASSERT_EQ(SetPrinterDataValue(printer, &count, 4, u"PluginIDCount"), 1);
  const char16_t other[] = u"other.plugin";
  ASSERT_EQ(SetPrinterDataTyped(printer, other, sizeof other, REG_SZ, u"PluginID0"), 1);
  EXPECT_EQ(IsTintBlockPluginInstalled(ctx), 0);  // the second id is missing: only the first compared
  const char16_t upper[] = u"COM.KESTO.VELMOTINT";
  ASSERT_EQ(SetPrinterDataTyped(printer, upper, sizeof upper, REG_SZ, u"PluginID1"), 1);
  EXPECT_EQ(IsTintBlockPluginInstalled(ctx), 0);  // compared with its case
  const char16_t exact[] = u"com.kesto.velmotint";
  ASSERT_EQ(SetPrinterDataTyped(printer, exact, sizeof exact, REG_SZ, u"PluginID1"), 1);
  EXPECT_EQ(IsTintBlockPluginInstalled(ctx), 1);

  char path[MAX_PATH] = {};
  // Printer data names the plug-in by now, yet no path is found: the path comes from registrations
  // under VelmoUI, and none exists.
  EXPECT_EQ(GetTintBlockPluginPath(ctx, path), 0);
  Register(u"VelmoUI", u"another.one", u"C:\\plugins\\another.dll");
  // Mixed case is accepted here, unlike in the printer data, where only the lower-case id matched.
  Register(u"VelmoUI", u"Com.Kesto.VelmoTint", u"C:\\plugins\\tint.dll");
  EXPECT_EQ(GetTintBlockPluginPath(ctx, path), 1);
  EXPECT_STREQ(path, "C:\\plugins\\tint.dll");
  // With a null buffer the call still answers whether the plug-in is registered.
  EXPECT_EQ(GetTintBlockPluginPath(ctx, nullptr), 1);
}
