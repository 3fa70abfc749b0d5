// The list and bar controls and popup menus as a user meets them: what
// messages tell the parent, what the user's steps do, and what a message
// from the program does without telling anyone.
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

// What the parent was told, one line each.
std::vector<std::string>& Told() {
  static std::vector<std::string> told;
  return told;
}

// Makes the controls of the next dialog. Recorder is a plain function and can capture nothing, so
// a test hands its work over through this static and Recorder runs it during WM_INITDIALOG.
std::function<void(HWND)>& Build() {
  static std::function<void(HWND)> build;
  return build;
}

// Answers to notifications that ask (TCN_SELCHANGING, LVN_ITEMCHANGING, ...).
LRESULT& Answer() {
  static LRESULT answer = 0;
  return answer;
}

// What a click on button 600 does (opening a popup menu).
std::function<void(HWND)>& OnButton() {
  static std::function<void(HWND)> action;
  return action;
}

// The brush Recorder returns for WM_CTLCOLORLISTBOX. While it is null the answer is 0, which a
// dialog procedure uses to say "not handled", and the list keeps its default colours.
HBRUSH& ListBrush() {
  static HBRUSH brush = nullptr;
  return brush;
}

// The dialog procedure behind the tests' dialogs. It turns messages from the controls into lines
// of text in Told(), which the tests compare with the lines they expect. Numbers are printed raw,
// so the expected lines hold the numeric values of the notification codes.
INT_PTR CALLBACK Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto add = [](std::string s) { Told().push_back(std::move(s)); };
  switch (msg) {
    case WM_INITDIALOG:
      // RunDialog ends its script with a click on this button, so it has to exist whatever Build()
      // makes.
      CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE, 230, 170, 60, 20, hwnd, reinterpret_cast<HMENU>(IDOK),
                      nullptr, nullptr);
      if (Build()) Build()(hwnd);
      return TRUE;
    case WM_COMMAND:
      // Handled without being recorded, so a click on button 600 leaves no line in Told().
      if (LOWORD(wParam) == 600 && OnButton()) {
        OnButton()(hwnd);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      // The line holds the control's id and then its notification code: "command 100 3" is
      // CBN_SETFOCUS from control 100. A menu choice arrives with 0 as its code.
      add("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
      return TRUE;
    case WM_NOTIFY: {
      auto* h = reinterpret_cast<NMHDR*>(lParam);
      // Codes of the common controls are negative numbers kept in an unsigned field; the cast
      // prints them with their sign, as the expected lines do.
      std::string line = "notify " + std::to_string(h->idFrom) + " " + std::to_string(int(h->code));
      if (h->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
        line += " row " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + "->" + std::to_string(nm->uNewState);
      }
      if (h->code == TVN_SELCHANGEDW) line += " action " + std::to_string(reinterpret_cast<NMTREEVIEWW*>(lParam)->action);
      add(line);
      // A dialog procedure's own return value says only that the message was handled. The answer
      // the control reads has to be stored in DWLP_MSGRESULT before returning TRUE.
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, Answer());
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      add(std::string(msg == WM_HSCROLL ? "hscroll " : "vscroll ") + std::to_string(LOWORD(wParam)) + " " +
          std::to_string(SHORT(HIWORD(wParam))));
      return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // A combo box asks about its closed field with item -1, held in an unsigned field; the cast
      // brings the -1 back.
      add("measure " + std::to_string(m->CtlID) + " " + std::to_string(int(m->itemID)));
      // The tests of owner-drawn lists count on 18: a list 54 high shows three rows, and the
      // second row starts at 18.
      m->itemHeight = 18;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      add("draw " + std::to_string(d->CtlID) + " item " + std::to_string(int(d->itemID)) + " state " +
          std::to_string(d->itemState) + " data " + std::to_string(d->itemData));
      return TRUE;
    }
    case WM_CTLCOLORLISTBOX: return INT_PTR(ListBrush());
    default: return FALSE;
  }
}

// The three words that must follow a DLGTEMPLATE in memory: menu, window class and title. Left at
// zero they mean no menu, the standard dialog class and an empty title. The header counts no
// controls, so nothing else has to follow.
struct DialogTemplate {
  DLGTEMPLATE head;
  WORD menu, cls, title;
};

