// The paper-source model of the predicates and the cached field reads they go
// through.
#include "description/predicates/predicate_helpers.h"

#include <iterator>

#include "settings/fields/field_access.h"

namespace {

constexpr uint16_t kCachedFieldIds[] = {
#define ZOLP_CACHED_FIELD(id, name) id,
#include "description/predicates/predicate_cached_fields.def"
#undef ZOLP_CACHED_FIELD
};
constexpr int kCachedFieldCount = int(std::size(kCachedFieldIds));
static_assert(kCachedFieldCount <= kPredicateFieldSlotCount, "the work area needs a slot per cached field");

// Slot of a cached field by id: direct tables over the two id runs the cached
// fields come from (the DEVMODE members and the 5264-byte block).
constexpr uint16_t kLowIdLimit = 128;
constexpr uint16_t kHighIdBase = 10000;
constexpr uint16_t kHighIdLimit = 10300;
constexpr uint8_t kNoSlot = 0xFF;

struct SlotIndex {
  uint8_t low[kLowIdLimit];
  uint8_t high[kHighIdLimit - kHighIdBase];
};

constexpr bool CachedIdsFitIndex() {
  for (uint16_t id : kCachedFieldIds)
    if (!(id < kLowIdLimit || (id >= kHighIdBase && id < kHighIdLimit))) return false;
  return true;
}
static_assert(CachedIdsFitIndex(), "a cached field lies outside the slot index");

constexpr SlotIndex kSlotIndex = [] {
  SlotIndex index{};
  for (uint8_t& slot : index.low) slot = kNoSlot;
  for (uint8_t& slot : index.high) slot = kNoSlot;
  for (int i = 0; i < kCachedFieldCount; ++i) {
    uint16_t id = kCachedFieldIds[i];
    if (id < kLowIdLimit) index.low[id] = uint8_t(i);
    else index.high[id - kHighIdBase] = uint8_t(i);
  }
  return index;
}();

int CachedSlotOf(uint16_t id) {
  uint8_t slot = kNoSlot;
  if (id < kLowIdLimit) slot = kSlotIndex.low[id];
  else if (id >= kHighIdBase && id < kHighIdLimit) slot = kSlotIndex.high[id - kHighIdBase];
  return slot == kNoSlot ? -1 : slot;
}

struct SourceRow {
  uint32_t code;
  uint16_t paperField;
  uint16_t orientField;
  uint16_t lockField;    // 0: no lock bit
  uint16_t optionField;  // 0: the tray is always there
  uint8_t inAutoSelection;
};

constexpr SourceRow kSources[] = {
#define ZOLP_SOURCE(code, paper, orient, lock, option, inAuto) {code, paper, orient, lock, option, inAuto},
#include "description/predicates/predicate_sources.def"
#undef ZOLP_SOURCE
};

// Whether the source's option bit (if it has one) says the tray is installed.
bool TrayPresent(SettingsContext* ctx, const SourceRow& row) {
  return row.optionField == 0 || ReadPredicateField(ctx, row.optionField) != 0;
}

// The tray of a source code: for source 4 the first tray whose option is set.
const SourceRow* FindSourceTray(SettingsContext* ctx, uint32_t source) {
  for (const SourceRow& row : kSources)
    if (row.code == source && TrayPresent(ctx, row)) return &row;
  return nullptr;
}

uint16_t TrayPaper(SettingsContext* ctx, const SourceRow& row) {
  return uint16_t(ReadPredicateField(ctx, row.paperField));
}

uint16_t TrayFeedBit(SettingsContext* ctx, const SourceRow& row) {
  return ReadPredicateField(ctx, row.orientField) ? kFeedLandscape : kFeedPortrait;
}

// A tray holding 0 is empty: it matches no size.
bool PaperEquals(uint16_t trayPaper, uint16_t size) { return trayPaper != 0 && trayPaper == size; }

// Only the four standard trays take a custom size from a tray loaded with a
// free size.
bool MatchesFreeSizes(uint32_t source) {
  return source == kSourceTray1 || source == kSourceTray2 || source == kSourceTray3 || source == kSourceTray4;
}

uint32_t MainSource(SettingsContext* ctx) { return uint32_t(ReadPredicateField(ctx, kField_dmDefaultSource)); }

}  // namespace

