// Windows: creation, destruction, the tree, texts, states and slots.
#include <algorithm>
#include "gdi/gdi_objects.h"
#include "process/last_error.h"
#include "process/machine.h"
#include "window_table.h"

namespace zolp {

// Keeps one process-wide table of windows, classes, timers, message queues and focus, and builds
// the window calls on it. A handle is only a key: a call looks up the shared record, reads or
// changes it, and tells the window's procedure through SendMessageW. The lock is recursive because
// code holding it calls lookups that take it again. Children hang in their parent's list and all
// other windows in the top-level list, both with the topmost window in front. Drawing is deferred:
// changes only set flags on the record, and a later WM_PAINT does the work.
WindowTable& WindowTable::Get() {
  static WindowTable table;
  return table;
}

// Leaves the last error alone, for callers to whom a missing window is ordinary. The shared
// pointer keeps the record readable even if the window leaves the table meanwhile.
std::shared_ptr<Window> PeekWindowRecord(HWND hwnd) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.windows.find(hwnd);
  return it == t.windows.end() ? nullptr : it->second;
}

// For calls that must report a bad handle: the same lookup, but a miss sets the last error.
std::shared_ptr<Window> FindWindowRecord(HWND hwnd) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Makes the key of the class table, so "BUTTON" and "Button" meet in one entry. Only A to Z are
// folded; other letters must match exactly.
std::u16string FoldClassName(const std::u16string& name) {
  std::u16string out = name;
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return out;
}

void RegisterSystemClasses() {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  // A class made before the first window (the shell's taskbar) must not hide
  // the built-in ones.
  if (t.systemClasses) return;
  t.systemClasses = true;
  // Every built-in class takes double clicks; edits show the text cursor.
  struct {
    const char16_t* name;
    WNDPROC proc;
    UINT style;
    LPCWSTR cursor;
  } rows[] = {{u"Button", ButtonProc, CS_DBLCLKS, IDC_ARROW},
              {u"Static", StaticProc, CS_DBLCLKS, IDC_ARROW},
              {u"Edit", EditProc, CS_DBLCLKS, IDC_IBEAM},
              {u"#32770", DialogClassProc, CS_DBLCLKS, IDC_ARROW},
              {u"SysTabControl32", TabControlProc, CS_DBLCLKS, IDC_ARROW},
              {u"ComboBox", ComboBoxProc, CS_DBLCLKS, IDC_ARROW},
              {u"ComboLBox", ComboListProc, CS_DBLCLKS, IDC_ARROW},
              {u"ListBox", ListBoxProc, CS_DBLCLKS, IDC_ARROW},
              {u"ScrollBar", ScrollBarProc, CS_DBLCLKS, IDC_ARROW},
              {u"msctls_trackbar32", TrackbarProc, CS_DBLCLKS, IDC_ARROW},
              {u"SysTreeView32", TreeViewProc, CS_DBLCLKS, IDC_ARROW},
              {u"SysListView32", ListViewProc, CS_DBLCLKS, IDC_ARROW},
              {u"#32768", PopupMenuProc, CS_DBLCLKS, IDC_ARROW}};
  // The key is folded, while the entry keeps the name as spelled, which GetClassNameW later
  // reports.
  for (auto& r : rows)
    t.classes[FoldClassName(r.name)] = {r.name, r.proc, nullptr, r.style, LoadCursorW(nullptr, r.cursor)};
}

// The low word carries the control's id and the high word the code: id 5 with code 1 gives
// 0x00010005. A window without a parent notifies nobody.
void NotifyCommand(HWND control, WORD code) {
  auto w = PeekWindowRecord(control);
  if (w && w->parent) SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(WORD(w->id), code), LPARAM(control));
}

// Climbs parents, not owners, so an owned popup is its own top-level window. Null when the handle,
// or a parent on the way up, is no longer in the table.
HWND TopLevelOf(HWND hwnd) {
  auto w = PeekWindowRecord(hwnd);
  while (w && w->parent) {
    hwnd = w->parent;
    w = PeekWindowRecord(hwnd);
  }
  return w ? hwnd : nullptr;
}

