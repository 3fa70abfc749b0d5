// Contexts of the user-interface library: the installation's shared INI,
// the "DrvInstSet" hand-over across processes, and the small helpers.
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "child_process.h"
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "session/contexts.h"
#include "settings/fields/field_ids.h"
#include "ui64/install/batch_install_marks.h"
#include "ui64/install/printer_data_by_name.h"
#include "ui64/services/settings_contexts.h"
#include "ui_fixture.h"

namespace {

// Checks how user-interface settings contexts behave around a batch installation. LeaveBatchValues
// plants the INI mark and six values in printer data, then the tests build contexts in different
// modes, in this process or a forked one. HasValue and Mark read the outcome straight from printer
// data and the INI, not through a context, so they also see what another process did. The last two
// tests cover the INI flag calls and the small lookups on their own.
class UiContextTest : public UiPrinterTest {
 protected:
  void TearDown() override {
    // This state belongs to no handle or context, so it would carry over into the next test.
    // Resetting it here also covers a test that an ASSERT ends early.
    SetInstallInProgress(0);
    UiPrinterTest::TearDown();
  }
  std::u16string BatchIni() {
    WCHAR path[MAX_PATH] = {};
    return MakeBatchInstallIniPath(path);
  }
  // Batch installation's leftovers: the mark and the job values in printer
  // data under their field names.
  void LeaveBatchValues(HANDLE h) {
    ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"DrvInstSet", u"1", BatchIni().c_str()));
    // Mode 2 leaves the mark written just above in place; a mode-0 context would consume it before
    // the test starts.
    SettingsContext* c = UiCreateSettingsContext(h, h, nullptr, 2, kKindUserInterface, 0, nullptr);
    for (uint16_t id : {kField_zdmOwnerName, kField_zdmJOBPassword, kField_zdmStoredPassword,
                        kField_wdmAuthenticationPassword, kField_wdmAuthenticationNetworkKey, kField_zdmUserCode})
      SetText(c, id, u"s3cret");
    // This library's store writes from the default-settings copy.
    std::memcpy(c->workArea->defaultCopy, c->record, sizeof(SettingsRecord));
    for (uint16_t id : {kField_zdmOwnerName, kField_zdmJOBPassword, kField_zdmStoredPassword,
                        kField_wdmAuthenticationPassword, kField_wdmAuthenticationNetworkKey, kField_zdmUserCode})
      ASSERT_EQ(WriteFieldToPrinterDataByName(h, c, FindFieldDescriptor(c, id)), 1);
    DestroySettingsContextNow(c, kDestroyNow);
  }
  bool HasValue(HANDLE h, const char16_t* name) {
    // Only ERROR_SUCCESS counts as present, so a value of more than 64 bytes would look absent;
    // keep planted texts short.
    BYTE bytes[64];
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(h, const_cast<LPWSTR>(name), &type, bytes, sizeof bytes, &needed) == ERROR_SUCCESS;
  }
  // The default 0x7FFF tells a missing entry from a mark that was set to 0.
  int Mark() { return GetPrivateProfileIntW(kPrinter, u"DrvInstSet", 0x7FFF, BatchIni().c_str()); }
};

TEST_F(UiContextTest, InstallationUsesTheSharedDirectory) {
  HANDLE h = Open();
  SetInstallInProgress(1);
  SettingsContext* c = OpenSettingsContextWithFlags(h, h, nullptr, 0, kKindUserInterface);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->workArea->kind, kKindUserInterface | kKindSharedDirectory);
  DestroySettingsContextNow(c, kDestroyNow);
  SetInstallInProgress(0);
  // The shared-directory bit is decided when a context is created, so one opened after the state
  // is off has the plain kind.
  c = OpenSettingsContextWithSubKind(h, h, nullptr, kKindDocumentProperties, 0);
  EXPECT_EQ(c->workArea->kind, kKindDocumentProperties);
  DestroySettingsContextNow(c, kDestroyNow);
}

