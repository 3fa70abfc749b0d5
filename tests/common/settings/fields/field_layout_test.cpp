// The field table and its symbols, checked as data: ids, positions inside the
// three blocks, kinds, storage classes, INI names, selectors and groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"

namespace {

// These tests check the field table and the symbol table as plain data. Both arrays are built at
// compile time by giving the .def rows a local macro that turns each one into a struct
// initializer. The tests then walk the arrays, or reach one row through RowOf, and compare ids,
// type words, offsets, storage classes, INI names, selectors and groups with values written out
// here. RowOf works by position, so its results mean something only while
// IdsAreSortedInTwoDenseRuns holds. Rows and symbols refer to each other by id, and the symbol
// tests follow that link both ways.
struct Row {
  uint32_t id;
  uint32_t symbolId;
  uint32_t type;
  uint32_t offset;
  uint32_t storageClass;
  const char16_t* section;
  const char16_t* key;
  uint32_t selector;
  uint32_t groups;
  const char16_t* name;
};

// Several symbols may carry the same fieldId. The row itself stores only one symbolId, and that
// one is its primary symbol.
struct Symbol {
  uint32_t symbolId;
  uint32_t fieldId;
  const char* name;
};

// A row without a name gets nullptr rather than an empty string, so tests can tell nameless rows
// apart by comparing the pointer.
#define ZOLP_FIELD_UNNAMED(id, symbolId, type, offset, storageClass, section, key, selector, groups) \
  {id, symbolId, type, offset, storageClass, section, key, selector, groups, nullptr},
// The name is stringized, and the empty u"" in front makes the joined literal UTF-16, as the
// char16_t pointer in Row requires.
#define ZOLP_FIELD(id, symbolId, type, offset, storageClass, section, key, selector, groups, name) \
  {id, symbolId, type, offset, storageClass, section, key, selector, groups, u"" #name},
// Alias rows expand to ordinary rows, so they take a place in the array and count towards
// kRowCount.
#define ZOLP_FIELD_ALIAS ZOLP_FIELD
constexpr Row kFieldRows[] = {
#include "settings/catalogue/fields.def"
};
#undef ZOLP_FIELD_ALIAS
#undef ZOLP_FIELD
#undef ZOLP_FIELD_UNNAMED

// The macro keeps the argument order of the .def row: symbol id first, then field id. Both are
// uint32_t, so swapping them would still compile.
#define ZOLP_SYMBOL(symbolId, fieldId, name) {symbolId, fieldId, name},
constexpr Symbol kSymbols[] = {
#include "settings/catalogue/field_symbols.def"
};
#undef ZOLP_SYMBOL

constexpr size_t kRowCount = sizeof(kFieldRows) / sizeof(kFieldRows[0]);
// Sizes in bytes, indexed by block number. Blocks are numbered from 1, so entry 0 is only a
// filler.
constexpr uint32_t kBlockSize[4] = {0, 1236, 5264, 4184};

// Row of a field id by the position rule of the two dense runs.
const Row& RowOf(uint32_t id) {
  // Id 1 is index 0, id 1599 is index 1598, id 10001 is index 1599 and id 10434 is index 2032. The
  // id is not checked here, so callers must pass one from 1 to 1599 or from 10001 to 10434.
  size_t index = id <= 1599 ? id - 1 : 1599 + (id - 10001);
  return kFieldRows[index];
}

// Null and empty both become an empty string. A comparison through this helper therefore cannot
// tell them apart, and a test that cares must also compare the pointers.
std::u16string U16(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }

bool IsBit(const Row& r) { return FieldTypeIsBit(r.type); }

// Searches by the row's symbolId, not by field id, so it finds the one symbol the row names even
// when more symbols point at the field. The result points into kSymbols, or is nullptr when no
// symbol has that id.
const Symbol* PrimarySymbol(const Row& r) {
  for (const Symbol& s : kSymbols)
    if (s.symbolId == r.symbolId) return &s;
  return nullptr;
}

// Ids of a list of inclusive ranges.
std::set<uint32_t> Ids(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
  // Both ends belong to the range: {743, 934} gives 192 ids. Being a set, it also absorbs
  // overlapping ranges.
  std::set<uint32_t> ids;
  for (auto [lo, hi] : ranges)
    for (uint32_t id = lo; id <= hi; ++id) ids.insert(id);
  return ids;
}

// The parameter is a plain function pointer, so a lambda passed here must not capture anything.
std::set<uint32_t> IdsWhere(bool (*pred)(const Row&)) {
  std::set<uint32_t> ids;
  for (const Row& r : kFieldRows)
    if (pred(r)) ids.insert(r.id);
  return ids;
}

TEST(FieldTable, IdsAreSortedInTwoDenseRuns) {
  // 1599 ids in the first run and 434 in the second make 2033. The check is an ASSERT because the
  // lines below index the array up to its last row.
  ASSERT_EQ(kRowCount, 2033u);
  for (size_t i = 0; i < kRowCount; ++i) {
    uint32_t want = i < 1599 ? uint32_t(i + 1) : uint32_t(10001 + (i - 1599));
    ASSERT_EQ(kFieldRows[i].id, want) << "row " << i;
  }
  EXPECT_EQ(kFieldRows[1599].id, 10001u);
  EXPECT_EQ(kFieldRows[kRowCount - 1].id, 10434u);
}

TEST(FieldTable, EveryFieldLiesInsideItsBlock) {
  for (const Row& r : kFieldRows) {
    uint32_t block = FieldTypeBlock(r.type);
    ASSERT_GE(block, 1u) << r.id;
    uint32_t size = FieldTypeSize(r.type);
    ASSERT_GT(size, 0u) << r.id;
    // The end is exclusive, so a field may finish exactly at the block size: field 1584 starts at
    // 5260, takes 4 bytes and ends at 5264.
    EXPECT_LE(r.offset + size, kBlockSize[block]) << r.id;
    // Bits 16 to 23 of the type word must stay zero. Block and kind sit above them, the size
    // below.
    EXPECT_EQ(r.type & 0x00FF0000u, 0u) << r.id;
    if (IsBit(r)) {
      EXPECT_TRUE(size == 1 || size == 2 || size == 4) << r.id;
      // Bit kinds start at 16, so kind minus 16 is the bit number: kind 40 is bit 24, which needs
      // a four-byte unit.
      EXPECT_LT(FieldTypeKind(r.type) - 16, size * 8) << r.id;
    }
    // Ids 1 to 742 belong to block 1, and 1494 to 1584 together with everything from 10001 to
    // block 2. What remains, 743 to 1493 and 1585 to 1599, is block 3.
    uint32_t want = r.id <= 742 ? 1 : (r.id >= 1494 && r.id <= 1584) || r.id >= 10001 ? 2
                                                                                      : 3;
    EXPECT_EQ(block, want) << r.id;
  }
}

TEST(FieldTable, BlocksEndWhereTheRecordSaysAndDevmodePartsKeepTheirBytes) {
  uint32_t end[4] = {};
  for (const Row& r : kFieldRows) {
    uint32_t block = FieldTypeBlock(r.type);
    // Keeps the highest end seen in each block, because rows need not be in offset order: field
    // 724 lies at 224, while field 35 lies at 368.
    end[block] = std::max(end[block], r.offset + FieldTypeSize(r.type));
  }
  EXPECT_EQ(end[1], 1236u);
  EXPECT_EQ(end[2], 5264u);
  EXPECT_EQ(end[3], 4184u);

  // The public members follow each other from 0 to 220.
  uint32_t next = 0;
  // Each offset must equal the sum of the sizes before it, so neither a gap nor an overlap gets
  // through. The last member, field 34, starts at 216 and takes 4 bytes, which gives 220.
  for (uint32_t id = 1; id <= 34; ++id) {
    EXPECT_EQ(RowOf(id).offset, next) << id;
    next += FieldTypeSize(RowOf(id).type);
  }
  EXPECT_EQ(next, 220u);
  // The private fields keep clear of the private header's fixed members.
  for (uint32_t id = 35; id <= 742; ++id) {
    const Row& r = RowOf(id);
    EXPECT_GE(r.offset, 224u) << id;
    EXPECT_LE(r.offset + FieldTypeSize(r.type), 1236u) << id;
    // True when the field touches any byte from 349 to 367. Both comparisons leave the borders
    // free: a field ending at 349 passes, and so does field 35, which starts at 368.
    bool inHeaderGap = r.offset + FieldTypeSize(r.type) > 349 && r.offset < 368;
    EXPECT_FALSE(inHeaderGap) << id;
  }
}

TEST(FieldTable, NoTwoFieldsShareABitOrAByteUnlessTheyShareAUnit) {
  // For each block and byte, the rows that cover the byte. A four-byte field is entered four
  // times, once under each of its bytes.
  std::vector<std::vector<const Row*>> owners[4];
  for (uint32_t b = 1; b <= 3; ++b) owners[b].resize(kBlockSize[b]);
  // The byte index is used unchecked, so this step needs every field to lie inside its block, as
  // EveryFieldLiesInsideItsBlock demands.
  for (const Row& r : kFieldRows)
    for (uint32_t i = 0; i < FieldTypeSize(r.type); ++i)
      owners[FieldTypeBlock(r.type)][r.offset + i].push_back(&r);

  // Overlapping pairs in which at least one field is not a bit. Pairs are stored with the smaller
  // id first, so two fields sharing several bytes still count once.
  std::set<std::pair<uint32_t, uint32_t>> mixed;
  for (uint32_t b = 1; b <= 3; ++b) {
    for (const auto& list : owners[b]) {
      for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
          const Row& x = *list[i];
          const Row& y = *list[j];
          // Two bits may share a byte only as members of the same unit, with equal offset and
          // size, and they must then be different bits. Since the kind includes the bit number,
          // unequal kinds prove that.
          if (IsBit(x) && IsBit(y)) {
            EXPECT_EQ(x.offset, y.offset) << x.id << " " << y.id;
            EXPECT_EQ(FieldTypeSize(x.type), FieldTypeSize(y.type)) << x.id << " " << y.id;
            EXPECT_NE(FieldTypeKind(x.type), FieldTypeKind(y.type)) << x.id << " " << y.id;
          } else {
            mixed.insert({std::min(x.id, y.id), std::max(x.id, y.id)});
          }
        }
      }
    }
  }
  // The one byte shared on purpose: the watermark position and its tiling bit.
  std::set<std::pair<uint32_t, uint32_t>> want = {{959, 960}};
  // Comparing the whole set fails on a new overlap and also when the expected one disappears.
  EXPECT_EQ(mixed, want);
  EXPECT_EQ(RowOf(959).offset, 1333u);
  EXPECT_EQ(RowOf(960).type, FT(3, K_BIT(6), 1));
  EXPECT_EQ(RowOf(960).offset, 1333u);
}

