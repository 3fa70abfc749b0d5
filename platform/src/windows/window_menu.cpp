// Menus: loaded from a module's RT_MENU resource or made in code, with
// items, their ids, texts, states and data, and submenus.
#include "window_menu.h"
#include <algorithm>
#include <cstring>
#include "process/last_error.h"
#include "winmodule.h"

namespace zolp {

namespace {

// Keeps menus in one process-wide table keyed by handle and implements the Windows menu calls on
// top of it. A menu enters the table through AddMenu, either empty or filled from a resource
// template by ReadLevel, and leaves it in DestroyMenu. Items refer to submenus by handle, so
// walking down a menu means a fresh table lookup at each level. Calls that read or change an item
// go through FindItem, while inserting and removing go through Locate, which also tells which menu
// holds the item.
struct MenuTable {
  std::recursive_mutex lock;
  std::map<HMENU, std::shared_ptr<Menu>> menus;
  // Handles are made-up numbers, not addresses: AddMenu gives out 0x700010, then 0x700014 and so
  // on. A number is not reused after its menu is destroyed, so an old handle finds nothing.
  uintptr_t next = 0x700010;
};

MenuTable& Menus() {
  // Allocated once and never deleted, so the table still exists while other static objects are
  // destroyed at exit.
  static auto* t = new MenuTable();
  return *t;
}

}  // namespace

// The lock covers the lookup only. The returned shared_ptr keeps the Menu alive even if its handle
// is erased from the table meanwhile.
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

// The result points into the menu's item vector, so inserting or removing items there, or
// destroying the menu, ends its validity. Fetch it anew after such a change.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
  auto m = FindMenu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (MenuItem& i : m->items) {
    // Items that open a submenu and separators never match by id; a submenu is searched in its
    // place, so the first match in depth-first order wins.
    if (!i.sub && !(i.flags & MF_SEPARATOR) && i.id == item) return &i;
    if (i.sub)
      if (MenuItem* found = FindItem(i.sub, item, flags)) return found;
  }
  return nullptr;
}

namespace {

// Reads the items of one level from the template; false on a short or
// malformed template.
bool ReadLevel(const BYTE* data, size_t size, size_t& at, Menu& menu, int depth) {
  if (depth > 16) return false;
  while (true) {
    auto word = [&](WORD& v) {
      // The check comes before the read, and `at` moves only on success, so a cut-off template
      // ends in false instead of a read past the data.
      if (at + 2 > size) return false;
      std::memcpy(&v, data + at, 2);
      at += 2;
      return true;
    };
    WORD flags = 0, id = 0;
    if (!word(flags)) return false;
    // A popup entry has no id word in the template; its text follows the flags directly.
    if (!(flags & MF_POPUP) && !word(id)) return false;
    MenuItem item;
    // MF_END only marks the last entry of a level in the template, so it is not kept as a state of
    // the item.
    item.flags = flags & ~UINT(MF_END);
    item.id = id;
    for (WORD c = 0;;) {
      if (!word(c)) return false;
      if (!c) break;
      item.text += char16_t(c);
    }
    // The template writes a separator as an entry with id 0 and no text. It gets the flag here so
    // that searches by id pass over it.
    if (!(flags & MF_POPUP) && id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
    if (flags & MF_POPUP) {
      auto sub = std::make_shared<Menu>();
      if (!ReadLevel(data, size, at, *sub, depth + 1)) return false;
      item.sub = AddMenu(sub);
    }
    menu.items.push_back(item);
    // Tested on this entry's own flags after its submenu has been read, since a popup can itself
    // be the last entry of its level.
    if (flags & MF_END) return true;
  }
}

// Where an item is: its menu and index (by position in `menu`, or by
// command id through the submenus). False when there is no such item.
bool Locate(HMENU menu, UINT item, bool byPosition, std::shared_ptr<Menu>& where, size_t& index, int depth = 0) {
  auto m = FindMenu(menu);
  if (!m || depth > 16) return false;
  if (byPosition) {
    if (item >= m->items.size()) return false;
    where = m, index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == item) {
      where = m, index = i;
      return true;
    }
    if (it.sub && Locate(it.sub, item, false, where, index, depth + 1)) return true;
  }
  return false;
}

// An item from AppendMenuW's or InsertMenuW's arguments.
MenuItem ItemFromFlags(UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text) {
  MenuItem item;
  // MF_BYPOSITION tells how the call names its place and is no property of the item.
  item.flags = flags & ~UINT(MF_BYPOSITION);
  if (flags & MF_POPUP) item.sub = reinterpret_cast<HMENU>(idOrSubMenu);
  else item.id = UINT(idOrSubMenu);
  // For bitmap and owner-drawn items the text argument is a caller's value, stored as it is and
  // not read as a string.
  if (flags & (MF_BITMAP | MF_OWNERDRAW)) item.data = ULONG_PTR(text);
  else if (!(flags & MF_SEPARATOR) && text) item.text = text;
  return item;
}

// Applies the members of a MENUITEMINFOW that its mask names.
bool ApplyInfo(MenuItem& item, const MENUITEMINFOW* info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return false;
  UINT mask = info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) {
    // Only the type bits are replaced; state bits and MF_POPUP survive a change of type.
    item.flags = (item.flags & ~UINT(MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) |
                 (info->fType & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW));
    if (info->fType & MF_SEPARATOR) item.text.clear();
  }
  // MIIM_TYPE covers both type and text, so it sets the text only when the type is a plain string.
  // MIIM_STRING sets it regardless.
  if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(info->fType & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))))
    item.text = info->dwTypeData ? info->dwTypeData : u"";
  if (mask & MIIM_ID) item.id = info->wID;
  if (mask & MIIM_SUBMENU) {
    item.sub = info->hSubMenu;
    // MF_POPUP is kept in step with `sub`, so a null handle turns the item back into a plain
    // command.
    item.flags = info->hSubMenu ? item.flags | MF_POPUP : item.flags & ~UINT(MF_POPUP);
  }
  if (mask & MIIM_STATE)
    item.flags = (item.flags & ~UINT(MFS_GRAYED | MF_CHECKED | MF_DEFAULT)) | (info->fState & (MFS_GRAYED | MF_CHECKED | MF_DEFAULT));
  if (mask & MIIM_DATA) item.data = info->dwItemData;
  return true;
}

