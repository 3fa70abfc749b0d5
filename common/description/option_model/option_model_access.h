// Access to the option model of a context (the compiled printer description):
// the node of a field, its type, values and default, the active node of a
// field declared more than once, and pseudo-options by symbol id. Everything
// here is a lookup; a context without a description answers as for a missing
// node. Records of the block are not aligned and are copied out to be read.
#pragma once
#include <windows.h>
#include <cstdint>
#include "description/block/description_block.h"

struct SettingsContext;

// Flags of FindActiveOptionNode.
constexpr int kSkipDisabledNodes = 1;
constexpr int kSkipHiddenNodes = 2;

// The node in the id's slot; ids outside the slot ranges (but not 0) take the
// first node of the chain with that field id; null otherwise.
const OptionNode* FindOptionNode(uint16_t fieldId, const SettingsContext* ctx);
// The constraint set of FindOptionNode's node, or null.
const ConstraintSet* FindOptionConstraintSet(uint16_t fieldId, const SettingsContext* ctx);
// The node the system works with: the active node for 340 and 341 (with
// wdmInputFreeSizeType set to 1 meanwhile, then restored), else FindOptionNode.
const OptionNode* GetOptionNode(uint16_t fieldId, SettingsContext* ctx);
// The slot's node, or, when flags ask to skip a disabled (1) or hidden (2)
// node and it is one, the first plain node of the field in the chain that is
// neither; null when none.
const OptionNode* FindActiveOptionNode(uint16_t fieldId, SettingsContext* ctx, int flags);
// GetOptionNode of the field in row `row` of the context's field table.
const OptionNode* GetOptionNodeOfFieldRow(SettingsContext* ctx, int row);
// The first node of the chain with the symbol id (pseudo-options), or null.
const OptionNode* FindOptionNodeByItemId(uint16_t symbolId, const SettingsContext* ctx);
const OptionNode* GetOptionNodeByItemId(uint16_t symbolId, const SettingsContext* ctx);
// Type flags without the Identity and TypeUnknown bits; 0 without a node.
uint16_t GetOptionType(uint16_t fieldId, SettingsContext* ctx);
// Type flags unchanged; 0 without a node.
uint16_t GetOptionTypeFlags(uint16_t fieldId, SettingsContext* ctx);
// The node's value data (first OptionValue or type record); the default index
// is written (when asked) for types with bit 0. Null without a node.
const void* GetOptionValueList(uint16_t fieldId, SettingsContext* ctx, uint16_t* defaultIndex);
// -1 without a node; 0 for Boolean, Numeric and String; else the values.
int GetOptionValueCount(uint16_t fieldId, SettingsContext* ctx);
// The default by the low byte of the type flags; 0 without a node or list.
LONG GetOptionDefaultValue(uint16_t fieldId, SettingsContext* ctx);
// The wide name of the user-interface resource library that the description
// names, or null when the context has no option model or no such name.
const WCHAR* GetUIResDLLName(SettingsContext* ctx);

// The default of a node read from its value data (shared by the context and
// the block forms of the default lookup).
LONG GetOptionNodeDefaultValue(const OptionNode* node);
// The value after `value` in the node's value list (the first value when
// `value` is null) for the list types PickOne and PickMany; otherwise null.
const OptionValue* GetNextValueOfListOption(const OptionNode* node, const OptionValue* value);