TEST(FieldTable, DataKindTotals) {
  std::map<uint32_t, int> count;
  // All bit kinds are counted together under 16, the first bit kind, instead of one entry for each
  // bit number.
  for (const Row& r : kFieldRows) ++count[IsBit(r) ? 16 : FieldTypeKind(r.type)];
  // The counts add up to 2033, the number of rows, so a row that changes kind moves two of them.
  std::map<uint32_t, int> want = {{K_S8, 35}, {K_S16, 87}, {K_I32, 1}, {K_U8, 151}, {K_U16, 156}, {K_U32, 140}, {K_PTEXT, 2}, {K_TEXT, 78}, {K_WTEXT, 2}, {16, 1381}};
  EXPECT_EQ(count, want);
  EXPECT_EQ(IdsWhere([](const Row& r) { return FieldTypeKind(r.type) == K_I32; }), Ids({{10289, 10289}}));
  EXPECT_EQ(IdsWhere([](const Row& r) { return FieldTypeKind(r.type) == K_PTEXT; }),
            Ids({{1145, 1146}}));
  EXPECT_EQ(IdsWhere([](const Row& r) { return FieldTypeKind(r.type) == K_WTEXT; }), Ids({{1, 1}, {20, 20}}));
  for (const Row& r : kFieldRows) {
    if (FieldTypeKind(r.type) == K_TEXT) {
      EXPECT_GE(FieldTypeSize(r.type), 8u) << r.id;
      EXPECT_LE(FieldTypeSize(r.type), 521u) << r.id;
    }
  }
}