// Inserts before an item (by position or command id); past the end, or
// without the item when by position, appends.
BOOL InsertItem(HMENU menu, UINT before, bool byPosition, MenuItem item) {
  auto m = FindMenu(menu);
  if (!m) return Fail(1401 /* ERROR_INVALID_MENU_HANDLE */);
  // A submenu must already be in the table before an item may refer to it.
  if (item.sub && !FindMenu(item.sub)) return Fail(1401);
  std::shared_ptr<Menu> where = m;
  size_t index = m->items.size();
  // AppendMenuW passes position UINT(-1), which lies past the end, so Locate fails and the item is
  // appended. An unknown command id is an error, except UINT(-1), which appends too.
  if (!Locate(menu, before, byPosition, where, index)) {
    if (!byPosition && before != UINT(-1)) return Fail(1456 /* ERROR_MENU_ITEM_NOT_FOUND */);
    where = m, index = m->items.size();
  }
  where->items.insert(where->items.begin() + std::ptrdiff_t(index), std::move(item));
  return TRUE;
}

BOOL Remove(HMENU menu, UINT item, UINT flags, bool destroySubMenu) {
  std::shared_ptr<Menu> where;
  size_t index = 0;
  if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, where, index)) return Fail(1456);
  // Read before the erase, which destroys the item holding the handle.
  HMENU sub = where->items[index].sub;
  where->items.erase(where->items.begin() + std::ptrdiff_t(index));
  // This is the difference between DeleteMenu and RemoveMenu: after RemoveMenu the submenu stays
  // in the table and its handle can be attached again.
  if (destroySubMenu && sub) DestroyMenu(sub);
  return TRUE;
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
  // The size check covers the four header bytes that ReadLevel skips. A template with nothing
  // after them fails as well, because a level needs at least one entry.
  if (!data || size < 4 || !ReadLevel(data, size, at, *menu, 0)) return Fail<HMENU>(ERROR_INVALID_DATA, nullptr);
  return AddMenu(menu);
}

