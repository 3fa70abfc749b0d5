// Status item 47: the header and footer (date, page number, own text).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include "query_fixture.h"

namespace {

constexpr uint32_t kItemHeaderFooter = 47;
// The parts are single bits, so one word switches them on together: date, page and text make 7,
// date and text alone make 5.
constexpr uint32_t kDate = 1, kPage = 2, kText = 4;

// The members must stay in this order and at these widths, since the record goes to the exports as
// raw bytes. A default record has no part switched on but already names a face.
struct HeaderFooterRecord {
  uint32_t version = 2;
  uint32_t flags = 0;
  char face[32] = "Arial";
  uint32_t point = 0;
  uint32_t datePosition = 0, dateForm = 0, pagePosition = 0, pageForm = 0, textPosition = 0, textForm = 0;
  char text[33] = "";
  char reserved[3] = {};
  uint32_t order = 0;
};
// Two words and the 32-byte face put the point size at 40. Six more words end at 68, and 33 text
// bytes with 3 reserved ones reach 104, where version 1 stops. The order word brings version 2 to
// 108.
static_assert(sizeof(HeaderFooterRecord) == 108 && offsetof(HeaderFooterRecord, point) == 40 &&
              offsetof(HeaderFooterRecord, text) == 68 && offsetof(HeaderFooterRecord, order) == 104);

class HeaderFooterItemTest : public FontQueryTest {
 protected:
  const char* DescriptionFile() const override { return "tests/fixtures/query/HEADFT01.zpd"; }
  // Every part on, in the installed face, with the caller's own text.
  static HeaderFooterRecord Full() {
    HeaderFooterRecord r;
    r.flags = kDate | kPage | kText;
    r.point = 12;
    r.datePosition = 1;
    r.pagePosition = 4;
    r.pageForm = 3;
    r.textPosition = 2;
    // Form 2 is the one that takes the caller's own text, so a record built here needs a text that
    // is not empty.
    r.textForm = 2;
    std::strcpy(r.text, "Confidential");
    return r;
  }
  int32_t SetItem(const HeaderFooterRecord& r) { return api.setStatus(h, kItemHeaderFooter, &r, nullptr, 0); }
  HeaderFooterRecord GetItem() {
    HeaderFooterRecord r;
    // The filler makes a field that the get leaves unwritten differ from what was set. It also
    // wipes the record's version, which does no harm because the wanted version is passed as an
    // argument.
    std::memset(static_cast<void*>(&r), 0x55, sizeof r);
    EXPECT_EQ(api.getStatus(h, kItemHeaderFooter, &r, 2), 108);
    return r;
  }
};

TEST_F(HeaderFooterItemTest, SetWritesEveryPartAndGetsThemBack) {
  ASSERT_EQ(SetItem(Full()), 0) << api.lastError(h);
  HeaderFooterRecord back = GetItem();
  EXPECT_EQ(back.flags, kDate | kPage | kText);
  EXPECT_STREQ(back.face, "Arial");
  EXPECT_STREQ(back.text, "Confidential");
  EXPECT_EQ(back.point, 12u);
  EXPECT_EQ(back.datePosition, 1u);
  EXPECT_EQ(back.pagePosition, 4u);
  EXPECT_EQ(back.pageForm, 3u);
  EXPECT_EQ(back.textPosition, 2u);
  EXPECT_EQ(back.textForm, 2u);
  // Version 1 ends before the print order.
  HeaderFooterRecord v1;
  // The order word sits right behind the 104 bytes of version 1, so this mark would be lost if the
  // get wrote the longer record.
  v1.order = 0x7777;
  // With no buffer the call only answers the size of the record.
  EXPECT_EQ(api.getStatus(h, kItemHeaderFooter, nullptr, 1), 104);
  EXPECT_EQ(api.getStatus(h, kItemHeaderFooter, &v1, 1), 104);
  EXPECT_EQ(v1.order, 0x7777u);
  EXPECT_STREQ(v1.text, "Confidential");
}

TEST_F(HeaderFooterItemTest, FlagsZeroClearsTheSwitchesAndKeepsFontAndText) {
  ASSERT_EQ(SetItem(Full()), 0) << api.lastError(h);
  HeaderFooterRecord off;
  off.flags = 0;
  off.face[0] = 0;  // not looked at without a part
  ASSERT_EQ(SetItem(off), 0) << api.lastError(h);
  HeaderFooterRecord back = GetItem();
  EXPECT_EQ(back.flags, 0u);
  EXPECT_STREQ(back.face, "Arial");
  EXPECT_STREQ(back.text, "Confidential");
}

TEST_F(HeaderFooterItemTest, UnsafeOrMissingTextsAreRefusedAndChangeNothing) {
  ASSERT_EQ(SetItem(Full()), 0) << api.lastError(h);
  struct Case {
    const char* face;
    const char* text;
    int32_t error;
  } cases[] = {
      {"Arial", "", 7},                 // own text form with no text
      {"Arial", "Top\"secret", 7},      // would end the PJL value early
      {"Arial", "a\r\n@PJL RESET", 7},  // would start a new PJL line
      {"Arial", "del\x7f", 7},
      {"Ari\"al", "Plain", 7},
      {"", "Plain", 7},
      {"No Such Face", "Plain", 8},
  };
  for (const Case& c : cases) {
    HeaderFooterRecord r = Full();
    // These flags differ from the stored ones, 5 against 7, so a refused set that had already
    // written its switches would show up in the read back.
    r.flags = kDate | kText;
    std::strcpy(r.face, c.face);
    std::strcpy(r.text, c.text);
    EXPECT_EQ(SetItem(r), -1) << c.face << "/" << c.text;
    EXPECT_EQ(api.lastError(h), c.error) << c.face << "/" << c.text;
    HeaderFooterRecord back = GetItem();
    EXPECT_EQ(back.flags, kDate | kPage | kText) << c.text;
    EXPECT_STREQ(back.text, "Confidential") << c.text;
    EXPECT_STREQ(back.face, "Arial") << c.text;
  }
}

TEST_F(HeaderFooterItemTest, VersionTwoNeedsApiTen) {
  HeaderFooterRecord r = Full();
  // The API version is the process's: the newest handle's caller sets it.
  uint32_t old = Open(9);
  ASSERT_NE(old, 0u);
  EXPECT_EQ(api.setStatus(old, kItemHeaderFooter, &r, nullptr, 0), -1);
  EXPECT_EQ(api.getStatus(old, kItemHeaderFooter, &r, 2), -1);
  EXPECT_EQ(api.lastError(old), 6);
  // The same record passes once it says version 1, so the refusal above came from the version and
  // not from the contents.
  r.version = 1;
  EXPECT_EQ(api.setStatus(old, kItemHeaderFooter, &r, nullptr, 0), 0) << api.lastError(old);
  EXPECT_EQ(api.getStatus(old, kItemHeaderFooter, &r, 1), 104);
}

}  // namespace