TEST(FieldTable, StorageClassesAndTheUserSettingsKeys) {
  std::map<uint32_t, int> count;
  for (const Row& r : kFieldRows) ++count[r.storageClass];
  // 165, 1839 and 29 add up to 2033, so no row has a storage class other than 0, 1 or 2.
  EXPECT_EQ(count, (std::map<uint32_t, int>{{0, 165}, {1, 1839}, {2, 29}}));

  const std::map<uint32_t, const char16_t*> userIni = {
      {209, u"PrnMethod"}, {211, u"ACT_SECUREPRINT"}, {212, u"ACT_PROOFPRINT"}, {213, u"ACT_LOCALSTORAGEPRINT"}, {215, u"ACT_FILEMERGEPRINT"}, {216, u"ACT_REMOTEPRINT"}, {217, u"ACT_FORMOVERLAY"}, {218, u"ACT_PAUSEPRINT"}, {219, u"ACT_SAVEPRINT"}, {220, u"ACT_PRINTANDSAVE"}, {243, u"APIUseFlag"}, {348, u"FrontFunc"}, {607, u"SharedPrnData"}, {973, u"OverlayDataPath"}, {1014, u"ChapterMax"}, {1015, u"ChapterTrayMax"}, {1016, u"wdmChapterNum"}, {1017, u"wdmChapterUseTray1"}, {1018, u"wdmChapterUseTray2"}, {1019, u"wdmChapterUseTray3"}, {1020, u"wdmChapterTrayNum"}, {1021, u"wdmChapterPage"}, {1022, nullptr}, {1023, u"wdmChapterTray"}, {1024, u"wdmChapterPrint"}, {1190, u"ImageFormJob"}, {1191, u"ImageFormNumber"}, {1192, u"ImageFormName"}, {1193, u"ImageFormOrient"}};
  std::set<uint32_t> classTwo = IdsWhere([](const Row& r) { return r.storageClass == 2; });
  // Equal sizes, together with the loop below that finds class 2 on each listed id, prove that the
  // two sets of ids are the same.
  EXPECT_EQ(classTwo.size(), userIni.size());
  for (auto [id, key] : userIni) {
    const Row& r = RowOf(id);
    EXPECT_EQ(r.storageClass, 2u) << id;
    EXPECT_EQ(r.section, nullptr) << id;
    // Field 1022 is expected to have no key. U16 turns its null into an empty string, so it goes
    // through the same comparison as the others.
    EXPECT_EQ(U16(r.key), U16(key)) << id;
  }

  // The computed fields are never stored; among them exactly those with a symbol say so.
  int predicateSymbols = 0;
  for (uint32_t id = 743; id <= 934; ++id) {
    const Row& r = RowOf(id);
    // Field 839 has a symbol and is class 0; field 933 has none and is class 1.
    EXPECT_EQ(r.storageClass, r.symbolId ? 0u : 1u) << id;
    predicateSymbols += r.symbolId != 0;
  }
  EXPECT_EQ(predicateSymbols, 95);
  for (uint32_t id = 1585; id <= 1599; ++id) EXPECT_EQ(RowOf(id).storageClass, 0u) << id;
}

