// The sample printer's document sheet by keyboard, as a person uses it: the
// page keys change the page from every Tab stop and change no setting, the
// tab strip is a Tab stop whose arrows change the page, and Enter and Escape
// end the sheet as OK and Cancel.
#include <gtest/gtest.h>
#include <algorithm>
#include <commctrl.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "settings/context/context.h"
#include "sheets_fixture.h"
#include "text/utf.h"
#include "ui64/sheets/entry_points.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

constexpr int kPageCount = 8;  // the document sheet's pages

HWND Sheet() { return GetParent(ui::CurrentSheetPage()); }
HWND Strip() { return GetDlgItem(Sheet(), ID_PSTABCONTROL); }
int ShownPage() { return int(SendMessageW(Strip(), TCM_GETCURSEL, 0, 0)); }

// The settings record of the sheet's context, byte by byte.
std::vector<BYTE> Settings() {
  auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(ui::CurrentSheetPage(), DWLP_USER));
  if (!ctx || !ctx->record) return {};
  const BYTE* at = reinterpret_cast<const BYTE*>(ctx->record);
  return std::vector<BYTE>(at, at + sizeof(SettingsRecord));
}

// Every Tab stop of the sheet in Tab order, from the first of the page shown.
std::vector<HWND> TabStops() {
  std::vector<HWND> stops;
  HWND first = GetNextDlgTabItem(ui::CurrentSheetPage(), nullptr, FALSE);
  for (HWND at = first; at && stops.size() < 200; at = GetNextDlgTabItem(Sheet(), at, FALSE)) {
    if (!stops.empty() && at == first) break;
    stops.push_back(at);
  }
  return stops;
}

std::string Name(HWND control) {
  WCHAR cls[32] = {}, text[64] = {};
  GetClassNameW(control, cls, 32);
  GetWindowTextW(control, text, 64);
  return zolp::Utf16ToUtf8(cls) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + zolp::Utf16ToUtf8(text) +
         "\"";
}

struct PageKey {
  const char* name;
  UINT key;
  unsigned held;
  int step;
};
constexpr PageKey kPageKeys[] = {
    {"Ctrl+Tab", VK_TAB, ui::kCtrl, 1},
    {"Ctrl+Shift+Tab", VK_TAB, ui::kCtrl | ui::kShift, -1},
    {"Ctrl+PageDown", VK_NEXT, ui::kCtrl, 1},
    {"Ctrl+PageUp", VK_PRIOR, ui::kCtrl, -1},
};

}  // namespace

class SheetKeyboardTest : public SampleSheetTest {};
// One test a page, so that ctest runs the pages side by side.
class SheetKeyboardPageTest : public SheetKeyboardTest, public ::testing::WithParamInterface<int> {};

// From every Tab stop of every page, of the sheet's buttons and of the tab
// strip, each page key shows the page after or before (round the ends) and
// changes no setting; the focus then stands on the new page (or stays on the
// strip), never on a control that is hidden.
TEST_P(SheetKeyboardPageTest, ThePageKeysChangeThePageFromEveryStopAndNoSetting) {
  struct Outcome {
    std::string where, key;
    int from = -1, page = -1;
    bool settingsKept = false, focusShown = false, focusOnStrip = false, fromStrip = false;
  };
  auto outcomes = std::make_shared<std::vector<Outcome>>();
  auto stopsOf = std::make_shared<std::vector<size_t>>();
  // Every page is shown once first: what a page does when it is first made
  // is not a key's doing.
  for (int page = kPageCount - 1; page >= 0; --page) ui::SelectSheetPage(page);
  const int page = GetParam();
  ui::SelectSheetPage(page);
  ui::AddStep("the Tab stops of page " + std::to_string(page), [outcomes, stopsOf, page] {
    std::vector<HWND> stops = TabStops();
    stopsOf->push_back(stops.size());
    for (HWND stop : stops)
      for (const PageKey& key : kPageKeys) {
        auto before = std::make_shared<std::vector<BYTE>>();
        ui::AddStep("focus on " + Name(stop), [stop, page] {
          SendMessageW(Sheet(), PSM_SETCURSEL, WPARAM(page), 0);
          SetFocus(stop);
        });
        // What the focus itself brought about has happened by now.
        ui::Check("settings before", [before] { *before = Settings(); });
        ui::PressKeys(key.key, key.held);
        ui::Check(std::string(key.name) + " from " + Name(stop), [outcomes, stop, key, before, page] {
          Outcome o;
          o.where = Name(stop);
          o.key = key.name;
          o.from = page;
          o.page = ShownPage();
          o.settingsKept = !before->empty() && Settings() == *before;
          HWND focus = GetFocus();
          o.focusShown = focus && IsWindowVisible(focus);
          o.focusOnStrip = focus == Strip();
          o.fromStrip = stop == Strip();
          outcomes->push_back(o);
        });
      }
  });
  ui::AddStep("cancel at the end", [] { ui::PressSheetButton(PSBTN_CANCEL); });
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(stopsOf->size(), 1u);
  size_t total = 0;
  for (size_t n : *stopsOf) {
    // Each page's controls, OK, Cancel and the strip.
    EXPECT_GE(n, 6u);
    total += n;
  }
  ASSERT_EQ(outcomes->size(), total * std::size(kPageKeys));
  for (size_t i = 0; i < outcomes->size(); ++i) {
    const Outcome& o = (*outcomes)[i];
    SCOPED_TRACE(o.key + " from " + o.where + " on page " + std::to_string(o.from));
    const PageKey& key = kPageKeys[i % std::size(kPageKeys)];
    EXPECT_EQ(o.page, (o.from + kPageCount + key.step) % kPageCount);
    EXPECT_TRUE(o.settingsKept);
    EXPECT_TRUE(o.focusShown);
    EXPECT_EQ(o.focusOnStrip, o.fromStrip);
  }
}
INSTANTIATE_TEST_SUITE_P(EveryPage, SheetKeyboardPageTest, ::testing::Range(0, kPageCount));

