// The computed predicate fields 743 to 934 of the constraint rules: fields the
// printer description reads like any other, computed from the current settings
// on every read and never stored.
#pragma once
#include <cstdint>
#include "settings/fields/field_ranges.h"

struct SettingsContext;

// ZPD_CustomMedia13QuotCheck: the custom paper cannot be taken.
constexpr uint16_t kPredicateCustomMedia13QuotCheck = 883;
// ZPD_ForceFeedPort and ZPD_ForceFeedLand: the forced feed direction.
constexpr uint16_t kPredicateForceFeedPort = 847;
constexpr uint16_t kPredicateForceFeedLand = 848;

// The value (0 or 1) of a predicate field; 0 for ids without a predicate.
// Takes no lock and allocates nothing; only ZPD_ResolutionOverCheck (855)
// changes settings.
int32_t EvaluatePredicateField(SettingsContext* ctx, uint16_t id);
// The forced feed direction is short-edge (port) or long-edge (land) feed.
int32_t EvaluateForceFeedPort(SettingsContext* ctx);
int32_t EvaluateForceFeedLand(SettingsContext* ctx);
