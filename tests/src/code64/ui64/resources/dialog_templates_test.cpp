// The dialog templates of the model's resource bundle against the page and
// control rows: every template made into a dialog holds exactly its page's
// items, each of the window class its control type drives.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <commctrl.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_access.h"
#include "template_fixture.h"

namespace {

struct ItemClass {
  std::u16string name;
  DWORD mask, bits;  // the style under mask must equal bits
};

// The class and the distinguishing style bits a row's control type needs.
// The file dialogs draw their own items: their buttons are push buttons.
ItemClass ClassFor(const ControlRecord& row, bool fileDialog) {
  constexpr DWORD kOwnerDrawnCombo = CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE;
  constexpr DWORD kOwnerDrawnList = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
  switch (row.controlType) {
    case 1: return {u"Static", SS_TYPEMASK, SS_LEFT};
    case 2: return {u"Static", SS_TYPEMASK, SS_BITMAP};
    case 4: return {u"Button", BS_TYPEMASK, BS_GROUPBOX};
    case 21:
      if (fileDialog) return {u"Button", BS_TYPEMASK & ~DWORD(BS_DEFPUSHBUTTON), BS_PUSHBUTTON};
      return {u"Button", BS_TYPEMASK, BS_OWNERDRAW};
    case 22: return {u"Button", BS_TYPEMASK, BS_AUTOCHECKBOX};
    case 41: return {u"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON};
    case 23:
    case 81: return {u"ScrollBar", SBS_VERT, SBS_VERT};
    case 82:
    case 84: return {u"ScrollBar", SBS_VERT, SBS_HORZ};
    case 43: return {u"ComboBox", kOwnerDrawnCombo | 0x3, CBS_DROPDOWNLIST};
    case 48:
      return {u"ComboBox", kOwnerDrawnCombo | CBS_HASSTRINGS | 0x3,
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS};
    case 42: return {u"ListBox", kOwnerDrawnList, 0};
    case 47: return {u"ListBox", kOwnerDrawnList | LBS_HASSTRINGS, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS};
    case 49:
    case 50: return {u"ListBox", kOwnerDrawnList, LBS_OWNERDRAWFIXED};
    case 61:
    case 63: return {u"Edit", 0, 0};
    case 105:
      // The input-tray list of the device options is a report list with
      // owner-drawn rows; every other settings tree is a tree view.
      if (row.controlId == 2166)
        return {u"SysListView32", LVS_TYPEMASK | LVS_OWNERDRAWFIXED, LVS_REPORT | LVS_OWNERDRAWFIXED};
      return {u"SysTreeView32", 0, 0};
    default: return {};
  }
}

std::u16string Folded(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return s;
}

std::u16string ClassOf(HWND hwnd) {
  WCHAR name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

bool SheetPage(const PageRecord& page) { return page.flags & 0x23; }

}  // namespace

class DialogTemplateTest : public PageTemplateTest {};

TEST_F(DialogTemplateTest, EveryPageHoldsEachRowAsAnItemOfItsClassAndNothingElse) {
  auto pages = Pages();
  ASSERT_EQ(pages.size(), 80u);
  size_t rows = 0;
  for (const PageRecord* page : pages) {
    SCOPED_TRACE(page->name);
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr) << GetLastError();
    std::set<int> ids;
    for (int i = 0; i < page->controlCount; ++i) {
      const ControlRecord& row = page->controls[i];
      SCOPED_TRACE(row.controlId);
      ++rows;
      ids.insert(row.controlId);
      ItemClass want = ClassFor(row, page->flags & 0xFF00);
      ASSERT_FALSE(want.name.empty()) << "no class for type " << row.controlType;
      HWND item = GetDlgItem(dialog, row.controlId);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(Folded(ClassOf(item)), Folded(want.name));
      auto style = DWORD(GetWindowLongPtrW(item, GWL_STYLE));
      EXPECT_EQ(style & want.mask, want.bits) << std::hex << style;
    }
    // The other way: no item that no row names, but the plain OK and Cancel
    // of a dialog whose rows hold no button that ends it.
    bool ends = false;
    for (int i = 0; i < page->controlCount; ++i) {
      const ControlRecord& row = page->controls[i];
      ends |= row.controlType == kControlType_OwnerDrawnButton &&
              (row.controlId == IDOK || row.controlId == IDCANCEL || row.controlId == IDYES || row.controlId == IDNO ||
               row.controlId == IDCLOSE || row.controlId == IDHELP);
    }
    size_t own = 0;
    for (int id : {IDOK, IDCANCEL}) {
      HWND button = ids.count(id) ? nullptr : GetDlgItem(dialog, id);
      if (!button) continue;
      EXPECT_TRUE((page->flags & 0x4) && !SheetPage(*page) && !(page->flags & 0xFF00) && !ends) << id;
      EXPECT_EQ(Folded(ClassOf(button)), u"button");
      EXPECT_NE(DWORD(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK, DWORD(BS_OWNERDRAW)) << id;
      ids.insert(id), ++own;
    }
    EXPECT_TRUE(own == 0 || own == 2) << "OK and Cancel come together";
    // And the frames and labels a template holds alone, under the static
    // id: a captioned group box or a text, nothing a person sets.
    int children = 0, alone = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++children) {
      if (uint16_t(GetDlgCtrlID(c)) == 0xFFFF) {
        ++alone;
        const DWORD style = DWORD(GetWindowLongPtrW(c, GWL_STYLE));
        const bool frame = Folded(ClassOf(c)) == u"button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
        const bool text = Folded(ClassOf(c)) == u"static" && (style & SS_TYPEMASK) == SS_LEFT;
        EXPECT_TRUE(frame || text) << "an item of the static id that is neither a frame nor a text";
        EXPECT_GT(GetWindowTextLengthW(c), 0) << "a frame or label of the static id that says nothing";
        continue;
      }
      EXPECT_TRUE(ids.count(GetDlgCtrlID(c))) << GetDlgCtrlID(c);
    }
    EXPECT_EQ(size_t(children - alone), ids.size());
    DestroyWindow(dialog);
  }
  EXPECT_EQ(rows, 1449u);
}

TEST_F(DialogTemplateTest, RadioGroupsStartAtTheirFirstMemberAndEndAtTheNextItem) {
  for (const PageRecord* page : Pages()) {
    SCOPED_TRACE(page->name);
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr);
    // The items in the template's order, which is the order Tab takes.
    auto rowOf = [page](int id) -> const ControlRecord* {
      for (int i = 0; i < page->controlCount; ++i)
        if (page->controls[i].controlId == id) return &page->controls[i];
      return nullptr;
    };
    const ControlRecord* before = nullptr;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      const ControlRecord* row = uint16_t(GetDlgCtrlID(c)) == 0xFFFF ? nullptr : rowOf(GetDlgCtrlID(c));
      bool radio = row && row->controlType == kControlType_RadioButton;
      bool inGroup = before && before->controlType == kControlType_RadioButton;
      bool startsGroup = radio ? !inGroup || before->symbolId != row->symbolId : inGroup;
      auto style = DWORD(GetWindowLongPtrW(c, GWL_STYLE));
      if (startsGroup) {
        EXPECT_TRUE(style & WS_GROUP) << GetDlgCtrlID(c);
      } else if (radio) {
        EXPECT_FALSE(style & WS_GROUP) << GetDlgCtrlID(c);
      }
      before = row;
    }
    DestroyWindow(dialog);
  }
}