// Each child is followed at once by its own descendants, in sibling order. The result is a
// snapshot: handles in it may be destroyed before the caller reaches them.
std::vector<HWND> Descendants(HWND hwnd) {
  std::vector<HWND> out;
  auto w = PeekWindowRecord(hwnd);
  if (!w) return out;
  for (HWND c : w->children) {
    out.push_back(c);
    auto more = Descendants(c);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

// Atom 0x82 picks names[2], "Static"; the order of the array is therefore fixed. Atoms outside
// 0x80 to 0x85 give an empty name.
std::u16string ClassNameOfAtom(WORD atom) {
  static const char16_t* const names[] = {u"Button", u"Edit", u"Static", u"ListBox", u"ScrollBar", u"ComboBox"};
  return atom >= 0x80 && atom <= 0x85 ? names[atom - 0x80] : u"";
}

namespace {

// A class argument may be an atom in place of a pointer, so it has to be tested before it is read
// as text.
std::u16string ClassFromName(LPCWSTR name) { return IS_INTRESOURCE(name) ? ClassNameOfAtom(WORD(uintptr_t(name))) : name; }

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !wc->lpfnWndProc)
    return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
  // The built-in classes must be in the table first, so that a program registering "button" fails
  // as a duplicate instead of having its entry overwritten later.
  RegisterSystemClasses();
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto key = FoldClassName(wc->lpszClassName);
  if (t.classes.count(key)) return Fail<ATOM>(1410 /* ERROR_CLASS_ALREADY_EXISTS */, 0);
  t.classes[key] = {wc->lpszClassName, wc->lpfnWndProc, wc->hInstance, wc->style, wc->hCursor};
  return ATOM(0xC000 + t.classes.size());
}

// Windows already created are unaffected: each record holds its own copy of the procedure and
// class name.
WINBASEAPI BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className || IS_INTRESOURCE(className)) return Fail(ERROR_INVALID_PARAMETER);
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  return t.classes.erase(FoldClassName(className)) ? TRUE : Fail(1411 /* ERROR_CLASS_DOES_NOT_EXIST */);
}

WINBASEAPI BOOL WINAPI GetClassInfoExW(HINSTANCE, LPCWSTR className, LPWNDCLASSEXW wc) {
  RegisterSystemClasses();
  if (!wc || !className) return Fail(ERROR_INVALID_PARAMETER);
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.classes.find(FoldClassName(ClassFromName(className)));
  if (it == t.classes.end()) return Fail(1411);
  *wc = WNDCLASSEXW{};
  wc->cbSize = sizeof *wc;
  wc->style = it->second.style;
  wc->lpfnWndProc = it->second.proc;
  wc->hInstance = it->second.instance;
  wc->hCursor = it->second.cursor;
  // The caller's own pointer or atom is handed back, not the table's string, which would vanish
  // with UnregisterClassW.
  wc->lpszClassName = className;
  return TRUE;
}

WINBASEAPI int WINAPI GetClassNameW(HWND hwnd, LPWSTR name, int size) {
  auto w = FindWindowRecord(hwnd);
  if (!w || !name || size <= 0) return 0;
  // One place is kept for the terminator: size 4 and "Button" give "But" and return 3.
  int n = std::min<int>(size - 1, int(w->className.size()));
  std::copy_n(w->className.data(), n, name);
  name[n] = 0;
  return n;
}

WINBASEAPI HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                       int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                                       LPVOID param) {
  RegisterSystemClasses();
  auto& t = WindowTable::Get();
  auto w = std::make_shared<Window>();
  {
    std::lock_guard<std::recursive_mutex> g(t.lock);
    if (!className) return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
    auto it = t.classes.find(FoldClassName(ClassFromName(className)));
    if (it == t.classes.end()) return Fail<HWND>(1407 /* ERROR_CANNOT_FIND_WND_CLASS */, nullptr);
    std::shared_ptr<Window> up;
    if (parent) {
      up = PeekWindowRecord(parent);
      if (!up) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    }
    w->hwnd = reinterpret_cast<HWND>(t.nextHandle);
    // The counter only moves forward here, and a failed or destroyed window does not give its
    // number back, so an old handle does not come to mean a new window.
    t.nextHandle += 4;
    w->className = it->second.name;
    w->proc = it->second.proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->text = windowName ? windowName : u"";
    // Relative to the parent for a child, to the screen otherwise. Negative sizes become 0, so
    // right and bottom never lie before left and top.
    w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->thread = std::this_thread::get_id();
    w->isDialog = w->proc == DialogClassProc;
    w->needsPaint = true;
    w->needsErase = true;
    // For a child, menuOrId is the control id. For any other window, parent only names an owner,
    // and a control given as owner is replaced by its top-level window.
    if (style & WS_CHILD) {
      if (!up) return Fail<HWND>(1406 /* ERROR_TLW_WITH_WSCHILD */, nullptr);
      w->parent = parent;
      w->id = UINT_PTR(menuOrId);
      // Joins at the end, so siblings stay in creation order until SetWindowPos moves them.
      up->children.push_back(w->hwnd);
    } else {
      w->owner = parent ? TopLevelOf(parent) : nullptr;
      t.topLevel.push_back(w->hwnd);
    }
    t.windows[w->hwnd] = w;
  }
  HWND hwnd = w->hwnd;
  // The window is already in the table, because its procedure may use the handle during these
  // messages, and the lock is released before they are sent. WM_CREATE goes out only if
  // WM_NCCREATE returned nonzero. A refusal of either takes the window out again through
  // DestroyWindow.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, LPARAM(param)) || SendMessageW(hwnd, WM_CREATE, 0, LPARAM(param)) == -1) {
    DestroyWindow(hwnd);
    return Fail<HWND>(1400, nullptr);
  }
  return hwnd;
}

