// The query interface's list settings: colour profiles read, and chapter
// pages added, deleted, cleared and compared with the checks of the chapter
// dialog.
#include "persistence/user_lists/list_settings.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include "persistence/ini/ini_access.h"
#include "persistence/user_lists/color_profile_list.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/records/query_api_buffer.h"

namespace {

constexpr uint16_t kChapterPage = 1044;
constexpr uint16_t kChapterListControl = 2800;
constexpr int32_t kLastPage = 65535;
constexpr uint32_t kCoverTypeNoPrint = 1;

// The tray fields as they were before an add, put back when it is refused.
struct TrayFieldSnapshot {
  uint64_t useTrays[8], designTrays[8], useCount, designCount;

  // Must be called before AcceptTrays, which writes these fields while it is still counting and
  // may refuse the list halfway.
  void Take(SettingsContext* ctx) {
    for (int i = 0; i < 8; ++i) useTrays[i] = GetOptionValue(ctx, kChapterUseTrayFields[i]);
    for (int i = 0; i < 8; ++i) designTrays[i] = GetOptionValue(ctx, kDesignUseTrayFields[i]);
    useCount = GetOptionValue(ctx, kField_wdmChapterTrayNum);
    designCount = GetOptionValue(ctx, kField_wdmDesignTrayNum);
  }
  void Restore(SettingsContext* ctx) const {
    for (int i = 0; i < 8; ++i) SetOptionValue(ctx, kChapterUseTrayFields[i], useTrays[i]);
    for (int i = 0; i < 8; ++i) SetOptionValue(ctx, kDesignUseTrayFields[i], designTrays[i]);
    SetOptionValue(ctx, kField_wdmChapterTrayNum, useCount);
    SetOptionValue(ctx, kField_wdmDesignTrayNum, designCount);
  }
};

bool HasChapterListControl(SettingsContext* ctx) {
  PageRecord* page = FindPageById(ctx, kChapterPage);
  return page && FindControlByControlId(ctx, page, kChapterListControl);
}

int StoredChapterCount(SettingsContext* ctx) { return int(GetOptionValue(ctx, kField_wdmChapterNum)); }

void SetListLength(SettingsContext* ctx, ChapterCache* cache, int count) {
  // The old count has to be taken before the field is overwritten in the next step.
  if (cache) cache->previousCount = StoredChapterCount(ctx);
  SetOptionValue(ctx, kField_wdmChapterNum, uint64_t(count));
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// Why the new sheet at [start, end] may not go where the entry `there`
// stands: it collides with a range, or a range sheet would go before page 1
// while a printed cover takes it. 0 when it may.
int CollisionAt(SettingsContext* ctx, const ChapterEntry& there, int start, int end, uint8_t kind) {
  if (there.kind == kChapterKindRange) {
    int first = there.page;
    int last = ParseChapterRangeEnd(there.pageRange);
    // Against an existing range 5-9, a new 8-12 is caught by its start, 3-6 by its end and 2-12 by
    // enclosing it. A new single page has equal start and end, so page 7 is caught as well.
    if (Within(start, first, last) || Within(end, first, last) || (start < first && end > last))
      return kChapterMergeOverlap;
  } else if (kind == kChapterKindRange && Within(there.page, start, end)) {
    // An existing page 4 blocks a new range 3-6. A single page on a single page is no collision;
    // MergeChapterPages replaces the old entry then.
    return kChapterMergeOverlap;
  }
  if (kind == kChapterKindRange && GetOptionValue(ctx, kField_zdmFuncSelectCover) &&
      GetOptionValue(ctx, kField_zdmCoverType) != kCoverTypeNoPrint && start == 1)
    return kChapterMergeCoverPage;
  return kChapterMergeDone;
}

// The trays the new list uses, within the tray limit and the eight fields
// that record them per kind, and no duplex sheet from the tray of a printed
// one; the reason of a refusal, or 0.
int AcceptTrays(SettingsContext* ctx, const ChapterEntry* list, int count) {
  uint32_t copyTrays = 0, rangeTrays = 0;
  int copies = 0, ranges = 0, distinct = 0;
  int limit = int(GetOptionValue(ctx, kField_wdmChapterTrayMax));
  for (int e = 0; e < count && list[e].page; ++e) {
    const ChapterEntry& entry = list[e];
    // One bit stands for each tray. The mask keeps the shift within 0 to 31, as a larger shift of
    // a 32-bit value is undefined.
    uint32_t bit = 1u << (GetChapterTrayIndex(ctx, entry.tray) & 31);
    bool counted = entry.kind == kChapterKindCopy || entry.kind == kChapterKindRange;
    // Has to come before the masks are updated below, or the tray would already look known. A copy
    // sheet and a range sheet from the same tray count as one distinct tray but take one field in
    // each of the two groups.
    if (counted && !(bit & (copyTrays | rangeTrays))) ++distinct;
    if (entry.kind == kChapterKindCopy && !(bit & copyTrays)) {
      copyTrays |= bit;
      ++copies;
      // Tested before the write, since the count minus one indexes the field table and a count
      // above its size would run past the end.
      if (distinct > limit || copies > int(std::size(kChapterUseTrayFields))) return kChapterMergeTooManyTrays;
      SetOptionValue(ctx, kField_wdmChapterTrayNum, uint64_t(copies));
      SetOptionValue(ctx, kChapterUseTrayFields[copies - 1], entry.tray);
    } else if (entry.kind == kChapterKindRange && !(bit & rangeTrays)) {
      rangeTrays |= bit;
      ++ranges;
      if (distinct > limit || ranges > int(std::size(kDesignUseTrayFields))) return kChapterMergeTooManyTrays;
      SetOptionValue(ctx, kField_wdmDesignTrayNum, uint64_t(ranges));
      SetOptionValue(ctx, kDesignUseTrayFields[ranges - 1], entry.tray);
    }
    if (entry.print == kChapterPrintDuplex)
      for (int o = 0; o < count && list[o].page; ++o)
        if (list[o].print == kChapterPrintOn && list[o].tray == entry.tray) return kChapterMergeDuplexTray;
  }
  return kChapterMergeDone;
}

// Op 2: one page, or a range of pages, as the chapter dialog adds it.
int AddPageFromRecord(SettingsContext* ctx, ListSettingRecord* record) {
  PageRecord* page = FindPageById(ctx, kChapterPage);
  if (!page) return 0;
  int32_t* w = record->words;
  // A page outside the list's 16-bit page numbers has no place in it.
  if (!Within(w[0], 1, kLastPage) || !Within(w[2], 0, kLastPage)) {
    // The refusal is reported in the fourth word; the return value 1 only says that the operation
    // was handled.
    w[3] = 1;
    return 1;
  }
  WCHAR text[1][kChapterRangeChars] = {};
  // An end of 0 or one equal to the start means a single page: 7 and 0 give "7", while 3 and 8
  // give "3-8". MergeChapterPages reads the end of a range back from this text.
  if (w[2] == 0 || w[2] == w[0]) StringCchPrintfW(text[0], kChapterRangeChars, u"%d", w[0]);
  else StringCchPrintfW(text[0], kChapterRangeChars, u"%d-%d", w[0], w[2]);
  // The second element is the end mark: MergeChapterPages stops at a page 0, and AddChapterPages
  // does not use the count it is given.
  int32_t pages[2] = {w[0], 0};
  w[3] = AddChapterPages(ctx, page, pages, 1, text);
  return 1;
}

// Op 5: one entry as stored in the user-settings INI.
void ReadStoredEntry(SettingsContext* ctx, int32_t* w) {
  int index = w[0];
  w[1] = ReadChapterInt(ctx, index, kChapterKeyPage, nullptr);
  w[2] = ReadChapterInt(ctx, index, kChapterKeyKind, nullptr);
  w[3] = ReadChapterInt(ctx, index, kChapterKeyTray, nullptr);
  w[4] = ReadChapterInt(ctx, index, kChapterKeyPrint, nullptr);
  if (w[2] != kChapterKindRange) return;
  WCHAR range[kChapterRangeChars] = {};
  ReadChapterText(ctx, index, kChapterKeyRange, nullptr, range);
  // A range without stored text ends on its own page. For the other kinds the sixth word keeps
  // what the caller had in it.
  w[5] = range[0] ? ParseChapterRangeEnd(range) : w[1];
}

}  // namespace

// The return value tells whether the operation was carried out at all; its outcome goes into the
// record. An add reports in word 3, a delete in word 1, a clear in word 0 and a compare in word 2,
// each with 0 for success or equality.
int ProcessListSetting(SettingsContext* ctx, int op, ListSettingRecord* record) {
  if (!ctx || !record) return 0;
  int32_t* w = record->words;
  switch (op) {
    case 0:
      w[0] = GetCmmCount(ctx);
      return 1;
    case 1: {
      // The name is read from the field behind the profile name control, so the profile has to be
      // loaded first. It has then been loaded even when 0 is returned for a missing field or
      // buffer.
      LoadCmmProfile(ctx, w[0]);
      ControlRecord* control = FindCmmNameControl(ctx);
      FieldEntry* field = control ? FindFieldBySymbolId(ctx, control->symbolId) : nullptr;
      auto* buffer = static_cast<WCHAR*>(record->references[0]);
      if (!field || !buffer) return 0;
      GetFieldString(ctx, field, buffer);
      return 1;
    }
    case 2:
      return AddPageFromRecord(ctx, record);
    case 3:
      // DeleteChapterEntry takes no index of its own and reads it from this buffer; without the
      // buffer it reports 1.
      if (ctx->workArea && ctx->workArea->queryApi) ctx->workArea->queryApi->chapterIndex = w[0];
      w[1] = DeleteChapterEntry(ctx);
      return 1;
    case 4:
      w[0] = ClearChapterEntries(ctx);
      return 1;
    case 5:
      ReadStoredEntry(ctx, w);
      return 1;
    case 6:
      w[2] = CompareChapterEntries(ctx, static_cast<const ChapterEntry*>(record->references[0]),
                                   static_cast<const ChapterEntry*>(record->references[1]));
      return 1;
    default:
      return 0;
  }
}

int MergeChapterPages(SettingsContext* ctx, const int32_t* pages, const WCHAR (*texts)[kChapterRangeChars]) {
  ChapterCache* cache = GetChapterCache(ctx);
  if (!cache || !pages) return kChapterMergeNoMemory;
  int max = GetChapterCapacity(ctx);
  size_t bytes = sizeof(ChapterEntry) * size_t(cache->capacity);
  auto* old = static_cast<ChapterEntry*>(AllocZeroed(bytes));
  if (!old) return kChapterMergeNoMemory;
  // The merge writes into the cache in place, so the old entries are read from this copy. The same
  // copy restores the cache after a refusal.
  std::memcpy(old, cache->entries, bytes);
  ChapterEntry* list = cache->entries;
  uint8_t kind = uint8_t(GetOptionValue(ctx, kField_wdmChapterKind));
  uint8_t print = uint8_t(GetOptionValue(ctx, kField_wdmChapterPrint));
  uint16_t tray = uint16_t(GetOptionValue(ctx, kField_wdmChapterTray));
  TrayFieldSnapshot trays;
  trays.Take(ctx);

  int reason = kChapterMergeDone;
  int i = 0, p = 0, j = 0;
  // Merge the new pages (ascending) into the old list; the old list's last
  // place (capacity - 1) always holds its end mark, so p stays inside it.
  for (;;) {
    // Both lists end with page 0, and the merge is finished only when both have reached it; the
    // remaining old entries are thus still copied after the last new page.
    if (old[p].page == 0 && pages[i] == 0) break;
    // Comes before the collision test and the writes, all of which use place j.
    if (j >= max) {
      reason = kChapterMergeTooMany;
      break;
    }
    if (pages[i] != 0 && texts) {
      int start = pages[i];
      int end = kind == kChapterKindRange ? ParseChapterRangeEnd(texts[i]) : start;
      // For one new page, j equals p until the page is placed, so each old entry it passes and the
      // one it lands in front of are tested. Without texts there is no collision test.
      reason = CollisionAt(ctx, list[j], start, end, kind);
      if (reason) break;
    }
    if (j >= 1 && pages[i] != 0 && list[j - 1].page == pages[i]) {
      ++i;  // the same page twice: the first one stays
      continue;
    }
    uint16_t current = old[p].page;
    // With old pages 2, 5, 9 and a new 5, the 2 is copied, the new 5 is written, the old 5 is
    // skipped and the 9 follows, giving three entries. With old pages 2 and 9 the new 5 goes
    // between them.
    if (current == 0 || (pages[i] != 0 && current >= pages[i])) {
      ChapterEntry entry{};
      entry.page = uint16_t(pages[i]);
      entry.kind = kind;
      // Entries of other kinds keep tray and print at 0 from the initialisation.
      if (kind == kChapterKindCopy || kind == kChapterKindRange) {
        entry.tray = tray;
        entry.print = print;
      }
      if (kind == kChapterKindRange && texts) lstrcpynW(entry.pageRange, texts[i], kChapterRangeChars);
      list[j] = entry;
      if (current == pages[i]) ++p;  // the old entry of that page is replaced
      ++i;
      ++j;
    } else {
      list[j++] = old[p++];
    }
  }
  if (!reason) {
    list[j] = ChapterEntry{};
    // Judges the merged list as a whole, since a tray limit can be broken by old and new entries
    // together.
    reason = AcceptTrays(ctx, list, j);
  }
  if (reason) {
    // Both have to be put back: the entries were overwritten during the merge, and AcceptTrays may
    // have recorded some trays before it refused. The chapter count needs no restoring because it
    // is written only on success.
    std::memcpy(cache->entries, old, bytes);
    trays.Restore(ctx);
  } else {
    SetOptionValue(ctx, kField_wdmChapterNum, uint64_t(j));
  }
  FreeZeroed(old);
  return reason;
}

int AddChapterPages(SettingsContext* ctx, const PageRecord*, const int32_t* pages, int,
                    const WCHAR (*texts)[kChapterRangeChars]) {
  // Reduces the reason to 0 for added and 1 for refused; call MergeChapterPages directly to learn
  // why.
  return MergeChapterPages(ctx, pages, texts) == kChapterMergeDone ? 0 : 1;
}

int DeleteChapterEntry(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->queryApi || !HasChapterListControl(ctx)) return 1;
  return RemoveChapterEntryAt(ctx, ctx->workArea->queryApi->chapterIndex) ? 0 : 1;
}

