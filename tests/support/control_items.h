// The item texts of list boxes and combo boxes, as a test reads them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace control_items {

// The messages that read one kind of list: its count, an item's length and text.
struct ItemMessages {
  UINT count, length, text;
};
inline constexpr ItemMessages kListBox{LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT};
inline constexpr ItemMessages kComboBox{CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT};

inline std::u16string ItemText(HWND list, int i, const ItemMessages& m) {
  WCHAR text[256] = {};
  if (SendMessageW(list, m.length, WPARAM(i), 0) >= 256) return u"(too long)";
  SendMessageW(list, m.text, WPARAM(i), LPARAM(text));
  return text;
}

inline std::vector<std::u16string> Items(HWND list, const ItemMessages& m) {
  std::vector<std::u16string> out;
  for (int i = 0; i < int(SendMessageW(list, m.count, 0, 0)); ++i) out.push_back(ItemText(list, i, m));
  return out;
}

}  // namespace control_items

inline std::u16string ListBoxText(HWND list, int i) { return control_items::ItemText(list, i, control_items::kListBox); }
inline std::vector<std::u16string> ListBoxItems(HWND list) { return control_items::Items(list, control_items::kListBox); }
inline std::u16string ComboText(HWND combo, int i) { return control_items::ItemText(combo, i, control_items::kComboBox); }
inline std::vector<std::u16string> ComboItems(HWND combo) {
  return control_items::Items(combo, control_items::kComboBox);
}
