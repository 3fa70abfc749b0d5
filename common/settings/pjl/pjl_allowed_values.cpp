// Allowed values of PJL commands and settings fields.
#include "settings/pjl/pjl_allowed_values.h"
#include "settings/library/global_memory.h"

#include <cstring>
#include <vector>
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "settings/fields/lock_field_table.h"

namespace {
// Installed-option fields and the support fields that stand for them, 32 ids each.
struct SupportRange {
  uint16_t firstInstalled;
  uint16_t firstSupport;
};
// Both id runs of a row must keep the same order, because only the distance from the first id is
// carried over: firstInstalled + 5 maps to firstSupport + 5, while firstInstalled + 32 lies
// outside the row.
constexpr SupportRange kSupportMap[] = {
    {kField_zdmSourceOptionTypeDuplex, kField_zdmInOptionSupportDuplex},
    {kField_zdmOutputOptionTypeSimple, kField_zdmOutOptionSupportSimple},
    {kField_zdmOutputOption2TypeFinBrioNA2, kField_zdmOutOption2SupportFinBrioNA2},
    {kField_zdmOutputOption3TypeFoldingUnit, kField_zdmOutOption3SupportFoldingUnit},
    {kField_zdmOutputOption4Type0, kField_zdmOutOption4Support0},
};
constexpr int kSupportRangeIds = 32;

// The support field of an installed-option field, or 0 when none.
uint16_t SupportFieldOf(uint32_t fieldId) {
  for (const SupportRange& r : kSupportMap)
    if (fieldId >= r.firstInstalled && fieldId < uint32_t(r.firstInstalled) + kSupportRangeIds)
      return uint16_t(r.firstSupport + (fieldId - r.firstInstalled));
  return 0;
}

// -1: the node takes no part; else whether field == value.
int TestNode(SettingsContext* ctx, const PjlListNode* node, bool bySupport) {
  uint32_t field = node->fieldId & 0xFFFF;
  if (bySupport) {
    field = SupportFieldOf(field);
    // An installed-option test without a support field is neutral, not failed.
    if (!field) return -1;
  }
  return uint32_t(GetOptionValue(ctx, uint16_t(field))) == uint32_t(node->value);
}

// Reads the flat list as groups that must all hold; a group holds when one of its alternatives
// does, and an alternative when none of its nodes fails. For nodes A (and), B (no flag), C (last),
// D (last) the result is ((A and B) or C) and D. An empty list holds.
int WalkConditions(SettingsContext* ctx, const PjlListNode* node, bool bySupport) {
  while (node) {
    bool groupHolds = false;
    for (;;) {  // the alternatives of one group
      bool alternative = true;
      uint32_t join;
      for (;;) {  // the nodes of one alternative
        int test = TestNode(ctx, node, bySupport);
        // Only 0 fails the alternative; -1 leaves it standing, so an alternative made up of
        // neutral nodes holds.
        if (test == 0) alternative = false;
        join = node->flags;
        node = node->next;
        if (!(join & kPjlJoinAnd) || !node) break;
      }
      if (alternative) groupHolds = true;
      // The flags of the alternative's final node decide whether the group ends here or another
      // alternative follows.
      if ((join & kPjlJoinLast) || !node) break;
    }
    if (!groupHolds) return 0;
  }
  return 1;
}

const PjlValueList* ValuesOf(const PjlOptionEntry* row) {
  const PjlValueList* list = GetPjlValueList(row);
  return list && list->count && list->rows ? list : nullptr;
}
}  // namespace

int ConditionListHolds(SettingsContext* ctx, const PjlListNode* list) { return WalkConditions(ctx, list, false); }

int OptionConditionsHold(SettingsContext* ctx, const PjlListNode* list) { return WalkConditions(ctx, list, true); }

// The first row with the field id decides: when its class or its option conditions do not fit, the
// result is null and later rows are not tried.
const PjlOptionEntry* FindPjlCommandForField(SettingsContext* ctx, uint16_t fieldId, uint64_t classMask) {
  if (!fieldId) return nullptr;
  const PjlOptionEntry* table = GetPjlOptionTable();
  for (int i = 0; i < kPjlCommandCount; ++i) {
    const PjlOptionEntry* row = &table[i];
    if (uint16_t(row->fieldId) != fieldId) continue;
    if (!(row->classMask & classMask)) return nullptr;
    // Depends on the row's own class, so the conditions also count when the caller asked only for
    // job commands.
    if ((row->classMask & kPjlPrinterOption) && row->optionConditions &&
        !OptionConditionsHold(ctx, row->optionConditions))
      return nullptr;
    return row;
  }
  return nullptr;
}

