/*
 * Keeps the choices of certain fields in one list for the whole library and later writes them
 * back. The list belongs to the context that built it: for another context, the query, apply and
 * free calls find nothing. Building replaces whatever list exists, another context's included, and
 * applying uses the list up, so a second apply returns 0.
 */
#include "ui64/modules/preset_restore_list.h"
#include <algorithm>
#include <vector>
#include "persistence/user_lists/kept_printer_fields.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"

namespace {

struct RestorePair {
  uint32_t row;  // 0 ends the list (row 0 names no field)
  uint32_t choice;
};

// One list for the library: one maintenance dialog is open at a time.
struct PendingRestore {
  const SettingsContext* owner = nullptr;
  RestorePair* pairs = nullptr;
};
PendingRestore g_pending;

RestorePair* ListOf(const SettingsContext* ctx) { return ctx && g_pending.owner == ctx ? g_pending.pairs : nullptr; }

FieldEntry* Rows(SettingsContext* ctx) { return static_cast<FieldEntry*>(ctx->fields->rows); }

void FreeList() {
  FreeZeroed(g_pending.pairs);
  g_pending = {};
}

}  // namespace

int BuildPendingRestoreList(SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return 0;
  FreeList();
  std::vector<RestorePair> pairs;
  FieldEntry* rows = Rows(ctx);
  // Starts at 1 because a pair with row 0 would end the list early.
  for (uint32_t row = 1; row < uint32_t(ctx->fields->count); ++row) {
    FieldEntry* entry = &rows[row];
    if (IsPrinterLevelFieldSkipped(entry) || IsCustomMediaFieldLocked(ctx, entry))
      pairs.push_back({row, GetFieldChoice(ctx, entry)});
  }
  if (pairs.empty()) return 0;
  pairs.push_back({0, 0});
  auto* list = static_cast<RestorePair*>(AllocZeroed(pairs.size() * sizeof(RestorePair)));
  // The old list is already freed here, so a failed allocation leaves none and a later apply
  // changes nothing.
  if (!list) return 0;
  std::copy(pairs.begin(), pairs.end(), list);
  g_pending = {ctx, list};
  return 1;
}

int HasPendingRestoreList(SettingsContext* ctx) { return ListOf(ctx) ? 1 : 0; }

int ApplyPendingRestoreList(SettingsContext* ctx) {
  RestorePair* list = ListOf(ctx);
  if (!list) return 0;
  FieldEntry* rows = Rows(ctx);
  // Stops at the {0, 0} pair; a row beyond the table's current count is skipped, not indexed.
  for (RestorePair* pair = list; pair->row; ++pair)
    if (pair->row < ctx->fields->count) SetFieldChoice(ctx, &rows[pair->row], pair->choice);
  FreeList();
  return 1;
}

void FreePendingRestoreList(SettingsContext* ctx) {
  if (ListOf(ctx)) FreeList();
}
