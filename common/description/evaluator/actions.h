// The actions of the option model: rules whose conditions hold change
// settings, or name the dialog page the caller should open.
#pragma once
#include <cstdint>
#include "description/block/description_block.h"

struct SettingsContext;

// Runs the rules in order; the target id of the first page action reached
// (which ends everything), or 0 after the last rule.
uint16_t ApplyConstraintActions(const ActionRule* rules, SettingsContext* ctx);
// The rules of the node's set; 0 when it has none.
uint16_t ApplyOptionActions(const OptionNode* node, SettingsContext* ctx);
// The rules of the item's set (the second argument is not used); 0 when none.
uint16_t ApplyItemActions(uint16_t symbolId, uint32_t ignored, SettingsContext* ctx);
