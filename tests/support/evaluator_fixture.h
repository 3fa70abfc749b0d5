// A settings context built from the catalogue with a compiled description as
// its option model and the evaluator's stack, and no printer behind it.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "bare_context.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "description_support.h"

class ModelContextTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeConstraintStack(ctx); }
  // Compiles the text and makes it the context's option model.
  void UseDescription(const std::string& text) {
    compiled_ = CompileForTest(text);
    ASSERT_TRUE(compiled_.block);
    ctx->optionModel = reinterpret_cast<DescriptionBlock*>(compiled_.block.get());
    ASSERT_EQ(AllocConstraintStack(ctx), 0);
  }
  void UseSample() { UseDescription(ReadTextFile(SmallPrinterDescriptionPath())); }
  const DescriptionBlock* block() const { return compiled_.header(); }

  // Settings by name: a field's choice, a field's raw value.
  void Choose(const char* symbol, const char* value) { SetOptionChoice(ctx, FieldIdOf(symbol), ChoiceOf(value)); }
  void SetRaw(uint16_t id, uint64_t value) { SetOptionValue(ctx, id, value); }
  uint32_t ChoiceNow(const char* symbol) { return GetOptionChoice(ctx, FieldIdOf(symbol)); }
  int16_t StackTop() const { return ctx->workArea->constraintStackTop; }

  BareContext bare_;
  SettingsContext* ctx = bare_.get();

 private:
  CompiledDescription compiled_;
};
