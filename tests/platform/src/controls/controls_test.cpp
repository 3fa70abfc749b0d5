// The standard controls and the input of the window system, as the test
// driver gives it: clicks routed through WM_NCHITTEST, keys to the focus,
// the dialog keys, typed and pasted text, and the notifications the parent
// hears.
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

// The dialog manager reads on past DLGTEMPLATE for the menu, the class and the title. A zero word
// in each place means no menu, the standard dialog class and an empty title, so the three members
// must directly follow the head. With cdit zero as well, no control is read from the template.
struct EmptyTemplate {
  DLGTEMPLATE head;
  WORD menu, cls, title;
};

// What the dialog heard: "command ID CODE", "draw ID ACTION STATE", mouse
// messages as "NAME X Y KEYS".
struct Heard {
  std::vector<std::string> events;
  // Called from WM_INITDIALOG when set. It often captures locals of the test by reference, which
  // works because the dialog is modal and those locals outlive it.
  std::function<void(HWND)> build;
  // Copies, because the structure behind lParam is only good while WM_DRAWITEM is being handled.
  // The device context in a copy must not be used afterwards.
  std::vector<DRAWITEMSTRUCT> draws;
};
// Global because the dialog procedure is a plain callback that gets no test object. SetUp clears
// it, and tests that run several dialogs clear it again for each case.
Heard g_heard;

// TRUE ends the handling of a recorded message, while FALSE leaves it to the default dialog
// handling, which the Tab, arrow and Enter tests depend on.
INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      if (g_heard.build) g_heard.build(hwnd);
      // FALSE tells the dialog manager not to set the focus itself, so a SetFocus made in `build`
      // stays in force.
      return FALSE;
    case WM_COMMAND:
      // A zero lParam means that no control sent the command. Only such an IDCANCEL closes the
      // dialog; a notification from a control with that id would be recorded like the others.
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
        EndDialog(hwnd, IDCANCEL);
        return TRUE;
      }
      g_heard.events.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
      return TRUE;
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      g_heard.draws.push_back(*d);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_CONTEXTMENU: {  // wParam is the window here, not keys
      const char* name = msg == WM_LBUTTONDOWN ? "ldown" : msg == WM_RBUTTONDBLCLK ? "rdouble"
                                                                                   : "context";
      std::string keys = msg == WM_CONTEXTMENU ? "" : " " + std::to_string(wParam);
      // The SHORT casts keep coordinates left of or above the origin negative. The Ctrl state
      // comes from GetKeyState because WM_CONTEXTMENU carries no key flags. That message gives
      // screen coordinates and the button messages give client ones; they agree here because the
      // dialog sits at the origin without a frame.
      g_heard.events.push_back(std::string(name) + " " + std::to_string(SHORT(LOWORD(lParam))) + " " +
                               std::to_string(SHORT(HIWORD(lParam))) + keys +
                               ((GetKeyState(VK_CONTROL) & 0x8000) ? " ctrl" : ""));
      return TRUE;
    }
    default: return FALSE;
  }
}

// The rectangle holds edges in the parent's client area, not a size: {10, 10, 110, 30} makes a
// control 100 wide and 20 high. For a child window the menu parameter carries the control id.
HWND Make(HWND dialog, LPCWSTR cls, LPCWSTR text, DWORD style, int id, RECT r) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         dialog, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetDriver();
    g_heard = {};
  }
  void TearDown() override {
    ui::DestroyAllWindows();
    ui::ResetDriver();
  }
  // Runs a modal dialog at the screen's origin whose controls `build` makes;
  // the steps queued before run inside it, then Escape (with no control
  // answering it) ends it.
  void Run(std::function<void(HWND)> build) {
    // Only stored here; it runs later, inside DialogBoxIndirectParamW. A queued step that uses a
    // window handle must therefore capture the variable by reference, since the handle is still
    // null when the step is queued.
    g_heard.build = std::move(build);
    EmptyTemplate t{};
    // With neither caption nor border the client area starts at the window's corner, so tests can
    // use the same numbers for client and screen points. The cx and cy below are dialog units, not
    // pixels.
    t.head.style = WS_POPUP;
    t.head.cx = 300;
    t.head.cy = 200;
    // Queued after the steps of the test, so it comes last; a step added after Run would miss the
    // dialog. The command is posted, not sent, so the step returns before the dialog closes.
    ui::Check("end", [] { PostMessageW(ui::ModalWindow(), WM_COMMAND, IDCANCEL, 0); });
    // Blocks until EndDialog. The controls are gone when it returns, which is why tests read texts
    // and states in a step and compare them after Run.
    DialogBoxIndirectParamW(nullptr, &t.head, nullptr, RecordingDialogProc, 0);
    EXPECT_EQ(ui::StuckReport(), "");
  }
  // Holds at most 255 characters and the terminator; a longer text would come back cut.
  static std::u16string Text(HWND hwnd) {
    WCHAR buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
  }
};

