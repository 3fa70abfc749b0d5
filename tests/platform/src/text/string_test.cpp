/*
 * Checks wide formatting, its length limits, and string copy and comparison. Fmt collects the
 * formatter's output and checks the returned count, so table rows need only compare text. Narrow
 * variants are covered briefly at the end.
 */
#include "windows.h"
#include <string>
#include "test_root.h"
#include "winstring.h"

namespace {

// The buffer has room for the 1023 characters that the formatter writes at most, plus the
// terminator.
std::u16string Fmt(const char16_t* fmt, ...) {
  WCHAR buf[1100];
  va_list ap;
  va_start(ap, fmt);
  int n = wvsprintfW(buf, fmt, ap);
  va_end(ap);
  EXPECT_EQ(n, lstrlenW(buf));
  return buf;
}

}  // namespace

TEST(WideFormat, ConversionsTable) {
  struct Case {
    std::u16string got;
    const char16_t* expected;
  } cases[] = {
      {Fmt(u"%d|%i|%u", -42, 7, 4000000000u), u"-42|7|4000000000"},
      {Fmt(u"%x|%X|%#x|%08X", 0xbeefu, 0xbeefu, 255u, 0x1234u), u"beef|BEEF|0xff|00001234"},
      {Fmt(u"%ld|%lu|%lx", (LONG)-5, (DWORD)5, (DWORD)0xA), u"-5|5|a"},
      {Fmt(u"[%5d][%-5d][%05d][%.3d]", 42, 42, -42, 7), u"[   42][42   ][-0042][007]"},
      {Fmt(u"%s|%ls|%S|%hs", u"wide", u"wide2", "narrow", "narrow2"), u"wide|wide2|narrow|narrow2"},
      {Fmt(u"[%6s][%-6s][%.2s]", u"ab", u"ab", u"abcdef"), u"[    ab][ab    ][ab]"},
      {Fmt(u"%c%C%%", (int)u'\u00E9', (int)'x'), u"\u00E9x%"},
      {Fmt(u"%s", (const WCHAR*)nullptr), u"(null)"},
      {Fmt(u"%I64d|%I64u", (int64_t)-9000000000LL, (uint64_t)18000000000ULL), u"-9000000000|18000000000"},
      {Fmt(u"%q%"), u"%q%"},  // not conversions: kept as written
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(WideFormat, LimitsOfTheBoundedAndUnboundedForms) {
  WCHAR small[6];
  EXPECT_EQ(StringCchPrintfW(small, 6, u"%d-%s", 12, u"ab"), S_OK);
  EXPECT_EQ(std::u16string(small), u"12-ab");
  // The full text needs 11 units with its terminator. The buffer of 6 keeps five characters and
  // stays terminated, even though the call reports an error.
  EXPECT_EQ(StringCchPrintfW(small, 6, u"%d-%s", 123, u"abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(small), u"123-a");
  EXPECT_EQ(StringCchPrintfW(small, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
  std::u16string big(2000, u'y');
  WCHAR out[1100];
  // The unbounded form is told no buffer size; it stops at 1023 characters even though the
  // argument has 2000.
  EXPECT_EQ(wsprintfW(out, u"%s", big.c_str()), 1023);
}

// Digits past what an int or a size holds (templates come from resource
// libraries) are held at the widest field instead of wrapping round.
TEST(WideFormat, LongWidthsAndPrecisionsStopAtTheWidestField) {
  // The precision is 2^32 + 1; wrapped to 32 bits it would be 1 and give [a].
  EXPECT_EQ(Fmt(u"[%.4294967297s]", u"abc"), u"[abc]");
  EXPECT_EQ(Fmt(u"[%.4989829809s]", u"abc"), u"[abc]");
  EXPECT_EQ(Fmt(u"[%.99999999999999999999999d]", 7).size(), 1023u);
  // The width is 2^64 + 1, which would wrap to 1 and print a lone 5.
  EXPECT_EQ(Fmt(u"%18446744073709551617d", 5).size(), 1023u);
}

TEST(WideString, CopyCompareAndLength) {
  WCHAR buf[8];
  // The size counts the terminator, so 4 leaves room for three characters.
  lstrcpynW(buf, u"abcdefghij", 4);
  EXPECT_EQ(std::u16string(buf), u"abc");
  lstrcpynW(buf, u"ab", 8);
  lstrcatW(buf, u"cd");
  EXPECT_EQ(lstrlenW(buf), 4);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(std::u16string(lstrcpyW(buf, u"xyz")), u"xyz");

  struct Case {
    const char16_t* a;
    const char16_t* b;
    int cmp;
    int cmpi;
  } cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"ABC", -1, 0},
      {u"ABC", u"abc", 1, 0},
      {u"ab", u"abc", -1, -1},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", -1, 0},
      {u"\u0434\u0430", u"\u0414\u0410", -1, 0},
      {u"b", u"A", 1, 1},
      {u"a", u"B", -1, -1},
      {u"a_b", u"ab", -1, -1},
      {u"9", u"a", -1, -1},
      {u"Ab", u"aC", -1, -1},
  };
  // When letters differ only in case, lower case sorts first. CompareStringW reports 1, 2 or 3 for
  // less, equal or greater, hence the + 2.
  for (const auto& c : cases) {
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.cmpi);
    EXPECT_EQ(CompareStringW(0, NORM_IGNORECASE, c.a, -1, c.b, -1), c.cmpi + 2);
  }
  char narrow[4];
  lstrcpynA(narrow, "hello", 4);
  EXPECT_STREQ(narrow, "hel");
  EXPECT_EQ(lstrlenA("hello"), 5);
  EXPECT_EQ(lstrcmpiA("Hello\xC9", "hELLO\xE9"), 0);  // 1252 letters fold too
  EXPECT_EQ(lstrcmpiA("a", "B"), -1);
}
