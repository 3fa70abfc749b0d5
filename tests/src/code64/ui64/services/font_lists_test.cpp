// The font lists of the font substitution page: fonts by index, substitutes
// of TrueType faces, and the substitution table set aside for an undo.
#include <gtest/gtest.h>
#include <cstring>
#include "persistence/printer_data/font_table_refs.h"
#include "persistence/printer_data/font_tables.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "ui64/services/font_lists.h"
#include "ui_fixture.h"

namespace {

// Puts hand-made font arrays into a settings context and reads them back through the font-list
// functions. A list is two settings that have to agree, a count and a 32-bit reference handed out
// by AttachFontArray, so Put changes both together and frees the array that was there. The undo
// test depends on order: the push comes before the table is replaced, and the second argument of
// the pop decides whether the earlier table returns (1) or is freed (0).
class FontListsTest : public UiPrinterTest {
 protected:
  // Copies length + 1 characters of two bytes each, so the terminator goes along. The names have
  // to fit the record's name array, as their length is not checked.
  static DeviceFontRecord* Fonts(std::initializer_list<const char16_t*> names) {
    auto* fonts = static_cast<DeviceFontRecord*>(AllocZeroed(sizeof(DeviceFontRecord) * names.size()));
    int i = 0;
    for (const char16_t* n : names) std::memcpy(fonts[i++].name, n, (std::char_traits<char16_t>::length(n) + 1) * 2);
    return fonts;
  }
  static FontSubstitutionEntry* Table(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs) {
    auto* table = static_cast<FontSubstitutionEntry*>(AllocZeroed(sizeof(FontSubstitutionEntry) * pairs.size()));
    int i = 0;
    for (auto [face, device] : pairs) {
      std::memcpy(table[i].faceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
      std::memcpy(table[i++].deviceFont, device, (std::char_traits<char16_t>::length(device) + 1) * 2);
    }
    return table;
  }
  // Replaces a list of the settings with a new array.
  static void Put(SettingsContext* c, uint16_t countField, uint16_t arrayField, void* array, int count) {
    // The old array is detached by its reference before the field is overwritten; afterwards the
    // reference would be gone and the array could not be freed.
    FreeZeroed(DetachFontArray(uint32_t(GetOptionValue(c, arrayField))));
    SetOptionValue(c, countField, uint64_t(count));
    SetOptionValue(c, arrayField, AttachFontArray(array));
  }
  static std::u16string Face(SettingsContext* c, int i) {
    auto* t = static_cast<const FontSubstitutionEntry*>(GetFontTableArray(c, kField_zdmFontTable));
    return t ? std::u16string(t[i].deviceFont) : u"(none)";
  }
};

TEST_F(FontListsTest, DeviceFontsThenOptionFontsByIndex) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  Put(c, kField_zdmDeviceFontNum, kField_zdmDeviceFont, Fonts({u"Courier", u"Letter Gothic"}), 2);
  // Option fonts are numbered on from the device fonts: with two of those at 0 and 1, Barcode gets
  // index 2 and the total is 3.
  Put(c, kField_zdmOptionFontNum, kField_zdmOptionFont, Fonts({u"Barcode"}), 1);
  EXPECT_EQ(GetDeviceFontCount(c), 3);
  EXPECT_EQ(std::u16string(GetDeviceFontName(c, 1)), u"Letter Gothic");
  EXPECT_EQ(std::u16string(GetDeviceFontName(c, 2)), u"Barcode");
  EXPECT_EQ(std::u16string(GetDeviceFontName(c, 3)), u"") << "an index equal to the count is past the end";
  EXPECT_EQ(std::u16string(GetDeviceFontName(c, -1)), u"");

  Put(c, kField_zdmFontTableNum, kField_zdmFontTable, Table({{u"Arial", u"Swiss 721"}, {u"Times", u"Dutch 801"}}), 2);
  EXPECT_EQ(std::u16string(FindSubstituteFont(c, u"Times")), u"Dutch 801");
  EXPECT_EQ(std::u16string(FindSubstituteFont(c, u"arial")), u"Courier") << "a face differing in case is not found";
  EXPECT_EQ(std::u16string(FindSubstituteFont(c, u"Verdana")), u"Courier");
}

TEST_F(FontListsTest, TheFirstReplacedTableIsKeptForAnUndo) {
  SettingsContext* c = Context(Open());
  ASSERT_NE(c, nullptr);
  Put(c, kField_zdmFontTableNum, kField_zdmFontTable, Table({{u"Arial", u"Swiss 721"}}), 1);
  PushSettingsUndo(c);
  EXPECT_EQ(SetFontSubstitutionTable(c, 1, Table({{u"Arial", u"Courier"}})), 1);
  EXPECT_EQ(Face(c, 0), u"Courier");
  // A non-zero reference in the work area shows that the first table was set aside and not freed
  // when it was replaced.
  EXPECT_NE(c->workArea->keptFontTable.reference, 0u);
  // A second table replaces the first new one, never the kept one.
  EXPECT_EQ(SetFontSubstitutionTable(c, 1, Table({{u"Arial", u"Dutch 801"}})), 1);
  EXPECT_EQ(Face(c, 0), u"Dutch 801");
  // Undo: the kept table is the settings' again.
  PopSettingsUndo(c, 1);
  EXPECT_EQ(GetOptionValue(c, kField_zdmFontTableNum), 1u);
  EXPECT_EQ(Face(c, 0), u"Swiss 721");
  EXPECT_EQ(c->workArea->keptFontTable.reference, 0u);

  // Accepting the change frees the kept table; its old references resolve to nothing.
  PushSettingsUndo(c);
  // Read before the replacement, because the field refers to the new table afterwards.
  const uint32_t old = uint32_t(GetOptionValue(c, kField_zdmFontTable));
  SetFontSubstitutionTable(c, 1, Table({{u"Arial", u"Courier"}}));
  PopSettingsUndo(c, 0);
  EXPECT_EQ(ResolveFontArray(old), nullptr);
  EXPECT_EQ(Face(c, 0), u"Courier");

  // No table: the printer's default table is loaded.
  EXPECT_EQ(SetFontSubstitutionTable(c, 0, nullptr), 1);
  EXPECT_NE(Face(c, 0), u"Courier");
}

}  // namespace
