// A preset whose settings file was emptied or cut short, picked on the sheet
// as a person picks it: the sheet names the damage, changes nothing and keeps
// the preset chosen before; the maintenance dialog shows its own name and
// comment, stores nothing the user did not type, and still deletes it. One
// whose file is another model's gives preset 0, and the sheet names that.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

class DamagedPreset : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
  }
  HostRun Sheet(const std::string& steps, const std::vector<std::string>& more = {}) {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    std::vector<std::string> args = {"ui", "Office", "--script", script};
    args.insert(args.end(), more.begin(), more.end());
    return Host(args, env_);
  }
  // The steps run on the sheet, left with OK: the DEVMODE it returned, the
  // fields it tells changed, and the header of the job printed with it,
  // read back.
  struct Returned {
    std::string devmode, changed, header;
  };
  Returned SheetAndPrint(const std::string& steps) {
    const std::string devmode = root() + "/returned.devmode", job = root() + "/job.zolp";
    std::remove(devmode.c_str());
    HostRun sheet = Sheet(steps + "ok\n", {"--devmode-out", devmode});
    EXPECT_EQ(sheet.code, 0) << sheet.output;
    HostRun print = Host({"print", "Office", "--devmode", devmode, "--pages", "1", "-o", job}, env_);
    EXPECT_EQ(print.code, 0) << print.output;
    std::string changed;
    for (size_t at = sheet.output.find("changed "); at != std::string::npos; at = sheet.output.find("changed ", at + 1))
      if (at == 0 || sheet.output[at - 1] == '\n') changed += sheet.output.substr(at, sheet.output.find('\n', at) - at + 1);
    const std::string stream = ReadTextOf(job);
    return {ReadTextOf(devmode), changed, stream.substr(0, stream.find("@PJL ENTER"))};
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
  // comment in the edits: left as they are, they store nothing, and Close
  // neither loads nor tells it again; words typed at the comment's end are
  // not stored either (the sheet holds none of its settings), told as the
  // pick told it, and its file keeps its bytes.
  auto stored = [&](const std::string& key) {
    const std::string ini = ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini"));
    const size_t at = ini.find("\nPresetList1" + key + "=");
    if (at == std::string::npos) return std::string("(none)");
    const size_t from = ini.find('=', at) + 1;
    return ini.substr(from, ini.find_first_of("\r\n", from) - from);
  };
  const std::string name = stored("Name"), comment = stored("Comment");
  const std::string open = "click 2002\nlist 2139 data 120\nanswer ok\n";
  const std::string cutShort = "This preset cannot be used: its settings file is cut short";
  HostRun left = Sheet(open + "click 1007 2145\nclick 1007 2146\nclick 1007 2145\nclick 1007 8\ncancel\n");
  EXPECT_EQ(left.code, 0) << left.output;
  EXPECT_EQ(left.output.find(cutShort, left.output.find(cutShort) + 1), std::string::npos) << left.output;
  EXPECT_EQ(stored("Name"), name) << left.output;
  EXPECT_EQ(stored("Comment"), comment) << left.output;
  EXPECT_EQ(ReadTextOf(file), cases[1].text) << "its file is not written";
  HostRun typed =
      Sheet(open + "click 1007 2146\nkey end\ntype  more\nclick 1007 2145\nanswer ok\nclick 1007 8\ncancel\n");
  EXPECT_EQ(typed.code, 0) << typed.output;
  EXPECT_NE(typed.output.find(cutShort, typed.output.find(cutShort) + 1), std::string::npos) << typed.output;
  EXPECT_EQ(stored("Name"), name) << typed.output;
  EXPECT_EQ(stored("Comment"), comment) << typed.output;
  EXPECT_EQ(ReadTextOf(file), cases[1].text) << "its file is not written";
  // Still listed, and the maintenance dialog deletes it.
  HostRun removed = Sheet("click 2002\nlist 2139 data 120\nanswer ok\nclick 1007 2140\nanswer ok\nclick 1007 8\ncancel\n");
  EXPECT_EQ(removed.code, 0) << removed.output;
  EXPECT_NE(removed.output.find("Do you want to delete the selected preset? -> OK"), std::string::npos) << removed.output;
  const std::string ini = ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini"));
  EXPECT_EQ(ini.find("KQ5CP02.zsr"), std::string::npos) << ini;
}

// The two-sided preset picked when its file cannot be used, on each path
// that picks a preset for the sheet, with Draft chosen before: the sheet
// names the preset whose settings it then holds, and returns and prints
// what picking that preset itself does. Another model's file gives preset
// 0 (Standard, one-sided) in its place; an emptied or damaged one changes
// nothing, Draft staying chosen.
TEST_F(DamagedPreset, ThePresetNamedAfterAnUnusablePickIsTheOneItsSettingsCameFrom) {
  const std::string file = rootPath("c/_zolp/KQ5CP02.zsr");
  const std::string whole = ReadTextOf(file);
  ASSERT_FALSE(whole.empty());
  const std::string draft = "list 2001 data 122\n";
  const Returned standard = SheetAndPrint(draft + "list 2001 data 119\n");
  const Returned drafted = SheetAndPrint(draft);
  const Returned twoSided = SheetAndPrint("list 2001 data 120\n");
  ASSERT_NE(twoSided.header, standard.header) << "the preset picked prints otherwise than both";
  ASSERT_NE(twoSided.header, drafted.header);
  const std::string list = rootPath("c/_zolp/KQ5CE170.ini");
  const std::string listed = ReadTextOf(list);
  ASSERT_NE(listed.find("PresetList1=C:\\_zolp\\KQ5CP02.zsr"), std::string::npos) << listed;
  std::string otherModel = whole;
  const size_t machine = otherModel.find("ZstMachine=", otherModel.find("[Office]"));
  ASSERT_NE(machine, std::string::npos);
  otherModel.replace(machine, otherModel.find_first_of("\r\n", machine) - machine, "ZstMachine=1");
  struct Kind {
    const char* what;
    std::string text;
    const Returned* named;
  } kinds[] = {
      {"another model's", otherModel, &standard},
      {"emptied", "", &drafted},
      {"cut short", whole.substr(0, whole.size() / 2), &drafted},
  };
  // Preset Maintenance, closed, does not load the refused file again: its
  // message is told once.
  struct Path {
    const char* what;
    std::string steps;
  } paths[] = {
      {"the Favorites list", "list 2001 data 120\nanswer ok\n"},
      {"the Basic page's preset combo", "page 1\ncombo 2036 text Two-Sided\nanswer ok\n"},
      {"Preset Maintenance, closed", "click 2002\nlist 2139 data 120\nanswer ok\nclick 1007 8\n"},
  };
  for (const Kind& k : kinds) {
    for (const Path& p : paths) {
      SCOPED_TRACE(std::string(k.what) + " file, picked in " + p.what);
      // Each case on the list as installed: another model's pick empties
      // its entry.
      std::ofstream(list, std::ios::binary | std::ios::trunc) << listed;
      std::ofstream(file, std::ios::binary | std::ios::trunc) << k.text;
      const Returned got = SheetAndPrint(draft + p.steps);
      EXPECT_EQ(got.changed, k.named->changed);
      EXPECT_TRUE(got.devmode == k.named->devmode) << "the DEVMODE returned is the named preset's";
      EXPECT_EQ(got.header, k.named->header);
    }
  }
}

}  // namespace
