// The computed predicate fields 743 to 934 of the constraint rules.
#pragma once
#include <cstdint>

struct SettingsContext;

// The value (0 or 1) of a predicate field; 0 for ids without a predicate.
int32_t EvaluatePredicateField(SettingsContext* ctx, uint16_t id);
// ZPD_PrintPaperOrient (839): the page lies across the paper's feed direction.
int32_t EvaluatePrintPaperOrient(SettingsContext* ctx);
