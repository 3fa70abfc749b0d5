// Status items that carry one setting in the common 32-byte value record:
// the value of the row's main field at byte 4, with the item's gate and the
// step that follows the write.
#include <cstring>

#include "description/value_checks/value_checks.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/fields/field_access.h"

namespace {

// kNoGate lets a request through; GatePasses turns the others into a companion, capability or
// function-flag query.
enum SingleGate { kNoGate,
                  kJobBindingAppOnSet,
                  kCaps80,
                  kCaps81,
                  kCaps87,
                  kPageSeparationFlag };
// Both stores run after SetOptionValue has put the value in the context, and both are handed the
// user settings path. kSettingStore also makes the get read the stored value first.
enum SingleStep { kNoStep,
                  kActionStore,
                  kSettingStore };

// One item: its DEVMODE flag, the gate of its set (and get), the step after
// the write, and whether the set takes only 0 and 1.
struct SingleSettingRule {
  uint32_t id;
  // Bits ORed into dmFields on a set, so that the public DEVMODE member counts as filled in; 0
  // leaves dmFields alone.
  DWORD devmodeField;
  SingleGate gate;
  SingleStep step;
  // When true, the test for 0 or 1 replaces the IsOptionValueSelectable check rather than adding
  // to it.
  bool onlyZeroOrOne;
};

// An id with no row here still works through kPlainRule as long as FindStatusRow knows its field.
// Row 57 reads: ask for capability 87, store through WriteSettingField, accept any selectable
// value.
constexpr SingleSettingRule kSingleSettingRules[] = {
    {2, DM_DEFAULTSOURCE, kNoGate, kNoStep, false},
    {3, 0, kNoGate, kNoStep, false},
    {4, 0, kNoGate, kNoStep, false},
    {5, DM_COLOR, kNoGate, kNoStep, false},
    {6, DM_ORIENTATION, kNoGate, kNoStep, false},
    {9, DM_COPIES, kNoGate, kNoStep, false},
    {29, 0, kJobBindingAppOnSet, kActionStore, false},
    {30, 0, kNoGate, kActionStore, false},
    {31, 0, kNoGate, kActionStore, false},
    {32, 0, kNoGate, kActionStore, false},
    {33, 0, kNoGate, kActionStore, false},
    {52, 0, kCaps80, kNoStep, false},
    {53, 0, kCaps81, kNoStep, false},
    {57, 0, kCaps87, kSettingStore, false},
    {73, 0, kPageSeparationFlag, kNoStep, true},
    {76, 0, kNoGate, kActionStore, false},
    {77, 0, kNoGate, kActionStore, false},
    {78, 0, kNoGate, kActionStore, false},
};

constexpr SingleSettingRule kPlainRule = {0, 0, kNoGate, kNoStep, false};

// The reference points into static tables, so it stays valid after the call.
const SingleSettingRule& RuleOf(uint32_t id) {
  for (const SingleSettingRule& rule : kSingleSettingRules)
    if (rule.id == id) return rule;
  return kPlainRule;
}

// Gives 0 both for an unknown id and for a row without a main field; the get, set and verify
// refuse on 0.
uint16_t ItemField(uint32_t id) {
  const ApiItemEntry* row = FindStatusRow(id);
  return row ? uint16_t(row->mainField) : 0;
}

// The gate of get and set (the job-binding application gates only the set).
bool GatePasses(SettingsContext* ctx, SingleGate gate, bool set) {
  switch (gate) {
    // A get passes without asking for the companion.
    case kJobBindingAppOnSet: return !set || IsCompanionAppInstalled(2, ctx) != 0;
    case kCaps80: return IsCapabilityOffered(ctx, 80);
    case kCaps81: return IsCapabilityOffered(ctx, 81);
    case kCaps87: return IsCapabilityOffered(ctx, 87);
    case kPageSeparationFlag: return IsApiFunctionFlagSet(ctx, 512);
    case kNoGate: break;
  }
  return true;
}

}  // namespace

// Returns 1 when the value was set and -1 when it was refused. The checks come before
// SetOptionValue, so a refused value is never written.
int SetSingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint16_t field = ItemField(id);
  const SingleSettingRule& rule = RuleOf(id);
  if (!field || !record || !GatePasses(ctx, rule.gate, true)) return -1;
  uint32_t value = RecordWord(record, 4);
  if (rule.onlyZeroOrOne ? value > 1 : IsOptionValueSelectable(field, value, ctx) != 1) return -1;
  SetOptionValue(ctx, field, value);
  if (rule.devmodeField) ContextDevmode(ctx)->dmFields |= rule.devmodeField;
  FieldEntry* entry = FindFieldDescriptor(ctx, field);
  if (rule.step == kActionStore) WriteFieldUnderActionKey(ctx->printer, ctx, entry, GetUserSettingsIniPath(ctx));
  if (rule.step == kSettingStore) WriteSettingField(ctx->printer, ctx, entry, GetUserSettingsIniPath(ctx));
  return 1;
}

// Compares the record with the value the context holds now, without asking the gate, so a value
// changed since the set gives -1.
int VerifySingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint16_t field = ItemField(id);
  if (!field || !record) return -1;
  return uint32_t(GetOptionValue(ctx, field)) == RecordWord(record, 4) ? 1 : -1;
}

int GetSingleSettingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t) {
  uint16_t field = ItemField(id);
  const SingleSettingRule& rule = RuleOf(id);
  // The gate is asked before the size query, so a refused item gives -1 even when the caller only
  // wants the size.
  if (!field || !GatePasses(ctx, rule.gate, false)) return -1;
  if (!record) return kValueRecordSize;
  if (rule.step == kSettingStore) {
    // The stored value wins over what the handle holds.
    ReadFieldFromIni(ctx, FindFieldDescriptor(ctx, field), GetUserSettingsIniPath(ctx), nullptr, nullptr);
  }
  uint32_t value = uint32_t(GetOptionValue(ctx, field));
  // Only bytes 4 to 7 are written; the rest of the caller's record keeps its contents.
  std::memcpy(static_cast<BYTE*>(record) + 4, &value, 4);
  return kValueRecordSize;
}

int AlwaysVerified(SettingsContext*, uint32_t, const void*, BYTE*, int32_t) { return 1; }