// Must give the same form as the WM_COMMAND branch of RecordingDialogProc, since the tests compare
// whole strings.
std::string Command(int id, int code) { return "command " + std::to_string(id) + " " + std::to_string(code); }

}  // namespace

TEST_F(ControlsTest, EditNotificationsAndLimits) {
  // The limit set by EM_LIMITTEXT binds EM_REPLACESEL but not SetWindowTextW: with a limit of 2
  // the set text "abcd" stays whole, while with 3 the inserted "abcd" becomes "abc" and EN_MAXTEXT
  // follows. Setting the text of a multi-line edit is expected to give EN_UPDATE without
  // EN_CHANGE.
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;  // on the edit (id 10), inside the dialog
    std::u16string text;
    std::vector<std::string> heard;
  } cases[] = {
      {"set text", 0, [](HWND e) { SetWindowTextW(e, u"abc"); }, u"abc", {Command(10, EN_UPDATE), Command(10, EN_CHANGE)}},
      {"set text, multi-line", ES_MULTILINE, [](HWND e) { SetWindowTextW(e, u"a\r\nb"); }, u"a\r\nb", {Command(10, EN_UPDATE)}},
      {"set text ignores the limit",
       0,
       [](HWND e) { SendMessageW(e, EM_LIMITTEXT, 2, 0); SetWindowTextW(e, u"abcd"); },
       u"abcd",
       {Command(10, EN_UPDATE), Command(10, EN_CHANGE)}},
      {"replace past the limit is cut",
       0,
       [](HWND e) { SendMessageW(e, EM_LIMITTEXT, 3, 0); SendMessageW(e, EM_REPLACESEL, 0, LPARAM(u"abcd")); },
       u"abc",
       {Command(10, EN_UPDATE), Command(10, EN_CHANGE), Command(10, EN_MAXTEXT)}},
      {"replace the selection",
       0,
       [](HWND e) {
         SetWindowTextW(e, u"hello");
         // Selects positions 1 up to but not including 4, the "ell" of "hello"; putting "ipp"
         // there gives "hippo". Setting and replacing each notify twice, hence four events.
         SendMessageW(e, EM_SETSEL, 1, 4);
         SendMessageW(e, EM_REPLACESEL, 0, LPARAM(u"ipp"));
       },
       u"hippo",
       {Command(10, EN_UPDATE), Command(10, EN_CHANGE), Command(10, EN_UPDATE), Command(10, EN_CHANGE)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_heard = {};
    HWND edit = nullptr;
    std::u16string text;
    std::vector<std::string> heard;
    ui::Check("act", [&] {
      // Drops whatever the creation of the edit caused, so only the action's own notifications
      // count.
      g_heard.events.clear();
      c.act(edit);
      text = Text(edit);
      // Copied at once, so that nothing heard while the dialog closes gets into the comparison.
      heard = g_heard.events;
    });
    Run([&](HWND d) { edit = Make(d, u"Edit", u"", c.style, 10, {10, 10, 110, 30}); });
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(heard, c.heard);
  }
}

TEST_F(ControlsTest, TypedTextKeepsTheLimitTheNumberStyleAndTheReadOnlyState) {
  struct Case {
    const char* name;
    DWORD style;
    // Zero leaves the edit's default limit alone.
    int limit;
    // A backspace removes the character before it: "ab", backspace, "c" ends as "ac".
    std::u16string typed;
    std::u16string text;
    // A refused character beeps, as the "a" in "1a2" does under ES_NUMBER. Reaching the limit is
    // expected to give EN_MAXTEXT and no beep.
    bool beeped;
    bool maxText;
  } cases[] = {
      {"plain", 0, 0, u"ab\bc", u"ac", false, false},
      {"past the limit", 0, 3, u"abcde", u"abc", false, true},
      {"digits only", ES_NUMBER, 0, u"1a2", u"12", true, false},
      {"upper case", ES_UPPERCASE, 0, u"aB", u"AB", false, false},
      {"read-only", ES_READONLY, 0, u"x", u"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The beep check below goes through the whole event log, so a beep from an earlier case must
    // not remain in it. The reset comes before this case's steps are queued.
    ui::ResetDriver();
    g_heard = {};
    HWND edit = nullptr;
    std::u16string text;
    ui::TypeText(c.typed);
    ui::Check("read", [&] { text = Text(edit); });
    Run([&](HWND d) {
      edit = Make(d, u"Edit", u"", WS_TABSTOP | c.style, 10, {10, 10, 110, 30});
      if (c.limit) SendMessageW(edit, EM_LIMITTEXT, c.limit, 0);
      SetFocus(edit);
    });
    EXPECT_EQ(text, c.text);
    bool beeped = false;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (const std::string& e : ui::EventLog()) beeped = beeped || e.rfind("beep", 0) == 0;
    EXPECT_EQ(beeped, c.beeped);
    bool maxText = false;
    for (const std::string& e : g_heard.events) maxText = maxText || e == Command(10, EN_MAXTEXT);
    EXPECT_EQ(maxText, c.maxText);
  }
}

TEST_F(ControlsTest, PasteCutAndCopyGoThroughTheClipboard) {
  HWND edit = nullptr, password = nullptr;
  std::u16string pasted, afterCut;
  WCHAR passwordChar = 0;
  ui::PasteText(u"one line\r\nsecond");
  ui::Check("cut the first word, copy the password", [&] {
    pasted = Text(edit);
    // Selects "one"; the cut leaves " line" with its leading space.
    SendMessageW(edit, EM_SETSEL, 0, 3);
    SendMessageW(edit, WM_CUT, 0, 0);
    afterCut = Text(edit);
    SetWindowTextW(password, u"secret");
    // From 0 to -1 selects the whole text, so an empty selection cannot be the reason that nothing
    // is copied.
    SendMessageW(password, EM_SETSEL, 0, -1);
    SendMessageW(password, WM_COPY, 0, 0);  // refused: a password is not handed out
    passwordChar = WCHAR(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0));
  });
  Run([&](HWND d) {
    edit = Make(d, u"Edit", u"", WS_TABSTOP, 10, {10, 10, 110, 30});
    password = Make(d, u"Edit", u"", WS_TABSTOP | ES_PASSWORD, 11, {10, 40, 110, 60});
    SetFocus(edit);
  });
  EXPECT_EQ(pasted, u"one line");  // a single-line edit takes the first line
  EXPECT_EQ(afterCut, u" line");
  EXPECT_EQ(passwordChar, u'*');
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE text = GetClipboardData(CF_TEXT);  // made from the CF_UNICODETEXT of the cut
  ASSERT_TRUE(text);
  // Still the word from the cut, which also shows that the later WM_COPY on the password edit did
  // not replace it.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "one");
  // Only unlocked, not freed: the handle belongs to the clipboard.
  GlobalUnlock(text);
  EXPECT_TRUE(CloseClipboard());
  // The clipboard is already closed, so a second close fails and sets the last error.
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), 1418u);
  EXPECT_FALSE(GetClipboardData(CF_TEXT));  // not open
  // Unlike GetClipboardData, this query does not need the clipboard to be open.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ControlsTest, AClickOnARadioButtonUnchecksItsGroup) {
  HWND r[4] = {};
  UINT checks[4] = {};
  // BM_SETCHECK sends no BN_CLICKED, so this check does not appear among the events.
  ui::Check("the fourth starts checked", [&] { SendMessageW(r[3], BM_SETCHECK, BST_CHECKED, 0); });
  ui::MouseClickOn(21);
  ui::MouseClickOn(22);
  ui::Check("read", [&] {
    for (int i = 0; i < 4; ++i) checks[i] = UINT(SendMessageW(r[i], BM_GETCHECK, 0, 0));
  });
  Run([&](HWND d) {
    // WS_GROUP on the first and the fourth makes 20 to 22 one group and 23 another. The click on
    // 22 clears 21 but cannot reach 23, which gives 0, 0, 1, 1.
    for (int i = 0; i < 4; ++i)
      r[i] = Make(d, u"Button", u"radio", BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 || i == 3 ? WS_GROUP : 0), 20 + i,
                  {10, 10 + 25 * i, 110, 30 + 25 * i});
  });
  EXPECT_EQ(std::vector<UINT>(checks, checks + 4), (std::vector<UINT>{0, 0, 1, 1}));
  EXPECT_EQ(g_heard.events, (std::vector<std::string>{Command(21, BN_CLICKED), Command(22, BN_CLICKED)}));
}

