// The window system and its test driver: handles, dialogs with their default
// keys, message boxes, timers, property sheets and the common property-sheet
// interface, and a script that runs out.
#include <windows.h>
#include <gtest/gtest.h>
#include <compstui.h>
#include <vector>
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

// A dialog template without items (the items come from the procedure).
struct EmptyTemplate {
  DLGTEMPLATE head;
  WORD menu, cls, title;
};

EmptyTemplate MakeTemplate(DWORD style) {
  EmptyTemplate t{};
  t.head.style = style;
  t.head.cx = 200;
  t.head.cy = 120;
  return t;
}

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::ResetDriver(); }
  void TearDown() override {
    ui::DestroyAllWindows();
    ui::ResetDriver();
  }
};

INT_PTR CALLBACK EndOnCommand(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(hwnd, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

TEST_F(WindowSystemTest, HandlesOfDestroyedWindowsStayInvalid) {
  HWND a = CreateWindowExW(0, u"Static", u"a", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(a);
  EXPECT_TRUE(DestroyWindow(a));
  WCHAR text[8] = {};
  SetLastError(0);
  EXPECT_EQ(GetWindowTextLengthW(a), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(SetWindowTextW(a, u"x"));
  HWND b = CreateWindowExW(0, u"Static", u"b", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(GetWindowTextW(b, text, 8), 1);
}

// A child is a child of its parent's parents too; an owned window is no child.
TEST_F(WindowSystemTest, IsChildFollowsParentsNotOwners) {
  HWND top = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
  HWND grandchild = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
  HWND owned = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && child && grandchild && owned);
  EXPECT_TRUE(IsChild(top, child));
  EXPECT_TRUE(IsChild(top, grandchild));
  EXPECT_FALSE(IsChild(child, top));
  EXPECT_FALSE(IsChild(top, top));
  EXPECT_FALSE(IsChild(top, owned));
  EXPECT_FALSE(IsChild(top, nullptr));
  DestroyWindow(owned);
  DestroyWindow(top);
}

// The siblings' order as every GetWindow step reports it: a walk down and a
// walk up, each window's neighbours asked out of walking order, and the
// first and last from each window.
void ExpectSiblingOrder(HWND first, const std::vector<HWND>& order) {
  std::vector<HWND> down, up;
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) down.push_back(h);
  EXPECT_EQ(down, order);
  if (order.empty()) return;
  for (HWND h = GetWindow(order[0], GW_HWNDLAST); h; h = GetWindow(h, GW_HWNDPREV)) up.insert(up.begin(), h);
  EXPECT_EQ(up, order);
  const size_t n = order.size();
  for (size_t k = 0; k < n; ++k) {
    size_t i = (k * 3 + 1) % n;  // a jumping order, so no step follows the one before
    EXPECT_EQ(GetWindow(order[i], GW_HWNDNEXT), i + 1 < n ? order[i + 1] : nullptr) << i;
    EXPECT_EQ(GetWindow(order[i], GW_HWNDPREV), i > 0 ? order[i - 1] : nullptr) << i;
    EXPECT_EQ(GetWindow(order[i], GW_HWNDFIRST), order.front()) << i;
    EXPECT_EQ(GetWindow(order[i], GW_HWNDLAST), order.back()) << i;
  }
}

// Children keep their z-order through creation, destruction and moves, and
// a walk begun before a change answers by the order after it.
TEST_F(WindowSystemTest, SiblingStepsFollowTheZOrderThroughEveryChange) {
  enum Op { kDestroy,
            kTop,
            kBottom,
            kAfter,
            kCreate };
  struct Step {
    Op op;
    int window, after;  // indices into the windows made so far
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> order;
  } cases[] = {
      {"as created", {}, {0, 1, 2, 3, 4}},
      {"middle destroyed", {{kDestroy, 2, 0}}, {0, 1, 3, 4}},
      {"first and last destroyed", {{kDestroy, 0, 0}, {kDestroy, 4, 0}}, {1, 2, 3}},
      {"last to the top", {{kTop, 4, 0}}, {4, 0, 1, 2, 3}},
      {"first to the bottom", {{kBottom, 0, 0}}, {1, 2, 3, 4, 0}},
      {"behind a later one", {{kAfter, 1, 3}}, {0, 2, 3, 1, 4}},
      {"behind an earlier one", {{kAfter, 4, 0}}, {0, 4, 1, 2, 3}},
      {"behind itself", {{kAfter, 2, 2}}, {0, 1, 2, 3, 4}},
      {"behind the last", {{kAfter, 0, 4}}, {1, 2, 3, 4, 0}},
      {"top already on top", {{kTop, 0, 0}}, {0, 1, 2, 3, 4}},
      {"created after a move", {{kTop, 3, 0}, {kCreate, 0, 0}}, {3, 0, 1, 2, 4, 5}},
      {"created then moved behind the first", {{kCreate, 0, 0}, {kAfter, 5, 0}}, {0, 5, 1, 2, 3, 4}},
      {"all but one destroyed", {{kDestroy, 0, 0}, {kDestroy, 1, 0}, {kDestroy, 3, 0}, {kDestroy, 4, 0}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    std::vector<HWND> made;
    auto make = [&] {
      made.push_back(CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr));
    };
    for (int i = 0; i < 5; ++i) make();
    for (const Step& s : c.steps) {
      // A walk to the end before each change leaves the last step's place behind.
      for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      }
      switch (s.op) {
        case kDestroy: DestroyWindow(made[s.window]); break;
        case kTop: SetWindowPos(made[s.window], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); break;
        case kBottom: SetWindowPos(made[s.window], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); break;
        case kAfter: SetWindowPos(made[s.window], made[s.after], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); break;
        case kCreate: make(); break;
      }
    }
    std::vector<HWND> order;
    for (int i : c.order) order.push_back(made[i]);
    ExpectSiblingOrder(GetWindow(parent, GW_CHILD), order);
    EXPECT_EQ(GetTopWindow(parent), order.front());
    EXPECT_EQ(GetWindow(order.front(), GW_HWNDPREV), nullptr);
    DestroyWindow(parent);
  }
}

// A childless window has no first child; the top-level windows are siblings
// in creation order, and a destroyed window has no neighbours.
TEST_F(WindowSystemTest, TopLevelSiblingsAndDestroyedWindowsAnswerAsBefore) {
  HWND before = GetTopWindow(nullptr);
  std::vector<HWND> top;
  for (int i = 0; i < 4; ++i)
    top.push_back(CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetWindow(top[0], GW_CHILD), nullptr);
  if (!before) ExpectSiblingOrder(GetTopWindow(nullptr), top);
  EXPECT_EQ(GetWindow(top[1], GW_HWNDNEXT), top[2]);
  DestroyWindow(top[2]);
  SetLastError(0);
  EXPECT_EQ(GetWindow(top[2], GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(GetWindow(top[1], GW_HWNDNEXT), top[3]);
  EXPECT_EQ(GetWindow(top[3], GW_HWNDPREV), top[1]);
  EXPECT_EQ(GetWindow(top[1], 99), nullptr);
  for (HWND h : {top[0], top[1], top[3]}) DestroyWindow(h);
}

// A shown child that goes leaves its parent to draw what it covered, as a
// hidden one does; a child never shown covered nothing.
TEST_F(WindowSystemTest, DestroyingAShownChildRedrawsWhatItCovered) {
  HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(parent);
  HWND shown = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent, nullptr,
                               nullptr, nullptr);
  HWND never = CreateWindowExW(0, u"Static", u"", WS_CHILD, 40, 40, 20, 20, parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(shown && never);
  ValidateRect(parent, nullptr);
  EXPECT_TRUE(DestroyWindow(never));
  EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
  EXPECT_TRUE(DestroyWindow(shown));
  EXPECT_TRUE(GetUpdateRect(parent, nullptr, FALSE));
  DestroyWindow(parent);
}

TEST_F(WindowSystemTest, EnterEscapeAndAltF4EndAModalDialog) {
  struct Case {
    UINT key;
    unsigned held;
    INT_PTR result;
  } cases[] = {{VK_RETURN, ui::kNoKeys, IDOK}, {VK_ESCAPE, ui::kNoKeys, IDCANCEL}, {VK_F4, ui::kAlt, IDCANCEL}};
  EmptyTemplate t = MakeTemplate(WS_POPUP | WS_CAPTION);
  for (const Case& c : cases) {
    ui::PressKeys(c.key, c.held);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t.head, nullptr, EndOnCommand, 0), c.result);
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

namespace {

// A dialog whose procedure answers a notification through DWLP_MSGRESULT.
INT_PTR CALLBACK AnswersNotify(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_NOTIFY) return FALSE;
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 1234);
  return TRUE;
}

}  // namespace

TEST_F(WindowSystemTest, DialogResultsComeFromMsgResult) {
  EmptyTemplate t = MakeTemplate(WS_POPUP);
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t.head, nullptr, AnswersNotify, 0);
  ASSERT_TRUE(dialog);
  NMHDR n{dialog, 0, 5};
  EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 0, LPARAM(&n)), 1234);
  EXPECT_EQ(SendMessageW(dialog, WM_COMMAND, 77, 0), 0);
}

