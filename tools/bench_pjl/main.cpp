// bench_pjl: the constraint sessions' hot paths: reading a command base of
// "@PJL SET" lines, turning each value into its field value and back, and
// listing the allowed values of every job command's field.
//
// usage: bench_pjl [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "bare_context.h"
#include "description/option_model/pjl_value_text.h"
#include "settings/fields/field_ids.h"
#include "settings/pjl/pjl_allowed_values.h"
#include "settings/pjl/pjl_line_syntax.h"

namespace {
using Clock = std::chrono::steady_clock;
double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One line per word command of the table, with its first word.
std::string CommandBase() {
  std::string text;
  const PjlOptionEntry* table = GetPjlOptionTable();
  for (int i = 0; i < kPjlCommandCount; ++i) {
    const PjlValueList* list = GetPjlValueList(&table[i]);
    if (list && list->count) text += "@PJL SET " + std::string(table[i].name) + " = " + list->rows[0].word + " \r\n";
  }
  return text;
}
}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
  BareContext bare;
  SettingsContext* ctx = bare.get();
  SetOptionValue(ctx, kField_zdmPrinterMemory, 512);
  SetOptionValue(ctx, kField_zdmOutputOption2TypeFIN2NA, 1);
  std::string base = CommandBase();
  char name[kPjlTokenBytes], value[kPjlTokenBytes], word[64];
  long lines = 0;
  auto start = Clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (const char* p = base.c_str();;) {
      int used = ParsePjlSetLine(p, name, value);
      if (used <= 0) break;
      const PjlOptionEntry* row = FindPjlCommand(nullptr, name, kPjlJobCommand | kPjlPrinterOption);
      uint32_t field = 0;
      if (row && ParseTableValue(ctx, row, value, &field)) FormatTableValue(row, field, sizeof word, word, nullptr);
      p += used;
      ++lines;
    }
  }
  double parse = Us(Clock::now() - start);
  long lists = 0;
  int32_t values[64];
  start = Clock::now();
  const PjlOptionEntry* table = GetPjlOptionTable();
  for (int r = 0; r < rounds; ++r)
    for (int i = 0; i < kPjlCommandCount; ++i) {
      int count = 0;
      GetAllowedFieldValues(ctx, uint16_t(table[i].fieldId), 64, values, &count);
      ++lists;
    }
  double allowed = Us(Clock::now() - start);
  std::printf("lines read, found, parsed and formatted: %ld in %.0f us (%.3f us per line)\n", lines, parse,
              parse / double(lines ? lines : 1));
  std::printf("allowed-value lists: %ld in %.0f us (%.3f us per list)\n", lists, allowed,
              allowed / double(lists ? lists : 1));
  return 0;
}
