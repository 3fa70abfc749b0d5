// The predicate engine: dispatch by id, the table's vocabulary and the ids
// without a computation.
#include <set>
#include <string>

#include "predicate_fixture.h"

namespace {

struct TableRow {
  uint16_t id;
  const char* symbol;
  bool hasCase;
};

#define None 0
const TableRow kTable[] = {
#define ZOLP_PREDICATE(id, symbol, rule, a, b) {id, symbol, std::string(#rule) != "None"},
#include "description/predicates/predicate_fields.def"
#undef ZOLP_PREDICATE
};
#undef None

TEST(PredicateTable, SymbolsAgreeWithTheCatalogue) {
  int withSymbol = 0, withCase = 0;
  std::set<std::string> named;
  for (const TableRow& row : kTable) {
    withCase += row.hasCase;
    if (!*row.symbol) continue;
    ++withSymbol;
    named.insert(row.symbol);
    const SymbolEntry* symbol = FindSymbolByName(row.symbol);
    ASSERT_NE(symbol, nullptr) << row.symbol;
    EXPECT_EQ(symbol->fieldId, row.id) << row.symbol;
  }
  EXPECT_EQ(withSymbol, 95);
  EXPECT_EQ(withCase, 146);
  // No catalogue symbol names a predicate field the table leaves unnamed.
  const CatalogueTable* symbols = GetSettingsCatalogue()->symbols;
  const SymbolEntry* rows = static_cast<const SymbolEntry*>(symbols->rows);
  for (int i = 0; i < TableCount(symbols); ++i) {
    if (rows[i].fieldId >= kPredicateFieldFirst && rows[i].fieldId <= kPredicateFieldLast) {
      EXPECT_TRUE(named.count(rows[i].name)) << rows[i].name;
    }
  }
}

// Settings under which many predicates are 1: a Duna finisher, A4 in every
// tray for portrait feed, a custom medium with an envelope base, locked
// defaults with copy protection and toner save.
class BusyContextTest : public PredicateTest {
 protected:
  void SetUp() override {
    Set(10083, 1);
    Set(10059, 1);
    PrintFromTray1(paper::A4, 0);
    for (uint16_t tray : {pf::Tray2Paper, pf::Tray3Paper, pf::Tray4Paper, pf::LctPaper, pf::Tray6Paper, pf::Tray7Paper})
      Set(tray, paper::A4);
    Set(pf::CoverInputTray, kSourceTray2);
    Set(pf::StapleType, 49);
    Set(pf::PunchType, 1);
    Set(pf::MediaType, 1025);
    for (uint16_t n = 1; n <= 16; ++n) Set(1536 + n, 276);
    Set(pf::LockDefault, 1);
    SetDefault(pf::CopyProtect, 1);
    SetDefault(pf::TonerSave, 1);
  }
};

TEST_F(BusyContextTest, IdsWithoutACaseAnswerZero) {
  int ones = 0;
  for (const TableRow& row : kTable) {
    if (row.hasCase) ones += Eval(row.id);
    else EXPECT_EQ(Eval(row.id), 0) << row.id;
  }
  EXPECT_GT(ones, 30);  // the settings do make many predicates true
  for (uint16_t id : {0, 1, 742, 906, 907, 933, 934, 935, 10001, 0xFFFF}) EXPECT_EQ(Eval(id), 0) << id;
  EXPECT_EQ(EvaluatePredicateField(nullptr, 839), 0);
}

TEST_F(BusyContextTest, AnswersDoNotChangeWhenAskedAgain) {
  std::vector<int> first;
  for (const TableRow& row : kTable) first.push_back(Eval(row.id));
  for (int round = 0; round < 3; ++round) {
    size_t i = 0;
    for (const TableRow& row : kTable) EXPECT_EQ(Eval(row.id), first[i++]) << row.id;
  }
}

TEST_F(PredicateTest, Field849AlwaysEquals844) {
  for (uint32_t tray4 : {0u, uint32_t(paper::A4), uint32_t(paper::A3)}) {
    for (uint32_t size : {paper::A4, paper::A3, paper::FreeSize1}) {
      Set(pf::Tray4Paper, tray4);
      Set(pf::OutPaperSize, size);
      EXPECT_EQ(Eval(849), Eval(844));
    }
  }
}

}  // namespace
