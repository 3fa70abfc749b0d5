// The project's sample printer description: a whole, consistent office printer.
// Every statement is taken, every name it uses is known, every paper has a
// printable area at every resolution, and each command line is written once.
#include <gtest/gtest.h>
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include "description/compiler/compiler_private.h"
#include "description/compiler/description_compiler.h"
#include "description/geometry/geometry_gaps.h"
#include "description/option_model/capability_queries.h"
#include "description_support.h"
#include "settings/catalogue/static_tables.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "test_root.h"

namespace {

std::string PrinterSamplePath() { return SourcePath("samples/KQ5CE1A0.dat"); }

// The statements the reader or a handler drops, as "keyword option" lines.
std::vector<std::string> DroppedStatements(const std::string& text) {
  std::vector<std::string> dropped;
  StatementTokens* tokens = CreateStatementTokens();
  DescriptionReader* reader = OpenMemoryDescriptionReader(text.data(), text.size());
  ParseContext* context = CreateParseContext();
  ResetNameRegistries(context);
  for (int result = 0; result == kReadStatement || result == kReadSyntaxError;) {
    result = ReadStatement(tokens, reader);
    if (result == kReadSyntaxError) dropped.push_back(std::string("syntax: ") + tokens->keyword.text);
    if (result == kReadStatement && DispatchStatement(context, tokens) != kReadStatement)
      dropped.push_back(std::string(tokens->keyword.text) + " " + tokens->option.text);
  }
  FreeNameRegistries(context);
  FreeParseContext(context);
  std::free(reader);
  FreeStatementTokens(tokens);
  return dropped;
}

class PrinterSample : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    text = ReadTextFile(PrinterSamplePath());
    compiled = CompileForTest(text);
    ASSERT_TRUE(compiled.block);
    block = compiled.header();
  }
  std::string text;
  CompiledDescription compiled;
  const DescriptionBlock* block = nullptr;
};

}  // namespace

TEST_F(PrinterSample, EveryStatementIsTaken) {
  std::vector<std::string> dropped = DroppedStatements(text);
  std::string all;
  for (const std::string& d : dropped) all += d + "\n";
  EXPECT_TRUE(dropped.empty()) << all;
}

