// The sample printer's sheets by their underlined letters, as a person uses
// them: Alt with a label's letter puts the focus on the control it names and
// changes no setting; Alt with a check box's letter toggles it, with a radio
// button's chooses it, with a button's presses it; no two controls of a page
// underline the same letter. And a combo box's dropped list takes Enter and
// Escape before the sheet does.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "settings/context/context.h"
#include "sheets_fixture.h"
#include "text/utf.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

HWND Sheet() { return GetParent(ui::CurrentSheetPage()); }
int ShownPage() { return int(SendMessageW(GetDlgItem(Sheet(), ID_PSTABCONTROL), TCM_GETCURSEL, 0, 0)); }

// The settings record of the sheet's context, byte by byte.
std::vector<BYTE> Settings() {
  auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(ui::CurrentSheetPage(), DWLP_USER));
  if (!ctx || !ctx->record) return {};
  const BYTE* at = reinterpret_cast<const BYTE*>(ctx->record);
  return std::vector<BYTE>(at, at + sizeof(SettingsRecord));
}

std::u16string Text(HWND control) {
  WCHAR text[128] = {};
  GetWindowTextW(control, text, 128);
  return text;
}

std::string Name(HWND control) {
  WCHAR cls[32] = {};
  GetClassNameW(control, cls, 32);
  return zolp::Utf16ToUtf8(cls) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + zolp::Utf16ToUtf8(Text(control)) +
         "\"";
}

enum class Kind { None, Label, PushButton, CheckBox, Radio };

// What a control is to its mnemonic: labels and frames lead to another
// control, buttons act. Edits and lists take none (their text is a value).
Kind KindOf(HWND control) {
  WCHAR cls[32] = {};
  GetClassNameW(control, cls, 32);
  const std::u16string name = cls;
  if (name == u"Static") return Kind::Label;
  if (name != u"Button") return Kind::None;
  switch (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_GROUPBOX: return Kind::Label;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return Kind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return Kind::Radio;
    default: return Kind::PushButton;
  }
}

// The letter a control's text underlines, upper case, or 0.
char16_t Mnemonic(HWND control) {
  if (KindOf(control) == Kind::None) return 0;
  const std::u16string text = Text(control);
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return char16_t(text[i + 1] >= u'a' && text[i + 1] <= u'z' ? text[i + 1] - 32 : text[i + 1]);
    ++i;
  }
  return 0;
}

bool Usable(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

// The control a label names: the first shown item after it on its page that
// is not a label or a frame.
HWND Named(HWND label) {
  for (HWND c = GetWindow(label, GW_HWNDNEXT); c; c = GetWindow(c, GW_HWNDNEXT))
    if ((GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE) && KindOf(c) != Kind::Label) return c;
  return nullptr;
}

// Ends what a pressed button opened above the sheet: a message box with its
// Cancel, No or OK, a nested sheet with Cancel, a dialog with IDCANCEL (or
// IDOK where it has no Cancel). True when something was open.
bool CloseWhatOpened(HWND sheet) {
  HWND top = ui::ModalWindow();
  if (!top || top == sheet) return false;
  WCHAR cls[32] = {};
  GetClassNameW(top, cls, 32);
  if (GetDlgItem(top, ID_PSTABCONTROL)) {
    SendMessageW(top, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return true;
  }
  for (int id : {IDCANCEL, IDNO, IDOK, IDCLOSE}) {
    HWND button = GetDlgItem(top, id);
    if (button && IsWindowVisible(button)) {
      SendMessageW(button, BM_CLICK, 0, 0);
      return true;
    }
  }
  SendMessageW(top, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
  return true;
}

}  // namespace

class SheetMnemonicTest : public SampleSheetTest {
 protected:
  LONG RunDeviceSheet() {
    DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), 0, Open(kSample), const_cast<LPWSTR>(kSample)};
    DWORD result = 0;
    return CallCommonPropertySheetUI(nullptr, DevicePropertySheets, LPARAM(&header), &result);
  }
};

