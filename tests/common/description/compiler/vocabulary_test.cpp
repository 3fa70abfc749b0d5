// Descriptions written with the value names the catalogue gives with their
// ids compile to the options they say.
#include <algorithm>
#include <cstring>
#include <sstream>
#include "description/compiler/description_compiler.h"
#include "description/evaluator/evaluator.h"
#include "description/geometry/page_geometry.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/option_value_state.h"
#include "evaluator_fixture.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "test_root.h"

namespace {

// The text compiles with no statement dropped; each kept note is named.
void ExpectCompilesWhole(const std::string& text) {
  ParseContext* compiled = CompileDescriptionText(text.data(), text.size());
  ASSERT_TRUE(compiled);
  const CompileDiagnostic* first = nullptr;
  uint32_t kept = 0;
  const uint32_t dropped = GetCompileDiagnostics(compiled, &first, &kept);
  for (uint32_t i = 0; i < kept; ++i) ADD_FAILURE() << "line " << first[i].line << ": *" << first[i].keyword;
  EXPECT_EQ(dropped, 0u);
  FreeParseContext(compiled);
}

}  // namespace

TEST_F(ModelContextTest, DescriptionsUseTheNamedValues) {
  UseDescription(
      "*FileVersion: 7.72\n"
      "*OpenUI *ZPD_IDC_BASIC_CHOICE_SCALE_TYPE: PickOne\n"
      "*DefaultZPD_IDC_BASIC_CHOICE_SCALE_TYPE: IDS_SCALE_PAPER\n"
      "*ZPD_IDC_BASIC_CHOICE_SCALE_TYPE: IDList { IDS_SCALE_ZOOM IDS_SCALE_PAPER IDS_SCALE_INDEPENDENCE }\n"
      "*CloseUI: *ZPD_IDC_BASIC_CHOICE_SCALE_TYPE\n"
      "*OpenUI *ZPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
      "*DefaultZPD_IDC_PRESET_CHOICE_MEDIATYPE: DMMEDIA_STANDARD\n"
      "*ZPD_IDC_PRESET_CHOICE_MEDIATYPE: IDList { DMMEDIA_STANDARD IDS_MEDIATYPE_CUSTOM1 IDS_MEDIATYPE_CUSTOM16 }\n"
      "*CloseUI: *ZPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
      "*OpenUI *ZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: PickOne\n"
      "*DefaultZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDS_QUALITY_KEY1\n"
      "*ZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDList { IDS_QUALITY_KEY1 IDS_QUALITY_KEY8 }\n"
      "*CloseUI: *ZPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE\n");
  EXPECT_EQ(GetOptionValueCount(kField_zdmScaleType, ctx), 3);
  // The default is the choice of the named value (the field's value map turns it into 2).
  EXPECT_EQ(GetOptionDefaultValue(kField_zdmScaleType, ctx), ChoiceOf("IDS_SCALE_PAPER"));
  EXPECT_EQ(GetOptionValueCount(kField_zdmMediaType, ctx), 3);
  EXPECT_EQ(ChoiceOf("IDS_MEDIATYPE_CUSTOM16"), 13723u);
  // The user quality 7 is stored as 39 and answers as its choice.
  EXPECT_EQ(GetOptionValueState(FindFieldDescriptor(ctx, kField_zdmUserPrintMacro), kField_zdmUserPrintMacro, 39,
                                ctx),
            kValueAcceptable);
  SetRaw(kField_zdmUseUserMacro, 1);
  SetRaw(kField_zdmUserPrintMacro, 39);
  EXPECT_EQ(GetUserMacroIndex(ctx), 7);
  EXPECT_EQ(ChoiceOf("IDS_PRINTSIZE_SAME"), 1024u);
  EXPECT_EQ(ChoiceOf("ZDMWATER_TRUSTYG"), 128u);
}