TEST(FieldTable, IniSectionsAndKeys) {
  const std::set<std::u16string> sections = {u"OPTION", u"BINNAME", u"TRAYFIELD", u"ORIENTATION",
                                             u"PAPERSIZE", u"MEDIATYPE", u"LOCK", u"PRINTLOG",
                                             u"COVER_MARK", u"ADVANCED", u"OTHER"};
  int withSection = 0, keyOnly = 0;
  std::set<std::u16string> seen;
  for (const Row& r : kFieldRows) {
    if (r.section) {
      ++withSection;
      seen.insert(r.section);
      EXPECT_NE(r.key, nullptr) << r.id;
      // Sections are expected only on block 2 fields, with field 203, the user code under
      // PRINTLOG, as the single exception.
      bool configuration = (r.id >= 1494 && r.id <= 1584) || r.id >= 10001 || r.id == 203;
      EXPECT_TRUE(configuration) << r.id;
    } else if (r.key) {
      ++keyOnly;
    }
  }
  EXPECT_EQ(withSection, 92);
  // Rows with a key but no section. 28 of them are the class 2 fields, all but 1022 of the 29; the
  // other 14 include 601 and 10425.
  EXPECT_EQ(keyOnly, 42);
  // Equality works both ways: a misspelled section in the table fails, and so does a listed
  // section that no row uses.
  EXPECT_EQ(seen, sections);
}

