/*
 * Switches a page's dialog items with the selected tab and fills a tree with the choices of the
 * controls of all pages. The tab side works from the control's extra record, which lists a label
 * and item ids per tab; initialisation and selection changes both end in ShowTabPageControls. The
 * tree is built once from the context's page table, and its message handler does nothing. Both
 * sides reuse one text buffer for successive items, because the common controls copy the text on
 * insertion.
 */
#include "ui64/controls/tab_and_tree_controls.h"
#include <commctrl.h>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/text/ansi_text.h"
#include "ui64/services/control_lookups.h"

namespace {

const TabPagesRecord* TabPagesOf(const ControlRecord* control) {
  return reinterpret_cast<const TabPagesRecord*>(GetControlExtraRecord(control, kExtraTabPages));
}

void ShowTab(HWND pageWindow, const TabPageEntry& tab, int how) {
  for (int i = 0; tab.controlIds && i < tab.controlCount; ++i)
    ShowWindow(GetDlgItem(pageWindow, tab.controlIds[i]), how);
}

// Item texts: a symbol name of the catalogue, the colon and a number.
constexpr int kTreeTextChars = 160;

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, HTREEITEM after, SettingsContext* ctx, WCHAR* text) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.cchTextMax = lstrlenW(text);
  insert.item.lParam = reinterpret_cast<LPARAM>(ctx);
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

}  // namespace

ZOLP_INIT_HANDLER(InitTabControl) {
  const TabPagesRecord* record = TabPagesOf(control);
  // Labels need the context's work area and a window; without them the tabs stay unlabelled, but
  // the items are still switched to tab 0 below.
  if (record && ctx && ctx->workArea && control->window) {
    WCHAR* label = ctx->workArea->textBuffer;
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = label;
    item.lParam = reinterpret_cast<LPARAM>(ctx);
    for (int i = 0; record->tabs && i < record->tabCount; ++i) {
      // `item` already points at this buffer, so each load changes the text the next insertion
      // sends.
      LoadResourceString(ctx, record->tabs[i].labelStringId, label, kTextBufferChars, 1);
      SendMessageW(control->window, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
  }
  ShowTabPageControls(page, control, 0);
  return 0;
}

void ShowTabPageControls(PageRecord* page, ControlRecord* control, int n) {
  const TabPagesRecord* record = TabPagesOf(control);
  if (!record || !record->tabs || !page) return;
  for (int i = 0; i < record->tabCount; ++i)
    if (i != n) ShowTab(page->window, record->tabs[i], SW_HIDE);
  // An index outside the tabs shows nothing: with no tab selected TCM_GETCURSEL gives -1, and the
  // items of every tab stay hidden.
  if (n >= 0 && n < record->tabCount) ShowTab(page->window, record->tabs[n], SW_SHOW);
}

ZOLP_MESSAGE_HANDLER(TabControlMessage) {
  (void)ctx, (void)wParam;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (message != WM_NOTIFY || !header || !control || header->code != TCN_SELCHANGE) return 0;
  // Every control of the page sees the page's notifications: only this tab control's own count.
  if (header->hwndFrom != control->window) return 0;
  ShowTabPageControls(page, control, int(SendMessageW(control->window, TCM_GETCURSEL, 0, 0)));
  return 0;
}

ZOLP_INIT_HANDLER(InitSettingsTreeView) {
  (void)page;
  HWND tree = control ? control->window : nullptr;
  if (!tree) return 0;
  // Emptied first, so that filling the tree again does not double its items.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  const int pageCount = ctx ? TableCount(ctx->pages) : 0;
  auto* pages = pageCount > 0 ? static_cast<PageRecord*>(ctx->pages->rows) : nullptr;
  WCHAR text[kTreeTextChars];
  for (int p = 0; pages && p < pageCount; ++p) {
    AnsiToWide(text, pages[p].name ? pages[p].name : "", kTreeTextChars);
    HTREEITEM root = InsertTreeItem(tree, nullptr, TVI_ROOT, ctx, text);
    for (int c = 0; c < pages[p].controlCount; ++c) {
      const ControlRecord& child = pages[p].controls[c];
      const SymbolEntry* symbol = FindSymbolById(child.symbolId);
      if (symbol && symbol->name) {
        // The 16 characters held back take the colon, a number of up to 11 characters such as
        // -2147483648, and the terminator.
        AnsiToWide(text, symbol->name, kTreeTextChars - 16);
        wsprintfW(text + lstrlenW(text), u"\xFF1A%d", int(GetControlChoice(ctx, &child)));
      } else {
        lstrcpyW(text, u"none");
      }
      InsertTreeItem(tree, root, TVI_LAST, ctx, text);
    }
  }
  return 0;
}

ZOLP_MESSAGE_HANDLER(SettingsTreeViewMessage) {
  (void)ctx, (void)page, (void)control, (void)message, (void)wParam, (void)lParam;
  return 0;
}