// The layout pass scales a page whose items reach past its client area; the
// pages of the sheets are laid out to fit the sheet page as they are.
TEST_F(DialogTemplateTest, SheetPagesKeepThePageSizeAndHoldTheirItems) {
  int sheetPages = 0;
  for (const PageRecord* page : Pages()) {
    if (!SheetPage(*page)) continue;
    ++sheetPages;
    SCOPED_TRACE(page->name);
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr);
    RECT client{}, size{0, 0, 372, 250};
    GetClientRect(dialog, &client);
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_GE(r.left, 0) << GetDlgCtrlID(c);
      EXPECT_GE(r.top, 0) << GetDlgCtrlID(c);
      EXPECT_LE(r.right, client.right - 3) << GetDlgCtrlID(c);
      EXPECT_LE(r.bottom, client.bottom - 3) << GetDlgCtrlID(c);
    }
    DestroyWindow(dialog);
  }
  EXPECT_EQ(sheetPages, 15);
}

namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The words of row names spelled together ("MEDIATYPE"), which the templates
// write apart, from the generator's words table.
std::set<std::string> JoinedRowWords() {
  std::set<std::string> words;
  std::ifstream in(SourcePath("tools/dialog_words.txt"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') words.insert(line.substr(0, line.find(' ')));
  return words;
}

// A word a person does not read: a row-name word spelled together as the row
// names it ("Mediatype"), or one in capitals with a number (TRAY1, ORDER1).
bool RowNameWord(const std::string& word, const std::set<std::string>& joined) {
  std::string upper = word, capitalized = word;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (size_t i = 1; i < capitalized.size(); ++i)
    capitalized[i] = char(std::tolower(static_cast<unsigned char>(capitalized[i])));
  const bool digit = upper.find_first_of("0123456789") != std::string::npos;
  if (word.size() > 3 && word == upper && digit) return true;
  return word.size() > 3 && !digit && word == capitalized && word != upper && joined.count(upper);
}

// The words of every row's name (MEDIATYPE, APPLICATIONSORT), in capitals.
std::set<std::string> RowNameWords(const std::vector<const PageRecord*>& pages) {
  std::set<std::string> words;
  for (const PageRecord* page : pages)
    for (int i = 0; i < page->controlCount; ++i)
      if (const SymbolEntry* symbol = FindSymbolById(page->controls[i].symbolId); symbol && symbol->name) {
        std::istringstream parts(std::string(symbol->name));
        for (std::string part; std::getline(parts, part, '_');) words.insert(part);
      }
  return words;
}

// A word a person does not read, made of a row name's words glued together
// ("Applicationsort" for APPLICATIONSORT, APPLICATION and SORT).
bool GluedRowNameWord(const std::string& word, const std::set<std::string>& rowWords) {
  std::string upper = word;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (word.size() < 7 || !rowWords.count(upper) || upper == word) return false;
  for (size_t i = 3; i + 3 <= upper.size(); ++i)
    if (rowWords.count(upper.substr(0, i)) && rowWords.count(upper.substr(i))) return true;
  return false;
}

// A text that carries its row name's number or kind: "No Cut 2" for
// ..._NO_CUT_2, "Entry Number Help" for ..._ENTRY_NUMBER_HELP.
bool CarriesRowNameTail(const std::string& text, const char* rowName) {
  const std::string name = rowName ? rowName : "";
  const size_t cut = name.rfind('_');
  if (cut == std::string::npos || text.empty()) return false;
  const std::string last = name.substr(cut + 1);
  const bool number = !last.empty() && std::all_of(last.begin(), last.end(), ::isdigit);
  if (number) return text.size() > last.size() && text.compare(text.size() - last.size() - 1, std::string::npos,
                                                               " " + last) == 0;
  return last.find("HELP") != std::string::npos && text.size() >= 4 && text.compare(text.size() - 4, 4, "Help") == 0;
}

}  // namespace

// What the items say: radio buttons their choice, labels words a person reads.
TEST_F(DialogTemplateTest, ItemsSayWhatTheyAreInWordsAPersonReads) {
  const std::set<std::string> joined = JoinedRowWords();
  ASSERT_GT(joined.size(), 50u);
  const std::set<std::string> rowWords = RowNameWords(Pages());
  ASSERT_TRUE(rowWords.count("APPLICATIONSORT") && rowWords.count("SORT"));
  for (const PageRecord* page : Pages()) {
    SCOPED_TRACE(page->name);
    HWND dialog = Make(*page);
    ASSERT_NE(dialog, nullptr);
    std::map<uint16_t, std::set<std::u16string>> radioTexts;  // by the group's item
    for (int i = 0; i < page->controlCount; ++i) {
      const ControlRecord& row = page->controls[i];
      WCHAR text[256] = {};
      GetWindowTextW(GetDlgItem(dialog, row.controlId), text, 256);
      const std::u16string shown = ShownText(text);
      // No item reads as its row's placeholder ("Item 1037").
      EXPECT_NE(shown.rfind(u"Item ", 0), 0u) << row.controlId << " reads \"" << Narrow(shown) << "\"";
      // A radio button that takes no room is one the dialog never shows.
      RECT area{};
      GetWindowRect(GetDlgItem(dialog, row.controlId), &area);
      if (row.controlType == kControlType_RadioButton && area.right > area.left) {
        EXPECT_FALSE(shown.empty()) << row.controlId;
        EXPECT_NE(shown.rfind(u"Choice", 0), 0u) << row.controlId;
        EXPECT_TRUE(radioTexts[row.symbolId].insert(shown).second) << row.controlId << " repeats " << Narrow(shown);
      }
      if (row.controlType != kControlType_ValueText && row.controlType != kControlType_GroupBox &&
          row.controlType != kControlType_CheckBox && row.controlType != kControlType_RadioButton)
        continue;
      const SymbolEntry* symbol = FindSymbolById(row.symbolId);
      EXPECT_FALSE(CarriesRowNameTail(Narrow(shown), symbol ? symbol->name : nullptr))
          << row.controlId << " reads \"" << Narrow(shown) << "\"";
      std::istringstream words(Narrow(shown));
      for (std::string word; words >> word;) {
        EXPECT_FALSE(RowNameWord(word, joined)) << row.controlId << " reads \"" << Narrow(shown) << "\"";
        EXPECT_FALSE(GluedRowNameWord(word, rowWords)) << row.controlId << " reads \"" << Narrow(shown) << "\"";
      }
    }
    DestroyWindow(dialog);
  }
}

// The wait window of the device query is template 4006 with its text in 5005,
// shown as it is made.
TEST_F(DialogTemplateTest, WaitWindowIsAVisibleDialogWithItsText) {
  HWND wait = CreateDialogParamW(module_, MAKEINTRESOURCEW(4006), nullptr, nullptr, 0);
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(IsWindowVisible(wait));
  HWND text = GetDlgItem(wait, 5005);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Folded(ClassOf(text)), u"static");
  DestroyWindow(wait);
}
