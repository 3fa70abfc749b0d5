// Constraint sessions through the exports: a base of "@PJL SET" lines, the
// lines the constraints change, updates, listings and buffer conventions.
#include <filesystem>
#include <string>
#include "session_fixture.h"

namespace {

constexpr char kBase[] =
    "@PJL SET APLPAGESIZE = A4 \r\n"
    "@PJL SET UNKNOWNWORD = 1 \r\n"
    "@PJL SET APLPAGELAYOUT = PORTRAIT \r\n"
    "@PJL SET PAPER = SAME \r\n"
    "@PJL SET TRAY = TRAY1 \r\n"
    "@PJL SET STAPLE = LEFTTOP \r\n"
    "@PJL SET DUPLEX = OFF \r\n";

class SessionTest : public SessionFixture {
 protected:
  SessionTest() : SessionFixture("Session Printer", "tests/fixtures/query/SESSN001.zpd") {}
};

TEST_F(SessionTest, CanonicalBaseDropsUnknownNames) {
  int changeLength = -1;
  EXPECT_EQ(s.setBase(session, kBase, &changeLength), 0);
  EXPECT_EQ(changeLength, 0);
  EXPECT_EQ(Base(),
            "@PJL SET APLPAGESIZE = A4 \r\n"
            "@PJL SET APLPAGELAYOUT = PORTRAIT \r\n"
            "@PJL SET PAPER = SAME \r\n"
            "@PJL SET TRAY = TRAY1 \r\n"
            "@PJL SET STAPLE = LEFTTOP \r\n"
            "@PJL SET DUPLEX = OFF \r\n");
}

TEST_F(SessionTest, BaseWithoutARequiredCommandOrMalformed) {
  std::string noTray = kBase;
  noTray.erase(noTray.find("@PJL SET TRAY"), std::strlen("@PJL SET TRAY = TRAY1 \r\n"));
  EXPECT_EQ(s.setBase(session, noTray.c_str(), nullptr), -2);
  int needed = -1;
  EXPECT_EQ(s.getBase(session, 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(s.setBase(session, nullptr, nullptr), -2);
  EXPECT_EQ(s.setBase(session, "", nullptr), -2);
  const char* malformed[] = {
      "@PJL SET TRAY= TRAY1 \r\n",        // no blank before "="
      "@PJL SET TRAY = TRAY1\n",          // a line feed alone
      "@PJL ENTER LANGUAGE = ZOLP \r\n",  // not a SET
      "\r\n",                             // an empty line
  };
  for (const char* text : malformed) EXPECT_EQ(s.setBase(session, text, nullptr), -1) << text;
  std::string longName = "@PJL SET " + std::string(300, 'N') + " = 1 \r\n";
  EXPECT_EQ(s.setBase(session, longName.c_str(), nullptr), -1);
}

TEST_F(SessionTest, ConstraintChangeReportedOnce) {
  ASSERT_EQ(s.setBase(session, kBase, nullptr), 0);
  int changeLength = 0;
  // Duplex turns stapling off: the staple line moved without being asked.
  EXPECT_EQ(s.update(session, "@PJL SET DUPLEX = ON \r\n", &changeLength), 1);
  std::string expected = "@PJL SET STAPLE = OFF \r\n";
  EXPECT_EQ(changeLength, int(expected.size()) + 1);
  EXPECT_EQ(Changes(), expected);
  EXPECT_EQ(Changes(), "") << "a second call hands out nothing";
  std::string base = Base();
  EXPECT_NE(base.find("@PJL SET DUPLEX = ON \r\n"), std::string::npos);
  EXPECT_NE(base.find("@PJL SET STAPLE = OFF \r\n"), std::string::npos);
}

TEST_F(SessionTest, UpdatesOfCommandsOutsideTheBase) {
  ASSERT_EQ(s.setBase(session, kBase, nullptr), 0);
  int changeLength = -1;
  EXPECT_EQ(s.update(session, "@PJL SET COPIES = 3 \r\n", &changeLength), 0);
  EXPECT_EQ(changeLength, 0);
  EXPECT_EQ(s.update(session, "@PJL SET NOSUCH = 3 \r\n", &changeLength), 0);
  EXPECT_EQ(s.update(session, "@PJL SET COPIES=3 \r\n", &changeLength), -1);
  EXPECT_EQ(s.update(session, nullptr, &changeLength), 0);
}

TEST_F(SessionTest, NumbersOutsideTheRangeAreRefused) {
  std::string base = std::string(kBase) + "@PJL SET COPIES = 5 \r\n";
  ASSERT_EQ(s.setBase(session, base.c_str(), nullptr), 0);
  EXPECT_NE(Base().find("COPIES = 5 "), std::string::npos);
  // 65541 would be 5 in a 16-bit field; it is refused and the 5 stays.
  s.update(session, "@PJL SET COPIES = 65541 \r\n", nullptr);
  EXPECT_NE(Base().find("COPIES = 5 "), std::string::npos);
  s.update(session, "@PJL SET COPIES = 7 \r\n", nullptr);
  EXPECT_NE(Base().find("COPIES = 7 "), std::string::npos);
}

TEST_F(SessionTest, AllowedValuesFollowTheInstalledOptions) {
  char list[256];
  int needed = 0;
  ASSERT_EQ(s.option(session, "TRAY", sizeof list, list, &needed), 0);
  EXPECT_EQ(Words(list), (std::vector<std::string>{"ALL", "TRAY1", "TRAY2"}));
  // A printer option only: COPIES is a job command.
  EXPECT_EQ(s.option(session, "COPIES", sizeof list, list, &needed), 0);
  EXPECT_EQ(needed, 0);
  // The value lists of a job command, and a number range.
  ASSERT_EQ(s.value(session, "APLPAGELAYOUT", 0, sizeof list, list, &needed), 0);
  EXPECT_EQ(Words(list), (std::vector<std::string>{"PORTRAIT", "LANDSCAPE"}));
  ASSERT_EQ(s.value(session, "COPIES", 0, sizeof list, list, &needed), 0);
  EXPECT_EQ(Words(list), (std::vector<std::string>{"1", "999", "1"}));
}

TEST_F(SessionTest, ChangeableValuesOnly) {
  std::string base = std::string(kBase) + "@PJL SET COPIES = 5 \r\n";
  ASSERT_EQ(s.setBase(session, base.c_str(), nullptr), 0);
  char list[256];
  int needed = 0;
  // Without a finisher only the off value of stapling can be taken cleanly.
  ASSERT_EQ(s.value(session, "STAPLE", 1, sizeof list, list, &needed), 0);
  EXPECT_EQ(Words(list), (std::vector<std::string>{"OFF"}));
  ASSERT_EQ(s.value(session, "COPIES", 1, sizeof list, list, &needed), 0);
  EXPECT_EQ(Words(list), (std::vector<std::string>{"1", "999", "1"}));
  // Listing changes nothing.
  EXPECT_NE(Base().find("@PJL SET STAPLE = LEFTTOP \r\n"), std::string::npos);
  EXPECT_NE(Base().find("@PJL SET COPIES = 5 \r\n"), std::string::npos);
  // A command the base does not hold is not changeable.
  EXPECT_EQ(s.value(session, "NUP", 1, sizeof list, list, &needed), 0);
  EXPECT_EQ(needed, 0);
}

TEST_F(SessionTest, BufferConventionsAndHandles) {
  ASSERT_EQ(s.setBase(session, kBase, nullptr), 0);
  char small[8];
  int needed = 0;
  EXPECT_EQ(s.getBase(session, sizeof small, small, &needed), 1);
  EXPECT_GT(needed, 8);
  EXPECT_EQ(s.getBase(session, -5, small, &needed), 1);
  EXPECT_EQ(s.getBase(session, 0, small, nullptr), 1) << "a null needed pointer is tolerated";
  EXPECT_EQ(s.getBase(nullptr, 100, small, &needed), -1);
  int forged = 0;
  EXPECT_EQ(s.getBase(&forged, 100, small, &needed), -1);
  EXPECT_EQ(s.setBase(&forged, kBase, nullptr), -1);
  s.free(&forged);  // ignored
  s.free(nullptr);

  void* other = s.open("Session Printer");
  ASSERT_NE(other, nullptr);
  s.free(other);
  EXPECT_EQ(s.getBase(other, 100, small, &needed), -1) << "a freed session is refused";
  s.free(other);  // freed once only
  EXPECT_EQ(s.open("No Such Printer"), nullptr);
}

TEST_F(SessionTest, StandAloneCalls) {
  char path[300];
  int needed = 0;
  ASSERT_EQ(s.iniName("Session Printer", sizeof path, path, &needed), 0);
  EXPECT_EQ(needed, int(std::strlen(path)) + 1);
  EXPECT_NE(std::string(path).find("KQ5CE170.ini"), std::string::npos);
  EXPECT_EQ(s.iniName("Session Printer", 3, path, &needed), 1);
  EXPECT_EQ(s.iniName("No Such Printer", sizeof path, path, &needed), -1);

  alignas(DEVMODEA) BYTE buffer[1172];
  auto* devmode = reinterpret_cast<DEVMODEA*>(buffer);
  EXPECT_EQ(s.driverDevmode("Session Printer", 1, 1171, devmode, &needed), 1);
  EXPECT_EQ(needed, 1172);
  EXPECT_EQ(s.driverDevmode("Session Printer", 1, sizeof buffer, nullptr, &needed), 1);
  EXPECT_EQ(s.driverDevmode("Session Printer", 2, sizeof buffer, devmode, &needed), -1);
  ASSERT_EQ(s.driverDevmode("Session Printer", 1, sizeof buffer, devmode, &needed), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Session Printer");
}

// The printer's configuration is asked for once, when the session is opened;
// every new base reopens the context from what is stored and asks no more.
TEST_F(SessionTest, TheFirstOpenAsksThePrinterAndAReopenDoesNot) {
  zolp::PrinterRecord r;
  r.name = u"Bidi Session";
  r.driverName = u"ZOLP Office 3570";
  r.attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
  std::string error;
  ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/query/SESSN001.zpd"), &error)) << error;
  // The printer's communication library, and the model it must report.
  ASSERT_TRUE(PlaceCompanion("zo4rov64.dll", zolp::kDefaultDriverFolder));
  WritePrivateProfileStringW(u"Models", u"ZOLP Office 3570", u"ZOLP Office 3570",
                             u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ5CE172.ini");
  // The printer's trays with their paper: letter turned in the first, A4 in the fourth.
  ASSERT_TRUE(ScriptCompanionAnswer("zo4rov64",
                                    "model=ZOLP Office 3570\nitem1=3,6,5\nitem20=22,9,0\nitem21=1,4,0\n"
                                    "item23=5,4,0\nitem2=1,104\nitem11=65536\nitem8=text:FW1.02"));
  auto calls = [&] {
    std::ifstream in(rootPath("companions/zo4rov64.log"));
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(rootPath("companions/zo4rov64.log"));
    return text.str();
  };
  calls();

  void* bidi = s.open("Bidi Session");
  ASSERT_NE(bidi, nullptr);
  std::string asked = calls();
  EXPECT_NE(asked.find("query"), std::string::npos) << asked;
  // The session's settings are what the printer reported.
  const struct {
    const char* name;
    const char* value;
  } reported[] = {{"TRAYPAPER1", "LETTER"}, {"TRAYPAPERORIENT1", "LANDSCAPE"}, {"TRAYPAPER4", "A4"}};
  for (const auto& r : reported) {
    char value[64] = {};
    int needed = 0;
    EXPECT_EQ(s.printerValue(bidi, r.name, sizeof value, value, &needed), 0) << r.name;
    EXPECT_STREQ(value, r.value) << r.name;
  }

  EXPECT_EQ(s.setBase(bidi, kBase, nullptr), 0);
  asked = calls();
  EXPECT_EQ(asked.find("query"), std::string::npos) << asked;
  s.free(bidi);
}

// The description's own rule settles a conflict the same way whether the job
// comes as one base or as a base and updates: the media type's rule turns the
// binding off, which turns the job one-sided; the binding asked for stays.
class FilmSessionTest : public SessionFixture {
 protected:
  FilmSessionTest() : SessionFixture("Film Printer", "tests/fixtures/query/SESSN002.zpd") {}

  static std::string Job(const char* media) {
    return std::string(
               "@PJL SET APLPAGESIZE = A5 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n"
               "@PJL SET TRAY = TRAY1 \r\n@PJL SET PAPER = A4 \r\n"
               "@PJL SET DUPLEX = ON \r\n@PJL SET BINDING = TOP \r\n@PJL SET MEDIATYPE = ") +
           media + " \r\n";
  }
};

TEST_F(FilmSessionTest, AConflictEndsAlikeAsOneBaseOrAsUpdates) {
  const std::string settled =
      "@PJL SET APLPAGESIZE = A5 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n"
      "@PJL SET TRAY = TRAY1 \r\n@PJL SET PAPER = A4 \r\n"
      "@PJL SET DUPLEX = OFF \r\n@PJL SET BINDING = TOP \r\n@PJL SET MEDIATYPE = TRANSPARENCY \r\n";
  // At once: the rule turned duplex off without being asked.
  int changeLength = 0;
  EXPECT_EQ(s.setBase(session, Job("TRANSPARENCY").c_str(), &changeLength), 1);
  const std::string atOnce = Changes();
  EXPECT_NE(atOnce.find("@PJL SET DUPLEX = OFF \r\n"), std::string::npos) << atOnce;
  EXPECT_EQ(Base(), settled);
  // Plain paper on both sides is kept as it is; film asked for afterwards
  // turns duplex off and says so.
  EXPECT_EQ(s.setBase(session, Job("PLAIN").c_str(), &changeLength), 0);
  EXPECT_NE(Base().find("@PJL SET BINDING = TOP \r\n"), std::string::npos) << Base();
  EXPECT_EQ(s.update(session, "@PJL SET MEDIATYPE = TRANSPARENCY \r\n", &changeLength), 1);
  const std::string updated = Changes();
  EXPECT_NE(updated.find("@PJL SET DUPLEX = OFF \r\n"), std::string::npos) << updated;
  EXPECT_EQ(Base(), settled);
  // Duplex asked for again on film does not take: it is reported as it stays.
  EXPECT_EQ(s.update(session, "@PJL SET DUPLEX = ON \r\n", &changeLength), 1);
  EXPECT_EQ(Changes(), "@PJL SET DUPLEX = OFF \r\n");
  EXPECT_EQ(Base(), settled);
}

}  // namespace