// The fixture shared by the control tests. A test queues the user's steps, then calls RunDialog,
// which builds the controls, lets the script act on them and returns when OK is clicked; what the
// parent heard is then in Told(). Tests that need no user take a modeless Parent() and send
// messages directly. Tests that loop over cases call SetUp() again for each case, before they
// queue steps or set Answer(), so that nothing carries over from the case before.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetDriver();
    Told().clear();
    Answer() = 0;
    ListBrush() = nullptr;
  }
  void TearDown() override {
    // These functions may hold references to locals of a test body that has already returned, so
    // they are dropped before the windows are destroyed.
    Build() = nullptr;
    OnButton() = nullptr;
    ui::DestroyAllWindows();
    ui::ResetDriver();
  }
  // Runs a modal dialog whose controls `build` makes, with the script
  // steps added before; the steps' failures fail the test.
  void RunDialog(std::function<void(HWND)> build) {
    Build() = std::move(build);
    // Queued after the test's own steps, so the dialog stays open until those have run. The click
    // is also what makes the call below return IDOK.
    ui::Click(IDOK);
    DialogTemplate t{{WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 300, 200}, 0, 0, 0};
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t.head, nullptr, Recorder, 0), IDOK);
    EXPECT_EQ(ui::StuckReport(), "");
    for (const std::string& e : ui::EventLog()) EXPECT_EQ(e.find("step failed"), std::string::npos) << e;
  }
  // A modeless parent for controls that need no user.
  HWND Parent() {
    // WS_VISIBLE is needed here, because a modeless dialog is not shown by its creation alone,
    // whereas a modal one is shown by the call that runs it.
    DialogTemplate t{{WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 300, 200}, 0, 0, 0};
    return CreateDialogIndirectParamW(nullptr, &t.head, nullptr, Recorder, 0);
  }
  // The rectangle gives edges, not a size: {10, 10, 110, 110} makes a control 100 wide and 100
  // high.
  static HWND Make(HWND parent, const char16_t* cls, DWORD style, int id, RECT r) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
  }
  // Returns the recorded lines that begin with the prefix, in the order they came. It compares
  // plain text, so "command 5" matches the ids 501, 502 and 503 alike.
  static std::vector<std::string> Matching(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : Told())
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
};

using Lines = std::vector<std::string>;

// Items 0, 1 and 2 are Letter, Legal and A4 with the data 10, 20 and 30. The height of 100 is that
// of the dropped list, not of the closed field.
HWND MakeCombo(HWND dialog, DWORD style = CBS_DROPDOWNLIST) {
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 100, dialog,
                               reinterpret_cast<HMENU>(UINT_PTR(100)), nullptr, nullptr);
  for (auto [text, data] : {std::pair{u"Letter", 10}, {u"Legal", 20}, {u"A4", 30}}) {
    LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text));
    // The data goes to the index CB_ADDSTRING returned, so it stays with its text wherever the
    // item was placed.
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(i), data);
  }
  return combo;
}

}  // namespace

TEST_F(ControlTest, ComboTellsOnlyTheUsersChoice) {
  // Focus, drop, the choice, close, the change; the focus leaves for OK.
  const Lines userChoice = {"command 100 3", "command 100 7", "command 100 9", "command 100 8", "command 100 1",
                            "command 100 4"};
  // The same choice is named in two ways: by text, where A4 is item 2, and by data, where 20
  // belongs to Legal, item 1.
  struct Case {
    const char* script;
    int chosen;
  } cases[] = {{"combo 100 text A4", 2}, {"combo 100 data 20", 1}};
  for (const Case& c : cases) {
    SetUp();
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.script, &error)) << error;
    int chosen = -1;
    LRESULT setBySelf = 0;
    // Queued behind the choice and ahead of the click on OK, so it reads the selection while the
    // dialog still exists.
    ui::Check("selection", [&] { chosen = int(SendDlgItemMessageW(ui::ModalWindow(), 100, CB_GETCURSEL, 0, 0)); });
    RunDialog([&](HWND dialog) {
      // The program's own selection, made before the user's steps. Had it told the parent, an
      // extra "command 100 1" would stand at the head of the recorded lines.
      HWND combo = MakeCombo(dialog);
      setBySelf = SendMessageW(combo, CB_SETCURSEL, 0, 0);
    });
    EXPECT_EQ(setBySelf, 0);
    EXPECT_EQ(Matching("command 100"), userChoice) << c.script;  // none from CB_SETCURSEL
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST_F(ControlTest, ComboKeepsItemsDataAndDroppedRectangle) {
  HWND dialog = Parent();
  HWND combo = MakeCombo(dialog);
  WCHAR text[16] = {};
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  // A start of -1 searches from the first item.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"legal")), 1);  // case folded
  // "Le" begins both Letter and Legal; the search stops at the first, item 0.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, WPARAM(-1), LPARAM(u"Le")), 0);
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"A")), 2);
  EXPECT_EQ(GetWindowTextW(combo, text, 16), 2);
  EXPECT_EQ(std::u16string(text), u"A4");
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 30);
  // Returns the count that remains, 2. A4 moves from index 2 to 1.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);  // the selection moved with its item
  // An index past the end reports an error and also clears the selection, as the next line shows.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 7, LPARAM(text)), CB_ERR);
  // The window is as high as its field; the dropped rectangle is as made.
  RECT window{}, dropped{};
  GetWindowRect(combo, &window);
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
  EXPECT_LT(window.bottom - window.top, 100);
  EXPECT_EQ(dropped.top, window.top);
  EXPECT_EQ(dropped.bottom - dropped.top, 100);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  // Dropping and closing the list by message does tell the parent, 7 for the drop and 8 for the
  // close. The selections made by message above left no line.
  EXPECT_EQ(Matching("command 100"), (Lines{"command 100 7", "command 100 8"}));
}

