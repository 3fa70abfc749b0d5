// The help file path, names of a printer and the user-settings INI paths
// that the user interface builds.
#include <gtest/gtest.h>
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/catalogue/catalogue.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/settings_folders.h"
#include "ui64/services/printer_paths.h"
#include "ui64/sheets/help_files.h"
#include "ui_fixture.h"

namespace {

class PrinterPathsTest : public UiPrinterTest {
 protected:
  // The size is in bytes and includes the terminator: KQ5CE1us.chm has 12 characters, so (12 + 1)
  // * 2 = 26 bytes are stored.
  static void PutHelpName(SettingsContext* c, const char16_t* name) {
    SetPrinterDataW(c->printer, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                    reinterpret_cast<BYTE*>(const_cast<char16_t*>(name)),
                    DWORD((std::char_traits<char16_t>::length(name) + 1) * 2));
  }
};

TEST_F(PrinterPathsTest, HelpFileFromPrinterDataOnlyInTheDriverFolder) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  const std::u16string driver = GetDriverDirectory(c);
  PutHelpName(c, u"KQ5CE1us.chm");
  EXPECT_EQ(std::u16string(GetHelpFilePath(c)), driver + u"KQ5CE1us.chm");
  // Printer data never chooses the folder: only the file-name part is taken.
  for (const char16_t* hostile : {u"..\\..\\evil.chm", u"C:\\evil.chm", u"sub/evil.chm", u"\\\\server\\evil.chm"}) {
    // Both slash kinds have to count as separators: the third value has only a forward slash and
    // must still be reduced to evil.chm.
    PutHelpName(c, hostile);
    EXPECT_EQ(std::u16string(GetHelpFilePath(c)), driver + u"evil.chm");
  }
  // Without a usable name, the resource library's name with the help extension.
  std::u16string library = GetLocalizedResourceDllPath(c);
  // Cuts the three letters of DLL but keeps the dot, so ZA5ZE1us.DLL becomes ZA5ZE1us.chm or
  // ZA5ZE1us.hlp, depending on the help system in use.
  const std::u16string fallback = library.substr(0, library.size() - 3) + (UsesHtmlHelpFile(c) ? u"chm" : u"hlp");
  // Each value fails in its own way: a bare parent reference, nothing left after the last
  // backslash, a double dot inside the name, and an empty string.
  for (const char16_t* unusable : {u"..", u"C:\\", u"a..chm", u""}) {
    PutHelpName(c, unusable);
    EXPECT_EQ(std::u16string(GetHelpFilePath(c)), fallback);
  }
  // A missing value must lead to the same fallback as an unusable one.
  DeletePrinterDataW(c->printer, const_cast<LPWSTR>(u"HelpFileName"));
  EXPECT_EQ(std::u16string(GetHelpFilePath(c)), fallback);
}

TEST_F(PrinterPathsTest, NamesOfThePrinter) {
  HANDLE h = Open();
  WCHAR buffer[MAX_PATH] = u"unchanged";
  EXPECT_EQ(std::u16string(GetDriverNameForPrinter(h, buffer)), kModel);
  EXPECT_EQ(std::u16string(GetPrinterNameForPrinter(h, buffer, MAX_PATH)), kPrinter);
  // Office A4 has 9 characters and needs 10 with its terminator. With room for 9 the function
  // still returns the caller's buffer but leaves the old text in it, so a caller cannot detect
  // this from the pointer.
  WCHAR small[9] = u"before";
  EXPECT_EQ(std::u16string(GetPrinterNameForPrinter(h, small, 9)), u"before") << "9 characters do not hold it";
  WCHAR fits[10] = {};
  EXPECT_EQ(std::u16string(GetPrinterNameForPrinter(h, fits, 10)), kPrinter);
  // A null buffer is returned as null, whatever capacity is claimed.
  EXPECT_EQ(GetPrinterNameForPrinter(h, nullptr, 10), nullptr);
  // A printer without information: the model's default driver name.
  EXPECT_EQ(std::u16string(GetDriverNameForPrinter(nullptr, buffer)),
            GetSettingsCatalogue()->modelInfo->defaultDriverName);
}

TEST_F(PrinterPathsTest, UserSettingsIniOfTheUserOrThePrinter) {
  HANDLE h = Open();
  // The folders come back without a trailing separator, so the backslash is part of the expected
  // ending.
  const std::u16string ini = std::u16string(u"\\") + GetSettingsCatalogue()->modelInfo->userIniName;
  WCHAR folder[MAX_PATH] = {}, path[MAX_PATH] = {};
  ASSERT_GT(ComputePerUserSettingsDir(folder, MAX_PATH), 0u);
  // The second argument picks the folder: 1 takes the per-user directory, 2 the settings directory
  // of the printer. Each expected path is built from the function that computes that folder, not
  // from a fixed string.
  EXPECT_EQ(BuildUserSettingsIniPathFor(path, 1, h, nullptr), 1);
  EXPECT_EQ(std::u16string(path), std::u16string(folder) + ini);
  // Reuses the same buffer, so from here on folder holds the directory for the second kind.
  ASSERT_GT(UiGetSettingsDirectory(folder, MAX_PATH, h, nullptr), 0u);
  EXPECT_EQ(BuildUserSettingsIniPathFor(path, 2, h, nullptr), 1);
  EXPECT_EQ(std::u16string(path), std::u16string(folder) + ini);
}

}  // namespace
