// A finisher's reported punch unit turned into the specific finisher option
// fields: each family has an NA, EU, NE and no-punch variant.
#include "settings/catalogue/static_tables.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// Per reported code: the variant to set and the variants to clear.
struct FinisherRule {
  uint32_t code;
  uint16_t set;
  uint16_t clear[3];
};

// The second family, reached through the "Duna" finisher.
constexpr FinisherRule kDunaRules[] = {
    {0, kField_zdmOutputOption2TypeFIN2NoPunch, {kField_zdmOutputOption2TypeFIN1NoPunch, kField_zdmOutputOption2TypeFIN3NoPunch, 0}},
    {132, kField_zdmOutputOption2TypeFIN2NA, {kField_zdmOutputOption2TypeFIN1NA, kField_zdmOutputOption2TypeFIN3NA, kField_zdmOutputOption2TypeFIN2NoPunch}},
    {133, kField_zdmOutputOption2TypeFIN2EU, {kField_zdmOutputOption2TypeFIN1EU, kField_zdmOutputOption2TypeFIN3EU, kField_zdmOutputOption2TypeFIN2NoPunch}},
    {134, kField_zdmOutputOption2TypeFIN2NE, {kField_zdmOutputOption2TypeFIN1NE, kField_zdmOutputOption2TypeFIN3NE, kField_zdmOutputOption2TypeFIN2NoPunch}},
};

// The fourth family, reached through the first domestic finisher.
constexpr FinisherRule kDomesticRules[] = {
    {0, kField_zdmOutputOption2TypeFIN4NoPunch, {kField_zdmOutputOption2TypeFIN2NoPunch, kField_zdmOutputOption2TypeFIN3NoPunch, 0}},
    {132, kField_zdmOutputOption2TypeFIN4NA2, {kField_zdmOutputOption2TypeFIN2NA, kField_zdmOutputOption2TypeFIN3NA, kField_zdmOutputOption2TypeFIN4NoPunch}},
    {133, kField_zdmOutputOption2TypeFIN4EU, {kField_zdmOutputOption2TypeFIN2EU, kField_zdmOutputOption2TypeFIN3EU, kField_zdmOutputOption2TypeFIN4NoPunch}},
    {134, kField_zdmOutputOption2TypeFIN4NE, {kField_zdmOutputOption2TypeFIN2NE, kField_zdmOutputOption2TypeFIN3NE, kField_zdmOutputOption2TypeFIN4NoPunch}},
};

template <size_t N>
void ApplyRound(SettingsContext* ctx, uint16_t trigger, const FinisherRule (&rules)[N], uint32_t code) {
  if (GetOptionValue(ctx, trigger) != 0) {
    for (const FinisherRule& rule : rules) {
      if (rule.code != code) continue;
      SetOptionValue(ctx, rule.set, 1);
      for (uint16_t id : rule.clear)
        if (id) SetOptionValue(ctx, id, 0);
    }
  }
  SetOptionValue(ctx, trigger, 0);
}

}  // namespace

void ApplyFinisherOutputTypes(uint32_t code, SettingsContext* ctx) {
  if (!ctx || GetOptionValue(ctx, kField_zdmLanguageID) == 0) return;
  ApplyRound(ctx, kField_zdmOutputOption2TypeFinDuna, kDunaRules, code);
  ApplyRound(ctx, kField_zdmOutputOption2TypeFin1Dom, kDomesticRules, code);
}
