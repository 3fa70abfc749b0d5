// Version negotiation, handles and last errors, seen from outside.
#include "query_fixture.h"

namespace {

TEST_F(QueryTest, VersionFromTheDriverIni) {
  struct Case {
    int iniVersion;  // negative: no key
    int32_t requested;
  } cases[] = {{-1, 3}, {25, 18}, {2, 2}, {9, 9}, {0, 0}};
  for (const Case& c : cases) {
    SetDriverIniVersion(c.iniVersion);
    EXPECT_EQ(api.checkApiVersion(kPrinter), c.requested) << c.iniVersion;
  }
  EXPECT_EQ(api.checkApiVersion(""), 0);
  EXPECT_EQ(api.checkApiVersion(nullptr), 0);
}

TEST_F(QueryTest, InitTakesTheSmallerVersionAndDecidesWhatIsVisible) {
  SetDriverIniVersion(18);
  uint32_t h = Open(20);
  // Version 18: status ids from 257 are visible, the bitmap is 64 bytes.
  EXPECT_EQ(api.getCaps(h, 0, nullptr), 64);
  BYTE bitmap[64] = {};
  api.getCaps(h, 0, bitmap);
  EXPECT_TRUE(BitOf(bitmap, 1));
  EXPECT_TRUE(BitOf(bitmap, 264));
  EXPECT_FALSE(BitOf(bitmap, 37));   // disabled row
  EXPECT_FALSE(BitOf(bitmap, 44));   // disabled row
  EXPECT_FALSE(BitOf(bitmap, 263));  // not offered by the model

  int32_t five[2] = {0, 5};
  ASSERT_EQ(api.init(h, five), 1);
  EXPECT_EQ(api.getCaps(h, 0, nullptr), 32);
  BYTE small[40];
  std::memset(small, 0xCC, sizeof small);
  api.getCaps(h, 0, small);
  EXPECT_TRUE(BitOf(small, 36));
  EXPECT_FALSE(BitOf(small, 37));
  EXPECT_EQ(small[32], 0xCC) << "nothing past the 32 bytes";
}

TEST_F(QueryTest, LowVersionsHideItemsAndRecordNoErrors) {
  SetDriverIniVersion(2);
  uint32_t h = Open(18);
  // Requested 2: status 36 and up have no row.
  EXPECT_EQ(Set(h, 36, 1), -1);
  EXPECT_EQ(api.lastError(h), -1) << "below version 9 nothing is recorded";
}

TEST_F(QueryTest, LastErrorFromVersionNine) {
  SetDriverIniVersion(18);
  uint32_t h = api.enable(kPrinter);
  ASSERT_NE(h, 0u);
  // Without init the current version stays 3.
  EXPECT_EQ(api.lastError(h), -1);
  int32_t nine[2] = {0, 9};
  ASSERT_EQ(api.init(h, nine), 1);
  EXPECT_EQ(api.lastError(h), 0);
  // Item 300 has no row: not supported.
  EXPECT_EQ(Set(h, 300, 1), -1);
  EXPECT_EQ(api.lastError(h), 2);
  // A null record.
  EXPECT_EQ(api.setStatus(h, kItemDirection, nullptr, nullptr, 0), -1);
  EXPECT_EQ(api.lastError(h), 5);
  // A success leaves the code of the last failure.
  EXPECT_EQ(Set(h, kItemDirection, 1), 0);
  EXPECT_EQ(api.lastError(h), 5);
  api.disable(h);
}

TEST_F(QueryTest, UnknownPrinterAndStaleOrForgedHandles) {
  EXPECT_EQ(api.enable("No Such Printer"), 0u);
  EXPECT_EQ(api.enable(""), 0u);
  // A name longer than a printer name may be is refused, never cut.
  std::string longName(400, 'A');
  EXPECT_EQ(api.enable(longName.c_str()), 0u);

  uint32_t h = Open();
  Close(h);
  int32_t init[2] = {0, 18};
  for (uint32_t stale : {h, h + 1000, 0u}) {
    EXPECT_EQ(api.init(stale, init), 0) << stale;
    EXPECT_EQ(api.lastError(stale), -1);
    EXPECT_EQ(Set(stale, kItemDirection, 1), -1);
    ValueRecord r;
    EXPECT_EQ(api.getStatus(stale, kItemDirection, &r, 0), -1);
    EXPECT_EQ(api.getCaps(stale, 0, nullptr), -1);
    EXPECT_EQ(api.getDevmode(stale, 4, nullptr), -1);
    EXPECT_EQ(api.saveQuality(stale), 0);
    EXPECT_EQ(api.disable(stale), 1);
  }
}

TEST_F(QueryTest, ALibraryLoadedAgainStartsAsLoadedFirst) {
  // A program that unloads the library with a handle and a session still
  // open, and loads it again: nothing of the first load answers.
  SetDriverIniVersion(18);
  uint32_t before = Open(9);
  EXPECT_EQ(api.lastError(before), 0);
  using OpenSession = void* (*)(const char*);
  using SessionBase = int (*)(void*, int, char*, int*);
  OpenSession openSession = nullptr;
  Bind(openSession, "ExcGetExclusive");
  void* session = openSession(kPrinter);
  ASSERT_NE(session, nullptr);

  ReloadLibrary();
  EXPECT_EQ(api.lastError(before), -1) << "the handle ended with the first load";
  EXPECT_EQ(api.disable(before), 1);
  SessionBase base = nullptr;
  Bind(base, "ExcGetCommandBase");
  int needed = 0;
  EXPECT_EQ(base(session, 0, nullptr, &needed), -1) << "the session ended with the first load";
  uint32_t after = api.enable(kPrinter);
  ASSERT_NE(after, 0u);
  EXPECT_EQ(api.lastError(after), -1) << "version 3 again until the caller agrees on another";
  EXPECT_EQ(api.disable(after), 1);
}

TEST_F(QueryTest, QualityEntryOfTheQueryInterface) {
  // The user-settings INI lies in the shared settings folder.
  const WCHAR* ini = u"C:\\_zolp\\KQ5CE170.ini";
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  ASSERT_TRUE(WritePrivateProfileStringW(u"Office A4", u"QualityList0", u"C:\\q\\abc.zsq", ini));
  uint32_t h = Open();
  ASSERT_NE(h, 0u);
  WCHAR value[MAX_PATH] = {};
  GetPrivateProfileStringW(u"Office A4", u"QualityList128", u"", value, MAX_PATH, ini);
  EXPECT_EQ(std::u16string(value), u"C:\\q\\aby.zsq");
}

TEST_F(QueryTest, QualityEntryWhoseDotComesFirst) {
  const WCHAR* ini = u"C:\\_zolp\\KQ5CE170.ini";
  CreateDirectoryW(u"C:\\_zolp", nullptr);
  ASSERT_TRUE(WritePrivateProfileStringW(u"Office A4", u"QualityList0", u".zsq", ini));
  ASSERT_NE(Open(), 0u);
  WCHAR value[MAX_PATH] = {};
  GetPrivateProfileStringW(u"Office A4", u"QualityList128", u"none", value, MAX_PATH, ini);
  EXPECT_EQ(std::u16string(value), u"none");
}

}  // namespace