WINBASEAPI BOOL WINAPI DestroyWindow(HWND hwnd) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  // What a shown child covered is drawn again by its parent, as when it is hidden.
  if (w->parent && IsWindowVisible(hwnd)) InvalidateRect(w->parent, nullptr, TRUE);
  auto& t = WindowTable::Get();
  // Owned windows go first, then the window, then its children.
  std::vector<HWND> owned;
  {
    // Owned windows are only collected in this loop; destroying them here would erase from the
    // list being walked.
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (HWND h : t.topLevel) {
      auto o = PeekWindowRecord(h);
      if (o && o->owner == hwnd) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyWindow(h);
  // WM_DESTROY arrives while the children still exist, WM_NCDESTROY once they are gone. The handle
  // stays valid through both, since the record is erased only afterwards.
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // A copy, because each destroyed child erases itself from w->children.
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyWindow(c);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  std::lock_guard<std::recursive_mutex> g(t.lock);
  if (auto up = PeekWindowRecord(w->parent)) std::erase(up->children, hwnd);
  std::erase(t.topLevel, hwnd);
  std::erase_if(t.timers, [&](const Timer& x) { return x.hwnd == hwnd; });
  // Queues of all threads are swept, so no message already waiting is delivered to the dead
  // handle.
  for (auto& [thread, queue] : t.queues) std::erase_if(queue, [&](const MSG& m) { return m.hwnd == hwnd; });
  if (t.focus == hwnd) t.focus = nullptr;
  // Activation falls back to the owner, or to none for an unowned window.
  if (t.active == hwnd) t.active = w->owner;
  t.windows.erase(hwnd);
  if (!w->parent) DropWindowPicture(hwnd);
  return TRUE;
}

WINBASEAPI BOOL WINAPI IsWindow(HWND hwnd) { return PeekWindowRecord(hwnd) ? TRUE : FALSE; }

WINBASEAPI HWND WINAPI GetParent(HWND hwnd) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  // A popup reports its owner here although it is not among that window's children; IsChild and
  // TopLevelOf do not follow owners.
  return w->parent ? w->parent : w->owner;
}