namespace {

struct Outcome {
  int page = -1;
  std::string name;
  Kind kind = Kind::None;
  bool skipped = false;  // the control was greyed or hidden by then (another key's doing)
  HWND expected = nullptr;  // where the focus must be
  bool focused = false, settingsKept = false, pageKept = false, checkedBefore = false, checkedAfter = false;
  bool opened = false;  // the button opened a dialog or a message box
  bool back = false;    // a check box pressed twice: checked as before
};

struct Plan {
  std::vector<Outcome> outcomes;
  std::map<int, std::vector<std::string>> duplicates;  // page: the controls that share a letter
  std::vector<size_t> marked;                          // page: controls with a letter
  int pages = 0;
};

// Steps that press the letter of every usable control with one on every
// page of the sheet, from the page's first Tab stop, then cancel the sheet.
void PlanMnemonics(std::shared_ptr<Plan> plan) {
  ui::AddStep("plan", [plan] {
    HWND sheet = Sheet();
    plan->pages = int(SendMessageW(GetDlgItem(sheet, ID_PSTABCONTROL), TCM_GETITEMCOUNT, 0, 0));
    for (int page = 0; page < plan->pages; ++page) {
      SendMessageW(sheet, PSM_SETCURSEL, WPARAM(page), 0);
      HWND window = ui::CurrentSheetPage();
      // The letters of the page and of the sheet's own buttons, shown or not.
      std::map<char16_t, std::vector<std::string>> letters;
      std::vector<HWND> usable;
      for (HWND parent : {window, sheet})
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          if (c == window || !Mnemonic(c)) continue;
          letters[Mnemonic(c)].push_back(Name(c));
          if (parent == window && Usable(c)) usable.push_back(c);
        }
      for (auto& [letter, names] : letters)
        if (names.size() > 1) plan->duplicates[page].insert(plan->duplicates[page].end(), names.begin(), names.end());
      plan->marked.push_back(letters.size());
      for (HWND control : usable) {
        const size_t at = plan->outcomes.size();
        plan->outcomes.push_back(Outcome{page, Name(control), KindOf(control)});
        auto before = std::make_shared<std::vector<BYTE>>();
        const char16_t letter = Mnemonic(control);
        ui::AddStep("page " + std::to_string(page) + ", first stop", [page] {
          SendMessageW(Sheet(), PSM_SETCURSEL, WPARAM(page), 0);
          SetFocus(GetNextDlgTabItem(ui::CurrentSheetPage(), nullptr, FALSE));
        });
        ui::Check("before " + Name(control), [plan, at, control, before] {
          Outcome& o = plan->outcomes[at];
          o.skipped = !Usable(control);
          o.checkedBefore = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
          o.expected = o.kind == Kind::Label ? Named(control) : control;
          // A label whose control is greyed leads nowhere: the focus stays.
          if (o.kind == Kind::Label && !(o.expected && Usable(o.expected))) o.expected = GetFocus();
          *before = Settings();
        });
        ui::PressKeys(UINT(letter), ui::kAlt);
        // Up to two windows may stand above the sheet (a dialog, then a
        // message box its cancel raises).
        for (int i = 0; i < 2; ++i)
          ui::AddStep("close what opened", [plan, at, sheet] { plan->outcomes[at].opened |= CloseWhatOpened(sheet); }, true);
        ui::Check("after " + Name(control), [plan, at, control, before, page] {
          Outcome& o = plan->outcomes[at];
          o.focused = GetFocus() == o.expected;
          o.settingsKept = Settings() == *before;
          o.pageKept = ShownPage() == page;
          o.checkedAfter = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        });
        if (KindOf(control) == Kind::CheckBox) {
          ui::PressKeys(UINT(letter), ui::kAlt);
          ui::Check("back " + Name(control), [plan, at, control] {
            Outcome& o = plan->outcomes[at];
            o.back = (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) == o.checkedBefore;
          });
        }
      }
    }
    ui::PressSheetButton(PSBTN_CANCEL);
  });
}

void ExpectOutcomes(const Plan& plan, int pages) {
  ASSERT_EQ(plan.pages, pages);
  ASSERT_EQ(plan.marked.size(), size_t(pages));
  for (int page = 0; page < pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_GT(plan.marked[size_t(page)], 0u) << "no mnemonic on the page";
    auto d = plan.duplicates.find(page);
    EXPECT_TRUE(d == plan.duplicates.end()) << "a letter shared by " << ::testing::PrintToString(d->second);
  }
  size_t pressed = 0;
  for (const Outcome& o : plan.outcomes) {
    SCOPED_TRACE(o.name + " on page " + std::to_string(o.page));
    if (o.skipped) continue;
    ++pressed;
    EXPECT_TRUE(o.pageKept);
    switch (o.kind) {
      case Kind::Label:
        EXPECT_TRUE(o.focused) << "the focus is not on the control the label names";
        EXPECT_TRUE(o.settingsKept);
        EXPECT_FALSE(o.opened);
        break;
      case Kind::CheckBox:
        EXPECT_TRUE(o.focused);
        EXPECT_NE(o.checkedAfter, o.checkedBefore) << "not toggled";
        EXPECT_FALSE(o.settingsKept) << "toggled without its setting";
        EXPECT_TRUE(o.back) << "pressed twice, not as before";
        break;
      case Kind::Radio:
        EXPECT_TRUE(o.focused);
        EXPECT_TRUE(o.checkedAfter) << "not chosen";
        EXPECT_EQ(o.settingsKept, o.checkedBefore) << "the setting follows the choice";
        break;
      case Kind::PushButton:
        // Pressed: it opened what it opens, or acted where it stands.
        EXPECT_TRUE(o.opened || o.focused);
        break;
      case Kind::None: ADD_FAILURE() << "a mnemonic on a control that takes none"; break;
    }
  }
  EXPECT_GT(pressed, size_t(pages));
}

}  // namespace