uint64_t ReadPredicateField(SettingsContext* ctx, uint16_t id) {
  if (!ctx) return 0;
  int slot = CachedSlotOf(id);
  if (slot < 0 || !ctx->workArea) return GetOptionValue(ctx, id);
  FieldEntry*& entry = ctx->workArea->predicateFieldSlots[slot];
  if (entry) return GetFieldValue(ctx, entry);
  return GetOptionValue(ctx, id, &entry);
}

int IsCustomPaperSize(SettingsContext*, uint16_t size) {
  return size == kPaperFreeSizeInput || (size >= kPaperFreeSizeFirst && size <= kPaperFreeSizeLast) ||
         size == kPaperOutputFreeSize || size == kPaperTrayFreeSize;
}

int IsFreeSizeTrayPaper(SettingsContext*, uint16_t size) {
  return (size >= kPaperFreeSizeFirst && size <= kPaperFreeSizeLast) || size == kPaperTrayFreeSize;
}

uint16_t GetSourceFeedBitsOf(SettingsContext* ctx, uint32_t source, uint16_t size) {
  if (source == kSourceAuto) {
    // Automatic selection: every unlocked tray that holds exactly this size.
    uint16_t bits = 0;
    for (const SourceRow& row : kSources) {
      if (!row.inAutoSelection || !TrayPresent(ctx, row)) continue;
      if (row.lockField != 0 && ReadPredicateField(ctx, row.lockField) != 0) continue;
      if (PaperEquals(TrayPaper(ctx, row), size)) bits |= TrayFeedBit(ctx, row);
    }
    return bits;
  }
  const SourceRow* tray = FindSourceTray(ctx, source);
  if (!tray) return 0;
  uint16_t paper = TrayPaper(ctx, *tray);
  bool counts = MatchesFreeSizes(source) && IsCustomPaperSize(ctx, size) ? IsFreeSizeTrayPaper(ctx, paper) != 0
                                                                         : PaperEquals(paper, size);
  return counts ? TrayFeedBit(ctx, *tray) : 0;
}

uint16_t GetSourceFeedBits(SettingsContext* ctx, uint16_t size) {
  return GetSourceFeedBitsOf(ctx, MainSource(ctx), size);
}

int SourceHoldsPaper(SettingsContext* ctx, uint32_t source, int32_t size, int32_t feedBit) {
  if (size < 0 || size > 0xFFFF || (feedBit != 0 && feedBit != 1)) return 0;
  return (GetSourceFeedBitsOf(ctx, source, uint16_t(size)) >> feedBit) & 1;
}

int MainSourceHoldsPaper(SettingsContext* ctx, int32_t size, int32_t feedBit) {
  return SourceHoldsPaper(ctx, MainSource(ctx), size, feedBit);
}

int SourceHoldsSize(SettingsContext* ctx, uint32_t source, int32_t size) {
  if (size < 0 || size > 0xFFFF) return 0;
  return GetSourceFeedBitsOf(ctx, source, uint16_t(size)) != 0;
}

void GetSourceContents(SettingsContext* ctx, uint32_t source, int32_t* paper, int32_t* feedBit) {
  const SourceRow* tray = FindSourceTray(ctx, source);
  int32_t p = -1, b = -1;
  if (tray) {
    p = TrayPaper(ctx, *tray);
    b = ReadPredicateField(ctx, tray->orientField) ? 1 : 0;
  }
  if (paper) *paper = p;
  if (feedBit) *feedBit = b;
}
