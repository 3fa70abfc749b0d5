/*
 * Pins the settings dialogs' control table to literal values: row counts, ids, types, links and
 * the extra records some controls point at. The table is reached two ways. controls.def is
 * expanded here into kRows, the plain columns as written, and the catalogue offers the same rows
 * as ControlRecord entries hung under their pages, with fields and extra records attached. The
 * first test ties the two views together row by row, and later ones use whichever view holds the
 * column they need. Many totals are exact, so adding, removing or retyping a row means changing
 * the numbers here too. Only the radio choice test needs a live settings context.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "bare_context.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/control_type_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"

namespace {

// The data file's rows with the page each belongs to.
struct ControlRow {
  // The member order must match the initializer in the macro below, which fills the struct by
  // position. Swapping two uint16_t members here would still compile and silently exchange their
  // columns.
  uint16_t pageId, symbolId, controlId, type, tooltip, info, command;
  // Needs 32 bits: the one nonzero value the rows may hold is 0x80000000, which a uint16_t cannot
  // represent.
  uint32_t flagWord;
  uint16_t altInfo, switchField;
};

// Expands each ZOLP_CONTROL line of controls.def into one braced row. The type column is written
// as a bare suffix and pasted onto kControlType_, so a misspelt type fails to compile. helpId,
// linkedId and extra are accepted but dropped; those are checked through ControlRecord instead.
// Because the rows are brace-initialized constants, a value too large for its column is a compile
// error rather than a truncation.
constexpr ControlRow kRows[] = {
#define ZOLP_CONTROL(pageId, symbolId, controlId, type, helpId, tooltip, info, linkedId, command, extra, flagWord, \
                     altInfo, switchField)                                                                         \
  {pageId, symbolId, controlId, kControlType_##type, tooltip, info, command, flagWord, altInfo, switchField},
#include "settings/catalogue/controls.def"
#undef ZOLP_CONTROL
};

// The compiler cannot check that T is the table's real row type, so the caller must pair them
// correctly: PageRecord with pages, FieldDescriptor with fields.
template <class T>
const T* CatalogueRowsOf(const CatalogueTable* t) { return static_cast<const T*>(t->rows); }

// An unknown symbol id gives an empty string, so a comparison against an expected name fails with
// a readable message instead of dereferencing null.
std::string NameOf(uint16_t symbolId) {
  const SymbolEntry* s = FindSymbolById(symbolId);
  return s ? s->name : "";
}

// Walks the pages in table order while a single index runs through kRows. If the first page has n
// controls it consumes rows 0 to n-1 and the second page starts at row n. This holds only while
// controls.def keeps the rows of a page together and lists the pages in the order of the page
// table.
TEST(ControlTable, EveryPageReachesExactlyItsOwnRows) {
  const CatalogueTable* t = GetSettingsCatalogue()->pages;
  ASSERT_EQ(TableCount(t), 80);
  const PageRecord* pages = CatalogueRowsOf<PageRecord>(t);
  // Counts across pages and is never reset; only the inner loop advances it.
  size_t at = 0;
  for (int p = 0; p < 80; ++p) {
    const PageRecord& page = pages[p];
    ASSERT_GT(page.controlCount, 0) << page.name;
    for (int i = 0; i < page.controlCount; ++i, ++at) {
      // Has to be fatal: if the pages claimed more controls than there are rows, the lines below
      // would read past the end of kRows.
      ASSERT_LT(at, std::size(kRows));
      EXPECT_EQ(kRows[at].pageId, page.pageId);
      EXPECT_EQ(page.controls[i].symbolId, kRows[at].symbolId);
      EXPECT_EQ(page.controls[i].controlId, kRows[at].controlId);
    }
  }
  // The loop proves that each page's controls have a row; ending at the full row count proves that
  // no row is left over without a page.
  EXPECT_EQ(at, 1449u);
  EXPECT_EQ(std::size(kRows), 1449u);
}

TEST(ControlTable, RowsAreNamedItemsWithFieldsWhereTheirSymbolsHaveThem) {
  int withField = 0;
  // Control ids need to be unique within a page only. 2026, for example, is used on both page 1001
  // and page 1002.
  std::map<uint16_t, std::set<uint16_t>> idsOnPage;
  for (const ControlRow& r : kRows) {
    const SymbolEntry* s = FindSymbolById(r.symbolId);
    ASSERT_NE(s, nullptr) << r.controlId;
    const std::string name = s->name;
    EXPECT_TRUE(name.starts_with("ZPD_")) << name;
    EXPECT_EQ(name.find("ZPD_IDC_CTRL_"), std::string::npos);
    // Adds one when the row's symbol has a field; a fieldId of 0 means it has none.
    withField += s->fieldId != 0;
    // insert reports false in second when the id is already in the page's set, so a duplicate
    // fails here. Lookups by page and control id, such as Control below, stop at the first match
    // and rely on this.
    EXPECT_TRUE(idsOnPage[r.pageId].insert(r.controlId).second) << r.pageId << " " << r.controlId;
  }
  // 403: with the edits and sliders of saturation and the colour balance.
  EXPECT_EQ(withField, 403);
}

// Checks names by position, so inserting or removing a row earlier in one of these pages shifts
// the expected indexes even when the names stay the same.
TEST(ControlTable, NamesFollowThePagesInDialogOrder) {
  const PageRecord* preset = FindPageById(nullptr, 1001);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(NameOf(preset->controls[0].symbolId), "ZPD_IDC_PRESET_ICONLIST");
  // A radio group's members share the group's item.
  EXPECT_EQ(NameOf(preset->controls[19].symbolId), "ZPD_RADIOLIST_1");
  // Members share a symbol and differ in control id, so a symbol alone cannot tell which button of
  // a group is meant.
  EXPECT_EQ(preset->controls[19].symbolId, preset->controls[20].symbolId);
  EXPECT_NE(preset->controls[19].controlId, preset->controls[20].controlId);
  EXPECT_EQ(NameOf(preset->controls[41].symbolId), "ZPD_IDC_PRESET_BMP_ARROW_SCALE");
  const PageRecord* orientation = FindPageById(nullptr, 4013);
  ASSERT_NE(orientation, nullptr);
  // Fatal because index 10 is read next, which exists only if the page has its 11 controls.
  ASSERT_EQ(orientation->controlCount, 11);
  EXPECT_EQ(NameOf(orientation->controls[10].symbolId), "ZPD_IDD_DIALOG_ORIENTATION_HELP");
  const PageRecord* status = FindPageById(nullptr, 4006);
  ASSERT_NE(status, nullptr);
  ASSERT_EQ(status->controlCount, 1);
  EXPECT_EQ(NameOf(status->controls[0].symbolId), "ZPD_IDC_STATUS_MESSAGE");
  // Items the library looks up by control id keep them.
  EXPECT_EQ(FindControlBySymbolName(nullptr, FindPageById(nullptr, 1044), "ZPD_IDC_CHAPTER_CHOICE_CHAPTER")->controlId,
            2800);
  EXPECT_EQ(FindControlBySymbolName(nullptr, preset, "ZPD_IDC_PRESET_SPIN_COPIES")->controlId, 2030);
}

TEST(ControlTable, TypeColumnHoldsTheCountsOfEveryType) {
  // The chapter dialog's page range (2776) is a text edit, so a range can be
  // typed: one row fewer of value text, one more of text edit. The overlay's
  // entry number (4025) and the disk limit (4029) are numeric edits, as the
  // numbers they edit need: two rows fewer of text edit, two more of numeric
  // edit.
  const std::map<uint16_t, int> expected = {
      {kControlType_ValueText, 376},
      {kControlType_Picture, 127},
      {kControlType_GroupBox, 42},
      {kControlType_OwnerDrawnButton, 314},
      {kControlType_CheckBox, 147},
      {kControlType_Spin, 21},
      {kControlType_RadioButton, 94},
      {kControlType_ListBox, 6},
      {kControlType_ComboBox, 6},
      {kControlType_OwnerDrawnList, 27},
      {kControlType_OwnerDrawnCombo, 106},
      {kControlType_CheckList, 1},
      {kControlType_PresetList, 2},
      {kControlType_TextEdit, 99},
      {kControlType_NumericEdit, 49},
      {kControlType_LengthSpin, 12},
      {kControlType_ScrollBar, 4},
      {kControlType_Slider, 14},
      {kControlType_SettingsTree, 2}};
  std::map<uint16_t, int> counts;
  for (const ControlRow& r : kRows) ++counts[r.type];
  // Comparing whole maps also catches a type that appears in the rows but not in the list, or the
  // reverse. The expected counts add up to 1449, the total number of rows, so retyping a row
  // always changes two entries.
  EXPECT_EQ(counts, expected);
  // Every radio group member is a radio button and every radio button belongs to a group.
  for (const ControlRow& r : kRows)
    EXPECT_EQ(NameOf(r.symbolId).starts_with("ZPD_RADIOLIST_"), r.type == 41) << r.pageId << " " << r.controlId;
}

// An edit shows what its field holds: a text edit reads a text field (a
// number read as text shows "wrong"), a numeric edit formats a number.
TEST(ControlTable, EditsAreTheKindTheirFieldsHold) {
  const CatalogueTable* fields = GetSettingsCatalogue()->fields;
  // Maps a symbol id to the type of the field that names it, so that the rows, which carry symbols
  // but no field types, can be judged below.
  std::map<uint16_t, uint32_t> typeOfSymbol;
  for (int i = 0; i < TableCount(fields); ++i) {
    const FieldDescriptor& f = CatalogueRowsOf<FieldDescriptor>(fields)[i];
    // Descriptors with symbol id 0 are left out; they would all land on the same key. If two
    // descriptors name the same symbol, the later one wins.
    if (f.symbolId) typeOfSymbol[uint16_t(f.symbolId)] = uint32_t(f.type);
  }
  int checked = 0;
  for (const ControlRow& r : kRows) {
    // Only these three edit types are judged: 61 and 62 must hold text, 63 must not.
    if (r.type != 61 && r.type != 62 && r.type != 63) continue;
    auto field = typeOfSymbol.find(r.symbolId);
    // An edit whose symbol no field names has nothing to compare and is passed over rather than
    // failed.
    if (field == typeOfSymbol.end()) continue;
    ++checked;
    // Both sides are booleans that must agree. For a row of type 61 the right side is true, so its
    // field must be text; for type 63 it is false, so a text field fails.
    EXPECT_EQ(FieldKindIsText(FieldTypeKind(field->second)), r.type != 63)
        << r.pageId << " " << r.controlId << " " << NameOf(r.symbolId) << " is an edit of type " << r.type;
  }
  // Guards against passing without a check: if no edit's symbol matched a field, the loop would
  // skip all rows and report nothing.
  EXPECT_GT(checked, 0);
}

// First counts the rows that use each seldom filled column, then looks at a few rows in full. The
// counts catch a value added or lost anywhere; the cases catch one that moved to the wrong row or
// column.
TEST(ControlTable, RareColumnsHoldTheirRows) {
  int tooltips = 0, infos = 0, commands = 0, lengths = 0, altInfos = 0, switches = 0;
  for (const ControlRow& r : kRows) {
    tooltips += r.tooltip != 0;
    infos += r.info != 0;
    commands += r.command != 0;
    // The column holds either nothing or just its top bit; any other bit pattern fails.
    EXPECT_TRUE(r.flagWord == 0 || r.flagWord == 0x80000000u);
    lengths += r.flagWord != 0;
    if (r.altInfo) {
      EXPECT_EQ(r.altInfo, 10204);
    }
    altInfos += r.altInfo != 0;
    switches += r.switchField != 0;
    // A switch field is allowed only on a row that also has an alternative info, so the 9 rows
    // with a switch are among the 22 with an altInfo.
    if (r.switchField) {
      EXPECT_NE(r.altInfo, 0);
    }
  }
  EXPECT_EQ(tooltips, 48);
  EXPECT_EQ(infos, 17);  // with the balance's reason
  EXPECT_EQ(commands, 56);
  EXPECT_EQ(lengths, 35);
  EXPECT_EQ(altInfos, 22);
  EXPECT_EQ(switches, 9);

  // Finds the nth row of a page that carries the named symbol, counting from 0, or null. The count
  // drops only when page and symbol both match, because && stops earlier otherwise. With nth 1 the
  // first match compares 1 with 0, fails and leaves 0; the second match compares 0 with 0 and is
  // returned.
  auto row = [](uint16_t page, const char* name, int nth = 0) -> const ControlRow* {
    const SymbolEntry* s = FindSymbolByName(name);
    if (!s) return nullptr;
    for (const ControlRow& r : kRows)
      if (r.pageId == page && r.symbolId == s->symbolId && nth-- == 0) return &r;
    return nullptr;
  };
  struct Case {
    uint16_t page;
    const char* name;
    int nth;
    uint16_t controlId, tooltip, info, command, switchField;
  };
  const Case cases[] = {
      {1001, "ZPD_IDC_PRESET_STATIC_SOURCETRAY", 0, 2006, 0, 2004, 0, kField_zdmLock000InfoBitTray},
      {1002, "ZPD_IDC_BASIC_CHOICE_COVER", 0, 2071, 2512, 2008, 0, 0},
      {1003, "ZPD_IDC_EDIT_CHOICE_DUPLEX", 0, 2086, 264, 2001, 1, kField_zdmLock000InfoBitDuplex},
      {1001, "ZPD_IDC_PRESET_BUTTON_VERSION", 0, 3016, 0, 0, 250, 0},
      {1044, "ZPD_IDC_CHAPTER_BUTTON_DELLALL", 0, 2803, 0, 0, 302, 0},
  };
  for (const Case& c : cases) {
    const ControlRow* r = row(c.page, c.name, c.nth);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->controlId, c.controlId) << c.name;
    EXPECT_EQ(r->tooltip, c.tooltip) << c.name;
    EXPECT_EQ(r->info, c.info) << c.name;
    EXPECT_EQ(r->command, c.command) << c.name;
    EXPECT_EQ(r->switchField, c.switchField) << c.name;
  }
  // The radio group's two members each run the command of their own choice.
  const ControlRow* first = row(1017, "ZPD_RADIOLIST_13", 0);
  const ControlRow* second = row(1017, "ZPD_RADIOLIST_13", 1);
  // Both pointers are dereferenced below, so a missing member has to end the test here.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->command, 205);
  EXPECT_EQ(second->command, 205);
  EXPECT_EQ(first->symbolId, second->symbolId);
  // Different control ids show that the two lookups reached two separate rows and not the same one
  // twice.
  EXPECT_NE(first->controlId, second->controlId);
}

// Counts on the catalogue's records rather than on kRows, because helpId, linkedId and the extra
// record are not kept in ControlRow.
TEST(ControlTable, StatisticsOfTheRareColumnsHold) {
  int help = 0, linked = 0, extras = 0, fields = 0;
  const PageRecord* pages = CatalogueRowsOf<PageRecord>(GetSettingsCatalogue()->pages);
  for (int p = 0; p < 80; ++p)
    for (int i = 0; i < pages[p].controlCount; ++i) {
      const ControlRecord& c = pages[p].controls[i];
      help += c.helpId != 0;
      linked += c.linkedId != 0;
      extras += c.extraRecord != nullptr;
      // The descriptor is null for a control that edits no field. The total of 403 equals the
      // number of rows whose symbol has a field, found in the earlier test by way of the symbol
      // table, so both routes must be changed together.
      if (const FieldDescriptor* f = c.field.descriptor) {
        ++fields;
        const SymbolEntry* s = FindSymbolById(c.symbolId);
        ASSERT_NE(s, nullptr);
        // A control's field must be the one its symbol names; a record bound to some other field
        // fails even if the totals still add up.
        EXPECT_EQ(f->id, s->fieldId) << NameOf(c.symbolId);
      }
      // The rows carry nothing of a context.
      EXPECT_EQ(c.optionNode, nullptr);
      EXPECT_EQ(c.window, nullptr);
      EXPECT_EQ(c.secondControlId, 0);
    }
  EXPECT_EQ(help, 910);
  EXPECT_EQ(linked, 160);
  EXPECT_EQ(extras, 33);
  EXPECT_EQ(fields, 403);
}

// Scans one page for a control id and returns null if either the page or the control is missing.
// The page is needed because the same id may stand on several pages. The pointer refers into the
// catalogue's own array and is not a copy.
const ControlRecord* Control(uint16_t pageId, uint16_t controlId) {
  const PageRecord* page = FindPageById(nullptr, pageId);
  if (!page) return nullptr;
  for (int i = 0; i < page->controlCount; ++i)
    if (page->controls[i].controlId == controlId) return &page->controls[i];
  return nullptr;
}

TEST(ControlTable, DialogButtonsCarryTheirCommandIdsAndCommonHelp) {
  struct Case {
    uint16_t page, controlId, type, helpId;
  };
  const Case cases[] = {
      {4013, 1, 21, 101},
      {4013, 2, 21, 102},
      {4013, 9, 21, 103},
      {1007, 8, 21, 105},
      {1026, 6, 21, 0},
      {1026, 7, 21, 0},
      {4001, 1, 21, 0},
      {4001, 1152, 61, 0},
      {4001, 1136, 43, 0},
      {4002, 5001, 21, 0},
      {4002, 5003, 21, 0},
      {4015, 2897, 22, 0},
  };
  for (const Case& c : cases) {
    const ControlRecord* r = Control(c.page, c.controlId);
    ASSERT_NE(r, nullptr) << c.page << " " << c.controlId;
    EXPECT_EQ(r->controlType, c.type) << c.page << " " << c.controlId;
    // A help id of 0 in the cases is an expectation too: the control must carry no help.
    EXPECT_EQ(r->helpId, c.helpId) << c.page << " " << c.controlId;
  }
}

TEST(ControlTable, ItemsKeepTheIdsTheDialogsAddressThemBy) {
  struct Case {
    uint16_t page, controlId;
    const char* name;
    uint16_t type;
  };
  // A control id of 0, as for the address list on page 1035, means that the id is not compared and
  // only the name and the type are checked.
  const Case cases[] = {
      {1001, 2001, "ZPD_IDC_PRESET_ICONLIST", 50},
      {1001, 2007, "ZPD_IDC_PRESET_CHOICE_SOURCETRAY", 48},
      {1002, 2036, "ZPD_IDC_BASIC_CHOICE_PRESETNAME", 48},
      {1002, 2066, "ZPD_IDC_BASIC_CHOICE_OUTPUT", 48},
      {1003, 2085, "ZPD_IDC_EDIT_CHOICE_NUP_TYPE", 47},
      {1003, 2089, "ZPD_IDC_EDIT_CHOICE_STAMP_TYPE", 48},
      {1004, 2100, "ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE", 47},
      {1006, 2134, "ZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE", 47},
      {1007, 2148, "ZPD_IDC_MAINTENANCE_STATUS", 61},
      {1009, 2383, "ZPD_IDC_TTF_SELECT_TTF", 61},
      {1011, 2164, "ZPD_IDC_OPTION_CHOICE_OPTION", 47},
      {1011, 2166, "ZPD_IDC_OPTION_CHOICE_SOURCE", 105},
      {1011, 2551, "ZPD_IDC_OPTION_CHOICE_TRAYLOCK", 22},
      {1017, 2364, "ZPD_IDC_FREESIZE_CHOICE_ENTRY", 47},
      {1017, 2221, "ZPD_IDC_FREESIZE_SPIN_LENGTH_MM", 81},
      {1041, 2682, "ZPD_IDC_FREE_EDIT_LENGTH1", 63},
      {1024, 2396, "ZPD_IDC_MARGIN_EDIT_MARGIN", 63},
      {1035, 0, "ZPD_IDC_ADDRESS_ADDRESSLIST", 105},
      {1065, 2817, "ZPD_IDC_HIDDEN_FUNC", 49},
      {4024, 3032, "ZPD_IDC_DENSITY_SCROLLBAR_TEXT", 82},
      {4032, 3164, "ZPD_IDC_LIMITATION_STATUS_EDIT_LIST", 61},
  };
  for (const Case& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr);
    const ControlRecord* r = FindControlBySymbolName(nullptr, page, c.name);
    ASSERT_NE(r, nullptr) << c.name;
    if (c.controlId) {
      EXPECT_EQ(r->controlId, c.controlId) << c.name;
    }
    EXPECT_EQ(r->controlType, c.type) << c.name;
  }
}

TEST(ControlTable, ARadioGroupBindsOneFieldAndItsMembersAreItsChoices) {
  const PageRecord* quality = FindPageById(nullptr, 1006);
  ASSERT_NE(quality, nullptr);
  // Collects the ids in page order, and the comparison below is sensitive to order, so moving a
  // member within the page fails as well as adding or dropping one.
  std::vector<uint16_t> members;
  const FieldDescriptor* field = nullptr;
  for (int i = 0; i < quality->controlCount; ++i) {
    const ControlRecord& c = quality->controls[i];
    if (NameOf(c.symbolId) != "ZPD_RADIOLIST_3") continue;
    EXPECT_EQ(c.controlType, 41);
    // The first member's descriptor becomes the reference that the following members are compared
    // with by address, not just by field id.
    if (!field) field = c.field.descriptor;
    EXPECT_EQ(c.field.descriptor, field) << "one field for the group";
    members.push_back(c.controlId);
  }
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->id, kField_zdmPrintMacro);
  EXPECT_EQ(members, (std::vector<uint16_t>{2122, 2126, 2127, 2128, 2481, 2565, 2883, 2977}));
  // A picture stands for one member; the preset page's picture for the whole group.
  EXPECT_EQ(Control(1006, 2121)->linkedId, 2122);
  const ControlRecord* presetOrientation =
      FindControlBySymbolName(nullptr, FindPageById(nullptr, 1001), "ZPD_IDC_PRESET_BMP_ORIENTATION");
  ASSERT_NE(presetOrientation, nullptr);
  // linkedId holds a symbol id here, not a control id as for picture 2121 above. That is how one
  // picture can point at the whole group, whose members share the symbol ZPD_RADIOLIST_1.
  EXPECT_EQ(NameOf(uint16_t(presetOrientation->linkedId)), "ZPD_RADIOLIST_1");
  EXPECT_EQ(Control(1001, 2026)->symbolId, Control(1001, 2027)->symbolId);
  // Spin controls follow their edits; the preset lists show the preview.
  EXPECT_EQ(Control(1001, 2030)->linkedId, 2029);
  EXPECT_EQ(Control(1041, 2685)->linkedId, 2682);
  EXPECT_EQ(Control(1001, 2001)->linkedId, 2039);
  EXPECT_EQ(Control(1007, 2139)->linkedId, 2039);
}

// The ids the dialogs' own code, the model hooks and the item tables give their
// items: each named row carries its id and the control type that id needs.
TEST(ControlTable, NamedItemsCarryTheIdsTheirDialogsGiveThem) {
  struct Case {
    uint16_t page;
    const char* name;
    uint16_t controlId, type;
  };
  // Some names differ only by a trailing number while the control id stays the same:
  // ZPD_IDC_COVER_STATIC_TRAY1_NORMAL on page 1030 and its variants ending in 2, 3 and 5 on other
  // pages all have id 2462. The symbol is distinct per page, and the id may repeat because it must
  // be unique only within a page.
  const Case cases[] = {
      // Tray-name texts painted by the model hooks.
      {1010, "ZPD_IDC_INIT_STATIC_TRAY1", 2410, 1},
      {1010, "ZPD_IDC_INIT_STATIC_MULTITRAY", 2411, 1},
      {1010, "ZPD_IDC_INIT_STATIC_TRAY2", 2412, 1},
      {1010, "ZPD_IDC_INIT_STATIC_TRAY3", 2413, 1},
      {1010, "ZPD_IDC_INIT_STATIC_TRAY4", 2538, 1},
      {1010, "ZPD_IDC_INIT_STATIC_TRAY5", 2539, 1},
      {1010, "ZPD_IDC_INIT_STATIC_MANUALTRAY", 2540, 1},
      {1010, "ZPD_IDC_INIT_STATIC_NTRAY5", 2566, 1},
      {1010, "ZPD_IDC_INIT_STATIC_LCTTRAY", 2770, 1},
      {1010, "ZPD_IDC_INIT_GROUP_OPTION", 2159, 4},
      {1030, "ZPD_IDC_COVER_STATIC_TRAY1_COVER", 2458, 1},
      {1030, "ZPD_IDC_COVER_STATIC_TRAY2_COVER", 2459, 1},
      {1030, "ZPD_IDC_COVER_STATIC_TRAY1_NORMAL", 2462, 1},
      {1030, "ZPD_IDC_COVER_STATIC_TRAY2_NORMAL", 2463, 1},
      {1031, "ZPD_IDC_MARK_STATIC_TRAY1_MARK", 2518, 1},
      {1031, "ZPD_IDC_MARK_STATIC_TRAY2_MARK", 2519, 1},
      {1031, "ZPD_IDC_COVER_STATIC_TRAY1_NORMAL2", 2462, 1},
      {1031, "ZPD_IDC_COVER_STATIC_TRAY2_NORMAL2", 2463, 1},
      {1043, "ZPD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER", 2754, 1},
      {1043, "ZPD_IDC_BACKCOVER_STATIC_TRAY2_BACKCOVER", 2760, 1},
      {1043, "ZPD_IDC_COVER_STATIC_TRAY1_NORMAL3", 2462, 1},
      {1043, "ZPD_IDC_COVER_STATIC_TRAY2_NORMAL3", 2463, 1},
      {4014, "ZPD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER", 2847, 1},
      {4014, "ZPD_IDC_REVERSECOVER_STATIC_TRAY2_REVERSECOVER", 2848, 1},
      {4014, "ZPD_IDC_COVER_STATIC_TRAY1_NORMAL5", 2462, 1},
      {4014, "ZPD_IDC_COVER_STATIC_TRAY2_NORMAL5", 2463, 1},
      {1044, "ZPD_IDC_CHAPTER_STATIC_TRAY1_COVER", 2772, 1},
      {1044, "ZPD_IDC_COVER_STATIC_TRAY2_NORMAL4", 2463, 1},
      // The two hot illustrations.
      {1002, "ZPD_IDC_BASIC_BMP_PRINTER", 2067, 2},
      {1002, "ZPD_IDC_BASIC_BMP_EXTENSIONS", 3203, 2},
      // Owner-drawn combos the item metrics size.
      {1002, "ZPD_IDC_BASIC_CHOICE_COLOR", 2044, 48},
      {1003, "ZPD_IDC_EDIT_CHOICE_NUP_KIND", 2083, 48},
      {1030, "ZPD_IDC_COVER_CHOICE_MEDIATYPE", 2861, 48},
      {1031, "ZPD_IDC_MARK_CHOICE_MEDIATYPE", 2863, 48},
      {1043, "ZPD_IDC_BACKCOVER_CHOICE_MEDIATYPE", 2865, 48},
      {4014, "ZPD_IDC_REVERSECOVER_CHOICE_MEDIATYPE", 2855, 48},
      {1022, "ZPD_IDC_STAMP_CHAR_CHOICE_COLOR", 2320, 48},
      {1024, "ZPD_IDC_HF_CHOICE_STR_FORM", 2665, 48},
      {1024, "ZPD_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER", 3184, 48},
      {4017, "ZPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR", 2937, 48},
      {4031, "ZPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION", 3148, 48},
      {4034, "ZPD_IDC_FOLDING_COMMBO_CUSTOM", 3227, 48},
      {4035, "ZPD_IDC_PERFECTBIND_CHOICE_FINISHSIZE", 3286, 48},
      // Preset name edits, maintenance and save buttons.
      {1001, "ZPD_IDC_PRESET_EDIT_PRESETNAME", 2408, 61},
      {1002, "ZPD_IDC_BASIC_BUTTON_MAINTENANCE", 2037, 21},
      {1002, "ZPD_IDC_BASIC_BUTTON_PRESETSAVE", 2038, 21},
      {1042, "ZPD_IDC_CVRMARK_BUTTON_MAINTENANCE", 2714, 21},
      {4030, "ZPD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE", 3115, 21},
      {1032, "ZPD_IDC_SAVE_PRESET_EDIT_PRESETNAME", 2452, 61},
      {1032, "ZPD_IDC_SAVE_PRESET_EDIT_HELP", 2453, 61},
      // Stamp name edits and the labels that name the font lists.
      {1022, "ZPD_IDC_STAMP_CHAR_EDIT_NAME", 2310, 61},
      {1023, "ZPD_IDC_STAMP_IMAGE_EDIT_NAME", 2339, 61},
      {1037, "ZPD_IDC_OVERLAY_EDIT_NAME", 2584, 61},
      {1009, "ZPD_IDC_TTF_STATIC_LIST", 2380, 1},
      {4004, "ZPD_IDC_USER_TTF_STATIC_DEVICE", 2290, 1},
      // Edits of the perfect-binding dialog that the margin handler serves.
      {4035, "ZPD_IDC_PERFECTBIND_EDIT_MARGIN_TB", 3273, 61},
      {4035, "ZPD_IDC_PERFECTBIND_EDIT_CUT_V", 3287, 61},
  };
  for (const Case& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    const ControlRecord* r = FindControlBySymbolName(nullptr, page, c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->controlId, c.controlId) << c.name;
    EXPECT_EQ(r->controlType, c.type) << c.name;
  }
  // The spins and pictures that point at a moved control follow it.
  const ControlRecord* spin =
      FindControlBySymbolName(nullptr, FindPageById(nullptr, 4035), "ZPD_IDC_PERFECTBIND_SPIN_MARGIN_TB");
  ASSERT_NE(spin, nullptr);
  // 3273 is also the id required above for ZPD_IDC_PERFECTBIND_EDIT_MARGIN_TB, so the edit's id
  // and this link have to change together.
  EXPECT_EQ(spin->linkedId, 3273);
  EXPECT_EQ(Control(1002, 2210)->linkedId, 2044);
  // The collapsed margin controls are all on the margin dialog.
  for (uint16_t id : {3181, 3182, 3183, 3184, 3185, 3186, 3187, 3188, 3189, 3190, 3191, 3192, 3193, 3194, 3195,
                      3198, 3209})
    EXPECT_NE(Control(1024, id), nullptr) << id;
}

// Each member of a radio group carries the choice it stands for: storing the
// member's id through the group's field gives that id back as the choice, so
// a clicked button and the setting agree.
TEST(ControlTable, RadioMembersAreTheChoicesOfTheirField) {
  struct Case {
    uint16_t page;
    const char* group;
    uint16_t field;  // 0: the group edits no field
    std::vector<uint16_t> members;
  };
  // Members are listed in the order of the page, which need not be numeric: on page 1014, 2186
  // comes before 2185.
  const Case cases[] = {
      {1001, "ZPD_RADIOLIST_1", kField_dmOrientation, {2026, 2027}},
      {1002, "ZPD_RADIOLIST_2", kField_dmOrientation, {2026, 2027}},
      {1010, "ZPD_RADIOLIST_12", kField_zdmUIModeChange, {2514, 2515}},
      {1013, "ZPD_RADIOLIST_6", kField_zdmDspUnit, {2182, 2183}},
      {1014, "ZPD_RADIOLIST_7", kField_zdmSortType, {2184, 2186, 2185}},
      {1017, "ZPD_RADIOLIST_13", kField_wdmFreeSizeOrient, {2679, 2680}},
      {1017, "ZPD_RADIOLIST_28", 0, {4009, 4010}},
      {1017, "ZPD_RADIOLIST_29", 0, {4011, 4012}},
      {1021, "ZPD_RADIOLIST_14", kField_zdmAdjustMode, {2633, 2634}},
      {1021, "ZPD_RADIOLIST_15", kField_zdmAdjustObject, {2635, 2636, 2637}},
      {1034, "ZPD_RADIOLIST_11", kField_zdmAddressType, {4000, 4001}},
      {1038, "ZPD_RADIOLIST_16", kField_zdmAdjustMode, {2633, 2634}},
      {1038, "ZPD_RADIOLIST_17", kField_zdmAdjustObject, {2635, 2636, 2637}},
      {1040, "ZPD_RADIOLIST_18", kField_zdmLoadShare, {2669, 2670, 2671, 2672, 2673, 2674}},
      {1041, "ZPD_RADIOLIST_19", kField_zdmPaperFreeSizeOrient, {2701, 2702}},
      {1041, "ZPD_RADIOLIST_30", 0, {3073, 3074}},
      {1041, "ZPD_RADIOLIST_31", 0, {4030, 4031}},
      {4004, "ZPD_RADIOLIST_8", kField_zdmTTFont, {2284, 2285, 2286}},
      {4013, "ZPD_RADIOLIST_23", kField_zdmOrientationManualTray, {2840, 2841}},
      {4018, "ZPD_RADIOLIST_25", 0, {4004, 4005}},
      {4025, "ZPD_RADIOLIST_26", kField_wdmImageFormOrient, {4012, 4013}},
      {4026, "ZPD_RADIOLIST_27", 0, {3053, 3055}},
      {4028, "ZPD_RADIOLIST_33", kField_zdmRotationMode, {3087, 3088}},
  };
  // Supplies the context the field calls work on. ctx is borrowed from it, so bare must stay alive
  // until the loop ends. The same context serves all cases, so a field used by two groups, such as
  // kField_dmOrientation, starts the second one with the value the first left.
  BareContext bare;
  SettingsContext* ctx = bare.get();
  for (const Case& c : cases) {
    const PageRecord* page = FindPageById(nullptr, c.page);
    ASSERT_NE(page, nullptr) << c.group;
    std::vector<uint16_t> members;
    // A set of descriptors shrinks to one element when all members agree. Null counts as an
    // element, so a group without a field gives a set holding just null, while a group that was
    // not found gives an empty set.
    std::set<const FieldDescriptor*> fields;
    for (int i = 0; i < page->controlCount; ++i) {
      const ControlRecord& r = page->controls[i];
      if (NameOf(r.symbolId) != c.group) continue;
      EXPECT_EQ(r.controlType, 41) << c.group;
      members.push_back(r.controlId);
      fields.insert(r.field.descriptor);
    }
    EXPECT_EQ(members, c.members) << c.group;
    // Fatal because begin() is dereferenced below, which is not allowed on an empty set.
    ASSERT_EQ(fields.size(), 1u) << c.group << ": one field for the whole group";
    if (!c.field) {
      EXPECT_EQ(*fields.begin(), nullptr) << c.group;
      // Without a field there is nothing to store a choice in, so the round trip is skipped.
      continue;
    }
    ASSERT_NE(*fields.begin(), nullptr) << c.group;
    EXPECT_EQ((*fields.begin())->id, c.field) << c.group;
    FieldEntry* entry = FindFieldDescriptor(ctx, c.field);
    for (uint16_t member : c.members) {
      // Each group with a field has at least two members, so a setter that did nothing or a getter
      // that returned a constant would fail for one of them. For orientation, 2026 is stored and
      // read back, then 2027.
      SetFieldChoice(ctx, entry, member);
      EXPECT_EQ(GetFieldChoice(ctx, entry), member) << c.group << " member " << member;
    }
  }
}

TEST(ControlTable, ExtraRecordsHoldWhatTheirControlsRead) {
  // Returns the record as raw 16-bit words, since its layout depends on the control. Callers cast
  // it to the type they expect; a null survives the cast, so the null checks after it still work.
  auto extra = [](uint16_t page, uint16_t controlId) -> const uint16_t* {
    const ControlRecord* c = Control(page, controlId);
    return c ? c->extraRecord : nullptr;
  };
  // Sliders: steps and track pictures.
  struct SliderCase {
    uint16_t page, controlId;
    int16_t line, pageStep;
    uint16_t picture;
  };
  for (const SliderCase& s : {SliderCase{1038, 2264, 1, 10, 6162}, SliderCase{1038, 2267, 1, 10, 6163},
                              SliderCase{4017, 2934, 1, 2, 0}, SliderCase{1038, 2273, 1, 10, 0}}) {
    const auto* r = reinterpret_cast<const SliderRecord*>(extra(s.page, s.controlId));
    ASSERT_NE(r, nullptr) << s.controlId;
    EXPECT_EQ(r->kind, kExtraSlider);
    EXPECT_EQ(r->lineStep, s.line);
    EXPECT_EQ(r->pageStep, s.pageStep) << s.controlId;
    EXPECT_EQ(r->trackPictureId, s.picture) << s.controlId;
  }
  int sliders = 0;
  for (const ControlRow& r : kRows) sliders += r.type == kControlType_Slider;
  EXPECT_EQ(sliders, 14);

  const auto* sample = reinterpret_cast<const AdjustmentFieldsRecord*>(extra(1038, 2249));
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->kind, kExtraAdjustmentFields);
  // The entries are control ids: the two sliders on page 1038 whose steps and pictures were
  // checked above, followed by 0.
  EXPECT_EQ(sample->fields[0], 2264);
  EXPECT_EQ(sample->fields[1], 2267);
  EXPECT_EQ(sample->fields[2], 0);

  // The preview names its fields by symbol until binding resolves them.
  const uint16_t* preview = extra(1002, 2039);
  ASSERT_NE(preview, nullptr);
  // Compares addresses, not contents: the preview on both pages uses one shared record, so
  // changing it for one page changes it for the other.
  EXPECT_EQ(preview, extra(1001, 2039));
  const auto* record = reinterpret_cast<const PreviewRecord*>(preview);
  EXPECT_EQ(record->kind, kExtraPreview);
  const uint16_t previewFields[14] = {kField_wdmWmChar, kField_wdmWmFontName, kField_wdmWmFontStyle, kField_wdmWmEffect,
                                      kField_wdmWmColor, kField_wdmWmDensity, kField_wdmWmAngle, kField_wdmWmFontPoint,
                                      kField_wdmWmImage, kField_wdmWmFontScale, kField_wdmWmPosi, kField_wdmWmPosiTile,
                                      kField_wdmWmOpaque, kField_wdmWmPage};
  for (int i = 0; i < 14; ++i) {
    // The stored entries are symbol ids, so each is resolved to its symbol before the field id can
    // be compared. Order counts: entry i must lead to previewFields[i].
    const SymbolEntry* s = FindSymbolById(record->fields[i]);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->fieldId, previewFields[i]) << i;
  }

  // The check list: 96 on/off fields, none of which reads as a kind.
  const ControlRecord* hidden = Control(1065, 2817);
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(hidden->extraRecord, nullptr);
  // This record has no leading kind word; field ids start at index 0. They run in blocks of 32, so
  // index 31 ends the first block, 32 starts the second, and 95, which is 2 * 32 + 31, is the last
  // of the third.
  EXPECT_EQ(hidden->extraRecord[0], kField_zdmHiddenFunc0);
  EXPECT_EQ(hidden->extraRecord[31], kField_zdmHiddenFunc31);
  EXPECT_EQ(hidden->extraRecord[32], kField_zdmHidden2Func0);
  EXPECT_EQ(hidden->extraRecord[95], kField_zdmHidden3Func31);

  // Auto-repeat buttons step the three colour-balance sliders.
  for (auto [controlId, step] : {std::pair<uint16_t, int16_t>{2502, -1}, {2503, 1}}) {
    const auto* spin = reinterpret_cast<const SpinGroupRecord*>(extra(1038, controlId));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->kind, kExtraSpinGroup);
    // Fatal because the loop reads exactly three entries.
    ASSERT_EQ(spin->entryCount, 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(Control(1038, spin->entries[i].targetControlId), nullptr);
      EXPECT_EQ(Control(1038, spin->entries[i].targetControlId)->controlType, kControlType_Slider);
      // The direction belongs to the button: all entries of 2502 step by -1 and all those of 2503
      // by 1.
      EXPECT_EQ(spin->entries[i].step, step);
    }
  }

  // Greyed values on the preset page's combos; summaries on the status edits.
  for (uint16_t id : {2007, 2009, 2011, 2023, 2032}) {
    const auto* display = reinterpret_cast<const ListDisplayRecord*>(extra(1001, id));
    ASSERT_NE(display, nullptr) << id;
    EXPECT_EQ(display->kind, kExtraListDisplay);
    EXPECT_NE(display->greyedValuesShown, 0u);
    EXPECT_EQ(display->markerPictureId, 7005);
  }
  struct SummaryCase {
    uint16_t page, controlId, lines;
  };
  for (const SummaryCase& s : {SummaryCase{1020, 2248, 26}, SummaryCase{1007, 2148, 93}, SummaryCase{4027, 3086, 10},
                               SummaryCase{4032, 3164, 170}}) {
    const auto* list = reinterpret_cast<const SummaryItemList*>(extra(s.page, s.controlId));
    ASSERT_NE(list, nullptr) << s.controlId;
    // The same kind marks the list display records above, although the layout differs. The kind
    // therefore does not tell the two apart; which one applies follows from the control that owns
    // the record.
    EXPECT_EQ(list->kind, kExtraListDisplay);
    EXPECT_EQ(list->itemCount, s.lines);
    for (int i = 0; i < list->itemCount; ++i) {
      const SummaryItem& item = list->items[i];
      EXPECT_NE(item.label, 0);
      // Symbol id 0 stands for no switch and is accepted; any other value must resolve. The value
      // symbol below follows the same rule, whereas the label may not be 0.
      EXPECT_TRUE(!item.switchSymbol || FindSymbolById(item.switchSymbol));
      EXPECT_TRUE(!item.valueSymbol || FindSymbolById(item.valueSymbol));
    }
  }
  const auto* status = reinterpret_cast<const SummaryItemList*>(extra(1020, 2248));
  // Looks at one line in full, since the loop above only proves that labels are set and symbols
  // exist, not that they are the right ones.
  EXPECT_EQ(status->items[0].label, 240);
  EXPECT_EQ(NameOf(status->items[0].valueSymbol), "ZPD_IDC_USER_QUALITY_CHOICE_RESOLUTION");
}

}  // namespace
