// libFuzzer target: the loader of the compiled-description cache file. The
// input is the file's bytes; what passes the check (relocated by it) is then
// used as a context uses its option model: every node looked up, every
// condition evaluated, every action rule applied on a settings record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "bare_context.h"
#include "description/cache/cache.h"
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"

static void UseModel(SettingsContext* ctx) {
  const DescriptionBlock* block = ctx->optionModel;
  for (const OptionNode* n = block->firstNode; n; n = LoadRecord<OptionNode>(n).next) {
    OptionNode node = LoadRecord<OptionNode>(n);
    GetOptionValueCount(node.fieldId, ctx);
    GetOptionDefaultValue(node.fieldId, ctx);
    IsOptionValueDisabled(n, 0, ctx);
    IsOptionValueHidden(n, 0, ctx);
    GetOptionConditionalValue(n, ctx);
    uint16_t type = BaseUiType(node.type);
    if (node.index == 0 && (type & 0xFF) == kUiPickOne)
      for (auto* v = static_cast<const OptionValue*>(node.valueData); v; v = LoadRecord<OptionValue>(v).next)
        IsOptionValueDisabled(n, uint16_t(LoadRecord<OptionValue>(v).choiceId), ctx);
    ApplyOptionActions(n, ctx);
  }
  for (const ConstraintSet* s = block->firstConstraintSet; s; s = LoadRecord<ConstraintSet>(s).next) {
    ConstraintSet set = LoadRecord<ConstraintSet>(s);
    for (const ValueConstraintEntry* e = set.values; e; e = LoadRecord<ValueConstraintEntry>(e).next) {
      uint16_t value = LoadRecord<ValueConstraintEntry>(e).value;
      IsConstraintValueDisabled(s, value, ctx);
      IsConstraintValueHidden(s, value, ctx);
      EvaluateConstraintExpression(LoadRecord<ValueConstraintEntry>(e).information, ctx);
    }
    EvaluateConstraintExpression(set.information, ctx);
    for (const AlertRecord* a = set.alerts; a; a = LoadRecord<AlertRecord>(a).next)
      for (const AlertAnswer* r = LoadRecord<AlertRecord>(a).answers; r; r = LoadRecord<AlertAnswer>(r).next)
        ApplyConstraintActions(LoadRecord<AlertAnswer>(r).rules, ctx);
    ApplyItemActions(set.symbolId, 0, ctx);
  }
  for (const CommandBlock* t : block->templates)
    if (t) EvaluateConstraintExpression(LoadRecord<CommandBlock>(t).condition, ctx);
  GetOptionNode(340, ctx);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As the loader takes it: checked and relocated in one walk.
  BYTE* block = CopyRelocatedSoundBlock(data, size);
  if (!block) return 0;
  BareContext bare;
  SettingsContext* ctx = bare.get();
  ctx->optionModel = reinterpret_cast<DescriptionBlock*>(block);
  AllocConstraintStack(ctx);
  UseModel(ctx);
  // Whatever the conditions did, the stack is back at its base.
  if (ctx->workArea->constraintStackTop != 0) __builtin_trap();
  FreeConstraintStack(ctx);
  std::free(block);
  return 0;
}