// What installation reports of the sample's compile: no statement dropped.
// The model's name is no statement of the language (the model list names the
// model of each driver name), so a line giving it is counted like any other
// the compiler does not understand.
TEST_F(PrinterSample, TheCompileReportsNothingDropped) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> dropped;  // keywords, in file order
  } cases[] = {
      {"the sample", text, {}},
      {"with a model name line", "*ModelName: \"ZOLP Office 4570\"\n" + text, {"ModelName"}},
      {"with a misspelt option line", text + "*OpenUi *ZPD_OptionHDD: Boolean\n", {"OpenUi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParseContext* context = CompileDescriptionText(c.text.data(), c.text.size());
    ASSERT_TRUE(context);
    const CompileDiagnostic* first = nullptr;
    uint32_t kept = 0;
    EXPECT_EQ(GetCompileDiagnostics(context, &first, &kept), c.dropped.size());
    std::vector<std::string> keywords;
    for (uint32_t i = 0; i < kept; ++i) keywords.push_back(first[i].keyword);
    EXPECT_EQ(keywords, c.dropped);
    FreeParseContext(context);
  }
}

// Names the handlers pass over silently (a value, a default, a list element, a
// paper of a tray, a resolution or orientation of a printable area) are all known.
TEST_F(PrinterSample, EveryValueNameIsKnown) {
  std::set<std::string> unknown;
  auto need = [&](const std::string& name) {
    if (!FindValueByName(name.c_str())) unknown.insert(name);
  };
  std::istringstream lines(text);
  std::string line, open;
  const std::regex openUi(R"(^\*OpenUI \*(\w+)(?: \d+)?: (\w+))"), value(R"(^\*(\w+) (\w+):)"),
      fallback(R"(^\*Default(\w+): (\w+))"), geometry(R"(^\*PageValue Page (\w+): (\w+) (\w+) )"),
      word(R"(\b([A-Z][A-Za-z0-9]*_\w+)\b)");
  int depth = 0;  // braces open in an IDList or a SlotPaper
  std::string type;
  for (std::smatch m; std::getline(lines, line);) {
    if (depth == 0) {
      if (std::regex_search(line, m, openUi)) open = m[1], type = m[2];
      else if (line.rfind("*CloseUI", 0) == 0) open.clear();
      else if (std::regex_search(line, m, geometry)) need(m[1]), need(m[2]), need(m[3]);
      else if (std::regex_search(line, m, fallback) && m[1] == open && type != "Boolean") need(m[2]);
      else if (std::regex_search(line, m, value) && m[1] == open && type != "Boolean") need(m[2]);
    }
    bool list = depth > 0 || (!open.empty() && line.find("IDList {") != std::string::npos) ||
                line.rfind("*SlotPaper", 0) == 0;
    if (!list) continue;
    // The words of the list, without its quoted command texts.
    std::string words = line.substr(depth > 0 ? 0 : line.find(':') + 1);
    for (size_t q = words.find('"'); q != std::string::npos; q = words.find('"'))
      words.erase(q, words.find('"', q + 1) - q + 1);
    for (auto it = std::sregex_iterator(words.begin(), words.end(), word); it != std::sregex_iterator(); ++it)
      need((*it)[1]);
    for (char c : words) depth += c == '{' ? 1 : c == '}' ? -1
                                                          : 0;
  }
  std::string all;
  for (const std::string& u : unknown) all += u + " ";
  EXPECT_TRUE(unknown.empty()) << all;
}

// Every paper at every resolution offered (the resolution list of the user
// quality, whose codes name the dots per inch the job prints at) has its
// printable area in both orientations, and its area lies inside the sheet;
// and the geometry has no resolution that the list does not offer.
// The custom sizes, stored or typed for the job, have no sheet of their own:
// their size is the user's, printed to its edges.
TEST_F(PrinterSample, EveryPaperHasItsAreaAtEveryResolution) {
  OptionNode papers = NodeOfField(block, kField_dmPaperSize);
  EXPECT_EQ(NodeOfField(block, kField_zdmDstResolutionW).type, kUiNumeric);
  std::vector<int16_t> offered;
  for (const OptionValue* r : ValuesOf(NodeOfField(block, kField_zdmDstResolutionBoth))) {
    const ValueNameEntry* name = FindValueName(kField_zdmDstResolutionBoth, uint32_t(At<OptionValue>(r).choiceId));
    ASSERT_TRUE(name && name->hasValue);
    const ResolutionEntry* row = FindResolutionEntry(uint32_t(name->value));
    ASSERT_TRUE(row) << name->name;
    offered.push_back(int16_t(row->xDpi));
  }
  EXPECT_EQ(offered, (std::vector<int16_t>{300, 600, 1200}));
  std::vector<const OptionValue*> paperValues = ValuesOf(papers);
  ASSERT_GE(paperValues.size(), 8u);
  const uint32_t portrait = ChoiceOf("IDS_ORIENTATION_PORTRAIT"), landscape = ChoiceOf("IDS_ORIENTATION_LANDSCAPE");
  std::set<uint32_t> custom;
  for (int n = 1; n <= 10; ++n) custom.insert(ChoiceOf(("IDS_FREESIZE" + std::to_string(n)).c_str()));
  custom.insert(ChoiceOf("IDS_FREESIZE_INPUT"));
  size_t customOffered = 0;
  for (const OptionValue* p : paperValues) {
    auto paper = At<PageOptionValue>(p);
    if (custom.count(paper.base.choiceId)) {
      ++customOffered;
      EXPECT_EQ(paper.width, 0);
      EXPECT_EQ(paper.geometry, nullptr);
      continue;
    }
    EXPECT_GT(paper.width, 0);
    EXPECT_GE(paper.length, paper.width);
    for (const PageGeometryEntry* g = paper.geometry; g; g = At<PageGeometryEntry>(g).next)
      EXPECT_NE(std::find(offered.begin(), offered.end(), At<PageGeometryEntry>(g).resolution), offered.end())
          << "paper " << paper.base.choiceId << ": an area at " << At<PageGeometryEntry>(g).resolution
          << " dpi, which no one can choose";
    for (int16_t dpi : offered) {
      std::set<int> orientations;
      for (const PageGeometryEntry* g = paper.geometry; g; g = At<PageGeometryEntry>(g).next) {
        auto entry = At<PageGeometryEntry>(g);
        if (entry.resolution != dpi) continue;
        orientations.insert(entry.orientation);
        EXPECT_EQ(entry.conditionSymbolId, 0);
        EXPECT_LE(entry.x + entry.width, entry.size1);
        EXPECT_LE(entry.y + entry.height, entry.size2);
        // The sheet in dots is the sheet in tenths of a millimetre at this resolution, to a dot or two.
        int along = entry.orientation == int(portrait) ? paper.width : paper.length;
        EXPECT_NEAR(entry.size1, along * dpi / 254.0, 2.0) << "paper " << paper.base.choiceId << " at " << dpi;
      }
      EXPECT_EQ(orientations, (std::set<int>{int(portrait), int(landscape)}))
          << "paper " << paper.base.choiceId << " at " << dpi << " dpi";
    }
  }
  EXPECT_EQ(customOffered, custom.size());
}

// An option with a command prefix has values that hold the value alone: a
// line is never written twice.
TEST_F(PrinterSample, EachLineIsWrittenOnce) {
  int withCommand = 0;
  for (const OptionNode* p = block->firstNode; p; p = At<OptionNode>(p).next) {
    OptionNode node = At<OptionNode>(p);
    if (!node.command || node.index) continue;
    std::string prefix = Text(At<OptionCommandRecord>(node.command).first);
    if (prefix.empty()) continue;
    ++withCommand;
    if (node.type & 0x3) {
      for (const OptionValue* v : ValuesOf(node)) {
        std::string command = Text(At<OptionValue>(v).command);
        EXPECT_EQ(command.find(prefix), std::string::npos) << prefix << command;
        EXPECT_EQ(command.find("\r\n", command.size() - 2), std::string::npos) << prefix << command;
      }
    }
  }
  EXPECT_GE(withCommand, 15);
}

// Numbered statements of one kind are told apart by their number and their
// name: a second condition under a number taken would stand for the first.
TEST_F(PrinterSample, EachNumberedStatementHasANumberAndANameOfItsOwn) {
  std::istringstream lines(ReadTextFile(PrinterSamplePath()));
  const std::regex numbered(R"(^\*(Judge|Item|Action|Transact|Alert|AlertAction) (\d+)=(\w+):)");
  std::set<std::string> seen;
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, numbered)) continue;
    ++count;
    EXPECT_TRUE(seen.insert(m[1].str() + " " + m[2].str()).second) << "number taken twice: " << line;
    EXPECT_TRUE(seen.insert(m[1].str() + " " + m[3].str()).second) << "name taken twice: " << line;
  }
  EXPECT_GE(count, 40);
}

