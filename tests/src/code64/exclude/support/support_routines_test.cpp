// Inner routines of the query interface: ANSI path checks, the probe that
// makes a file to learn its full path, DEVMODE images, lookups and tables.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include "bare_context.h"
#include "exclude/support/query_support.h"
#include "query_fixture.h"
#include "settings/fields/field_access.h"
#include "settings/records/private_header.h"
#include "settings/text/text_classes.h"
#include "test_root.h"

namespace {

TEST(AnsiPaths, NameAndPathChecks) {
  struct Case {
    const char* text;
    bool zpo, fileName, path;
  } cases[] = {
      {"C:\\stamps\\logo.ZPO", true, false, true},
      {"C:\\stamps\\logo.zpo", true, false, true},
      {"logo.zpo", false, true, true},  // no folder
      {"C:\\stamps\\lo?go.zpo", false, false, false},
      {"C:\\stamps\\logo.bmp", false, false, true},
      {"C:\\a:b\\logo.zpo", false, false, false},
      {"\\\\server\\share\\x.zpo", true, false, true},
      {"", false, true, true},
  };
  for (const Case& c : cases) {
    // The three checks are independent. "logo.zpo" is a good name and a good path, yet the ZPO
    // check refuses it for want of a folder, and "C:\\stamps\\logo.bmp" is a good path that fails
    // only on its extension. A name with a folder in front is no file name, and the empty text
    // passes both the name and the path check.
    EXPECT_EQ(IsZpoFilePathA(c.text), c.zpo) << c.text;
    EXPECT_EQ(IsValidFileNameA(c.text), c.fileName) << c.text;
    EXPECT_EQ(IsValidPathA(c.text), c.path) << c.text;
  }
  // Null is refused although the empty text passes.
  EXPECT_FALSE(IsValidPathA(nullptr));
  EXPECT_STREQ(FindFileNameA("C:\\a\\b.txt"), "b.txt");
  int length = -1;
  // The only dot belongs to the folder a.d, so b has no extension. The call then answers with the
  // whole path, not null, and length 0; length starts at -1 so that the 0 must have been written.
  EXPECT_STREQ(FindFileExtensionA("C:\\a.d\\b", &length), "C:\\a.d\\b");
  EXPECT_EQ(length, 0);
}

TEST(AnsiPaths, AlphanumericText) {
  // The empty text holds no offending character and passes; null does not.
  EXPECT_TRUE(IsAlphanumericString(""));
  EXPECT_TRUE(IsAlphanumericString("Abc123"));
  EXPECT_FALSE(IsAlphanumericString("abc 1"));
  EXPECT_FALSE(IsAlphanumericString("a-b"));
  EXPECT_FALSE(IsAlphanumericString(nullptr));
}

class ProbeTest : public MachineRootTest {};

TEST_F(ProbeTest, FullPathOfAFileThatCanBeMade) {
  // The probe makes at most one missing folder, so C:\\work has to exist first. With it,
  // work\\sub\\new.txt lacks one folder, while none\\deeper\\x.txt lacks two.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\work", nullptr));
  char out[260] = {};
  // A missing file is made and taken away again.
  EXPECT_TRUE(GetFullPathByProbe("C:\\work\\new.txt", out));
  EXPECT_STREQ(out, "C:\\work\\new.txt");
  EXPECT_EQ(GetFileAttributesW(u"C:\\work\\new.txt"), INVALID_FILE_ATTRIBUTES);
  // A missing last folder is made and taken away with the file.
  EXPECT_TRUE(GetFullPathByProbe("C:\\work\\sub\\new.txt", out));
  EXPECT_EQ(GetFileAttributesW(u"C:\\work\\sub"), INVALID_FILE_ATTRIBUTES);
  // An existing file keeps its content.
  HANDLE file = CreateFileW(u"C:\\work\\kept.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "data", 4, &written, nullptr);
  CloseHandle(file);
  EXPECT_TRUE(GetFullPathByProbe("C:\\work\\kept.txt", out));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\work\\kept.txt", GetFileExInfoStandard, &data));
  // All four bytes are still there; a probe that opened the file by truncating it would leave 0.
  EXPECT_EQ(data.nFileSizeLow, 4u);
  // Two folders missing: not made.
  EXPECT_FALSE(GetFullPathByProbe("C:\\none\\deeper\\x.txt", out));
}

TEST(DevmodeImage, FieldsReadThroughTheImagesBlockPositions) {
  BareContext bare;
  SettingsRecord image{};
  WritePrivateHeader(&image, nullptr);
  // Block 2 moved by the image's own position word.
  uint16_t moved = 2000;
  // The position words are 2 bytes each and start with block 1, so the word of block 2 is at +2.
  std::memcpy(image.bytes + kHeaderBlockPositionsAt + 2, &moved, 2);
  FieldEntry entry{};
  entry.type = FT(2, K_U16, 2);
  entry.offset = 10;
  uint16_t value = 4321;
  // Block 2 now starts at 2000 and the field is 10 bytes into it, hence byte 2010.
  std::memcpy(image.bytes + 2010, &value, 2);
  EXPECT_EQ(ReadFieldFromDevmodeImage(&entry, image.bytes, sizeof image), 4321u);
  // A bit of the second byte of a 2-byte unit.
  entry.type = FT(1, K_BIT(9), 2);
  entry.offset = 100;
  // Bit 9 is bit 1 of the second byte, so the mask 0x02 goes into byte 101 of the unit at 100.
  image.bytes[101] = 0x02;
  EXPECT_EQ(ReadFieldFromDevmodeImage(&entry, image.bytes, sizeof image), 1u);
  // A position that puts the field past the image reads nothing.
  moved = 0xFFF0;
  // 0xFFF0 is 65520, and with the offset 10 the field would start at 65530, far beyond the image.
  std::memcpy(image.bytes + kHeaderBlockPositionsAt + 2, &moved, 2);
  entry.type = FT(2, K_U16, 2);
  entry.offset = 10;
  EXPECT_EQ(GetFieldPointerInDevmodeImage(&entry, image.bytes, sizeof image), nullptr);
}

TEST(QueryTables, LookupsAndLists) {
  EXPECT_EQ(GetPerObjectFieldId(nullptr, kField_zdmBrightness, 1), kField_wdmBrightnessLine);
  // A field without a per-object counterpart comes back as it went in.
  EXPECT_EQ(GetPerObjectFieldId(nullptr, kField_dmPaperSize, 1), kField_dmPaperSize);
  EXPECT_EQ(FindStatusSwitchField(12), kField_zdmFuncSelectCover);
  // 0 means that the item has no switch field.
  EXPECT_EQ(FindStatusSwitchField(22), 0);
  EXPECT_EQ(FindStampColor(0x105)->red, 255);
  EXPECT_EQ(FindStampColor(9), nullptr);
  EXPECT_EQ(GetTrayIdList()[3], 256);
  EXPECT_TRUE(IsApiItemSupported(0, 0x40000));
  EXPECT_FALSE(IsApiItemSupported(0, 600));
}

TEST(QueryTables, RowsVisibleByVersion) {
  // The version is shared by the whole process, so it is saved here and put back after the loop.
  // The loop uses EXPECT only: an ASSERT would return early and leave a changed version to later
  // tests.
  QueryApiGlobals& g = GetQueryApiGlobals();
  int32_t saved = g.currentVersion;
  struct Case {
    int32_t version;
    uint32_t id;
    bool status, caps;
  } cases[] = {
      {0, 1, false, false},
      {5, 36, true, true},
      {5, 37, false, true},
      {6, 264, true, true},
      {6, 265, false, true},
      {10, 265, true, true},
      {9, 83, false, false},
      {10, 83, false, true},
      {18, 80, false, true},
      {18, 0, false, false},
      {18, 270, false, true},
      {25, 79, true, true},
      {-3, 1, false, false},
  };
  for (const Case& c : cases) {
    g.currentVersion = c.version;
    // Both tables are filtered by the current version, but separately. Id 265 has a capability row
    // at version 6 and gains a status row by version 10.
    EXPECT_EQ(FindStatusRow(c.id) != nullptr, c.status) << c.version << " " << c.id;
    EXPECT_EQ(FindCapsRow(c.id) != nullptr, c.caps) << c.version << " " << c.id;
  }
  g.currentVersion = saved;
  EXPECT_NE(FindCapsRow(0x50000), nullptr);
  EXPECT_EQ(FindExtraCapsRow(0), nullptr);
}

}  // namespace

namespace {

// A call nested in another gives the outer call its printer handle back.
class NestedCallTest : public QueryTest {};

TEST_F(NestedCallTest, InnerCallLeavesTheOuterPrinterOpen) {
  SetDriverIniVersion(18);
  QueryApiHandle handle = ::ZOLPDrvEnable(kPrinter);
  ASSERT_NE(handle, 0u);
  SettingsContext* ctx = GetHandleContext(handle);
  ASSERT_NE(ctx, nullptr);
  QueryApiInitRecord init{0, 18};
  ASSERT_EQ(::ZOLPDrvInit(handle, &init), 1);
  {
    // The inner block ends outer before the handle is disabled below, while ctx still exists.
    CallPrinter outer(ctx);
    ASSERT_TRUE(outer.Open(nullptr));
    HANDLE before = ctx->printer;
    // The capability opens and closes a printer of its own.
    EXPECT_GE(GetCapsOfContext(ctx, 34, nullptr), 0);
    EXPECT_EQ(ctx->printer, before);
    EXPECT_EQ(ctx->secondHandle, before);
    DWORD needed = 0;
    // Without a buffer the call fails but still reports the size it needs, provided the handle is
    // open. An equal handle value alone would not show that, since a closed handle keeps its
    // value; needed would then stay 0.
    GetPrinterW(ctx->printer, 2, nullptr, 0, &needed);
    EXPECT_GT(needed, 0u) << "the outer handle is still open";
  }
  EXPECT_EQ(::ZOLPDrvDisable(handle), 1);
}

}  // namespace
