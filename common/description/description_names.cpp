// Name resolution of the description compiler through the catalogue. The
// catalogue's lookups are linear; a description names thousands of symbols
// and values, so the two large tables are indexed once per process, keeping
// the catalogue's rule that the first row with a name wins.
#include <string_view>
#include <unordered_map>
#include "description/description_names.h"
#include "settings/field_access.h"

namespace {

struct NameIndex {
  std::unordered_map<std::string_view, const SymbolEntry*> symbols;
  std::unordered_map<std::string_view, const ValueNameEntry*> values;
};

const NameIndex& Index() {
  static const NameIndex index = [] {
    NameIndex built;
    const SettingsCatalogue* catalogue = GetSettingsCatalogue();
    const auto* symbols = static_cast<const SymbolEntry*>(catalogue->symbols->rows);
    for (int i = 0; i < TableCount(catalogue->symbols); ++i)
      if (symbols[i].name) built.symbols.emplace(symbols[i].name, &symbols[i]);
    for (const CatalogueTable* table : {catalogue->valueNames1, catalogue->valueNames2}) {
      const auto* rows = static_cast<const ValueNameEntry*>(table->rows);
      for (int i = 0; i < TableCount(table); ++i)
        if (rows[i].name) built.values.emplace(rows[i].name, &rows[i]);
    }
    return built;
  }();
  return index;
}

}  // namespace

BOOL LookupDescriptionSymbol(const char* name, DescriptionSymbol* out) {
  if (!name) return FALSE;
  auto found = Index().symbols.find(name);
  if (found == Index().symbols.end()) return FALSE;
  out->fieldId = found->second->fieldId;
  out->symbolId = found->second->symbolId;
  return TRUE;
}

BOOL LookupDescriptionValue(const char* name, uint32_t* choiceId) {
  if (!name) return FALSE;
  auto found = Index().values.find(name);
  if (found == Index().values.end()) return FALSE;
  *choiceId = found->second->choiceId;
  return TRUE;
}

BOOL LookupDescriptionPage(const char* name, uint16_t* pageId) {
  const PageRecord* page = name ? FindPageByName(nullptr, name) : nullptr;
  if (!page) return FALSE;
  *pageId = page->pageId;
  return TRUE;
}

BOOL LookupDescriptionControl(const char* name, uint16_t* controlId) {
  // FindControlBySymbolName, with the symbol found through the index.
  if (!name) return FALSE;
  auto found = Index().symbols.find(name);
  if (found == Index().symbols.end()) return FALSE;
  const ControlRecord* control = FindControlBySymbolId(nullptr, nullptr, found->second->symbolId);
  if (!control) return FALSE;
  *controlId = control->controlId;
  return TRUE;
}

BOOL LookupDescriptionMessage(const char* name, uint16_t* symbolId) {
  const MessageEntry* message = name ? FindMessageByName(nullptr, name) : nullptr;
  if (!message) return FALSE;
  *symbolId = message->symbolId;
  return TRUE;
}
