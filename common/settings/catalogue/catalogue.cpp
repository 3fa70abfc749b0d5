// The catalogue's tables, built from the table files beside this file.
#include "settings/catalogue/catalogue.h"
#include <array>
#include "settings/catalogue/control_extra_records.h"
#include "settings/context/context.h"
#include "settings/fields/field_ranges.h"

namespace {

// ---- Value maps: value_maps.def flattened into one item array and an index.
struct MapRow {
  uint8_t kind;  // 0 map start, 1 item, 2 list end, 3 a field that takes another's map
  // The meaning of a and b depends on kind: the field id for a map start, value and choice for an
  // item, borrowing field and lending field for kind 3. A list end uses neither.
  uint32_t a;
  uint32_t b;
};

constexpr MapRow kMapRows[] = {
#define ZOLP_VALUE_MAP(id) {0, uint32_t(id), 0},
#define ZOLP_VALUE_ITEM(v, c) {1, uint32_t(v), uint32_t(c)},
#define ZOLP_VALUE_END() {2, 0, 0},
#define ZOLP_VALUE_MAP_OF(id, from) {3, uint32_t(id), uint32_t(from)},
#include "settings/values/value_maps.def"
#undef ZOLP_VALUE_MAP
#undef ZOLP_VALUE_ITEM
#undef ZOLP_VALUE_END
#undef ZOLP_VALUE_MAP_OF
};

// List ends are counted with the items because each one takes a slot as its list's terminator. A
// map of three items therefore adds 4, while kinds 0 and 3 add nothing.
constexpr size_t CountMapItems() {
  size_t n = 0;
  for (const MapRow& r : kMapRows) n += r.kind == 1 || r.kind == 2;
  return n;
}

// The slots are filled for exactly the kinds that CountMapItems counts and ValueMapFor steps over.
// If the three disagreed, the array size or the map pointers would be off.
constexpr std::array<ValueMapItem, CountMapItems()> kMapItems = [] {
  std::array<ValueMapItem, CountMapItems()> items{};
  size_t n = 0;
  for (const MapRow& r : kMapRows) {
    if (r.kind == 1) items[n++] = {r.a, uint16_t(r.b), 0};
    else if (r.kind == 2) items[n++] = {0, 0, 0};
  }
  return items;
}();

// Finds a field's map by walking the rows while n counts the item slots passed so far. If the
// first map has two items and an end, the second map starts at n = 3. The first matching row wins,
// and a field without a row gets null.
constexpr const ValueMapItem* ValueMapFor(uint32_t fieldId) {
  size_t n = 0;
  for (const MapRow& r : kMapRows) {
    if (r.kind == 0 && r.a == fieldId) return &kMapItems[n];
    // The search for the lending field restarts at the top, so its map may stand before or after
    // this row. Two fields borrowing from each other would never resolve and would stop the build.
    if (r.kind == 3 && r.a == fieldId) return ValueMapFor(r.b);
    n += r.kind == 1 || r.kind == 2;
  }
  return nullptr;
}

// ---- Fields.
constexpr FieldDescriptor kFieldRows[] = {
#define ZOLP_FIELD_UNNAMED(id, symbolId, type, offset, storageClass, iniSection, iniKey, selector, groups) \
  {id, symbolId, type, offset, storageClass, iniSection, iniKey, ValueMapFor(id), selector, groups, nullptr},
#define ZOLP_FIELD(id, symbolId, type, offset, storageClass, iniSection, iniKey, selector, groups, name) \
  {id, symbolId, type, offset, storageClass, iniSection, iniKey, ValueMapFor(id), selector, groups, u"" #name},
#define ZOLP_FIELD_ALIAS ZOLP_FIELD
#include "settings/catalogue/fields.def"
#undef ZOLP_FIELD_ALIAS
#undef ZOLP_FIELD
#undef ZOLP_FIELD_UNNAMED
};
static_assert(std::size(kFieldRows) == kFieldRowCount);
// Index kFieldRunOneLast must already hold the first id of run two, as it does when run one starts
// with id 1 at index 0. This catches a row gained or lost before the boundary, but not two rows
// swapped inside a run.
static_assert(kFieldRows[kFieldRunOneLast].id == kFieldRunTwoFirst &&
              kFieldRows[kFieldRowCount - 1].id == kFieldRunTwoLast);

// The symbol of a field's descriptor, 0 when none.
constexpr uint16_t FIELD_SYMBOL(uint32_t fieldId) {
  for (const FieldDescriptor& f : kFieldRows)
    if (f.id == fieldId) return uint16_t(f.symbolId);
  return 0;
}

// ---- Symbols: those of the fields first, then the others.
constexpr SymbolEntry kSymbolRows[] = {
#define ZOLP_SYMBOL(symbolId, fieldId, name) {uint16_t(fieldId), uint16_t(symbolId), 0, name},
#include "settings/catalogue/field_symbols.def"
#include "settings/catalogue/symbols.def"
#undef ZOLP_SYMBOL
};

// ---- Value names. A row with a field and symbol 0 takes the field's symbol.
constexpr uint16_t ValueNameSymbol(uint32_t fieldId, uint32_t symbolId) {
  // An explicit symbol wins over the field's own, and a row with neither field nor symbol keeps 0.
  return symbolId != 0 || fieldId == 0 ? uint16_t(symbolId) : FIELD_SYMBOL(fieldId);
}

#define ZOLP_VALUE_NAME(fieldId, symbolId, choiceId, hasValue, name, value) \
  {uint16_t(fieldId), ValueNameSymbol(fieldId, symbolId), uint32_t(choiceId), hasValue, name, uint64_t(value)},
constexpr ValueNameEntry kValueNameRows1[] = {
#include "settings/values/value_names_1.def"
};
constexpr ValueNameEntry kValueNameRows2[] = {
#include "settings/values/value_names_2.def"
};
#undef ZOLP_VALUE_NAME

// ---- Messages.
constexpr MessageEntry kMessageRows[] = {
#define ZOLP_MESSAGE(symbolId, stringId, name) {uint16_t(symbolId), uint16_t(stringId), 0, 0, name, 0},
#include "settings/catalogue/messages.def"
#undef ZOLP_MESSAGE
};
static_assert(std::size(kMessageRows) == 62);

// The descriptor of the field a symbol names, null for a symbol without one.
constexpr const FieldDescriptor* FieldOfSymbol(uint16_t symbolId) {
  // The first row with the symbol decides, even when it names no field, and later duplicates are
  // not tried. As the field symbols stand first in the table, they take precedence.
  for (const SymbolEntry& s : kSymbolRows) {
    if (s.symbolId != symbolId) continue;
    for (const FieldDescriptor& f : kFieldRows)
      if (s.fieldId != 0 && f.id == s.fieldId) return &f;
    return nullptr;
  }
  return nullptr;
}

// ---- Pages and their controls. Contexts copy both; the catalogue's rows are
// never written. A row's field is the descriptor of its item's field until a
// context binds it to its own entry.
constexpr uint16_t kControlPageIds[] = {
#define ZOLP_CONTROL(pageId, symbolId, controlId, ...) uint16_t(pageId),
#include "settings/catalogue/controls.def"
#undef ZOLP_CONTROL
};

// These rows and kControlPageIds expand the same controls.def, so an index found in one is valid
// in the other. Members that belong to run time start as 0 or null here.
constinit ControlRecord kControlRows[] = {
#define ZOLP_CONTROL(pageId, symbolId, controlId, type, helpId, tooltip, info, linkedId, command, extra, flagWord, \
                     altInfo, switchField)                                                                         \
  {uint16_t(symbolId), uint16_t(controlId), kControlType_##type, 0, uint16_t(helpId), uint16_t(tooltip), uint16_t(info), int16_t(linkedId), uint16_t(command), {}, nullptr, {FieldOfSymbol(symbolId)}, nullptr, extra, uint32_t(flagWord), 0, 0, nullptr, 0, uint16_t(altInfo), uint16_t(switchField)},
#include "settings/catalogue/controls.def"
#undef ZOLP_CONTROL
};

// The array size comes back for a page without controls and is no usable index, so kPageRows tests
// ControlCount first.
constexpr size_t FirstControl(uint16_t pageId) {
  for (size_t i = 0; i < std::size(kControlPageIds); ++i)
    if (kControlPageIds[i] == pageId) return i;
  return std::size(kControlPageIds);
}

// A page is stored as a start and a length, so its rows must stand together in controls.def. With
// rows of pages 5, 5, 7, 5, page 5 would get start 0 and count 3, which takes in the row of page 7
// and misses its own last one.
constexpr uint16_t ControlCount(uint16_t pageId) {
  uint16_t n = 0;
  for (uint16_t p : kControlPageIds) n += p == pageId;
  return n;
}

PageRecord kPageRows[] = {
#define ZOLP_PAGE(pageId, symbolId, flags, name, helpTopicId)   \
  {uint16_t(pageId), uint16_t(symbolId), uint32_t(flags), name, \
   ControlCount(pageId) ? &kControlRows[FirstControl(pageId)] : nullptr, ControlCount(pageId), 0, helpTopicId, nullptr, 0, 0, 0},
#include "settings/catalogue/pages.def"
#undef ZOLP_PAGE
};
static_assert(std::size(kPageRows) == 80);

// ---- Model information.
constexpr ModelTableRow kModelRows[] = {
#define ZOLP_MODEL(name, capabilities) {name, 0, uint32_t(capabilities), 0},
#include "settings/catalogue/models.def"
#undef ZOLP_MODEL
};
static_assert(std::size(kModelRows) == 6);

// The cast only fits the rows into the untyped pointer all tables share; writing to a constant
// table through it is undefined. TableCount reads the count as a signed 16-bit number, so a table
// must stay below 32768 rows.
template <class T, size_t N>
CatalogueTable MakeTable(const T (&rows)[N]) {
  return {N, const_cast<T*>(rows)};
}

const CatalogueTable kModelTable = MakeTable(kModelRows);

// The values are positional and must follow the slot order of ModelInfo, where many neighbours
// share a type and a swap would still compile. The inner braces fill the array members: the
// thirteen public defaults take slots 11 to 23, which puts A4 in slot 24, in agreement with paper
// size 9 in slot 12.
const ModelInfo kModelInfo = {
    0x401,
    0x400,
    u"KQ5CE170.ini",
    u"ZA5ZE124.DLL",
    0x7F03,
    999,
    1,
    4,
    90,
    600,
    0,
    {1, 9, 0, 0, 100, 1, 7, 600, 1, 1, 600, 3, 0},
    u"A4",
    {1, 1, 1, 1},
    {1, 1000, 1, 999},
    0x76697270,
    0,
    330,
    109,
    1,
    {600, 600, 1, 1, 1, 1, 0, 16},
    32,
    u"01.00",
    u"01.00",
    u"US",
    "",
    u"KQ5CE172.ini",
    u"KQ00C140.dll",
    u"zolpexc.DLL",
    0,
    u"VT470d64.dll",
    "",
    u"7.72",
    330,
    {4250, 14408, 6992, 28346},
    u"KQINST.INI",
    &kModelTable,
    0x100000001ull,
    0x100000001ull,
};

// MakeTable is not constexpr, so these headers may be filled only while the module's static
// objects are initialised. A static initialiser in another source file must not count on their
// rows.
const CatalogueTable kFieldTable = MakeTable(kFieldRows);
const CatalogueTable kPageTable = MakeTable(kPageRows);
const CatalogueTable kSymbolTable = MakeTable(kSymbolRows);
const CatalogueTable kValueNameTable1 = MakeTable(kValueNameRows1);
const CatalogueTable kValueNameTable2 = MakeTable(kValueNameRows2);
const CatalogueTable kMessageTable = MakeTable(kMessageRows);
const ContextWorkArea kWorkAreaTemplate{};

// Positional as well, in the member order of SettingsCatalogue. The handles, the current page, the
// record, the option model and the resource modules have no value here and stay null or 0.
const SettingsCatalogue kCatalogue = {
    nullptr,
    nullptr,
    0,
    &kFieldTable,
    &kPageTable,
    &kSymbolTable,
    &kValueNameTable1,
    &kValueNameTable2,
    &kMessageTable,
    &kModelInfo,
    nullptr,
    nullptr,
    &kWorkAreaTemplate,
    nullptr,
    nullptr,
};

}  // namespace

// The result points to a static object, so it is never null and the caller must not free it.
const SettingsCatalogue* GetSettingsCatalogue() { return &kCatalogue; }