TEST_F(ControlsTest, ButtonsClickOnReleaseInsideAndCheckBoxesToggle) {
  HWND push = nullptr, box = nullptr, disabled = nullptr;
  UINT boxCheck = 9, pushedWhileHeld = 0, state = 9;
  ui::AddStep("press the push button and leave it", [&] {
    POINT c = ui::ScreenCentre(push);
    ui::QueueMouse(WM_LBUTTONDOWN, c, 0);
  });
  // A step of its own, so the queued press has been handled by the time the state is read.
  ui::Check("pushed while held", [&] { pushedWhileHeld = UINT(SendMessageW(push, BM_GETSTATE, 0, 0)); });
  ui::AddStep("release outside", [&] {
    // The point lies outside the button, whose right edge is at 90 and bottom at 35. The release
    // there lifts the button without a BN_CLICKED, so 30 is absent from the events.
    ui::QueueMouse(WM_MOUSEMOVE, {250, 150}, 0);
    ui::QueueMouse(WM_LBUTTONUP, {250, 150}, 0);
  });
  ui::MouseClickOn(31);
  ui::MouseClickOn(32);  // disabled: the click reaches the dialog
  ui::Check("read", [&] {
    boxCheck = UINT(SendMessageW(box, BM_GETCHECK, 0, 0));
    state = UINT(SendMessageW(push, BM_GETSTATE, 0, 0));
  });
  Run([&](HWND d) {
    push = Make(d, u"Button", u"Push", BS_PUSHBUTTON | WS_TABSTOP, 30, {10, 10, 90, 35});
    box = Make(d, u"Button", u"Box", BS_AUTOCHECKBOX | WS_TABSTOP, 31, {10, 50, 110, 70});
    // Its centre is x (10 + 90) / 2 = 50 and y (80 + 105) / 2 = 92 in whole numbers, the point in
    // the dialog's "ldown 50 92 1"; the final 1 is MK_LBUTTON.
    disabled = Make(d, u"Button", u"Off", BS_PUSHBUTTON | WS_DISABLED, 32, {10, 80, 90, 105});
  });
  EXPECT_EQ(pushedWhileHeld & BST_PUSHED, UINT(BST_PUSHED));
  EXPECT_EQ(boxCheck, UINT(BST_CHECKED));
  EXPECT_EQ(state & BST_PUSHED, 0u);
  EXPECT_EQ(g_heard.events, (std::vector<std::string>{Command(31, BN_CLICKED), "ldown 50 92 1"}));
}

