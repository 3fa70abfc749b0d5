// Strings of the model's resource library: loaded once per context, and
// decorated with tray names, free sizes, units, size ranges and custom media
// names; the fixed-point formatter and the decimal comma.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/units/display_units.h"
#include "spooler/printer_store.h"

namespace {

constexpr const char16_t* kSamplePrinter = u"Sample A4";
constexpr uint64_t kGerman = 4, kEnglish = 1;

class ResourceStrings : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    zolp::PrinterRecord r;
    r.name = kSamplePrinter;
    r.driverName = kModel;
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), &error)) << error;
    HANDLE printer = Open(kSamplePrinter);
    ctx = CreateSettingsContext(printer, printer, nullptr, 0, kKindQueryInterface, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    SetOptionValue(ctx, kField_zdmLanguageID, kEnglish);
  }
  void TearDown() override {
    if (ctx) DestroySettingsContext(ctx, kDestroyNow);
    PurgeContextCache(1);
    SetLibraryVariant(nullptr);
    PrinterTest::TearDown();
  }
  // Builds the resource library where the context looks for it.
  void Library() {
    std::string path = MapToHost(GetLocalizedResourceDllPath(ctx));
    std::string command = "'" + BinaryPath("bin/zolpres") + "' '" + SourcePath("tests/common/persistence/system/resource_strings.txt") +
                          "' '" + path + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string MapToHost(const WCHAR* windowsPath) {
    std::string path;
    for (const WCHAR* p = windowsPath; *p; ++p) path += char(*p == u'\\' ? u'/' : *p);
    // "C:/..." lies at <root>/c/...
    return rootPath(std::string(1, char(path[0] | 0x20)) + path.substr(2));
  }
  std::u16string Load(UINT id, int capacity = 128) {
    std::u16string buffer(size_t(capacity), u'?');
    LoadResourceString(ctx, id, buffer.data(), capacity, 1);
    return std::u16string(buffer.c_str());
  }
  SettingsContext* ctx = nullptr;
};

}  // namespace

TEST(FixedPoint, ScalesSignsAndCommas) {
  // Decimal commas by language are shown with a real context below.
  struct Case {
    int scale;
    LONG value;
    int signedFormat;
    const char16_t* text;
  } cases[] = {
      {100, 12345, 0, u"123.45"},
      {10000, 123456, 0, u"12.3456"},
      {10, -15, 1, u"-1.5"},
      {1000, 5, 0, u"0.005"},
      {1, 42, 0, u"42"},
      {0, 42, 0, u"42"},
  };
  for (const Case& c : cases) {
    ContextWorkArea area{};
    SettingsContext ctx{};
    ctx.workArea = &area;
    area.signedNumberFormat = c.signedFormat;
    WCHAR text[kFixedPointChars];
    FormatFixedPoint(text, c.scale, c.value, &ctx);
    EXPECT_EQ(std::u16string(text), c.text) << c.scale << " " << c.value;
  }
  WCHAR text[] = u"1.5 (2.5 x 3.5";
  EXPECT_EQ(std::u16string(UseDecimalComma(text)), u"1.5 (2,5 x 3,5");
  WCHAR plain[] = u"1.5 2.5";
  EXPECT_EQ(std::u16string(UseDecimalComma(plain)), u"1,5 2,5");
}

TEST_F(ResourceStrings, NoLibraryGivesTheEmptyText) {
  EXPECT_EQ(Load(30), u"");
  EXPECT_EQ(GetResourceModule(ctx), nullptr);
  Library();  // tried again on the next call
  EXPECT_EQ(Load(9000), u"Plain text");
  EXPECT_NE(ctx->resourceModule1, nullptr);
}

// Within a probe scope an absent library is not looked for again while the
// language stays the same (outside it every string looks again, above).
TEST_F(ResourceStrings, WithinAProbeScopeAnAbsentLibraryIsNotLookedForAgainInTheSameLanguage) {
  {
    ResourceLibraryProbeScope once(ctx);
    EXPECT_EQ(Load(9000), u"");
    Library();
    EXPECT_EQ(Load(9000), u"") << "not looked for again in the same language";
    EXPECT_EQ(ctx->resourceModule1, nullptr);
    // Another language names another library, which is looked for; the first
    // is looked for again when its language comes back.
    SetOptionValue(ctx, kField_zdmLanguageID, kGerman);
    EXPECT_EQ(Load(9000), u"");
    SetOptionValue(ctx, kField_zdmLanguageID, kEnglish);
    EXPECT_EQ(Load(9000), u"Plain text");
  }
}

