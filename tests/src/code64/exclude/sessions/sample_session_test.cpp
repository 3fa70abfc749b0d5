// Constraint sessions on the sample printer: a job sent at once resolves as
// the same job updated command by command does, and a number the value list
// offers is one the session takes.
#include <fstream>
#include <string>
#include "session/contexts.h"
#include "session_fixture.h"

namespace {

class SampleSessionTest : public SessionFixture {
 protected:
  SampleSessionTest() : SessionFixture("Sample Printer", "samples/KQ5CE1A0.dat") {}
};

std::string Line(const std::string& name, const std::string& value) {
  return "@PJL SET " + name + " = " + value + " \r\n";
}

// The job of the sample: duplex on transparencies. The sample's rule for
// that pair prints transparencies on one side, so the job resolves to
// duplex off and keeps its paper and tray. Sent at once, the job reports the
// same change as the job sent on plain paper and updated to transparencies.
TEST_F(SampleSessionTest, AJobSentAtOnceIsResolvedAsAnUpdatedOne) {
  auto job = [](const char* media) {
    return Line("APLPAGESIZE", "A5") + Line("TRAY", "TRAY1") + Line("APLPAGELAYOUT", "PORTRAIT") +
           Line("PAPER", "A4") + Line("DUPLEX", "ON") + Line("BINDING", "TOP") + Line("MEDIATYPE", media);
  };
  const std::string resolved = Line("DUPLEX", "OFF");
  const std::string kept[] = {Line("APLPAGESIZE", "A5"), Line("TRAY", "TRAY1"), Line("MEDIATYPE", "TRANSPARENCY")};

  ASSERT_GE(s.setBase(session, job("PLAIN").c_str(), nullptr), 0);
  Changes();
  ASSERT_EQ(s.update(session, Line("MEDIATYPE", "TRANSPARENCY").c_str(), nullptr), 1);
  EXPECT_EQ(Changes(), resolved);

  int changeLength = 0;
  EXPECT_EQ(s.setBase(session, job("TRANSPARENCY").c_str(), &changeLength), 1);
  const std::string atOnce = Changes();
  EXPECT_EQ(atOnce, resolved);
  EXPECT_EQ(changeLength, int(atOnce.size()) + 1);
  const std::string base = Base();
  EXPECT_NE(base.find(resolved), std::string::npos) << base;
  for (const std::string& line : kept) EXPECT_NE(base.find(line), std::string::npos) << line << "base:\n"
                                                                                     << base;
}

// The scale option of the sample offers 25 to 400 %; every number the list
// gives is taken, and one outside it is reported with the value kept.
TEST_F(SampleSessionTest, AListedScaleIsTaken) {
  const std::string base = Line("APLPAGESIZE", "A4") + Line("TRAY", "TRAY1") + Line("APLPAGELAYOUT", "PORTRAIT") +
                           Line("PAPER", "A4") + Line("PAPERSCALEW", "150");
  ASSERT_EQ(s.setBase(session, base.c_str(), nullptr), 0) << Changes();
  EXPECT_NE(Base().find(Line("PAPERSCALEW", "150")), std::string::npos) << Base();
  const std::vector<std::string> listed = Values("PAPERSCALEW", 0);
  ASSERT_EQ(listed, (std::vector<std::string>{"25", "400", "100"}));

  for (const std::string& value : {listed[0], listed[1], listed[2]}) {
    int changeLength = -1;
    EXPECT_EQ(s.update(session, Line("PAPERSCALEW", value).c_str(), &changeLength), 0) << value << ": " << Changes();
    EXPECT_NE(Base().find(Line("PAPERSCALEW", value)), std::string::npos) << value << ": " << Base();
  }
  // 401 is refused: the line reports the value the job keeps.
  EXPECT_EQ(s.update(session, Line("PAPERSCALEW", "401").c_str(), nullptr), 1);
  EXPECT_EQ(Changes(), Line("PAPERSCALEW", listed[2]));
}

// The trays' papers answer as the sample's trays hold them: A4 in tray 1, A3
// in tray 2; trays the sample does not have answer no paper.
TEST_F(SampleSessionTest, TheTraysAnswerTheirPapers) {
  const struct {
    const char* name;
    const char* value;
  } trays[] = {{"TRAYPAPER1", "A4"}, {"TRAYPAPER2", "A3"}, {"TRAYPAPER3", "NONE"}, {"TRAYPAPER4", "NONE"}};
  for (const auto& t : trays) {
    char value[64] = {};
    int needed = 0;
    EXPECT_EQ(s.printerValue(session, t.name, sizeof value, value, &needed), 0) << t.name;
    EXPECT_STREQ(value, t.value) << t.name;
  }
}

}  // namespace

namespace {

// Every paper word of the trays is the printer's own word for the code the
// tray holds. The printer's vocabulary pairs FOLIO with 513 and FOOLSCAP with
// 14, the other way round from the paper table's names. The trays' papers
// are stored in the printer's data, where the device sheet keeps them, and
// read back through a session of the exports.
TEST_F(SampleSessionTest, ATraysPaperWordNamesThePaperTheTrayHolds) {
  const struct {
    uint32_t code;
    const char* word;
  } papers[] = {{0, "NONE"}, {8, "A3"}, {9, "A4"}, {11, "A5"}, {12, "JISB4"}, {13, "JISB5"}, {1, "LETTER"}, {5, "LEGAL"}, {3, "LEDGER"}, {7, "EXECUTIVE"}, {514, "FGL"}, {513, "FOLIO"}, {14, "FOOLSCAP"}, {256, "CUSTOM"}};
  std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[user]\nName=admin\nGroups=Administrators,Users\n";
  for (const auto& p : papers) {
    SCOPED_TRACE(p.word);
    s.free(session);
    session = nullptr;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW administer{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(u"Sample Printer", &printer, &administer));
    uint16_t code = uint16_t(p.code);
    for (const char16_t* value : {u"Tray1Paper", u"Tray2Paper"})
      ASSERT_EQ(SetPrinterDataW(printer, value, REG_BINARY, reinterpret_cast<BYTE*>(&code), sizeof code), 0u);
    ClosePrinter(printer);
    PurgeContextCache(1);
    session = s.open("Sample Printer");
    ASSERT_NE(session, nullptr);
    for (const char* name : {"TRAYPAPER1", "TRAYPAPER2"}) {
      char value[64] = {};
      int needed = 0;
      EXPECT_EQ(s.printerValue(session, name, sizeof value, value, &needed), 0) << name;
      EXPECT_STREQ(value, p.word) << name;
    }
  }
}

}  // namespace
