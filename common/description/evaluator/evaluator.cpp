// The postfix evaluator over ConstraintCell code and the context's stack of
// 256 values. Code lies unaligned in the block: every cell is copied out.
#include "description/evaluator/evaluator.h"
#include <cstdlib>
#include <cstring>
#include <iterator>
#include "description/predicates/predicate_engine.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ranges.h"
#include "settings/library/common_services.h"
#include "settings/library/global_memory.h"

namespace {

// Fields the preview core hook reads.
constexpr uint16_t kJudgeHookPreviewPrint = kField_wdmJudgeHookCore00;

// The stack an evaluation works on: the context's, or, for a context that
// could not get its block, one of the evaluation's own.
struct StackView {
  int32_t* values;
  int16_t* top;
};

// Length in characters of a text field, read into a zero-filled wide buffer
// of the field's size in characters.
uint32_t TextFieldLength(SettingsContext* ctx, const FieldEntry* entry) {
  size_t chars = FieldTypeSize(uint32_t(entry->type));
  // Conditions test text lengths often: a text of usual size is read on the
  // stack, not through the heap.
  WCHAR local[512];
  WCHAR* buffer = local;
  if (chars + 1 <= std::size(local)) std::memset(local, 0, (chars + 1) * sizeof(WCHAR));
  else buffer = static_cast<WCHAR*>(std::calloc(chars + 1, sizeof(WCHAR)));
  if (!buffer) return 0;
  GetFieldString(ctx, entry, buffer);
  uint32_t n = 0;
  while (n < chars && buffer[n]) ++n;
  if (buffer != local) std::free(buffer);
  return n;
}

// wdmJudgeHookCore00: a preview print that the application and the job mode allow.
uint32_t PreviewPrintHook(SettingsContext* ctx) {
  return (GetOptionValue(ctx, kField_zdmFrontFunc) & 0x100) && GetOptionValue(ctx, kField_zdmAPIUseFlag) == 0 &&
                 !(GetOptionValue(ctx, kField_zdmLiaset) & 1) && GetOptionValue(ctx, kField_zdmPreviewPrint) != 0 &&
                 GetOptionValue(ctx, kField_zdmTAInstalled) != 0
             ? 1
             : 0;
}

// The value of a field operand; false when the catalogue has no such field.
bool ReadFieldOperand(SettingsContext* ctx, uint16_t id, uint32_t* value) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  if (!entry) return false;
  if (id >= kPredicateFieldFirst && id <= kPredicateFieldLast) {
    *value = uint32_t(EvaluatePredicateField(ctx, id));
  } else if (id >= kJudgeHookModuleFirst && id <= kJudgeHookModuleLast) {
    *value = uint32_t(GetCommonServices().isModuleConditionTrue(ctx, id));
  } else if (id >= kJudgeHookCoreFirst && id <= kJudgeHookCoreLast) {
    *value = id == kJudgeHookPreviewPrint ? PreviewPrintHook(ctx) : 0;
  } else if (FieldKindIsText(FieldTypeKind(uint32_t(entry->type)))) {
    *value = TextFieldLength(ctx, entry);
  } else {
    *value = GetOptionChoice(ctx, id);
  }
  return true;
}

uint32_t Apply(uint16_t op, uint32_t left, uint32_t right) {
  switch (op) {
    case kOpEqual: return left == right;
    case kOpNotEqual: return left != right;
    case kOpAnd: return left != 0 && right != 0;
    case kOpOr: return left != 0 || right != 0;
    case kOpGreater: return left > right;
    case kOpLess: return left < right;
    case kOpGreaterEqual: return left >= right;
    case kOpLessEqual: return left <= right;
    default: return 0;
  }
}

int32_t Evaluate(const BYTE* code, SettingsContext* ctx, StackView stack) {
  const int16_t base = *stack.top;
  int16_t& top = *stack.top;
  bool remembered = false;
  uint16_t lastField = 0;
  uint32_t lastValue = 0;
  auto push = [&](uint32_t v) {
    if (top >= kConstraintStackValues) return false;
    stack.values[top++] = int32_t(v);
    return true;
  };
  auto pop = [&]() { return uint32_t(stack.values[--top]); };
  for (;; code += sizeof(ConstraintCell)) {
    auto cell = LoadRecord<ConstraintCell>(code);
    bool ok = true;
    if (cell.kind == kCellField) {
      if (!remembered || cell.value != lastField) {
        ok = ReadFieldOperand(ctx, cell.value, &lastValue);
        lastField = cell.value;
        remembered = ok;
      }
      ok = ok && push(lastValue);
    } else if (cell.kind == kCellConstant) {
      ok = push(cell.value);
    } else if (cell.kind == kCellOperator && cell.value == kOperatorEnd) {
      if (top - base < 1) break;
      uint32_t result = pop();
      // Back to the base: an operator that took fewer values than the code
      // left for it ("!") must not leave them behind for later evaluations.
      top = base;
      return int32_t(result);
    } else if (cell.kind == kCellOperator && cell.value == kOpNot) {
      if (top - base < 1) break;
      ok = push(pop() == 0);
    } else if (cell.kind == kCellOperator && cell.value >= kOpEqual && cell.value <= kOpLessEqual) {
      if (top - base < 2) break;
      uint32_t right = pop();
      uint32_t left = pop();
      ok = push(Apply(cell.value, left, right));
    }
    if (!ok) break;
  }
  top = base;
  return 0;
}

}  // namespace

int32_t EvaluateConstraintExpression(const ConstraintCell* code, SettingsContext* ctx) {
  if (!code || !ctx) return 0;
  const BYTE* cells = reinterpret_cast<const BYTE*>(code);
  ContextWorkArea* work = ctx->workArea;
  if (work && work->constraintStack) return Evaluate(cells, ctx, {work->constraintStack, &work->constraintStackTop});
  int32_t own[kConstraintStackValues];
  int16_t ownTop = 0;
  return Evaluate(cells, ctx, {own, &ownTop});
}

int PushConstraintValue(SettingsContext* ctx, int32_t value) {
  ContextWorkArea* work = ctx ? ctx->workArea : nullptr;
  if (!work || !work->constraintStack || work->constraintStackTop < 0 ||
      work->constraintStackTop >= kConstraintStackValues)
    return 0;
  work->constraintStack[work->constraintStackTop++] = value;
  return 1;
}

uint32_t PopConstraintValue(SettingsContext* ctx) {
  ContextWorkArea* work = ctx ? ctx->workArea : nullptr;
  if (!work || !work->constraintStack || work->constraintStackTop <= 0) return 0;
  return uint32_t(work->constraintStack[--work->constraintStackTop]);
}

int AllocConstraintStack(SettingsContext* ctx) {
  ContextWorkArea* work = ctx ? ctx->workArea : nullptr;
  if (!work) return -1;
  work->constraintStackTop = 0;
  if (!work->constraintStack)
    work->constraintStack = static_cast<int32_t*>(AllocZeroed(sizeof(int32_t) * kConstraintStackValues));
  return work->constraintStack ? 0 : -1;
}

void FreeConstraintStack(SettingsContext* ctx) {
  ContextWorkArea* work = ctx ? ctx->workArea : nullptr;
  if (!work) return;
  FreeZeroed(work->constraintStack);
  work->constraintStack = nullptr;
  work->constraintStackTop = 0;
}
