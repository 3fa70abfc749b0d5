// The option model in use: one value test of the evaluator, and a refresh of
// the disabled state of every option and value.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "bare_context.h"
#include "description/evaluator/evaluator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Tests every value of every plain list option, and every option as a whole;
// the number of tests.
long RefreshDisabledValues(SettingsContext* ctx) {
  long tests = 0;
  for (const OptionNode* n = ctx->optionModel->firstNode; n; n = LoadRecord<OptionNode>(n).next) {
    OptionNode node = LoadRecord<OptionNode>(n);
    IsOptionValueDisabled(n, 0, ctx);
    ++tests;
    if (node.index != 0 || (node.type & 0xFF) != kUiPickOne) continue;
    for (auto* v = static_cast<const OptionValue*>(node.valueData); v; v = LoadRecord<OptionValue>(v).next) {
      IsOptionValueDisabled(n, uint16_t(LoadRecord<OptionValue>(v).choiceId), ctx);
      ++tests;
    }
  }
  return tests;
}

}  // namespace

void BenchCachedModel(BYTE* block, int rounds) {
  BareContext bare;
  SettingsContext* ctx = bare.get();
  ctx->optionModel = reinterpret_cast<DescriptionBlock*>(block);
  AllocConstraintStack(ctx);

  // One value test: the first constrained value found.
  const OptionNode* node = nullptr;
  uint16_t value = 0;
  for (const ConstraintSet* s = ctx->optionModel->firstConstraintSet; s && !node; s = LoadRecord<ConstraintSet>(s).next) {
    ConstraintSet set = LoadRecord<ConstraintSet>(s);
    for (const OptionNode* n = ctx->optionModel->firstNode; n && set.values && !node; n = LoadRecord<OptionNode>(n).next)
      if (LoadRecord<OptionNode>(n).constraints == s) {
        node = n;
        value = LoadRecord<ValueConstraintEntry>(set.values).value;
      }
  }
  const long valueTests = 200000;
  Clock::time_point start = Clock::now();
  for (long i = 0; i < valueTests && node; ++i) IsOptionValueDisabled(node, value, ctx);
  double perTest = Us(Clock::now() - start) * 1000.0 / double(valueTests);

  long tests = 0;
  start = Clock::now();
  for (int i = 0; i < rounds; ++i) tests = RefreshDisabledValues(ctx);
  double perRefresh = Us(Clock::now() - start) / rounds;

  std::printf("value test    %.1f ns per disabled test of one value%s\n", perTest, node ? "" : " (no constrained value)");
  std::printf("refresh       %.3f ms per refresh of every option's disabled values (%ld tests)\n", perRefresh / 1000.0,
              tests);
  FreeConstraintStack(ctx);
}
