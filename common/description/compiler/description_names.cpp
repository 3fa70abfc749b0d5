// Name resolution of the description compiler through the catalogue. The
// catalogue's lookups are linear; a description names thousands of symbols,
// values, pages and messages, so those tables are indexed once per process,
// keeping the catalogue's rule that the first row with a name wins.
#include "description/compiler/description_names.h"
#include <string_view>
#include "description/compiler/name_table.h"
#include "settings/fields/field_access.h"

namespace {

struct NameIndex {
  NameTable<const SymbolEntry*> symbols;
  NameTable<const ValueNameEntry*> values;
  NameTable<const PageRecord*> pages;
  NameTable<const MessageEntry*> messages;
};

template <typename Row>
void IndexRows(const CatalogueTable* table, NameTable<const Row*>& index) {
  const auto* rows = table ? static_cast<const Row*>(table->rows) : nullptr;
  for (int i = 0; rows && i < TableCount(table); ++i)
    if (rows[i].name) index.Insert(rows[i].name, &rows[i]);
}

template <typename Row>
const Row* FindIndexed(const NameTable<const Row*>& index, const char* name) {
  if (!name) return nullptr;
  const Row* const* found = index.Find(name);
  return found ? *found : nullptr;
}

const NameIndex& Index() {
  static const NameIndex index = [] {
    NameIndex built;
    const SettingsCatalogue* catalogue = GetSettingsCatalogue();
    IndexRows(catalogue->symbols, built.symbols);
    IndexRows(catalogue->valueNames1, built.values);
    IndexRows(catalogue->valueNames2, built.values);
    IndexRows(catalogue->pages, built.pages);
    IndexRows(catalogue->messages, built.messages);
    return built;
  }();
  return index;
}

}  // namespace

BOOL LookupDescriptionSymbol(const char* name, DescriptionSymbol* out) {
  const SymbolEntry* symbol = FindIndexed(Index().symbols, name);
  if (!symbol) return FALSE;
  out->fieldId = symbol->fieldId;
  out->symbolId = symbol->symbolId;
  return TRUE;
}

BOOL LookupDescriptionValue(const char* name, uint32_t* choiceId) {
  const ValueNameEntry* value = FindIndexed(Index().values, name);
  if (!value) return FALSE;
  *choiceId = value->choiceId;
  return TRUE;
}

BOOL LookupDescriptionPage(const char* name, uint16_t* pageId) {
  const PageRecord* page = FindIndexed(Index().pages, name);
  if (!page) return FALSE;
  *pageId = page->pageId;
  return TRUE;
}

BOOL LookupDescriptionControl(const char* name, uint16_t* controlId) {
  // FindControlBySymbolName, with the symbol found through the index.
  const SymbolEntry* symbol = FindIndexed(Index().symbols, name);
  if (!symbol) return FALSE;
  const ControlRecord* control = FindControlBySymbolId(nullptr, nullptr, symbol->symbolId);
  if (!control) return FALSE;
  *controlId = control->controlId;
  return TRUE;
}

BOOL LookupDescriptionMessage(const char* name, uint16_t* symbolId) {
  const MessageEntry* message = FindIndexed(Index().messages, name);
  if (!message) return FALSE;
  *symbolId = message->symbolId;
  return TRUE;
}
