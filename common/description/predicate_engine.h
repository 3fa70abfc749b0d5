// The computed predicate fields 743 to 934 of the constraint rules: fields the
// printer description reads like any other, computed from the current settings
// on every read and never stored.
#pragma once
#include <cstdint>
#include "settings/field_ranges.h"

struct SettingsContext;

// The value (0 or 1) of a predicate field; 0 for ids without a predicate.
// Takes no lock and allocates nothing; only ZPD_ResolutionOverCheck (855)
// changes settings.
int32_t EvaluatePredicateField(SettingsContext* ctx, uint16_t id);