WINBASEAPI BOOL WINAPI DestroyMenu(HMENU menu) {
  auto m = FindMenu(menu);
  if (!m) return Fail(1401 /* ERROR_INVALID_MENU_HANDLE */);
  // Submenus go first, each through its own handle; `m` keeps this menu's items alive during the
  // loop.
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
  MenuItem* i = position < 0 ? nullptr : FindItem(menu, UINT(position), MF_BYPOSITION);
  // An item with a submenu has no command id to report and answers UINT(-1), like a missing one.
  return !i || i->sub ? UINT(-1) : i->id;
}

WINBASEAPI int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  if (!i) return 0;
  if (!text || size <= 0) return int(i->text.size());
  // One place is kept for the terminating zero: "Open" with size 4 is copied as "Ope" and the
  // result is 3.
  size_t n = std::min(i->text.size(), size_t(size - 1));
  std::copy_n(i->text.c_str(), n, text);
  text[n] = 0;
  return int(n);
}

WINBASEAPI UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  if (!i) return UINT(-1);
  // For a submenu the low byte holds the flags and the next one the item count: three items with
  // only MF_POPUP (0x10) set give 0x310.
  if (i->sub) return (i->flags & 0xFF) | UINT(GetMenuItemCount(i->sub)) << 8;
  return i->flags;
}

WINBASEAPI HMENU WINAPI CreateMenu(void) { return AddMenu(std::make_shared<Menu>()); }

WINBASEAPI HMENU WINAPI CreatePopupMenu(void) { return AddMenu(std::make_shared<Menu>()); }

WINBASEAPI BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text) {
  return InsertItem(menu, UINT(-1), true, ItemFromFlags(flags, idOrSubMenu, text));
}

WINBASEAPI BOOL WINAPI InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text) {
  return InsertItem(menu, position, (flags & MF_BYPOSITION) != 0, ItemFromFlags(flags, idOrSubMenu, text));
}

WINBASEAPI BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  // Starts from a blank item, so members the mask does not name keep their defaults.
  MenuItem made;
  if (!ApplyInfo(made, info)) return Fail(ERROR_INVALID_PARAMETER);
  return InsertItem(menu, item, byPosition != FALSE, std::move(made));
}

WINBASEAPI BOOL WINAPI SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  MenuItem* found = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!found) return Fail(1456);
  // The changes are made on a copy, so a rejected `info` leaves the menu's item as it was.
  MenuItem changed = *found;
  if (!ApplyInfo(changed, info)) return Fail(ERROR_INVALID_PARAMETER);
  *found = std::move(changed);
  return TRUE;
}

WINBASEAPI BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return Fail(ERROR_INVALID_PARAMETER);
  const MenuItem* found = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!found) return Fail(1456);
  UINT mask = info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = found->flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW);
  if (mask & MIIM_ID) info->wID = found->id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = found->sub;
  if (mask & MIIM_STATE) info->fState = found->flags & (MFS_GRAYED | MF_CHECKED | MF_DEFAULT);
  if (mask & MIIM_DATA) info->dwItemData = found->data;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    // The two-call form: without a buffer the length, else the copy.
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min<size_t>(found->text.size(), info->cch - 1);
      std::copy_n(found->text.data(), n, info->dwTypeData);
      info->dwTypeData[n] = 0;
      // On return `cch` holds the number of characters copied, without the terminating zero, so a
      // caller must set it again before reusing the structure.
      info->cch = UINT(n);
    } else {
      info->cch = UINT(found->text.size());
    }
  }
  return TRUE;
}

WINBASEAPI BOOL WINAPI RemoveMenu(HMENU menu, UINT item, UINT flags) { return Remove(menu, item, flags, false); }

WINBASEAPI BOOL WINAPI DeleteMenu(HMENU menu, UINT item, UINT flags) { return Remove(menu, item, flags, true); }

WINBASEAPI DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
  // `check` carries both the new state and the way `item` is read; MF_BYPOSITION is picked out for
  // the search and MF_CHECKED for the state.
  MenuItem* found = FindItem(menu, item, check & MF_BYPOSITION);
  if (!found) return DWORD(-1);
  DWORD old = found->flags & MF_CHECKED;
  found->flags = (found->flags & ~UINT(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

WINBASEAPI BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuItem* found = FindItem(menu, item, enable & MF_BYPOSITION);
  if (!found) return -1;
  BOOL old = BOOL(found->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so passing neither of them enables the item. The result is
  // the earlier pair of bits, with 0 meaning it was enabled.
  found->flags = (found->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

}  // extern "C"
