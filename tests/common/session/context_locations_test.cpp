// Names, languages, locale defaults and the stored default DEVMODE of a real
// settings context opened on a provisioned printer.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include "description/block/description_block.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"

namespace {

constexpr uint16_t kLanguageId = 169;
constexpr uint16_t kLocaleId = 172;

// Every test gets its own context on a freshly provisioned printer, and the teardown also empties
// the context cache so that no state reaches the next test.
class ContextLocations : public PrinterTest {
 protected:
  // The base fixture must run first, since it provides the printer that Open() needs.
  void SetUp() override {
    PrinterTest::SetUp();
    // The option model comes through the second handle.
    HANDLE printer = Open();
    ctx = CreateSettingsContext(printer, printer, nullptr, 0, kKindConstraintSession, 0, nullptr);
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // ctx for null.
    ASSERT_NE(ctx, nullptr);
  }
  // The order matters: the context goes first, then the cache is purged, and only then does the
  // base fixture take the printer away.
  void TearDown() override {
    if (ctx) DestroySettingsContext(ctx, kDestroyNow);
    PurgeContextCache(1);
    PrinterTest::TearDown();
  }
  SettingsContext* ctx = nullptr;
};

}  // namespace

TEST_F(ContextLocations, LanguageSections) {
  SetOptionValue(ctx, kLanguageId, 15);
  EXPECT_EQ(std::u16string(GetLanguageSection(ctx)), u"ru");
  // The lookup also leaves the code in the work area, so code that reads it there sees the
  // language of the last lookup.
  EXPECT_EQ(std::u16string(ctx->workArea->languageCode), u"ru");
  EXPECT_EQ(std::u16string(GetColorProfileSection(ctx)), u"ru");
  // A language value without a row falls back to "us" instead of failing or keeping the earlier
  // "ru".
  SetOptionValue(ctx, kLanguageId, 19);  // no row
  EXPECT_EQ(std::u16string(GetSharedSection(ctx)), u"us");
  // The help file's name gives the code in front of its extension.
  EXPECT_EQ(std::u16string(LoadHelpLanguageCode(ctx)), u"us");  // no help file
  // Writing printer data needs administrative access to the printer, so a separate handle is
  // opened for it.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  ASSERT_TRUE(OpenPrinterW(kPrinter, &admin, &all));
  const char16_t help[] = u"C:\\drivers\\ZOLPHLPjp.chm";
  // sizeof counts bytes and includes the terminating NUL, as REG_SZ data expects.
  ASSERT_EQ(SetPrinterDataTyped(admin, help, sizeof help, REG_SZ, kHelpFileNameValue), 1);
  EXPECT_EQ(std::u16string(LoadHelpLanguageCode(ctx)), u"jp");
  const char16_t unknown[] = u"C:\\drivers\\x.chm";  // fewer than two characters before the dot
  ASSERT_EQ(SetPrinterDataTyped(admin, unknown, sizeof unknown, REG_SZ, kHelpFileNameValue), 1);
  EXPECT_EQ(std::u16string(LoadHelpLanguageCode(ctx)), u"us");
  ClosePrinter(admin);
}

TEST_F(ContextLocations, ResourceLibraryInTheUsersLanguage) {
  EXPECT_EQ(GetLocalizedResourceDllPath(ctx), nullptr);  // the description names none
  // The test changes a private copy, because the option model may be shared. The copy is flat, so
  // its other pointers still lead into the original block. Without a model the block stays zeroed.
  auto block = std::make_unique<DescriptionBlock>();
  if (ctx->optionModel) std::memcpy(block.get(), ctx->optionModel, sizeof(DescriptionBlock));
  WCHAR name[] = u"ZA5ZE124.DLL";
  block->uiResDllName = name;
  DescriptionBlock* shared = ctx->optionModel;
  // The context only borrows the block, which is freed when the test body ends; the original
  // pointer must be back before TearDown destroys the context.
  ctx->optionModel = block.get();
  const std::u16string driver = GetDriverDirectory(ctx);
  SetOptionValue(ctx, kLanguageId, 0);
  // The two characters before the extension are replaced by the language code: ZA5ZE124.DLL
  // becomes ZA5ZE1jp.DLL.
  EXPECT_EQ(std::u16string(GetLocalizedResourceDllPath(ctx)), driver + u"ZA5ZE1jp.DLL");
  EXPECT_EQ(IsJapaneseResourceLanguage(ctx), 1);
  SetOptionValue(ctx, kLanguageId, 4);
  EXPECT_EQ(std::u16string(GetLocalizedResourceDllPath(ctx)), driver + u"ZA5ZE1gm.DLL");
  EXPECT_EQ(IsJapaneseResourceLanguage(ctx), 0);
  ctx->optionModel = shared;
}