bool RemoveChapterEntryAt(SettingsContext* ctx, int index) {
  // An index outside the list names nothing to delete.
  if (index < 0 || index >= StoredChapterCount(ctx)) return false;
  ChapterCache* cache = GetChapterCache(ctx);
  int max = GetChapterCapacity(ctx);
  if (!cache || index >= max) return false;
  size_t bytes = sizeof(ChapterEntry) * size_t(cache->capacity);
  auto* old = static_cast<ChapterEntry*>(AllocZeroed(bytes));
  if (!old) return false;
  std::memcpy(old, cache->entries, bytes);
  bool counted = false;
  // s reads the old list and t writes the new one; past the deleted place s is one ahead of t.
  // Deleting index 1 from A, B, C writes A and C, then an empty entry.
  for (int s = 0, t = 0; t < max; ++s) {
    if (s == index) continue;
    // The last place is cleared instead of copied, because s has reached max there. It also
    // guarantees an end mark, so the new length is always found.
    if (t < max - 1) cache->entries[t] = old[s];
    else cache->entries[t] = ChapterEntry{};
    // The first empty place is the new length, and the flag keeps later empty places from setting
    // it again.
    if (!counted && cache->entries[t].page == 0) {
      SetListLength(ctx, cache, t);
      counted = true;
    }
    ++t;
  }
  FreeZeroed(old);
  return true;
}

int ClearChapterEntries(SettingsContext* ctx) {
  ChapterCache* cache = GetChapterCache(ctx);
  int max = GetChapterCapacity(ctx);
  if (cache)
    for (int i = 0; i < max; ++i) cache->entries[i] = ChapterEntry{};
  // The count is set to 0 even when there is no cache.
  SetListLength(ctx, cache, 0);
  return 0;
}

int CompareChapterEntries(SettingsContext* ctx, const ChapterEntry* first, const ChapterEntry* second) {
  if (!first || !second) return 1;
  ChapterCache* cache = GetChapterCache(ctx);
  // The length comes from the current settings, not from the arrays passed in, so both must hold
  // at least that many entries. With a count of 0 they are equal.
  int count = std::min(StoredChapterCount(ctx), cache ? cache->capacity : 0);
  for (int i = 0; i < count; ++i) {
    const ChapterEntry &a = first[i], &b = second[i];
    if (a.page != b.page || a.tray != b.tray || a.kind != b.kind || a.print != b.print) return 1;
  }
  return 0;
}
