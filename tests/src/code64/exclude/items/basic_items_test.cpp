// The basic status items and the capabilities through the exports, on a
// printer with copies, paper, media and a spooling option.
#include <array>
#include <string>

#include "query_fixture.h"

namespace {

class BasicItemsTest : public OpenedQueryTest {
 protected:
  const char* DescriptionFile() const override { return "tests/fixtures/query/BASICQ01.zpd"; }

  std::vector<BYTE> Devmode() {
    std::vector<BYTE> bytes(size_t(api.getDevmode(h, 4, nullptr)));
    EXPECT_EQ(api.getDevmode(h, 4, reinterpret_cast<DEVMODEW*>(bytes.data())), int32_t(bytes.size()));
    return bytes;
  }
  static int16_t DevmodeCopies(const std::vector<BYTE>& devmode) {
    return reinterpret_cast<const DEVMODEW*>(devmode.data())->dmCopies;
  }

  // A capability list: the count with no buffer, then the buffer.
  template <class T>
  std::vector<T> List(uint32_t id, size_t perEntry = 1) {
    int32_t n = api.getCaps(h, id, nullptr);
    EXPECT_GT(n, 0) << "capability " << id;
    if (n <= 0) return {};
    std::vector<T> out(size_t(n) * perEntry);
    EXPECT_EQ(api.getCaps(h, id, out.data()), n);
    return out;
  }
};

constexpr uint32_t kItemCopies = 9;
constexpr uint32_t kItemPaper = 7;

TEST_F(BasicItemsTest, CopiesSetReadBackAndInTheDevmode) {
  EXPECT_EQ(Set(h, kItemCopies, 12), 0);
  EXPECT_EQ(Get(h, kItemCopies), 12u);
  EXPECT_EQ(DevmodeCopies(Devmode()), 12);
  EXPECT_TRUE(reinterpret_cast<const DEVMODEW*>(Devmode().data())->dmFields & DM_COPIES);

  // Outside the description's range (1 to 250): refused with code 7, nothing changed.
  std::vector<BYTE> before = Devmode();
  for (uint32_t bad : {0u, 251u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Set(h, kItemCopies, bad), -1) << bad;
    EXPECT_EQ(api.lastError(h), 7);
    EXPECT_EQ(Get(h, kItemCopies), 12u);
    EXPECT_EQ(Devmode(), before);
  }
  // A later success leaves the previous code in place.
  EXPECT_EQ(Set(h, kItemCopies, 250), 0);
  EXPECT_EQ(Get(h, kItemCopies), 250u);
}

TEST_F(BasicItemsTest, RecordVersionsOlderAndNewerThanTheRow) {
  // Item 7 has versions 1 (API 1) and 2 (API 12); the row version is 2.
  ValueRecord paper;
  paper.version = 1;
  paper.value = 8;  // A3
  EXPECT_EQ(api.setStatus(h, kItemPaper, &paper, nullptr, 0), 0);
  paper.version = 0;
  EXPECT_EQ(api.getStatus(h, kItemPaper, &paper, 1), 32);
  EXPECT_EQ(paper.version, 1u);
  EXPECT_EQ(paper.value, 8u);
  // A newer record than the row counts as the row's; mode 2 refuses it.
  paper.version = 3;
  paper.value = 1;  // Letter
  EXPECT_EQ(api.setStatus(h, kItemPaper, &paper, nullptr, 2), 2);
  EXPECT_EQ(Get(h, kItemPaper), 8u);
  EXPECT_EQ(api.setStatus(h, kItemPaper, &paper, nullptr, 1), 2);
  EXPECT_EQ(Get(h, kItemPaper), 1u);
  // Asking for a version above the row's is refused with code 6.
  EXPECT_EQ(api.getStatus(h, kItemPaper, &paper, 3), -1);
  EXPECT_EQ(api.lastError(h), 6);
}

TEST_F(BasicItemsTest, RecordVersionNeedingANewerInterface) {
  Close(h);
  h = Open(11);
  ASSERT_NE(h, 0u);
  ValueRecord paper;
  paper.version = 2;
  paper.value = 9;
  EXPECT_EQ(api.setStatus(h, kItemPaper, &paper, nullptr, 0), -1);
  EXPECT_EQ(api.lastError(h), 7);
  EXPECT_EQ(api.getStatus(h, kItemPaper, &paper, 2), -1);
  EXPECT_EQ(api.lastError(h), 6);
  EXPECT_EQ(api.getStatus(h, kItemPaper, &paper, 1), 32);
}

TEST_F(BasicItemsTest, CapabilityListsCountThenFill) {
  // Paper values and their names, in the same order.
  std::vector<uint32_t> papers = List<uint32_t>(10);
  EXPECT_EQ(papers, (std::vector<uint32_t>{9, 1, 8}));
  std::vector<char> names = List<char>(11, 64);
  ASSERT_EQ(names.size(), 3u * 64);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(names[size_t(i) * 64 + 63], 0);
  // Sizes in tenths of a millimetre, two words per paper.
  std::vector<int32_t> sizes = List<int32_t>(12, 2);
  EXPECT_EQ(sizes, (std::vector<int32_t>{2100, 2970, 2159, 2794, 2970, 4200}));
  // The most copies come from the description's range.
  EXPECT_EQ(api.getCaps(h, 17, nullptr), 250);
  // Constants and the version tests.
  EXPECT_EQ(api.getCaps(h, 1, nullptr), 1);
  EXPECT_EQ(api.getCaps(h, 74, nullptr), 1);
  EXPECT_EQ(api.getCaps(h, 9, nullptr), 1);
  // A disabled row and the capability the default mask leaves out.
  EXPECT_EQ(api.getCaps(h, 58, nullptr), 0);
  EXPECT_EQ(api.getCaps(h, 273, nullptr), 0);
}

TEST_F(BasicItemsTest, AdjustmentRangesAsSixteenBitWords) {
  // Brightness runs from -50 to 50: the least reads as 65536 - 50.
  EXPECT_EQ(api.getCaps(h, 258, nullptr), 50);
  EXPECT_EQ(api.getCaps(h, 259, nullptr), 65486);
  // No contrast option: 65535 for both limits.
  EXPECT_EQ(api.getCaps(h, 260, nullptr), 65535);
  EXPECT_EQ(api.getCaps(h, 261, nullptr), 65535);
  // Options the description does not have.
  EXPECT_EQ(api.getCaps(h, 257, nullptr), 0);
  EXPECT_EQ(api.getCaps(h, 280, nullptr), 0);
  // No control edits the user print macro: only the interface's own slot.
  uint32_t macros[4] = {};
  EXPECT_EQ(api.getCaps(h, 271, macros), 1);
  EXPECT_EQ(macros[0], 160u);
  // Ids from 257 need API version 6.
  Close(h);
  h = Open(5);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(api.getCaps(h, 258, nullptr), 0);
}

TEST_F(BasicItemsTest, QualityItemsAskTheirCapabilitiesFirst) {
  ValueRecord r;
  // Eco colour is never supported.
  EXPECT_EQ(api.getStatus(h, 263, &r, 0), -1);
  EXPECT_EQ(api.lastError(h), 2);
  // Colour matching is not offered here: its get fails with the engine's code.
  EXPECT_EQ(api.getStatus(h, 265, &r, 0), -1);
  EXPECT_EQ(api.lastError(h), 100);
  // No toner-save switch on either page: the set is refused.
  r.value = 1;
  r.switchWord = 1;
  EXPECT_EQ(api.setStatus(h, 264, &r, nullptr, 0), -1);
  EXPECT_EQ(api.lastError(h), 7);
  // The macro item reads back whatever the settings hold.
  EXPECT_EQ(api.getStatus(h, 262, &r, 0), 32);
}

TEST_F(BasicItemsTest, RefusedCoverAndLayoutItemsChangeNothing) {
  std::vector<BYTE> before = Devmode();
  struct Case {
    uint32_t item;
    ValueRecord record;
    int32_t code;
  } cases[] = {
      // Back cover on its outside needs duplex.
      {64, {1, 3, {0, 0, 0, 0, 0}, 0}, 15},
      // A back or reverse cover from a tray the printer does not offer.
      {64, {1, 1, {7, 0, 0, 0, 0}, 0}, 7},
      {65, {1, 2, {7, 0, 0, 0, 0}, 0}, 7},
      // Modes the items do not have.
      {64, {1, 4, {0, 0, 0, 0, 0}, 0}, 7},
      {65, {1, 3, {0, 0, 0, 0, 0}, 0}, 7},
      // Index-paper rotation without index paper.
      {62, {1, 1, {0, 0, 0, 0, 0}, 0}, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(api.setStatus(h, c.item, &c.record, nullptr, 0), -1) << c.item;
    EXPECT_EQ(api.lastError(h), c.code) << c.item;
    EXPECT_EQ(Devmode(), before) << c.item;
  }
  // Shifts read as 0 while the margin switch is off.
  ValueRecord shift;
  shift.words[0] = 77;
  ASSERT_EQ(api.getStatus(h, 18, &shift, 0), 32);
  EXPECT_EQ(shift.words[0], 0u);
  EXPECT_EQ(shift.words[1], 0u);
}

TEST_F(BasicItemsTest, ColourValuesFollowTheAdjustmentModel) {
  // One brightness for the page: set, and read back at byte 8 as a signed word.
  ValueRecord r;
  int16_t value = -20;
  std::memcpy(&r.words[0], &value, 2);
  ASSERT_EQ(api.setStatus(h, 40, &r, nullptr, 0), 0);
  ValueRecord got;
  ASSERT_EQ(api.getStatus(h, 40, &got, 0), 32);
  int16_t read;
  std::memcpy(&read, &got.words[0], 2);
  EXPECT_EQ(read, -20);
  // Outside the range: refused, nothing changed.
  value = 51;
  std::memcpy(&r.words[0], &value, 2);
  EXPECT_EQ(api.setStatus(h, 40, &r, nullptr, 0), -1);
  EXPECT_EQ(api.lastError(h), 7);
  ASSERT_EQ(api.getStatus(h, 40, &got, 0), 32);
  std::memcpy(&read, &got.words[0], 2);
  EXPECT_EQ(read, -20);
  // Colour planes all off are refused; the resolution has neither form here.
  ValueRecord planes;
  EXPECT_EQ(api.setStatus(h, 35, &planes, nullptr, 0), -1);
  ValueRecord resolution;
  resolution.value = 3;
  EXPECT_EQ(api.setStatus(h, 34, &resolution, nullptr, 0), -1);
}

TEST_F(BasicItemsTest, GuardFieldOffAnswersZero) {
  // Both options are in the description; the direction's capability has no
  // guard and answers from the description.
  EXPECT_EQ(api.getCaps(h, 42, nullptr), 1);
  // Spooling's guard is its dialog control: available while the direction is
  // off, and once the direction turns the option off the capability answers 0
  // without asking the description.
  EXPECT_EQ(api.getCaps(h, 72, nullptr), 1);
  ASSERT_EQ(Set(h, 22, 1), 0);
  EXPECT_EQ(api.getCaps(h, 72, nullptr), 0);
  EXPECT_EQ(api.lastError(h), 0);
}

TEST_F(BasicItemsTest, ListFailureLeavesCode100AndSuccessKeepsTheOldCode) {
  EXPECT_EQ(Set(h, kItemCopies, 0), -1);
  EXPECT_EQ(api.lastError(h), 7);
  // Shift margins have no range option here: the answer cannot be worked out.
  EXPECT_EQ(api.getCaps(h, 35, nullptr), -1);
  EXPECT_EQ(api.lastError(h), 100);
  EXPECT_EQ(api.getCaps(h, 1, nullptr), 1);
  EXPECT_EQ(api.lastError(h), 100);
}

// The job-type record of item 10, version 3.
struct JobTypeRecord {
  BYTE bytes[484] = {};
  JobTypeRecord(uint32_t type, uint32_t flags) {
    uint32_t version = 3;
    std::memcpy(bytes, &version, 4);
    std::memcpy(bytes + 4, &type, 4);
    std::memcpy(bytes + 8, &flags, 4);
  }
  void Text(size_t at, const char* text) { std::strcpy(reinterpret_cast<char*>(bytes + at), text); }
  std::string TextAt(size_t at) const { return reinterpret_cast<const char*>(bytes + at); }
  uint32_t Word(size_t at) const {
    uint32_t w;
    std::memcpy(&w, bytes + at, 4);
    return w;
  }
};

constexpr uint32_t kItemJobType = 10;
constexpr size_t kStoredPasswordInDevmode = 723;

TEST_F(BasicItemsTest, JobTypePasswordsAreTakenButNotHandedOut) {
  JobTypeRecord set(3, 0x1 | 0x4 | 0x8);
  set.Text(12, "USER1");
  set.Text(26, "5678");
  set.Text(31, "Owner");
  ASSERT_EQ(api.setStatus(h, kItemJobType, set.bytes, nullptr, 0), 0);
  std::vector<BYTE> devmode = Devmode();
  EXPECT_STREQ(reinterpret_cast<const char*>(devmode.data() + kStoredPasswordInDevmode), "5678");

  JobTypeRecord got(0, 0);
  ASSERT_EQ(api.getStatus(h, kItemJobType, got.bytes, 3), 484);
  EXPECT_EQ(got.Word(4), 3u);
  EXPECT_EQ(got.Word(8), 0x79u | 0x180u | 0x7E00u);
  EXPECT_EQ(got.TextAt(12), "USER1");
  EXPECT_EQ(got.TextAt(31), "Owner");
  for (size_t passwordSlot : {21, 26, 390, 399, 442, 468}) EXPECT_EQ(got.TextAt(passwordSlot), "") << passwordSlot;

  // The record read back and set again as a client does: the empty password
  // slot keeps the stored password.
  got.bytes[8] = 0x1 | 0x4 | 0x8;
  ASSERT_EQ(api.setStatus(h, kItemJobType, got.bytes, nullptr, 0), 0);
  devmode = Devmode();
  EXPECT_STREQ(reinterpret_cast<const char*>(devmode.data() + kStoredPasswordInDevmode), "5678");

  // A password with a letter in it is refused, and nothing changes.
  JobTypeRecord bad(3, 0x4);
  bad.Text(26, "12a4");
  EXPECT_EQ(api.setStatus(h, kItemJobType, bad.bytes, nullptr, 0), -1);
  EXPECT_EQ(api.lastError(h), 7);
  EXPECT_EQ(Devmode(), devmode);
}

TEST_F(BasicItemsTest, JobTypeNamesWithQuotesAreRefused) {
  JobTypeRecord held(8, 0x1 | 0x200);
  held.Text(12, "USER1");
  held.Text(408, "say \"hi\"");
  EXPECT_EQ(api.setStatus(h, kItemJobType, held.bytes, nullptr, 0), -1);
  EXPECT_EQ(api.lastError(h), 11);
  JobTypeRecord proof(3, 0x8);
  proof.Text(31, "a\"b");
  EXPECT_EQ(api.setStatus(h, kItemJobType, proof.bytes, nullptr, 0), -1);
  EXPECT_EQ(api.lastError(h), 7);
}

}  // namespace