// Returns 1 unless the N-up kind lock rules the value out. The lock counts only at feature level 2
// and for the zdmNUPType row.
int IsNupValueUnlocked(SettingsContext* ctx, const PjlOptionEntry* row, const PjlValueEntry* value) {
  if (!IsFeatureLevelSupported(ctx, 2, nullptr) || !IsAnySettingLocked(ctx)) return 1;
  if (uint16_t(row->fieldId) != kField_zdmNUPType || !IsNupKindLocked(ctx)) return 1;
  // Under the kind lock, value 0 is refused before the other exceptions are looked at.
  if (uint32_t(value->fieldValue) == 0) return 0;
  if (IsNupKindAllLocked(ctx)) return 1;
  if (!value->implied) return 1;
  // With wdmLock003Info at 4, a value whose implied node holds 4 passes and one that holds 2 is
  // refused.
  return uint32_t(value->implied->value) == uint32_t(GetOptionValue(ctx, kField_wdmLock003Info));
}

// No row of the table is judged by trial: every value is judged by its
// conditions and the N-up lock.
int IsCommandValueAllowed(SettingsContext* ctx, const PjlOptionEntry* row, const PjlValueEntry* value) {
  if (!ConditionListHolds(ctx, value->conditions)) return 0;
  return IsNupValueUnlocked(ctx, row, value);
}

// Returns 0 when the values were copied or there are none, 1 when `out` is null or too small, and
// -1 when the allocation fails. With 3 allowed values and a capacity of 2, `count` becomes 3, the
// result is 1 and `out` stays untouched.
int GetCommandValueList(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* out, int* count,
                        int skipOff) {
  if (count) *count = 0;
  const PjlOptionEntry* row = FindPjlCommandForField(ctx, fieldId, kPjlJobCommand);
  const PjlValueList* list = ValuesOf(row);
  if (!list) return 0;
  auto* values = static_cast<int32_t*>(AllocZeroed(sizeof(int32_t) * list->count));
  if (!values) return -1;
  int n = 0;
  if (IsFeatureLevelSupported(ctx, 2, nullptr)) {
    const LockFieldRow* locks = GetLockFieldTable();
    // The first set lock whose value is in the list ends the search. That value is then the only
    // one returned, without a check of its conditions or of skipOff. A locked value missing from
    // the list leaves n at 0, so the ordinary filter below runs.
    for (int i = 0; i < GetLockFieldTableCount() && !n; ++i) {
      if (locks[i].fieldId != fieldId || !GetOptionValue(ctx, locks[i].lockBitField)) continue;
      uint32_t locked = uint32_t(GetOptionValue(ctx, locks[i].lockInfoField));
      for (uint64_t k = 0; k < list->count; ++k)
        if (uint32_t(list->rows[k].fieldValue) == locked) {
          values[n++] = int32_t(locked);
          break;
        }
    }
  }
  if (!n)
    for (uint64_t k = 0; k < list->count; ++k) {
      const PjlValueEntry* value = &list->rows[k];
      if (skipOff && (value->flags & kPjlValueOff)) continue;
      if (IsCommandValueAllowed(ctx, row, value)) values[n++] = int32_t(value->fieldValue);
    }
  int result = 0;
  if (n) {
    if (count) *count = n;
    if (out && capacity >= n) std::memcpy(out, values, sizeof(int32_t) * size_t(n));
    else result = 1;
  }
  FreeZeroed(values);
  return result;
}

int GetAllowedFieldValues(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* out, int* count) {
  return GetCommandValueList(ctx, fieldId, capacity, out, count, 0);
}

// Writes the allowed words one after another, each with its terminating zero, and one more zero to
// close the list. The words ON and OFF need 3 + 4 + 1 = 8 characters. If `buffer` is null or
// smaller, `needed` still gets 8 and the result is 1.
int GetAllowedValueWords(SettingsContext* ctx, uint16_t fieldId, int size, char* buffer, int* needed) {
  if (needed) *needed = 0;
  const PjlOptionEntry* row = FindPjlCommandForField(ctx, fieldId, kPjlJobCommand | kPjlPrinterOption);
  const PjlValueList* list = ValuesOf(row);
  if (!list) return 0;
  auto* lengths = static_cast<size_t*>(AllocZeroed(sizeof(size_t) * list->count));
  if (!lengths) return -1;
  int64_t total = 0;
  // This pass only measures; a length left at 0 marks a row without a word or with a value that is
  // not allowed.
  for (uint64_t k = 0; k < list->count; ++k)
    if (list->rows[k].word && IsCommandValueAllowed(ctx, row, &list->rows[k])) {
      lengths[k] = std::strlen(list->rows[k].word) + 1;
      total += int64_t(lengths[k]);
    }
  int result = 0;
  if (total) {
    // Room for the closing zero, added only when at least one word is present.
    ++total;
    if (needed) *needed = int(total);
    if (buffer && size >= total) {
      char* p = buffer;
      // Copies by the recorded lengths instead of asking again, so the bytes written match the
      // total checked against `size`.
      for (uint64_t k = 0; k < list->count; ++k)
        if (lengths[k]) {
          std::memcpy(p, list->rows[k].word, lengths[k]);
          p += lengths[k];
        }
      *p = 0;
    } else {
      result = 1;
    }
  }
  FreeZeroed(lengths);
  return result;
}