TEST_F(ContextLocations, ModelNameFromTheModelList) {
  // Null until the model list has an entry under this driver's name; the next line adds one.
  EXPECT_EQ(ReadDriverModelName(ctx), nullptr);
  ASSERT_TRUE(WriteIniString(u"Models", GetDriverName(ctx), u"Office 3570 MFP", GetModelListIniPath(ctx)));
  ASSERT_NE(ReadDriverModelName(ctx), nullptr);
  EXPECT_EQ(std::u16string(ctx->workArea->modelName), u"Office 3570 MFP");
}

TEST_F(ContextLocations, LocaleDefaultsFromTheCountry) {
  struct Row {
    int country;
    WORD zone, unit, paper;
  } rows[] = {{52, 5, 1, 1}, {1, 1, 1, 1}, {81, 0, 0, 9}, {49, 0, 0, 9}};
  // All rows run on one context, so the step from country 1 to 81 also shows that unit and paper
  // go back to 0 and 9 and are not left from the row before.
  for (const Row& r : rows) {
    SetMachine("[locale]\nCountry=" + std::to_string(r.country) + "\n");
    InitLocaleFromUserCountry(ctx);
    EXPECT_EQ(ctx->workArea->localeZone, r.zone) << r.country;
    EXPECT_EQ(ctx->workArea->defaultUnit, r.unit) << r.country;
    EXPECT_EQ(ctx->workArea->defaultPaper, r.paper) << r.country;
    EXPECT_EQ(GetOptionValue(ctx, kLocaleId), uint64_t(r.zone)) << r.country;
  }
}

TEST_F(ContextLocations, StoredDefaultDevmode) {
  // None stored: nothing copied.
  SettingsRecord before;
  std::memcpy(&before, ctx->record, sizeof before);
  EXPECT_EQ(LoadPrinterDefaultDevmode(ctx), 0);
  // One of this driver: copied and recognised.
  std::vector<BYTE> mine(ctx->record->bytes, ctx->record->bytes + GetDevmodeSize());
  // 220 public plus 1016 private bytes make the 1236 of GetDevmodeSize. Offsets 64, 68 and 70 are
  // dmSpecVersion, dmSize and dmDriverExtra in a DEVMODEW.
  const WORD spec = 0x401, size = 220, extra = 1016;
  std::memcpy(mine.data() + 64, &spec, 2);
  std::memcpy(mine.data() + 68, &size, 2);
  std::memcpy(mine.data() + 70, &extra, 2);
  mine[368] = 109;  // zdmMachineID of this model
  mine[811] = 1;    // zdmDriverType of this build
  // Byte 44 lies in the 64-byte device name, so flipping a bit there does not disturb the sizes or
  // ids that identify the block.
  mine[44] ^= 1;    // a changed public member marks the copy
  ASSERT_TRUE(zolp::SavePrinterDevmode(kPrinter, mine));
  EXPECT_EQ(LoadPrinterDefaultDevmode(ctx), 1);
  EXPECT_EQ(ctx->record->bytes[44], mine[44]);
  // Another private size: not copied.
  std::memcpy(ctx->record, &before, sizeof before);
  // The block is consistent in itself, 220 + 512 bytes with dmDriverExtra saying 512, so it is the
  // differing private size that gets it refused.
  std::vector<BYTE> other(220 + 512, 0);
  std::memcpy(other.data(), mine.data(), 220);
  const WORD otherExtra = 512;
  std::memcpy(other.data() + 70, &otherExtra, 2);
  ASSERT_TRUE(zolp::SavePrinterDevmode(kPrinter, other));
  EXPECT_EQ(LoadPrinterDefaultDevmode(ctx), 0);
  // A refused block must leave the whole record as it was, not just return 0.
  EXPECT_EQ(std::memcmp(ctx->record, &before, sizeof before), 0);
}
