// The tab control showing its chosen tab's items, and the settings tree of
// every page's controls with their choices.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_access.h"
#include "sheets_fixture.h"
#include "ui64/controls/control_binding.h"
#include "ui64/controls/tab_and_tree_controls.h"
#include "ui64/services/control_lookups.h"

namespace {

// Reads the window's own style bit. IsWindowVisible would also ask whether the parent is visible,
// and the page window is created without WS_VISIBLE, so it would report every item as hidden.
bool Shown(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

std::u16string TreeText(HWND tree, HTREEITEM item) {
  WCHAR text[200] = {};
  TVITEMW info{};
  info.mask = TVIF_TEXT;
  info.hItem = item;
  info.pszText = text;
  info.cchTextMax = 200;
  SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&info));
  return text;
}

HTREEITEM Next(HWND tree, UINT how, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, LPARAM(from)));
}

// Lists the direct children only, in the tree's order. A null parent stands for the top level,
// which is how the test gets the page items.
std::vector<HTREEITEM> Children(HWND tree, HTREEITEM parent) {
  std::vector<HTREEITEM> out;
  for (HTREEITEM i = Next(tree, TVGN_CHILD, parent); i; i = Next(tree, TVGN_NEXT, i)) out.push_back(i);
  return out;
}

}  // namespace

class TabAndTreeTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx_ = Context(Open());
    ASSERT_NE(ctx_, nullptr);
    BindControls(ctx_, nullptr);
    // The page window has to exist before Child is called, since it is the parent of every control
    // the tests make.
    page_.window = CreateWindowExW(0, u"Static", u"page", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the page window destroys its child windows too, so the tests do not clean up
    // their own controls.
    DestroyWindow(page_.window);
    UiSheetTest::TearDown();
  }
  HWND Child(const char16_t* className, int id) {
    // For a child window the menu argument is its control id. The tab records name their items by
    // these ids.
    return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, page_.window,
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  }

  SettingsContext* ctx_ = nullptr;
  PageRecord page_{};
};

