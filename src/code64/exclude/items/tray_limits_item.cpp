// Status item 63: what is stored for one input tray (paper, orientation,
// media, lock) and the custom-paper size limits that apply to it.
#include <cstring>

#include "description/evaluator/evaluator.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "settings/catalogue/static_tables.h"
#include "settings/units/custom_paper_limits.h"
#include "settings/units/display_units.h"

namespace {

// The second limit block ends the record: four 4-byte words from byte 40 reach byte 56. The first
// block fills bytes 24 to 39.
constexpr int32_t kRecordSize = 56;
constexpr uint32_t kCapsInputTrays = 2;
constexpr size_t kLimitsKind1At = 24, kLimitsKind2At = 40;
// Tray value 4 is reported from its last place in the tray list unless
// source value 8 is disabled, which passes over its other places.
constexpr int32_t kManualTray = 4;
constexpr uint16_t kSourceValueEight = 8;
constexpr int kManualTrayPlace = 27;

bool IsOfferedTray(SettingsContext* ctx, uint32_t tray) { return CapsValueList(ctx, kCapsInputTrays).Holds(tray); }

}  // namespace

// The caller puts the tray number at byte 4 of the record before the call. Returns the size, or -1
// with an error set for a tray that capability 2 does not list.
int GetTrayLimitsItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kRecordSize;
  uint32_t tray = RecordWord(record, 4);
  if (!IsOfferedTray(ctx, tray)) {
    SetContextApiLastError(ctx, kApiErrorRefused);
    return -1;
  }
  // Keeps the tray number and leaves zeros for limits that no table row supplies.
  std::memset(static_cast<BYTE*>(record) + 8, 0, kRecordSize - 8);
  const int32_t* places = GetTrayIdList();
  // There is no early exit: when a tray occurs at several places, each later one overwrites the
  // four words, so the last counts.
  for (int i = 0; i < GetTrayIdCount(); ++i) {
    if (uint32_t(places[i]) != tray) continue;
    if (places[i] == kManualTray && i != kManualTrayPlace &&
        IsOptionValueDisabledById(kField_dmDefaultSource, kSourceValueEight, ctx))
      continue;
    // The fields run in step with the tray list: place 3 reads the field three ids after the
    // first.
    PutRecordWord(record, 8, FieldWord(ctx, uint16_t(kField_zdmTray1Paper + i)));
    PutRecordWord(record, 12, FieldWord(ctx, uint16_t(kField_zdmTrayOrient0 + i)));
    PutRecordWord(record, 16, FieldWord(ctx, uint16_t(kField_zdmTray1Media + i)));
    PutRecordWord(record, 20, FieldWord(ctx, uint16_t(kField_zdmTrayLock0 + i)));
  }
  const CustomSizeLimitEntry* own = FindModelSizeLimitTable(ctx);
  bool kind1 = false, kind2 = false;
  // A model's own table replaces the common one entirely. A row with tray 0 ends the table, and
  // the search stops early once both orientations are filled.
  for (const CustomSizeLimitEntry* row = own ? own : GetCustomSizeLimitTable(); row->tray && !(kind1 && kind2); ++row) {
    if (uint32_t(row->tray) != tray || (row->platform != kPlatformNt && row->platform != kPlatformBoth)) continue;
    size_t at = row->orientation == 1 ? kLimitsKind1At : row->orientation == 2 ? kLimitsKind2At
                                                                               : 0;
    if (!at) continue;
    for (int k = 0; k < 4; ++k)
      PutRecordWord(record, at + size_t(k) * 4, uint32_t(GetLengthInDisplayUnits(ctx, 0, row->metric[k])));
    (row->orientation == 1 ? kind1 : kind2) = true;
  }
  return kRecordSize;
}