TEST_F(ControlsTest, AnOwnerDrawnButtonIsDrawnByItsParent) {
  HWND owner = nullptr;
  size_t drawsBefore = 0;
  ui::Check("painted once", [&] {
    // Forces the first full drawing before the count is taken, so the draw caused by BM_SETSTATE
    // is the single one added after it.
    ui::PaintPending();
    drawsBefore = g_heard.draws.size();
    SendMessageW(owner, BM_SETSTATE, TRUE, 0);
  });
  Run([&](HWND d) { owner = Make(d, u"Button", u"", BS_OWNERDRAW, 40, {10, 10, 60, 40}); });
  // Has to stop the test on failure, because front() on an empty vector is undefined.
  ASSERT_GE(drawsBefore, 1u);
  const DRAWITEMSTRUCT& first = g_heard.draws.front();
  EXPECT_EQ(first.CtlType, UINT(ODT_BUTTON));
  EXPECT_EQ(first.CtlID, 40u);
  EXPECT_EQ(first.itemAction, UINT(ODA_DRAWENTIRE));
  // The item rectangle is in the button's own coordinates: 60 - 10 = 50.
  EXPECT_EQ(first.rcItem.right, 50);
  ASSERT_EQ(g_heard.draws.size(), drawsBefore + 1);
  EXPECT_EQ(g_heard.draws.back().itemAction, UINT(ODA_SELECT));
  EXPECT_EQ(g_heard.draws.back().itemState & ODS_SELECTED, UINT(ODS_SELECTED));
}

