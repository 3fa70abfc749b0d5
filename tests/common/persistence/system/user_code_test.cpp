// The user code of a printer from its INI file in the settings directory.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/user_code.h"
#include "printer_context_fixture.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// Checks how a user code moves between an INI file in the settings directory and the fields of a
// context. Tests prepare the file with plain INI writes, call the load or save function, then
// compare the file's entries and the fields. Each printer has its own section, and the shared
// MRUUserCode entry supplies the code when that section has none yet. Loading also writes, so a
// first load changes the file as well as the context.
class UserCodeTest : public PrinterContextTest {
 protected:
  // The base SetUp comes first because Path needs its context. Cutting the path at the last
  // backslash leaves the directory, which must exist before a test writes the file itself.
  void SetUp() override {
    PrinterContextTest::SetUp();
    std::u16string dir = Path();
    dir.resize(dir.find_last_of(u'\\'));
    CreateDirectoryW(dir.c_str(), nullptr);
  }
  std::u16string Path() {
    WCHAR path[MAX_PATH] = {};
    MakeSettingsDirPath(path, MAX_PATH, u"KQ00C170.ini", ctx);
    return path;
  }
  std::u16string Read(const WCHAR* section, const WCHAR* key) {
    WCHAR text[260] = {};
    ReadIniString(section, key, u"<none>", text, 260, Path().c_str());
    return text;
  }
  std::string Code(uint16_t id) {
    return reinterpret_cast<const char*>(GetFieldAddress(ctx, FindFieldDescriptor(ctx, id)));
  }
};

TEST_F(UserCodeTest, FirstUseCreatesTheEntries) {
  // Makes sure the entries read below were written by the load.
  ASSERT_FALSE(IsFilePresent(Path().c_str()));
  EXPECT_EQ(LoadUserCode(ctx), 1);
  const WCHAR* section = GetPrinterSection(ctx);
  EXPECT_EQ(Read(section, u"UserCode"), u"0");
  EXPECT_EQ(Read(section, u"UserCodeString"), u"");
  EXPECT_EQ(Read(u"KESTO UserCode", u"MRUUserCode"), u"");
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLogCodeUse), 0u);
  EXPECT_EQ(Code(kField_zdmLogCode), "");
}

// The file keeps codes people typed: owner-only whether the driver made it or
// found it made readable by others, and still so after rewrites.
TEST_F(UserCodeTest, TheFileIsOwnerOnly) {
  const std::string host = rootPath("c/_zolp/KQ00C170.ini");
  auto mode = [&] {
    struct stat st {};
    EXPECT_EQ(stat(host.c_str(), &st), 0) << host;
    return st.st_mode & 0777;
  };
  EXPECT_EQ(LoadUserCode(ctx), 1);
  EXPECT_EQ(mode(), 0600u) << "made by the first load";
  ASSERT_EQ(remove(host.c_str()), 0);

  // An older driver's file, made by a plain INI write.
  WriteIniString(u"KESTO UserCode", u"MRUUserCode", u"", Path().c_str());
  // The narrowing check below means something only if the file starts out readable by others.
  ASSERT_EQ(mode(), 0644u);
  SetOptionValue(ctx, kField_zdmLogCodeUse, 1);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), u"5150");
  EXPECT_EQ(SaveUserCode(ctx), 1);
  EXPECT_EQ(mode(), 0600u) << "narrowed before the code went in";
  EXPECT_EQ(Read(GetPrinterSection(ctx), u"UserCodeString"), u"5150");
  WriteIniString(u"KESTO UserCode", u"MRUUserCode", u"6160", Path().c_str());
  EXPECT_EQ(mode(), 0600u) << "kept through a rewrite";
}

TEST_F(UserCodeTest, EntriesAreReadAndTheCodeIsCutToItsField) {
  std::u16string path = Path();
  const WCHAR* section = GetPrinterSection(ctx);
  WriteIniString(u"KESTO UserCode", u"MRUUserCode", u"4711", path.c_str());
  EXPECT_EQ(LoadUserCode(ctx), 1);  // no entry yet: the last used code is taken
  EXPECT_EQ(Code(kField_zdmLogCode), "4711");
  EXPECT_EQ(Read(section, u"UserCodeString"), u"4711");

  // The printer now has its own entries, so these count and no longer the last used code. The 11
  // digits are cut to the first 8 in both code fields.
  WriteIniString(section, u"UserCode", u"1", path.c_str());
  WriteIniString(section, u"UserCodeString", u"12345678901", path.c_str());
  WriteIniString(section, u"UserCodeFIX", u"1", path.c_str());
  EXPECT_EQ(LoadUserCode(ctx), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLogCodeUse), 1u);
  EXPECT_EQ(Code(kField_zdmLogCode), "12345678");
  EXPECT_EQ(Code(kField_zdmDllLogCode), "12345678");
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmUserCodeFIX), 1u);
  // The settings library's user-code switch is off.
  SetOptionValue(ctx, kField_zdmLogCodeUse, 0);
  // The file still holds UserCode=1, so an actual load would set the field back to 1. It stays 0
  // although the call returns 1.
  EXPECT_EQ(LoadUserCodeIfEnabled(ctx), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmLogCodeUse), 0u);
}

}  // namespace
