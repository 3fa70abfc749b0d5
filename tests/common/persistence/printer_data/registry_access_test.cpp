// Registry values of the driver's key and of the companion applications.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include "persistence/printer_data/registry_access.h"
#include "test_root.h"

namespace {

// Checks reads of machine registry values and the test for installed companion applications. SetUp
// names an administrator as the user so that Set can write below HKEY_LOCAL_MACHINE; the read
// functions under test then look at those values. Keys stay in place for the rest of a test, so
// the order of the Set calls matters.
class RegistryAccess : public MachineRootTest {
 protected:
  // Machine keys are written by an administrator; the driver only reads them.
  void SetUp() override {
    MachineRootTest::SetUp();
    std::ofstream(rootPath("machine.ini")) << "[user]\nName=admin\nGroups=Administrators\n";
  }
  // Creates the key or opens an existing one, so a second call with the same name overwrites the
  // value. The size is in bytes, with the terminator for text.
  void Set(const WCHAR* key, const WCHAR* name, DWORD type, const void* data, DWORD size) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(handle);
  }
};

}  // namespace

TEST_F(RegistryAccess, DriverKeyValues) {
  WCHAR text[64] = {};
  EXPECT_EQ(ReadDriverRegistryValue(kSettingsDirectoryValue, text, sizeof text), 0);
  const char16_t value[] = u"D:\\Shared";
  Set(u"SOFTWARE\\KESTO\\ZolpDrv", u"_ZOLPDirectory", REG_SZ, value, sizeof value);
  // Value names match without regard to case, as usual in the registry.
  EXPECT_EQ(ReadDriverRegistryValue(u"_zolpdirectory", text, sizeof text), 1);
  EXPECT_EQ(std::u16string(text), u"D:\\Shared");
  // A buffer too small for the value is a failed read.
  EXPECT_EQ(ReadDriverRegistryValue(kSettingsDirectoryValue, text, 4), 0);
  EXPECT_EQ(ReadDriverRegistryValue(nullptr, text, sizeof text), 0);
  EXPECT_EQ(ReadDriverRegistryValue(kSettingsDirectoryValue, nullptr, sizeof text), 0);
  EXPECT_EQ(ReadMachineRegistryValue(u"SOFTWARE\\KESTO\\Missing", u"x", text, sizeof text), 0);
}

TEST_F(RegistryAccess, CompanionApplications) {
  EXPECT_EQ(IsCompanionAppInstalled(kCompanionJobBinding, nullptr), 0);
  DWORD count = 0;
  Set(u"Software\\KESTO\\TaskBlend\\Liaset", u"INSTALL_COUNT", REG_DWORD, &count, 4);
  // The value being present is not enough; an install count of 0 still means not installed.
  EXPECT_EQ(IsCompanionAppInstalled(kCompanionJobBinding, nullptr), 0);
  count = 3;
  Set(u"Software\\KESTO\\TaskBlend\\Liaset", u"INSTALL_COUNT", REG_DWORD, &count, 4);
  EXPECT_EQ(IsCompanionAppInstalled(kCompanionJobBinding, nullptr), 1);
  // The job binding key does not count for the preview, which has its own key and a VERSION value.
  EXPECT_EQ(IsCompanionAppInstalled(kCompanionPreview, nullptr), 0);
  DWORD version = 0x200;
  Set(u"Software\\KESTO\\TaskBlend\\Preview", u"VERSION", REG_DWORD, &version, 4);
  EXPECT_EQ(IsCompanionAppInstalled(kCompanionPreview, nullptr), 1);
  // An id of 4 answers 0 even though both applications are now registered.
  EXPECT_EQ(IsCompanionAppInstalled(4, nullptr), 0);
}
