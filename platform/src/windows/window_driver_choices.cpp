// The test driver's choices: steps that pick an item of a combo box, list
// box, tree view, list view or tab control, scroll a bar, or choose in a
// popup menu with the mouse, as a user does.
#include <algorithm>
#include <optional>
#include <sstream>
#include "controls/control_common.h"
#include "text/utf.h"
#include "window_driver.h"
#include "window_input.h"
#include "window_menu.h"

namespace zolp::ui {

namespace {

// A point of a window's client area on the screen.
POINT OnScreen(HWND window, POINT p) {
  RECT r = ScreenRect(window);
  return {r.left + p.x, r.top + p.y};
}

// A click (or double click) as a user makes it: queued input, routed when
// the window's thread takes it.
void ClickAt(HWND target, POINT p, bool twice = false) {
  QueueClick(OnScreen(target, p), twice ? MouseClick::Double : MouseClick::Left, kNoKeys);
}

// A handle without a window record matches no class. Both names pass through FoldClassName, so the
// comparison is between folded forms, not raw spellings.
bool IsClass(HWND hwnd, const char16_t* name) {
  auto w = PeekWindowRecord(hwnd);
  return w && FoldClassName(w->className) == FoldClassName(name);
}

// The control a step acts on: visible, enabled and of the class; null with
// the failure logged.
HWND Target(const std::string& what, int id, const char16_t* className) {
  HWND control = FindControl(ModalWindow(), id);
  // The checks run in this order and the first that fails gives the reason; the class test relies
  // on the null test before it.
  std::string why = !control                       ? "no control " + std::to_string(id)
                    : !IsClass(control, className) ? "control " + std::to_string(id) + " is no " + Utf16ToUtf8(className)
                    : !IsWindowEnabled(control)    ? "control " + std::to_string(id) + " is disabled"
                                                   : "";
  if (why.empty()) return control;
  LogUiEvent("step failed:", what + ": " + why);
  return nullptr;
}

// An item index by text or by data; -1 when there is none.
int FindItem(HWND control, bool combo, const std::u16string* text, ULONG_PTR data) {
  // A start index of -1 searches the whole list, and the message itself answers -1 when nothing
  // matches exactly. With duplicates the first match counts.
  if (text)
    return int(SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text->c_str())));
  int count = int(SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  // If the count comes back as an error (-1), the loop does not run and the result is -1 as well.
  // The first item with equal data is taken.
  for (int i = 0; i < count; ++i)
    if (ULONG_PTR(SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, WPARAM(i), 0)) == data) return i;
  return -1;
}

// An absent text means the choice goes by data; 0 is therefore an ordinary data value and not a
// sign for "none".
std::string Describe(const std::optional<std::u16string>& text, ULONG_PTR data) {
  return text ? "text \"" + Utf16ToUtf8(*text) + "\"" : "data " + std::to_string(data);
}

// The combo and the index of its item; -1 with the failure logged.
int ComboItem(const std::string& what, int id, const std::optional<std::u16string>& text, ULONG_PTR data, HWND* combo) {
  *combo = Target(what, id, u"ComboBox");
  int index = *combo ? FindItem(*combo, true, text ? &*text : nullptr, data) : -1;
  // A null combo was already logged by Target, so only a missing item is reported here and each
  // failure leaves one line.
  if (*combo && index < 0) LogUiEvent("step failed:", what + ": no such item");
  return index;
}

// The list drops from the button at the right; the click on the item waits
// until the drop was delivered.
void ChooseCombo(int id, std::optional<std::u16string> text, ULONG_PTR data) {
  std::string what = "combo " + std::to_string(id) + " " + Describe(text, data);
  AddStep(what, [=] {
    HWND combo = nullptr;
    // Looked up before anything is clicked, so a missing item fails the step without dropping the
    // list.
    if (ComboItem(what, id, text, data, &combo) < 0) return;
    RECT r{};
    GetClientRect(combo, &r);
    // The point lies 4 pixels inside the right edge at half height: a client area of 120 by 24
    // gives (116, 12). A list that is already down gets no click, because a click on the button
    // would close it again.
    if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) ClickAt(combo, {r.right - 4, r.bottom / 2});
    // The click above is only queued, so the list cannot be down before this action returns. The
    // rest runs as a step of its own, ahead of the script's remaining steps.
    ContinueWithStep(what + " (the item)", [=] {
      HWND again = nullptr;
      POINT at{};
      // Control and item are looked up afresh, since the program may have refilled or replaced the
      // combo while the drop was delivered. A negative index was logged by ComboItem, which leaves
      // only the undropped list to report below.
      int index = ComboItem(what, id, text, data, &again);
      HWND list = index >= 0 ? ComboListItemPoint(again, index, &at) : nullptr;
      if (list) ClickAt(list, at);
      else if (index >= 0) LogUiEvent("step failed:", what + ": the list did not drop");
    });
  });
}

