// Constraint sessions on the sample printer: a job sent at once resolves as
// the same job updated command by command does, and a number the value list
// offers is one the session takes.
#include <string>
#include "query_fixture.h"

namespace {

struct SessionCalls {
  void* (*open)(const char*);
  void (*free)(void*);
  int (*setBase)(void*, const char*, int*);
  int (*getBase)(void*, int, char*, int*);
  int (*update)(void*, const char*, int*);
  int (*change)(void*, int, char*, int*);
  int (*value)(void*, const char*, int, int, char*, int*);
};

constexpr const char* kSamplePrinter = "Sample Printer";

class SampleSessionTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    zolp::PrinterRecord r;
    r.name = u"Sample Printer";
    r.driverName = u"ZOLP Office 3570";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("common/description/samples/KQ5CE1A0.dat"), &error)) << error;
    Bind(s.open, "ExcGetExclusive");
    Bind(s.free, "ExcFreeExclusive");
    Bind(s.setBase, "ExcSetCommandBase");
    Bind(s.getBase, "ExcGetCommandBase");
    Bind(s.update, "ExcUpdateCommand");
    Bind(s.change, "ExcGetCommandChange");
    Bind(s.value, "ExcGetCommandValue");
    session = s.open(kSamplePrinter);
    ASSERT_NE(session, nullptr);
  }
  void TearDown() override {
    if (session) s.free(session);
    QueryTest::TearDown();
  }

  std::string Base() {
    int needed = 0;
    s.getBase(session, 0, nullptr, &needed);
    std::string text(size_t(std::max(needed, 1)), '\0');
    EXPECT_EQ(s.getBase(session, needed, text.data(), &needed), 0);
    return needed > 0 ? std::string(text.c_str()) : std::string();
  }
  std::string Changes() {
    int needed = 0;
    s.change(session, 0, nullptr, &needed);
    if (needed == 0) return {};
    std::string text(size_t(needed), '\0');
    EXPECT_EQ(s.change(session, needed, text.data(), &needed), 0);
    return std::string(text.c_str());
  }
  // The NUL-separated words of a listing.
  std::vector<std::string> Values(const char* name, int onlyChangeable) {
    char list[256] = {};
    int needed = 0;
    EXPECT_EQ(s.value(session, name, onlyChangeable, sizeof list, list, &needed), 0) << name;
    std::vector<std::string> words;
    for (const char* p = list; *p; p += std::strlen(p) + 1) words.emplace_back(p);
    return words;
  }

  SessionCalls s{};
  void* session = nullptr;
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
  for (const std::string& line : kept) EXPECT_NE(base.find(line), std::string::npos) << line << "base:\n" << base;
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

}  // namespace