TEST_F(ControlTest, OwnerDrawnComboDrawsItsClosedField) {
  HWND dialog = Parent();
  HWND combo = MakeCombo(dialog, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  // With a fixed item height the combo asks twice while it is being created, for the field (-1)
  // and for the items (0), and not again as items are added.
  EXPECT_EQ(Matching("measure"), (Lines{"measure 100 -1", "measure 100 0"}));
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0), 18);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  // Forgets the lines so far, so that the comparison sees just what this repaint draws.
  Told().clear();
  ui::PaintPending();
  EXPECT_EQ(Matching("draw"), (Lines{"draw 100 item 1 state " + std::to_string(ODS_COMBOBOXEDIT) + " data 20"}));
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Told().clear();
  ui::PaintPending();
  // The dropped list draws every item, the selected one highlighted.
  Lines drawn = Matching("draw");
  ASSERT_EQ(drawn.size(), 4u);  // the field again, and the three items
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "draw 100 item 1 state " + std::to_string(ODS_SELECTED | ODS_FOCUS) + " data 20"),
            drawn.end());
}

TEST_F(ControlTest, ListBoxTellsTheUsersClicksAndPaintsTheParentsBrush) {
  HBRUSH green = CreateSolidBrush(RGB(0x40, 0x80, 0x40));
  ListBrush() = green;
  // The last argument asks for a double click, which adds code 2 after the change.
  ui::ChooseListText(200, u"two", true);
  int top = -1;
  ui::Check("picture", [&] {
    zolp::RgbPicture picture;
    HWND list = GetDlgItem(ui::ModalWindow(), 200);
    ASSERT_TRUE(ui::CaptureWindow(ui::ModalWindow(), picture));
    RECT r{};
    GetWindowRect(list, &r);
    RECT d{};
    GetWindowRect(ui::ModalWindow(), &d);
    // Both rectangles are in screen coordinates, so the dialog's corner is subtracted to reach the
    // picture's. Three short items leave the bottom right of a list 100 high empty, and the
    // parent's brush shows there. Red and blue are equal in this colour, so the order of the
    // channels makes no difference.
    EXPECT_EQ(picture.At(r.right - d.left - 3, r.bottom - d.top - 3), 0x408040u);  // below the items
    top = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  });
  LRESULT setBySelf = 0;
  RunDialog([&](HWND dialog) {
    HWND list = Make(dialog, u"ListBox", LBS_NOTIFY, 200, {10, 10, 110, 110});
    for (const char16_t* t : {u"one", u"two", u"three"}) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(t));
    setBySelf = SendMessageW(list, LB_SETCURSEL, 0, 0);
  });
  EXPECT_EQ(setBySelf, 0);
  // Focus, change, double click; the focus leaves for OK.
  EXPECT_EQ(Matching("command 200"), (Lines{"command 200 4", "command 200 1", "command 200 2", "command 200 5"}));
  EXPECT_EQ(top, 0);
  DeleteObject(green);
}

TEST_F(ControlTest, ListBoxGeometryAgreesWithItself) {
  HWND dialog = Parent();
  // Without LBS_HASSTRINGS the list keeps the value passed for each item instead of a text. At 18
  // a row, a height of 54 shows exactly three.
  HWND list = Make(dialog, u"ListBox", LBS_OWNERDRAWFIXED, 200, {0, 0, 100, 54});
  EXPECT_EQ(Matching("measure"), (Lines{"measure 200 0"}));
  for (ULONG_PTR data = 1; data <= 6; ++data) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(data));  // items are data
  // In a list without strings the search compares the value itself. The data runs from 1 to 6, so
  // 4 is at index 3.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), 4), 3);
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 2, 0), 0);
  RECT r{};
  ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, 3, LPARAM(&r)), 1);
  // Item 2 is at the top, so item 3 is one row down: 1 * 18.
  EXPECT_EQ(r.top, 18);
  // 20 / 18 is row 1, and the top item 2 plus 1 gives 3.
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELONG(5, 20)), 3);
  // The low word is the nearest item, 5, and the high word is 1 because the point is outside the
  // list.
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELONG(5, 500)), MAKELONG(5, 1));  // outside: the last item
  Told().clear();
  ui::PaintPending();
  // From top item 2 the three rows show items 2 to 4. The data is the index plus 1.
  EXPECT_EQ(Matching("draw"), (Lines{"draw 200 item 2 state 0 data 3", "draw 200 item 3 state 0 data 4",
                                     "draw 200 item 4 state 0 data 5"}));
}

TEST_F(ControlTest, MultiColumnListBoxRunsItsItemsAcross) {
  HWND dialog = Parent();
  // One row of icon cells, as a list of pictures has.
  HWND list = Make(dialog, u"ListBox", LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN, 200, {0, 0, 200, 18});
  // A width of 200 holds three whole columns of 60, and the height of 18 a single row, so
  // scrolling by one item moves one column.
  SendMessageW(list, LB_SETCOLUMNWIDTH, 60, 0);
  for (ULONG_PTR data = 1; data <= 6; ++data) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(data));
  SendMessageW(list, LB_SETTOPINDEX, 2, 0);
  RECT r{};
  SendMessageW(list, LB_GETITEMRECT, 3, LPARAM(&r));
  // Item 3 is one column to the right of the top item 2.
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 0);
  // 130 / 60 is column 2, and 2 more than the top item is 4.
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELONG(130, 5)), 4);
  SendMessageW(list, LB_SETCURSEL, 5, 0);  // beyond the three cells shown: it scrolls
  // The list scrolls no further than it must: with three whole cells, item 5 is in view once item
  // 3 leads.
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);
}