// Everything happens when the step runs, not when it is added: control, item and position are
// those of the window that is modal at that time. The lambda holds copies of its arguments, so the
// caller's strings may be gone by then.
void ChooseList(int id, std::optional<std::u16string> text, ULONG_PTR data, bool twice) {
  std::string what = std::string(twice ? "list-double " : "list ") + std::to_string(id) + " " + Describe(text, data);
  AddStep(what, [=] {
    HWND list = Target(what, id, u"ListBox");
    if (!list) return;
    int index = FindItem(list, false, text ? &*text : nullptr, data);
    if (index < 0) {
      LogUiEvent("step failed:", what + ": no such item");
      return;
    }
    // Scrolled into sight first, as a user would.
    RECT item{}, client{};
    GetClientRect(list, &client);
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&item));
    // An item that is only partly in view counts as out of sight: with a client height of 100, an
    // item from 96 to 112 is scrolled. Left and right matter for lists with several columns.
    if (item.top < client.top || item.bottom > client.bottom || item.left < client.left || item.right > client.right) {
      SendMessageW(list, LB_SETTOPINDEX, WPARAM(index), 0);
      // Scrolling moved the item, so the first rectangle no longer holds.
      SendMessageW(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&item));
    }
    ClickAt(list, {(item.left + item.right) / 2, (item.top + item.bottom) / 2}, twice);
  });
}

// The names stand in the order of the ScrollPart values, which index the array; a new or moved
// value must change both.
const char* PartName(ScrollPart part) {
  static const char* names[] = {"line-up", "line-down", "page-up", "page-down", "thumb"};
  return names[int(part)];
}

// Shared by Scroll and ScrollHold, which differ only in whether the button's release is queued.
// The position matters for the thumb alone and is named in the step's description only then.
void ScrollStep(int id, ScrollPart part, int position, bool hold) {
  std::string what = std::string(hold ? "scroll-hold " : "scroll ") + std::to_string(id) + " " + PartName(part) +
                     (part == ScrollPart::Thumb ? " " + std::to_string(position) : "");
  AddStep(what, [=] {
    HWND bar = FindControl(ModalWindow(), id);
    POINT press{}, release{};
    // The cast carries the part over by its number, so ScrollPart and ScrollAction have to keep
    // the same order.
    auto action = ScrollAction(int(part));
    // The control may be a scroll bar, a trackbar or a list with its own bar. The three are asked
    // in turn, and the first that knows the part supplies the press and release points.
    bool ok = bar && IsWindowEnabled(bar) &&
              (ScrollBarPoints(bar, action, position, &press, &release) ||
               TrackbarPoints(bar, action, position, &press, &release) ||
               ListBarPoints(bar, action, position, &press, &release));
    if (!ok) {
      LogUiEvent("step failed:", what + (bar ? ": no such part on the control" : ": no control"));
      return;
    }
    // The bar takes the button and holds it in its own loop, which then
    // takes the move and the release from the queue.
    QueueMouse(WM_MOUSEMOVE, OnScreen(bar, press), kNoKeys);
    QueueMouse(WM_LBUTTONDOWN, OnScreen(bar, press), kNoKeys);
    // Only a thumb is dragged: the move to the release point has to come between press and
    // release.
    if (part == ScrollPart::Thumb) QueueMouse(WM_MOUSEMOVE, OnScreen(bar, release), kNoKeys);
    // With `hold` the button stays down after this step, until a ReleaseMouse step queues the
    // missing WM_LBUTTONUP.
    if (!hold) QueueMouse(WM_LBUTTONUP, OnScreen(bar, release), kNoKeys);
  });
}

void MenuStep(const std::string& what, std::optional<std::u16string> text, UINT id) {
  AddStep(what, [=] {
    std::string error;
    if (!ChooseInOpenMenu(id, text ? &*text : nullptr, &error)) LogUiEvent("step failed:", what + ": " + error);
  });
}

// Searches depth first, an item before its children and those before its next sibling, so of
// several items with the same text the topmost in tree order is found. Levels from the 64th below
// the start on are not searched, which bounds the recursion. A null start gives null.
HTREEITEM FindTreeItem(HWND tree, HTREEITEM from, const std::u16string& text, int depth = 0) {
  for (auto h = from; h && depth < 64;
       h = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(h)))) {
    WCHAR buffer[1025] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = h;
    item.pszText = buffer;
    // The size counts the terminating null, so up to 1024 characters of an item's text can be
    // compared.
    item.cchTextMax = 1025;
    if (SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&item)) && text == buffer) return h;
    auto child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(h)));
    if (HTREEITEM found = FindTreeItem(tree, child, text, depth + 1)) return found;
  }
  return nullptr;
}

