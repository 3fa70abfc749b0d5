// Control messages offered to the model and the option modules, the host
// programs whose windows make the controls get their procedures back, and
// the test whether the host is the shell.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include "child_process.h"
#include "settings/context/feature_modules.h"
#include "ui64/services/control_messages.h"
#include "ui64/services/host_process.h"
#include "ui_fixture.h"

namespace {

// The module hooks are plain functions, so they report through these globals; the tests reset the
// counter before each dispatch they count.
int g_calls = 0;
void* g_lastPrivate = nullptr;

// Returning 0 means "not answered", so the dispatch goes on to the next row.
int Silent(SettingsContext*, void*, void*, UINT, WPARAM, LPARAM, void* privateData) {
  ++g_calls;
  g_lastPrivate = privateData;
  return 0;
}
// Answers WM_COMMAND alone. It does not record its private data, so g_lastPrivate always comes
// from a Silent row.
int AnswersFive(SettingsContext*, void*, void*, UINT message, WPARAM, LPARAM, void*) {
  ++g_calls;
  return message == WM_COMMAND ? 5 : 0;
}

class ControlMessagesTest : public UiPrinterTest {};

TEST_F(ControlMessagesTest, TheFirstModuleThatAnswersEndsTheDispatch) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  ModuleList* list = c->workArea->modules;
  ASSERT_TRUE(list && list->count >= 4);
  // Every hook is cleared first so that only the rows set below are counted. Row 2 stays null and
  // must be passed over.
  for (int i = 0; i < list->count; ++i) list->rows[i].windowMessage = nullptr;
  int marker = 0;
  list->rows[0].windowMessage = Silent;
  list->rows[1].windowMessage = AnswersFive;
  list->rows[3].windowMessage = Silent;
  list->rows[3].privateData = &marker;
  g_calls = 0;
  EXPECT_EQ(DispatchControlMessageToModules(c, nullptr, nullptr, WM_COMMAND, 1, 2), 5);
  EXPECT_EQ(g_calls, 2) << "the row after the answer is not asked";
  g_calls = 0;
  // Nobody answers WM_TIMER, so rows 0, 1 and 3 are all called and the last private data is that
  // of row 3.
  EXPECT_EQ(DispatchControlMessageToModules(c, nullptr, nullptr, WM_TIMER, 1, 2), 0);
  EXPECT_EQ(g_calls, 3);
  EXPECT_EQ(g_lastPrivate, &marker) << "each row gets its private data";
  EXPECT_EQ(DispatchControlMessageToModules(nullptr, nullptr, nullptr, WM_COMMAND, 0, 0), 0);
}

LRESULT CALLBACK ClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }
// It behaves like ClassProc; only the address differs, and the address is what the test compares.
LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(ControlMessagesTest, HostWindowsMakeChildrenGetTheirClassProceduresBack) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ClassProc;
  wc.lpszClassName = u"ZolpTestControl";
  RegisterClassExW(&wc);
  wc.lpszClassName = u"ZolpGoneControl";
  RegisterClassExW(&wc);
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND first = CreateWindowExW(0, u"ZolpTestControl", u"", WS_CHILD, 0, 0, 1, 1, page, nullptr, nullptr, nullptr);
  HWND gone = CreateWindowExW(0, u"ZolpGoneControl", u"", WS_CHILD, 0, 0, 1, 1, page, nullptr, nullptr, nullptr);
  // The class goes away while its window lives on, which leaves a child whose class procedure can
  // no longer be found by name.
  UnregisterClassW(u"ZolpGoneControl", nullptr);
  // Both children now look as if a host program had subclassed them.
  for (HWND child : {first, gone}) SetWindowLongPtrW(child, GWLP_WNDPROC, LONG_PTR(HostProc));

  RestoreHostWindowProcs(nullptr, page);
  EXPECT_EQ(GetWindowLongPtrW(first, GWLP_WNDPROC), LONG_PTR(HostProc)) << "no such host runs";

  wc.lpszClassName = u"CorelDRAW 9.0";
  RegisterClassExW(&wc);
  // The window has an empty title, so its class name alone marks the host as running.
  HWND host = CreateWindowExW(0, u"CorelDRAW 9.0", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  RestoreHostWindowProcs(nullptr, page);
  EXPECT_EQ(GetWindowLongPtrW(first, GWLP_WNDPROC), LONG_PTR(ClassProc));
  EXPECT_EQ(GetWindowLongPtrW(gone, GWLP_WNDPROC), LONG_PTR(HostProc)) << "its class cannot be looked up";
  // Windows go before their classes, and destroying the page takes its children with it.
  for (HWND w : {host, page}) DestroyWindow(w);
  UnregisterClassW(u"ZolpTestControl", nullptr);
  UnregisterClassW(u"CorelDRAW 9.0", nullptr);
}

// Run as the child of the next test: the program's own path decides.
TEST(HostProcess, AnswerOfTheProgramRunFromAPath) {
  // The variable is set only by the forked child below, so an ordinary run of all tests skips this
  // one.
  const char* expected = std::getenv("ZOLP_EXPECT_SHELL");
  if (!expected) GTEST_SKIP() << "runs only as a child";
  // Leaves at once with the verdict as exit code, without the test framework's own shutdown and
  // summary.
  _exit(IsHostExplorer() == std::atoi(expected) ? 0 : 1);
}

TEST_F(ControlMessagesTest, TheWindowsExplorerInAnyCaseIsTheShell) {
  struct Case {
    const char* path;
    // The directory and the name match in any case, but a subdirectory or a longer name does not.
    int shell;
  } cases[] = {{"c/Windows/explorer.exe", 1}, {"c/WINDOWS/Explorer.EXE", 1}, {"c/Windows/System32/explorer.exe", 0}, {"c/Windows/explorer2.exe", 0}};
  for (const Case& k : cases) {
    std::filesystem::path link = rootPath(k.path);
    std::filesystem::create_directories(link.parent_path());
    std::error_code ec;
    // The test binary itself is placed at the path under test. Where a hard link is not possible
    // it is copied, and ec then holds the result of the copy.
    std::filesystem::create_hard_link(BinaryPath("bin/test_ui"), link, ec);
    if (ec) std::filesystem::copy_file(BinaryPath("bin/test_ui"), link, ec);
    ASSERT_FALSE(ec) << ec.message();
    pid_t child = fork();
    if (child == 0) {
      // Set after the fork, so the parent's environment stays unchanged.
      setenv("ZOLP_EXPECT_SHELL", std::to_string(k.shell).c_str(), 1);
      execl(link.c_str(), link.c_str(), "--gtest_filter=HostProcess.AnswerOfTheProgramRunFromAPath", nullptr);
      // Reached only if execl fails; the status 2 then fails the parent's check.
      _exit(2);
    }
    EXPECT_TRUE(WaitForCleanExit(child)) << k.path;
  }
}

}  // namespace