// The tab strip is the Tab stop before the page's first control: Shift+Tab
// reaches it from there and Tab leaves it for that control. On it the arrows
// choose the next or the previous page, not round the ends, and change no
// setting; the focus stays on the strip.
TEST_F(SheetKeyboardTest, TheTabStripIsATabStopWhoseArrowsChangeThePage) {
  struct Seen {
    int page;
    bool onStrip;
  };
  auto seen = std::make_shared<std::vector<Seen>>();
  auto first = std::make_shared<HWND>();
  auto before = std::make_shared<std::vector<BYTE>>();
  auto kept = std::make_shared<bool>(false);
  auto look = [seen] { seen->push_back({ShownPage(), GetFocus() == Strip()}); };
  ui::Check("the first stop", [first, before] {
    *first = GetNextDlgTabItem(ui::CurrentSheetPage(), nullptr, FALSE);
    SetFocus(*first);
    *before = Settings();
  });
  ui::PressKeys(VK_TAB, ui::kShift);
  ui::Check("shift+tab", look);
  const UINT arrows[] = {VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT, VK_LEFT, VK_DOWN, VK_UP};
  for (UINT arrow : arrows) {
    ui::PressKeys(arrow, ui::kNoKeys);
    ui::Check("arrow", look);
  }
  ui::Check("settings", [before, kept] { *kept = Settings() == *before; });
  ui::PressKeys(VK_TAB, ui::kNoKeys);
  auto back = std::make_shared<bool>(false);
  ui::Check("tab", [first, back] { *back = GetFocus() == *first; });
  ui::PressSheetButton(PSBTN_CANCEL);
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(seen->size(), 8u);
  const int pages[] = {0, 1, 2, 1, 0, 0, 1, 0};
  for (size_t i = 0; i < seen->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*seen)[i].page, pages[i]);
    EXPECT_TRUE((*seen)[i].onStrip);
  }
  EXPECT_TRUE(*kept);
  EXPECT_TRUE(*back);
}