// Twenty text items in a list that shows seven whole: item 0 is chosen
// first (which gives the list the focus), then the case's steps.
TEST_F(ControlTest, ListBoxScrollsByItsBarTheWheelAndTheKeys) {
  // A page of the bar is seven rows and a notch of the wheel three. The end puts item 13 on top,
  // 20 - 7. Page keys go first to the edge of the view and then six rows on: from item 0 to 6,
  // then to 12, which needs item 6 on top. From item 19, with 13 on top, page up goes to 13. Seven
  // steps down select item 7, and the view follows by one.
  struct Case {
    const char* script;
    int top, selected;  // -1: the top a page of the end gives
  } cases[] = {
      {"", 0, 0},
      {"scroll 200 line-down", 1, 0},
      {"scroll 200 line-down\nscroll 200 line-down\nscroll 200 line-up", 1, 0},
      {"scroll 200 page-down", 7, 0},
      {"scroll 200 page-down\nscroll 200 page-down\nscroll 200 line-down", -1, 0},  // stops at the end
      {"scroll 200 page-down\nscroll 200 page-up", 0, 0},
      {"scroll 200 thumb 5", 5, 0},
      {"scroll 200 thumb 40", -1, 0},
      {"wheel 200 -1", 3, 0},
      {"wheel 200 -2\nwheel 200 1", 3, 0},
      {"wheel 200 -9", -1, 0},
      {"wheel 200 4", 0, 0},
      // The keys move the selection and keep it in view.
      {"key end", -1, 19},
      {"key pagedown", 0, 6},
      {"key pagedown\nkey pagedown", 6, 12},
      {"key end\nkey home", 0, 0},
      {"key end\nkey pageup", -1, 13},
      {"key down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down", 1, 7},
      // A choice out of sight: scrolled to first, then clicked.
      {"list 200 text item 15", -1, 15},
  };
  for (const Case& c : cases) {
    SetUp();
    int top = -2, selected = -2, shown = 0;
    ui::ChooseListText(200, u"item 0");
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.script, &error)) << error;
    ui::Check("where", [&] {
      HWND list = GetDlgItem(ui::ModalWindow(), 200);
      top = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
      selected = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
      RECT client{};
      GetClientRect(list, &client);
      // The 2 is the border that was added to the height when the list was sized. The half row
      // left over is dropped by the division, so 7 remains.
      shown = int(client.bottom - 2) / int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    });
    RunDialog([](HWND dialog) {
      // Made without height at first, because the height of a row can be asked only once the list
      // exists.
      HWND list = Make(dialog, u"ListBox", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 200, {10, 10, 150, 10});
      int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
      // Seven and a half rows: the half row must not count as a row shown, or the page and the
      // last top position would be wrong.
      SetWindowPos(list, nullptr, 0, 0, 140, 7 * height + height / 2 + 2, SWP_NOMOVE | SWP_NOZORDER);
      for (int i = 0; i < 20; ++i) {
        std::u16string text = u"item ";
        for (char digit : std::to_string(i)) text += char16_t(digit);
        SendMessageW(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
      }
    });
    ASSERT_EQ(shown, 7) << c.script;
    EXPECT_EQ(top, c.top < 0 ? 20 - shown : c.top) << c.script;
    EXPECT_EQ(selected, c.selected) << c.script;
    // The list's own bar tells its parent nothing.
    EXPECT_EQ(Matching("vscroll"), Lines{}) << c.script;
  }
}

TEST_F(ControlTest, ListBoxDrawsItsBarOnlyWhileItsItemsDoNotFit) {
  HWND dialog = Parent();
  HWND list = Make(dialog, u"ListBox", WS_VSCROLL | WS_BORDER, 200, {10, 10, 150, 100});
  HWND plain = Make(dialog, u"ListBox", WS_BORDER, 201, {160, 10, 290, 100});
  // Takes a fresh picture at each call, so it sees the list as it is after the latest messages.
  auto barPixel = [&](HWND which) {
    zolp::RgbPicture picture;
    EXPECT_TRUE(ui::CaptureWindow(dialog, picture));
    RECT r{}, d{};
    GetWindowRect(which, &r);
    GetWindowRect(dialog, &d);
    // Beside the first row, just inside the right border.
    return picture.At(r.right - d.left - 4, r.top - d.top + 5);
  };
  // The right edge of item 0 tells how much width the rows have, and so whether the bar has taken
  // its strip.
  auto lastRight = [&](HWND which) {
    RECT r{};
    SendMessageW(which, LB_GETITEMRECT, 0, LPARAM(&r));
    return r.right;
  };
  const uint32_t white = 0xFFFFFFu;
  SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"one"));
  SendMessageW(plain, LB_ADDSTRING, 0, LPARAM(u"one"));
  EXPECT_EQ(barPixel(list), white);  // everything fits: no bar
  // The list is 140 wide and its right border takes one pixel. The plain list below is 130 wide
  // and gives 129 in the same way.
  EXPECT_EQ(lastRight(list), 139);
  for (int i = 0; i < 30; ++i) {
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"more"));
    SendMessageW(plain, LB_ADDSTRING, 0, LPARAM(u"more"));
  }
  EXPECT_NE(barPixel(list), white);
  EXPECT_EQ(lastRight(list), 139 - GetSystemMetrics(SM_CXVSCROLL));  // the items leave the bar its strip
  EXPECT_EQ(barPixel(plain), white);                                 // a list without WS_VSCROLL draws none
  EXPECT_EQ(lastRight(plain), 129);
  // Scrolled down before it is emptied: if the old top stayed, the single new item would be out of
  // view.
  SendMessageW(list, LB_SETTOPINDEX, 29, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"alone"));
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(barPixel(list), white);
}

