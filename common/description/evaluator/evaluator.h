// The constraint evaluator: postfix condition code of the option model run
// against the current settings of one context, and the disable, hide and
// alert queries built on it. Nothing here takes a lock: two threads must not
// evaluate on one context at once.
#pragma once
#include <windows.h>
#include <cstdint>
#include "description/block/description_block.h"

struct SettingsContext;

// Values the per-context stack holds.
constexpr int kConstraintStackValues = 256;

// The value of the code (the value its end cell pops); 0 for null code and on
// every early end (unknown field, stack full, an operator without its
// operands), after which the stack is back where the evaluation found it.
int32_t EvaluateConstraintExpression(const ConstraintCell* code, SettingsContext* ctx);
// One value onto the context's stack: 1, or 0 when it is full or missing.
int PushConstraintValue(SettingsContext* ctx, int32_t value);
// The top value of the context's stack, removed; 0 when it holds none.
uint32_t PopConstraintValue(SettingsContext* ctx);
// The context's stack: 0, or -1 when its block cannot be had.
int AllocConstraintStack(SettingsContext* ctx);
void FreeConstraintStack(SettingsContext* ctx);

// Value 0 stands for the option or item itself.
// Non-zero when disabled; 0 for a null set.
int IsConstraintValueDisabled(const ConstraintSet* set, uint16_t value, SettingsContext* ctx);
// Like IsConstraintValueDisabled, but a value without an entry and a null set
// are disabled (1), and custom media get no treatment of their own.
int IsConstraintValueDisabledStrict(const ConstraintSet* set, uint16_t value, SettingsContext* ctx);
// Non-zero when hidden; 0 for a null set or a value without an entry.
int IsConstraintValueHidden(const ConstraintSet* set, uint16_t value, SettingsContext* ctx);
// The tests on a node's set; 0 for a null node.
int IsOptionValueDisabled(const OptionNode* node, uint16_t value, SettingsContext* ctx);
int IsOptionValueHidden(const OptionNode* node, uint16_t value, SettingsContext* ctx);
// The strict test on the set of the field's node; -1 without node or set.
int IsOptionValueDisabledById(uint16_t fieldId, uint16_t value, SettingsContext* ctx);
// The first set of the description's list with the symbol id, or null.
const ConstraintSet* FindItemConstraintSet(uint16_t symbolId, const SettingsContext* ctx);
// The tests on an item's set; -1 when the item has no set.
int IsItemDisabled(uint16_t symbolId, uint16_t value, SettingsContext* ctx);
int IsItemHidden(uint16_t symbolId, uint16_t value, SettingsContext* ctx);
// The first per-value entry of the set with the value, or null.
const ValueConstraintEntry* FindConstraintValueEntry(const ConstraintSet* set, uint16_t value);
// Message symbol id + icon * 65536 of the node's first alert whose condition
// is true; 0 when none applies or the node has no set.
uint32_t GetOptionConditionalValue(const OptionNode* node, SettingsContext* ctx);
// The disable code that stands for custom medium n (1 to 16) in the set's
// option: that of the standard medium its base type names; null when none.
const ConstraintCell* GetCustomMediaBaseCondition(const ConstraintSet* set, int n, SettingsContext* ctx);
