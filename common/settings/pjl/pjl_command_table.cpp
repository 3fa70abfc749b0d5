// The PJL command table, built once from its table file into linked rows.
#include "settings/pjl/pjl_command_table.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include "settings/fields/field_ids.h"

namespace {
#define F(name) kField_##name
constexpr uint32_t LAST = kPjlJoinLast;
constexpr uint64_t OFF = kPjlValueOff, NEVER = kPjlValueNever;
constexpr uint64_t J = kPjlJobCommand, O = kPjlPrinterOption, V = kPjlPrinterValue, JO = J | O;
constexpr uint64_t L = kPjlTypeWords, N = kPjlTypeNumber, T = kPjlTypeText;
// Rows that share a set number become one chain of field assignments, which ValueRow::implied
// picks by that number.
struct SettingRow {
  int set;
  uint16_t field;
  uint32_t value;
};
constexpr SettingRow kSettingRows[] = {
#define PJL_SETTING(set, field, value) {set, kField_##field, value},
#include "settings/pjl/pjl_commands.def"
#undef PJL_SETTING
};

// ALT is a join in the conditions and a value flag in the value lists.
#define ALT kPjlJoinAlternative
#define AND kPjlJoinAnd
// The join ties a test to the next row of the same condition, so the order of rows in the table
// file carries meaning.
struct TestRow {
  int condition;
  uint32_t join;
  uint16_t field;
  uint32_t value;
};
constexpr TestRow kTestRows[] = {
#define PJL_TEST(condition, join, field, value) {condition, join, kField_##field, value},
#include "settings/pjl/pjl_commands.def"
#undef PJL_TEST
};
// These tests all carry number 0, so the constructor links them into one chain, the condition of
// the scale range.
constexpr TestRow kRangeTestRows[] = {
#define PJL_RANGE_TEST(join, field, value) {0, join, kField_##field, value},
#include "settings/pjl/pjl_commands.def"
#undef PJL_RANGE_TEST
};
#undef AND
#undef ALT

#define ALT kPjlValueAlternative
// The macro turns the list argument into a string, so a command finds its rows by the spelling of
// CommandRow::list. In implied and condition, 0 stands for none.
struct ValueRow {
  const char* list;
  const char* word;
  uint32_t value;
  uint64_t flags;
  int implied;
  int condition;
};
constexpr ValueRow kValueRows[] = {
#define PJL_VALUE(list, word, value, flags, implied, condition) {#list, word, value, flags, implied, condition},
#include "settings/pjl/pjl_commands.def"
#undef PJL_VALUE
};
#undef ALT

struct LinkedRow {
  const char* command;
  uint16_t field;
  uint32_t value;
};
constexpr LinkedRow kLinkedRows[] = {
#define PJL_LINKED(command, field, value) {command, kField_##field, value},
#include "settings/pjl/pjl_commands.def"
#undef PJL_LINKED
};

struct CommandRow {
  int index;
  const char* name;
  uint16_t field;
  uint64_t cls;
  uint64_t type;
  uint64_t flags;
  const char* list;
};
constexpr CommandRow kCommandRows[] = {
#define PJL_COMMAND(index, name, field, cls, type, flags, list) {index, name, field, cls, type, flags, #list},
#include "settings/pjl/pjl_commands.def"
#undef PJL_COMMAND
};
#undef F

// The constructor stores row c in commands[c] and runs to kPjlCommandCount, so a missing, extra or
// swapped row has to stop the build.
constexpr bool CommandsInOrder() {
  for (int i = 0; i < int(std::size(kCommandRows)); ++i)
    if (kCommandRows[i].index != i) return false;
  return std::size(kCommandRows) == kPjlCommandCount;
}
static_assert(CommandsInOrder(), "the command rows are numbered 0 to 47 in order");

// A new highest set or condition number in the table file needs the matching count raised here, or
// the checks below fail. Both counts must stay below 32, the size of the tails array in the
// constructor.
constexpr int kSetCount = 14;
constexpr int kConditionCount = 20;

// Every set and condition that a value names exists, and each is numbered
// 1 to its count with no gap.
template <class Rows, class Number>
constexpr bool NumberedOneToCount(const Rows& rows, Number number, int count) {
  // With a count of 3, the numbers 1, 1, 3 fail in this loop because 2 is not seen.
  for (int n = 1; n <= count; ++n) {
    bool seen = false;
    for (const auto& r : rows) seen = seen || number(r) == n;
    if (!seen) return false;
  }
  // The loop above does not notice numbers outside the range: 1, 2, 3, 4 with a count of 3 passes
  // it and fails here. Such a number would index past the heads array.
  for (const auto& r : rows)
    if (number(r) < 1 || number(r) > count) return false;
  return true;
}
static_assert(NumberedOneToCount(
    kSettingRows, [](const SettingRow& r) { return r.set; }, kSetCount));
static_assert(NumberedOneToCount(
    kTestRows, [](const TestRow& r) { return r.condition; }, kConditionCount));
constexpr bool ValuesNameKnownSets() {
  for (const ValueRow& r : kValueRows)
    if (r.implied < 0 || r.implied > kSetCount || r.condition < 0 || r.condition > kConditionCount) return false;
  return true;
}
static_assert(ValuesNameKnownSets());

// Compares at compile time, where std::strcmp cannot be used in a constant expression.
constexpr bool SameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
// The rows of one list stand together, as the linked form takes them.
constexpr bool ListsStandTogether() {
  for (size_t i = 1; i < std::size(kValueRows); ++i) {
    if (SameName(kValueRows[i].list, kValueRows[i - 1].list)) continue;
    // Row i starts a new run, so its name must not occur before row i - 1, which is already known
    // to differ. For lists A, A, B, A the check fails at i = 3, because row 0 is also A.
    for (size_t j = 0; j + 1 < i; ++j)
      if (SameName(kValueRows[j].list, kValueRows[i].list)) return false;
  }
  return true;
}
static_assert(ListsStandTogether());

bool Same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The linked form of the table, made once and never changed.
struct Tables {
  // The nodes, heads and lists below point into these arrays by address, so a Tables object must
  // stay where it was built; a copy would still point into the original.
  std::array<PjlListNode, std::size(kSettingRows)> settingNodes{};
  std::array<const PjlListNode*, kSetCount + 1> sets{};
  std::array<PjlListNode, std::size(kTestRows)> testNodes{};
  std::array<const PjlListNode*, kConditionCount + 1> conditions{};
  std::array<PjlListNode, std::size(kRangeTestRows)> rangeNodes{};
  std::array<PjlListNode, std::size(kLinkedRows)> linkedNodes{};
  std::array<PjlValueEntry, std::size(kValueRows)> values{};
  std::array<PjlValueList, kPjlCommandCount> lists{};
  PjlValueList empty{0, nullptr};
  PjlNumericBlock scaleRange{};
  std::array<PjlOptionEntry, kPjlCommandCount> commands{};

