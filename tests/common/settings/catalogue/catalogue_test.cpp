// The catalogue's tables: shape, model constants and the consistency of the
// vocabulary (maps, value names, symbols, messages, pages).
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// The table's rows are untyped and the cast is unchecked: the caller must name the row type that
// belongs to the table, or the rows are read with the wrong stride.
template <class Row>
const Row* RowsOf(const CatalogueTable* t) { return static_cast<const Row*>(t->rows); }

// Other code and tests index rows by id - 1, which holds only for the first run. Position 1600 has
// id 10001 and position 2033 has id 10434.
TEST(Catalogue, FieldTableHasTwoDenseRuns) {
  const CatalogueTable* t = GetSettingsCatalogue()->fields;
  // Fatal on purpose, since the loops below read up to row 2033.
  ASSERT_EQ(TableCount(t), 2033);
  const FieldDescriptor* rows = RowsOf<FieldDescriptor>(t);
  for (int pos = 1; pos <= 1599; ++pos) ASSERT_EQ(rows[pos - 1].id, uint64_t(pos));
  for (int pos = 1600; pos <= 2033; ++pos) ASSERT_EQ(rows[pos - 1].id, uint64_t(10001 + pos - 1600));
}

// The generated id names and the catalogue's names come from one table: a few rows
// by name, and the count of named rows, so the header cannot drift from it.
TEST(Catalogue, GeneratedFieldIdsAgreeWithTheCatalogue) {
  const CatalogueTable* t = GetSettingsCatalogue()->fields;
  const FieldDescriptor* rows = RowsOf<FieldDescriptor>(t);
  // Searches by id, because ids from 10001 on do not match their position. An unnamed row gives an
  // empty string and an unknown id gives "?", so the two can be told apart.
  auto nameOf = [&](uint16_t id) {
    for (size_t i = 0; i < size_t(TableCount(t)); ++i)
      if (rows[i].id == id) return rows[i].name ? std::u16string(rows[i].name) : std::u16string();
    return std::u16string(u"?");
  };
  EXPECT_EQ(nameOf(kField_dmDeviceName), u"dmDeviceName");
  EXPECT_EQ(nameOf(kField_dmOrientation), u"dmOrientation");
  // Pins the numbers themselves, so ids that shift together with the table are noticed too.
  EXPECT_EQ(uint16_t(kField_dmOrientation), 7);
  EXPECT_EQ(uint16_t(kField_zdmPBindNotCutNotCutFore), 711);
  EXPECT_EQ(nameOf(kField_zdmPBindNotCutNotCutFore), u"zdmPBindNotCutNotCutFore");
  std::set<std::u16string> names;
  size_t named = 0;
  for (size_t i = 0; i < size_t(TableCount(t)); ++i)
    if (rows[i].name) {
      // Counts rows, while the set counts distinct names; the two differ where a name is repeated.
      ++named;
      names.insert(rows[i].name);
    }
  EXPECT_EQ(uint32_t(TableCount(t)), kFieldRowCount);
  EXPECT_EQ(named, kFieldNamedRowCount);
  // Six rows, 711 to 716, share one name and add one member to the set, so it is 6 - 1 = 5 short
  // of the row count.
  EXPECT_EQ(names.size(), kFieldNamedRowCount - 5);  // 712 to 716 repeat 711's name
}

// In these words the top two bits give the block, the next six the kind and the low part the size.
// 0x4B is 01 001011, so block 1 and kind 11, and 0x40 is size 64.
TEST(Catalogue, TypeWordsDecode) {
  struct Case {
    uint32_t type;
    uint32_t block, kind, size;
  };
  for (const Case& c : {Case{0x4B000040, 1, 11, 64}, Case{0xC70000E5, 3, 7, 229}, Case{0x97000001, 2, 23, 1}}) {
    EXPECT_EQ(FieldTypeBlock(c.type), c.block);
    EXPECT_EQ(FieldTypeKind(c.type), c.kind);
    EXPECT_EQ(FieldTypeSize(c.type), c.size);
  }
  // Bit kinds start at 16, so kind 23 is bit 23 - 16 = 7.
  EXPECT_TRUE(FieldTypeIsBit(0x97000001));  // bit 7 of a 1-byte unit
}

