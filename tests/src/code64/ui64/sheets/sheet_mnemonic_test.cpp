// The sample printer's sheets by their underlined letters, as a person uses
// them: Alt with a label's letter puts the focus on the control it names and
// changes no setting; Alt with a check box's letter toggles it, with a radio
// button's chooses it, with a button's presses it; no two controls of a page
// underline the same letter. And a combo box's dropped list takes Enter and
// Escape before the sheet does.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "dialog_routes.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "sheets_fixture.h"
#include "text/utf.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

HWND CurrentSheet() { return GetParent(ui::CurrentSheetPage()); }
int ShownPageIndex() { return int(SendMessageW(GetDlgItem(CurrentSheet(), ID_PSTABCONTROL), TCM_GETCURSEL, 0, 0)); }

// The settings record of the sheet's context, byte by byte.
std::vector<BYTE> SheetSettingsBytes() {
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

std::string ControlName(HWND control) {
  WCHAR cls[32] = {};
  GetClassNameW(control, cls, 32);
  return zolp::Utf16ToUtf8(cls) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + zolp::Utf16ToUtf8(Text(control)) +
         "\"";
}

enum class Kind { None,
                  Label,
                  PushButton,
                  CheckBox,
                  Radio };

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

class SheetMnemonicTest : public SampleSheetTest {};

namespace {

struct Outcome {
  int surface = -1;
  std::string name;
  Kind kind = Kind::None;
  bool skipped = false;     // the control was greyed or hidden by then (another key's doing)
  HWND expected = nullptr;  // where the focus must be
  bool focused = false, settingsKept = false, pageKept = false, checkedBefore = false, checkedAfter = false;
  bool opened = false;  // the button opened a dialog or a message box
  bool back = false;    // a check box pressed twice: checked as before
};

struct Plan {
  std::vector<Outcome> outcomes;
  std::vector<std::string> surfaces;                   // what each page or dialog is
  std::map<int, std::vector<std::string>> duplicates;  // surface: the controls that share a letter
  std::vector<size_t> marked;                          // surface: the letters its controls mark
};

// Where the letters are pressed: a page of a sheet (`page` >= 0, `window`
// its sheet) or a dialog (`window` the dialog).
struct Surface {
  HWND window;
  int page;
  HWND Items() const { return page >= 0 ? ui::CurrentSheetPage() : window; }
  // It is shown: the sheet on that page, or the dialog.
  bool Shown() const {
    if (page >= 0) return ui::ModalWindow() == window && ShownPageIndex() == page && CurrentSheet() == window;
    return ui::ModalWindow() == window;
  }
  void Show() const {
    if (page >= 0) SendMessageW(window, PSM_SETCURSEL, WPARAM(page), 0);
  }
};

// Steps that press the letter of every usable control with one on the
// surface shown now, from its first Tab stop; what a letter opened above it
// is closed again.
void PlanSurface(std::shared_ptr<Plan> plan, const std::string& what, Surface where) {
  const int surface = int(plan->surfaces.size());
  plan->surfaces.push_back(what);
  HWND items = where.Items();
  // The letters of the page or dialog and of the sheet's own buttons, shown
  // or not, but for the controls their template gives no room: the
  // printer's description never shows them.
  std::map<char16_t, std::vector<std::string>> letters;
  std::vector<HWND> usable;
  std::vector<HWND> parents = {items};
  if (where.page >= 0) parents.push_back(where.window);
  for (HWND parent : parents)
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT room{};
      GetWindowRect(c, &room);
      if (c == items || !Mnemonic(c) || room.right <= room.left || room.bottom <= room.top) continue;
      letters[Mnemonic(c)].push_back(ControlName(c));
      if (parent == items && Usable(c)) usable.push_back(c);
    }
  for (auto& [letter, names] : letters)
    if (names.size() > 1) plan->duplicates[surface].insert(plan->duplicates[surface].end(), names.begin(), names.end());
  plan->marked.push_back(letters.size());
  for (HWND control : usable) {
    const size_t at = plan->outcomes.size();
    plan->outcomes.push_back(Outcome{surface, ControlName(control), KindOf(control)});
    auto before = std::make_shared<std::vector<BYTE>>();
    const char16_t letter = Mnemonic(control);
    ui::AddStep(what + ", first stop", [where, items] {
      where.Show();
      SetFocus(GetNextDlgTabItem(items, nullptr, FALSE));
    });
    ui::Check("before " + ControlName(control), [plan, at, control, before] {
      Outcome& o = plan->outcomes[at];
      o.skipped = !Usable(control);
      o.checkedBefore = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
      o.expected = o.kind == Kind::Label ? Named(control) : control;
      // A label whose control is greyed leads nowhere: the focus stays.
      if (o.kind == Kind::Label && !(o.expected && Usable(o.expected))) o.expected = GetFocus();
      *before = SheetSettingsBytes();
    });
    ui::PressKeys(UINT(letter), ui::kAlt);
    // Up to two windows may stand above the page or dialog (a dialog, then
    // a message box its cancel raises).
    for (int i = 0; i < 2; ++i)
      ui::AddStep(
          "close what opened", [plan, at, where] {
            plan->outcomes[at].opened |= CloseWhatOpened(where.window);
          },
          true);
    ui::Check("after " + ControlName(control), [plan, at, control, before, where] {
      Outcome& o = plan->outcomes[at];
      o.focused = GetFocus() == o.expected;
      o.settingsKept = SheetSettingsBytes() == *before;
      o.pageKept = where.Shown();
      o.checkedAfter = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    if (KindOf(control) == Kind::CheckBox) {
      ui::PressKeys(UINT(letter), ui::kAlt);
      ui::Check("back " + ControlName(control), [plan, at, control] {
        Outcome& o = plan->outcomes[at];
        o.back = (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) == o.checkedBefore;
      });
    }
  }
}

// Steps that plan every page of the sheet shown now, then cancel it and the
// sheets under it, `sheets` in all.
void PlanSheet(std::shared_ptr<Plan> plan, const std::string& what, int sheets = 1) {
  ui::AddStep("plan " + what, [plan, what, sheets] {
    HWND sheet = CurrentSheet();
    const int pages = int(SendMessageW(GetDlgItem(sheet, ID_PSTABCONTROL), TCM_GETITEMCOUNT, 0, 0));
    for (int page = 0; page < pages; ++page) {
      SendMessageW(sheet, PSM_SETCURSEL, WPARAM(page), 0);
      PlanSurface(plan, what + " page " + std::to_string(page), Surface{sheet, page});
    }
    for (int i = 0; i < sheets; ++i) ui::PressSheetButton(PSBTN_CANCEL);
  });
}

// Steps that plan the dialog shown now (or each page of it where it is a
// sheet of its own), then cancel it.
void PlanDialog(std::shared_ptr<Plan> plan, const std::string& what) {
  ui::AddStep("plan " + what, [plan, what] {
    HWND dialog = ui::ModalWindow();
    if (GetDlgItem(dialog, ID_PSTABCONTROL)) {
      const int pages = int(SendMessageW(GetDlgItem(dialog, ID_PSTABCONTROL), TCM_GETITEMCOUNT, 0, 0));
      for (int page = 0; page < pages; ++page) {
        SendMessageW(dialog, PSM_SETCURSEL, WPARAM(page), 0);
        PlanSurface(plan, what + " page " + std::to_string(page), Surface{dialog, page});
      }
    } else {
      PlanSurface(plan, what, Surface{dialog, -1});
    }
    ui::AddStep("close " + what, [dialog] { CloseWhatOpened(GetParent(dialog)); });
  });
}

// `asClicked`: each letter also does what its control does when clicked (a
// check box toggled and its setting with it, a radio button chosen, a button
// pressed), and a label changes no setting; else the letters only reach
// their controls and leave the page or dialog shown.
void ExpectOutcomes(const Plan& plan, size_t surfaces, bool asClicked = true) {
  ASSERT_EQ(plan.surfaces.size(), surfaces);
  ASSERT_EQ(plan.marked.size(), surfaces);
  for (size_t surface = 0; surface < surfaces; ++surface) {
    SCOPED_TRACE(plan.surfaces[surface]);
    auto d = plan.duplicates.find(int(surface));
    EXPECT_TRUE(d == plan.duplicates.end()) << "a letter shared by " << ::testing::PrintToString(d->second);
  }
  size_t pressed = 0;
  for (const Outcome& o : plan.outcomes) {
    SCOPED_TRACE(o.name + " on " + plan.surfaces[size_t(o.surface)]);
    if (o.skipped) continue;
    ++pressed;
    EXPECT_TRUE(o.pageKept);
    if (!asClicked) {
      if (o.kind != Kind::PushButton) {
        EXPECT_TRUE(o.focused) << "the focus is not on the control the letter names";
      }
      EXPECT_NE(o.kind, Kind::None) << "a mnemonic on a control that takes none";
      continue;
    }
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
  EXPECT_GT(pressed, surfaces);
}

// Every sheet page and dialog whose controls mark no letter: a page shows
// at least one, a dialog may not (a message, a picture and OK).
std::vector<std::string> WithoutLetters(const Plan& plan) {
  std::vector<std::string> without;
  for (size_t surface = 0; surface < plan.surfaces.size(); ++surface)
    if (!plan.marked[surface]) without.push_back(plan.surfaces[surface]);
  return without;
}

}  // namespace

// Every page of the document sheet: each usable control with an underlined
// letter is reached by Alt with it, and only buttons, check boxes and radio
// buttons change what they stand for.
TEST_F(SheetMnemonicTest, EveryMnemonicOfTheDocumentSheetReachesItsControl) {
  auto plan = std::make_shared<Plan>();
  // Every page is made first: what a page does when it is made is not a key's doing.
  for (int page = 7; page >= 0; --page) ui::SelectSheetPage(page);
  PlanSheet(plan, "document sheet");
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ExpectOutcomes(*plan, 8);
  EXPECT_EQ(WithoutLetters(*plan), std::vector<std::string>{});
}

TEST_F(SheetMnemonicTest, EveryMnemonicOfTheDeviceSheetReachesItsControl) {
  auto plan = std::make_shared<Plan>();
  // Opening, the sheet brings the presets up to date and says so.
  ui::AnswerMessageBox(IDOK);
  for (int page = 2; page >= 0; --page) ui::SelectSheetPage(page);
  PlanSheet(plan, "device sheet");
  RunDeviceSheet();
  EXPECT_EQ(ui::StuckReport(), "");
  ExpectOutcomes(*plan, 3);
  EXPECT_EQ(WithoutLetters(*plan), std::vector<std::string>{});
}

// The detailed settings, the sheet the Favorites page's Detailed Settings...
// opens over the document sheet, with its buttons that save the preset.
TEST_F(SheetMnemonicTest, EveryMnemonicOfTheDetailedSettingsReachesItsControl) {
  constexpr int kDetailedSettings = 2003;
  auto plan = std::make_shared<Plan>();
  ui::Click(kDetailedSettings);
  for (int page = 3; page >= 0; --page) ui::SelectSheetPage(page);
  PlanSheet(plan, "detailed settings", 2);
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ExpectOutcomes(*plan, 4);
  EXPECT_EQ(WithoutLetters(*plan), std::vector<std::string>{});
}

// Every dialog the sheets open, each as its button opens it from the
// document sheet (a sheet of pages of its own page by page): no two of its
// controls mark the same letter, and each letter takes the focus to its
// control (a button's, presses it) without leaving the dialog.
TEST_F(SheetMnemonicTest, EveryMnemonicOfTheDialogsTheSheetsOpenReachesItsControl) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  // The pages of the sheets and of the detailed settings have their own
  // tests; the pages of another nested sheet open together, from the first.
  constexpr uint32_t kSheetPages = 0x1 | 0x2 | 0x10, kNestedPages = 0x20;
  auto dialogs = std::make_shared<std::vector<int>>();
  bool nested = false;
  for (const auto& [dialog, from] : zolp::routes::ReachableDialogs(ctx)) {
    const PageRecord* page = FindPageById(ctx, dialog);
    ASSERT_NE(page, nullptr) << dialog;
    if (page->flags & kSheetPages) continue;
    if (page->flags & kNestedPages) {
      if (nested) continue;
      nested = true;
    }
    dialogs->push_back(dialog);
  }
  ASSERT_GT(dialogs->size(), 20u);
  auto plan = std::make_shared<Plan>();
  // Each dialog is planned as it shows, closed, and the next one opened.
  auto chain = std::make_shared<std::function<void(size_t)>>();
  *chain = [ctx, dialogs, plan, chain](size_t i) {
    if (i == dialogs->size()) return ui::PressSheetButton(PSBTN_CANCEL);
    const int dialog = (*dialogs)[i];
    OpenDialog(ctx, dialog);
    PlanDialog(plan, "dialog " + std::to_string(dialog));
    ui::AddStep("the next dialog", [chain, i] { (*chain)(i + 1); });
  };
  (*chain)(0);
  RunSheet(ctx, {1001});
  *chain = nullptr;
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_GE(plan->surfaces.size(), dialogs->size());
  ExpectOutcomes(*plan, plan->surfaces.size(), false);
}

// A letter no control underlines changes nothing, and a letter pressed
// without Alt is typed into the edit that has the focus, not taken as a
// mnemonic.
TEST_F(SheetMnemonicTest, OnlyAltWithAnUnderlinedLetterActs) {
  auto before = std::make_shared<std::vector<BYTE>>();
  auto seen = std::make_shared<std::vector<std::pair<HWND, bool>>>();  // focus, settings kept
  auto look = [before, seen] { seen->push_back({GetFocus(), SheetSettingsBytes() == *before}); };
  auto first = std::make_shared<HWND>();
  ui::Check("the first stop", [before, first] {
    *first = GetNextDlgTabItem(ui::CurrentSheetPage(), nullptr, FALSE);
    SetFocus(*first);
    *before = SheetSettingsBytes();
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
      HWND combo = GetDlgItem(ui::CurrentSheetPage(), kControl_PRESET_CHOICE_PAPERSIZE2);
      SetFocus(combo);
      seen->before = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      *settings = SheetSettingsBytes();
    });
    ui::PressKeys(c.drop, c.held);
    ui::Check("dropped", [seen] {
      seen->dropped =
          SendMessageW(GetDlgItem(ui::CurrentSheetPage(), kControl_PRESET_CHOICE_PAPERSIZE2), CB_GETDROPPEDSTATE, 0, 0) != 0;
    });
    ui::PressKeys(VK_DOWN, ui::kNoKeys);
    ui::PressKeys(c.end, ui::kNoKeys);
    ui::Check("closed", [seen, settings] {
      HWND combo = GetDlgItem(ui::CurrentSheetPage(), kControl_PRESET_CHOICE_PAPERSIZE2);
      seen->sheetOpen = ui::ModalWindow() == CurrentSheet() && IsWindowVisible(CurrentSheet());
      seen->closed = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0;
      seen->after = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      seen->settingsKept = SheetSettingsBytes() == *settings;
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

// Captions the code gives items as their page shows, in place of the
// template's text: each keeps an underlined letter that no other item of
// its page or the sheet's buttons marks, and Alt with it reaches the box and
// toggles it (the template's own text was marked; the caption once was not).
TEST_F(SheetMnemonicTest, CaptionsSetAtRunTimeKeepALetterOfTheirOwn) {
  struct Case {
    int page;  // index in the document sheet
    int control;
    const char16_t* shown;
  } cases[] = {
      {2, 2088, u"Stamp or Overlay"},  // Layout: the stamp switch where the sample has overlays
  };
  struct Seen {
    std::u16string shown;
    char16_t letter = 0;
    std::vector<std::string> sharing;
    bool checked = false, focused = false, toggled = false, back = false;
  };
  auto seen = std::make_shared<std::vector<Seen>>(std::size(cases));
  // Each page is shown and refreshed before its caption is read, and its
  // letter pressed twice; then the next page.
  auto chain = std::make_shared<std::function<void(size_t)>>();
  *chain = [seen, cases, chain](size_t i) {
    if (i == std::size(cases)) return ui::PressSheetButton(PSBTN_CANCEL);
    const Case c = cases[i];
    ui::SelectSheetPage(c.page);
    ui::AddStep("read the caption", [seen, i, c, chain] {
      Seen& s = (*seen)[i];
      HWND item = GetDlgItem(ui::CurrentSheetPage(), c.control);
      s.shown = ::Text(item);
      s.letter = Mnemonic(item);
      for (HWND parent : {ui::CurrentSheetPage(), CurrentSheet()})
        for (HWND other = GetWindow(parent, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT))
          if (other != item && other != ui::CurrentSheetPage() && s.letter && Mnemonic(other) == s.letter)
            s.sharing.push_back(ControlName(other));
      SetFocus(GetNextDlgTabItem(ui::CurrentSheetPage(), nullptr, FALSE));
      s.checked = IsDlgButtonChecked(ui::CurrentSheetPage(), c.control) == BST_CHECKED;
      if (s.letter) {
        ui::PressKeys(UINT(s.letter), ui::kAlt);
        ui::Check("toggled", [seen, i, c] {
          Seen& t = (*seen)[i];
          t.focused = GetFocus() == GetDlgItem(ui::CurrentSheetPage(), c.control);
          t.toggled = (IsDlgButtonChecked(ui::CurrentSheetPage(), c.control) == BST_CHECKED) != t.checked;
        });
        ui::PressKeys(UINT(s.letter), ui::kAlt);
        ui::Check("back", [seen, i, c] {
          Seen& t = (*seen)[i];
          t.back = (IsDlgButtonChecked(ui::CurrentSheetPage(), c.control) == BST_CHECKED) == t.checked;
        });
      }
      ui::AddStep("the next page", [chain, i] { (*chain)(i + 1); });
    });
  };
  (*chain)(0);
  EXPECT_EQ(RunDocumentSheet(), 0);
  *chain = nullptr;
  EXPECT_EQ(ui::StuckReport(), "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Seen& s = (*seen)[i];
    SCOPED_TRACE(cases[i].control);
    EXPECT_EQ(zolp::Utf16ToUtf8(ShownText(s.shown)), zolp::Utf16ToUtf8(cases[i].shown));
    EXPECT_NE(s.letter, 0) << "no underlined letter";
    EXPECT_EQ(s.sharing, std::vector<std::string>{}) << "its letter is marked by others too";
    EXPECT_TRUE(s.focused);
    EXPECT_TRUE(s.toggled);
    EXPECT_TRUE(s.back);
  }
}

// A label's letter only moves the focus: a round of every label's letter in
// the dialogs whose edits hold numbers and lengths, then Cancel, or OK with
// nothing typed, leaves the settings record as it was, byte for byte (a
// font list that gained or lost the focus once stored the face it shows for
// one the machine lacks, and its index; a length edit left as shown, whose
// text reads back as a neighbouring value, once dropped the preset).
TEST_F(SheetMnemonicTest, ALabelsLetterRoundInADialogChangesNoSetting) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    int dialog, end;
  } cases[] = {
      {1022, IDCANCEL},  // text stamp (its OK asks for the name of the new stamp first)
      {1024, IDCANCEL},
      {1024, IDOK},  // margins
      {1041, IDCANCEL},
      {1041, IDOK},  // a custom paper size
      {4017, IDCANCEL},
      {4017, IDOK},  // copy protection
  };
  struct Seen {
    std::vector<BYTE> before, after;
    std::vector<std::string> letters;  // the labels pressed
    bool closed = false;
  };
  auto seen = std::make_shared<std::vector<Seen>>(std::size(cases));
  auto bytes = [ctx] {
    const BYTE* at = reinterpret_cast<const BYTE*>(ctx->record);
    return std::vector<BYTE>(at, at + sizeof(SettingsRecord));
  };
  // Each case in turn: its dialog opened, the letters pressed, the dialog
  // ended, the record read; then the next case.
  auto chain = std::make_shared<std::function<void(size_t)>>();
  *chain = [ctx, seen, cases, bytes, chain](size_t i) {
    if (i == std::size(cases)) return ui::PressSheetButton(PSBTN_CANCEL);
    const Case c = cases[i];
    (*seen)[i].before = bytes();
    OpenDialog(ctx, c.dialog);
    // Every shown label's letter, twice round, from the first Tab stop.
    ui::AddStep("plan the letters", [seen, i, c, bytes, chain] {
      HWND dialog = ui::ModalWindow();
      std::vector<HWND> labels;
      for (HWND item = GetWindow(dialog, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT))
        if (KindOf(item) == Kind::Label && Mnemonic(item) && Usable(item) && Named(item) && Usable(Named(item)))
          labels.push_back(item);
      SetFocus(GetNextDlgTabItem(dialog, nullptr, FALSE));
      for (int round = 0; round < 2; ++round)
        for (HWND label : labels) {
          if (round == 0) (*seen)[i].letters.push_back(ControlName(label));
          ui::PressKeys(UINT(Mnemonic(label)), ui::kAlt);
        }
      ui::Click(c.end);
      ui::AddStep("after", [seen, i, dialog, bytes, chain] {
        (*seen)[i].closed = ui::ModalWindow() != dialog;
        (*seen)[i].after = bytes();
        (*chain)(i + 1);
      });
    });
  };
  ui::AddStep("the first case", [chain] { (*chain)(0); });
  RunSheet(ctx, {1001});
  *chain = nullptr;
  EXPECT_EQ(ui::StuckReport(), "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Seen& s = (*seen)[i];
    SCOPED_TRACE(std::to_string(cases[i].dialog) + (cases[i].end == IDOK ? " OK" : " Cancel"));
    EXPECT_FALSE(s.letters.empty());
    EXPECT_TRUE(s.closed);
    ASSERT_EQ(s.after.size(), s.before.size());
    std::string differ;
    for (size_t b = 0; b < s.before.size(); ++b)
      if (s.before[b] != s.after[b])
        differ += " " + std::to_string(b) + ": " + std::to_string(s.before[b]) + " > " + std::to_string(s.after[b]);
    EXPECT_EQ(differ, "") << "bytes rewritten after " << ::testing::PrintToString(s.letters);
  }
}