TEST(FieldTable, NamelessRowsAreTheComputedAndDialogScratchFields) {
  // Every other row, the environment bytes included, carries the name it is
  // known by in settings files and the default section.
  EXPECT_EQ(IdsWhere([](const Row& r) { return r.name == nullptr; }), Ids({{743, 934}, {1585, 1599}}));
  for (uint32_t id = 1585; id <= 1599; ++id) EXPECT_NE(RowOf(id).symbolId, 0u) << id;
}

TEST(FieldTable, SelectorTable) {
  // Field id to selector. A selector of 0 means none, and such rows are left out of the
  // comparison. A value may serve two fields, as 2 does for 98 and 99, and 12 for 1292 and 1493.
  const std::map<uint32_t, uint32_t> want = {{210, 1}, {98, 2}, {99, 2}, {1, 3}, {717, 5}, {1012, 6}, {1013, 7}, {96, 9}, {97, 10}, {69, 11}, {1292, 12}, {1493, 12}, {111, 13}};
  std::map<uint32_t, uint32_t> got;
  for (const Row& r : kFieldRows)
    if (r.selector) got[r.id] = r.selector;
  EXPECT_EQ(got, want);
}

TEST(FieldTable, MembershipGroups) {
  // A row is a member when its groups word overlaps group * 3. For a value with one bit set, that
  // mask covers the bit and its upper neighbour.
  auto in = [](uint32_t group) {
    std::set<uint32_t> ids;
    for (const Row& r : kFieldRows)
      if (r.groups & (group * 3)) ids.insert(r.id);
    return ids;
  };
  for (const Row& r : kFieldRows)
    EXPECT_EQ(r.groups & ~(G_PRESET | G_QUALITY | G_WATERMARK), 0u) << r.id;

  // Groups may overlap: field 118 is in both the preset and the watermark list, so membership is
  // tested by bits and not by equality.
  std::set<uint32_t> preset = Ids({{13, 13}, {53, 56}, {58, 58}, {60, 67}, {69, 69}, {79, 79}, {87, 103}, {108, 116}, {118, 118}, {120, 127}, {183, 184}, {187, 187}, {192, 193}, {201, 201}, {387, 387}, {389, 389}, {393, 393}, {404, 407}, {512, 520}, {522, 529}, {945, 946}, {1008, 1008}, {1016, 1024}, {1136, 1138}, {1140, 1140}});
  std::set<uint32_t> quality = Ids({{38, 39}, {68, 68}, {128, 129}, {135, 135}, {137, 139}, {152, 152}, {164, 165}, {167, 167}, {174, 175}, {179, 182}, {200, 200}, {444, 444}, {948, 948}, {987, 995}});
  std::set<uint32_t> watermark = Ids({{117, 118}, {949, 953}, {955, 972}, {1062, 1062}, {1127, 1127}});
  // The sizes check the hand-written ranges themselves, before the table is compared with them.
  EXPECT_EQ(preset.size(), 97u);
  EXPECT_EQ(quality.size(), 31u);
  EXPECT_EQ(watermark.size(), 27u);
  EXPECT_EQ(in(G_PRESET), preset);
  EXPECT_EQ(in(G_QUALITY), quality);
  EXPECT_EQ(in(G_WATERMARK), watermark);
}