TEST(Catalogue, TablesHaveTheirShape) {
  const SettingsCatalogue* cat = GetSettingsCatalogue();
  EXPECT_EQ(TableCount(cat->messages), 62);
  // The catalogue is shared and belongs to no printer: printer, record and option model are null
  // here, and only the work area is present.
  EXPECT_EQ(cat->printer, nullptr);
  EXPECT_EQ(cat->record, nullptr);
  EXPECT_EQ(cat->optionModel, nullptr);
  ASSERT_NE(cat->workArea, nullptr);
  const PageRecord* pages = RowsOf<PageRecord>(cat->pages);
  // Controls per page, in the order of the page ids 1001 to 1004.
  const int counts[] = {42, 54, 45, 32};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pages[i].pageId, 1001 + i);
    EXPECT_EQ(pages[i].controlCount, counts[i]);
  }
  EXPECT_STREQ(pages[0].name, "ZPD_IDD_PRESET");
  EXPECT_EQ(pages[0].controls[0].controlId, 2001);
  const FieldDescriptor* fields = RowsOf<FieldDescriptor>(cat->fields);
  // Field 37 sits at row 36 because it is in the first dense run. The control and the field must
  // carry the same symbol id, as that is what ties them together; the cast brings the field's id
  // to the control's width.
  EXPECT_EQ(pages[0].controls[0].symbolId, uint16_t(fields[37 - 1].symbolId));  // zdmPresetNo
}

// These constants appear in stored data, so a change affects what is recognised: 330 is the
// ZstVersion written to settings files, and 109 and 1 are the machine id and driver type in a
// stored DEVMODE.
TEST(Catalogue, ModelInfoHoldsTheModelConstants) {
  const ModelInfo* m = GetSettingsCatalogue()->modelInfo;
  EXPECT_EQ(m->devmodeSpecVersion, 0x401u);
  EXPECT_EQ(m->privateTag, 0x76697270u);
  EXPECT_EQ(m->privateVersion, 330u);
  EXPECT_EQ(m->modelCode, 109u);
  EXPECT_EQ(m->driverType, 1u);
  EXPECT_EQ(m->publicDefaults[1], 9u);  // dmPaperSize
  EXPECT_EQ(std::u16string(m->descriptionVersion), u"7.72");
  EXPECT_EQ(std::u16string(m->defaultDriverName), u"US");
  EXPECT_EQ(m->customPaperLimits[3], 28346u);
  // Fatal, because the loop below reads six rows.
  ASSERT_EQ(TableCount(m->modelTable), 6);
  const ModelTableRow* models = RowsOf<ModelTableRow>(m->modelTable);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(models[i].capabilities, 1u);
}

TEST(Catalogue, NamedSymbolsAndValueNames) {
  EXPECT_EQ(FindSymbolByName("ZPD_ConvertDevmode")->symbolId, 29);
  EXPECT_EQ(FindSymbolByName("ZPD_ConditionOption")->symbolId, 30);
  // A symbol need not stand for a field; 0 in fieldId marks one that does not, and no row of the
  // field table has id 0.
  EXPECT_EQ(FindSymbolById(30)->fieldId, 0);
  EXPECT_EQ(FindSymbolByName("zpd_conditionoption"), nullptr);  // names compare exactly
  // The key is a field id together with a choice id. The choice (0x1FA) and the value it stands
  // for (37) are different numbers and must not be mixed up.
  const ValueNameEntry* monarch = FindValueName(8, 0x1FA);
  ASSERT_NE(monarch, nullptr);
  EXPECT_STREQ(monarch->name, "IDS_PAPERSIZE_MONARCH");
  EXPECT_EQ(monarch->value, 37u);
  EXPECT_EQ(FindValueByName("ZDMLIASET_LTPASS")->value, 3u);
  EXPECT_EQ(FindValueByName("BF_zdmMachineID")->choiceId, 10000u);
  // hasValue separates a name that carries no value from one whose value is 0.
  EXPECT_EQ(FindValueByName("Opt_HDD")->hasValue, 0u);
  EXPECT_EQ(FindValueByName("BF_zdmTrayOrient_12")->fieldId, 1047);  // from the second table
  EXPECT_EQ(FindValueByName("NO_SUCH_NAME"), nullptr);
}

// A lookup by id returns a single symbol, so a duplicate id would hide one of the two.
TEST(Catalogue, SymbolIdsAreUniqueAndMessagesHaveSymbols) {
  const CatalogueTable* t = GetSettingsCatalogue()->symbols;
  std::set<int> ids;
  // insert().second is false for an id already in the set, and the name printed is that of the
  // later row.
  for (int i = 0; i < TableCount(t); ++i) EXPECT_TRUE(ids.insert(RowsOf<SymbolEntry>(t)[i].symbolId).second)
                                              << RowsOf<SymbolEntry>(t)[i].name;
  // The null argument asks for messages without a settings context.
  for (int i = 0; i < GetMessageCount(nullptr); ++i) {
    const MessageEntry* m = GetMessageEntry(nullptr, i);
    const SymbolEntry* s = FindSymbolById(m->symbolId);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, m->name);
    // Compares addresses, not texts: if two messages shared a name, the lookup would return one
    // entry for both and this would fail for the other.
    EXPECT_EQ(FindMessageByName(nullptr, m->name), m);
  }
}