WINBASEAPI BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  // Up the parent chain only: an owned window is not a child.
  for (auto w = FindWindowRecord(hwnd); w && w->parent; w = FindWindowRecord(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

WINBASEAPI HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
  // Walks over a page's children call this for every child: one lock, and
  // the records read in place rather than copied out.
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto found = t.windows.find(hwnd);
  if (found == t.windows.end()) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  Window* w = found->second.get();
  if (cmd == GW_CHILD) {
    // The walk starts at place 0, so GW_HWNDNEXT asked about this first child finds it without a
    // search.
    w->childWalkPlace = 0;
    return w->children.empty() ? nullptr : w->children.front();
  }
  if (cmd == GW_OWNER) return w->owner;
  const std::vector<HWND>* siblings = &t.topLevel;
  size_t* walkPlace = &t.topLevelWalkPlace;
  // A window without a parent finds nothing here and stays with the top-level list and its own
  // remembered place.
  if (auto up = t.windows.find(w->parent); up != t.windows.end()) {
    siblings = &up->second->children;
    walkPlace = &up->second->childWalkPlace;
  }
  if (siblings->empty()) return nullptr;
  // A walk by GW_HWNDNEXT or GW_HWNDPREV asks about the window the last step
  // returned; look there before searching, so a walk stays linear.
  const size_t count = siblings->size();
  // The remembered place is only a hint. The list may have changed since, so both the range and
  // the handle at that place are checked. If the search misses too, `at` equals count, and next
  // and previous return null.
  size_t at = *walkPlace;
  if (at >= count || (*siblings)[at] != hwnd)
    at = size_t(std::find(siblings->begin(), siblings->end(), hwnd) - siblings->begin());
  auto landOn = [&](size_t place) {
    *walkPlace = place;
    return (*siblings)[place];
  };
  switch (cmd) {
    case GW_HWNDFIRST: return landOn(0);
    case GW_HWNDLAST: return landOn(count - 1);
    case GW_HWNDNEXT: return at >= count || at + 1 == count ? nullptr : landOn(at + 1);
    case GW_HWNDPREV: return at == 0 || at >= count ? nullptr : landOn(at - 1);
    default: return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
  }
}

WINBASEAPI HWND WINAPI GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    auto& t = WindowTable::Get();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    return t.topLevel.empty() ? nullptr : t.topLevel.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

WINBASEAPI HWND WINAPI GetDlgItem(HWND dialog, int id) {
  auto w = FindWindowRecord(dialog);
  if (!w) return nullptr;
  // Looks at direct children only, and with duplicate ids the first in sibling order wins.
  // Comparing as int lets an id stored as -1 match -1.
  for (HWND c : std::vector<HWND>(w->children)) {
    auto cw = PeekWindowRecord(c);
    if (cw && int(cw->id) == id) return c;
  }
  return Fail<HWND>(1421 /* ERROR_CONTROL_ID_NOT_FOUND */, nullptr);
}

WINBASEAPI int WINAPI GetDlgCtrlID(HWND hwnd) {
  auto w = FindWindowRecord(hwnd);
  return w && w->parent ? int(w->id) : 0;
}

WINBASEAPI BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  // The walk covers all depths and runs over a snapshot, so the callback may destroy windows;
  // those gone by their turn are skipped. Stopping early still returns TRUE.
  for (HWND c : Descendants(parent))
    if (IsWindow(c) && !proc(c, param)) break;
  return TRUE;
}

WINBASEAPI HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  // Front to back, so the topmost match wins. A null class or title matches anything; class names
  // ignore case, titles must be equal.
  for (HWND h : t.topLevel) {
    auto w = PeekWindowRecord(h);
    if (!w) continue;
    if (className && FoldClassName(w->className) != FoldClassName(className)) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  // The shell's taskbar stands where the machine settings put it, from the first look for it.
  static const char16_t kTaskbarClass[] = u"Shell_TrayWnd";
  if (!className || FoldClassName(className) != FoldClassName(kTaskbarClass) || (windowName && *windowName))
    return nullptr;
  MachineSettings machine = Machine();
  if (!machine.hasTaskbar) return nullptr;
  RegisterSystemClasses();
  if (!t.classes.count(FoldClassName(kTaskbarClass)))
    t.classes[FoldClassName(kTaskbarClass)] = {kTaskbarClass, DefWindowProcW, nullptr, 0, nullptr};
  // Left, top, right, bottom: {0, 560, 800, 600} makes a window 800 by 40 at (0, 560). It joins
  // the top-level list, so the next look finds it in the loop above.
  const long* r = machine.taskbar;
  return CreateWindowExW(0, kTaskbarClass, u"", WS_POPUP | WS_VISIBLE, int(r[0]), int(r[1]), int(r[2] - r[0]),
                         int(r[3] - r[1]), nullptr, nullptr, nullptr, nullptr);
}

WINBASEAPI BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!FindWindowRecord(hwnd)) return FALSE;
  // Goes through the procedure rather than writing w->text, so a control or subclass can react to
  // its new text.
  return SendMessageW(hwnd, WM_SETTEXT, 0, LPARAM(text)) ? TRUE : FALSE;
}

WINBASEAPI int WINAPI GetWindowTextW(HWND hwnd, LPWSTR text, int size) {
  if (!FindWindowRecord(hwnd) || !text || size <= 0) return 0;
  return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(size), LPARAM(text)));
}

WINBASEAPI int WINAPI GetWindowTextLengthW(HWND hwnd) {
  if (!FindWindowRecord(hwnd)) return 0;
  return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

WINBASEAPI BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

WINBASEAPI UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // Empties the buffer so that a caller ignoring the return value does not read stale text.
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  return UINT(GetWindowTextW(item, text, size));
}

