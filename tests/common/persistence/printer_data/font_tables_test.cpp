// Font tables of a printer whose description lists device fonts, font
// cartridges and a substitution table: seeded into printer data once, loaded
// back, copied for the initial settings, saved when changed, and referred to
// from the record's 4-byte slots without losing an address.
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "persistence/printer_data/font_table_refs.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/printer_data/registry_access.h"
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"

namespace {

// Both printers use the same driver name; the first is added with the extended description that
// SetUp writes.
constexpr const char16_t* kFontPrinter = u"Fonts A4";
constexpr const char16_t* kPlainPrinter = u"Plain A4";
// 40 characters: stored cut to 31.
constexpr const char* kLongName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

// Fixture with one printer that has fonts and one that has none. It keeps a list of the contexts
// and printer handles that the tests open, so TearDown can release them even after a failed
// ASSERT.
class FontTables : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    std::ifstream sample(SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), std::ios::binary);
    std::stringstream text;
    // The font list is appended to the sample description. Its order matters, because the tests
    // expect the long name with id 7 at index 0 and Courier at index 1.
    text << sample.rdbuf() << "*DeviceFonts: IDList { {\"" << kLongName << "\" 7} {\"Courier\" 1} }\n";
    std::ofstream(rootPath("fonts.zpd"), std::ios::binary) << text.str();
    zolp::PrinterRecord r;
    r.name = kFontPrinter;
    r.driverName = kModel;
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, rootPath("fonts.zpd"), &error)) << error;
    ASSERT_TRUE(Add(kPlainPrinter, kModel));
  }
  void TearDown() override {
    // Contexts go first, since they were created on the printer handles closed below; the cache is
    // purged in between, and the base fixture is taken down last.
    for (SettingsContext* c : contexts) DestroySettingsContext(c, kDestroyNow);
    PurgeContextCache(1);
    for (HANDLE h : admins) ClosePrinter(h);
    SetLibraryVariant(nullptr);
    PrinterTest::TearDown();
  }

  // Full access is asked for because the tests write and delete printer data through this handle.
  HANDLE Admin(const char16_t* name) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &h, &all));
    admins.push_back(h);
    return h;
  }
  // The fixture destroys the context at the end, so a test must not do so itself. A null result
  // fails the expectation and is not recorded.
  SettingsContext* Context(HANDLE printer) {
    SettingsContext* c = CreateSettingsContext(printer, printer, nullptr, 0, kKindQueryInterface, 0, nullptr);
    EXPECT_NE(c, nullptr);
    if (c) contexts.push_back(c);
    return c;
  }
  // Reads the whole value, so one larger than the 8192-byte buffer would also be reported as
  // absent.
  static bool Has(HANDLE printer, const char16_t* name) {
    BYTE buffer[8192];
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(printer, name, &type, buffer, sizeof buffer, &needed);
    return rc == ERROR_SUCCESS;
  }
  // Gives -1 when the value cannot be read, which keeps a missing count apart from a stored 0.
  static int Count(HANDLE printer, const char16_t* name) {
    uint16_t n = 0xFFFF;
    return GetPrinterDataValue(printer, &n, 2, name) ? n : -1;
  }
  // Makes a string of the field, so that EXPECT_EQ compares the characters and not the addresses.
  static std::u16string Text(const WCHAR* field) { return field; }

  std::vector<SettingsContext*> contexts;
  std::vector<HANDLE> admins;
};

}  // namespace

