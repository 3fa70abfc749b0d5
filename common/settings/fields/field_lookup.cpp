// Finding fields by id and symbol, and the catalogue lookups by symbol,
// value name, page, control and message.
#include <atomic>
#include <cstring>
#include "settings/fields/field_access.h"

namespace {

// Position of the last row of the first id run (1599 for this catalogue):
// computed on the first lookup of an id above 10000 and kept for the process.
// Every context has the same table, so racing threads compute the same number.
std::atomic<int> gFirstGap{0};

// Returns a 1-based position, not an index. If no gap is found, the whole table is one run and the
// result is its row count.
int FirstGapPosition(const FieldEntry* rows, int count) {
  int gap = gFirstGap.load(std::memory_order_relaxed);
  // Zero doubles as the mark for a number not worked out yet, so an empty table, whose result is
  // 0, is simply scanned again next time.
  if (gap != 0) return gap;
  gap = count;
  for (int pos = 2; pos <= count; ++pos) {
    // Compares the row at 1-based position pos with the one before it. With ids 1 to 1599 followed
    // by 10001, the test first holds at pos 1600 and the gap is 1599.
    if ((rows[pos - 1].id & 0xFFFF) != (rows[pos - 2].id & 0xFFFF) + 1) {
      gap = pos - 1;
      break;
    }
  }
  // Relaxed order is enough because the number stands alone: no other data is published through
  // it.
  gFirstGap.store(gap, std::memory_order_relaxed);
  return gap;
}

// Lookups pass 16-bit ids, so only the low 16 bits of the stored id take part in a comparison.
uint16_t RowId(const FieldEntry& row) { return uint16_t(row.id); }

// The search for a position outside the table: first, last, halving, then
// every row from the last to the first.
FieldEntry* SearchById(FieldEntry* rows, int count, uint16_t id) {
  if (count <= 0) return nullptr;
  if (RowId(rows[0]) == id) return &rows[0];
  if (RowId(rows[count - 1]) == id) return &rows[count - 1];
  int lo = 0, hi = count - 1;
  // Both ends have been compared already, so lo and hi stay on rows known not to match, and the
  // loop can stop once they are neighbours. Halving finds an id reliably only where the rows
  // ascend.
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if (RowId(rows[mid]) == id) return &rows[mid];
    if (RowId(rows[mid]) < id) lo = mid;
    else hi = mid;
  }
  // Catches a row that halving missed because the ids around it are out of order. An id that is
  // absent costs a full pass over the table.
  for (int i = count - 1; i >= 0; --i)
    if (RowId(rows[i]) == id) return &rows[i];
  return nullptr;
}

// The cast is unchecked: the caller must name the row type that the table really holds.
template <class Row>
const Row* Rows(const CatalogueTable* table) {
  return table ? static_cast<const Row*>(table->rows) : nullptr;
}

// A null name matches nothing, not even another null, so rows without a name are passed over.
bool SameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Without a context the shared catalogue answers, so pages can be looked up before a context
// exists.
const CatalogueTable* PagesOf(const SettingsContext* ctx) {
  return ctx ? ctx->pages : GetSettingsCatalogue()->pages;
}

const CatalogueTable* MessagesOf(const SettingsContext* ctx) {
  return ctx ? ctx->messages : GetSettingsCatalogue()->messages;
}

// A given page limits the search to that page, with no fallback to the others. A null page
// searches all of them in table order, and the first match wins.
template <class Match>
ControlRecord* FindControl(const SettingsContext* ctx, const PageRecord* page, Match match) {
  auto inPage = [&](const PageRecord* p) -> ControlRecord* {
    for (int i = 0; i < p->controlCount; ++i)
      if (p->controls && match(p->controls[i])) return &p->controls[i];
    return nullptr;
  };
  if (page) return inPage(page);
  const CatalogueTable* pages = PagesOf(ctx);
  const PageRecord* rows = Rows<PageRecord>(pages);
  for (int i = 0; rows && i < TableCount(pages); ++i)
    if (ControlRecord* found = inPage(&rows[i])) return found;
  return nullptr;
}

}  // namespace