// A description that names its papers, media, resolution, orientation and
// staple positions by the catalogue's value names compiles whole: every
// value is kept, every Judge that names one is understood and holds for its
// value, and the paper area written with the resolution's and orientation's
// names is found.
TEST_F(ModelContextTest, PaperMediaAndStapleNamesCompileWholeAndTheirJudgesHold) {
  const std::vector<std::string> papers = {
      "IDS_PAPERSIZE_A4", "IDS_PAPERSIZE_A3WIDE", "IDS_PAPERSIZE_FOOLSCAP", "IDS_PAPERSIZE_F",
      "IDS_FREESIZE_INPUT", "IDS_FREESIZE1", "IDS_FREESIZE2", "IDS_FREESIZE3",
      "IDS_FREESIZE4", "IDS_FREESIZE5", "IDS_FREESIZE6", "IDS_FREESIZE7",
      "IDS_FREESIZE8", "IDS_FREESIZE9", "IDS_FREESIZE10", "IDS_FREESIZE"};
  const std::vector<std::string> staples = {"IDB_E_STP_1SR_P", "IDB_E_STP_1SL_P", "IDB_E_STP_1R_P", "IDB_E_STP_1L_P",
                                            "IDB_E_STP_2T_P", "IDB_E_STP_2R_P", "IDB_E_STP_2L_P", "IDB_E_STP_2M_L"};
  std::string text =
      "*FileVersion: 7.72\n"
      "*OpenUI *ZPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*DefaultZPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n";
  for (const std::string& p : papers) text += "*ZPD_IDC_PRESET_CHOICE_PAPERSIZE " + p + ": \"" + p + "\"\n";
  text +=
      "*PageValue Page IDS_PAPERSIZE_A4: ZDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT \"100 100 9720 13830 0 0\"\n"
      "*CloseUI: *ZPD_IDC_PRESET_CHOICE_PAPERSIZE\n"
      "*OpenUI *ZPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
      "*DefaultZPD_IDC_PRESET_CHOICE_MEDIATYPE: DMMEDIA_STANDARD\n"
      "*ZPD_IDC_PRESET_CHOICE_MEDIATYPE DMMEDIA_STANDARD: \"PLAIN\"\n"
      "*ZPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_TRANSPARENCY: \"OHP\"\n"
      "*CloseUI: *ZPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
      "*OpenUI *ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE: PickOne\n"
      "*DefaultZPD_IDC_FINISH_CHOICE_STAPLE_TYPE: IDB_E_STP_2L_P\n";
  for (const std::string& p : staples) text += "*ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE " + p + ": \"" + p + "\"\n";
  text += "*CloseUI: *ZPD_IDC_FINISH_CHOICE_STAPLE_TYPE\n";
  // One Judge a paper; each paper greyed while the next one is chosen. A
  // Judge with a name the catalogue lacked was dropped, and its paper stayed.
  const size_t n = papers.size();
  std::string item = "*Item 1=NextPaperChosen: {";
  for (size_t i = 0; i < n; ++i) {
    text += "*Judge " + std::to_string(i + 1) + "=Paper" + std::to_string(i) +
            ": ZPD_IDC_PRESET_CHOICE_PAPERSIZE == " + papers[i] + "\n";
    item += " " + papers[i] + " Judge" + std::to_string((i + 1) % n + 1) + " NULL NULL";
  }
  text += item + " }\n*Exclusive: { ZPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL NextPaperChosen NULL NULL NULL NULL }\n";

  ASSERT_NO_FATAL_FAILURE(ExpectCompilesWhole(text));

  UseDescription(text);
  EXPECT_EQ(GetOptionValueCount(kField_dmPaperSize, ctx), int(papers.size()));
  EXPECT_EQ(GetOptionValueCount(kField_zdmMediaType, ctx), 2);
  EXPECT_EQ(GetOptionValueCount(kField_zdmStapleType, ctx), int(staples.size()));
  for (size_t i = 0; i < n; ++i) {
    Choose("ZPD_IDC_PRESET_CHOICE_PAPERSIZE", papers[i].c_str());
    for (size_t k = 0; k < n; ++k)
      EXPECT_EQ(IsOptionValueDisabledById(kField_dmPaperSize, uint16_t(ChoiceOf(papers[k].c_str())), ctx),
                (k + 1) % n == i ? 1 : 0)
          << papers[i] << " chosen, " << papers[k];
  }
  EXPECT_NE(ChoiceOf("IDS_MEDIATYPE_TRANSPARENCY"), 0u);

  Choose("ZPD_DstResolutionW", "ZDMRESO_600");
  SetRaw(kField_dmOrientation, 1);
  PaperRect rect{};
  PaperPair size{};
  EXPECT_EQ(GetPaperPrintableArea(ctx, &rect, &size, ChoiceOf("IDS_PAPERSIZE_A4")), 1);
  EXPECT_EQ(rect.left, 100);
}

namespace {

// One row of the vocabulary file: a value name and the option it belongs to.
struct VocabularyRow {
  std::string symbol;
  std::string name;
};

std::vector<VocabularyRow> ReadVocabularyRows() {
  std::vector<VocabularyRow> rows;
  std::istringstream lines(ReadTextFile(SourcePath("tests/common/description/compiler/description_vocabulary.txt")));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    VocabularyRow row;
    words >> row.symbol >> row.name;
    if (!row.name.empty()) rows.push_back(row);
  }
  return rows;
}

