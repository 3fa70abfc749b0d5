// A printer whose settings live in "C:\_zolp", with the "us" sections in
// force, and the file helpers of the installation tests.
#pragma once
#include <string>
#include "files/path_map.h"
#include "settings/fields/field_ids.h"
#include "ui_fixture.h"

class InstallFilesTest : public UiPrinterTest {
 protected:
  SettingsContext* Prepared(DWORD kind = kKindUserInterface) {
    CreateDirectoryW(u"C:\\_zolp", nullptr);
    SettingsContext* c = Context(Open(), 2, kind);
    SetOptionValue(c, kField_zdmLanguageID, 1);  // the "us" sections
    return c;
  }
  // Host path of a Windows path.
  static std::string Host(const std::u16string& path) {
    std::string host;
    EXPECT_TRUE(zolp::MapPath(path, host));
    return host;
  }
  // A file of the printer's driver folder.
  static std::u16string Driver(const char16_t* name) { return std::u16string(zolp::kDefaultDriverFolder) + u"\\" + name; }
  static void Write(const std::u16string& path, const std::string& text) {
    std::ofstream(Host(path), std::ios::trunc) << text;
  }
  // A key's value; "\x01" when the key is absent.
  static std::u16string Ini(const std::u16string& file, const char16_t* section, const char16_t* key) {
    WCHAR text[1025] = {};
    GetPrivateProfileStringW(section, key, u"\x01", text, 1025, file.c_str());
    return text;
  }
};