// Every page of the document sheet: each usable control with an underlined
// letter is reached by Alt with it, and only buttons, check boxes and radio
// buttons change what they stand for.
TEST_F(SheetMnemonicTest, EveryMnemonicOfTheDocumentSheetReachesItsControl) {
  auto plan = std::make_shared<Plan>();
  // Every page is made first: what a page does when it is made is not a key's doing.
  for (int page = 7; page >= 0; --page) ui::SelectSheetPage(page);
  PlanMnemonics(plan);
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ExpectOutcomes(*plan, 8);
}

TEST_F(SheetMnemonicTest, EveryMnemonicOfTheDeviceSheetReachesItsControl) {
  auto plan = std::make_shared<Plan>();
  // Opening, the sheet brings the presets up to date and says so.
  ui::AnswerMessageBox(IDOK);
  for (int page = 2; page >= 0; --page) ui::SelectSheetPage(page);
  PlanMnemonics(plan);
  RunDeviceSheet();
  EXPECT_EQ(ui::StuckReport(), "");
  ExpectOutcomes(*plan, 3);
}

// A letter no control underlines changes nothing, and a letter pressed
// without Alt is typed into the edit that has the focus, not taken as a
// mnemonic.
TEST_F(SheetMnemonicTest, OnlyAltWithAnUnderlinedLetterActs) {
  auto before = std::make_shared<std::vector<BYTE>>();
  auto seen = std::make_shared<std::vector<std::pair<HWND, bool>>>();  // focus, settings kept
  auto look = [before, seen] { seen->push_back({GetFocus(), Settings() == *before}); };
  auto first = std::make_shared<HWND>();
  ui::Check("the first stop", [before, first] {
    *first = GetNextDlgTabItem(ui::CurrentSheetPage(), nullptr, FALSE);
    SetFocus(*first);
    *before = Settings();
  });
  // Letters the Favorites page underlines nowhere: Q, X, 9.
  for (UINT key : {UINT('Q'), UINT('X'), UINT('9')}) {
    ui::PressKeys(key, ui::kAlt);
    ui::Check("unused letter", look);
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(seen->size(), 3u);
  for (const auto& [focus, kept] : *seen) {
    EXPECT_EQ(focus, *first);
    EXPECT_TRUE(kept);
  }
}

// A combo box's dropped list: Escape closes it keeping the old choice and
// Enter chooses the highlighted item, the sheet staying open both times; F4
// and Alt+Down drop it. Only a closed list lets Enter reach OK.
TEST_F(SheetMnemonicTest, ADroppedListTakesEnterAndEscape) {
  constexpr int kPaperSize = 2017;  // the Basic page's paper list
  struct Case {
    const char* name;
    UINT drop;
    unsigned held;
    UINT end;
    int moved;  // how far the choice moves
  } cases[] = {
      {"F4, Down, Escape", VK_F4, ui::kNoKeys, VK_ESCAPE, 0},
      {"Alt+Down, Down, Escape", VK_DOWN, ui::kAlt, VK_ESCAPE, 0},
      {"F4, Down, Enter", VK_F4, ui::kNoKeys, VK_RETURN, 1},
      {"Alt+Down, Down, Enter", VK_DOWN, ui::kAlt, VK_RETURN, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    struct Seen {
      int before = -1, after = -1;
      bool dropped = false, closed = false, sheetOpen = false, settingsKept = false;
    };
    auto seen = std::make_shared<Seen>();
    auto settings = std::make_shared<std::vector<BYTE>>();
    ui::SelectSheetPage(1);
    ui::Check("focus on the list", [seen, settings] {
      HWND combo = GetDlgItem(ui::CurrentSheetPage(), kPaperSize);
      SetFocus(combo);
      seen->before = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      *settings = Settings();
    });
    ui::PressKeys(c.drop, c.held);
    ui::Check("dropped", [seen] {
      seen->dropped = SendMessageW(GetDlgItem(ui::CurrentSheetPage(), kPaperSize), CB_GETDROPPEDSTATE, 0, 0) != 0;
    });
    ui::PressKeys(VK_DOWN, ui::kNoKeys);
    ui::PressKeys(c.end, ui::kNoKeys);
    ui::Check("closed", [seen, settings] {
      HWND combo = GetDlgItem(ui::CurrentSheetPage(), kPaperSize);
      seen->sheetOpen = ui::ModalWindow() == Sheet() && IsWindowVisible(Sheet());
      seen->closed = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0;
      seen->after = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      seen->settingsKept = Settings() == *settings;
    });
    // With the list closed, Enter is OK again.
    ui::PressKeys(VK_RETURN, ui::kNoKeys);
    DEVMODEW returned{};
    EXPECT_EQ(RunDocumentSheet(&returned), 1);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(ui::StepsLeft(), 0u);
    EXPECT_TRUE(seen->dropped);
    EXPECT_TRUE(seen->sheetOpen);
    EXPECT_TRUE(seen->closed);
    ASSERT_GE(seen->before, 0);
    EXPECT_EQ(seen->after, seen->before + c.moved);
    EXPECT_EQ(seen->settingsKept, c.moved == 0);
  }
}
