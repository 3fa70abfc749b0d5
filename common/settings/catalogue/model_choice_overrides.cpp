// No model of this build substitutes a choice: the table holds only its end row.
#include "settings/catalogue/model_choice_overrides.h"

namespace {

constexpr ModelChoiceOverride kOverrides[] = {{0, 0, 0}};

}  // namespace

const ModelChoiceOverride* GetModelChoiceOverrideTable() { return kOverrides; }