TEST_F(FontTables, SeededFromTheDescriptionOnceThenLoaded) {
  HANDLE printer = Admin(kFontPrinter);
  SettingsContext* ctx = Context(printer);
  // Nothing is stored yet, so this first load also writes the description's fonts to printer data,
  // as the counts below show.
  ASSERT_EQ(LoadFontTableSet(printer, ctx), 1);
  EXPECT_EQ(Count(printer, u"DeviceFontNum"), 2);
  EXPECT_EQ(Count(printer, u"OptionFontNum"), 2);
  EXPECT_EQ(Count(printer, u"FontTableNum"), 3);
  EXPECT_EQ(Count(printer, u"LastFontTableNum"), 3);
  // Each substitution entry takes two values, one per half, numbered from 1. Three entries
  // therefore end at number 3, and number 4 must not exist.
  for (const char16_t* name : {u"TTFontTable1", u"DevFontTable1", u"TTFontTable3", u"DevFontTable3"})
    EXPECT_TRUE(Has(printer, name)) << std::string(name, name + 12);
  EXPECT_FALSE(Has(printer, u"TTFontTable4"));

  EXPECT_EQ(GetOptionValue(ctx, kField_zdmDeviceFontNum), 2u);
  auto* fonts = static_cast<const DeviceFontRecord*>(GetFontTableArray(ctx, kField_zdmDeviceFont));
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts[0].fontId, 7u);
  EXPECT_EQ(Text(fonts[0].name), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");  // 31 characters
  EXPECT_EQ(Text(fonts[1].name), u"Courier");
  auto* options = static_cast<const DeviceFontRecord*>(GetFontTableArray(ctx, kField_zdmOptionFont));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options[1].fontId, 102u);
  EXPECT_EQ(Text(options[1].name), u"OCR Cartridge");
  auto* table = static_cast<const FontSubstitutionEntry*>(GetFontTableArray(ctx, kField_zdmFontTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Text(table[1].faceName), u"Times New Roman");
  EXPECT_EQ(Text(table[1].deviceFont), u"Dutch 801");

  // Stored values win over the description from then on.
  DeviceFontRecord one{42, u"Stored"};
  uint16_t n = 1;
  ASSERT_EQ(SetPrinterDataValue(printer, &n, 2, u"DeviceFontNum"), 1);
  // Count and array are separate values that have to agree: a count of 1 goes with exactly one
  // record.
  ASSERT_EQ(SetPrinterDataValue(printer, &one, sizeof one, u"DeviceFont"), 1);
  // A new context on the same printer has to take its fonts from the stored values, not from the
  // arrays of the first context.
  SettingsContext* second = Context(printer);
  ASSERT_EQ(LoadFontTableSet(printer, second), 1);
  fonts = static_cast<const DeviceFontRecord*>(GetFontTableArray(second, kField_zdmDeviceFont));
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(GetOptionValue(second, kField_zdmDeviceFontNum), 1u);
  EXPECT_EQ(fonts[0].fontId, 42u);

  // A device-font value of the wrong size is not read.
  n = 3;
  // The stored array still holds one record, so a count of 3 no longer fits its size.
  ASSERT_EQ(SetPrinterDataValue(printer, &n, 2, u"DeviceFontNum"), 1);
  FreeFontTables(second);
  // A failed load leaves neither count nor array behind, so no reader can go by a count of 3
  // without fonts.
  EXPECT_EQ(LoadDeviceFonts(printer, second), 0);
  EXPECT_EQ(GetOptionValue(second, kField_zdmDeviceFontNum), 0u);
  EXPECT_EQ(GetFontTableArray(second, kField_zdmDeviceFont), nullptr);
}