// Turns the id straight into a row position, which relies on the table being two dense runs with
// the second right after the first. Id 10001 gives 10001 - 10000 + 1599 = 1600, the row at index
// 1599, and id 10434 gives 2033, the last row. Adding or removing a row inside a run shifts this
// mapping.
FieldEntry* FindFieldDescriptor(const SettingsContext* ctx, uint16_t id) {
  if (!ctx || !ctx->fields || !ctx->fields->rows) return nullptr;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  int count = TableCount(ctx->fields);
  int position = id;
  if (id > 10000) position = id - 10000 + FirstGapPosition(rows, count);
  // Only id 0 gets here with position 0, and it would index the row before the table.
  if (position == 0) return nullptr;
  // Ids between the runs and past the second one, such as 5000 or 10435, give a position beyond
  // the 2033 rows and take the slow search.
  FieldEntry* found = position <= count ? &rows[position - 1] : SearchById(rows, count, id);
  // The direct index lands on a row of the other run for ids outside the two
  // runs (1600 to 2033 land on 10001 to 10434): only the row of the id counts.
  if (found && RowId(*found) != id) return nullptr;
  return found;
}

// The field rows' own symbol ids come first; the symbol table's field id is used only when no row
// carries the symbol. Zero is refused at the start so that it cannot match a row whose symbol id
// is 0.
FieldEntry* FindFieldBySymbolId(const SettingsContext* ctx, uint16_t symbolId) {
  if (!ctx || !ctx->fields || symbolId == 0) return nullptr;
  FieldEntry* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0; rows && i < TableCount(ctx->fields); ++i)
    if (uint16_t(rows[i].symbolId) == symbolId) return &rows[i];
  const SymbolEntry* symbol = FindSymbolById(symbolId);
  if (!symbol || symbol->fieldId == 0) return nullptr;
  return FindFieldDescriptor(ctx, symbol->fieldId);
}

// The key is not copied: the pointer leads into the catalogue data of the field. Null means either
// an unknown field or one without extra data.
const WCHAR* GetFieldIniKey(const SettingsContext* ctx, uint16_t id) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  return entry && entry->extra ? entry->extra->name : nullptr;
}

// Symbols come from the shared catalogue, whichever context the caller works with.
const SymbolEntry* FindSymbolById(uint16_t symbolId) {
  const CatalogueTable* table = GetSettingsCatalogue()->symbols;
  const SymbolEntry* rows = Rows<SymbolEntry>(table);
  for (int i = 0; i < TableCount(table); ++i)
    if (rows[i].symbolId == symbolId) return &rows[i];
  return nullptr;
}

const SymbolEntry* FindSymbolByName(const char* name) {
  const CatalogueTable* table = GetSettingsCatalogue()->symbols;
  const SymbolEntry* rows = Rows<SymbolEntry>(table);
  for (int i = 0; name && i < TableCount(table); ++i)
    if (SameName(rows[i].name, name)) return &rows[i];
  return nullptr;
}

// Both ids must match in the same row. The first table is searched to its end before the second,
// so it wins when both hold the pair.
const ValueNameEntry* FindValueName(uint16_t fieldId, uint32_t choiceId) {
  for (const CatalogueTable* table : {GetSettingsCatalogue()->valueNames1, GetSettingsCatalogue()->valueNames2}) {
    const ValueNameEntry* rows = Rows<ValueNameEntry>(table);
    for (int i = 0; i < TableCount(table); ++i)
      if (rows[i].fieldId == fieldId && rows[i].choiceId == choiceId) return &rows[i];
  }
  return nullptr;
}

