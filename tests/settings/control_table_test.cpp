/*
 * Expands the rows of settings/controls.def into a local constant array and checks them against
 * the catalogue and symbol lookups of the settings library. One test walks the catalogue's pages
 * and the array in step, and two more scan the array alone for names, ids and column totals. The
 * remaining one asks the catalogue for chosen controls by their position on a page. The expected
 * totals are exact, so adding or removing a row in the data file means updating the counts here.
 */
#include <map>
#include <set>
#include <string>
#include <utility>
#include <gtest/gtest.h>
#include "settings/catalogue.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {

// The data file's rows with the page each belongs to.
struct ControlRow {
  uint16_t pageId, symbolId, controlId, tooltip, info, command;
  uint32_t flagWord;
  uint16_t altInfo, switchField;
};

// The macro takes all thirteen columns but keeps nine: type, helpId, linkedId and extra are
// dropped. Brace initialisation rejects a constant too large for its field, so an id above 65535
// stops the build instead of being cut.
constexpr ControlRow kRows[] = {
#define ZOLP_CONTROL(pageId, symbolId, controlId, type, helpId, tooltip, info, linkedId, command, extra, flagWord, \
                     altInfo, switchField)                                                                  \
  {pageId, symbolId, controlId, tooltip, info, command, flagWord, altInfo, switchField},
#include "settings/controls.def"
#undef ZOLP_CONTROL
};

// The cast does not check T against the table, so the caller must name the record type its rows
// really have.
template <class T>
const T* RowsOf(const CatalogueTable* t) { return static_cast<const T*>(t->rows); }

// An unknown symbol gives an empty string, so a comparison fails with a readable message instead
// of following a null pointer.
std::string NameOf(uint16_t symbolId) {
  const SymbolEntry* s = FindSymbolById(symbolId);
  return s ? s->name : "";
}

TEST(ControlTable, EveryPageReachesExactlyItsOwnRows) {
  const CatalogueTable* t = GetSettingsCatalogue()->pages;
  ASSERT_EQ(TableCount(t), 80);
  const PageRecord* pages = RowsOf<PageRecord>(t);
  // Runs on across pages and is never reset, so the data file must list its rows grouped by page,
  // in the order of the page table.
  size_t at = 0;
  for (int p = 0; p < 80; ++p) {
    const PageRecord& page = pages[p];
    ASSERT_GT(page.controlCount, 0) << page.name;
    for (int i = 0; i < page.controlCount; ++i, ++at) {
      // Ends the test before kRows is read past its end, should the pages claim more controls than
      // the file has rows.
      ASSERT_LT(at, std::size(kRows));
      EXPECT_EQ(kRows[at].pageId, page.pageId);
      EXPECT_EQ(page.controls[i].symbolId, kRows[at].symbolId);
      EXPECT_EQ(page.controls[i].controlId, kRows[at].controlId);
    }
  }
  // Together the two totals show that no row is left over after the last page.
  EXPECT_EQ(at, 1449u);
  EXPECT_EQ(std::size(kRows), 1449u);
}

TEST(ControlTable, RowsAreNamedItemsWithFieldsWhereTheirSymbolsHaveThem) {
  int withField = 0;
  std::map<uint16_t, std::set<uint16_t>> idsOnPage;
  for (const ControlRow& r : kRows) {
    const SymbolEntry* s = FindSymbolById(r.symbolId);
    ASSERT_NE(s, nullptr) << r.controlId;
    const std::string name = s->name;
    EXPECT_TRUE(name.starts_with("ZPD_")) << name;
    EXPECT_EQ(name.find("ZPD_IDC_CTRL_"), std::string::npos);
    withField += s->fieldId != 0;
    // A control id may recur on another page but not within one; insert reports false for a
    // repeat.
    EXPECT_TRUE(idsOnPage[r.pageId].insert(r.controlId).second) << r.pageId << " " << r.controlId;
  }
  EXPECT_EQ(withField, 395);
}

TEST(ControlTable, NamesFollowThePagesInDialogOrder) {
  const PageRecord* preset = FindPageById(nullptr, 1001);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(NameOf(preset->controls[0].symbolId), "ZPD_IDC_PRESET_ICONLIST");
  // A radio group's members share the group's item.
  EXPECT_EQ(NameOf(preset->controls[19].symbolId), "ZPD_RADIOLIST_1");
  EXPECT_EQ(preset->controls[19].symbolId, preset->controls[20].symbolId);
  EXPECT_NE(preset->controls[19].controlId, preset->controls[20].controlId);
  EXPECT_EQ(NameOf(preset->controls[41].symbolId), "ZPD_IDC_PRESET_BMP_ARROW_SCALE");
  const PageRecord* orientation = FindPageById(nullptr, 4013);
  ASSERT_NE(orientation, nullptr);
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

TEST(ControlTable, RareColumnsHoldTheirRows) {
  int tooltips = 0, infos = 0, commands = 0, lengths = 0, altInfos = 0, switches = 0;
  for (const ControlRow& r : kRows) {
    tooltips += r.tooltip != 0;
    infos += r.info != 0;
    commands += r.command != 0;
    EXPECT_TRUE(r.flagWord == 0 || r.flagWord == 0x80000000u);
    lengths += r.flagWord != 0;
    if (r.altInfo) {
      EXPECT_EQ(r.altInfo, 10204);
    }
    altInfos += r.altInfo != 0;
    switches += r.switchField != 0;
    if (r.switchField) {
      // The rows with a switch field are thus a subset of those with altInfo: 9 of the 22.
      EXPECT_NE(r.altInfo, 0);
    }
  }
  EXPECT_EQ(tooltips, 48);
  EXPECT_EQ(infos, 16);
  EXPECT_EQ(commands, 56);
  EXPECT_EQ(lengths, 35);
  EXPECT_EQ(altInfos, 22);
  EXPECT_EQ(switches, 9);

  auto row = [](uint16_t page, const char* name, int nth = 0) -> const ControlRow* {
    const SymbolEntry* s = FindSymbolByName(name);
    if (!s) return nullptr;
    // nth falls only on a row matching both page and symbol, since && stops earlier otherwise.
    // With nth 1, the first match compares 1 and leaves 0, and the second is returned.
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
  // Both members have the same page and symbol, so only their order in the file tells them apart.
  const ControlRow* second = row(1017, "ZPD_RADIOLIST_13", 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->command, 205);
  EXPECT_EQ(second->command, 205);
  EXPECT_EQ(first->symbolId, second->symbolId);
  EXPECT_NE(first->controlId, second->controlId);
}

}  // namespace