TEST_F(UiContextTest, OnlyAFreshModeZeroContextConsumesTheMark) {
  PlaceJobCompanion();
  HANDLE h = Open();
  LeaveBatchValues(h);
  // These modes run first, while the mark is still 1; after the mode-0 context below there would
  // be nothing left to protect.
  for (DWORD mode : {1u, 3u}) {
    DestroySettingsContextNow(UiCreateSettingsContext(h, h, nullptr, mode, kKindUserInterface, 0, nullptr),
                              kDestroyNow);
    EXPECT_EQ(Mark(), 1) << mode;
  }
  EXPECT_EQ(CompanionItems(), "");

  // Another process builds the first mode-0 context.
  pid_t child = fork();
  // The child opens its own printer handle and leaves through _exit, which skips the fixture's
  // teardown and the test framework's reporting. Code 1 means the printer did not open, 2 that no
  // context came back.
  if (child == 0) {
    HANDLE ch = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &ch, &all)) _exit(1);
    SettingsContext* c = UiCreateSettingsContext(ch, ch, nullptr, 0, kKindUserInterface, 0, nullptr);
    _exit(c ? 0 : 2);
  }
  ASSERT_TRUE(WaitForCleanExit(child));
  EXPECT_EQ(Mark(), 0);
  // Items 2 to 5 and 8 to 11 reached the companion (those without a stored
  // value as empty texts), then the user code.
  EXPECT_EQ(CompanionItems(),
            "1=s3cret\n10=s3cret\n11=s3cret\n2=s3cret\n3=s3cret\n4=\n5=\n8=s3cret\n9=\n");
  for (const char16_t* secret : {u"zdmJOBPassword", u"zdmStoredPassword", u"wdmAuthenticationPassword",
                                 u"wdmAuthenticationNetworkKey"})
    EXPECT_FALSE(HasValue(h, secret)) << std::string(secret, secret + 3);
  EXPECT_TRUE(HasValue(h, u"zdmOwnerName"));
  EXPECT_TRUE(HasValue(h, u"zdmUserCode"));
}

TEST_F(UiContextTest, AMarkThatCannotBeWrittenKeepsTheSecrets) {
  HANDLE h = Open();
  LeaveBatchValues(h);
  std::string host;
  ASSERT_TRUE(zolp::MapPath(BatchIni(), host));
  ASSERT_EQ(chmod(host.c_str(), 0444), 0);  // a file the profile writer cannot replace
  SettingsContext* c = UiCreateSettingsContext(h, h, nullptr, 0, kKindUserInterface, 0, nullptr);
  ASSERT_NE(c, nullptr);
  DestroySettingsContextNow(c, kDestroyNow);
  // Removing the secrets depends on clearing the mark first. As that write fails here, mark and
  // values both stay and the hand-over remains pending.
  EXPECT_EQ(Mark(), 1);
  EXPECT_TRUE(HasValue(h, u"zdmJOBPassword"));
  EXPECT_TRUE(HasValue(h, u"wdmAuthenticationNetworkKey"));
  chmod(host.c_str(), 0644);
}

TEST_F(UiContextTest, IniFlags) {
  std::u16string ini = BatchIni();
  EXPECT_EQ(IsDrvInstSetFlagOn(ini.c_str(), kPrinter), 0);
  // 32767 is 0x7FFF, the number Mark uses for a missing entry; the flag test treats it as off,
  // like 0.
  for (const char16_t* value : {u"0", u"32767"}) {
    WritePrivateProfileStringW(kPrinter, u"DrvInstSet", value, ini.c_str());
    EXPECT_EQ(IsDrvInstSetFlagOn(ini.c_str(), kPrinter), 0);
  }
  EXPECT_EQ(WriteDrvInstSetFlag(ini.c_str(), kPrinter, 7), 1);
  EXPECT_EQ(IsIniFlagSet(ini.c_str(), kPrinter, u"DrvInstSet"), 1);
  EXPECT_EQ(Mark(), 7);
}

TEST_F(UiContextTest, Helpers) {
  HANDLE h = Open();
  WCHAR name[32] = u"unchanged";
  EXPECT_EQ(std::u16string(GetPrinterNameFromHandle(h, name, 32)), kPrinter);
  // The name does not fit into 9 characters, and the buffer then keeps its old text instead of a
  // cut-off name.
  WCHAR small[9] = u"kept";
  EXPECT_EQ(std::u16string(GetPrinterNameFromHandle(h, small, 9)), u"kept");
  WCHAR windows[MAX_PATH] = {};
  EXPECT_EQ(GetWindowsDirectoryPath(windows, MAX_PATH), 1);
  EXPECT_EQ(std::u16string(windows), u"C:\\Windows");
  SettingsContext* c = Context(h);
  EXPECT_EQ(std::u16string(GetPrinterSectionFor(nullptr, c)), kPrinter);
  EXPECT_EQ(FindFormPaperEntry(u"A4", c), nullptr);
  EXPECT_EQ(FindFormPaperEntry(nullptr, c), nullptr);
}

}  // namespace