// Enter from a control of a page ends the sheet as OK, with the choice made
// by keyboard kept; Escape ends it as Cancel.
TEST_F(SheetKeyboardTest, EnterIsOkAndEscapeIsCancel) {
  struct Case {
    const char* name;
    UINT key;
    LONG result;
  } cases[] = {{"enter", VK_RETURN, 1}, {"escape", VK_ESCAPE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    ui::SelectSheetPage(1);
    std::string error;
    ASSERT_TRUE(ui::AddScriptText("combo 2017 text A4\n", &error)) << error;
    ui::PressKeys(c.key, ui::kNoKeys);
    DEVMODEW returned{};
    EXPECT_EQ(RunDocumentSheet(&returned), c.result);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_EQ(ui::StepsLeft(), 0u);
    if (c.result) {
      EXPECT_EQ(returned.dmPaperSize, DMPAPER_A4);
    }
  }
}

// Paging alone changes nothing: the DEVMODE that OK returns after the page
// keys went through the pages and back is byte for byte the one an untouched
// OK returns.
TEST_F(SheetKeyboardTest, PagingAndOkReturnTheUntouchedDevmode) {
  ui::PressSheetButton(PSBTN_OK);
  std::vector<BYTE> untouched;
  ASSERT_EQ(RunDocumentSheet(nullptr, &untouched), 1);
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, unsigned>> keys;
  } cases[] = {
      {"there and back by Ctrl+Tab",
       {{VK_TAB, ui::kCtrl}, {VK_TAB, ui::kCtrl}, {VK_TAB, ui::kCtrl | ui::kShift}, {VK_TAB, ui::kCtrl | ui::kShift}}},
      {"there and back by Ctrl+PageDown",
       {{VK_NEXT, ui::kCtrl}, {VK_NEXT, ui::kCtrl}, {VK_PRIOR, ui::kCtrl}, {VK_PRIOR, ui::kCtrl}}},
      {"round every page", std::vector<std::pair<UINT, unsigned>>(kPageCount, {VK_TAB, ui::kCtrl})},
      {"round every page backwards", std::vector<std::pair<UINT, unsigned>>(kPageCount, {VK_PRIOR, ui::kCtrl})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetDriver();
    for (auto [key, held] : c.keys) ui::PressKeys(key, held);
    ui::PressKeys(VK_RETURN, ui::kNoKeys);
    std::vector<BYTE> paged;
    EXPECT_EQ(RunDocumentSheet(nullptr, &paged), 1);
    EXPECT_EQ(ui::StuckReport(), "");
    EXPECT_TRUE(paged == untouched);
  }
}

namespace {

// The pixels of a rectangle of the sheet's picture (sheet coordinates),
// leaving out those inside the rectangles `apart` (of other stops, which
// may overlap it).
std::vector<uint32_t> Region(const zolp::RgbPicture& picture, RECT r, const std::vector<RECT>& apart = {}) {
  auto inside = [](const RECT& a, LONG x, LONG y) { return x >= a.left && x < a.right && y >= a.top && y < a.bottom; };
  std::vector<uint32_t> pixels;
  for (LONG y = std::max<LONG>(r.top, 0); y < std::min(r.bottom, picture.height); ++y)
    for (LONG x = std::max<LONG>(r.left, 0); x < std::min(r.right, picture.width); ++x)
      if (std::none_of(apart.begin(), apart.end(), [&](const RECT& a) { return inside(a, x, y); }))
        pixels.push_back(picture.At(x, y));
  return pixels;
}

// Where a Tab stop shows its focus, in the sheet's coordinates: the control
// itself; for the tab strip, only its row of tabs (the page lies over the
// rest).
RECT FocusArea(HWND stop) {
  RECT sheet{}, r{};
  GetWindowRect(Sheet(), &sheet);
  GetWindowRect(stop, &r);
  if (stop == Strip()) {
    RECT page{};
    GetWindowRect(ui::CurrentSheetPage(), &page);
    r.bottom = page.top;
  }
  return {r.left - sheet.left, r.top - sheet.top, r.right - sheet.left, r.bottom - sheet.top};
}

}  // namespace

// One Tab round on each page, as a person sees it: a picture of the sheet at
// each stop shows that stop's focus mark (its area differs from what it
// shows while another stop has the focus) and no mark anywhere else (every
// other stop looks as it does while it does not have the focus, outside the
// area of the stop that has it). The round ends where it began.
TEST_F(SheetKeyboardTest, OneTabRoundShowsOneFocusMarkAtEachStop) {
  struct Round {
    int page = -1;
    std::vector<HWND> stops;
    std::vector<std::string> names;
    std::vector<RECT> areas;
    std::vector<zolp::RgbPicture> pictures;
    bool closed = false;
  };
  auto rounds = std::make_shared<std::vector<Round>>();
  for (int page = kPageCount - 1; page >= 0; --page) ui::SelectSheetPage(page);
  for (int page = 0; page < kPageCount; ++page) {
    ui::SelectSheetPage(page);
    ui::AddStep("a Tab round on page " + std::to_string(page), [rounds, page] {
      rounds->push_back(Round{});
      Round& round = rounds->back();
      round.page = page;
      round.stops = TabStops();
      for (HWND stop : round.stops) {
        round.names.push_back(Name(stop));
        round.areas.push_back(FocusArea(stop));
      }
      const size_t at = rounds->size() - 1;
      ui::AddStep("focus on the first stop", [rounds, at, page] {
        SendMessageW(Sheet(), PSM_SETCURSEL, WPARAM(page), 0);
        SetFocus((*rounds)[at].stops.front());
      });
      for (size_t i = 0; i < round.stops.size(); ++i) {
        ui::Check("picture", [rounds, at] {
          zolp::RgbPicture picture;
          ui::CaptureWindow(Sheet(), picture);
          (*rounds)[at].pictures.push_back(std::move(picture));
        });
        ui::PressKeys(VK_TAB, ui::kNoKeys);
      }
      ui::Check("round closed", [rounds, at] { (*rounds)[at].closed = GetFocus() == (*rounds)[at].stops.front(); });
    });
  }
  ui::AddStep("cancel at the end", [] { ui::PressSheetButton(PSBTN_CANCEL); });
  EXPECT_EQ(RunDocumentSheet(), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(rounds->size(), size_t(kPageCount));
  for (const Round& round : *rounds) {
    SCOPED_TRACE("page " + std::to_string(round.page));
    ASSERT_EQ(round.pictures.size(), round.stops.size());
    EXPECT_TRUE(round.closed);
    for (size_t j = 0; j < round.stops.size(); ++j) {
      SCOPED_TRACE(round.names[j]);
      // The stop as it looks while the next stop has the focus.
      const size_t other = (j + 1) % round.stops.size();
      EXPECT_NE(Region(round.pictures[j], round.areas[j]), Region(round.pictures[other], round.areas[j]))
          << "shows no focus mark";
      for (size_t i = 0; i < round.stops.size(); ++i) {
        if (i == j || i == other) continue;
        const std::vector<RECT> apart = {round.areas[i], round.areas[other]};
        EXPECT_EQ(Region(round.pictures[i], round.areas[j], apart), Region(round.pictures[other], round.areas[j], apart))
            << "a mark while " << round.names[i] << " has the focus";
      }
    }
  }
}

// A page takes the focus the same way whether the sheet makes it now or shows
// it again: on its first Tab stop, shown, and not on the page that went. A
// script that shows every page first (as pictures of the pages do) then
// reaches the same control by keyboard as one that does not.
TEST_F(SheetKeyboardTest, APageShownAgainTakesTheFocusAsWhenMade) {
  struct Case {
    const char* name;
    int pages;
    bool device;
  } sheets[] = {{"document sheet", kPageCount, false}, {"device sheet", 3, true}};
  for (const Case& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    // By page: the focus as the page is first shown, then as it is shown again.
    std::vector<std::string> first(size_t(sheet.pages)), again(size_t(sheet.pages));
    std::vector<bool> onFirstStop(size_t(sheet.pages)), shown(size_t(sheet.pages));
    auto look = [&](std::vector<std::string>& into, int page, bool judge) {
      ui::Check("the focus on page " + std::to_string(page), [&, page, judge] {
        HWND focus = GetFocus();
        into[size_t(page)] = focus ? Name(focus) : "nothing";
        if (!judge) return;
        onFirstStop[size_t(page)] = focus == GetNextDlgTabItem(ui::CurrentSheetPage(), nullptr, FALSE);
        shown[size_t(page)] = focus && IsWindowVisible(focus);
      });
    };
    for (int run = 0; run < 2; ++run) {
      ui::ResetDriver();
      // Opening, the device sheet brings the presets up to date and says so.
      if (sheet.device) ui::AnswerMessageBox(IDOK);
      if (run == 1)
        for (int page = sheet.pages - 1; page >= 0; --page) ui::SelectSheetPage(page);
      // Page 0 is made as the sheet opens: the first run looks at it as made.
      for (int page = 0; page < sheet.pages; ++page) {
        ui::SelectSheetPage(page);
        look(run == 0 ? first : again, page, run == 1);
      }
      ui::PressSheetButton(PSBTN_CANCEL);
      if (sheet.device) RunDeviceSheet();
      else EXPECT_EQ(RunDocumentSheet(), 0);
      EXPECT_EQ(ui::StuckReport(), "");
      EXPECT_EQ(ui::StepsLeft(), 0u);
    }
    for (int page = 0; page < sheet.pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      EXPECT_EQ(again[size_t(page)], first[size_t(page)]);
      EXPECT_TRUE(onFirstStop[size_t(page)]) << again[size_t(page)];
      EXPECT_TRUE(shown[size_t(page)]) << again[size_t(page)];
    }
  }
}