namespace {

// A window that answers a fixed hit-test code.
LRESULT CALLBACK HitAnswer(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The code is kept in the window's user data, so one class can play the transparent, the failing
  // and the ordinary window. It is zero, HTNOWHERE, until the test sets it after creation.
  if (msg == WM_NCHITTEST) return GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  if (msg == WM_LBUTTONDOWN) g_heard.events.push_back("child ldown");
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(ControlsTest, HitTestsRouteClicksThroughTransparentWindowsAndDropErrors) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HitAnswer;
  wc.lpszClassName = u"HitAnswer";
  // Must come before Run, whose `build` creates windows of this class.
  RegisterClassExW(&wc);
  HWND notifying = nullptr;
  ui::MouseClickAt({20, 20});   // a static without SS_NOTIFY: the dialog takes it
  ui::MouseClickAt({20, 60});   // a transparent window: the dialog takes it
  ui::MouseClickAt({20, 100});  // HTERROR: dropped with a beep
  ui::MouseClickAt({20, 140});  // a window of the client area
  ui::MouseClickAt({80, 140});  // a popup label over it (a tooltip): the window below takes it
  ui::MouseClickOn(54);         // a static with SS_NOTIFY
  // The point is right of the controls in the top rows, so the dialog gets the messages itself.
  // Each of the two releases brings a WM_CONTEXTMENU, hence one "context" before "rdouble" and one
  // after. The first press is a WM_RBUTTONDOWN, which the dialog procedure does not record.
  ui::MouseClickAt({150, 20}, ui::MouseClick::RightDouble, ui::kCtrl | ui::kShift);
  ui::Check("the static is found under the point", [&] {
    EXPECT_EQ(WindowFromPoint({200, 160}), notifying);
    // ChildWindowFromPoint sends no hit test, so it finds the label even though clicks pass
    // through it.
    EXPECT_EQ(ChildWindowFromPoint(GetParent(notifying), {20, 20}), GetDlgItem(GetParent(notifying), 50));
    EXPECT_EQ(ChildWindowFromPointEx(GetParent(notifying), {20, 20}, CWP_SKIPTRANSPARENT), GetParent(notifying));
  });
  Run([&](HWND d) {
    Make(d, u"Static", u"label", SS_LEFT, 50, {10, 10, 110, 30});
    HWND transparent = Make(d, u"HitAnswer", u"", 0, 51, {10, 50, 110, 70});
    SetWindowLongPtrW(transparent, GWLP_USERDATA, HTTRANSPARENT);
    HWND error = Make(d, u"HitAnswer", u"", 0, 52, {10, 90, 110, 110});
    SetWindowLongPtrW(error, GWLP_USERDATA, HTERROR);
    HWND client = Make(d, u"HitAnswer", u"", 0, 53, {10, 130, 110, 150});
    SetWindowLongPtrW(client, GWLP_USERDATA, HTCLIENT);
    notifying = Make(d, u"Static", u"notify", SS_NOTIFY, 54, {150, 150, 250, 170});
    // A popup is placed in screen coordinates, unlike the child controls, so the point is
    // converted. The tip covers x 60 to 110 and y 130 to 150, and so the click at (80, 140) but
    // not the one at (20, 140).
    POINT tip{60, 130};
    ClientToScreen(d, &tip);
    // Owned by the dialog, so it is destroyed along with it.
    CreateWindowExW(0, u"Static", u"tip", WS_POPUP | WS_VISIBLE | WS_BORDER | SS_LEFT, tip.x, tip.y, 50, 20, d, nullptr,
                    nullptr, nullptr);
  });
  EXPECT_EQ(g_heard.events,
            (std::vector<std::string>{"ldown 20 20 1", "ldown 20 60 1", "child ldown", "child ldown",
                                      Command(54, STN_CLICKED),
                                      "context 150 20 ctrl",
                                      "rdouble 150 20 " + std::to_string(MK_RBUTTON | MK_CONTROL | MK_SHIFT) + " ctrl",
                                      "context 150 20 ctrl"}));
  int beeps = 0;
  for (const std::string& e : ui::EventLog()) beeps += e.rfind("beep", 0) == 0;
  // Just the HTERROR click beeps; it also leaves no entry in the events.
  EXPECT_EQ(beeps, 1);
  // A class can be unregistered only when no window of it is left, which holds once Run has
  // returned.
  UnregisterClassW(u"HitAnswer", nullptr);
}

TEST_F(ControlsTest, TabAndArrowsMoveTheFocusInDialogOrder) {
  HWND edit = nullptr, push = nullptr, r1 = nullptr, r2 = nullptr;
  std::vector<HWND> focus;
  DWORD selStart = 9, selEnd = 9;
  UINT r2Check = 0;
  // Queues a step that records the focus at that moment. The label names the window expected
  // there, in the same order as the vector compared at the end.
  auto note = [&](const char* what) { ui::Check(what, [&] { focus.push_back(GetFocus()); }); };
  ui::PressKeys(VK_TAB, ui::kNoKeys);
  note("push");
  ui::PressKeys(VK_TAB, ui::kNoKeys);
  note("first radio");
  // An arrow moves within the group and checks the radio button it reaches, which gives the
  // BN_CLICKED of 65. Tab alone brought the focus to 64 without a click.
  ui::PressKeys(VK_DOWN, ui::kNoKeys);
  note("second radio, checked");
  ui::Check("radio", [&] { r2Check = UINT(SendMessageW(r2, BM_GETCHECK, 0, 0)); });
  // Going back from the second radio button passes over the first, which is in the same group, and
  // over the hidden button 63.
  ui::PressKeys(VK_TAB, ui::kShift);
  note("back to the push button");
  // Passes over the label, which is no tab stop. An edit reached this way has its whole text
  // selected, so "text" gives 0 to 4.
  ui::PressKeys(VK_TAB, ui::kShift);
  note("the edit, its text selected");
  ui::Check("selection", [&] { SendMessageW(edit, EM_GETSEL, WPARAM(&selStart), LPARAM(&selEnd)); });
  Run([&](HWND d) {
    edit = Make(d, u"Edit", u"text", WS_TABSTOP | WS_GROUP, 60, {10, 10, 110, 30});
    Make(d, u"Static", u"label", WS_GROUP, 61, {10, 40, 110, 60});
    push = Make(d, u"Button", u"Push", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 62, {10, 70, 90, 95});
    Make(d, u"Button", u"Hidden", BS_PUSHBUTTON | WS_TABSTOP, 63, {10, 100, 90, 120});
    ShowWindow(GetDlgItem(d, 63), SW_HIDE);
    r1 = Make(d, u"Button", u"One", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 64, {10, 130, 90, 150});
    r2 = Make(d, u"Button", u"Two", BS_AUTORADIOBUTTON, 65, {10, 160, 90, 180});
    SetFocus(edit);
  });
  EXPECT_EQ(focus, (std::vector<HWND>{push, r1, r2, push, edit}));
  // The first EN_SETFOCUS comes from SetFocus in `build`, EN_KILLFOCUS from the first Tab and the
  // last EN_SETFOCUS from the return to the edit.
  EXPECT_EQ(g_heard.events, (std::vector<std::string>{Command(60, EN_SETFOCUS), Command(60, EN_KILLFOCUS),
                                                      Command(65, BN_CLICKED), Command(60, EN_SETFOCUS)}));
  EXPECT_EQ(r2Check, UINT(BST_CHECKED));
  EXPECT_EQ(selStart, 0u);
  EXPECT_EQ(selEnd, 4u);
}

TEST_F(ControlsTest, CursorsComeFromTheSystemAndFromTheClass) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_TRUE(arrow);
  // System cursors are shared: loading one again gives the same handle. The comparison with
  // IDC_IBEAM below relies on this.
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
  EXPECT_FALSE(LoadCursorW(nullptr, MAKEINTRESOURCEW(12345)));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(arrow, &info));
  EXPECT_FALSE(info.fIcon);
  HCURSOR overEdit = nullptr;
  POINT pointer{};
  ui::HoverOn(70);
  ui::Check("the edit's cursor", [&] {
    overEdit = GetCursor();
    GetCursorPos(&pointer);
  });
  Run([&](HWND d) { Make(d, u"Edit", u"", 0, 70, {10, 10, 110, 30}); });
  EXPECT_EQ(overEdit, LoadCursorW(nullptr, IDC_IBEAM));
  // The centre of the edit: (10 + 110) / 2 = 60 and (10 + 30) / 2 = 20.
  EXPECT_EQ(pointer.x, 60);
  EXPECT_EQ(pointer.y, 20);
}

