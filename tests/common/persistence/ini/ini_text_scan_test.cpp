// The byte-level INI engine: sections, the moving read position with its one
// wrap-around that never crosses the next "[" line, and bounded section text.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_section_name.h"
#include "persistence/ini/ini_text_scan.h"

using namespace persistence;

namespace {
const char kImage[] =
    "[A]\r\nK=a\r\n"
    "[Printer]\r\nK1=one\r\nK2=two\r\nK 3 = spaced\r\nK3=three\r\nEmpty=\r\n"
    "[Later]\r\nOnlyLater=x\r\n";

std::string Read(const char* section, const char* key, DWORD* pos) {
  std::string_view value;
  if (!ScanSectionForKey(section, key, pos, &value)) return "<absent>";
  return std::string(value);
}
}  // namespace

TEST(IniTextScan, SectionLookupIgnoresCaseAndNeedsTheBracket) {
  const char* s = FindSectionInImage(kImage, "printer");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::strncmp(s, "K1=one", 6), 0);
  EXPECT_EQ(FindSectionInImage(kImage, "Print"), nullptr);
  EXPECT_EQ(FindSectionInImage(kImage, "Missing"), nullptr);
  EXPECT_EQ(FindSectionInImage("", "A"), nullptr);
  // A header on the last line without a line end gives the end of the image.
  const char tail[] = "x=1\r\n[End]";
  EXPECT_EQ(FindSectionInImage(tail, "END"), tail + sizeof tail - 1);
}

TEST(IniTextScan, KeysInOrderAreFoundOnTheFirstLineLooked) {
  const char* s = FindSectionInImage(kImage, "Printer");
  DWORD pos = 0;
  EXPECT_EQ(Read(s, "K1", &pos), "one");
  const DWORD afterK1 = pos;
  EXPECT_EQ(std::strncmp(s + afterK1, "K2=", 3), 0);  // the next read starts on K2's line
  EXPECT_EQ(Read(s, "k2", &pos), "two");
  EXPECT_EQ(Read(s, "K3", &pos), "three");
  // K1 now stands before the position: one wrap to the section's start.
  EXPECT_EQ(Read(s, "K1", &pos), "one");
  EXPECT_EQ(pos, afterK1);
  EXPECT_EQ(Read(s, "Empty", &pos), "");
}

TEST(IniTextScan, MissingKeysAndSectionBoundaries) {
  const char* s = FindSectionInImage(kImage, "Printer");
  DWORD pos = 0;
  Read(s, "K2", &pos);
  const DWORD afterK2 = pos;
  // A key of a later section is not found, and the scan stops where it began.
  EXPECT_EQ(Read(s, "OnlyLater", &pos), "<absent>");
  EXPECT_EQ(pos, afterK2);
  // Blanks around "=" do not match.
  EXPECT_EQ(Read(s, "K 3", &pos), "<absent>");
  // From position 0 a miss leaves the position at 0.
  pos = 0;
  EXPECT_EQ(Read(s, "Nope", &pos), "<absent>");
  EXPECT_EQ(pos, 0u);
  // A value on the image's last line, without a line end.
  const char last[] = "[S]\r\nA=1\r\nB=end";
  const char* t = FindSectionInImage(last, "S");
  pos = 0;
  EXPECT_EQ(Read(t, "B", &pos), "end");
  EXPECT_EQ(Read(t, "A", &pos), "1");
}

TEST(IniTextScan, SkipTextLineCountsTheLineFeed) {
  DWORD n = 0;
  const char text[] = "ab\r\ncd";
  EXPECT_EQ(SkipTextLine(text, &n), text + 4);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(SkipTextLine(text + 4, &n), text + 6);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(SkipTextLine(nullptr, &n), nullptr);
  EXPECT_EQ(n, 0u);
}

TEST(IniTextScan, SectionTextNeverOverrunsItsBuffer) {
  // A 16-byte text inside a guarded block: what does not fit is not written.
  char block[32];
  std::memset(block, 0x5A, sizeof block);
  char* text = block + 8;
  std::memset(text, 0, 16);
  DWORD fill = 0;
  EXPECT_TRUE(AppendSectionBytes(&fill, text, 16, "K1=one\r\n"));  // 8 bytes
  EXPECT_TRUE(AppendSectionBytes(&fill, text, 16, "K2=t\r\n"));    // 14 bytes, zero at 14
  EXPECT_FALSE(AppendSectionBytes(&fill, text, 16, "K3\r\n"));
  EXPECT_EQ(fill, kIniSectionTextOverflow);
  // Once overflowed, even an entry that would fit is refused.
  EXPECT_FALSE(AppendSectionBytes(&fill, text, 16, "x"));
  EXPECT_EQ(std::string(text), "K1=one\r\nK2=t\r\n");
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(block[i], 0x5A);
    EXPECT_EQ(block[24 + i], 0x5A);
  }
  // An entry that fills the buffer exactly would leave no terminator.
  char exact[4] = {};
  fill = 0;
  EXPECT_FALSE(AppendSectionBytes(&fill, exact, 4, "abcd"));
  fill = 0;
  EXPECT_TRUE(AppendSectionBytes(&fill, exact, 4, "abc"));
}

TEST(IniSectionName, BracketsBecomeCommasAndLongNamesAreCut) {
  CleanSectionName clean;
  MakeCleanSectionName(u"A[1]", clean);
  EXPECT_EQ(std::u16string(clean.text), u"A,1,");
  std::u16string longName(300, u'n');
  longName[259] = u'[';
  MakeCleanSectionName(longName.c_str(), clean);
  EXPECT_EQ(std::u16string(clean.text).size(), 260u);
  EXPECT_EQ(clean.text[259], u',');
  MakeCleanSectionName(nullptr, clean);
  EXPECT_EQ(clean.text[0], 0);
  WCHAR inPlace[] = u"[x]]";
  EXPECT_EQ(std::u16string(SanitizeIniSectionName(inPlace)), u",x,,");
}

TEST(IniTextScan, SectionSpanInALengthBoundedImage) {
  const std::string image = "[A]\r\na=1\r\n[b]\r\nx=2\r\ny=3\r\n[C]\r\nc=1\r\n";
  DWORD length = 0;
  const char* b = FindSectionInIniImage("B", image.data(), DWORD(image.size()), &length);
  ASSERT_EQ(b, image.data() + 10);
  EXPECT_EQ(std::string(b, length), "[b]\r\nx=2\r\ny=3\r\n");
  const char* c = FindSectionInIniImage("c", image.data(), DWORD(image.size()), &length);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(c, length), "[C]\r\nc=1\r\n");
  // Nothing past the given length is looked at: a header cut short is no header.
  std::string cut = image.substr(0, 27);  // ends inside "[C"
  EXPECT_EQ(FindSectionInIniImage("C", cut.data(), DWORD(cut.size()), &length), nullptr);
  EXPECT_EQ(FindSectionInIniImage("b", image.data(), 12, &length), nullptr);
  EXPECT_EQ(FindSectionInIniImage("Bx", image.data(), DWORD(image.size()), &length), nullptr);
}