// The options of the rows in the order they first appear, each with its names.
std::vector<std::pair<std::string, std::vector<std::string>>> GroupBySymbol(const std::vector<VocabularyRow>& rows) {
  std::vector<std::pair<std::string, std::vector<std::string>>> options;
  for (const VocabularyRow& row : rows) {
    auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == row.symbol; });
    if (it == options.end()) it = options.insert(options.end(), {row.symbol, {}});
    it->second.push_back(row.name);
  }
  return options;
}

uint64_t ChoiceOfValue(const OptionValue* value) {
  uint64_t choice;
  std::memcpy(&choice, reinterpret_cast<const BYTE*>(value) + offsetof(OptionValue, choiceId), sizeof choice);
  return choice;
}

}  // namespace

// Every value name of the vocabulary file, written as a description writes
// them (each under its option, and one Judge each that compares the option
// with it), compiles whole: no statement is dropped, every option keeps every
// value under the name's choice, and each value's entry is greyed by the
// Judge of the value after it, which compares the option's field with that
// value's choice. A name the catalogue lacks drops its value in silence and
// its Judge with a note.
TEST_F(ModelContextTest, EveryNameOfTheVocabularyCompilesWhole) {
  const std::vector<VocabularyRow> rows = ReadVocabularyRows();
  ASSERT_FALSE(rows.empty());
  for (const VocabularyRow& row : rows) EXPECT_NE(FindValueByName(row.name.c_str()), nullptr) << row.name;

  const auto options = GroupBySymbol(rows);
  std::string text = "*FileVersion: 7.72\n";
  for (const auto& [symbol, names] : options) {
    text += "*OpenUI *" + symbol + ": PickOne\n*Default" + symbol + ": " + names[0] + "\n";
    for (const std::string& name : names) text += "*" + symbol + " " + name + ": \"" + name + "\"\n";
    text += "*CloseUI: *" + symbol + "\n";
  }
  // Judge n compares row n's option with row n's name; value k of an option
  // is greyed by the Judge of the value after it.
  int judge = 0;
  for (const auto& [symbol, names] : options) {
    const int first = judge + 1;
    const size_t n = names.size();
    std::string item = "*Item " + std::to_string(first) + ": {";
    for (size_t k = 0; k < n; ++k) {
      text += "*Judge " + std::to_string(first + int(k)) + ": " + symbol + " == " + names[k] + "\n";
      item += " " + names[k] + " Judge" + std::to_string(first + int((k + 1) % n)) + " NULL NULL";
    }
    judge += int(n);
    text += item + " }\n*Exclusive: { " + symbol + " NULL NULL Item" + std::to_string(first) +
            " NULL NULL NULL NULL }\n";
  }

  ASSERT_NO_FATAL_FAILURE(ExpectCompilesWhole(text));

  UseDescription(text);
  for (const auto& [symbol, names] : options) {
    const SymbolEntry* sym = FindSymbolByName(symbol.c_str());
    ASSERT_NE(sym, nullptr) << symbol;
    const OptionNode* node = FindOptionNodeByItemId(sym->symbolId, ctx);
    ASSERT_NE(node, nullptr) << symbol;
    std::vector<uint64_t> choices;
    for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v))
      choices.push_back(ChoiceOfValue(v));
    ASSERT_EQ(choices.size(), names.size()) << symbol;
    for (size_t k = 0; k < names.size(); ++k) {
      const ValueNameEntry* entry = FindValueByName(names[k].c_str());
      if (entry) {
        EXPECT_EQ(choices[k], uint16_t(entry->choiceId)) << names[k];
      }
    }
    // Value k's entry is greyed by the Judge of value k + 1: the option's
    // field compared with that value's choice.
    const ConstraintSet* set = FindItemConstraintSet(sym->symbolId, ctx);
    ASSERT_NE(set, nullptr) << symbol;
    for (size_t k = 0; k < names.size(); ++k) {
      const ValueConstraintEntry* entry = FindConstraintValueEntry(set, uint16_t(choices[k]));
      ASSERT_NE(entry, nullptr) << names[k];
      const ConstraintCell* code = nullptr;
      std::memcpy(&code, reinterpret_cast<const BYTE*>(entry) + offsetof(ValueConstraintEntry, disable), sizeof code);
      ASSERT_NE(code, nullptr) << names[k];
      ConstraintCell cells[4];
      std::memcpy(cells, code, sizeof cells);
      const uint16_t next = uint16_t(choices[(k + 1) % names.size()]);
      const ConstraintCell expected[4] = {
          {kCellField, sym->fieldId}, {kCellConstant, next}, {kCellOperator, 1}, {kCellOperator, kOperatorEnd}};
      for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(cells[c].kind == expected[c].kind && cells[c].value == expected[c].value)
            << names[k] << " cell " << c << ": " << cells[c].kind << "," << cells[c].value;
    }
  }
}