  Tables() {
    // Chains of nodes with the same number, in row order.
    auto chain = [](auto& nodes, const auto& rows, auto numberOf, auto& heads) {
      // tails[n] is the last node so far of chain n, which lets rows of different numbers be
      // interleaved and still keep their row order within each chain.
      std::array<PjlListNode*, 32> tails{};
      for (size_t i = 0; i < std::size(rows); ++i) {
        int n = numberOf(rows[i]);
        nodes[i] = {nullptr, 0, rows[i].field, rows[i].value};
        if (tails[n]) tails[n]->next = &nodes[i];
        else heads[n] = &nodes[i];
        tails[n] = &nodes[i];
      }
    };
    chain(
        settingNodes, kSettingRows, [](const SettingRow& r) { return r.set; }, sets);
    chain(
        testNodes, kTestRows, [](const TestRow& r) { return r.condition; }, conditions);
    // The joins go in after chaining, because chain writes each node whole with flags 0.
    for (size_t i = 0; i < std::size(kTestRows); ++i) testNodes[i].flags = kTestRows[i].join;
    std::array<const PjlListNode*, 1> rangeHead{};
    chain(
        rangeNodes, kRangeTestRows, [](const TestRow&) { return 0; }, rangeHead);
    for (size_t i = 0; i < std::size(kRangeTestRows); ++i) rangeNodes[i].flags = kRangeTestRows[i].join;
    // Maximum and minimum are 0, which leaves the range to the description; both scales are 1.
    scaleRange = {0, 0, 0, 1, 1, 0, rangeHead[0]};

    for (size_t i = 0; i < std::size(kValueRows); ++i) {
      const ValueRow& r = kValueRows[i];
      // Slot 0 of sets and conditions stays null because numbering starts at 1, so a value with 0
      // implies nothing and has an empty condition list, which holds.
      values[i] = {r.flags, r.value, r.word, nullptr, sets[r.implied], conditions[r.condition], nullptr};
    }
    // Where each value list stands, and the linked rows of each command: one
    // pass over each table rather than one a command.
    std::unordered_map<std::string_view, std::pair<size_t, size_t>> listRows;
    for (size_t i = 0; i < std::size(kValueRows); ++i) {
      // Keeps the first row and one past the last. A list in rows 5 to 7 goes from (5, 6) to (5,
      // 8), which gives a count of 3 below. This is right only while a list's rows stand together.
      auto [it, added] = listRows.try_emplace(kValueRows[i].list, i, i + 1);
      if (!added) it->second.second = i + 1;
    }
    std::unordered_map<std::string_view, std::vector<size_t>> linkedRows;
    for (size_t k = 0; k < std::size(kLinkedRows); ++k) linkedRows[kLinkedRows[k].command].push_back(k);
    for (size_t c = 0; c < kPjlCommandCount; ++c) {
      const CommandRow& r = kCommandRows[c];
      PjlOptionEntry& e = commands[c];
      e = {r.field, 0, r.flags, r.cls, r.type, r.name, nullptr, nullptr, nullptr};
      if (auto linked = linkedRows.find(r.name); linked != linkedRows.end()) {
        for (size_t k : linked->second) {
          // Each node is put in front of the chain, so linked settings run in reverse table order:
          // rows 3 and 4 of a command become 4, then 3.
          linkedNodes[k] = {e.linked, 0, kLinkedRows[k].field, kLinkedRows[k].value};
          e.linked = &linkedNodes[k];
        }
      }
      // A command without a list keeps a null values pointer, while EMPTY gives a real list of
      // count 0; GetPjlValueList lets callers tell the two apart.
      if (Same(r.list, "NOLIST")) continue;
      if (Same(r.list, "EMPTY")) {
        e.values = &empty;
        continue;
      }
      if (Same(r.list, "SCALERANGE")) {
        e.values = &scaleRange;
        continue;
      }
      // A list's rows stand together in the table file.
      auto rows = listRows.find(r.list);
      if (rows == listRows.end()) lists[c] = {0, nullptr};
      else lists[c] = {rows->second.second - rows->second.first, &values[rows->second.first]};
      e.values = &lists[c];
    }
  }
};

const Tables& GetTables() {
  // Built on the first call and kept until the program ends, so the row pointers handed out stay
  // valid. Initialisation of a local static is thread-safe in C++11 and later.
  static const Tables tables;
  return tables;
}

constexpr PjlFieldList kPaperFields = {4, {kField_dmPaperSize, kField_dmOrientation, kField_zdmOutPaperSize, kField_dmDefaultSource}};
constexpr PjlFieldPairs kSortPairs = {1, {{kField_zdmFuncSelectSort, kField_zdmSortType}}};
constexpr const char* kForceFeedWords[] = {"SEF", "LEF", "ALL"};
// Walk these up to the row with kind -1; no count is passed along with the pointer.
constexpr PjlVariant kPunchVariants[] = {{1, 1}, {2, 1}, {3, 17}, {4, 33}, {5, 49}, {6, 66}, {7, 67}, {-1, 0}};
constexpr PjlVariant kBindingVariants[] = {{0, 1}, {1, 17}, {2, 20}, {-1, 0}};
}  // namespace

