// The job user's items: user ID (26), miscellaneous values (50) and the
// authentication items (54, 59, 60), as a user and as an administrator.
#include <gtest/gtest.h>

#include <cstring>
#include "query_fixture.h"

namespace {

constexpr uint32_t kItemUserId = 26, kItemMisc = 50, kItemAuthMode = 54, kItemAccount = 59, kItemNetwork = 60;

struct UserIdRecord {
  uint32_t version = 1;
  uint32_t unused = 0;
  uint32_t flags = 0;
  char id[9] = "";
  char rest[371] = {};
};
// Three words put the ID at 12, and 12 + 9 + 371 gives the 392 bytes the get reports.
static_assert(sizeof(UserIdRecord) == 392 && offsetof(UserIdRecord, id) == 12);

// Some sub-keys use this record as plain words at byte offsets. Offsets 24 and 28 fall inside
// driverVersion, which covers bytes 8 to 39, so setting those words overwrites part of that text.
struct MiscRecord {
  uint32_t version = 1;
  uint32_t subKey = 0;
  char driverVersion[32] = {};
  char text[260] = {};
  // Copying the bytes reads a word out of the character array without breaking the aliasing rules.
  uint32_t Word(size_t at) const {
    uint32_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(this) + at, 4);
    return w;
  }
  void SetWord(size_t at, uint32_t w) { std::memcpy(reinterpret_cast<char*>(this) + at, &w, 4); }
};
static_assert(sizeof(MiscRecord) == 300 && offsetof(MiscRecord, text) == 40);

struct AccountRecord {
  uint32_t version = 1;
  uint32_t mode = 0;
  char name[257] = "";
  char password[257] = "";
  char reserved[2] = {};
};
// The name starts at 8 and the password at 8 + 257 = 265. The password ends at 522, and two
// reserved bytes round the record up to 524.
static_assert(sizeof(AccountRecord) == 524 && offsetof(AccountRecord, password) == 265);

struct NetworkRecord {
  uint32_t version = 1;
  uint32_t mode = 0;
  char key[33] = "";
  char reserved[3] = {};
};
static_assert(sizeof(NetworkRecord) == 44);

class JobUserItemsTest : public OpenedQueryTest {
 protected:
  // Both helpers use the fixture's own handle. A test that opens a second handle has to call the
  // exports directly.
  int32_t SetMisc(MiscRecord& r) { return api.setStatus(h, kItemMisc, &r, nullptr, 0); }
  int32_t GetMisc(MiscRecord& r) { return api.getStatus(h, kItemMisc, &r, 1); }
  void RunAs(bool administrator) {
    // Truncating replaces the user of an earlier call. The temporary stream closes at the end of
    // the statement, so the file is complete before the next export runs.
    std::ofstream(rootPath("machine.ini"), std::ios::trunc)
        << (administrator ? "[user]\nName=admin\nGroups=Administrators,Users\n" : "[user]\nName=clerk\nGroups=Users\n");
  }
};

TEST_F(JobUserItemsTest, UserIdOfLettersAndDigitsIsStoredAndReadBack) {
  UserIdRecord r;
  std::strcpy(r.id, "ab12CD");
  ASSERT_EQ(api.setStatus(h, kItemUserId, &r, nullptr, 0), 0) << api.lastError(h);
  UserIdRecord back;
  // The filler has no terminator, so the comparison holds only if the get writes both the ID and
  // its closing zero.
  std::memset(back.id, 'x', sizeof back.id);
  ASSERT_EQ(api.getStatus(h, kItemUserId, &back, 1), 392);
  EXPECT_EQ(back.flags, 1u);
  EXPECT_STREQ(back.id, "ab12CD");

  // The hyphen is neither a letter nor a digit, so the ID is refused.
  std::strcpy(r.id, "ab-12");
  EXPECT_EQ(api.setStatus(h, kItemUserId, &r, nullptr, 0), -1);
  // Without a locked or sample print an empty ID clears it.
  r.id[0] = 0;
  ASSERT_EQ(api.setStatus(h, kItemUserId, &r, nullptr, 0), 0);
  ASSERT_EQ(api.getStatus(h, kItemUserId, &back, 1), 392);
  EXPECT_EQ(back.flags, 0u);
  EXPECT_STREQ(back.id, "");
}

TEST_F(JobUserItemsTest, MiscellaneousVersionTexts) {
  MiscRecord r;
  ASSERT_EQ(GetMisc(r), 300);
  EXPECT_STREQ(r.driverVersion, "7.72");
  EXPECT_STREQ(r.text, "7.031");
  EXPECT_EQ(api.getStatus(h, kItemMisc, nullptr, 1), 300);
}

