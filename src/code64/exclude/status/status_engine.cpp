// The set and get engines of the status items.
#include "exclude/status/status_engine.h"
#include <cstring>
#include <memory>
#include <vector>
#include "description/evaluator/evaluator.h"
#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"
#include "persistence/printer_data/printer_data_store.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/fields/lock_checks.h"
#include "settings/library/entry_guard.h"
#include "settings/library/global_memory.h"

namespace {

// The handle's code as stored, whatever the version says of recording it.
struct SavedError {
  // Taken before the engine presets a failure code, so that a successful call can put the earlier
  // code back. Without a buffer the code is 0 and Restore does nothing.
  explicit SavedError(SettingsContext* ctx) : buffer(GetQueryApiBuffer(ctx)), code(buffer ? buffer->lastError : 0) {}
  void Restore() const {
    if (buffer && GetCurrentApiVersion() >= 9) buffer->lastError = code;
  }
  QueryApiBuffer* buffer;
  int32_t code;
};

// The rollback state of one set.
struct Rollback {
  // Owns its three copies until FinishRollback releases them. A null pointer means that part was
  // not copied and will not be restored.
  BYTE* devmode = nullptr;
  BYTE* blockC = nullptr;
  BYTE* chapters = nullptr;
  size_t chapterBytes = 0;
};

// Returns false only when the chapter copy can't be allocated. A context without a chapter cache
// or buffer is a normal case and yields true with no chapter copy.
bool TakeRollback(SettingsContext* ctx, Rollback& copy) {
  copy.devmode = SnapshotDevmode(ctx);
  copy.blockC = SnapshotBlockC(ctx);
  QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
  void* cache = ctx->workArea->chapterCache;
  if (!cache || !buffer) return true;
  // One entry more than the chapter maximum is copied, but no more than the cache's capacity: a
  // maximum of 50 gives 51 entries, or 40 if the capacity is 40.
  uint32_t entries = uint32_t(GetOptionValue(ctx, kField_wdmChapterMax)) + 1;
  if (entries > buffer->chapterCapacity) entries = buffer->chapterCapacity;
  copy.chapterBytes = size_t(entries) * kChapterEntryBytes;
  copy.chapters = static_cast<BYTE*>(AllocZeroed(copy.chapterBytes));
  if (!copy.chapters) return false;
  std::memcpy(copy.chapters, cache, copy.chapterBytes);
  return true;
}

// Must run on success and on failure alike, because it also frees the copies; with restore false
// it does nothing else to the settings.
void FinishRollback(SettingsContext* ctx, Rollback& copy, bool restore) {
  RestoreDevmodeSnapshot(ctx, copy.devmode, restore);
  if (copy.blockC) {
    RestoreBlockCSnapshot(ctx, copy.blockC, restore);
    if (restore) SaveBlockCSettings(ctx);
  }
  if (copy.chapters) {
    if (restore && ctx->workArea->chapterCache) {
      std::memcpy(ctx->workArea->chapterCache, copy.chapters, copy.chapterBytes);
      SaveBlockCSettings(ctx);
    }
    FreeZeroed(copy.chapters);
  }
  // Clears the pointers just freed, so the struct holds nothing that a second call could free
  // again.
  copy = {};
}

// The item rules that run before the set handler; 0 when they pass, else
// the code that refuses the set.
int32_t CheckItemRules(SettingsContext* ctx, const ApiItemEntry* row, const void* record) {
  // The checks run in order and the first that fails decides the error code, so moving one changes
  // which code the caller sees.
  uint32_t id = row->id;
  uint16_t main = uint16_t(row->mainField);
  if (IsOneOf(id, {5, 35, 39, 42, 43, 46, 48, 51, 79}) && !IsOptionControlEnabled(ctx, main))
    return kApiErrorNotSupported;
  if (((id >= 29 && id <= 33) || (id >= 76 && id <= 78)) && IsTerminalServerMode(ctx)) return kApiErrorTerminalServer;
  if (IsOneOf(id, {34, 35, 38, 39, 40, 41, 42, 43, 46, 49, 257, 265, 266, 267, 268, 269})) {
    // Both -1 and 0 let the item pass; only another answer makes the set depend on
    // IsUserPrintMacro160.
    int32_t userMacros = GetCapsOfContext(ctx, 270, nullptr);
    if (userMacros != -1 && userMacros != 0 && !IsUserPrintMacro160(ctx)) return kApiErrorMacroGoverned;
  }
  if ((id == 70 || id == 71) && GetCurrentApiVersion() < 15) return kApiErrorNotSupported;
  // Rows whose main field is 0 have no option to ask about and skip the visibility test.
  if (main) {
    const OptionNode* node = GetFieldOptionNode(main, ctx);
    bool disabled = IsOptionValueDisabled(node, 0, ctx) != 0;
    bool hidden = IsOptionValueHidden(node, 0, ctx) != 0;
    if (disabled || hidden) {
      bool excepted = false;
      // A hidden item 19 may still be set if the record's word at 28 is nonzero and the sort
      // option itself is neither disabled nor hidden. A disabled item 19 gets no such exception.
      if (id == 19 && hidden && !disabled && RecordWord(record, 28) != 0) {
        const OptionNode* sort = GetFieldOptionNode(kField_zdmSortType, ctx);
        excepted = !IsOptionValueDisabled(sort, 0, ctx) && !IsOptionValueHidden(sort, 0, ctx);
      }
      if (id == 28 && hidden && !disabled) excepted = true;
      // Unlike items 19 and 28, these items are let through when disabled as well as when hidden;
      // the same goes for items 15 and 14 while their lock test holds.
      if (id >= 265 && id <= 269) excepted = true;
      if (id == 15 && IsDuplexLocked(ctx)) excepted = true;
      if (id == 14 && IsNupKindLocked(ctx)) excepted = true;
      if (!excepted) return kApiErrorRefused;
    }
  }
  return kApiErrorNone;
}

}  // namespace