TEST(FieldTable, PredicateFieldsAreBitsOfSixUnits) {
  for (uint32_t id = 743; id <= 934; ++id) {
    // Field 906 gives k = 163: bit 163 % 32 = 3 in unit 163 / 32 = 5, which starts at byte 20. The
    // 192 fields fill bytes 0 to 23 exactly.
    uint32_t k = id - 743;
    const Row& r = RowOf(id);
    EXPECT_EQ(r.type, FT(3, K_BIT(k % 32), 4)) << id;
    EXPECT_EQ(r.offset, 4 * (k / 32)) << id;
  }
}

TEST(FieldSymbols, NamesAndIdsAreUniqueAndPointAtFields) {
  std::set<std::string> names;
  std::set<uint32_t> ids;
  std::map<uint32_t, int> perField;
  for (const Symbol& s : kSymbols) {
    // insert reports false in second when the value is already there, so a duplicate fails at its
    // second appearance.
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    EXPECT_TRUE(ids.insert(s.symbolId).second) << s.symbolId;
    EXPECT_EQ(std::strncmp(s.name, "ZPD_", 4), 0) << s.name;
    // Below 5000, except saturation and the colour balance: they are named by
    // their controls' symbols.
    if (s.fieldId < kField_zdmSaturation || s.fieldId > kField_zdmColorBalanceB) {
      EXPECT_LT(s.symbolId, 5000u) << s.name;
    }
    EXPECT_FALSE(s.symbolId == 29 || s.symbolId == 30) << s.name;
    ASSERT_TRUE(s.fieldId <= 1599 || (s.fieldId >= 10001 && s.fieldId <= 10434)) << s.name;
    // The range check above lets 0 through, so the lower limit needs a check of its own.
    ASSERT_GE(s.fieldId, 1u) << s.name;
    ++perField[s.fieldId];
  }
  // A field's descriptor names its first symbol; further rows add to it.
  for (const Row& r : kFieldRows) {
    // A row without a symbol id must not be the target of any symbol either. count is used because
    // operator[] would add an entry.
    if (!r.symbolId) {
      EXPECT_EQ(perField.count(r.id), 0u) << r.id;
      continue;
    }
    const Symbol* s = PrimarySymbol(r);
    ASSERT_NE(s, nullptr) << r.id;
    // Closes the circle: the row names a symbol, and that symbol must name the same row.
    EXPECT_EQ(s->fieldId, r.id);
  }
  // Fields 725 to 742 use symbol ids 11 to 28 in order, ending just below the two ids refused
  // above.
  for (uint32_t id = 725; id <= 742; ++id) EXPECT_EQ(RowOf(id).symbolId, id - 714) << id;
  EXPECT_EQ(perField[13], 12);
  EXPECT_EQ(perField[89], 7);
  EXPECT_EQ(perField[936], 6);
  EXPECT_EQ(perField[10207], 4);
}

struct SpotCheck {
  uint32_t id;
  const char16_t* name;
  uint32_t type;
  uint32_t offset;
  uint32_t storageClass;
  const char16_t* section;
  const char16_t* key;
  const char* symbol;
};