TEST_F(JobUserItemsTest, MiscellaneousReadOnlyAndWriteOnlySubKeys) {
  // These sub-keys can only be read: a set is refused with code 12. Sub-key 247 below is the
  // opposite case, where the get is refused with code 13.
  for (uint32_t subKey : {248u, 249u, 250u, 253u}) {
    MiscRecord r;
    r.subKey = subKey;
    EXPECT_EQ(SetMisc(r), -1) << subKey;
    EXPECT_EQ(api.lastError(h), 12) << subKey;
  }
  MiscRecord stampCopy;
  stampCopy.subKey = 247;
  EXPECT_EQ(GetMisc(stampCopy), -1);
  EXPECT_EQ(api.lastError(h), 13);
  // A sub-key that is not listed does nothing.
  MiscRecord other;
  other.subKey = 100;
  EXPECT_EQ(SetMisc(other), 0);
  EXPECT_EQ(GetMisc(other), 300);
}

TEST_F(JobUserItemsTest, PunchWordsQuestionsThatAreRefused) {
  MiscRecord r;
  r.subKey = 248;
  // Word 24 picks the question: 0 asks for the size, 1 asks for the words themselves, and 2 is
  // refused.
  r.SetWord(24, 2);
  EXPECT_EQ(GetMisc(r), -1);
  EXPECT_EQ(api.lastError(h), 7);
  r.SetWord(24, 1);
  // Asking for the words with a zero in word 28 is refused with the same code.
  r.SetWord(28, 0);
  EXPECT_EQ(GetMisc(r), -1);
  EXPECT_EQ(api.lastError(h), 7);
  // The printer has no punch unit: nothing to report.
  r.SetWord(24, 0);
  r.SetWord(28, 0x1234);
  EXPECT_EQ(GetMisc(r), 300);
  EXPECT_EQ(r.Word(28), 0x1234u);
}

TEST_F(JobUserItemsTest, PunchWordsAreHandedOutInABlockOfTheHandle) {
  // A finisher whose punch unit takes two-hole punching.
  RunAs(true);
  HANDLE printer = nullptr;
  // Writing printer data needs administer access to the printer, which a default open does not ask
  // for.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office A4"), &printer, &all));
  DWORD installed = 1;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"FinDunaEU24"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&installed), 4),
            DWORD(ERROR_SUCCESS));
  ClosePrinter(printer);
  // Opened after the printer data is written, so this handle starts out with the punch unit
  // installed.
  uint32_t finisher = Open(18);

  MiscRecord r;
  r.subKey = 248;
  r.SetWord(24, 1);
  r.SetWord(28, 0xDEAD);
  // The two questions have an order on each handle: size first, then words. Word 28 is not zero
  // here, so the missing size question is what gets the call refused.
  EXPECT_EQ(api.getStatus(finisher, kItemMisc, &r, 1), -1) << "no size asked for yet";
  EXPECT_EQ(api.lastError(finisher), 7);

  r.SetWord(24, 0);
  ASSERT_EQ(api.getStatus(finisher, kItemMisc, &r, 1), 300) << api.lastError(finisher);
  uint32_t size = r.Word(28);
  // Two names of three characters with a zero each take 8 bytes, and one more zero ends the list,
  // which makes 9.
  ASSERT_EQ(size, 9u);
  // The caller's word 28 is never written through; it comes back holding
  // the address of the handle's copy.
  r.SetWord(24, 1);
  r.SetWord(28, 0xDEAD);
  ASSERT_EQ(api.getStatus(finisher, kItemMisc, &r, 1), 300) << api.lastError(finisher);
  // The address travels in a 32-bit word, so the block has to lie in the low 4 GB. It belongs to
  // the handle, and the test must not free it.
  const char* words = reinterpret_cast<const char*>(uintptr_t(r.Word(28)));
  ASSERT_NE(words, nullptr);
  // Both strings are built with a length because the list has zeros inside it. A plain C string
  // comparison would stop after JP2.
  EXPECT_EQ(std::string(words, size), std::string("JP2\0EU4\0\0", 9));
}

