// Language ids from locales and help files, and the DEVMODE size checks of
// the conversions.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "settings/records/record_sizes.h"
#include "ui64/services/devmode_sizes.h"
#include "ui64/services/locale_defaults.h"
#include "ui_fixture.h"

namespace {

// Checks language lookups and DEVMODE conversions at their edges. A language id comes from a
// locale id, where 0xFFFF means no match, or from the two letters before ".chm" in a printer's
// help file name, where id 1 ("us") is the fallback. The DEVMODE tests build records with a known
// driver part, convert or copy them, and compare the result, the sizes and the bytes that moved.
// Only the tests that need a printer or a machine setting use the fixture.
class LocaleTest : public UiPrinterTest {};

TEST(LanguageIdTest, LcidsFindRowsBySublanguage) {
  struct Case {
    LCID lcid;
    uint16_t id;
  };
  // The low ten bits of an LCID are the primary language and the bits above them the sublanguage:
  // 0x0804 is language 4 with sublanguage 2, 0x0404 the same language with sublanguage 1. With
  // sublanguage 0, as in 0x0004, language 4 gives id 16.
  const Case cases[] = {
      {0x0804, 16},
      {0x0404, 17},  // Chinese: only the rows that name the sublanguage
      {0x0409, 0xFFFF},
      {0x0411, 0xFFFF},  // a row without sublanguage takes only sublanguage 0
      {0x000C, 6},
      {0x0009, 1},
      {0x0004, 16},
      {0x0019, 15},
      {0x0013, 9},
      {0x0000, 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageIdFromLcid(c.lcid), c.id) << std::hex << c.lcid;
  EXPECT_EQ(GetLanguagePrimaryId(17), 0x04);
  EXPECT_EQ(GetLanguagePrimaryId(15), 0x19);
  EXPECT_EQ(GetLanguagePrimaryId(19), 0);
}

TEST_F(LocaleTest, UserLocale) {
  // 0x0411 carries sublanguage 1 while the row of its language names none, so the lookup fails;
  // 0x0804 matches a row in both parts.
  SetMachine("[locale]\nLanguage=0x0411\n");
  EXPECT_EQ(GetUserLocaleLanguageId(), 0xFFFF);
  SetMachine("[locale]\nLanguage=0x0804\n");
  EXPECT_EQ(GetUserLocaleLanguageId(), 16);
}

TEST_F(LocaleTest, HelpFileGivesLanguage) {
  ASSERT_TRUE(Add(u"French", u"KQ5CE1fr.chm"));
  ASSERT_TRUE(Add(u"Unknown", u"KQ5CE1xq.chm"));
  ASSERT_TRUE(Add(u"NoHelp", u""));
  struct Case {
    const char16_t* printer;
    uint16_t id;
    const char16_t* code;
  };
  // Letters that no language has ("xq") and an empty help file name end in the same fallback.
  const Case cases[] = {{u"French", 6, u"fr"}, {u"Unknown", 1, u"us"}, {u"NoHelp", 1, u"us"}};
  for (const Case& k : cases) {
    SettingsContext* c = Context(Open(k.printer), 4);
    EXPECT_EQ(UiGetInitialLanguageCode(c), k.id);
    EXPECT_EQ(std::u16string(UiGetHelpFileLanguageCode(c)), k.code);
  }
}

TEST_F(LocaleTest, ContextLanguageCodeByOpenMode) {
  ASSERT_TRUE(Add(u"French", u"KQ5CE1fr.chm"));
  HANDLE h = Open(u"French");
  // Mode 1 reads the driver's own help file; the others the printer data.
  EXPECT_EQ(std::u16string(Context(h, 1)->workArea->languageCode), u"fr");
  // The stored name differs from the driver's own file, so "it" can only have come from printer
  // data. The size passed counts the terminator.
  const char16_t stored[] = u"KQ5CE1it.chm";
  SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ, (BYTE*)stored, sizeof stored);
  EXPECT_EQ(std::u16string(Context(h, 2)->workArea->languageCode), u"it");
}

// Makes a DEVMODE of size public bytes followed by extra driver bytes. Each driver byte is the low
// byte of its own offset, so a copy that starts at the wrong place does not compare equal.
std::vector<BYTE> SizedDevmode(WORD size, WORD extra, WORD specVersion = 0x401) {
  std::vector<BYTE> bytes(size_t(size) + extra, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSpecVersion = specVersion;
  dm->dmSize = size;
  dm->dmDriverExtra = extra;
  dm->dmDriverVersion = 0x600;
  for (size_t i = size; i < bytes.size(); ++i) bytes[i] = BYTE(i);
  return bytes;
}

TEST(DevmodeSizeTest, ConversionModes) {
  std::vector<BYTE> input = SizedDevmode(220, 1016);
  struct Case {
    const char* name;
    DWORD mode;
    DWORD given;
    bool output;
    int result;
    DWORD size;
    DWORD error;
  };
  // The limits are the two whole sizes, 220 + 1016 = 1236 and, in the 3.51 layout, 188 + 1016 =
  // 1204. Modes 4 and 2 report the size they need when the buffer is short or absent; mode 1
  // leaves the caller's 1235 and reports an invalid parameter. Mode 3 passes the size through.
  const Case cases[] = {
      {"default, one byte short", 4, 1235, true, 0, 1236, ERROR_INSUFFICIENT_BUFFER},
      {"default", 4, 1236, true, 2, 1236, 0},
      {"default without output", 4, 5000, false, 0, 1236, ERROR_INSUFFICIENT_BUFFER},
      {"3.51 short", 2, 1203, true, 0, 1204, ERROR_INSUFFICIENT_BUFFER},
      {"3.51", 2, 1204, true, 1, 1204, 0},
      {"upgrade short", 1, 1235, true, 0, 1235, ERROR_INVALID_PARAMETER},
      {"upgrade", 1, 1236, true, 1, 1236, 0},
      {"other mode", 3, 10, true, 2, 10, 0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> out = SizedDevmode(220, 1016);
    // The driver part of the output starts as zeros, so a match with the input afterwards comes
    // from the conversion.
    std::memset(out.data() + 220, 0, 1016);
    DWORD size = c.given;
    // Cleared first, as a successful row expects 0 and an error left by the row before would fail
    // it.
    SetLastError(0);
    int result = ConvertDevmodeByMode(u"P", reinterpret_cast<DEVMODEW*>(input.data()),
                                      c.output ? reinterpret_cast<DEVMODEW*>(out.data()) : nullptr, &size, c.mode);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    // The public part shrinks from 220 to 188 bytes, so the driver part moves forward by 32 and is
    // compared at its new offset.
    if (c.mode == 2 && result == 1) {
      EXPECT_EQ(dm->dmSpecVersion, 0x320);
      EXPECT_EQ(dm->dmSize, 188);
      EXPECT_EQ(dm->dmDriverVersion, 0x350);
      EXPECT_EQ(dm->dmDriverExtra, 1016);
      EXPECT_EQ(std::memcmp(out.data() + 188, input.data() + 220, 1016), 0);
    }
  }
  DWORD size = 5000;
  SetLastError(0);
  // Without a size pointer there is nowhere to report the needed size, so the error is an invalid
  // parameter and not a short buffer.
  EXPECT_EQ(ConvertDevmodeByMode(u"P", reinterpret_cast<DEVMODEW*>(input.data()), nullptr, nullptr, 4), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // A public part of a foreign size is refused.
  std::vector<BYTE> odd = SizedDevmode(200, 1016, 0x300), out = SizedDevmode(220, 1016);
  EXPECT_EQ(ConvertDevmodeByMode(u"P", reinterpret_cast<DEVMODEW*>(odd.data()),
                                 reinterpret_cast<DEVMODEW*>(out.data()), &size, 1),
            0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(DevmodeSizeTest, CopyToCallerSize) {
  std::vector<BYTE> source = SizedDevmode(220, 1016);
  // Wherever the copy stopped short, the 0xEE filler would remain and the comparison of the whole
  // record would fail.
  std::vector<BYTE> whole(1236, 0xEE);
  EXPECT_EQ(CopyDevmodeToCallerSize(reinterpret_cast<DEVMODEW*>(source.data()), nullptr,
                                    reinterpret_cast<DEVMODEW*>(whole.data())),
            1);
  EXPECT_EQ(whole, source);
  // A caller of the 3.51 layout with a shorter private part gets its own sizes.
  std::vector<BYTE> reference = SizedDevmode(188, 600, 0x320), out(1236, 0);
  reinterpret_cast<DEVMODEW*>(reference.data())->dmDriverVersion = 0x350;
  EXPECT_EQ(CopyDevmodeToCallerSize(reinterpret_cast<DEVMODEW*>(source.data()),
                                    reinterpret_cast<DEVMODEW*>(reference.data()),
                                    reinterpret_cast<DEVMODEW*>(out.data())),
            1);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  EXPECT_EQ(dm->dmSize, 188);
  EXPECT_EQ(dm->dmSpecVersion, 0x320);
  EXPECT_EQ(dm->dmDriverExtra, 600);
  EXPECT_EQ(dm->dmDriverVersion, 0x350);
  EXPECT_EQ(std::memcmp(out.data() + 188, source.data() + 220, 600), 0);
  // The copy ends at 188 + 600 = 788. One more byte would have come from source offset 820, whose
  // value is 52, so a zero shows that nothing was written past the caller's size.
  EXPECT_EQ(out[188 + 600], 0);
  EXPECT_EQ(CopyDevmodeToCallerSize(reinterpret_cast<DEVMODEW*>(source.data()), nullptr, nullptr), -1);
}

}  // namespace