TEST_F(WindowSystemTest, AScriptEndingUnderAMessageBoxFailsAtOnce) {
  EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Printer", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_NE(ui::StuckReport().find("UI stuck at a message box"), std::string::npos) << ui::StuckReport();
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ui::MessageBoxLog()[0].text, u"Sure?");
  EXPECT_EQ(ui::MessageBoxLog()[0].caption, u"Printer");
  EXPECT_EQ(ui::MessageBoxLog()[0].answer, IDNO);

  ui::ResetDriver();
  ui::Click(IDOK);  // a step for a dialog, not for a message box
  EXPECT_EQ(MessageBoxW(nullptr, u"Oops", u"Printer", MB_OKCANCEL), IDCANCEL);
  EXPECT_NE(ui::StuckReport().find("unexpected message box"), std::string::npos);

  ui::ResetDriver();
  ui::AnswerMessageBox(IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Printer", MB_YESNO), IDYES);
  EXPECT_EQ(ui::StuckReport(), "");
}

TEST_F(WindowSystemTest, NestedLevelsUnwindWithTheirCancelAnswers) {
  EmptyTemplate t = MakeTemplate(WS_POPUP | WS_CAPTION);
  int boxAnswer = 0;
  ui::Check("a message box over the dialog", [&] { boxAnswer = MessageBoxW(ui::ModalWindow(), u"?", u"", MB_OKCANCEL); });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t.head, nullptr, EndOnCommand, 0), IDCANCEL);
  EXPECT_EQ(boxAnswer, IDCANCEL);
  EXPECT_NE(ui::StuckReport().find("message box"), std::string::npos);
}

