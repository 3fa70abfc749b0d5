// Watermark items: the query interface's stamp slot (16), the stamp a job
// prints (17) and the anti-copy pattern (55).
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include "child_process.h"
#include "exclude/support/query_support.h"
#include "query_fixture.h"

namespace {

// Sets, reads back and selects a watermark stamp, and checks which records are refused and with
// which error. Item 16 keeps its stamp as slot 256 in the user settings and not just in the
// handle, so another process can read it, and item 17 selects the slot by number once it is
// stored. The refusal tests start from a default record that is accepted and change it case by
// case. Text with quotes or control bytes is refused for stamps and copy patterns alike, and the
// character check behind such a rule is tested directly at the end.
constexpr uint32_t kItemStamp = 16, kItemStampSelect = 17, kItemCopyProtect = 55;

// The item 16 record, version 3.
struct StampRecord {
  uint32_t version = 3;
  uint32_t kind = 1;
  uint32_t position = 0;
  uint32_t opaque = 0;
  uint32_t pages = 0;
  uint32_t fontStyle = 0;
  uint32_t effect = 0;
  uint32_t color = 1;
  uint32_t density = 50;
  uint32_t size = 72;
  // 45 is a free angle, so a test that picks a position other than 0 or 64 must also set the angle
  // to 0.
  uint32_t angle = 45;
  char text[33] = "DRAFT";
  char face[32] = "Arial";
  char path[263] = "";
  uint32_t tile[10] = {};
  // Version 3 adds this word and the next: without their 8 bytes the 420 become the 412 of version
  // 2.
  uint32_t twoPlane = 0;
  uint32_t order = 0;
};
static_assert(sizeof(StampRecord) == 420 && offsetof(StampRecord, text) == 44 &&
              offsetof(StampRecord, path) == 109 && offsetof(StampRecord, tile) == 372);

struct CopyProtectRecord {
  uint32_t version = 1;
  uint32_t mode = 0;
  uint32_t words[4] = {};
  char text[65] = "";
  char face[32] = "Arial";
  char reserved[3] = {};
  uint32_t size = 0, style = 0, angle = 0, position = 0, pitch = 0, reverse = 0, frame = 0;
  char unused[20] = {};
};
// Six words and 65 + 32 + 3 bytes bring size to 124; the reserved bytes keep the words after the
// texts on a multiple of four.
static_assert(sizeof(CopyProtectRecord) == 172 && offsetof(CopyProtectRecord, face) == 89 &&
              offsetof(CopyProtectRecord, size) == 124 && offsetof(CopyProtectRecord, frame) == 148);

class WatermarkItemsTest : public FontQueryTest {
 protected:
  int32_t SetStamp(const StampRecord& r) { return api.setStatus(h, kItemStamp, &r, nullptr, 0); }
};

TEST_F(WatermarkItemsTest, StampSetAcceptsAFreeAngleOnlyAtPositionsZeroAnd64) {
  for (uint32_t position : {0u, 64u}) {
    StampRecord r;
    r.position = position;
    EXPECT_EQ(SetStamp(r), 0) << position << " " << api.lastError(h);
  }
  StampRecord fixed;
  fixed.position = 4;
  EXPECT_EQ(SetStamp(fixed), -1);
  // The same position passes once the angle is 0, so it is the pair that was refused and not
  // position 4.
  fixed.angle = 0;
  EXPECT_EQ(SetStamp(fixed), 0) << api.lastError(h);
  EXPECT_EQ(api.getStatus(h, kItemStamp, nullptr, 2), 412);
  EXPECT_EQ(api.getStatus(h, kItemStamp, nullptr, 3), 420);
}

TEST_F(WatermarkItemsTest, StampRecordsThatAreRefused) {
  struct Case {
    const char* what;
    void (*change)(StampRecord&);
    int32_t lastError;
  };
  // The errors fall into 7 for a bad value or character, 8 for a face that is not available and 10
  // for a relative bitmap path. A quote in the face gives 7 and not 8, although no such family is
  // expected either, so the characters decide before the font list does.
  const Case cases[] = {
      {"angle with a fixed position", [](StampRecord& r) { r.position = 4; }, 7},
      {"face not installed", [](StampRecord& r) { std::strcpy(r.face, "No Such Face"); }, 8},
      {"empty face", [](StampRecord& r) { r.face[0] = 0; }, 8},
      {"quote in the text", [](StampRecord& r) { std::strcpy(r.text, "A\" B"); }, 7},
      {"line break in the text", [](StampRecord& r) { std::strcpy(r.text, "A\r\n@PJL"); }, 7},
      {"quote in the face", [](StampRecord& r) { std::strcpy(r.face, "Ari\"al"); }, 7},
      {"empty text", [](StampRecord& r) { r.text[0] = 0; }, 7},
      {"kind not offered", [](StampRecord& r) { r.kind = 5; }, 7},
      {"font size too small", [](StampRecord& r) { r.size = 5; }, 7},
      {"density above 100", [](StampRecord& r) { r.density = 101; }, 7},
      {"bitmap with a relative path",
       [](StampRecord& r) {
         r.kind = 2;
         r.size = 100;
         std::strcpy(r.path, "stamp.bmp");
       },
       10},
      {"bitmap path with a control byte",
       [](StampRecord& r) {
         r.kind = 2;
         r.size = 100;
         // The path is absolute, unlike the case before, which leaves the line feed as the reason
         // for 7.
         std::strcpy(r.path, "C:\\a\nb.bmp");
       },
       7},
  };
  for (const Case& c : cases) {
    StampRecord r;
    r.position = 0;
    c.change(r);
    EXPECT_EQ(SetStamp(r), -1) << c.what;
    EXPECT_EQ(api.lastError(h), c.lastError) << c.what;
  }
  // The unchanged record passes on the same handle, so the refusals came from the changes and left
  // nothing that blocks a later set.
  StampRecord accepted;
  accepted.position = 0;
  EXPECT_EQ(SetStamp(accepted), 0) << api.lastError(h);
}

// A text stamp's face is a TrueType family of the machine's font list, named
// exactly; a fresh machine has the engine's families and no registry list.
TEST_F(WatermarkItemsTest, StampFacesAreTheMachinesTrueTypeFamilies) {
  const struct {
    const char* face;
    int32_t lastError;  // 0: accepted
  } cases[] = {
      {"DejaVu Sans", 0},
      {"Arial", 0},
      {"System", 8},        // a raster family
      {"DejaVu", 8},        // only the start of a family's name
      {"@DejaVu Sans", 8},  // the vertical form is never a stamp face
  };
  for (const auto& c : cases) {
    StampRecord r;
    r.position = 0;
    std::strcpy(r.face, c.face);
    EXPECT_EQ(SetStamp(r), c.lastError ? -1 : 0) << c.face;
    if (c.lastError) {
      EXPECT_EQ(api.lastError(h), c.lastError) << c.face;
    }
  }
  StampRecord back;
  back.version = 3;
  StampRecord chosen;
  chosen.position = 0;
  std::strcpy(chosen.face, "DejaVu Sans");
  ASSERT_EQ(SetStamp(chosen), 0);
  ASSERT_EQ(api.getStatus(h, kItemStamp, &back, 3), 420);
  // A new record starts with Arial, so this name can only have come from the slot.
  EXPECT_STREQ(back.face, "DejaVu Sans");
}

// Slot 256's section of the user-settings INI (language code "us").
constexpr const WCHAR* kStampSection256 = u"Stamp256us";

// What item 16 stored in slot 256, read back through item 16.
void ExpectStamp(const StampRecord& want, const StampRecord& got) {
  // Covers the fields DraftStamp sets, plus kind and face; the remaining words are not compared.
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.position, want.position);
  EXPECT_EQ(got.color, want.color);
  EXPECT_EQ(got.density, want.density);
  EXPECT_EQ(got.size, want.size);
  EXPECT_EQ(got.angle, want.angle);
  EXPECT_STREQ(got.text, want.text);
  EXPECT_STREQ(got.face, want.face);
}

