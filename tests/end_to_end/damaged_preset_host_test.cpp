// A preset whose settings file was emptied or cut short, picked on the sheet
// as a person picks it: the sheet names the damage, changes nothing and keeps
// the preset chosen before; the maintenance dialog shows its own name and
// comment, stores nothing the user did not type, and still deletes it.
#include <filesystem>
#include <fstream>
#include <string>
#include "host_run.h"
#include "test_root.h"

namespace {

class DamagedPreset : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
  }
  HostRun Sheet(const std::string& steps) {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    return Host({"ui", "Office", "--script", script}, env_);
  }
};

TEST_F(DamagedPreset, APickNamesTheDamageAndChangesNothing) {
  // The sample's second preset (Two-Sided) in the user's copy of its file.
  const std::string file = rootPath("c/_zolp/KQ5CP02.zsr");
  const std::string whole = ReadTextOf(file);
  ASSERT_FALSE(whole.empty());
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"emptied", "", "its settings file is empty or damaged"},
      {"cut in half", whole.substr(0, whole.size() / 2), "its settings file is cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    // Picked twice: each pick tells it, and OK returns the settings as they were.
    HostRun run = Sheet("list 2001 data 120\nanswer ok\nlist 2001 data 120\nanswer ok\nok\n");
    EXPECT_EQ(run.code, 0) << run.output;
    const std::string told = std::string("message box \"Office\": This preset cannot be used: ") + c.says;
    const size_t first = run.output.find(told);
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_NE(run.output.find(told, first + 1), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("C:\\_zolp\\KQ5CP02.zsr -> OK"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("another model"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("changed "), std::string::npos) << "nothing of it or of another preset applied\n"
                                                             << run.output;
  }
  // Picked in the maintenance dialog it stays selected, its own name and
  // comment in the edits: left as they are, they store nothing; typed at the
  // comment's end, the comment is its own with the addition.
  auto stored = [&](const std::string& key) {
    const std::string ini = ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini"));
    const size_t at = ini.find("\nPresetList1" + key + "=");
    if (at == std::string::npos) return std::string("(none)");
    const size_t from = ini.find('=', at) + 1;
    return ini.substr(from, ini.find_first_of("\r\n", from) - from);
  };
  const std::string name = stored("Name"), comment = stored("Comment");
  const std::string open = "click 2002\nlist 2139 data 120\nanswer ok\n";
  HostRun left = Sheet(open + "click 1007 2145\nclick 1007 2146\nclick 1007 2145\nclick 1007 8\nanswer ok\ncancel\n");
  EXPECT_EQ(left.code, 0) << left.output;
  EXPECT_EQ(stored("Name"), name) << left.output;
  EXPECT_EQ(stored("Comment"), comment) << left.output;
  EXPECT_EQ(ReadTextOf(file), cases[1].text) << "its file is not written";
  HostRun typed = Sheet(open + "click 1007 2146\nkey end\ntype  more\nclick 1007 2145\nclick 1007 8\ncancel\n");
  EXPECT_EQ(typed.code, 0) << typed.output;
  EXPECT_EQ(stored("Name"), name) << typed.output;
  EXPECT_EQ(stored("Comment"), comment + " more") << typed.output;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << cases[1].text;
  // Still listed, and the maintenance dialog deletes it.
  HostRun removed = Sheet("click 2002\nlist 2139 data 120\nanswer ok\nclick 1007 2140\nanswer ok\nclick 1007 8\ncancel\n");
  EXPECT_EQ(removed.code, 0) << removed.output;
  EXPECT_NE(removed.output.find("Do you want to delete the selected preset? -> OK"), std::string::npos) << removed.output;
  const std::string ini = ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini"));
  EXPECT_EQ(ini.find("KQ5CP02.zsr"), std::string::npos) << ini;
}

}  // namespace