// The highest collapsed parent of the item opens with its button (or a
// double click), and the step goes on once that was delivered; then the
// item is clicked.
void ChooseTreeItemNow(const std::string& what, int controlId, const std::u16string& text) {
  HWND tree = Target(what, controlId, u"SysTreeView32");
  if (!tree) return;
  auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  // Each pass starts again from the text, because messages delivered between passes may have
  // changed the tree and its handles.
  HTREEITEM item = FindTreeItem(tree, root, text);
  if (!item) {
    LogUiEvent("step failed:", what + ": no such item");
    return;
  }
  std::vector<HTREEITEM> parents;
  // Inserting at the front puts the outermost parent first: for an item under B, which is under A,
  // the list is A, B. It has to be opened in that order, since B is not shown while A is
  // collapsed.
  for (HTREEITEM p = item; (p = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, LPARAM(p))));)
    parents.insert(parents.begin(), p);
  for (HTREEITEM p : parents) {
    TVITEMW state{};
    state.mask = TVIF_STATE | TVIF_HANDLE;
    state.hItem = p;
    state.stateMask = TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&state));
    if (state.state & TVIS_EXPANDED) continue;
    POINT at{};
    // `true` asks for the point of the expand button. Without one, the point on the item itself is
    // used and the click becomes a double click.
    bool button = TreeItemPoint(tree, p, true, &at);
    // A parent with no point at all ends the search for something to open; the check on the item
    // below then decides whether the step fails.
    if (!button && !TreeItemPoint(tree, p, false, &at)) break;
    ClickAt(tree, at, !button);
    // One parent is opened per pass. With A and B both collapsed, the first pass clicks A, the
    // second B and the third the item.
    ContinueWithStep(what, [=] { ChooseTreeItemNow(what, controlId, text); });
    return;
  }
  POINT at{};
  if (!TreeItemPoint(tree, item, false, &at)) {
    LogUiEvent("step failed:", what + ": the item stays hidden");
    return;
  }
  ClickAt(tree, at);
}

}  // namespace

void ChooseComboText(int controlId, const std::u16string& text) { ChooseCombo(controlId, text, 0); }
void ChooseComboData(int controlId, ULONG_PTR data) { ChooseCombo(controlId, std::nullopt, data); }
void ChooseListText(int controlId, const std::u16string& text, bool twice) { ChooseList(controlId, text, 0, twice); }
void ChooseListData(int controlId, ULONG_PTR data, bool twice) { ChooseList(controlId, std::nullopt, data, twice); }
void Scroll(int controlId, ScrollPart part, int thumbPosition) { ScrollStep(controlId, part, thumbPosition, false); }
void ScrollHold(int controlId, ScrollPart part, int thumbPosition) { ScrollStep(controlId, part, thumbPosition, true); }

// The release goes to wherever the pointer is when the step runs, so hovers queued after a press
// decide where a drag ends. The high bit of GetKeyState tells that the button is down.
void ReleaseMouse() {
  AddStep("release", [] {
    POINT at{};
    GetCursorPos(&at);
    if (GetKeyState(VK_LBUTTON) & 0x8000) QueueMouse(WM_LBUTTONUP, at, kNoKeys);
    else LogUiEvent("step failed:", "release: the mouse button is not held");
  });
}

void ChooseMenuItem(UINT commandId) { MenuStep("menu " + std::to_string(commandId), std::nullopt, commandId); }
void ChooseMenuText(const std::u16string& text) { MenuStep("menu text \"" + Utf16ToUtf8(text) + "\"", text, 0); }

void DismissMenu() {
  AddStep("menu dismiss", [] {
    if (!DismissOpenMenu()) LogUiEvent("step failed:", "menu dismiss: no popup menu is open");
  });
}

