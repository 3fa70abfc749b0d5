// The actions of one field's option.
#pragma once
#include <cstdint>

struct SettingsContext;

// Runs the actions of the field's option node; the page id an action names,
// or 0 (also when the field or its node is missing).
uint16_t ApplyFieldActions(SettingsContext* ctx, uint16_t fieldId);
