// The predicate engine. Its predicates come with the option model; until then
// every predicate field answers 0, as ids without a predicate do.
#include "description/predicate_engine.h"

int32_t EvaluatePredicateField(SettingsContext* ctx, uint16_t id) {
  if (id == 839) return EvaluatePrintPaperOrient(ctx);
  return 0;
}

int32_t EvaluatePrintPaperOrient(SettingsContext* ctx) { return 0; }
