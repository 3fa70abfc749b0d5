// Menus loaded from a module's RT_MENU resource: items with their ids,
// texts and states, and submenus.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "last_error.h"
#include "winmodule.h"
#include "winuser.h"

namespace zolp {

namespace {

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  std::u16string text;
  HMENU sub = nullptr;
};

struct Menu {
  std::vector<MenuItem> items;
};

// Handles are counter values used as keys, not pointers, so a stale one is simply not found. The
// lock guards the map and the counter, not the items inside a menu.
struct MenuTable {
  std::recursive_mutex lock;
  std::map<HMENU, std::shared_ptr<Menu>> menus;
  uintptr_t next = 0x700010;
};

MenuTable& Menus() {
  static auto* t = new MenuTable();
  return *t;
}

// The shared pointer keeps the menu alive for the caller after the lock is released, even if its
// handle is destroyed meanwhile.
std::shared_ptr<Menu> FindMenu(HMENU menu) {
  MenuTable& t = Menus();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.menus.find(menu);
  return it == t.menus.end() ? nullptr : it->second;
}

HMENU AddMenu(std::shared_ptr<Menu> menu) {
  MenuTable& t = Menus();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  HMENU h = reinterpret_cast<HMENU>(t.next);
  t.next += 4;
  t.menus[h] = std::move(menu);
  return h;
}

// Reads the items of one level from the template; false on a short or
// malformed template.
bool ReadLevel(const BYTE* data, size_t size, size_t& at, Menu& menu, int depth) {
  // The template sets the nesting, so this bounds the recursion; the top level is depth 0.
  if (depth > 16) return false;
  while (true) {
    auto word = [&](WORD& v) {
      if (at + 2 > size) return false;
      std::memcpy(&v, data + at, 2);
      at += 2;
      return true;
    };
    WORD flags = 0, id = 0;
    if (!word(flags)) return false;
    // A popup entry has no id word: its text follows the flags directly, and its id stays 0.
    if (!(flags & MF_POPUP) && !word(id)) return false;
    MenuItem item;
    // MF_END only marks the last entry of a level and has the same value as MF_HILITE, so it must
    // not reach the stored state.
    item.flags = flags & ~UINT(MF_END);
    item.id = id;
    for (WORD c = 0;;) {
      if (!word(c)) return false;
      if (!c) break;
      item.text += char16_t(c);
    }
    if (!(flags & MF_POPUP) && id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
    if (flags & MF_POPUP) {
      auto sub = std::make_shared<Menu>();
      // The submenu's entries follow its text at once. The offset is shared by reference, so on
      // return it stands at this level's next entry.
      if (!ReadLevel(data, size, at, *sub, depth + 1)) return false;
      item.sub = AddMenu(sub);
    }
    menu.items.push_back(item);
    if (flags & MF_END) return true;
  }
}

// Returns a pointer into the menu's own item list, which holds good only until that menu is
// destroyed. By id the search goes depth first through submenus and passes over popups and
// separators themselves; by position it stays in this one menu.
const MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
  auto m = FindMenu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (const MenuItem& i : m->items) {
    if (!i.sub && !(i.flags & MF_SEPARATOR) && i.id == item) return &i;
    if (i.sub)
      if (const MenuItem* found = FindItem(i.sub, item, flags)) return found;
  }
  return nullptr;
}

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_MENU);
  if (!found) return nullptr;
  DWORD size = SizeofResource(instance, found);
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  auto menu = std::make_shared<Menu>();
  size_t at = 4;  // version and header size
  if (!data || size < 4 || !ReadLevel(data, size, at, *menu, 0)) return Fail<HMENU>(ERROR_INVALID_DATA, nullptr);
  return AddMenu(menu);
}

WINBASEAPI BOOL WINAPI DestroyMenu(HMENU menu) {
  auto m = FindMenu(menu);
  if (!m) return Fail(1401 /* ERROR_INVALID_MENU_HANDLE */);
  // Submenus have table entries of their own, so they are destroyed first; dropping the parent
  // alone would leave them there.
  for (const MenuItem& i : m->items)
    if (i.sub) DestroyMenu(i.sub);
  MenuTable& t = Menus();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.menus.erase(menu);
  return TRUE;
}

WINBASEAPI int WINAPI GetMenuItemCount(HMENU menu) {
  auto m = FindMenu(menu);
  return m ? int(m->items.size()) : Fail<int>(1401, -1);
}

WINBASEAPI HMENU WINAPI GetSubMenu(HMENU menu, int position) {
  auto m = FindMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
  return m->items[size_t(position)].sub;
}

WINBASEAPI UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  const MenuItem* i = position < 0 ? nullptr : FindItem(menu, UINT(position), MF_BYPOSITION);
  return !i || i->sub ? UINT(-1) : i->id;
}

WINBASEAPI int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags) {
  const MenuItem* i = FindItem(menu, item, flags);
  if (!i) return 0;
  if (!text || size <= 0) return int(i->text.size());
  // The size counts the terminator: with 4, "Open" is cut to "Ope" and 3 is returned.
  size_t n = std::min(i->text.size(), size_t(size - 1));
  std::copy_n(i->text.c_str(), n, text);
  text[n] = 0;
  return int(n);
}

WINBASEAPI UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  const MenuItem* i = FindItem(menu, item, flags);
  if (!i) return UINT(-1);
  // The item count goes above the low byte of flags: a plain submenu (0x10) of three items gives
  // 0x310.
  if (i->sub) return (i->flags & 0xFF) | UINT(GetMenuItemCount(i->sub)) << 8;
  return i->flags;
}

}  // extern "C"