TEST_F(ControlsTest, AStaticShowsItsBitmapAndTakesItsSize) {
  HWND picture = nullptr;
  HBITMAP bitmap = CreateBitmap(8, 6, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 8, 6};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  // The bitmap must be out of this device context before the context is deleted and the control
  // draws the bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  // Starts at -1 so that the expected 0, meaning there was no earlier image, can only come from
  // the message.
  LRESULT first = -1;
  HANDLE kept = nullptr, asIcon = nullptr;
  RECT shown{};
  zolp::RgbPicture captured;
  ui::Check("set the image", [&] {
    first = SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
    kept = reinterpret_cast<HANDLE>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // The control holds a bitmap, so asking for an icon has to give null.
    asIcon = reinterpret_cast<HANDLE>(SendMessageW(picture, STM_GETIMAGE, IMAGE_ICON, 0));
    GetClientRect(picture, &shown);
    ui::CaptureWindow(GetParent(picture), captured);
  });
  Run([&](HWND d) { picture = Make(d, u"Static", u"", SS_BITMAP, 80, {20, 30, 60, 60}); });
  EXPECT_EQ(first, 0);
  EXPECT_EQ(kept, bitmap);
  EXPECT_EQ(asIcon, nullptr);
  EXPECT_EQ(shown.right, 8);
  EXPECT_EQ(shown.bottom, 6);
  // Stops the test before At reads columns that a failed or too small capture would not have.
  ASSERT_GT(captured.width, 30);
  // Created 40 by 30 at (20, 30), the control shrinks to 8 by 6 and covers x 20 to 27. So x 21 is
  // red and x 29 is not, though it lies within the original size. The captured value has red in
  // its high byte, unlike a COLORREF.
  EXPECT_EQ(captured.At(21, 31), 0xFF0000u);
  EXPECT_NE(captured.At(29, 31), 0xFF0000u);
  // Deleted only after the dialog is gone, since the control showed this very handle and the test
  // still owns it.
  DeleteObject(bitmap);
  DeleteObject(red);
}