TEST_F(ControlTest, MultiColumnListBoxScrollsAcrossByWholeColumns) {
  int top = -1;
  // Traced with two items to a column: the steps down move the top to 2 and 4, the wheel goes back
  // and stops at 0, and the page down moves three columns on, to 6.
  ui::Scroll(200, ui::ScrollPart::LineDown);
  ui::Scroll(200, ui::ScrollPart::LineDown);
  ui::TurnWheelOn(200, 1);  // three columns back, as far as the first
  ui::Scroll(200, ui::ScrollPart::PageDown);
  ui::Check("top", [&] { top = int(SendMessageW(GetDlgItem(ui::ModalWindow(), 200), LB_GETTOPINDEX, 0, 0)); });
  RunDialog([](HWND dialog) {
    // Two rows of 18 over the bar, three cells of 60 across.
    HWND list = Make(dialog, u"ListBox", LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | WS_HSCROLL, 200,
                     {0, 0, 180, 36 + GetSystemMetrics(SM_CYHSCROLL)});
    SendMessageW(list, LB_SETCOLUMNWIDTH, 60, 0);
    for (ULONG_PTR data = 1; data <= 13; ++data) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(data));
  });
  EXPECT_EQ(top, 6);  // the page: three columns of two
  EXPECT_EQ(Matching("hscroll"), Lines{});
}

TEST_F(ControlTest, ListViewScrollsItsRowsAndKeepsTheFocusedOneInView) {
  // Twelve rows with five in view, so the top goes no further than 12 - 5 = 7. A notch of the
  // wheel is three rows. From row 4, the last in view, page down moves the focus four rows to 8,
  // and two steps down bring it to 10; rows 6 to 10 are then shown.
  struct Case {
    const char* script;
    int top;
  } cases[] = {
      {"scroll 900 line-down", 1},
      {"scroll 900 page-down", 5},
      {"scroll 900 thumb 99", 7},
      {"wheel 900 -1", 3},
      {"row 900 4\nkey pagedown\nkey down\nkey down", 6},
      {"row 900 4\nkey end\nkey home", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    int top = -1, perPage = 0;
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.script, &error)) << error;
    ui::Check("top", [&] {
      HWND list = GetDlgItem(ui::ModalWindow(), 900);
      top = int(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
      perPage = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    });
    RunDialog([](HWND dialog) {
      HWND list = Make(dialog, WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | WS_BORDER, 900, {0, 0, 250, 10});
      LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<LPWSTR>(u"Tray"), 0, 0, 0, 0, 0, 0, 0};
      SendMessageW(list, LVM_INSERTCOLUMNW, 0, LPARAM(&column));
      for (int i = 0; i < 12; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(u"tray");
        SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
      }
      RECT row{};
      // LVM_GETITEMRECT reads from the left field which rectangle is wanted, so it has to be
      // filled in before the message is sent.
      row.left = LVIR_BOUNDS;
      // Row 0 starts below the header, so its top is the height the header takes.
      SendMessageW(list, LVM_GETITEMRECT, 0, LPARAM(&row));
      // The header and five rows.
      SetWindowPos(list, nullptr, 0, 0, 250, row.top + 5 * (row.bottom - row.top) + 2, SWP_NOMOVE | SWP_NOZORDER);
    });
    ASSERT_EQ(perPage, 5) << c.script;
    EXPECT_EQ(top, c.top) << c.script;
  }
}