namespace {

int g_ticks = 0;

INT_PTR CALLBACK CountsTicks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetTimer(hwnd, 1, 1000, nullptr);
  if (msg == WM_TIMER && wParam == 1) ++g_ticks;
  return EndOnCommand(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(WindowSystemTest, PeekingForARangeSkipsOtherMessages) {
  HWND a = CreateWindowExW(0, u"Static", u"a", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(a);
  MSG m{};
  PostMessageW(a, WM_APP + 7, 1, 0);
  PostMessageW(a, WM_APP + 1, 2, 0);
  EXPECT_TRUE(PeekMessageW(&m, a, WM_APP + 1, WM_APP + 1, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_APP + 1));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageW(&m, a, WM_APP + 2, WM_APP + 3, PM_NOREMOVE));
  EXPECT_FALSE(PeekMessageW(&m, a, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // Taken out of order, the rest stays in its order.
  EXPECT_TRUE(PeekMessageW(&m, a, WM_APP + 1, WM_APP + 1, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&m, a, WM_APP + 1, WM_APP + 1, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_APP + 7));
  EXPECT_FALSE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
}

TEST_F(WindowSystemTest, TimersRunOnTheVirtualClock) {
  g_ticks = 0;
  EmptyTemplate t = MakeTemplate(WS_POPUP);
  int seen[3] = {-1, -1, -1};
  ui::AdvanceClock(999);
  ui::Check("not yet", [&] { seen[0] = g_ticks; });
  ui::AdvanceClock(1);
  ui::Check("once", [&] { seen[1] = g_ticks; });
  ui::AdvanceClock(2000);
  ui::Check("three times", [&] { seen[2] = g_ticks; });
  ui::PressKey(VK_ESCAPE);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t.head, nullptr, CountsTicks, 0), IDCANCEL);
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(seen[2], 2);  // one WM_TIMER per idle pass, as the queue holds one
}

namespace {

// A child that takes the mouse while its button is down and records what it
// gets: "down", "move" (with the button held or not), "up", "key-down N",
// "key-up N", and the ticks of its timer.
std::vector<std::string> g_held;

LRESULT CALLBACK RecordsInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      SetCapture(hwnd);
      SetFocus(hwnd);
      SetTimer(hwnd, 1, 100, nullptr);
      g_held.push_back("down");
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) g_held.push_back(wParam & MK_LBUTTON ? "drag" : "move");
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      KillTimer(hwnd, 1);
      g_held.push_back("up");
      return 0;
    case WM_KEYDOWN: g_held.push_back("key-down " + std::to_string(wParam)); return 0;
    case WM_KEYUP: g_held.push_back("key-up " + std::to_string(wParam)); return 0;
    case WM_TIMER: g_held.push_back("tick"); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Registers a window class of the procedure under the name.
bool RegisterTestClass(WNDPROC procedure, const char16_t* name) {
  const WNDCLASSEXW c{sizeof(WNDCLASSEXW), 0, procedure, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, name,
                      nullptr};
  return RegisterClassExW(&c) != 0;
}

// A dialog holding one child, id 7, of the window class its creation
// parameter names.
INT_PTR CALLBACK HoldsAChild(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG)
    CreateWindowExW(0, reinterpret_cast<LPCWSTR>(lParam), u"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, hwnd,
                    reinterpret_cast<HMENU>(7), nullptr, nullptr);
  return EndOnCommand(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(WindowSystemTest, AButtonOrKeyHeldAcrossVirtualTimeAndADragOffAndBack) {
  ASSERT_TRUE(RegisterTestClass(RecordsInput, u"ZolpRecordsInput"));
  g_held.clear();
  bool heldDuringWait = false;
  std::string error;
  ASSERT_TRUE(ui::AddScriptText("press 7\nwait 250\n", &error)) << error;
  ui::Check("held", [&] { heldDuringWait = (GetKeyState(VK_LBUTTON) & 0x8000) != 0; });
  ui::HoverAt({300, 300});
  ui::HoverOn(7);
  ASSERT_TRUE(ui::AddScriptText("release\nkey-down space\nwait 100\nkey-up space\n", &error)) << error;
  ui::PressKey(VK_ESCAPE);
  EmptyTemplate t = MakeTemplate(WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t.head, nullptr, HoldsAChild, LPARAM(u"ZolpRecordsInput")), IDCANCEL);
  EXPECT_TRUE(heldDuringWait);
  // The timer ticked while the button was held; the rest in order.
  std::vector<std::string> input;
  size_t ticks = 0, lastTick = 0;
  for (const std::string& e : g_held) {
    if (e == "tick") ++ticks, lastTick = input.size();
    else input.push_back(e);
  }
  EXPECT_GE(ticks, 1u);
  EXPECT_LE(lastTick, 3u) << "none after the release";
  const std::vector<std::string> expected = {"down", "drag", "drag", "up", "key-down 32", "key-up 32"};
  EXPECT_EQ(input, expected) << ui::StuckReport();
  UnregisterClassW(u"ZolpRecordsInput", nullptr);
}

namespace {

// A control that, as some owner-drawn texts do, answers its background erase
// by posting itself a WM_PAINT.
int g_erases = 0, g_paints = 0;

LRESULT CALLBACK PostsPaintOnErase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) {
    ++g_erases;
    PostMessageW(hwnd, WM_PAINT, 0, 0);
    return 1;
  }
  if (msg == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

// A posted WM_PAINT with nothing to erase paints without a WM_ERASEBKGND, so
// such a control settles instead of keeping the dialog busy for ever.
TEST_F(WindowSystemTest, APaintPostedFromAnEraseSettles) {
  ASSERT_TRUE(RegisterTestClass(PostsPaintOnErase, u"ZolpPostsPaintOnErase"));
  g_erases = g_paints = 0;
  std::string error;
  ASSERT_TRUE(ui::AddScriptText("wait 50\n", &error)) << error;
  ui::PressKey(VK_ESCAPE);
  EmptyTemplate t = MakeTemplate(WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t.head, nullptr, HoldsAChild, LPARAM(u"ZolpPostsPaintOnErase")), IDCANCEL)
      << ui::StuckReport();
  EXPECT_GE(g_erases, 1);
  EXPECT_LE(g_erases, 4);
  EXPECT_LE(g_paints, 2 * g_erases + 1);
  UnregisterClassW(u"ZolpPostsPaintOnErase", nullptr);
}

namespace {

// Two pages: the second refuses to apply.
struct PageLog {
  std::vector<std::string> events;
};
PageLog g_pages;

INT_PTR CALLBACK TestPage(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, psp->lParam);
    g_pages.events.push_back("init " + std::to_string(psp->lParam));
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  LONG_PTR page = GetWindowLongPtrW(hwnd, DWLP_USER);
  UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
  if (code == PSN_APPLY) {
    g_pages.events.push_back("apply " + std::to_string(page));
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, page == 2 ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
    return TRUE;
  }
  if (code == PSN_RESET) g_pages.events.push_back("reset " + std::to_string(page));
  return FALSE;
}

}  // namespace

TEST_F(WindowSystemTest, AnApplyRefusedOnPageTwoStaysThere) {
  g_pages = {};
  EmptyTemplate t = MakeTemplate(WS_CHILD);
  PROPSHEETPAGEW pages[2] = {};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].dwFlags = PSP_DLGINDIRECT;
    pages[i].pResource = &t.head;
    pages[i].pfnDlgProc = TestPage;
    pages[i].lParam = i + 1;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.pszCaption = u"Sheet";
  header.nPages = 2;
  header.ppsp = pages;
  std::vector<std::string> beforeSecond;
  LONG_PTR shownAfterOk = 0;
  ui::Check("only the first page is made", [&] { beforeSecond = g_pages.events; });
  ui::SelectSheetPage(1);
  ui::SelectSheetPage(0);
  ui::PressSheetButton(PSBTN_OK);
  ui::Check("the sheet shows page 2",
            [&] { shownAfterOk = GetWindowLongPtrW(ui::CurrentSheetPage(), DWLP_USER); });
  ui::PressSheetButton(PSBTN_CANCEL);
  EXPECT_EQ(PropertySheetW(&header), 0);
  EXPECT_EQ(beforeSecond, std::vector<std::string>{"init 1"});
  EXPECT_EQ(shownAfterOk, 2);
  EXPECT_EQ(g_pages.events,
            (std::vector<std::string>{"init 1", "init 2", "apply 1", "apply 2", "reset 1", "reset 2"}));
  EXPECT_EQ(ui::StuckReport(), "");
}