TEST_F(ControlsTest, EnterPressesTheDefaultButtonUnlessAPushButtonHasTheFocus) {
  HWND first = nullptr, second = nullptr;
  LONG_PTR firstStyle = 0, secondStyle = 0;
  ui::Check("make the second the default", [&] {
    // Moves the default from 90 to 91, which has to show in both button styles: the first becomes
    // a plain push button and the second the default one.
    SendMessageW(GetParent(first), DM_SETDEFID, 91, 0);
    firstStyle = GetWindowLongPtrW(first, GWL_STYLE) & BS_TYPEMASK;
    secondStyle = GetWindowLongPtrW(second, GWL_STYLE) & BS_TYPEMASK;
  });
  ui::PressKeys(VK_RETURN, ui::kNoKeys);  // the focus is on the edit
  ui::Check("focus the first", [&] { SetFocus(first); });
  // Now 90 has the focus and is pressed itself, although DM_SETDEFID named 91.
  ui::PressKeys(VK_RETURN, ui::kNoKeys);
  Run([&](HWND d) {
    HWND edit = Make(d, u"Edit", u"", WS_TABSTOP, 92, {10, 70, 110, 90});
    first = Make(d, u"Button", u"One", BS_DEFPUSHBUTTON | WS_TABSTOP, 90, {10, 10, 90, 30});
    second = Make(d, u"Button", u"Two", BS_PUSHBUTTON | WS_TABSTOP, 91, {10, 40, 90, 60});
    SetFocus(edit);
  });
  EXPECT_EQ(firstStyle, BS_PUSHBUTTON);
  EXPECT_EQ(secondStyle, BS_DEFPUSHBUTTON);
  std::vector<std::string> commands;
  // Keeps the commands of the controls numbered in the nineties, without the focus notifications
  // of the edit, which depend on how the focus moves and not on Enter.
  for (const std::string& e : g_heard.events)
    if (e.rfind("command 9", 0) == 0 && e != Command(92, EN_SETFOCUS) && e != Command(92, EN_KILLFOCUS))
      commands.push_back(e);
  EXPECT_EQ(commands, (std::vector<std::string>{Command(91, BN_CLICKED), Command(90, BN_CLICKED)}));
}