// Thirty lines in a read-only multi-line edit that shows five whole: its
// bar, the wheel and the keys scroll them, never past the last line.
TEST_F(ControlTest, AMultiLineEditScrollsItsLines) {
  // There are 31 lines with five in view, so the last first line is 26. In this read-only edit the
  // keys move the view: page down and down give 5 + 1 = 6, end and up give 26 - 1 = 25.
  struct Case {
    const char* script;
    int first;  // -1: the last line at the bottom
  } cases[] = {
      {"", 0},
      {"scroll 500 line-down\nscroll 500 line-down", 2},
      {"scroll 500 page-down", 5},
      {"scroll 500 thumb 99", -1},
      {"wheel 500 -2", 6},
      {"mouse left 500\nkey pagedown\nkey down", 6},
      {"mouse left 500\nkey end\nkey up", 25},
  };
  for (const Case& c : cases) {
    SetUp();
    int first = -2, shown = 0, last = -2;
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.script, &error)) << error;
    ui::Check("where", [&] {
      HWND edit = GetDlgItem(ui::ModalWindow(), 500);
      // Has to be read before EM_LINESCROLL is sent further down, since that moves the view.
      first = int(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
      TEXTMETRICW tm{};
      HDC hdc = GetDC(edit);
      GetTextMetricsW(hdc, &tm);
      ReleaseDC(edit, hdc);
      RECT client{};
      GetClientRect(edit, &client);
      // The 6 is the same allowance that was added to the height when the edit was sized; the half
      // line left over is dropped.
      shown = int(client.bottom - 6) / int(tm.tmHeight);
      // The program scrolls too, as far as the last line.
      SendMessageW(edit, EM_LINESCROLL, 0, 1000);
      last = int(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    });
    RunDialog([](HWND dialog) {
      HWND edit = Make(dialog, u"Edit", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 500, {10, 10, 200, 20});
      HDC hdc = GetDC(edit);
      TEXTMETRICW tm{};
      GetTextMetricsW(hdc, &tm);
      ReleaseDC(edit, hdc);
      SetWindowPos(edit, nullptr, 0, 0, 190, 5 * tm.tmHeight + tm.tmHeight / 2 + 6, SWP_NOMOVE | SWP_NOZORDER);
      std::u16string text;
      // Thirty lines that end in a break, plus "end" without one, make 31.
      for (int i = 0; i < 30; ++i) text += u"line\r\n";
      text += u"end";
      SetWindowTextW(edit, text.c_str());
    });
    ASSERT_EQ(shown, 5) << c.script;
    EXPECT_EQ(first, c.first < 0 ? 31 - shown : c.first) << c.script;
    EXPECT_EQ(last, 31 - shown) << c.script;
  }
}

TEST_F(ControlTest, ScrollBarClicksEndWithEndScroll) {
  // Each line holds the scroll code and the position. The position is sent with the thumb codes, 5
  // while dragging and 4 at the drop, and is 0 otherwise. In the held case the press gives the
  // first click and the waits two more, before the release sends 8.
  struct Case {
    const char* script;
    Lines told;
  } cases[] = {
      {"scroll 300 line-down", {"vscroll 1 0", "vscroll 8 0"}},
      {"scroll 300 line-up", {"vscroll 0 0", "vscroll 8 0"}},
      {"scroll 300 page-down", {"vscroll 3 0", "vscroll 8 0"}},
      {"scroll 300 page-up", {"vscroll 2 0", "vscroll 8 0"}},
      {"scroll 300 thumb 80", {"vscroll 5 80", "vscroll 4 80", "vscroll 8 0"}},
      // Held: the virtual clock repeats the click until the release.
      {"scroll-hold 300 line-down\nwait 400\nwait 50\nrelease", {"vscroll 1 0", "vscroll 1 0", "vscroll 1 0", "vscroll 8 0"}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.script, &error)) << error;
    RunDialog([](HWND dialog) {
      HWND bar = Make(dialog, u"ScrollBar", SBS_VERT, 300, {10, 10, 27, 210});
      // Range 0 to 109 with a page of 10 lets the thumb reach 109 - 10 + 1 = 100, so a drag to 80
      // is within bounds.
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 109, 10, 50, 0};
      SetScrollInfo(bar, SB_CTL, &si, TRUE);
    });
    // Compares everything the parent heard, so an unexpected message of another kind would fail
    // the case too.
    EXPECT_EQ(Told(), c.told) << c.script;
  }
}

TEST_F(ControlTest, ScrollBarKeepsItsValuesAndArrows) {
  HWND dialog = Parent();
  HWND bar = Make(dialog, u"ScrollBar", SBS_HORZ, 300, {0, 0, 200, 17});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
  EXPECT_EQ(si.nMax, 0);  // a control starts with an empty range
  SetScrollRange(bar, SB_CTL, 10, 20, FALSE);
  // Returns the position before the call. Setting the range 10 to 20 had already pulled it up from
  // 0 to 10, and 99 is cut to 20.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 10);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  si = {sizeof si, SIF_PAGE, 0, 0, 5, 0, 0};
  // 20 - 5 + 1 = 16. The page limits the position but leaves the range as it was, which the next
  // lines check.
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 16);  // the last position a page can show
  int lo = 0, hi = 0;
  EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  EXPECT_FALSE(SetScrollPos(bar, SB_VERT, 1, FALSE));  // a window's own bars are not kept here
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_RIGHT));
  EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_RIGHT));  // already so
}

TEST_F(ControlTest, DisabledArrowsTakeNoClicks) {
  // This step aims at the disabled arrow and must leave no trace; the two lines expected at the
  // end both come from the step up.
  ui::Scroll(300, ui::ScrollPart::LineDown);
  ui::Scroll(300, ui::ScrollPart::LineUp);
  RunDialog([](HWND dialog) {
    HWND bar = Make(dialog, u"ScrollBar", SBS_HORZ, 300, {10, 10, 210, 27});
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    EnableScrollBar(bar, SB_CTL, ESB_DISABLE_RIGHT);
  });
  EXPECT_EQ(Told(), (Lines{"hscroll 0 0", "hscroll 8 0"}));
}