TEST_F(JobUserItemsTest, TrackIdKeepsTwentyCharactersAndNoLineBreaks) {
  MiscRecord r;
  r.subKey = 256;
  // This text has 6 + 10 + 8 = 24 characters. The first 20 are kept, which cuts it after ABCD, and
  // the set still succeeds.
  std::strcpy(r.text, "TRACK-0123456789ABCDEFGH");
  ASSERT_EQ(SetMisc(r), 0) << api.lastError(h);
  MiscRecord back;
  back.subKey = 256;
  ASSERT_EQ(GetMisc(back), 300);
  EXPECT_STREQ(back.text, "TRACK-0123456789ABCD");
  // The line break gets the whole text refused instead of cut, and the earlier track ID stays
  // stored.
  std::strcpy(r.text, "T1\r\n@PJL");
  EXPECT_EQ(SetMisc(r), -1);
  ASSERT_EQ(GetMisc(back), 300);
  EXPECT_STREQ(back.text, "TRACK-0123456789ABCD");
}

// A printer with authentication, user codes and watermarks.
class AuthenticationItemsTest : public JobUserItemsTest {
 protected:
  const char* DescriptionFile() const override { return "tests/fixtures/query/JOBUSR01.zpd"; }
  // Reads the mode straight from the printer's data, so a test sees what was really stored and not
  // what the handle answers. The value is filled in even when the read itself fails, so the result
  // has to be checked along with it. A failed open leaves the value alone.
  bool StoredMode(DWORD& value) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(u"Office A4"), &printer, nullptr)) return false;
    DWORD type = 0, needed = 0;
    BYTE data[16] = {};
    DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(u"AuthenticationMode"), &type, data, sizeof data, &needed);
    ClosePrinter(printer);
    std::memcpy(&value, data, 4);
    return status == ERROR_SUCCESS;
  }
  // The key is copied without a length check, so it may have at most 32 characters.
  int32_t SetNetwork(uint32_t mode, const char* key = "") {
    NetworkRecord r;
    r.mode = mode;
    std::strcpy(r.key, key);
    return api.setStatus(h, kItemNetwork, &r, nullptr, 0);
  }
};

TEST_F(AuthenticationItemsTest, ModeNeedsAnAdministrator) {
  DWORD before = 0xFF;
  // The printer may or may not have a stored mode yet. The test therefore compares both the result
  // and the value from before and after the refused set.
  bool stored = StoredMode(before);
  RunAs(false);
  EXPECT_EQ(SetNetwork(1), -1);
  EXPECT_EQ(api.lastError(h), 14);
  DWORD after = 0xFF;
  EXPECT_EQ(StoredMode(after), stored);
  EXPECT_EQ(after, before);
  ValueRecord mode;
  ASSERT_EQ(api.getStatus(h, kItemAuthMode, &mode, 1), 32);
  EXPECT_EQ(mode.value, 0u);

  // The same open handle is used again, so the user's rights are looked up at the time of the set
  // and not kept from the open.
  RunAs(true);
  ASSERT_EQ(SetNetwork(1), 0) << api.lastError(h);
  ASSERT_EQ(api.getStatus(h, kItemAuthMode, &mode, 1), 32);
  EXPECT_EQ(mode.value, 1u);
  ASSERT_TRUE(StoredMode(after));
  EXPECT_EQ(after, 1u);
  // Even an administrator cannot set a mode of 3.
  EXPECT_EQ(SetNetwork(3), -1);
}

TEST_F(AuthenticationItemsTest, SecureModeTakesAPrintableKeyThatIsNeverReturned) {
  RunAs(true);
  // A control character gets the key refused with code 11, while the space and the hyphen in the
  // next key are accepted.
  EXPECT_EQ(SetNetwork(2, "key\x01"), -1);
  EXPECT_EQ(api.lastError(h), 11);
  ASSERT_EQ(SetNetwork(2, "Network-Key 42"), 0) << api.lastError(h);
  NetworkRecord back;
  // The filler shows that the get blanks the key itself and does not just leave the caller's bytes
  // alone.
  std::memset(back.key, 'x', sizeof back.key);
  ASSERT_EQ(api.getStatus(h, kItemNetwork, &back, 1), 44);
  EXPECT_EQ(back.mode, 2u);
  EXPECT_STREQ(back.key, "");
}

