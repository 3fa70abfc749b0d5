// The HTML Help control: found by its class id or by name, bound once per
// process; each case runs in a process of its own, as the binding outlives
// a test.
#include <windows.h>
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include "child_process.h"
#include "companions.h"
#include "process/machine.h"
#include "test_root.h"
#include "ui64/sheets/html_help.h"

namespace {

constexpr char16_t kSystem[] = u"C:\\Windows\\System32";
constexpr char16_t kElsewhere[] = u"C:\\Program Files\\Help Control";
constexpr char kServerKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
const HWND kOwner = reinterpret_cast<HWND>(0x4242);

class HtmlHelpTest : public MachineRootTest {
 protected:
  void SetUp() override {
    // The binding is the process's for good, and its children inherit it: after
    // other tests in one process (the whole-program run) a sheet's Help may have
    // made it already. ctest runs each case alone, where it is checked.
    if (AnotherTestRanInThisProcess()) GTEST_SKIP() << "the help control may be bound already in this process";
    MachineRootTest::SetUp();
    // Class ids are registered by an administrator.
    std::ofstream(rootPath("machine.ini")) << "[user]\nName=admin\nGroups=Administrators,Users\n";
  }
  static bool AnotherTestRanInThisProcess() {
    const auto* run = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < run->total_test_suite_count(); ++s) {
      const auto* suite = run->GetTestSuite(s);
      for (int t = 0; t < suite->total_test_count(); ++t) {
        const auto* info = suite->GetTestInfo(t);
        if (info != run->current_test_info() && info->result()->start_timestamp() != 0) return true;
      }
    }
    return false;
  }
  static void Register(const char* path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), DWORD(strlen(path) + 1));
    RegCloseKey(key);
  }
  std::string Calls() {
    std::ifstream in(rootPath("companions/hhctrl.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs the calls in a child; it exits 0 when every answer was as expected.
  template <class Body>
  static bool InChild(Body body) {
    pid_t child = fork();
    if (child == 0) _exit(body() ? 0 : 1);
    return WaitForCleanExit(child);
  }
};

TEST_F(HtmlHelpTest, TheRegisteredControlIsUsedFirst) {
  ASSERT_TRUE(PlaceCompanion("hhctrl.dll", kElsewhere, "hhctrl.ocx"));
  Register("C:\\Program Files\\Help Control\\hhctrl.ocx");
  EXPECT_TRUE(InChild([] {
    return InvokeHtmlHelp(kOwner, u"C:\\drivers\\KQ5CE1us.chm", 0x0F, 1234) == kOwner &&
           InvokeHtmlHelp(kOwner, u"C:\\drivers\\KQ5CE1us.chm", 0x12, 0) == kOwner &&
           GetModuleHandleW(u"C:\\Program Files\\Help Control\\hhctrl.ocx") != nullptr;
  }));
  EXPECT_EQ(Calls(), "HtmlHelpW C:\\drivers\\KQ5CE1us.chm 15 1234\nHtmlHelpW C:\\drivers\\KQ5CE1us.chm 18 0\n");
}

TEST_F(HtmlHelpTest, WithoutTheRegistryEntryTheControlIsLoadedByName) {
  ASSERT_TRUE(PlaceCompanion("hhctrl.dll", kSystem, "hhctrl.ocx"));
  ASSERT_TRUE(ScriptCompanionAnswer("hhctrl", "77"));
  EXPECT_TRUE(InChild([] { return InvokeHtmlHelp(kOwner, u"help.chm", 1, 2) == reinterpret_cast<HWND>(77); }));
  EXPECT_EQ(Calls(), "HtmlHelpW help.chm 1 2\n");
  // A registered file that is not there falls back to the name as well.
  Register("C:\\Program Files\\Help Control\\hhctrl.ocx");
  EXPECT_TRUE(InChild([] { return InvokeHtmlHelp(kOwner, u"help.chm", 3, 4) == reinterpret_cast<HWND>(77); }));
}

TEST_F(HtmlHelpTest, AFailedLoadIsNotTriedAgain) {
  EXPECT_TRUE(InChild([] {
    if (InvokeHtmlHelp(kOwner, u"help.chm", 1, 0) != nullptr) return false;
    // The control appears afterwards: the process does not look again.
    if (!PlaceCompanion("hhctrl.dll", kSystem, "hhctrl.ocx")) return false;
    return InvokeHtmlHelp(kOwner, u"help.chm", 1, 0) == nullptr && !GetModuleHandleW(u"hhctrl.ocx");
  }));
  EXPECT_EQ(Calls(), "");
  // A new process finds it.
  EXPECT_TRUE(InChild([] { return InvokeHtmlHelp(kOwner, u"help.chm", 1, 0) == kOwner; }));
  EXPECT_EQ(Calls(), "HtmlHelpW help.chm 1 0\n");
}

}  // namespace