const PjlOptionEntry* GetPjlOptionTable() { return GetTables().commands.data(); }

const PjlValueList* GetPjlValueList(const PjlOptionEntry* row) {
  // values is an untyped pointer, so valueType must be checked before the cast; a number command's
  // block read as a list would give a false count and row pointer.
  if (!row || !row->values || (row->valueType != kPjlTypeWords && row->valueType != kPjlTypeTwoWords)) return nullptr;
  return static_cast<const PjlValueList*>(row->values);
}

const PjlNumericBlock* GetPjlNumericBlock(const PjlOptionEntry* row) {
  if (!row || !row->values || row->valueType != kPjlTypeNumber) return nullptr;
  return static_cast<const PjlNumericBlock*>(row->values);
}

const PjlFieldList* GetPjlPaperFieldList() { return &kPaperFields; }
const PjlFieldPairs* GetPjlSortFieldPairs() { return &kSortPairs; }

const char* GetForceFeedWord(int kind) { return kind >= 0 && kind < 3 ? kForceFeedWords[kind] : nullptr; }
const PjlVariant* GetPunchVariants() { return kPunchVariants; }
const PjlVariant* GetBindingVariants() { return kBindingVariants; }

const PjlOptionEntry* FindPjlCommandByField(uint16_t fieldId, uint64_t classMask, SettingsContext*) {
  const PjlOptionEntry* table = GetPjlOptionTable();
  // The first row with the field id decides. If its class misses the mask the result is null, and
  // later rows are not tried. Commands without a field carry id 0, so pass a non-zero id.
  for (int i = 0; i < kPjlCommandCount; ++i)
    if (uint16_t(table[i].fieldId) == fieldId) return (table[i].classMask & classMask) ? &table[i] : nullptr;
  return nullptr;
}
