// The document sheet's tabs as a person meets them: every tab reads its
// page's caption from the start, the tabs wrap into even rows that fill the
// tab control without covering one another, and a click on each shows its
// page.
#include <gtest/gtest.h>
#include <algorithm>
#include <commctrl.h>
#include <map>
#include <string>
#include <vector>
#include "sheets_fixture.h"
#include "text/utf.h"

namespace ui = zolp::ui;

namespace {

// The pages of the document sheet, in the order the sheet adds them, with
// the captions of their templates.
struct SheetPage {
  WORD id;
  const char16_t* caption;
};
constexpr SheetPage kDocumentPages[] = {
    {1001, u"Favorites"},
    {1002, u"Basic"},
    {1003, u"Layout"},
    {1004, u"Finishing"},
    {1005, u"Others"},
    {1006, u"Print Quality"},
    {1010, u"Initial Settings"},
    {4023, u"Utility"},
};

std::u16string TabText(HWND tab, int i) {
  WCHAR text[64] = {};
  TCITEMW item{TCIF_TEXT, 0, 0, text, 64, 0, 0};
  SendMessageW(tab, TCM_GETITEMW, WPARAM(i), LPARAM(&item));
  return text;
}

RECT TabRect(HWND tab, int i) {
  RECT r{};
  SendMessageW(tab, TCM_GETITEMRECT, WPARAM(i), LPARAM(&r));
  return r;
}

}  // namespace

class SheetTabsTest : public UiSheetTest {};

TEST_F(SheetTabsTest, EveryTabShowsItsCaptionFitsAndOpensItsPage) {
  SettingsContext* ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  const int count = int(std::size(kDocumentPages));
  std::vector<std::u16string> atStart;
  std::vector<RECT> rects;
  RECT client{};
  ui::Check("the tabs as the sheet opens", [&] {
    HWND tab = GetDlgItem(ui::ModalWindow(), ID_PSTABCONTROL);
    GetClientRect(tab, &client);
    for (int i = 0; i < count; ++i) {
      atStart.push_back(TabText(tab, i));
      rects.push_back(TabRect(tab, i));
    }
  });
  std::vector<std::u16string> shown(count);
  for (int i = count - 1; i >= 0; --i) {
    // The click lands at the tab's centre wherever the rows have moved it.
    ui::AddStep("click tab " + std::to_string(i), [i] {
      HWND tab = GetDlgItem(ui::ModalWindow(), ID_PSTABCONTROL);
      RECT r = TabRect(tab, i);
      POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      MapWindowPoints(tab, nullptr, &centre, 1);
      ui::QueueClick(centre, ui::MouseClick::Left, ui::kNoKeys);
    });
    ui::Check("page after tab " + std::to_string(i), [&shown, i] {
      WCHAR text[64] = {};
      GetWindowTextW(ui::CurrentSheetPage(), text, 64);
      shown[size_t(i)] = text;
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, [] {
    std::vector<WORD> ids;
    for (const SheetPage& p : kDocumentPages) ids.push_back(p.id);
    return ids;
  }());
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(atStart.size(), size_t(count));
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(zolp::Utf16ToUtf8(kDocumentPages[i].caption));
    EXPECT_EQ(atStart[size_t(i)], kDocumentPages[i].caption);
    EXPECT_EQ(shown[size_t(i)], kDocumentPages[i].caption);
    const RECT& r = rects[size_t(i)];
    EXPECT_TRUE(r.left >= 0 && r.right <= client.right && r.top >= 0 && r.bottom <= client.bottom)
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    for (int k = i + 1; k < count; ++k) {
      const RECT& o = rects[size_t(k)];
      EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) << "tab " << k;
    }
  }
  // The rows share the tabs evenly in page order, and each row of several
  // fills the strip from edge to edge: no tab stands alone on a row.
  std::map<LONG, std::vector<int>> rows;  // the tabs of each row, by its top
  for (int i = 0; i < count; ++i) rows[rects[size_t(i)].top].push_back(i);
  size_t fewest = size_t(count), most = 0;
  for (const auto& [top, tabs] : rows) {
    SCOPED_TRACE("row at " + std::to_string(top));
    fewest = std::min(fewest, tabs.size());
    most = std::max(most, tabs.size());
    for (size_t k = 1; k < tabs.size(); ++k) {
      EXPECT_EQ(tabs[k], tabs[k - 1] + 1) << "pages in order";
      EXPECT_EQ(rects[size_t(tabs[k])].left, rects[size_t(tabs[k - 1])].right) << "tab " << tabs[k];
    }
    if (rows.size() > 1) {
      EXPECT_EQ(rects[size_t(tabs.front())].left, 2);
      EXPECT_EQ(rects[size_t(tabs.back())].right, client.right - 2);
    }
  }
  EXPECT_LE(most - fewest, 1u);
}