TEST_F(ControlTest, TrackbarMovesItselfAndTellsTheParent) {
  // Unlike the scroll bar, the trackbar moves first and sends its new position with the paging
  // codes as well: 10 + 20 = 30, and 10 - 20 stops at 0.
  struct Case {
    const char* script;
    Lines told;
    int pos;
  } cases[] = {
      {"scroll 400 page-down", {"hscroll 3 30", "hscroll 8 30"}, 30},
      {"scroll 400 page-up", {"hscroll 2 0", "hscroll 8 0"}, 0},
      {"scroll 400 thumb 70", {"hscroll 5 70", "hscroll 4 70", "hscroll 8 70"}, 70},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string error;
    ASSERT_TRUE(ui::AddScriptText(c.script, &error)) << error;
    int pos = -1;
    ui::Check("position", [&] { pos = int(SendDlgItemMessageW(ui::ModalWindow(), 400, TBM_GETPOS, 0, 0)); });
    RunDialog([](HWND dialog) {
      HWND bar = Make(dialog, TRACKBAR_CLASSW, TBS_AUTOTICKS, 400, {10, 10, 226, 40});
      SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELONG(0, 100));
      SendMessageW(bar, TBM_SETPAGESIZE, 0, 20);
      SendMessageW(bar, TBM_SETPOS, TRUE, 10);
    });
    EXPECT_EQ(Told(), c.told) << c.script;
    EXPECT_EQ(pos, c.pos) << c.script;
  }
}

namespace {

// The last insertion goes in at position 1, so the final order is One, Three (checked), the
// separator, Two (greyed).
HMENU MakeMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 501, u"&One");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 502, u"Two");
  MENUITEMINFOW info{sizeof info, MIIM_ID | MIIM_STRING | MIIM_STATE, 0, MFS_CHECKED, 503, nullptr, nullptr, nullptr,
                     0, const_cast<LPWSTR>(u"Three"), 0, nullptr};
  InsertMenuItemW(menu, 1, TRUE, &info);
  return menu;
}

}  // namespace

TEST_F(ControlTest, PopupMenuWaitsForTheScriptsChoice) {
  // With TPM_RETURNCMD the chosen id is the return value, 0 if the menu was dismissed, and the
  // owner gets no command. Without it the call returns TRUE and the id goes to the owner. The
  // script's "One" finds the item "&One", so the mnemonic mark is not part of the name.
  struct Case {
    const char* script;
    UINT flags;
    BOOL result;
    Lines told;
  } cases[] = {
      {"menu text One", TPM_RETURNCMD, 501, {}},
      {"menu 503", TPM_RETURNCMD, 503, {}},
      {"menu 503", TPM_RIGHTBUTTON, TRUE, {"command 503 0"}},  // posted to the owner
      {"menu dismiss", TPM_RETURNCMD, 0, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string error;
    // The click has to come first: it opens the menu that the second step chooses from.
    ASSERT_TRUE(ui::AddScriptText(std::string("click 600\n") + c.script, &error)) << error;
    BOOL result = -1;
    HMENU menu = MakeMenu();
    // TrackPopupMenu returns only when the menu closes, so the script goes on while this call,
    // made from the button's command, is still running.
    OnButton() = [&](HWND dialog) { result = TrackPopupMenu(menu, c.flags, 20, 20, 0, dialog, nullptr); };
    RunDialog([](HWND dialog) {
      CreateWindowExW(0, u"Button", u"menu", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, dialog, reinterpret_cast<HMENU>(600),
                      nullptr, nullptr);
    });
    EXPECT_EQ(result, c.result) << c.script;
    EXPECT_EQ(Matching("command 5"), c.told) << c.script;
    DestroyMenu(menu);
  }
}

TEST_F(ControlTest, MenuItemsChangeTheirStates) {
  HMENU menu = MakeMenu();
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 1), 503u);
  // CheckMenuItem and EnableMenuItem return the state the item had before the call; an unknown id
  // gives -1.
  EXPECT_EQ(CheckMenuItem(menu, 503, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(GetMenuState(menu, 503, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(EnableMenuItem(menu, 502, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), DWORD(-1));
  WCHAR text[8] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  EXPECT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &info));
  EXPECT_EQ(info.cch, 4u);  // the length first
  // The first call wrote the length into cch, so it is set again to the size of the buffer,
  // terminator included.
  info.dwTypeData = text, info.cch = 8;
  EXPECT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &info));
  EXPECT_EQ(std::u16string(text), u"&One");
  HMENU bar = CreateMenu();
  // The bar now owns the popup and destroys it along with its item, which is why only bar is
  // destroyed at the end.
  AppendMenuW(bar, MF_POPUP, UINT_PTR(menu), u"File");
  EXPECT_EQ(GetSubMenu(bar, 0), menu);
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(menu), -1);  // deleted with its item
  DestroyMenu(bar);
}