TEST(FieldTable, SpotChecksAcrossTheBlocks) {
  // Some types are written as raw words to pin the encoding behind FT. 0x68000004 has block 1 in
  // the top two bits, kind 40 in the next six and size 4 at the bottom.
  const SpotCheck checks[] = {
      {1, u"dmDeviceName", 0x4B000040, 0, 1, nullptr, nullptr, "ZPD_DeviceName"},
      {8, u"dmPaperSize", FT(1, K_S16, 2), 78, 1, nullptr, nullptr, "ZPD_IDC_PRESET_CHOICE_PAPERSIZE"},
      {20, u"dmFormName", FT(1, K_WTEXT, 64), 102, 1, nullptr, nullptr, nullptr},
      {34, u"dmPanningHeight", FT(1, K_U32, 4), 216, 1, nullptr, nullptr, nullptr},
      {35, u"zdmMachineID", FT(1, K_U8, 1), 368, 1, nullptr, nullptr, nullptr},
      {58, u"zdmFuncSelectDuplex", FT(1, K_BIT(3), 4), 436, 1, nullptr, nullptr, "ZPD_IDC_EDIT_CHOICE_DUPLEX"},
      {79, u"zdmFuncSelectCopyProtect", 0x68000004, 436, 1, nullptr, nullptr,
       "ZPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT"},
      {203, u"zdmUserCode", FT(1, K_TEXT, 9), 606, 1, u"PRINTLOG", u"UserCode", "ZPD_IDC_USERCODE_EDIT_USERCODE"},
      {242, u"zdmDriverType", FT(1, K_U8, 1), 811, 1, nullptr, nullptr, "ZPD_DriverType"},
      {601, u"zdmPreviewPrint", FT(1, K_U8, 1), 1065, 1, nullptr, u"PreviewPrint", "ZPD_IDC_UTILITY_CHOICE_PREVIEW"},
      {724, u"zdmLiaset", FT(1, K_U32, 4), 224, 1, nullptr, nullptr, "ZPD_zdmLiaset"},
      {726, u"zdmCallSrc", FT(1, K_U8, 1), 1219, 1, nullptr, nullptr, "ZPD_zdmCallSrc"},
      {839, nullptr, FT(3, K_BIT(0), 4), 12, 0, nullptr, nullptr, "ZPD_PrintPaperOrient"},
      {906, nullptr, FT(3, K_BIT(3), 4), 20, 0, nullptr, nullptr, "ZPD_CustomMediaNotStaple"},
      {933, nullptr, FT(3, K_BIT(30), 4), 20, 1, nullptr, nullptr, nullptr},
      {935, u"wdmFreeSizeName", FT(3, K_TEXT, 33), 24, 0, nullptr, nullptr, "ZPD_IDC_FREESIZE_EDIT_NAME"},
      {973, u"wdmOvlPath", FT(3, K_TEXT, 521), 1384, 2, nullptr, u"OverlayDataPath", "ZPD_OverlayDataPath"},
      {1145, u"wdmJOBPassword", 0xC70000E5, 3110, 1, nullptr, nullptr, "ZPD_JOBPassword"},
      {1471, u"wdmJudgeHookCore010", FT(3, K_BIT(10), 4), 4012, 1, nullptr, nullptr, nullptr},
      {1497, u"wdmPrintPostTray4Name", FT(2, K_TEXT, 17), 911, 1, u"BINNAME", u"Tray4",
       "ZPD_IDC_PRINTPOST_EDIT_TRAYNAME4"},
      {1568, u"wdmCustomMedia16Name", FT(2, K_TEXT, 257), 4943, 1, nullptr, nullptr, nullptr},
      {1584, u"wdmMedia16NameCharSet", FT(2, K_U32, 4), 5260, 1, nullptr, nullptr, nullptr},
      {1599, nullptr, FT(3, K_S16, 2), 4182, 0, nullptr, nullptr, "ZPD_IDC_HIDDEN_FUNC"},
      {10012, u"zdmPrinterMemory", FT(2, K_U32, 4), 44, 1, u"OPTION", u"RAM", "ZPD_IDC_OPTION_CHOICE_TOTALRAM"},
      {10019, u"zdmSourceOptionTypeLCT2", FT(2, K_BIT(5), 4), 52, 1, u"TRAYFIELD", u"LCT2", "ZPD_OptionLCT2"},
      {10111, u"zdmTrayField0", FT(2, K_BIT(0), 4), 68, 1, u"TRAYFIELD", u"Tray1Field", "ZPD_Tray1Field"},
      {10198, u"zdmTray24Paper", FT(2, K_U16, 2), 122, 1, nullptr, nullptr, nullptr},
      {10276, u"zdmCoverDefTray", FT(2, K_S16, 2), 288, 1, u"COVER_MARK", u"CoverTray", "ZPD_CoverDefaultTray"},
      {10289, u"zdmTotalCounter", FT(2, K_I32, 4), 320, 1, nullptr, nullptr, nullptr},
      {10354, u"zdmPrnFuncAuthenticationMode", FT(2, K_BIT(0), 4), 332, 1, u"ADVANCED", u"AuthenticationMode",
       "ZPD_IDC_ADVANCED_CHOICE_AUTHENTICATION"},
      {10425, u"zdmLock000InfoBitResolution", 0x97000001, 340, 1, nullptr, u"LockResolution",
       "ZPD_IDC_LIMITATION_CHOICE_RESOLUTION"},
      {10434, u"zdmLockDstResolutionBoth", FT(2, K_U16, 2), 342, 1, nullptr, u"LockResolutionBoth",
       "ZPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION"},
  };
  for (const SpotCheck& c : checks) {
    const Row& r = RowOf(c.id);
    SCOPED_TRACE(c.id);
    // RowOf goes by position, so this confirms the right row was reached before its contents are
    // compared.
    EXPECT_EQ(r.id, c.id);
    EXPECT_EQ(U16(r.name), U16(c.name));
    // Needed beside the text comparison, because U16 makes a null name equal to an empty one.
    EXPECT_EQ(r.name == nullptr, c.name == nullptr);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.offset, c.offset);
    EXPECT_EQ(r.storageClass, c.storageClass);
    EXPECT_EQ(U16(r.section), U16(c.section));
    EXPECT_EQ(U16(r.key), U16(c.key));
    const Symbol* s = r.symbolId ? PrimarySymbol(r) : nullptr;
    EXPECT_EQ(std::string(s ? s->name : ""), std::string(c.symbol ? c.symbol : ""));
  }
}