TEST_F(WindowSystemTest, AClickOnASheetsTabShowsItsPage) {
  g_pages = {};
  EmptyTemplate t = MakeTemplate(WS_CHILD);
  const char16_t* titles[2] = {u"Basic", u"Layout"};
  PROPSHEETPAGEW pages[2] = {};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    pages[i].pResource = &t.head;
    pages[i].pfnDlgProc = TestPage;
    pages[i].pszTitle = titles[i];
    pages[i].lParam = i + 1;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.nPages = 2;
  header.ppsp = pages;
  LONG_PTR shown = 0;
  WCHAR label[16] = {};
  ui::ChooseTab(ID_PSTABCONTROL, 1);
  ui::Check("the second page shows", [&] {
    shown = GetWindowLongPtrW(ui::CurrentSheetPage(), DWLP_USER);
    TCITEMW item{TCIF_TEXT, 0, 0, label, 16, 0, 0};
    SendMessageW(GetDlgItem(ui::ModalWindow(), ID_PSTABCONTROL), TCM_GETITEMW, 1, LPARAM(&item));
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  EXPECT_EQ(PropertySheetW(&header), 0);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(std::u16string(label), u"Layout");
  EXPECT_EQ(ui::StuckReport(), "");
}

namespace {

std::vector<WORD> g_reasons;
EmptyTemplate g_pageTemplate = MakeTemplate(WS_CHILD);

LONG CALLBACK SheetCallback(PROPSHEETUI_INFO* info, LPARAM lParam) {
  g_reasons.push_back(info->Reason);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      PROPSHEETPAGEW page{};
      page.dwSize = sizeof page;
      page.dwFlags = PSP_DLGINDIRECT;
      page.pResource = &g_pageTemplate.head;
      page.pfnDlgProc = TestPage;
      page.lParam = 1;
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, LPARAM(CreatePropertySheetPageW(&page)), 0);
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam)->pTitle = const_cast<LPWSTR>(u"Printer");
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      info->Result = reinterpret_cast<SETRESULT_INFO*>(lParam)->Result;
      return 1;
    case PROPSHEETUI_REASON_DESTROY: info->Result = info->Result ? 7 : 0; return 1;
    default: return 1;
  }
}

}  // namespace

