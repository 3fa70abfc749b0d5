// Two printers of one description share its settings file: sheets of both
// that save at once each keep what they changed.
#include <windows.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

// The document sheet's page that opens the custom sizes dialog.
constexpr int kInitialSettingsPage = 6;

bool EndsWithMark(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class SharedSettings : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office", "Office B"});
  }
  // A document sheet's script that renames custom size `slot`: its name
  // ends in `mark`, then OK in the dialog and on the sheet.
  std::string RenameScript(int slot, const std::string& mark) {
    const std::string path = root() + "/rename-" + mark + ".txt";
    std::ofstream(path) << "page " << kInitialSettingsPage << "\nclick 4014\nlist 2364 data " << 109 + slot
                        << "\nclick 1017 2365\nkey end\ntype " << mark << "\nclick 1017 1\nok\n";
    return path;
  }
  std::string StoredName(int slot) {
    WCHAR name[64] = {};
    const std::u16string section = u"FreeSize" + std::u16string(1, char16_t(u'0' + slot)) + u"us";
    GetPrivateProfileStringW(section.c_str(), u"wdmFreeSizeName", u"", name, 64, u"C:\\_zolp\\KQ5CE170.ini");
    std::string text;
    for (const WCHAR* c = name; *c; ++c) text += char(*c);
    return text;
  }
};

// Rounds of two sheets saved at once, one of each printer, each
// renaming another custom size: both renames are stored in every round.
TEST_F(SharedSettings, TwoSheetsRenamingTwoCustomSizesAtOnceBothKept) {
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const std::string first = "A" + std::to_string(round), second = "B" + std::to_string(round);
    HostRun a{-1, {}}, b{-1, {}};
    std::thread one([&] { a = Host({"ui", "Office", "--script", RenameScript(0, first)}, env_); });
    std::thread two([&] { b = Host({"ui", "Office B", "--script", RenameScript(1, second)}, env_); });
    one.join();
    two.join();
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_TRUE(EndsWithMark(StoredName(0), first)) << StoredName(0);
    EXPECT_TRUE(EndsWithMark(StoredName(1), second)) << StoredName(1);
  }
}

}  // namespace