// The colour adjustments each have a symbol, the edit's, that a description
// names them by; the slider beside each edit names the same field.
TEST(Catalogue, ColourAdjustmentsHaveTheirSymbols) {
  struct Case {
    uint16_t field;
    const char* edit;
    const char* slider;
  } cases[] = {
      {kField_zdmBrightness, "ZPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS", "ZPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS"},
      {kField_zdmContrast, "ZPD_IDC_USER_QUALITY_EDIT_CONTRAST", "ZPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST"},
      {kField_zdmSaturation, "ZPD_IDC_USER_QUALITY_EDIT_SATURATION", "ZPD_IDC_USER_QUALITY_SCROLLBAR_SATURATION"},
      {kField_zdmColorBalanceR, "ZPD_IDC_USER_QUALITY_EDIT_COLORBALANCER",
       "ZPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER"},
      {kField_zdmColorBalanceG, "ZPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG",
       "ZPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG"},
      {kField_zdmColorBalanceB, "ZPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB",
       "ZPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // Ids up to 1599 sit at their own row.
    const FieldDescriptor& field = RowsOf<FieldDescriptor>(GetSettingsCatalogue()->fields)[c.field - 1];
    ASSERT_EQ(field.id, c.field);
    // The field's own symbol id leads to the edit alone; the slider is reached only by its name.
    const SymbolEntry* own = FindSymbolById(uint16_t(field.symbolId));
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->name, c.edit);
    // The relation is many to one: both names lead to the field, though the field names just one
    // of them.
    for (const char* name : {c.edit, c.slider}) {
      const SymbolEntry* symbol = FindSymbolByName(name);
      ASSERT_NE(symbol, nullptr) << name;
      EXPECT_EQ(symbol->fieldId, c.field) << name;
    }
  }
}

// Every choice a value map offers has a value name of its field (of the
// first field that has the map, where fields share one).
TEST(Catalogue, EveryMappedChoiceHasAValueName) {
  const CatalogueTable* t = GetSettingsCatalogue()->fields;
  const FieldDescriptor* rows = RowsOf<FieldDescriptor>(t);
  // Counts fields that have a map, not distinct maps, so a map shared by two fields is walked and
  // counted twice.
  int maps = 0;
  for (int i = 0; i < TableCount(t); ++i) {
    if (!rows[i].valueMap) continue;
    ++maps;
    // Finds the first row with the same map pointer, whose id the value names are filed under. The
    // search needs no bound, because row i itself matches at the latest.
    int owner = 0;
    while (rows[owner].valueMap != rows[i].valueMap) ++owner;
    uint16_t id = uint16_t(rows[owner].id);
    // These four fields have two lists back to back, each ended by an item with choice 0. For any
    // other field a second round would read past its map.
    int lists = (id == 92 || id == 94 || id == 120 || id == 121) ? 2 : 1;
    const ValueMapItem* item = rows[i].valueMap;
    // The ++item here steps over the terminator between two lists; without it the second list
    // would look empty.
    for (int l = 0; l < lists; ++l, ++item) {
      for (; item->choice != 0; ++item) {
        // Such an item holds a place in the list without being selectable, so it needs no value
        // name.
        if (item->choice == kChoiceNotOffered) continue;
        const ValueNameEntry* name = FindValueName(id, item->choice);
        ASSERT_NE(name, nullptr) << "field " << id << " choice " << item->choice;
        EXPECT_EQ(name->value, item->value);
      }
    }
  }
  // Keeps the test from passing on a table whose maps were lost, when the loop would check
  // nothing.
  EXPECT_GE(maps, 6);
}

TEST(Catalogue, NupTypeHasFortyThreeItemsPerList) {
  const FieldDescriptor& nup = RowsOf<FieldDescriptor>(GetSettingsCatalogue()->fields)[92 - 1];
  // Two lists of 43 items, each with its terminator, take 88 items in a row; a miscounted first
  // list would shift the start of the second.
  const ValueMapItem* item = nup.valueMap;
  ASSERT_NE(item, nullptr);
  for (int list = 0; list < 2; ++list) {
    int n = 0;
    for (; item->choice != 0; ++item) ++n;
    // Moves past the terminator to the start of the next list.
    ++item;
    EXPECT_EQ(n, 43);
  }
}

TEST(Catalogue, SizeFunctions) {
  EXPECT_EQ(GetPublicDevmodeSize(), 220u);
  EXPECT_EQ(GetPrivateDevmodeSize(), 1016u);
  // The sum of the two parts above: 220 + 1016 = 1236.
  EXPECT_EQ(GetDevmodeSize(), 1236u);
  EXPECT_EQ(GetBlockBSize(), 5264u);
  EXPECT_EQ(GetBlockCSize(), 4184u);
  // The record is the DEVMODE followed by nothing but the two blocks' worth of bytes: 1236 + 5264
  // + 4184 = 10684, so it has no padding in its size.
  EXPECT_EQ(GetSettingsRecordSize(), 10684u);
}

}  // namespace