void ChooseTab(int controlId, int index) {
  std::string what = "tab " + std::to_string(controlId) + " " + std::to_string(index);
  AddStep(what, [=] {
    HWND tab = Target(what, controlId, u"SysTabControl32");
    RECT r{};
    if (!tab) return;
    // The message fails for an index without a tab, and otherwise fills the rectangle whose centre
    // is clicked.
    if (!SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), LPARAM(&r))) {
      LogUiEvent("step failed:", what + ": no such tab");
      return;
    }
    ClickAt(tab, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
}

void ChooseTreeItem(int controlId, const std::u16string& text) {
  std::string what = "tree " + std::to_string(controlId) + " text \"" + Utf16ToUtf8(text) + "\"";
  AddStep(what, [=] { ChooseTreeItemNow(what, controlId, text); });
}

void ChooseListViewRow(int controlId, int row) {
  std::string what = "row " + std::to_string(controlId) + " " + std::to_string(row);
  AddStep(what, [=] {
    HWND list = Target(what, controlId, u"SysListView32");
    if (!list) return;
    // On input `left` selects which rectangle is wanted, here the label's; the answer overwrites
    // it.
    RECT r{LVIR_LABEL, 0, 0, 0};
    // The row is scrolled fully into view before its rectangle is read, as scrolling would change
    // it. Either message failing means that there is no such row.
    if (!SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE) ||
        !SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&r))) {
      LogUiEvent("step failed:", what + ": no such row");
      return;
    }
    ClickAt(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
}

int AddChoiceScriptLine(const std::string& line) {
  std::istringstream words(line);
  std::string verb, a, b;
  words >> verb;
  static const char* verbs[] = {"combo", "list", "list-double", "scroll", "scroll-hold", "release", "menu", "tab", "tree", "row"};
  // Answered before the arguments are looked at, so the caller can offer the line to another
  // parser. From here on a malformed line gives 0.
  if (std::find(std::begin(verbs), std::end(verbs), verb) == std::end(verbs)) return -1;
  words >> a >> b;
  std::string rest;
  std::getline(words, rest);
  // Blanks inside the remainder are kept, those around it and a carriage return are dropped:
  // "combo 12 text Two words" gives a = "12", b = "text" and rest = "Two words".
  rest.erase(0, rest.find_first_not_of(' '));
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
  auto number = [](const std::string& s, long long& v) {
    // At most 18 digits, so std::stoll cannot overflow. Signs are refused, hence no number in a
    // script line is negative.
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    v = std::stoll(s);
    return true;
  };
  long long id = 0, n = 0;
  if (verb == "release") {
    if (!a.empty()) return 0;
    ReleaseMouse();
    return 1;
  }
  if (verb == "menu") {
    if (a == "dismiss" && b.empty()) DismissMenu();
    else if (a == "text" && !b.empty()) ChooseMenuText(Utf8ToUtf16(rest.empty() ? b : b + " " + rest));
    else if (number(a, n) && b.empty() && n <= 0xFFFFFFFF) ChooseMenuItem(UINT(n));
    else return 0;
    return 1;
  }
  // Every verb left takes a control id first, of 16 bits: 65535 passes, 65536 is a bad line.
  if (!number(a, id) || id > 0xFFFF) return 0;
  std::u16string text = Utf8ToUtf16(rest.empty() ? "" : rest);
  if (verb == "combo" || verb == "list" || verb == "list-double") {
    bool byText = b == "text" && !rest.empty();
    if (!byText && !(b == "data" && number(rest, n))) return 0;
    if (verb == "combo") byText ? ChooseComboText(int(id), text) : ChooseComboData(int(id), ULONG_PTR(n));
    else if (byText) ChooseListText(int(id), text, verb == "list-double");
    else ChooseListData(int(id), ULONG_PTR(n), verb == "list-double");
    return 1;
  }
  if (verb == "scroll" || verb == "scroll-hold") {
    static const std::pair<const char*, ScrollPart> parts[] = {{"line-up", ScrollPart::LineUp},
                                                               {"line-down", ScrollPart::LineDown},
                                                               {"page-up", ScrollPart::PageUp},
                                                               {"page-down", ScrollPart::PageDown},
                                                               {"thumb", ScrollPart::Thumb}};
    for (auto& [name, part] : parts) {
      if (b != name) continue;
      bool thumb = part == ScrollPart::Thumb;
      // A thumb needs a position that fits an int, as in "scroll 5 thumb 40"; the other parts
      // allow nothing after their name.
      if (thumb ? !number(rest, n) || n > 0x7FFFFFFF : !rest.empty()) return 0;
      verb == "scroll" ? Scroll(int(id), part, int(n)) : ScrollHold(int(id), part, int(n));
      return 1;
    }
    return 0;
  }
  if (verb == "tree") {
    if (b != "text" || rest.empty()) return 0;
    ChooseTreeItem(int(id), text);
    return 1;
  }
  // Only "tab" and "row" get this far, and both take exactly one index that fits an int.
  if (!number(b, n) || !rest.empty() || n > 0x7FFFFFFF) return 0;
  verb == "tab" ? ChooseTab(int(id), int(n)) : ChooseListViewRow(int(id), int(n));
  return 1;
}

}  // namespace zolp::ui
