// Text fields: cut to their size with a terminator, "wrong" for numbers,
// protected text copied raw.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "bare_context.h"
#include "settings/fields/field_access.h"

namespace {

TEST(TextFields, WideTextIsCutToItsSizeWithATerminator) {
  BareContext c;
  FieldEntry* name = c.Define(1, FT(1, K_WTEXT, 64), 0);
  std::memset(c.record()->bytes, 0xCC, 64);
  const std::u16string forty(40, u'x');
  EXPECT_EQ(SetFieldString(c.get(), name, forty.c_str()), c.record()->bytes);
  WCHAR out[32];
  GetFieldString(c.get(), name, out);
  EXPECT_EQ(std::u16string(out), std::u16string(31, u'x'));
  EXPECT_EQ(name->state & 3, 1u);
}

TEST(TextFields, NumbersReadAsWrong) {
  BareContext c;
  FieldEntry* scale = c.Define(kField_zdmScaleH, FT(1, K_U16, 2), 502);
  WCHAR out[16];
  EXPECT_NE(GetFieldString(c.get(), scale, out), nullptr);
  EXPECT_EQ(std::u16string(out), u"wrong");
  EXPECT_EQ(GetFieldString(c.get(), scale, nullptr), nullptr);
}

TEST(TextFields, EightBitTextIsCutToSizeMinusOne) {
  BareContext c;
  FieldEntry* text = c.Define(717, FT(1, K_TEXT, 16), 228);
  std::memset(c.record()->bytes + 228, 'z', 16);
  SetFieldString(c.get(), text, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.record()->bytes + 228)), "ABCDEFGHIJKLMNO");
  WCHAR out[16];
  GetFieldString(c.get(), text, out);
  EXPECT_EQ(std::u16string(out), u"ABCDEFGHIJKLMNO");
  // A raw field without a terminator still reads inside its size.
  std::memset(c.record()->bytes + 228, 'q', 16);
  GetFieldString(c.get(), text, out);
  EXPECT_EQ(std::u16string(out), std::u16string(15, u'q'));
}

TEST(TextFields, ProtectedTextCopiesRawBytes) {
  BareContext c;
  FieldEntry* pw = c.Define(1200, FT(3, K_PTEXT, 229), 100);
  BYTE source[229];
  for (int i = 0; i < 229; ++i) source[i] = BYTE(i);
  SetFieldValue(c.get(), pw, uint64_t(uintptr_t(source)));
  EXPECT_EQ(std::memcmp(c.record()->bytes + 6500 + 100, source, 229), 0);
  EXPECT_EQ(GetFieldValue(c.get(), pw), uint64_t(uintptr_t(c.record()->bytes + 6600)));
  SetFieldValue(c.get(), pw, 0);
  EXPECT_EQ(c.record()->bytes[6600 + 228], 0);
}

}  // namespace

#include <fstream>
#include "settings/text/ansi_text.h"
#include "test_root.h"

namespace {

class AnsiText : public MachineRootTest {
 protected:
  void UseCodePage(int acp) {
    std::ofstream(rootPath("machine.ini")) << "[locale]\nACP=" << acp << "\n";
  }
};

// A cut never splits a double-byte character, and the 8-bit side is always
// terminated within its size.
TEST_F(AnsiText, CutsKeepWholeDoubleByteCharacters) {
  UseCodePage(932);
  char out[4];
  WideToAnsi(out, u"\u65E5\u672C", 3);  // two double-byte characters, room for 3 bytes
  EXPECT_EQ(std::strlen(out), 2u);
  WCHAR wide[8];
  AnsiToWide(wide, out, 8);
  EXPECT_EQ(std::u16string(wide), u"\u65E5");
  AnsiToWide(wide, "abcdef", 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  AnsiToWide(wide, "xy", 0);  // length from the text
  EXPECT_EQ(std::u16string(wide), u"xy");
}

// The INI engine's conversions give what the code page gives, whether the
// text is 7-bit (taken as it is) or not; a change of the machine's code page
// between two calls is followed.
TEST_F(AnsiText, TheEngineConversionsFollowTheCodePage) {
  struct Case {
    int acp;
    std::u16string wide;
    std::string ansi;
  } const cases[] = {
      {1252, u"wdmWmDensity", "wdmWmDensity"},
      {932, u"wdmWmDensity", "wdmWmDensity"},
      {932, u"C:\\a b\t~\x7f", "C:\\a b\t~\x7f"},
      {1252, u"Caf\u00e9", "Caf\xe9"},
      {932, u"\u65E5\u672C", "\x93\xfa\x96\x7b"},
      {932, u"x\u65E5", "x\x93\xfa"},
  };
  for (const Case& k : cases) {
    UseCodePage(k.acp);
    std::string ansi = "stale";
    EXPECT_TRUE(ToAnsi(k.wide.c_str(), ansi));
    EXPECT_EQ(ansi, k.ansi) << k.acp;
    WCHAR wide[16] = {u'?', u'?'};
    EXPECT_EQ(FromAnsi(k.ansi, wide, 16), k.wide.size()) << k.acp;
    EXPECT_EQ(std::u16string(wide), k.wide) << k.acp;
  }
  // Cut to the room, terminated.
  WCHAR room[4];
  EXPECT_EQ(FromAnsi("abcdef", room, 4), 3u);
  EXPECT_EQ(std::u16string(room), u"abc");
}

}  // namespace
