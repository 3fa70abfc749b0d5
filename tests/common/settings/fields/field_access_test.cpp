// Field access: lookup by id, typed reads and writes, write side effects,
// value-map lists and text fields.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "bare_context.h"
#include "settings/fields/field_access.h"

namespace {

// Follows a field value from its id to its bytes and back. FindFieldDescriptor turns an id into
// the context's own entry, the entry's type and offset lead to an address in the record, and the
// read and write functions convert by kind and size. A write has side effects that the tests
// watch: the entry's changed bits, the dirty mark, the update flags and, for one field, a second
// write. Choices form a layer above, translating stored values through lists that can depend on
// the orientation. Most tests use Define to lay out the fields they need; the last one uses the
// real rows.
TEST(FindFieldDescriptor, FindsOnlyTheIdsOfTheTwoRuns) {
  BareContext c;
  struct Case {
    uint16_t id;
    int position;
  };  // position 0: nothing
  // Ids 1 to 1599 stand at the position of the same number, and 10001 to 10434 follow at id minus
  // 8401, so 10434 is position 2033. The numbers 1600 and 2033 are positions but not ids, so they
  // find nothing.
  const Case cases[] = {{1, 1}, {35, 35}, {1599, 1599}, {10001, 1600}, {10434, 2033}, {0, 0}, {1600, 0}, {2033, 0}, {10000, 0}, {10435, 0}, {65535, 0}};
  FieldEntry* rows = static_cast<FieldEntry*>(c.get()->fields->rows);
  for (const Case& k : cases) {
    FieldEntry* e = FindFieldDescriptor(c.get(), k.id);
    if (k.position == 0) {
      EXPECT_EQ(e, nullptr) << k.id;
    } else {
      EXPECT_EQ(e, &rows[k.position - 1]) << k.id;
    }
  }
  EXPECT_EQ(FindFieldDescriptor(nullptr, 1), nullptr);
}

TEST(FieldAccess, MissingFieldsReadZeroAndIgnoreWrites) {
  BareContext c;
  EXPECT_EQ(GetOptionValue(c.get(), 1600), 0u);
  EXPECT_EQ(SetOptionValue(c.get(), 1600, 5), 0u);
  EXPECT_EQ(c.get()->workArea->dirty, 0u);
  FieldEntry* e = c.Define(40, 0, 300);  // block 0: no storage
  EXPECT_EQ(GetFieldAddress(c.get(), e), nullptr);
  // Without storage the write returns 0 and leaves the entry unmarked, so a field that was not
  // stored does not look changed.
  EXPECT_EQ(SetFieldValue(c.get(), e, 1), 0u);
  EXPECT_EQ(e->state & 3, 0u);
}

TEST(FieldAccess, SignedAndUnsignedReads) {
  BareContext c;
  struct Case {
    uint32_t kind, size;
    uint64_t written, read;
  };
  // Signed kinds are extended to 32 bits and not to 64: 0xFF in a signed byte reads 0xFFFFFFFF.
  // Writes keep only the field's size, so 0x12345 in two bytes reads 0x2345.
  const Case cases[] = {{K_S8, 1, 0xFF, 0xFFFFFFFF}, {K_U8, 1, 0xFF, 0xFF}, {K_S16, 2, 0xFFFE, 0xFFFFFFFE}, {K_U16, 2, 0x12345, 0x2345}, {K_I32, 4, 0x1FFFFFFFF, 0xFFFFFFFF}, {K_U32, 4, 0x80000000, 0x80000000}};
  for (const Case& k : cases) {
    FieldEntry* e = c.Define(40, FT(1, k.kind, k.size), 400);
    SetFieldValue(c.get(), e, k.written);
    EXPECT_EQ(GetFieldValue(c.get(), e), k.read) << "kind " << k.kind;
  }
}

TEST(FieldAccess, BitFieldWritesChangeOnlyTheirBit) {
  BareContext c;
  BYTE* unit = c.record()->bytes + 436;
  // The pattern 0xA5 has bit 3 clear and other bits set, so damage to a neighbour would show.
  // Setting bit 3 adds 0x08 and gives 0xAD.
  std::memset(unit, 0xA5, 4);
  FieldEntry* e = c.Define(58, FT(1, K_BIT(3), 4), 436);
  EXPECT_EQ(GetFieldValue(c.get(), e), 0u);
  SetFieldValue(c.get(), e, 7);  // any non-zero value sets the bit
  EXPECT_EQ(unit[0], 0xAD);
  EXPECT_EQ(GetFieldValue(c.get(), e), 1u);
  SetFieldValue(c.get(), e, 0);
  EXPECT_EQ(unit[0], 0xA5);
  // Kind 33 is bit 1 of the unit's third byte.
  FieldEntry* high = c.Define(59, FT(1, K_BIT(17), 4), 436);
  SetFieldValue(c.get(), high, 1);
  // Bit 17 is 2 * 8 + 1: byte 2, mask 0x02, which turns 0xA5 into 0xA7.
  EXPECT_EQ(unit[2], 0xA7);
  EXPECT_EQ(unit[0], 0xA5);
  EXPECT_EQ(unit[1], 0xA5);
  EXPECT_EQ(unit[3], 0xA5);
}

TEST(FieldAccess, FieldsAreAddressedThroughTheStoredBlockPositions) {
  BareContext c;
  FieldEntry* b = c.Define(10001, FT(2, K_U32, 4), 8);
  FieldEntry* cc = c.Define(800, FT(3, K_U16, 2), 2);
  // Offsets of blocks 2 and 3 count from the block's start, which is read from the record at each
  // access: 1236 + 8 for the first field and 6500 + 2 for the second.
  EXPECT_EQ(GetFieldAddress(c.get(), b), c.record()->bytes + 1236 + 8);
  EXPECT_EQ(GetFieldAddress(c.get(), cc), c.record()->bytes + 6500 + 2);
  EXPECT_EQ(GetBlockB(c.get()), c.record()->bytes + 1236);
  EXPECT_EQ(GetBlockC(c.get()), c.record()->bytes + 6500);
  uint16_t moved = 1300;
  // The position lies at the odd byte 363, so it is copied and not written through a 16-bit
  // pointer. The same entry now resolves to 1300 + 8.
  std::memcpy(c.record()->bytes + 363, &moved, 2);
  EXPECT_EQ(GetFieldAddress(c.get(), b), c.record()->bytes + 1300 + 8);
  // A position from a damaged record that would leave the record gives no address.
  uint16_t broken = 0xFFFF;
  // 0xFFFF + 8 is beyond the end of the record. Reads and writes rest on the same address check,
  // so they give 0 and touch no memory.
  std::memcpy(c.record()->bytes + 363, &broken, 2);
  EXPECT_EQ(GetFieldAddress(c.get(), b), nullptr);
  EXPECT_EQ(SetFieldValue(c.get(), b, 1), 0u);
  EXPECT_EQ(GetFieldValue(c.get(), b), 0u);
}

TEST(FieldAccess, InitialAndDefaultCopiesAreSeparate) {
  BareContext c;
  FieldEntry* e = c.Define(40, FT(1, K_U16, 2), 400);
  SetFieldValue(c.get(), e, 11);
  // One entry serves all three copies of the record: 11 goes to the current one, 22 to the initial
  // one, and the default one keeps its 0.
  SetInitialFieldValue(c.get(), e, 22);
  EXPECT_EQ(GetOptionValue(c.get(), 40), 11u);
  EXPECT_EQ(GetInitialOptionValue(c.get(), 40), 22u);
  EXPECT_EQ(GetDefaultOptionValue(c.get(), 40), 0u);
  EXPECT_EQ(e->state & 3, 1u);  // only the current write marks the field
}

TEST(FieldAccess, EveryWriteMarksChangedAndDirtyAndCollectsUpdateBits) {
  BareContext c;
  FieldEntry* e = c.Define(40, FT(1, K_U16, 2), 400);
  FieldEntry* f = c.Define(41, FT(1, K_U16, 2), 402);
  e->updateMask = 0x10000 | 0x8000 | 0x1000000;  // 0x8000 is not an update bit
  f->updateMask = 0x20000;
  // The mask is 0x1018000; without 0x8000 it leaves 0x1010000. The next write adds 0x20000, and
  // the return value is everything collected so far, 0x1030000.
  EXPECT_EQ(SetFieldValue(c.get(), e, 0), 0x1010000u);  // same value as before: still a write
  EXPECT_EQ(e->state & 3, 1u);
  EXPECT_EQ(c.get()->workArea->dirty, 1u);
  EXPECT_EQ(SetFieldValue(c.get(), f, 3), 0x1030000u);
  f->updateMask = 0;
  // A field without update bits returns 0, but the collected word is not reset, as the last check
  // shows.
  EXPECT_EQ(SetFieldValue(c.get(), f, 4), 0u);
  EXPECT_EQ(c.get()->workArea->updateFlags[3], 0x1030000u);
}

TEST(FieldAccess, HorizontalScaleFollowsIntoVerticalInUniformScaling) {
  BareContext c;
  c.Define(kField_zdmScaleType, FT(1, K_U8, 1), 500);
  c.Define(kField_zdmScaleH, FT(1, K_U16, 2), 502);
  FieldEntry* v = c.Define(kField_zdmScaleV, FT(1, K_U16, 2), 504);
  SetOptionValue(c.get(), kField_zdmScaleV, 100);
  // Writing the vertical scale marked it as changed; the reset makes visible whether the
  // horizontal write marks it again.
  v->state = 0;
  SetOptionValue(c.get(), kField_zdmScaleH, 150);
  EXPECT_EQ(GetOptionValue(c.get(), kField_zdmScaleV), 100u);
  EXPECT_EQ(v->state & 3, 0u);
  SetOptionValue(c.get(), kField_zdmScaleType, 1);
  // The horizontal scale already is 150. Writing the same value again still carries it over,
  // because the copy hangs on the write and not on a difference.
  SetOptionValue(c.get(), kField_zdmScaleH, 150);
  EXPECT_EQ(GetOptionValue(c.get(), kField_zdmScaleV), 150u);
  EXPECT_EQ(v->state & 3, 1u);
}

TEST(ValueMaps, OrientationChoosesTheNupAndDuplexList) {
  BareContext c;
  c.Define(kField_dmOrientation, FT(1, K_S16, 2), 76);
  FieldEntry* nup = c.Define(kField_zdmNUPType, FT(1, K_U8, 1), 510);
  FieldEntry* duplex = c.Define(kField_zdmDuplexType, FT(1, K_U8, 1), 511);
  SetOptionValue(c.get(), kField_dmOrientation, 1);
  // The stored 5 is the same in both orientations and only the list changes: 3005 upright, 3105
  // turned. Choices must therefore be translated back under the orientation they were made in.
  EXPECT_EQ(FieldValueToChoice(c.get(), nup, 5), 3005u);
  // The duplex type is the page's bound edge: its top is the short edge of
  // an upright page and the long edge of a turned one, its left the other.
  EXPECT_EQ(FieldValueToChoice(c.get(), duplex, 1), 3202u);  // IDS_DUPLEX_SHORTEDGE_PORTRAIT
  EXPECT_EQ(FieldValueToChoice(c.get(), duplex, 3), 3201u);  // IDS_DUPLEX_LONGEDGE_PORTRAIT
  SetOptionValue(c.get(), kField_dmOrientation, 2);
  EXPECT_EQ(FieldValueToChoice(c.get(), nup, 5), 3105u);
  EXPECT_EQ(FieldValueToChoice(c.get(), duplex, 1), 3203u);  // IDS_DUPLEX_LONGEDGE_LANDSCAPE
  EXPECT_EQ(FieldValueToChoice(c.get(), duplex, 3), 3204u);  // IDS_DUPLEX_SHORTEDGE_LANDSCAPE
  EXPECT_EQ(ChoiceToFieldValue(c.get(), nup, 3142), 42u);
  // A choice that the active list lacks comes back unchanged, not as 0, so the caller cannot take
  // the result for a valid stored value without a check.
  EXPECT_EQ(ChoiceToFieldValue(c.get(), nup, 3042), 3042u);  // a portrait choice is not in the landscape list
  SetFieldChoice(c.get(), nup, 3107);
  EXPECT_EQ(GetFieldValue(c.get(), nup), 7u);
  EXPECT_EQ(GetFieldChoice(c.get(), nup), 3107u);
}

TEST(ValueMaps, PunchAndStapleUseThePlainListWhileThePageIsNotRotated) {
  BareContext c;
  FieldEntry* punch = c.Define(kField_zdmPunchType, FT(1, K_U8, 1), 512);
  FieldEntry* staple = c.Define(kField_zdmStapleType, FT(1, K_U8, 1), 513);
  SetOptionValue(c.get(), kField_dmOrientation, 1);  // a portrait page lies portrait on the sheet
  EXPECT_EQ(FieldValueToChoice(c.get(), punch, 2), 3302u);
  // Stored codes and choice numbers do not run in step, 66 against 3404, so only the list can
  // translate them.
  EXPECT_EQ(FieldValueToChoice(c.get(), staple, 66), 3404u);  // two staples at the right
}

TEST(ValueMaps, NotOfferedValuesAndUnmappedFields) {
  BareContext c;
  FieldEntry* paper = c.Define(8, FT(1, K_S16, 2), 78);
  EXPECT_EQ(FieldValueToChoice(c.get(), paper, 37), 0x1FAu);
  EXPECT_EQ(IsFieldValueOffered(c.get(), paper, 37), 1);
  EXPECT_EQ(FieldValueToChoice(c.get(), paper, 256), 754u);  // the typed size, offered by its name
  EXPECT_EQ(IsFieldValueOffered(c.get(), paper, 256), 1);
  EXPECT_EQ(ChoiceToFieldValue(c.get(), paper, 754), 256u);
  // A value missing from the map is passed through as it is.
  EXPECT_EQ(FieldValueToChoice(c.get(), paper, 999), 999u);
  FieldEntry* plain = c.Define(40, FT(1, K_U16, 2), 400);
  EXPECT_EQ(FieldValueToChoice(c.get(), plain, 12), 12u);
  EXPECT_EQ(ChoiceToFieldValue(c.get(), plain, 12), 12u);
  // A field without a map translates both ways unchanged, yet none of its values counts as
  // offered.
  EXPECT_EQ(IsFieldValueOffered(c.get(), plain, 12), 0);
  // An empty map lets every value pass unmapped.
  static const ValueMapItem empty[] = {{5, 0, 0}};
  plain->extra->valueMap = empty;
  // The lone item begins with 5, the very value asked for, and still the answer is 5: the item
  // ends the map and is not taken as a match.
  EXPECT_EQ(FieldValueToChoice(c.get(), plain, 5), 5u);
}

TEST(ValueMaps, AChoiceAnUnmappedFieldCannotHoldIsRefusedNotCut) {
  BareContext c;
  FieldEntry* small = c.Define(41, FT(1, K_U8, 1), 410);
  SetFieldChoice(c.get(), small, 7);
  SetFieldChoice(c.get(), small, 2126);  // 2126 would be cut to 78
  EXPECT_EQ(GetFieldValue(c.get(), small), 7u);
  FieldEntry* wide = c.Define(42, FT(1, K_U16, 2), 412);
  // Cut to 16 bits this would be 5, which looks like a good value; the field keeps 0 instead. The
  // choice 2126, refused by the one-byte field, fits here.
  SetFieldChoice(c.get(), wide, 0x10005);
  EXPECT_EQ(GetFieldValue(c.get(), wide), 0u);
  SetFieldChoice(c.get(), wide, 2126);
  EXPECT_EQ(GetFieldValue(c.get(), wide), 2126u);
}

TEST(FieldLookups, SymbolsPagesControlsAndDisplayUnit) {
  BareContext c;
  FieldEntry* e = FindFieldDescriptor(c.get(), 724);
  e->symbolId = 4321;
  EXPECT_EQ(FindFieldBySymbolId(c.get(), 4321), e);
  // Symbol 0 finds no entry, so it can stand for no symbol.
  EXPECT_EQ(FindFieldBySymbolId(c.get(), 0), nullptr);
  EXPECT_EQ(FindFieldBySymbolId(c.get(), 29), nullptr);  // a symbol that names no field
  const PageRecord* edit = FindPageById(c.get(), 1003);
  ASSERT_NE(edit, nullptr);
  // The page is found even without a context.
  EXPECT_EQ(FindPageByName(nullptr, "ZPD_IDD_EDIT")->pageId, 1003);
  EXPECT_EQ(GetPageControl(edit, 45), nullptr);
  EXPECT_EQ(GetPageControl(edit, 0)->controlId, 2078);
  // A null page searches all pages of the context, and the match is the tenth control of page
  // 1003. Naming page 1001 limits the search to it and finds nothing.
  EXPECT_EQ(FindControlByControlId(c.get(), nullptr, 2974), &edit->controls[9]);
  EXPECT_EQ(FindControlByControlId(c.get(), FindPageById(c.get(), 1001), 2974), nullptr);
  EXPECT_EQ(FindControlBySymbolName(c.get(), nullptr, "ZPD_IDC_FINISH_BUTTON_MAINTENANCE")->controlId, 2096);
  // The unit field reads 0 here, which means metric; the value 1 below switches that off.
  EXPECT_EQ(IsMetricDisplayUnit(c.get()), 1);
  c.Define(kField_zdmDspUnit, FT(1, K_U8, 1), 520);
  SetOptionValue(c.get(), kField_zdmDspUnit, 1);
  EXPECT_EQ(IsMetricDisplayUnit(c.get()), 0);
}

TEST(PrivateHeader, NewRecordHeader) {
  SettingsRecord r{};
  WritePrivateHeader(&r, nullptr);
  // Several header fields lie at odd offsets such as 353 and 363, so the readers copy the bytes
  // and do not cast the pointer.
  auto u32 = [&](int at) { uint32_t v; std::memcpy(&v, r.bytes + at, 4); return v; };
  auto u16 = [&](int at) { uint16_t v; std::memcpy(&v, r.bytes + at, 2); return v; };
  EXPECT_EQ(std::memcmp(r.bytes + 220, "ZOLP", 4), 0);
  EXPECT_EQ(u32(224), 0u);
  EXPECT_EQ(std::memcmp(r.bytes + 349, "priv", 4), 0);
  EXPECT_EQ(u32(353), 1016u);
  EXPECT_EQ(u32(357), 330u);
  EXPECT_EQ(u16(361), 0);
  // These two are the block positions that field addressing reads: block B starts at 1236 and
  // block C at 6500 in a new record.
  EXPECT_EQ(u16(363), 1236);
  EXPECT_EQ(u16(365), 6500);
}

// The real layout of the field table.
TEST(FieldTableRows, DuplexSelectIsBitThreeOfTheUnitAtByte436) {
  BareContext c;
  FieldEntry* e = FindFieldDescriptor(c.get(), 58);
  // A type of 0 would mean a field without storage, and the checks of block, kind and offset below
  // would say nothing.
  ASSERT_NE(e->type, 0u);
  EXPECT_EQ(FieldTypeBlock(uint32_t(e->type)), 1u);
  EXPECT_EQ(FieldTypeKind(uint32_t(e->type)), K_BIT(3));
  EXPECT_EQ(e->offset, 436u);
  EXPECT_EQ(FindFieldDescriptor(c.get(), 1)->type, 0x4B000040u);
  EXPECT_EQ(FindFieldDescriptor(c.get(), 10425)->type, 0x97000001u);
  EXPECT_EQ(FindFieldDescriptor(c.get(), 1145)->type, 0xC70000E5u);  // wdmJOBPassword
  // Field 58 through the real row: only bit 3 of the unit at DEVMODE byte 436 changes.
  std::memset(c.record()->bytes + 436, 0xFF, 4);
  SetOptionValue(c.get(), 58, 0);
  // Clearing bit 3 takes 0x08 from 0xFF and leaves 0xF7.
  EXPECT_EQ(c.record()->bytes[436], 0xF7);
  EXPECT_EQ(c.record()->bytes[437], 0xFF);
  EXPECT_EQ(GetOptionValue(c.get(), 58), 0u);
}

}  // namespace