TEST_F(TabAndTreeTest, ChoosingATabShowsItsItemsAndHidesTheOthers) {
  HWND items[5];
  for (int i = 0; i < 5; ++i) items[i] = Child(u"Static", 10 + i);
  // The items have the ids 10 to 14. Item 11 belongs to two tabs, and 14 to none, so it must stay
  // visible whatever tab is chosen.
  const uint16_t first[] = {10, 11}, second[] = {11, 12}, third[] = {13};
  // Each row gives the string id of the tab's label, the number of its items and the list of their
  // ids.
  const TabPageEntry tabs[] = {{6001, 2, 0, first}, {6002, 2, 0, second}, {6003, 1, 0, third}};
  const TabPagesRecord record{kExtraTabPages, 3, 0, tabs};
  ControlRecord tab{};
  tab.controlType = 104;
  tab.window = Child(u"SysTabControl32", 20);
  tab.extraRecord = reinterpret_cast<const uint16_t*>(&record);

  EXPECT_EQ(InitTabControl(ctx_, &page_, &tab), 0);
  ASSERT_EQ(SendMessageW(tab.window, TCM_GETITEMCOUNT, 0, 0), 3);
  WCHAR label[64] = {}, expected[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = label;
  item.cchTextMax = 64;
  SendMessageW(tab.window, TCM_GETITEMW, 1, LPARAM(&item));
  EXPECT_EQ(std::u16string(label), std::u16string(LoadResourceString(ctx_, 6002, expected, 64, 1)));
  EXPECT_EQ(item.lParam, LPARAM(ctx_));
  // Tab 0 at the start.
  EXPECT_TRUE(Shown(items[0]) && Shown(items[1]));
  EXPECT_FALSE(Shown(items[2]) || Shown(items[3]));
  EXPECT_TRUE(Shown(items[4])) << "an item of no tab is left alone";

  // The second tab: the item of the first and second tab ends visible.
  SendMessageW(tab.window, TCM_SETCURSEL, 1, 0);
  // TCM_SETCURSEL sends no notification, so the test passes TCN_SELCHANGE itself. The first comes
  // from another tab control: although tab 1 is already selected here, the items must stay as tab
  // 0 left them.
  NMHDR other{Child(u"SysTabControl32", 21), 21, UINT(TCN_SELCHANGE)};
  EXPECT_EQ(TabControlMessage(ctx_, &page_, &tab, WM_NOTIFY, 21, LPARAM(&other)), 0);
  EXPECT_TRUE(Shown(items[0])) << "another tab control's change";
  NMHDR header{tab.window, 20, UINT(TCN_SELCHANGE)};
  EXPECT_EQ(TabControlMessage(ctx_, &page_, &tab, WM_NOTIFY, 20, LPARAM(&header)), 0);
  // Item 11 is on both the old and the new tab. Hiding the old tab's items after showing the new
  // one's would lose it.
  EXPECT_FALSE(Shown(items[0]) || Shown(items[3]));
  EXPECT_TRUE(Shown(items[1]) && Shown(items[2]));
  // The framework's own hidden state is not touched.
  EXPECT_EQ(tab.state, 0);

  // Without a tab record: no tabs, no item changes.
  ControlRecord plain{};
  // This row has no extra record, so the items must remain as the second tab left them.
  plain.window = Child(u"SysTabControl32", 22);
  EXPECT_EQ(InitTabControl(ctx_, &page_, &plain), 0);
  EXPECT_EQ(SendMessageW(plain.window, TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_TRUE(Shown(items[1]) && Shown(items[2]));
}

TEST_F(TabAndTreeTest, TheTreeListsEveryPageWithItsControlsAndTheirChoices) {
  auto* pages = static_cast<PageRecord*>(ctx_->pages->rows);
  const int pageCount = TableCount(ctx_->pages);
  ASSERT_GT(pageCount, 1);
  // A control of the first page without a symbol, and one whose choice is 0.
  ASSERT_GE(pages[0].controlCount, 2);
  // Takes the symbol away from control 1, and the next line makes sure that no symbol has this id.
  // The tree must still list the control, with the text "none".
  pages[0].controls[1].symbolId = 0xFFFE;
  ASSERT_EQ(FindSymbolById(0xFFFE), nullptr);
  // Looks for a control of the first page that has a symbol and whose choice is 0, passing over
  // control 1. A choice of 0 has to be written out like any other and not left off.
  int zero = -1;
  for (int c = 0; c < pages[0].controlCount && zero < 0; ++c)
    if (c != 1 && FindSymbolById(pages[0].controls[c].symbolId) && GetControlChoice(ctx_, &pages[0].controls[c]) == 0)
      zero = c;
  ASSERT_GE(zero, 0);

  ControlRecord treeControl{};
  treeControl.window = Child(u"SysTreeView32", 30);
  HWND tree = treeControl.window;
  // Filled twice: the first contents are cleared.
  EXPECT_EQ(InitSettingsTreeView(ctx_, &page_, &treeControl), 0);
  EXPECT_EQ(InitSettingsTreeView(ctx_, &page_, &treeControl), 0);

  auto roots = Children(tree, nullptr);
  // If the second filling did not clear the first, there would be twice as many top-level items as
  // pages.
  ASSERT_EQ(int(roots.size()), pageCount);
  EXPECT_EQ(TreeText(tree, roots[0]), u"ZPD_IDD_PRESET");
  for (int p = 0; p < pageCount; ++p) EXPECT_EQ(int(Children(tree, roots[p]).size()), pages[p].controlCount) << p;

  auto children = Children(tree, roots[0]);
  EXPECT_EQ(TreeText(tree, children[1]), u"none");
  const char* name = FindSymbolById(pages[0].controls[zero].symbolId)->name;
  // The symbol name is widened character by character, then a full-width colon and the choice
  // follow.
  EXPECT_EQ(TreeText(tree, children[zero]), std::u16string(name, name + strlen(name)) + u"\uFF1A0");
  TVITEMW info{};
  info.mask = TVIF_PARAM;
  info.hItem = children[zero];
  SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&info));
  EXPECT_EQ(info.lParam, LPARAM(ctx_));

  // Selecting an item changes no setting and is not handled.
  NMHDR click{tree, 30, UINT(NM_CLICK)};
  EXPECT_EQ(SettingsTreeViewMessage(ctx_, &page_, &treeControl, WM_NOTIFY, 30, LPARAM(&click)), 0);
}