// Each value set here differs from the record's default, so a field that is not stored shows up
// when read back. Angle 30 is allowed because the position is 64.
StampRecord DraftStamp() {
  StampRecord r;
  r.position = 64;
  r.color = 3;
  r.density = 40;
  r.size = 96;
  r.angle = 30;
  std::strcpy(r.text, "CONFIDENTIAL");
  return r;
}

TEST_F(WatermarkItemsTest, StampSlotIsReadBackAndSelectedAs256) {
  // Opening the handle copied stamp 0 (none defined: kind 0) into the slot.
  StampRecord primed;
  ASSERT_EQ(api.getStatus(h, kItemStamp, &primed, 3), 420) << api.lastError(h);
  EXPECT_EQ(primed.kind, 0u);
  // A null key removes the whole section, after which the slot can be neither read nor selected.
  ASSERT_TRUE(WritePrivateProfileStringW(kStampSection256, nullptr, nullptr, kUserSettingsIni));
  EXPECT_EQ(api.getStatus(h, kItemStamp, &primed, 3), -1);
  EXPECT_EQ(api.lastError(h), 9);
  ValueRecord select;
  select.value = 256;
  select.switchWord = 1;
  EXPECT_EQ(api.setStatus(h, kItemStampSelect, &select, nullptr, 0), -1);

  const StampRecord r = DraftStamp();
  ASSERT_EQ(SetStamp(r), 0) << api.lastError(h);
  StampRecord back;
  // The filler overwrites the defaults, so a field the call leaves alone cannot pass by chance. It
  // also spoils the version word, which shows that the last argument sets the version of the
  // answer.
  std::memset(static_cast<void*>(&back), 0x55, sizeof back);
  ASSERT_EQ(api.getStatus(h, kItemStamp, &back, 3), 420) << api.lastError(h);
  ExpectStamp(r, back);
  EXPECT_STREQ(back.path, "");

  ASSERT_EQ(api.setStatus(h, kItemStampSelect, &select, nullptr, 0), 0) << api.lastError(h);
  ValueRecord selected;
  ASSERT_EQ(api.getStatus(h, kItemStampSelect, &selected, 1), 32);
  EXPECT_EQ(selected.value, 256u);
  EXPECT_EQ(selected.switchWord, 1u);
}

