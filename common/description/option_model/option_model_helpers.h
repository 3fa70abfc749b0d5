// Thin helpers over the option model: item nodes, disabled items, custom
// function bits, sort availability and values from the bidirectional reply.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct OptionNode;

// Thin helpers over the option model.
const OptionNode* FindItemOptionNode(SettingsContext* ctx, uint16_t itemId);
int IsOptionDisabled(SettingsContext* ctx, uint16_t itemId);
// The value of wdmCustomFunc0 to wdmCustomFunc31; 0 for any other field.
uint32_t GetCustomFunctionBit(SettingsContext* ctx, uint16_t fieldId);
int IsFeatureSwitch15On();
// Whether the allowed sort types offer sorting (more than the single value 0).
int IsSortTypeAvailable(SettingsContext* ctx);
int IsSortAvailable(SettingsContext* ctx);
// Stores a value from the bidirectional reply parser.
void SetBidiOptionValue(int kind, uint16_t fieldId, uint32_t value, SettingsContext* ctx);