// Has to run before the set handler, since OtherFieldMoves compares the hidden state afterwards
// with these notes. Each item owns kRelatedFieldCount consecutive slots starting at (id - 1) *
// kRelatedFieldCount, and both functions must use the same index. A related list ends at its first
// 0.
void SnapshotRelatedFieldStates(SettingsContext* ctx) {
  QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
  if (!buffer || !buffer->snapshot) return;
  auto note = [&](uint32_t id) {
    const ApiItemEntry* row = FindStatusRow(id);
    if (!row || !row->enabled) return;
    for (int k = 0; k < kRelatedFieldCount && row->related[k]; ++k) {
      const OptionNode* node = GetFieldOptionNode(row->related[k], ctx);
      buffer->snapshot[(id - 1) * kRelatedFieldCount + k] = node && IsOptionValueHidden(node, 0, ctx) ? 1 : 0;
    }
  };
  for (uint32_t id = 1; id <= GetStatusRowLimit(0); ++id) note(id);
  for (uint32_t id = kHighRangeFirst; id <= GetStatusRowLimit(1); ++id) note(id);
}

// Returns 0 on success, the row's structVersion when a newer record was accepted, and -1 on
// refusal. Once the rollback is taken, the work runs in a fixed order: load the settings, check
// the rules, call the handler, propagate, verify; a failure at any of these checks puts the old
// settings back.
int32_t SetStatusItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode) {
  const ApiItemEntry* row = FindStatusRow(id);
  // The first matching condition picks the code, and the row must be tested first because the
  // later tests read it.
  int32_t refusal = !row            ? kApiErrorFailed
                    : !row->enabled ? kApiErrorNotSupported
                    : !record       ? kApiErrorMissingRecord
                    : !row->set     ? kApiErrorFailed
                                    : kApiErrorNone;
  if (refusal != kApiErrorNone) {
    SetContextApiLastError(ctx, refusal);
    return -1;
  }
  CallPrinter printer(ctx);
  PRINTER_DEFAULTSW allAccess = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  // Full access is tried first; the second open is the fallback, and only when that fails too does
  // the set end here.
  if (!printer.Open(&allAccess) && !printer.OpenOrRecordFailure(nullptr)) return -1;
  bool newer = RecordWord(record, 0) > row->structVersion;
  // In mode 2 a record that is too new gets the supported version as its answer before any setting
  // is touched.
  if (newer && versionMode == 2) return int32_t(row->structVersion);
  // Handlers may put a record in order (item 7 swaps a custom width and
  // length); they work on the engine's copy, never on the caller's record,
  // and set and verify see the same copy.
  std::vector<BYTE> own;
  // Without a version entry, or with a size of 0, the handlers get the caller's own pointer. The
  // copied length comes from the entry for the record's version, so the caller must supply at
  // least that many bytes.
  if (const ItemVersionEntry* entry = FindItemVersion(id, RecordWord(record, 0)); entry && entry->size) {
    own.assign(static_cast<const BYTE*>(record), static_cast<const BYTE*>(record) + entry->size);
    record = own.data();
  }

  int32_t result = -1;
  Rollback copy;
  if (TakeRollback(ctx, copy)) {
    // Asked before the handler runs, while the settings are still the old ones; the answer is used
    // only after a successful verify.
    bool marginItem = IsMarginItemWithMarginOn(ctx, id, record);
    LoadSettingsByClass(printer.handle(), 1, ctx);
    // The initial copy is renewed after loading and before the handler, because the changed-items
    // test measures against it. The old lists are freed before the new ones are saved.
    if (ctx->workArea->initialCopy) {
      FreeInitialSettingsLists(ctx);
      SaveInitialSettings(ctx);
      SnapshotRelatedFieldStates(ctx);
    }
    int32_t rule = CheckItemRules(ctx, row, record);
    if (rule != kApiErrorNone) {
      SetContextApiLastError(ctx, rule);
    } else {
      SavedError saved(ctx);
      // Presets the refusal code, so a handler that fails without setting a code of its own still
      // leaves one. On success the earlier code is put back.
      SetContextApiLastError(ctx, kApiErrorRefused);
      if (row->set(ctx, id, record, changed, versionMode) == 1) {
        saved.Restore();
        // Propagation comes before verify, so verify judges the value that is left after the
        // dependent options have followed.
        PropagateStatusChange(ctx, row, record, changed);
        if (changed && !CapsShiftMargins(ctx, 34, nullptr)) {
          const uint32_t margins = 18;
          // Items count from 1 and the highest bit of a byte comes first: item 18 is byte 17 / 8 =
          // 2 and mask 0x80 >> 1 = 0x40.
          changed[(margins - 1) / 8] &= BYTE(~(0x80 >> ((margins - 1) % 8)));
        }
        if (row->verify && row->verify(ctx, id, record, changed, versionMode) != 1) {
          SetContextApiLastError(ctx, kApiErrorRefused);
        } else {
          if (marginItem) ResetMarginsIfMarginOff(ctx);
          result = newer ? int32_t(row->structVersion) : 0;
          // A set of any item but 50 and 56 moves the preset number to 255.
          if (id != 50 && id != 56) SetOptionChoice(ctx, kField_zdmPresetNo, 255);
        }
      }
    }
  }
  // Reached also when TakeRollback failed, so copies made before the failure are freed here.
  FinishRollback(ctx, copy, result == -1);
  // Propagation may have filled the bitmap before verify refused; after the rollback those bits
  // would report changes that no longer exist.
  if (result == -1 && changed) std::memset(changed, 0, size_t(GetCallerBitmapBytes()));
  return result;
}