TEST_F(WatermarkItemsTest, StampDefinedInOneProcessIsReadInAnother) {
  const StampRecord r = DraftStamp();
  pid_t child = fork();
  // Test assertions made in the child would not reach the parent, so the exit code carries the
  // result: 1 for a handle that did not open, 2 for a refused stamp. _exit skips the exit handlers
  // inherited from the parent.
  if (child == 0) {
    uint32_t other = api.enable(kPrinter);
    int32_t init[2] = {0, 18};
    if (!other || api.init(other, init) != 1) _exit(1);
    int32_t result = api.setStatus(other, kItemStamp, &r, nullptr, 0);
    api.disable(other);
    _exit(result == 0 ? 0 : 2);
  }
  ASSERT_TRUE(WaitForCleanExitWithin(child, 60));

  // The stamp lives in its own section of the user settings.
  WCHAR kind[16] = {};
  EXPECT_GT(GetPrivateProfileStringW(kStampSection256, u"zdmWmKind", u"", kind, 16, kUserSettingsIni), 0u);
  EXPECT_EQ(std::u16string(kind), u"1");
  WCHAR text[40] = {};
  GetPrivateProfileStringW(kStampSection256, u"wdmWmChar", u"", text, 40, kUserSettingsIni);
  EXPECT_EQ(std::u16string(text), u"CONFIDENTIAL");

  // Opening must leave a stamp already defined in the slot, though on a fresh machine it fills the
  // slot with stamp 0.
  uint32_t reader = Open(18);
  StampRecord back;
  ASSERT_EQ(api.getStatus(reader, kItemStamp, &back, 3), 420) << api.lastError(reader);
  ExpectStamp(r, back);
  ValueRecord select;
  select.value = 256;
  select.switchWord = 1;
  EXPECT_EQ(api.setStatus(reader, kItemStampSelect, &select, nullptr, 0), 0) << api.lastError(reader);
}