TEST_F(ControlTest, TabControlAsksBeforeTheUsersChange) {
  struct Case {
    // Refusing with 1 stops the change after the question: TCN_SELCHANGE is not sent and tab 0
    // stays selected.
    LRESULT refuse;
    Lines told;
    int selected;
  } cases[] = {{0, {"notify 700 " + std::to_string(int(TCN_SELCHANGING)), "notify 700 " + std::to_string(int(TCN_SELCHANGE))}, 2},
               {1, {"notify 700 " + std::to_string(int(TCN_SELCHANGING))}, 0}};
  for (const Case& c : cases) {
    SetUp();
    // Set after SetUp(), which puts the answer back to 0.
    Answer() = c.refuse;
    ui::ChooseTab(700, 2);
    int selected = -1;
    ui::Check("tab", [&] { selected = int(SendDlgItemMessageW(ui::ModalWindow(), 700, TCM_GETCURSEL, 0, 0)); });
    RunDialog([](HWND dialog) {
      HWND tab = Make(dialog, WC_TABCONTROLW, 0, 700, {0, 0, 280, 150});
      for (const char16_t* t : {u"General", u"Paper", u"Finishing"}) {
        TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(t), 0, 0, 0};
        SendMessageW(tab, TCM_INSERTITEMW, SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), LPARAM(&item));
      }
      // Selected by the program, so neither the question nor the change is reported; the expected
      // lines hold the user's step alone.
      SendMessageW(tab, TCM_SETCURSEL, 0, 0);
    });
    EXPECT_EQ(Told(), c.told);
    EXPECT_EQ(selected, c.selected);
  }
}

TEST_F(ControlTest, TreeViewSelectsByTheUsersClick) {
  ui::ChooseTreeItem(800, u"Staple");
  WCHAR chosen[32] = {};
  ui::Check("caret", [&] {
    HWND tree = GetDlgItem(ui::ModalWindow(), 800);
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    // The caret item is the selected one. Its handle is asked for first, because TVM_GETITEMW
    // finds its item by the handle in hItem.
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = chosen;
    item.cchTextMax = 32;
    SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&item));
  });
  RunDialog([](HWND dialog) {
    HWND tree = Make(dialog, WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT, 800, {0, 0, 200, 150});
    TVINSERTSTRUCTW in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<LPWSTR>(u"Finishing");
    // The insertion returns the new item's handle, and storing it as the parent puts Staple,
    // inserted next, beneath Finishing.
    in.hParent = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&in)));
    in.item.pszText = const_cast<LPWSTR>(u"Staple");
    SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&in));
  });
  std::string code = " " + std::to_string(int(TVN_SELCHANGEDW)) + " action " + std::to_string(TVC_BYMOUSE);
  // The parent opened by its button, then the item chosen; then the
  // items deleted with the window.
  std::string deleted = "notify 800 " + std::to_string(int(TVN_DELETEITEMW));
  EXPECT_EQ(Matching("notify 800"),
            (Lines{"notify 800 " + std::to_string(int(TVN_ITEMEXPANDINGW)), "notify 800 " + std::to_string(int(TVN_ITEMEXPANDEDW)),
                   "notify 800 " + std::to_string(int(TVN_SELCHANGINGW)), "notify 800" + code,
                   "notify 800 " + std::to_string(int(NM_CLICK)), deleted, deleted}));
  EXPECT_EQ(std::u16string(chosen), u"Staple");
}

TEST_F(ControlTest, ListViewTellsEveryStateChange) {
  ui::ChooseListViewRow(900, 1);
  RunDialog([](HWND dialog) {
    HWND list = Make(dialog, WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, 900, {0, 0, 250, 150});
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<LPWSTR>(u"Tray"), 0, 0, 0, 0, 0, 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, LPARAM(&column));
    for (int i = 0; i < 3; ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      item.pszText = const_cast<LPWSTR>(u"tray");
      item.lParam = 40 + i;
      SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
    }
    LVITEMW state{};
    // Sets focus and selection on row 0 from the program. The list view reports this to the
    // parent, unlike the combo, list box and tab selections set by message.
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, LPARAM(&state));
  });
  std::string changed = "notify 900 " + std::to_string(int(LVN_ITEMCHANGED)) + " row ";
  // LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so 3 is both. The click on row 1 takes the selection
  // from row 0 (3 to 1), then the focus (1 to 0), and then gives both to row 1.
  EXPECT_EQ(Matching(changed), (Lines{changed + "0 0->3", changed + "0 3->1", changed + "0 1->0", changed + "1 0->3"}));
  Lines drawn = Matching("draw 900");
  // The item's lParam reaches the parent as itemData: 40 + 2 for row 2.
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "draw 900 item 2 state 0 data 42"), drawn.end());
}

TEST_F(ControlTest, ChoiceLinesAreCheckedWhenRead) {
  // Lines with a missing part, an id or row that is not a number, an unknown word, a negative data
  // value or something left over at the end.
  const char* bad[] = {"combo 100", "combo x text A", "combo 100 name A", "list 5 data -3", "scroll 3 sideways",
                       "scroll 3 thumb", "scroll 3 line-up 4", "menu", "menu text", "tab 7", "tree 8 A", "row 9 x",
                       "release now"};
  for (const char* line : bad) {
    std::string error;
    EXPECT_FALSE(ui::AddScriptText(line, &error)) << line;
  }
  std::string error;
  // Text runs to the end of its line, spaces included, so "Letter size" is one name.
  EXPECT_TRUE(ui::AddScriptText("combo 100 text Letter size\nlist-double 5 data 3\nmenu text Save as...\ntab 7 1\nrow 9 0\n",
                                &error))
      << error;
  // One step for each of the five lines; the refused lines above have left none behind.
  EXPECT_EQ(ui::StepsLeft(), 5u);
}