// The machine of the sample: 1 to 999 copies, an installed duplex unit.
TEST_F(PrinterSample, CopiesAndTheDuplexUnit) {
  auto copies = At<RangeValue>(NodeOfField(block, kField_dmCopies).valueData);
  // No unit and no digit limit on the sheet, no scale in the header: the
  // range alone holds copies to 1-999.
  EXPECT_EQ(copies.lead, 0);
  EXPECT_EQ(copies.first, 0);
  EXPECT_EQ(copies.defaultValue, 1);
  EXPECT_EQ(copies.minimum, 1);
  EXPECT_EQ(copies.maximum, 999);
  auto duplexUnit = At<BooleanRecord>(NodeOfField(block, kField_zdmSourceOptionTypeDuplex).valueData);
  EXPECT_EQ(duplexUnit.defaultValue, 1);
}

// Installation names every paper and resolution pair without a printable area.
TEST_F(PrinterSample, NoPaperLacksItsArea) { EXPECT_EQ(ListGeometryGaps(block, nullptr, 0), 0u); }

TEST(GeometryGaps, TheSmallFixtureNamesEachPairWithoutArea) {
  CompiledDescription fixture = CompileForTest(ReadTextFile(SmallPrinterDescriptionPath()));
  ASSERT_TRUE(fixture.block);
  uint32_t count = ListGeometryGaps(fixture.header(), nullptr, 0);
  std::vector<GeometryGap> gaps(count);
  ASSERT_EQ(ListGeometryGaps(fixture.header(), gaps.data(), count), count);
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (const GeometryGap& g : gaps) pairs.insert({g.paperChoice, g.resolutionChoice});
  const uint32_t a4 = ChoiceOf("IDS_PAPERSIZE_A4"), letter = ChoiceOf("IDS_PAPERSIZE_LETTER");
  const uint32_t legal = ChoiceOf("IDS_PAPERSIZE_LEGAL");
  EXPECT_TRUE(pairs.count({a4, 300}));  // A4 has areas at 600 and 1200 only
  EXPECT_FALSE(pairs.count({a4, 600}));
  EXPECT_FALSE(pairs.count({a4, 1200}));
  EXPECT_TRUE(pairs.count({letter, 1200}));  // Letter only at 600
  for (uint32_t dpi : {300u, 600u, 1200u}) EXPECT_TRUE(pairs.count({legal, dpi}));
  EXPECT_EQ(count, pairs.size());
  // A short buffer takes the first ones and the count stays the whole.
  GeometryGap first{};
  EXPECT_EQ(ListGeometryGaps(fixture.header(), &first, 1), count);
  EXPECT_EQ(first.paperChoice, gaps[0].paperChoice);
}