// A bit field is bit n of a little-endian unit: its byte and mask inside the block.
TEST(FieldTable, BitFieldsAddressOneBitOfTheirUnit) {
  struct Case {
    uint32_t id;
    uint32_t byte;
    uint8_t mask;
  };
  const Case cases[] = {
      {58, 436, 0x08},     // bit 3 of the 32-bit unit at 436
      {79, 439, 0x01},     // bit 24 of the same unit: kind 40, in its fourth byte
      {86, 439, 0x80},     // bit 31
      {168, 577, 0x80},    // bit 15 of the 16-bit unit at 576
      {960, 1333, 0x40},   // bit 6 of the byte that also holds the watermark position
      {10425, 340, 0x80},  // bit 7 of a one-byte unit
  };
  for (const Case& c : cases) {
    const Row& r = RowOf(c.id);
    // The subtraction is unsigned, so a kind below 16 would wrap to a huge number and be stopped
    // by the ASSERT that follows.
    uint32_t bit = FieldTypeKind(r.type) - 16;
    ASSERT_LT(bit, FieldTypeSize(r.type) * 8) << c.id;
    // Field 79: bit 24 lies 24 / 8 = 3 bytes into the unit at 436, so in byte 439, and 24 % 8 = 0
    // gives mask 0x01.
    EXPECT_EQ(r.offset + bit / 8, c.byte) << c.id;
    EXPECT_EQ(1u << (bit % 8), c.mask) << c.id;
  }
}

}  // namespace
