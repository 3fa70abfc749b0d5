/*
 * Checks conversion between code pages and UTF-16, lead-byte tests, and charset lookup. Two
 * helpers convert through the usual pair of calls, one for the size and one for the text, and the
 * tables run them in both directions. The active code page comes from a settings file under the
 * fixture's root, so a test can change it midway. Failure cases check the last error as well as
 * the return value.
 */
#include "windows.h"
#include <fstream>
#include <string>
#include "test_root.h"
#include "text/codepage.h"

namespace {

class CodePage : public MachineRootTest {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next call reads it.
  void SetAcp(int acp) { std::ofstream(rootPath("machine.ini")) << "[locale]\nACP=" << acp << "\n"; }
};

// The length is passed explicitly, so no terminator is counted or written. The second call must
// fill exactly the size that the first one reported.
std::u16string ToWide(UINT cp, const std::string& bytes) {
  int n = MultiByteToWideChar(cp, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  std::u16string out(n, u'\0');
  EXPECT_EQ(MultiByteToWideChar(cp, 0, bytes.data(), int(bytes.size()), out.data(), n), n);
  return out;
}

std::string ToNarrow(UINT cp, const std::u16string& text) {
  int n = WideCharToMultiByte(cp, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr), n);
  return out;
}

}  // namespace

TEST_F(CodePage, RoundTripsTable) {
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {1252, "A\x80\x9F\xE9", u"A\u20AC\u0178\u00E9"},
      // The bytes 1252 leaves undefined map to the C1 controls of the same value.
      {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},  // kanji
      {932, "a\xB1\xB2z", u"a\uFF71\uFF72z"},                    // half-width katakana
      {932, "\x81\x5C\x82\xA0", u"\u2015\u3042"},                // trail byte 0x5C is no backslash
      {932, "\x87\x40\xFA\x5C", u"\u2460\u7E8A"},                // NEC row 13, IBM extension
      {CP_UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
  };
  // Each row must survive both directions, so the table holds only text with a single spelling in
  // its code page.
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(c.cp, c.bytes), c.wide) << c.cp << " " << c.bytes;
    EXPECT_EQ(ToNarrow(c.cp, c.wide), c.bytes) << c.cp << " " << c.bytes;
  }
}

TEST_F(CodePage, AnsiCodePageComesFromTheMachine) {
  EXPECT_EQ(GetACP(), 1252u);  // no settings file
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  // The code page changes within the running process, so an answer kept from the first GetACP
  // would fail here.
  SetAcp(932);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_EQ(ToWide(CP_ACP, "\x82\xA0"), u"\u3042");
  EXPECT_EQ(zolp::WideToAnsi(u"\u3042"), "\x82\xA0");
}

// The accepted values are the ends of the ranges 0x81-0x9F and 0xE0-0xFC; the refused ones include
// their direct neighbours. 0xA1-0xDF are single-byte katakana.
TEST_F(CodePage, LeadBytesOf932) {
  for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(IsDBCSLeadByteEx(932, BYTE(b))) << b;
  for (int b : {0x41, 0x80, 0xA0, 0xA1, 0xDF, 0xFD}) EXPECT_FALSE(IsDBCSLeadByteEx(932, BYTE(b))) << b;
  EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
  SetLastError(0);
  EXPECT_FALSE(IsDBCSLeadByteEx(437, 0x82));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePage, SizeProtocolAndTerminator) {
  // -1 counts the terminator; 0 output size asks for the size.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82\xA0x", -1, nullptr, 0), 3);
  // Two bytes for the kana, one for x and one for the terminator make 4, so the 3-byte buffer
  // below is one short.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042x", -1, nullptr, 0, nullptr, nullptr), 4);
  char narrow[3] = {};
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042x", -1, narrow, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  WCHAR wide[2] = {};
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  SetLastError(0);
  // A length of 0 is an error and not an empty conversion; only -1 asks for the terminator to be
  // looked for.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, wide, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(1250, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Covers replacement and strict failure. In the 932 case the pair 0x85 0x40 gives one middle dot
// and then @, so only the lead byte is dropped and the second byte is read again.
TEST_F(CodePage, UnmappableAndInvalidText) {
  BOOL used = FALSE;
  char out[8] = {};
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\u3042", 2, out, 8, nullptr, &used), 2);
  EXPECT_EQ(std::string(out, 2), "a?");
  EXPECT_TRUE(used);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u00E9", 1, out, 8, "*", &used), 1);
  EXPECT_EQ(out[0], '*');
  // An undefined pair or a lone lead byte gives the katakana middle dot; with
  // MB_ERR_INVALID_CHARS the call fails.
  EXPECT_EQ(ToWide(932,
                   "\x85\x40"
                   "a\x82"),
            u"\u30FB@a\u30FB");
  WCHAR wide[8];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x82", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(ToWide(CP_UTF8,
                   "a\xC0\xAF"
                   "b\xE2\x82"),
            u"a\uFFFD\uFFFDb\uFFFD");  // each bad byte, a cut sequence once
  // These three bytes would encode the surrogate U+D800, which is not valid in UTF-8.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", 3, wide, 8), 0);
  // UTF-8 output accepts no used-default pointer, so the call fails although x itself converts.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", 1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePage, TranslatesCharsets) {
  struct Case {
    DWORD flags;
    UINT src;
    UINT charset;
    UINT acp;
  } cases[] = {
      {TCI_SRCCODEPAGE, 1252, ANSI_CHARSET, 1252},
      {TCI_SRCCODEPAGE, 932, SHIFTJIS_CHARSET, 932},
      {TCI_SRCCHARSET, RUSSIAN_CHARSET, RUSSIAN_CHARSET, 1251},
      {TCI_SRCCHARSET, HANGEUL_CHARSET, HANGEUL_CHARSET, 949},
  };
  for (const auto& c : cases) {
    CHARSETINFO info{};
    // For a code page or charset source the number itself travels in the pointer argument; only
    // the font-signature form below points to real data.
    ASSERT_TRUE(TranslateCharsetInfo((DWORD*)(UINT_PTR)c.src, &info, c.flags)) << c.src;
    EXPECT_EQ(info.ciCharset, c.charset);
    EXPECT_EQ(info.ciACP, c.acp);
  }
  CHARSETINFO info{};
  EXPECT_FALSE(TranslateCharsetInfo((DWORD*)(UINT_PTR)12345, &info, TCI_SRCCODEPAGE));
  // 0x20000 is bit 17 of the signature's code-page bits, the one for 932.
  DWORD sig[2] = {0x20000, 0};
  ASSERT_TRUE(TranslateCharsetInfo(sig, &info, TCI_SRCFONTSIG));
  EXPECT_EQ(info.ciACP, 932u);
}