// The field is not part of the match: a name used by several fields yields its first row, and the
// caller has to check the row's fieldId.
const ValueNameEntry* FindValueByName(const char* name) {
  for (const CatalogueTable* table : {GetSettingsCatalogue()->valueNames1, GetSettingsCatalogue()->valueNames2}) {
    const ValueNameEntry* rows = Rows<ValueNameEntry>(table);
    for (int i = 0; name && i < TableCount(table); ++i)
      if (SameName(rows[i].name, name)) return &rows[i];
  }
  return nullptr;
}

// Returns the row itself, writable, so a change made through it is seen by later users of the same
// table.
PageRecord* FindPageById(const SettingsContext* ctx, uint16_t pageId) {
  const CatalogueTable* pages = PagesOf(ctx);
  PageRecord* rows = pages ? static_cast<PageRecord*>(pages->rows) : nullptr;
  for (int i = 0; rows && i < TableCount(pages); ++i)
    if (rows[i].pageId == pageId) return &rows[i];
  return nullptr;
}

const PageRecord* FindPageByName(const SettingsContext* ctx, const char* name) {
  const CatalogueTable* pages = PagesOf(ctx);
  const PageRecord* rows = Rows<PageRecord>(pages);
  for (int i = 0; rows && name && i < TableCount(pages); ++i)
    if (SameName(rows[i].name, name)) return &rows[i];
  return nullptr;
}

// The index counts from 0. The control is writable even though the page is const.
ControlRecord* GetPageControl(const PageRecord* page, int index) {
  if (!page || !page->controls || index < 0 || index >= page->controlCount) return nullptr;
  return &page->controls[index];
}

ControlRecord* FindControlByControlId(const SettingsContext* ctx, const PageRecord* page, uint16_t controlId) {
  return FindControl(ctx, page, [&](const ControlRecord& c) { return c.controlId == controlId; });
}

ControlRecord* FindControlBySymbolId(const SettingsContext* ctx, const PageRecord* page, uint16_t symbolId) {
  return FindControl(ctx, page, [&](const ControlRecord& c) { return c.symbolId == symbolId; });
}

// Resolves the name to a symbol id first, so a null or unknown name ends here without searching
// any page.
ControlRecord* FindControlBySymbolName(const SettingsContext* ctx, const PageRecord* page, const char* name) {
  const SymbolEntry* symbol = FindSymbolByName(name);
  return symbol ? FindControlBySymbolId(ctx, page, symbol->symbolId) : nullptr;
}

int GetMessageCount(const SettingsContext* ctx) { return TableCount(MessagesOf(ctx)); }

// Valid indexes run from 0 to GetMessageCount - 1 for the same context; others give null.
const MessageEntry* GetMessageEntry(const SettingsContext* ctx, int index) {
  const CatalogueTable* table = MessagesOf(ctx);
  if (index < 0 || index >= TableCount(table)) return nullptr;
  return &Rows<MessageEntry>(table)[index];
}

const MessageEntry* FindMessageBySymbolId(const SettingsContext* ctx, uint16_t symbolId) {
  const CatalogueTable* table = MessagesOf(ctx);
  const MessageEntry* rows = Rows<MessageEntry>(table);
  for (int i = 0; rows && i < TableCount(table); ++i)
    if (rows[i].symbolId == symbolId) return &rows[i];
  return nullptr;
}

const MessageEntry* FindMessageByName(const SettingsContext* ctx, const char* name) {
  const CatalogueTable* table = MessagesOf(ctx);
  const MessageEntry* rows = Rows<MessageEntry>(table);
  for (int i = 0; rows && name && i < TableCount(table); ++i)
    if (SameName(rows[i].name, name)) return &rows[i];
  return nullptr;
}

// Value 0 means metric. A missing context or field also reads as 0, so metric is the answer then
// too.
int IsMetricDisplayUnit(const SettingsContext* ctx) { return GetOptionValue(ctx, kField_zdmDspUnit) == 0 ? 1 : 0; }