TEST_F(WindowSystemTest, TheCommonSheetRunsTheReasonsAndReturnsTheResult) {
  struct Case {
    int button;
    LONG result;
  } cases[] = {{PSBTN_OK, 7}, {PSBTN_CANCEL, 0}};
  for (const Case& c : cases) {
    g_reasons.clear();
    g_pages = {};
    ui::PressSheetButton(c.button);
    DWORD result = 99;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetCallback, 0, &result), c.result);
    EXPECT_EQ(result, DWORD(c.result));
    EXPECT_EQ(g_reasons, (std::vector<WORD>{PROPSHEETUI_REASON_INIT, PROPSHEETUI_REASON_GET_INFO_HEADER,
                                            PROPSHEETUI_REASON_SET_RESULT, PROPSHEETUI_REASON_DESTROY}));
  }
}

TEST_F(WindowSystemTest, TextScriptsAreReadLineByLine) {
  std::string error;
  EXPECT_TRUE(ui::AddScriptText(
      "# comment\nclick 1\nclick 1004 2\nkey enter\nok\napply\ncancel\npage 2\n"
      "answer yes\nwait 100\nmouse ctrl+shift+rightdouble 1004\nmouse left 10,-5\n"
      "hover 7\ntype a # b\npaste x\nkey shift+tab\nkey ctrl+v\npress 7\n"
      "key-down shift+space\nkey-up space\n",
      &error))
      << error;
  EXPECT_EQ(ui::StepsLeft(), 19u);
  // A step written wrong is quoted whole; a verb no step has is named unknown,
  // whichever reader (the choices', the file dialog's) knows the others.
  const struct {
    const char* script;
    const char* error;
  } bad[] = {
      {"click\n", "line 1: cannot read \"click\""},
      {"combo x text A4\n", "line 1: cannot read \"combo x text A4\""},
      {"file-names\n", "line 1: cannot read \"file-names\""},
      {"ok\n\nfrob 1 # a comment\n", "line 3: unknown step \"frob\""},
      {"OK\n", "line 1: unknown step \"OK\""},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ui::AddScriptText(c.script, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
  EXPECT_FALSE(ui::AddScriptText("answer maybe", &error));
  EXPECT_FALSE(ui::AddScriptText("key ctrl+f13", &error));
  EXPECT_FALSE(ui::AddScriptText("mouse middle 5", &error));
  EXPECT_FALSE(ui::AddScriptText("hover 1,x", &error));
}

namespace {

// A window that keeps the focus: losing it, it shows a message and takes
// the focus back, as a field whose check refuses what was typed.
struct KeptFocus {
  int killed = 0, set = 0;
  HWND focusWhileKilled = nullptr;
};
KeptFocus g_kept;

LRESULT CALLBACK KeepsTheFocus(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KILLFOCUS:
      ++g_kept.killed;
      g_kept.focusWhileKilled = GetFocus();
      MessageBoxW(hwnd, u"Enter a name.", u"Printer", MB_OK);
      SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS: ++g_kept.set; return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

HWND MakeChild(HWND parent, const char16_t* cls, int id) {
  return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10 + 30 * id, 60, 20, parent,
                         reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
}

// A dialog whose button takes the focus as it opens.
INT_PTR CALLBACK FocusesItsButton(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetFocus(MakeChild(hwnd, u"Button", IDOK));
    return FALSE;
  }
  return EndOnCommand(hwnd, msg, wParam, lParam);
}

}  // namespace

// The new focus is recorded before the old one is told: the message that the
// old window shows as it loses the focus, and the focus it takes back, tell
// it nothing a second time; the window it refused does not hear WM_SETFOCUS
// as the focus.
TEST_F(WindowSystemTest, AWindowThatKeepsTheFocusIsToldOnce) {
  ASSERT_TRUE(RegisterTestClass(KeepsTheFocus, u"ZolpKeepsTheFocus"));
  HWND top = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND keeper = MakeChild(top, u"ZolpKeepsTheFocus", 1), other = MakeChild(top, u"Button", 2);
  g_kept = {};
  SetFocus(keeper);
  ui::AnswerMessageBox(IDOK);
  SetFocus(other);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(g_kept.killed, 1);
  EXPECT_EQ(g_kept.focusWhileKilled, other);
  EXPECT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(GetFocus(), keeper);
  EXPECT_EQ(g_kept.set, 2);  // at first, and when it took the focus back
  DestroyWindow(top);
}

// When a message box or a modal dialog closes (by its answer, Escape or
// Alt+F4), the control that had the focus has it again; one that was
// disabled meanwhile passes it to the next Tab stop.
TEST_F(WindowSystemTest, TheFocusComesBackWhenAModalWindowCloses) {
  EmptyTemplate t = MakeTemplate(WS_POPUP | WS_CAPTION);
  HWND top = CreateDialogIndirectParamW(nullptr, &t.head, nullptr, EndOnCommand, 0);
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  HWND first = MakeChild(top, u"Button", 1), second = MakeChild(top, u"Button", 2);
  const struct {
    const char* name;
    bool box;
    UINT key;
    unsigned held;
    bool disables;
  } cases[] = {
      {"message box", true, 0, ui::kNoKeys, false},
      {"dialog by Escape", false, VK_ESCAPE, ui::kNoKeys, false},
      {"dialog by Alt+F4", false, VK_F4, ui::kAlt, false},
      {"dialog whose opener went grey", false, VK_ESCAPE, ui::kNoKeys, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    EnableWindow(second, TRUE);
    SetFocus(second);
    if (c.disables) ui::AddStep("grey the opener", [second] { EnableWindow(second, FALSE); });
    ui::Check("the focus went", [] { EXPECT_NE(GetWindowLongPtrW(GetFocus(), GWLP_ID), 2); });
    if (c.box) {
      ui::AnswerMessageBox(IDOK);
      MessageBoxW(top, u"Saved.", u"Printer", MB_OK);
    } else {
      ui::PressKeys(c.key, c.held);
      EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t.head, top, FocusesItsButton, 0), IDCANCEL);
    }
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(GetFocus(), c.disables ? first : second);
  }
  DestroyWindow(top);
}