TEST_F(ResourceStrings, DecoratedWithSettings) {
  Library();
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPrintPostTray2Name), u"Upper");
  EXPECT_EQ(Load(30), u"Output tray:Upper");

  // A free size of 2100 x 2970 tenths of a millimetre.
  SetOptionValue(ctx, kField_zdmDspUnit, 0);
  SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth, DisplayUnitsToDots(kUnitTenthsMm, 2100, 1200));
  SetOptionValue(ctx, kField_zdmPaperFreeSizeLength, DisplayUnitsToDots(kUnitTenthsMm, 2970, 1200));
  EXPECT_EQ(Load(752), u"Free size(210.0 x 297.0mm)");
  SetOptionValue(ctx, kField_zdmLanguageID, kGerman);
  EXPECT_EQ(Load(752), u"Free size(210,0 x 297,0mm)");
  WCHAR number[kFixedPointChars];
  EXPECT_EQ(std::u16string(FormatFixedPoint(number, 100, 12345, ctx)), u"123,45");
  SetOptionValue(ctx, kField_zdmLanguageID, kEnglish);
  EXPECT_EQ(Load(153), u"mm");
  SetOptionValue(ctx, kField_zdmDspUnit, 1);
  EXPECT_EQ(Load(153), u"inch");  // the unit of the display
  EXPECT_EQ(Load(752), u"Free size(8.27 x 11.70inch)");

  // The width range of the free-size dialog's tray and orientation.
  SetOptionValue(ctx, kField_zdmDspUnit, 0);
  EXPECT_EQ(Load(13275), u"Width 0 to 0");  // not on a free-size page
  ctx->currentPageId = 1017;
  SetOptionValue(ctx, kField_wdmFreeSizeTray, 4);
  SetOptionValue(ctx, kField_wdmFreeSizeOrient, 1);
  EXPECT_EQ(Load(13275), u"Width 90 to 305");
  SetOptionValue(ctx, kField_zdmDspUnit, 1);
  EXPECT_EQ(Load(13275), u"Width 3.55 to 12.00");
  // The text is cut to the buffer.
  EXPECT_EQ(Load(30, 8), u"Output ");
}

TEST_F(ResourceStrings, CustomMediumNames) {
  Library();
  std::ofstream(rootPath("machine.ini"), std::ios::trunc)
      << "[user]\nName=admin\nGroups=Administrators,Users\n[locale]\nACP=932\n";
  ctx->workArea->modelCapabilities |= 1;
  std::u16string name(30, u'\u3042');  // 30 double-byte characters
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmCustomMedia1Name), name.c_str());
  EXPECT_EQ(Load(13708, 260), name);
  // The settings library cuts the name to whole characters of its buffer.
  SetLibraryVariant(&kSettingsLibraryVariant);
  EXPECT_EQ(Load(13708, 24), name.substr(0, 11));
  // Elsewhere the name is copied as far as the buffer holds.
  SetLibraryVariant(&kGraphicsLibraryVariant);
  EXPECT_EQ(Load(13708, 24), name.substr(0, 23));
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmCustomMedia1Name), u"");
  EXPECT_EQ(Load(13708), u"Medium");
}

TEST_F(ResourceStrings, BitmapFiles) {
  auto write = [&](const std::string& name, uint32_t headerSize) {
    std::string bytes(54, '\0');
    bytes[0] = 'B', bytes[1] = 'M';
    std::memcpy(&bytes[14], &headerSize, 4);
    std::ofstream(rootPath("c/" + name), std::ios::binary) << bytes;
  };
  write("good.bmp", 40);
  write("core.bmp", 12);
  HANDLE file = nullptr;
  EXPECT_EQ(OpenBitmapFile(u"C:\\good.bmp", &file), 1);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(OpenBitmapFile(u"C:\\core.bmp", &file), 0);
  EXPECT_EQ(OpenBitmapFile(u"C:\\missing.bmp", &file), 0);
}
