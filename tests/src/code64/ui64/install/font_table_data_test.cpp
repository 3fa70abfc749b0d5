// The user-interface library's font tables in printer data: a shorter user
// table leaves no stale entries, the default table is seeded once, and the
// reset loads the default table.
#include <gtest/gtest.h>
#include <cstring>
#include "persistence/printer_data/font_table_refs.h"
#include "persistence/printer_data/font_tables.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "ui64/install/font_table_data.h"
#include "ui_fixture.h"

namespace {

// Moves font substitution tables between the settings and printer data and checks each side
// against the other. SetTable and Table work on the settings, while PutCount, PutEntry and Has
// work on printer data, where a table is a count value plus numbered pairs of TT and Dev values
// starting at 1.
class FontTableDataTest : public UiPrinterTest {
 protected:
  static bool Has(HANDLE h, const char16_t* name) {
    DWORD type = 0, needed = 0;
    // The query passes no buffer, so a value with contents answers ERROR_MORE_DATA. That counts as
    // present just like success.
    DWORD status = GetPrinterDataW(h, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed);
    return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
  }
  static void PutCount(HANDLE h, const char16_t* name, WORD count) {
    SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY, reinterpret_cast<BYTE*>(&count), sizeof count);
  }
  static void PutEntry(HANDLE h, const char16_t* format, int index, const char16_t* font) {
    WCHAR name[32], value[32] = {};
    wsprintfW(name, format, index);
    // The copy is cut to 31 characters plus the terminator, and the full 32-character buffer is
    // stored, padded with zeros.
    lstrcpynW(value, font, 32);
    SetPrinterDataW(h, name, REG_BINARY, reinterpret_cast<BYTE*>(value), sizeof value);
  }
  // The settings' substitution table := `count` entries "Face<i>" -> "Dev<i>".
  static void SetTable(SettingsContext* c, int count) {
    // The field holds a 32-bit handle, not a pointer. The old array is detached and freed before a
    // new handle overwrites the field, or the array would be lost.
    FreeZeroed(DetachFontArray(uint32_t(GetOptionValue(c, kField_zdmFontTable))));
    auto* table = static_cast<FontSubstitutionEntry*>(AllocZeroed(sizeof(FontSubstitutionEntry) * count));
    for (int i = 0; i < count; ++i) {
      wsprintfW(table[i].faceName, u"Face%d", i + 1);
      wsprintfW(table[i].deviceFont, u"Dev%d", i + 1);
    }
    SetOptionValue(c, kField_zdmFontTableNum, count);
    SetOptionValue(c, kField_zdmFontTable, AttachFontArray(table));
  }
  static const FontSubstitutionEntry* Table(SettingsContext* c) {
    return static_cast<const FontSubstitutionEntry*>(GetFontTableArray(c, kField_zdmFontTable));
  }
};

TEST_F(FontTableDataTest, AUserTableShrunkFromFiveToTwoKeepsOnlyItsEntries) {
  HANDLE h = Open();
  SettingsContext* c = Context(h, 2);
  SetTable(c, 5);
  ASSERT_EQ(SaveFontTables(h, c, 0), 1);
  EXPECT_TRUE(Has(h, u"TTFontTable5"));
  // The second save has to delete entries 3 to 5 itself, since a smaller count alone would leave
  // their values behind.
  SetTable(c, 2);
  ASSERT_EQ(SaveFontTables(h, c, 0), 1);
  for (const char16_t* kept : {u"TTFontTable1", u"DevFontTable1", u"TTFontTable2", u"DevFontTable2"})
    EXPECT_TRUE(Has(h, kept));
  for (const char16_t* gone : {u"TTFontTable3", u"DevFontTable3", u"TTFontTable5", u"DevFontTable5"})
    EXPECT_FALSE(Has(h, gone));
}

TEST_F(FontTableDataTest, TheDefaultTableIsSeededOnlyWhenMissing) {
  HANDLE h = Open();
  SettingsContext* c = Context(h, 2);
  // The count value is what marks a default table as present. With it in place nothing is seeded,
  // so no second entry may appear.
  PutCount(h, u"DefFontTableNum", 1);
  PutEntry(h, u"TTFontDefTable%d", 1, u"Kept");
  EXPECT_EQ(SaveDefaultFontTablesIfMissing(h, c), 1);
  EXPECT_FALSE(Has(h, u"TTFontDefTable2"));
  // Without it the model's table (if the model has one) becomes the default.
  ASSERT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"DefFontTableNum")), DWORD(ERROR_SUCCESS));
  int modelCount = 0;
  // The returned array belongs to the caller and is freed at once, as the test needs just the
  // count.
  FreeZeroed(GetModelFontSubstitutionTable(c, &modelCount));
  EXPECT_EQ(SaveDefaultFontTablesIfMissing(h, c), 1);
  // A model without a table leaves the count unwritten, and the call above still returns 1.
  EXPECT_EQ(Has(h, u"DefFontTableNum"), modelCount > 0);
}

TEST_F(FontTableDataTest, ResetLoadsTheDefaultTable) {
  HANDLE h = Open();
  SettingsContext* c = Context(h, 2);
  // Starting from three entries makes an emptied table differ from one that was never filled.
  SetTable(c, 3);
  // No default table: an empty table, and success.
  EXPECT_EQ(LoadDefaultFontSubstitutionTable(h, c), 1);
  EXPECT_EQ(GetOptionValue(c, kField_zdmFontTableNum), 0u);
  EXPECT_EQ(Table(c), nullptr);

  PutCount(h, u"DefFontTableNum", 2);
  for (int i = 1; i <= 2; ++i) {
    PutEntry(h, u"TTFontDefTable%d", i, i == 1 ? u"Arial" : u"Courier New");
    PutEntry(h, u"DevFontDefTable%d", i, i == 1 ? u"Helvetica" : u"Courier");
  }
  EXPECT_EQ(LoadDefaultFontSubstitutionTable(h, c), 1);
  ASSERT_EQ(GetOptionValue(c, kField_zdmFontTableNum), 2u);
  ASSERT_NE(Table(c), nullptr);
  // The array counts from 0 and the value names from 1, so index 1 holds entry 2.
  EXPECT_EQ(std::u16string(Table(c)[1].faceName), u"Courier New");
  EXPECT_EQ(std::u16string(Table(c)[1].deviceFont), u"Courier");

  // An entry that cannot be read: no table, and failure.
  ASSERT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"DevFontDefTable2")), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(LoadDefaultFontSubstitutionTable(h, c), 0);
  EXPECT_EQ(GetOptionValue(c, kField_zdmFontTableNum), 0u);
  EXPECT_EQ(Table(c), nullptr);
}

}  // namespace