TEST_F(AuthenticationItemsTest, AccountIsTakenButNeverReturned) {
  RunAs(true);
  AccountRecord r;
  std::strcpy(r.name, "alice");
  std::strcpy(r.password, "s3cret");
  // With authentication off the account is refused.
  EXPECT_EQ(api.setStatus(h, kItemAccount, &r, nullptr, 0), -1);
  ASSERT_EQ(SetNetwork(1), 0) << api.lastError(h);
  ASSERT_EQ(api.setStatus(h, kItemAccount, &r, nullptr, 0), 0) << api.lastError(h);

  AccountRecord back;
  std::memset(back.name, 'x', sizeof back.name);
  std::memset(back.password, 'x', sizeof back.password);
  ASSERT_EQ(api.getStatus(h, kItemAccount, &back, 1), 524);
  // The account was sent with mode 0, so the 1 read back is the authentication mode set through
  // item 60.
  EXPECT_EQ(back.mode, 1u);
  // All 257 bytes are compared, because a string comparison would miss filler or account
  // characters left behind the first zero.
  EXPECT_EQ(std::string(back.name, sizeof back.name), std::string(sizeof back.name, '\0'));
  EXPECT_EQ(std::string(back.password, sizeof back.password), std::string(sizeof back.password, '\0'));

  struct Case {
    const char* name;
    const char* password;
    int32_t lastError;
  };
  // Code 7 stands for a missing or overlong text, code 11 for a character that is not allowed. The
  // overlong name has 17 characters and the overlong password 13, each just one above its limit.
  const Case refused[] = {
      {"", "pw", 7},                   // no name
      {"name\xe9", "pw", 11},          // a byte above 0x7F
      {"a2345678901234567", "pw", 7},  // longer than the printer's 16
      {"alice", "pass\x01", 11},       // a control character
      {"alice", "1234567890123", 7},   // longer than the printer's 12
  };
  for (const Case& c : refused) {
    AccountRecord bad;
    std::strcpy(bad.name, c.name);
    std::strcpy(bad.password, c.password);
    EXPECT_EQ(api.setStatus(h, kItemAccount, &bad, nullptr, 0), -1) << c.name << "/" << c.password;
    EXPECT_EQ(api.lastError(h), c.lastError) << c.name << "/" << c.password;
  }
}

// The test description gives the user-code button (page 1010, control 2570) no
// item, so the control is never usable: the set refuses before it asks for
// administrator rights, and the get reports the control unusable.
TEST_F(AuthenticationItemsTest, UserCodeNeedsItsControl) {
  // Being an administrator rules out missing rights as the cause, so the refusal carries code 7
  // and not 14.
  RunAs(true);
  MiscRecord r;
  r.subKey = 246;
  std::strcpy(r.text, "1234");
  EXPECT_EQ(SetMisc(r), -1);
  EXPECT_EQ(api.lastError(h), 7);
  MiscRecord back;
  back.subKey = 246;
  // The 9 is a mark that the get has to overwrite with 0; otherwise an untouched word could pass
  // for an answer.
  back.SetWord(24, 9);
  ASSERT_EQ(GetMisc(back), 300);
  EXPECT_EQ(back.Word(24), 0u);
}

TEST_F(AuthenticationItemsTest, StoredStampIsCopiedIntoTheQuerySlot) {
  // One stored text stamp in the user settings.
  const WCHAR* ini = kUserSettingsIni;
  // The count and the stamp's section have to be in place before the set, which checks the
  // requested number against them.
  ASSERT_TRUE(WritePrivateProfileStringW(u"us", u"StampCount", u"1", ini));
  for (auto [key, value] : {std::pair{u"zdmWmKind", u"1"}, {u"wdmWmChar", u"ARCHIVE"}, {u"wdmWmFontName", u"Arial"}, {u"wdmWmFontPoint", u"48"}, {u"wdmWmPosi", u"0"}})
    ASSERT_TRUE(WritePrivateProfileStringW(u"Stamp0us", key, value, ini));

  MiscRecord r;
  r.subKey = 247;
  // Word 24 holds the stamp's number, counted from 1 although the section names start at 0. With
  // one stamp stored, 256 and 2 are refused, and 1 copies Stamp0us into Stamp256us.
  r.SetWord(24, 256);
  EXPECT_EQ(SetMisc(r), -1);
  r.SetWord(24, 2);
  EXPECT_EQ(SetMisc(r), -1);
  r.SetWord(24, 1);
  ASSERT_EQ(SetMisc(r), 0) << api.lastError(h);

  WCHAR text[40] = {};
  GetPrivateProfileStringW(u"Stamp256us", u"wdmWmChar", u"", text, 40, ini);
  EXPECT_EQ(std::u16string(text), u"ARCHIVE");
  // A missing key would return the empty default and overwrite the buffer, so the text of the
  // first read cannot leak into this check.
  GetPrivateProfileStringW(u"Stamp256us", u"wdmWmFontPoint", u"", text, 40, ini);
  EXPECT_EQ(std::u16string(text), u"48");
}

}  // namespace