TEST_F(WatermarkItemsTest, StampThatCannotBeStoredIsRefused) {
  // Without the settings folder the user settings cannot be written.
  DeleteFileW(kUserSettingsIni);
  // A folder must be empty to be removed, so the INI file goes first.
  ASSERT_TRUE(RemoveDirectoryW(kSettingsFolder));
  EXPECT_EQ(SetStamp(DraftStamp()), -1);
  EXPECT_EQ(api.lastError(h), 100);
  ValueRecord select;
  select.value = 256;
  select.switchWord = 1;
  EXPECT_EQ(api.setStatus(h, kItemStampSelect, &select, nullptr, 0), -1);
}

TEST_F(WatermarkItemsTest, StampSelectionSwitchesOffWithoutANumber) {
  ValueRecord r;
  // No stamp has this number: it is ignored while the switch is 0 and refused once the switch is
  // 1.
  r.value = 9999;
  r.switchWord = 0;
  ASSERT_EQ(api.setStatus(h, kItemStampSelect, &r, nullptr, 0), 0) << api.lastError(h);
  ValueRecord back;
  ASSERT_EQ(api.getStatus(h, kItemStampSelect, &back, 1), 32);
  EXPECT_EQ(back.switchWord, 0u);
  // On, the number must be a stored stamp.
  r.switchWord = 1;
  EXPECT_EQ(api.setStatus(h, kItemStampSelect, &r, nullptr, 0), -1);
}

TEST_F(WatermarkItemsTest, CopyGuardOnlyEmptiesThePatternText) {
  CopyProtectRecord r;
  r.mode = 1;
  EXPECT_EQ(api.setStatus(h, kItemCopyProtect, &r, nullptr, 0), 0) << api.lastError(h);
  r.mode = 7;
  EXPECT_EQ(api.setStatus(h, kItemCopyProtect, &r, nullptr, 0), -1);
  r.mode = 0;
  EXPECT_EQ(api.setStatus(h, kItemCopyProtect, &r, nullptr, 0), 0);
}

TEST_F(WatermarkItemsTest, CopyPatternTextWithQuoteOrControlByteIsRefused) {
  // A hex escape runs on over hex digits; \x7f ends here because P is not one, but a letter from A
  // to F would be swallowed.
  for (const char* text : {"COPY\"", "CO\rPY", "CO\x7fPY"}) {
    CopyProtectRecord r;
    r.mode = 3;
    std::strcpy(r.text, text);
    EXPECT_EQ(api.setStatus(h, kItemCopyProtect, &r, nullptr, 0), -1) << text;
    EXPECT_EQ(api.lastError(h), 7) << text;
  }
}

TEST(PjlSafeText, RefusesQuotesAndControlBytes) {
  // 0xE9 is negative where char is signed, so a plain comparison with the blank would wrongly
  // count it as a control byte.
  EXPECT_TRUE(IsPjlSafeTextA("Plain text \xE9"));
  // The check looks at characters alone; that a stamp's text may not be empty is item 16's own
  // rule.
  EXPECT_TRUE(IsPjlSafeTextA(""));
  EXPECT_FALSE(IsPjlSafeTextA("a\"b"));
  EXPECT_FALSE(IsPjlSafeTextA("a\tb"));
  EXPECT_FALSE(IsPjlSafeTextA("a\x7f"));
}

}  // namespace