WINBASEAPI BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  // The window's own flag, not whether it can be seen: a child shown inside a hidden parent counts
  // as shown here.
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  if (was != show) {
    // Sent before the style bit changes, so a handler that asks still sees the old state.
    SendMessageW(hwnd, WM_SHOWWINDOW, show, 0);
    if (show) w->style |= WS_VISIBLE;
    else w->style &= ~DWORD(WS_VISIBLE);
    // The parent is repainted because it must draw what a hidden child uncovered.
    InvalidateRect(w->parent ? w->parent : hwnd, nullptr, TRUE);
  }
  // Runs even when the window was already visible, so showing it again makes it the active one.
  if (show && !w->parent && cmd != SW_SHOWNOACTIVATE) WindowTable::Get().active = hwnd;
  return was ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI IsWindowVisible(HWND hwnd) {
  // One hidden ancestor hides the window; owners do not count. An unknown handle also falls out of
  // this loop, and the last line tells it apart.
  for (auto w = PeekWindowRecord(hwnd); w; w = PeekWindowRecord(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return PeekWindowRecord(hwnd) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // Already in the wanted state: nothing is sent or repainted. The ! turns any nonzero `enable`
  // into a plain bool before comparing.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) w->style &= ~DWORD(WS_DISABLED);
  else w->style |= WS_DISABLED;
  if (!enable && WindowTable::Get().focus == hwnd) WindowTable::Get().focus = nullptr;
  SendMessageW(hwnd, WM_ENABLE, enable, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  return wasDisabled;
}

WINBASEAPI BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  auto w = FindWindowRecord(hwnd);
  // Looks at this window's own flag; a disabled parent does not count.
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

WINBASEAPI HWND WINAPI SetFocus(HWND hwnd) {
  auto& t = WindowTable::Get();
  HWND old = t.focus;
  // A bad handle leaves before anything changes, so the focus stays where it was. Null is allowed
  // and takes the focus from everyone.
  if (hwnd && !FindWindowRecord(hwnd)) return nullptr;
  if (old == hwnd) return old;
  // The new focus is recorded before the old one hears of it: a window that
  // moves the focus again from its WM_KILLFOCUS (a message box, a check that
  // puts the focus back) is told nothing twice. The new window hears
  // WM_SETFOCUS only when it still has the focus then.
  t.focus = hwnd;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
  if (hwnd && t.focus == hwnd && IsWindow(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, WPARAM(old), 0);
  return old;
}

WINBASEAPI HWND WINAPI GetFocus(void) { return WindowTable::Get().focus; }
WINBASEAPI HWND WINAPI GetActiveWindow(void) { return WindowTable::Get().active; }

WINBASEAPI BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  auto w = FindWindowRecord(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

WINBASEAPI BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  auto w = FindWindowRecord(hwnd);
  if (!w || !rect) return FALSE;
  RECT r = w->rect;
  // Each rectangle is stored relative to its parent, so every ancestor's corner is added: a child
  // at (10, 20) in a page at (5, 5) of a window at (100, 100) lands at (115, 125).
  for (auto up = PeekWindowRecord(w->parent); up; up = PeekWindowRecord(up->parent)) {
    r.left += up->rect.left, r.right += up->rect.left;
    r.top += up->rect.top, r.bottom += up->rect.top;
  }
  *rect = r;
  return TRUE;
}

WINBASEAPI int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A client area is its whole window here.
  RECT a{}, b{};
  // A null window stands for the screen, whose corner is the zero left in a or b.
  if ((from && !GetWindowRect(from, &a)) || (to && !GetWindowRect(to, &b))) return 0;
  LONG dx = a.left - b.left, dy = a.top - b.top;
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  // A shift of zero returns 0, just like a failure; the cleared last error lets the caller tell
  // them apart.
  SetLastError(ERROR_SUCCESS);
  // The shift is packed with x in the low word: dx 3 and dy -2 give 0xFFFE0003.
  return int(WORD(dx) | DWORD(WORD(dy)) << 16);
}

WINBASEAPI BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  // Stored before the messages, so handlers of WM_MOVE and WM_SIZE already read the new rectangle.
  w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  SendMessageW(hwnd, WM_MOVE, 0, MAKELONG(x, y));
  SendMessageW(hwnd, WM_SIZE, 0, MAKELONG(width, height));
  if (repaint) InvalidateRect(w->parent ? w->parent : hwnd, nullptr, TRUE);
  return TRUE;
}

// Moves, sizes and places the window in its siblings' z-order: on top, at
// the bottom or right behind `after`.
WINBASEAPI BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    auto& t = WindowTable::Get();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    std::shared_ptr<Window> up = PeekWindowRecord(w->parent);
    std::vector<HWND>& siblings = up ? up->children : t.topLevel;
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    // Placing a window behind itself leaves the order alone.
    if (at != siblings.end() && after != hwnd) {
      siblings.erase(at);
      // Taken only after the erase, which invalidates earlier iterators. With A, B, C, putting C
      // behind A erases C, steps past A and gives A, C, B.
      auto place = siblings.begin();
      if (after == HWND_BOTTOM) place = siblings.end();
      else if (after != HWND_TOP) {
        place = std::find(siblings.begin(), siblings.end(), after);
        if (place != siblings.end()) ++place;
      }
      siblings.insert(place, hwnd);
    }
  }
  // A pure change of order ends here, without WM_MOVE or WM_SIZE.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return TRUE;
  RECT r = w->rect;
  // The move comes before the resize, which measures from the new left and top; each alone keeps
  // the other's old value.
  if (!(flags & SWP_NOMOVE)) r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(width, 0), r.bottom = r.top + std::max(height, 0);
  return MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

WINBASEAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return LONG_PTR(w->proc);
    case GWLP_HINSTANCE: return LONG_PTR(w->instance);
    case GWLP_HWNDPARENT: return LONG_PTR(w->parent ? w->parent : w->owner);
    case GWLP_ID: return LONG_PTR(w->id);
    // Going through LONG extends the sign, so a style with the top bit set, such as WS_POPUP,
    // comes back negative.
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default:
      // Dialog slots are addressed by byte offset, 8 bytes each: offset 8 is slot 1. Offsets
      // between slots are refused.
      if (w->isDialog && index >= 0 && index <= DWLP_USER && index % 8 == 0) return w->dialogSlots[index / 8];
      return Fail<LONG_PTR>(1413 /* ERROR_INVALID_INDEX */, 0);
  }
}

WINBASEAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return 0;
  // Read before the switch overwrites it, since the previous value is what the call returns.
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) return Fail<LONG_PTR>(ERROR_INVALID_PARAMETER, 0);
      w->proc = reinterpret_cast<WNDPROC>(value);  // subclassing
      break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_ID: w->id = UINT_PTR(value); break;
    case GWL_STYLE: w->style = DWORD(value); break;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    default:
      if (w->isDialog && index >= 0 && index <= DWLP_USER && index % 8 == 0) {
        w->dialogSlots[index / 8] = value;
        break;
      }
      return Fail<LONG_PTR>(1413, 0);
  }
  // The old value may itself be 0, so the cleared last error is what marks success.
  SetLastError(0);
  return old;
}

WINBASEAPI BOOL WINAPI InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
  if (!hwnd) return TRUE;
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  // Only marks the record, and the whole window whatever rectangle is given. An erase asked for
  // earlier survives a later call without one.
  w->needsPaint = true;
  if (erase) w->needsErase = true;
  return TRUE;
}

WINBASEAPI BOOL WINAPI ValidateRect(HWND hwnd, const RECT*) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  w->needsPaint = false;
  w->needsErase = false;
  return TRUE;
}

// The whole client area stands for the update region.
WINBASEAPI BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  if (rect) {
    *rect = RECT{};
    if (w->needsPaint) GetClientRect(hwnd, rect);
  }
  return w->needsPaint ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI UpdateWindow(HWND hwnd) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  // Sent directly and at once, but only if something is waiting to be painted.
  if (w->needsPaint) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

WINBASEAPI int WINAPI MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // Rounds half away from zero.
  long long p = (long long)number * numerator, d = denominator;
  // Moves the sign to the product, so the rounding below only deals with a positive divisor. The
  // 64-bit product of two ints cannot overflow.
  if (d < 0) p = -p, d = -d;
  // Half the divisor is added to the magnitude before dividing: 7 * 1 / 2 gives 4, and -7 * 1 / 2
  // gives -4.
  long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  // A quotient that does not fit an int returns -1, as a zero denominator does; -1 can also be a
  // genuine result.
  if (q > 0x7FFFFFFF || q < -0x7FFFFFFFLL - 1) return -1;
  return int(q);
}

}  // extern "C"
