// Finisher table lookups.
#include "ui64/modules/finisher_table.h"
#include "settings/fields/field_access.h"

namespace {

constexpr FinisherCodeEntry kFinishers[] = {
#define FINISHER(field, a, b) {field, a, b},
#include "ui64/modules/finisher_table.def"
#undef FINISHER
    {0xFFFF, 0, 0},
};
// Ties the number of rows in the included list to kFinisherRowCount, so the loops below stop
// exactly before the end row.
static_assert(sizeof(kFinishers) / sizeof(kFinishers[0]) == kFinisherRowCount + 1);

}  // namespace

const FinisherCodeEntry* GetFinisherTable() { return kFinishers; }

const FinisherCodeEntry* FindInstalledFinisherRow(SettingsContext* ctx) {
  // Table order decides when several options are set.
  for (int i = 0; i < kFinisherRowCount; ++i)
    if (GetOptionValue(ctx, kFinishers[i].optionField) != 0) return &kFinishers[i];
  return &kFinishers[kFinisherRowCount];
}

int IsFinisherCode(int32_t code, int kind) {
  // The end row is left out: its codes are 0 and would make code 0 match.
  for (int i = 0; i < kFinisherRowCount; ++i)
    if ((kind == kFinisherCodeB ? kFinishers[i].codeB : kFinishers[i].codeA) == code) return 1;
  return 0;
}