int32_t GetStatusItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  const ApiItemEntry* row = FindStatusRow(id);
  if (!row || !row->enabled) {
    SetContextApiLastError(ctx, row ? kApiErrorNotSupported : kApiErrorFailed);
    return -1;
  }
  // A row without a getter returns -1 before any error code is written, so the last code stays as
  // it was.
  if (!row->get) return -1;
  CallPrinter printer(ctx);
  if (!printer.OpenOrRecordFailure(nullptr)) return -1;
  SavedError saved(ctx);
  SetContextApiLastError(ctx, kApiErrorFailed);
  // A newer version is refused here, whereas a set can accept one. With structVersion 2, asking
  // for 0 gives version 2, asking for 1 gives 1, and asking for 3 fails.
  if (version > row->structVersion) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  uint32_t asked = version ? version : row->structVersion;
  int32_t result = row->get(ctx, id, record, asked);
  if (result != -1) {
    // Written after the handler succeeded, so the record's first word tells the caller which
    // version was filled in.
    if (record) std::memcpy(record, &asked, 4);
    saved.Restore();
  }
  return result;
}

int32_t GetStatusOfContext(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  // The last error lives in the query buffer, so without a context or buffer the caller gets only
  // the -1.
  if (!ctx || !GetQueryApiBuffer(ctx)) return -1;
  if (!IsApiItemSupported(1, id)) {
    SetContextApiLastError(ctx, kApiErrorNotSupported);
    return -1;
  }
  return GetStatusItem(ctx, id, record, version);
}

ZOLP_EXPORT int32_t ZOLPDrvGetStatus(QueryApiHandle handle, uint32_t id, void* record, uint32_t version) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    return GetStatusOfContext(GetHandleContext(handle), id, record, version);
  });
}

ZOLP_EXPORT int32_t ZOLPDrvSetStatus(QueryApiHandle handle, uint32_t id, const void* record, BYTE* changed,
                                     int32_t versionMode) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    SettingsContext* ctx = GetHandleContext(handle);
    if (!ctx || !GetQueryApiBuffer(ctx)) return -1;
    // Support is checked before the engine looks up the row, so an unsupported item reports
    // kApiErrorNotSupported even if it has no row.
    if (!IsApiItemSupported(1, id)) {
      SetContextApiLastError(ctx, kApiErrorNotSupported);
      return -1;
    }
    return SetStatusItem(ctx, id, record, changed, versionMode);
  });
}