TEST_F(FontTables, AMissingEntryDiscardsTheSubstitutionTable) {
  HANDLE printer = Admin(kFontPrinter);
  SettingsContext* ctx = Context(printer);
  ASSERT_EQ(LoadFontTableSet(printer, ctx), 1);
  // Removes one half of the second entry; its TTFontTable2 half is still stored.
  ASSERT_EQ(DeletePrinterDataW(printer, u"DevFontTable2"), DWORD(ERROR_SUCCESS));
  FreeFontTables(ctx);
  // One broken entry is enough to drop the whole table: the count becomes 0 and the array null.
  EXPECT_EQ(LoadFontSubstitutionTable(printer, ctx), 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFontTableNum), 0u);
  EXPECT_EQ(GetFontTableArray(ctx, kField_zdmFontTable), nullptr);
  FontSubstitutionEntry entries[3];
  // The lower-level loader fills the caller's array and reports the error, but keeps the entries
  // read before the broken one.
  EXPECT_EQ(LoadFontTables(printer, entries, 3, 0), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Text(entries[0].faceName), u"Arial");
  EXPECT_EQ(Text(entries[1].faceName), u"");  // both halves of the broken entry emptied
  EXPECT_EQ(LoadFontTables(printer, nullptr, 3, 0), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(FontTables, AModelWithoutFontsWritesNoSubstitutionTable) {
  HANDLE printer = Admin(kPlainPrinter);
  SettingsContext* ctx = Context(printer);
  // A model without a table is a success, and no count of 0 is written for it either.
  EXPECT_EQ(LoadFontSubstitutionTable(printer, ctx), 1);
  EXPECT_FALSE(Has(printer, u"FontTableNum"));
  EXPECT_EQ(LoadDeviceFonts(printer, ctx), 1);  // nothing to seed: not an error
  EXPECT_FALSE(Has(printer, u"DeviceFontNum"));
  // Unlike the two loads, saving from a description that has no option fonts answers 0.
  EXPECT_EQ(SaveOptionFonts(printer, ctx, kFontTableFromDescription), 0);
}

TEST_F(FontTables, InitialCopyAndChangeTest) {
  HANDLE printer = Admin(kFontPrinter);
  SettingsContext* ctx = Context(printer);
  ASSERT_EQ(LoadFontTableSet(printer, ctx), 1);
  ASSERT_EQ(SaveInitialSettings(ctx), 1);
  // The initial copy holds lists of its own.
  SettingsContext initial = *ctx;
  // The context copy differs only in its record pointer, so the same accessor now reads the
  // initial settings.
  initial.record = ctx->workArea->initialCopy;
  const void* current = GetFontTableArray(ctx, kField_zdmFontTable);
  const void* copied = GetFontTableArray(&initial, kField_zdmFontTable);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, current);
  // Different addresses with equal bytes prove a real copy. An edit to the current list therefore
  // leaves the initial one as it was, and the change test below relies on that.
  EXPECT_EQ(std::memcmp(copied, current, 3 * sizeof(FontSubstitutionEntry)), 0);

  // Unchanged: nothing written in open mode 0 with the change test.
  ASSERT_EQ(DeletePrinterDataW(printer, u"DeviceFont"), DWORD(ERROR_SUCCESS));
  // The value was deleted beforehand, so a write would bring it back. The answer is 1 even though
  // nothing is written.
  EXPECT_EQ(SaveDeviceFonts(printer, ctx, kFontTableIfChanged), 1);
  EXPECT_FALSE(Has(printer, u"DeviceFont"));
  auto* fonts = static_cast<DeviceFontRecord*>(const_cast<void*>(GetFontTableArray(ctx, kField_zdmDeviceFont)));
  // Edited in place, so the current list now differs from the initial one and the same call has to
  // write it.
  fonts[1].fontId = 9;
  EXPECT_EQ(SaveDeviceFonts(printer, ctx, kFontTableIfChanged), 1);
  EXPECT_TRUE(Has(printer, u"DeviceFont"));

  // A shorter table: its count and entries (the user-interface library's
  // hook removes the previous entries; its own suite tests that).
  auto* table = static_cast<FontSubstitutionEntry*>(const_cast<void*>(current));
  // One of the three entries is written, and the stored count follows the argument.
  EXPECT_EQ(WriteFontTableValues(printer, table, 1, 0), 1);
  EXPECT_TRUE(Has(printer, u"TTFontTable1"));
  EXPECT_EQ(Count(printer, u"LastFontTableNum"), 1);
  // The default table under its own names.
  EXPECT_EQ(SaveFontTables(printer, ctx, kFontTableDefault), 1);
  // The default table still has three entries under its own names, although the normal table was
  // just cut to one.
  EXPECT_EQ(Count(printer, u"DefFontTableNum"), 3);
  EXPECT_TRUE(Has(printer, u"DevFontDefTable3"));
  EXPECT_EQ(WriteFontTableValues(printer, nullptr, 1, 0), 0);
}

TEST_F(FontTables, ReferencesSurviveByteCopiesAndDieWithTheArray) {
  HANDLE printer = Admin(kFontPrinter);
  SettingsContext* ctx = Context(printer);
  ASSERT_EQ(LoadFontTableSet(printer, ctx), 1);
  SettingsRecord copy;
  // The record's slots hold references and not addresses, so a byte copy leads to the same array
  // without owning it.
  std::memcpy(&copy, ctx->record, sizeof copy);  // an undo level
  SettingsContext view = *ctx;
  view.record = &copy;
  const void* array = GetFontTableArray(ctx, kField_zdmDeviceFont);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(GetFontTableArray(&view, kField_zdmDeviceFont), array);
  // The arrays are freed through the original context, yet the references in the copied record
  // must stop resolving as well.
  EXPECT_EQ(FreeFontTables(ctx), 1);
  for (uint16_t id : {kField_zdmDeviceFont, kField_zdmOptionFont, kField_zdmFontTable}) {
    EXPECT_EQ(GetOptionValue(ctx, id), 0u);
    EXPECT_EQ(GetFontTableArray(&view, id), nullptr) << id;  // the copy no longer reaches freed memory
  }
  // A slot of 0 means no array, so resolving or detaching it gives null.
  EXPECT_EQ(ResolveFontArray(0), nullptr);
  EXPECT_EQ(DetachFontArray(0), nullptr);
}
