// The tree view ("SysTreeView32"): items with texts, parameters and states
// under parents, expanded or collapsed, one selected item, and the visible
// items painted from the first visible one with their indent, buttons and
// selection. Selecting an item (by TVM_SELECTITEM, a click or a key) asks
// the parent with TVN_SELCHANGINGW and tells it TVN_SELCHANGEDW; expanding
// by the user sends TVN_ITEMEXPANDINGW/TVN_ITEMEXPANDEDW (TVM_EXPAND sends
// none); every deleted item is told with TVN_DELETEITEMW.
#include <algorithm>
#include <cstring>
#include <map>
#include "control_common.h"
#include "windows/window_paint.h"

namespace zolp {

namespace {

// Keeps a tree of items and shows it as a flat list of rows. The window procedure turns messages
// into handle lookups and calls on the tree. Row numbers are worked out afresh from the expanded
// flags when needed, so the scroll position is the one row number that is stored, and code that
// hides or removes rows has to clamp it afterwards. Painting, hit testing and the point lookup at
// the end share the same geometry helpers, which keeps clicks in step with the drawing. Selection
// changes and expansions by the user ask the parent first, then alter the state, then report it.
struct Node {
  HTREEITEM handle = nullptr;
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
  // The image indexes are stored and handed back but not painted. A positive children count gives
  // the item a button before it has any kids, so the parent window can insert them when it is told
  // of the expansion.
  int image = 0, selectedImage = 0, children = 0;
  Node* parent = nullptr;  // null for the invisible root
  // Display order; the pointers are borrowed, since TreeData::nodes owns the items.
  std::vector<Node*> kids;
};

// State of one control. The root is held by value and has no handle, so Find can't return it and
// code that accepts the root has to name it explicitly.
struct TreeData {
  Node root;
  std::map<HTREEITEM, std::unique_ptr<Node>> nodes;
  Node* selected = nullptr;
  int top = 0;  // the first visible row
  int itemHeight = 16;
  // Handles are made-up numbers, not addresses: the first is 0x1000, the next 0x1010. A deleted
  // item's handle isn't given out again by this tree, so a stale one simply isn't found.
  uintptr_t next = 0x1000;
};

constexpr int kIndent = 19;

Node* Find(TreeData& d, HTREEITEM h) {
  auto it = d.nodes.find(h);
  return it == d.nodes.end() ? nullptr : it->second.get();
}

bool HasChildren(const Node* n) { return !n->kids.empty() || n->children > 0; }

bool Expanded(const Node* n) { return (n->state & TVIS_EXPANDED) != 0; }

// Counts the ancestors below the invisible root: a top-level item has depth 0, its child 1.
int Depth(const Node* n) {
  int depth = 0;
  for (const Node* p = n->parent; p && p->parent; p = p->parent) ++depth;
  return depth;
}

// The rows: the items whose ancestors are all expanded, in order.
void Rows(Node* n, std::vector<Node*>& out) {
  for (Node* k : n->kids) {
    out.push_back(k);
    if (Expanded(k)) Rows(k, out);
  }
}

std::vector<Node*> Rows(TreeData& d) {
  std::vector<Node*> out;
  Rows(&d.root, out);
  return out;
}

// Gives -1 when an ancestor is collapsed. Each call walks the expanded tree, so keep the result
// rather than asking repeatedly.
int RowOf(TreeData& d, const Node* n) {
  auto rows = Rows(d);
  auto it = std::find(rows.begin(), rows.end(), n);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

RECT Area(HWND hwnd) { return InsideBorder(hwnd); }

// Counts whole rows only: an area 100 high with items of 16 gives 6. The minimum of 1 keeps the
// scrolling sums in MakeVisible meaningful in a tiny window.
int VisibleRows(HWND hwnd, const TreeData& d) {
  RECT a = Area(hwnd);
  return std::max(1, int(a.bottom - a.top) / d.itemHeight);
}

// Where the item's level starts: its button, then its text.
int LevelLeft(HWND hwnd, const Node* n) {
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  // Root-level buttons need a column of their own, so everything moves right by one indent. With
  // that style a top-level item starts 19 pixels in; without it, it starts at the edge and has no
  // room for a button.
  int depth = Depth(n) + ((style & TVS_LINESATROOT) && (style & (TVS_HASBUTTONS | TVS_HASLINES)) ? 1 : 0);
  return Area(hwnd).left + depth * kIndent;
}

RECT RowRect(HWND hwnd, TreeData& d, int row) {
  RECT a = Area(hwnd);
  // Rows above the first visible one get a position above the area. With top 2 and height 16, row
  // 5 starts 48 pixels down.
  int top = a.top + (row - d.top) * d.itemHeight;
  return {a.left, top, a.right, top + d.itemHeight};
}

RECT TextRect(HWND hwnd, TreeData& d, Node* n, int row) {
  RECT r = RowRect(hwnd, d, row);
  SIZE s{};
  HDC hdc = GetDC(hwnd);
  // The size stays zero for an empty text or when there is no device context, which leaves a box 4
  // pixels wide.
  if (hdc && !n->text.empty()) GetTextExtentPoint32W(hdc, n->text.c_str(), int(n->text.size()), &s);
  if (hdc) ReleaseDC(hwnd, hdc);
  int left = LevelLeft(hwnd, n) + 2;
  return {left, r.top, left + s.cx + 4, r.bottom};
}

void Describe(const Node* n, TVITEMW& item) {
  // Clearing first means a missing item reaches the parent as all zeros, for example the old item
  // when nothing was selected.
  item = TVITEMW{};
  if (!n) return;
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  item.hItem = n->handle;
  item.state = n->state;
  item.stateMask = 0xFFFF;
  item.lParam = n->param;
}

// Returns the parent's answer. For the "changing" and "expanding" codes a nonzero answer refuses
// the change; for the others the callers ignore it.
LRESULT Notify(HWND hwnd, UINT code, UINT action, const Node* oldItem, const Node* newItem) {
  NMTREEVIEWW nm{};
  nm.action = action;
  Describe(oldItem, nm.itemOld);
  Describe(newItem, nm.itemNew);
  return NotifyParent(hwnd, nm.hdr, code);
}

void MakeVisible(HWND hwnd, TreeData& d, Node* n) {
  // Ancestors must be open before the row is looked up, or RowOf would give -1. They are opened
  // without any expand notification.
  for (Node* p = n->parent; p && p->parent; p = p->parent) p->state |= TVIS_EXPANDED;
  int row = RowOf(d, n), rows = VisibleRows(hwnd, d);
  // Scrolls as little as possible. With 5 visible rows and top 0, row 7 gives top 3, so rows 3 to
  // 7 show.
  if (row < d.top) d.top = row;
  else if (row >= d.top + rows) d.top = row - rows + 1;
}

// Returns false only when the parent refuses. Selecting the current item again succeeds without
// notifications, and a null item clears the selection.
bool Select(HWND hwnd, TreeData& d, Node* n, UINT action) {
  if (n == d.selected) return true;
  if (Notify(hwnd, TVN_SELCHANGINGW, action, d.selected, n)) return false;
  // The old item is remembered because the closing notification reports both it and the new one.
  Node* old = d.selected;
  if (old) old->state &= ~UINT(TVIS_SELECTED);
  d.selected = n;
  if (n) {
    n->state |= TVIS_SELECTED;
    MakeVisible(hwnd, d, n);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, TVN_SELCHANGEDW, action, old, n);
  return true;
}

bool Within(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent)
    if (n == ancestor) return true;
  return false;
}

// Returns true only if the state really changed. Notifications are sent just for byUser, but a
// selection moved by a collapse is announced either way, since it goes through Select.
bool Expand(HWND hwnd, TreeData& d, Node* n, UINT how, bool byUser) {
  bool open = how == TVE_TOGGLE ? !Expanded(n) : how == TVE_EXPAND;
  if (how != TVE_TOGGLE && how != TVE_EXPAND && how != TVE_COLLAPSE) return false;
  // Already in the wanted state: leaving here avoids notifications for nothing.
  if (open == Expanded(n)) return false;
  UINT action = open ? TVE_EXPAND : TVE_COLLAPSE;
  // The parent is asked before the flag changes, so it can insert the kids in time for the rows to
  // include them.
  if (byUser && Notify(hwnd, TVN_ITEMEXPANDINGW, action, nullptr, n)) return false;
  // TVIS_EXPANDEDONCE stays set after a later collapse.
  if (open) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else n->state &= ~UINT(TVIS_EXPANDED);
  // A collapse that hides the selection selects the collapsed item.
  if (!open && d.selected && d.selected != n && Within(d.selected, n)) Select(hwnd, d, n, TVC_UNKNOWN);
  // A collapse shortens the list: with top 20 and 8 rows left, top becomes 7. With no rows it
  // becomes 0.
  d.top = std::clamp(d.top, 0, std::max(int(Rows(d).size()) - 1, 0));
  InvalidateRect(hwnd, nullptr, TRUE);
  if (byUser) Notify(hwnd, TVN_ITEMEXPANDEDW, action, nullptr, n);
  return true;
}

void ReadItem(Node& n, const TVITEMW& item) {
  // A text pointer of -1 is the callback marker, not a string; reading through it would crash, so
  // the old text stays.
  if ((item.mask & TVIF_TEXT) && item.pszText && item.pszText != reinterpret_cast<LPWSTR>(-1)) n.text = item.pszText;
  if (item.mask & TVIF_PARAM) n.param = item.lParam;
  // Only bits in the mask change: state 0x20 with mask 0x10 and new bits 0x30 becomes 0x30.
  // TVIS_SELECTED can't be switched on here, because that is left to Select, which keeps it
  // together with d.selected.
  if (item.mask & TVIF_STATE) n.state = (n.state & ~item.stateMask) | (item.state & item.stateMask & ~UINT(TVIS_SELECTED));
  if (item.mask & TVIF_IMAGE) n.image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) n.selectedImage = item.iSelectedImage;
  if (item.mask & TVIF_CHILDREN) n.children = item.cChildren;
}

HTREEITEM Insert(HWND hwnd, TreeData& d, const TVINSERTSTRUCTW* in) {
  if (!in) return nullptr;
  // Null and TVI_ROOT both mean top level. Any other handle must exist, or nothing is inserted.
  Node* parent = !in->hParent || in->hParent == TVI_ROOT ? &d.root : Find(d, in->hParent);
  if (!parent) return nullptr;
  auto node = std::make_unique<Node>();
  node->handle = reinterpret_cast<HTREEITEM>(d.next);
  d.next += 0x10;
  node->parent = parent;
  ReadItem(*node, in->item);
  auto& kids = parent->kids;
  auto at = kids.end();
  if (in->hInsertAfter == TVI_FIRST) {
    at = kids.begin();
  } else if (in->hInsertAfter == TVI_SORT) {
    // Goes before the first sibling that sorts after it, so C lands between B and D, and equal
    // texts keep their order of insertion. This relies on the siblings being sorted already.
    at = std::find_if(kids.begin(), kids.end(), [&](Node* k) { return TextLess(node->text, k->text); });
  } else if (in->hInsertAfter != TVI_LAST) {
    auto after = std::find_if(kids.begin(), kids.end(), [&](Node* k) { return k->handle == in->hInsertAfter; });
    // If the named sibling isn't under this parent, the item is appended.
    if (after != kids.end()) at = after + 1;
  }
  // The plain pointer is taken before ownership moves into the map, because node is empty after
  // that.
  Node* raw = node.get();
  kids.insert(at, raw);
  d.nodes[raw->handle] = std::move(node);
  InvalidateRect(hwnd, nullptr, TRUE);
  return raw->handle;
}

// Removes a whole subtree, children before their parent, so each item is still in the tree when
// its own notification goes out. The caller has to clamp top and repaint.
void Delete(HWND hwnd, TreeData& d, Node* n) {
  // Walks a copy, as each nested call erases its item from n->kids.
  for (Node* k : std::vector<Node*>(n->kids)) Delete(hwnd, d, k);
  if (!n->parent) return;  // the root stays
  Notify(hwnd, TVN_DELETEITEMW, 0, n, nullptr);
  // Cleared before the node is freed, so the selection doesn't point at a dead item.
  if (d.selected == n) d.selected = nullptr;
  std::erase(n->parent->kids, n);
  d.nodes.erase(n->handle);
}

// Gives null past either end, and for the root, which has no siblings.
Node* Sibling(Node* n, int step) {
  if (!n || !n->parent) return nullptr;
  auto& kids = n->parent->kids;
  auto it = std::find(kids.begin(), kids.end(), n);
  int i = int(it - kids.begin()) + step;
  return i >= 0 && i < int(kids.size()) ? kids[size_t(i)] : nullptr;
}

Node* NextItem(HWND hwnd, TreeData& d, UINT flag, Node* n) {
  auto rows = Rows(d);
  auto rowAt = [&](int i) { return i >= 0 && i < int(rows.size()) ? rows[size_t(i)] : nullptr; };
  switch (flag) {
    case TVGN_ROOT: return d.root.kids.empty() ? nullptr : d.root.kids.front();
    case TVGN_NEXT: return Sibling(n, 1);
    case TVGN_PREVIOUS: return Sibling(n, -1);
    // A top-level item reports no parent, because the root has no handle to give out.
    case TVGN_PARENT: return n && n->parent && n->parent->parent ? n->parent : nullptr;
    case TVGN_CHILD: {
      // No item means the root, so a caller can start a walk at the first top-level item.
      Node* of = n ? n : &d.root;
      return of->kids.empty() ? nullptr : of->kids.front();
    }
    case TVGN_FIRSTVISIBLE: return rowAt(d.top);
    // The check for a hidden item matters: its row is -1, and adding 1 would wrongly give the
    // first row.
    case TVGN_NEXTVISIBLE: return n && RowOf(d, n) >= 0 ? rowAt(RowOf(d, n) + 1) : nullptr;
    case TVGN_PREVIOUSVISIBLE: return n && RowOf(d, n) >= 0 ? rowAt(RowOf(d, n) - 1) : nullptr;
    case TVGN_CARET: return d.selected;
    // The last row of the whole expanded list, which may lie below the window.
    case TVGN_LASTVISIBLE: return rows.empty() ? nullptr : rows.back();
    default: (void)hwnd; return nullptr;
  }
}

// The item at a point and where on it the point lies (TVHT_*).
Node* HitTest(HWND hwnd, TreeData& d, POINT p, UINT* where) {
  RECT a = Area(hwnd);
  auto rows = Rows(d);
  *where = TVHT_NOWHERE;
  if (p.y < a.top || p.x < a.left || p.x >= a.right) return nullptr;
  int row = d.top + int(p.y - a.top) / d.itemHeight;
  // Below the last item there is nothing to hit.
  if (row >= int(rows.size())) return nullptr;
  Node* n = rows[size_t(row)];
  int level = LevelLeft(hwnd, n);
  RECT text = TextRect(hwnd, d, n, row);
  bool buttons = GetWindowLongPtrW(hwnd, GWL_STYLE) & TVS_HASBUTTONS;
  // The button zone is the full indent column at row height, so it is larger than the drawn box.
  // For level 19 it covers x from 0 to 18, counted from the area's left edge.
  if (p.x >= level - kIndent && p.x < level && buttons && HasChildren(n)) *where = TVHT_ONITEMBUTTON;
  else if (p.x < level) *where = TVHT_ONITEMINDENT;
  else if (p.x < text.right) *where = TVHT_ONITEMLABEL;
  else *where = TVHT_ONITEMRIGHT;
  return n;
}

void Paint(HWND hwnd, TreeData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  // The whole client area is filled here because WM_ERASEBKGND erases nothing.
  FillSysColour(hdc, client, COLOR_WINDOW);
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  PaintBorder(hwnd, hdc);
  RECT area = Area(hwnd);
  auto rows = Rows(d);
  bool enabled = IsWindowEnabled(hwnd);
  for (int row = d.top; row < int(rows.size()); ++row) {
    RECT r = RowRect(hwnd, d, row);
    // A row cut off by the bottom edge is still drawn; the loop ends at the first one that starts
    // below it.
    if (r.top >= area.bottom) break;
    Node* n = rows[size_t(row)];
    int level = LevelLeft(hwnd, n);
    if ((style & TVS_HASBUTTONS) && HasChildren(n) && level - kIndent >= area.left) {
      // Centre of the button column: level 19 gives cx 9, and the 9 by 9 box spans 5 to 13.
      // TreeItemPoint uses the same formula, so change both together.
      int cx = level - kIndent / 2 - 1, cy = (r.top + r.bottom) / 2;
      RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
      FillSysColour(hdc, box, COLOR_WINDOW);
      FrameRect(hdc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
      FillSysColour(hdc, {cx - 2, cy, cx + 3, cy + 1}, COLOR_WINDOWTEXT);
      // The horizontal bar is there in both states; this upright one turns the minus into a plus.
      if (!Expanded(n)) FillSysColour(hdc, {cx, cy - 2, cx + 1, cy + 3}, COLOR_WINDOWTEXT);
    }
    bool selected = n == d.selected;
    DrawCellText(hdc, n->text, TextRect(hwnd, d, n, row), selected, enabled);
  }
  EndPaint(hwnd, &ps);
}

LRESULT Key(HWND hwnd, TreeData& d, WPARAM key) {
  Node* n = d.selected;
  auto rows = Rows(d);
  if (rows.empty()) return 0;
  // With nothing selected the row is -1, and both Up and Down then land on row 0.
  int row = n ? RowOf(d, n) : -1;
  Node* to = nullptr;
  switch (key) {
    case VK_UP: to = rows[size_t(std::max(row - 1, 0))]; break;
    case VK_DOWN: to = rows[size_t(std::min(row + 1, int(rows.size()) - 1))]; break;
    case VK_HOME: to = rows.front(); break;
    case VK_END: to = rows.back(); break;
    case VK_LEFT:
      // Left closes an open item first; a second press moves to the parent, unless the item is at
      // top level.
      if (n && Expanded(n)) Expand(hwnd, d, n, TVE_COLLAPSE, true);
      else if (n && n->parent && n->parent->parent) to = n->parent;
      break;
    case VK_RIGHT:
      // Right opens a closed item and, once it is open, moves to its first child. An item with
      // only a claimed children count can be opened too, which lets the parent fill it.
      if (n && HasChildren(n) && !Expanded(n)) Expand(hwnd, d, n, TVE_EXPAND, true);
      else if (n && !n->kids.empty()) to = n->kids.front();
      break;
    default: return 0;
  }
  if (to) Select(hwnd, d, to, TVC_BYKEYBOARD);
  return 0;
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  TreeData* d = ControlData<TreeData>(hwnd);
  if (!w || !d) return 0;
  switch (msg) {
    // The font sets the height, but never below 16: a line height of 12 gives 16, one of 15 gives
    // 18.
    case WM_CREATE: d->itemHeight = std::max(LineHeight(hwnd) + 3, 16); return 0;
    case TVM_INSERTITEMW: return LRESULT(Insert(hwnd, *d, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      // Null or TVI_ROOT empties the tree.
      Node* n = !h || h == TVI_ROOT ? &d->root : Find(*d, h);
      if (!n) return FALSE;
      Delete(hwnd, *d, n);
      d->top = std::clamp(d->top, 0, std::max(int(Rows(*d).size()) - 1, 0));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* n = Find(*d, reinterpret_cast<HTREEITEM>(lParam));
      if (!n) return FALSE;
      // The mask keeps the basic action and drops the extra flag bits, so they have no effect.
      Expand(hwnd, *d, n, UINT(wParam) & 3, false);
      return TRUE;
    }
    case TVM_GETNEXTITEM: {
      Node* from = Find(*d, reinterpret_cast<HTREEITEM>(lParam));
      Node* n = NextItem(hwnd, *d, UINT(wParam) & 0xFF, from);
      return n ? LRESULT(n->handle) : 0;
    }
    case TVM_SELECTITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      Node* n = Find(*d, h);
      // A null handle is valid and clears the selection; an unknown one fails.
      if (h && !n) return FALSE;
      if ((wParam & 0xFF) == TVGN_CARET) return Select(hwnd, *d, n, TVC_UNKNOWN);
      if ((wParam & 0xFF) == TVGN_FIRSTVISIBLE && n) {
        // Called for opening the ancestors; the top it picks is then replaced so that the item
        // becomes the first row.
        MakeVisible(hwnd, *d, n);
        d->top = RowOf(*d, n);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      return (wParam & 0xFF) == TVGN_DROPHILITE;
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
      auto* item = reinterpret_cast<TVITEMW*>(lParam);
      Node* n = item ? Find(*d, item->hItem) : nullptr;
      if (!n) return FALSE;
      if (msg == TVM_SETITEMW) {
        ReadItem(*n, *item);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // One place is kept for the terminator: a buffer of 5 receives "Fold" from "Folder".
        size_t k = std::min(n->text.size(), size_t(item->cchTextMax - 1));
        std::copy_n(n->text.data(), k, item->pszText);
        item->pszText[k] = 0;
      }
      if (item->mask & TVIF_PARAM) item->lParam = n->param;
      if (item->mask & TVIF_STATE) item->state = n->state & item->stateMask;
      if (item->mask & TVIF_IMAGE) item->iImage = n->image;
      if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n->selectedImage;
      if (item->mask & TVIF_CHILDREN) item->cChildren = HasChildren(n) ? 1 : 0;
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      HTREEITEM h = nullptr;
      // The caller passes the item's handle in the first bytes of the rectangle that will receive
      // the result, so it must be read before anything is written.
      if (r) std::memcpy(&h, r, sizeof h);
      Node* n = Find(*d, h);
      int row = n ? RowOf(*d, n) : -1;
      // Also catches a null rectangle or unknown item: both give row -1, which is below any top.
      if (row < d->top || row >= d->top + VisibleRows(hwnd, *d)) return FALSE;
      *r = wParam ? TextRect(hwnd, *d, n, row) : RowRect(hwnd, *d, row);
      return TRUE;
    }
    case TVM_GETCOUNT: return LRESULT(d->nodes.size());
    case TVM_GETVISIBLECOUNT: return VisibleRows(hwnd, *d);
    case TVM_GETINDENT: return kIndent;
    case TVM_GETITEMHEIGHT: return d->itemHeight;
    case TVM_SETITEMHEIGHT: {
      int old = d->itemHeight;
      // Zero and negative heights are ignored, since the height is used as a divisor.
      if (int(wParam) > 0) d->itemHeight = int(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = Find(*d, reinterpret_cast<HTREEITEM>(lParam));
      if (!n) return FALSE;
      MakeVisible(hwnd, *d, n);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      Node* n = HitTest(hwnd, *d, info->pt, &info->flags);
      info->hItem = n ? n->handle : nullptr;
      return LRESULT(info->hItem);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      SetFocus(hwnd);
      UINT where = 0;
      Node* n = HitTest(hwnd, *d, MousePoint(lParam), &where);
      // A button click only toggles; it neither selects nor sends NM_CLICK.
      if (n && where == TVHT_ONITEMBUTTON) {
        Expand(hwnd, *d, n, TVE_TOGGLE, true);
        return 0;
      }
      if (n && (where & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))) Select(hwnd, *d, n, TVC_BYMOUSE);
      NMHDR header{};
      // The answer to NM_CLICK is ignored. A double click toggles the item unless the parent
      // answers nonzero, and the window is checked again because the parent's handler may have
      // destroyed it.
      if (msg == WM_LBUTTONDOWN) {
        NotifyParent(hwnd, header, NM_CLICK);
      } else if (!NotifyParent(hwnd, header, NM_DBLCLK) && n && IsWindow(hwnd)) {
        Expand(hwnd, *d, n, TVE_TOGGLE, true);
      }
      return 0;
    }
    case WM_KEYDOWN: return Key(hwnd, *d, wParam);
    // Without this a dialog would use the arrow keys to move the focus instead of passing them to
    // Key.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Items are deleted one by one so that the parent hears of each and can free what it keeps in
    // param.
    case WM_DESTROY: Delete(hwnd, *d, &d->root); return 0;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace zolp

namespace zolp {

// Finds a client point in the middle of an item's button or text, scrolling the item into view
// first. The scroll remains even if false is then returned for a missing button.
bool TreeItemPoint(HWND tree, HTREEITEM item, bool button, POINT* point) {
  auto w = PeekWindowRecord(tree);
  // The class is checked before the control data is read as TreeData, which would be wrong for
  // another control.
  if (!w || FoldClassName(w->className) != u"systreeview32") return false;
  TreeData* d = ControlData<TreeData>(tree);
  Node* n = Find(*d, item);
  // Unlike MakeVisible this doesn't open ancestors, so an item under a collapsed one fails.
  if (!n || RowOf(*d, n) < 0) return false;
  int rows = VisibleRows(tree, *d), row = RowOf(*d, n);
  if (row < d->top) d->top = row;
  else if (row >= d->top + rows) d->top = row - rows + 1;
  InvalidateRect(tree, nullptr, TRUE);
  RECT r = RowRect(tree, *d, row);
  int y = (r.top + r.bottom) / 2;
  if (button) {
    bool buttons = GetWindowLongPtrW(tree, GWL_STYLE) & TVS_HASBUTTONS;
    int x = LevelLeft(tree, n) - kIndent / 2 - 1;
    if (!buttons || !HasChildren(n) || x < r.left) return false;
    *point = {x, y};
    return true;
  }
  RECT text = TextRect(tree, *d, n, row);
  *point = {(text.left + text.right) / 2, y};
  return true;
}

}  // namespace zolp
