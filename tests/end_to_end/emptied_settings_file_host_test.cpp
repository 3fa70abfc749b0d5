// A settings file that the printers' lists name, emptied or left as NUL
// bytes as a crash or a full disk leaves it, on a machine of two printers of
// one model: `printer list` names it and fails, with the command that mends it;
// that command writes a model's file again with the set of each printer
// whose list names it (keeping the file's mode and security record), and
// leaves a user's preset, which nothing can
// restore, listed without its file; then the list passes. The repair killed
// after each of its writes leaves the file whole or named.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "host_run.h"
#include "test_root.h"
#include "text/utf.h"

namespace {

constexpr char kMachineSettingsIni[] = "c/_zolp/KQ5CE170.ini";
const char* const kModelsPrinters[] = {"ZOLP Demo", "Other Printer"};

// A section of an INI file's text, from its header to the next one;
// "(none)" when the text has none.
std::string IniSectionText(const std::string& text, const std::string& name) {
  const size_t at = text.find("[" + name + "]\r\n");
  if (at == std::string::npos) return "(none)";
  const size_t end = text.find("\r\n[", at + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

// The section with the value of `key` emptied, as the sheet empties the file
// of a preset it cannot use.
std::string WithEntryEmptied(std::string section, const std::string& key) {
  const size_t at = section.find("\r\n" + key + "=");
  if (at == std::string::npos) return section + "(no " + key + ")";
  const size_t from = at + key.size() + 3;
  return section.erase(from, section.find("\r\n", from) - from);
}

class EmptiedSettingsFile : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {kModelsPrinters[0], kModelsPrinters[1]});
  }
  HostRun Run(const std::vector<std::string>& args) { return Host(args, env_); }
  // The command the output names for the printer, run as a person types it.
  HostRun RunNamed(const std::string& told, const std::string& printer, const std::string& env = "") {
    return RunNamedRepair(root(), told, printer, env);
  }
};

TEST_F(EmptiedSettingsFile, TheListNamesItAndTheCommandNamedMendsIt) {
  // The user's own preset on the first printer: the Draft preset saved anew
  // as "Mine" on the Favorites page, the eighth of its list.
  const std::string script = root() + "/steps.txt";
  std::ofstream(script) << "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Mine\n"
                           "click 1032 1\nok\n";
  ASSERT_EQ(Run({"ui", kModelsPrinters[0], "--script", script}).code, 0);
  ASSERT_NE(ReadTextOf(rootPath(kMachineSettingsIni)).find("PresetList7=C:\\_zolp\\user0000.zst\r\n"), std::string::npos);
  // As installed and used, with each printer's set in the model's files, the
  // printers are whole.
  HostRun fresh = Run({"printer", "list"});
  EXPECT_EQ(fresh.code, 0) << fresh.output;
  struct Case {
    const char* name;
    const char* file;      // in C:\_zolp
    std::string left;      // what the damage left of it
    const char* entry;     // the entry of the list that names it
    const char* listed;    // what the list says of it
    const char* repaired;  // what the repair says of it
    const char* emptied;   // the entry's key the repair leaves without a file, in the first printer's list
  } cases[] = {
      {"a model's preset emptied", "KQ5CP02.zsr", "", "preset 'Two-Sided'", "is empty or damaged",
       "  written:     preset 'Two-Sided' (C:\\_zolp\\KQ5CP02.zsr): its file is empty or damaged; written again "
       "from the driver's C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ5CP02.zsd",
       ""},
      {"a model's preset of NUL bytes", "KQ5CP02.zsr",
       std::string(ReadTextOf(rootPath("c/_zolp/KQ5CP02.zsr")).size(), '\0'), "preset 'Two-Sided'",
       "is empty or damaged", "  written:     preset 'Two-Sided' (C:\\_zolp\\KQ5CP02.zsr)", ""},
      {"a quality emptied", "KQ5CQ01.zsr", "", "quality list 'Office Documents'", "is empty or damaged",
       "  written:     quality list 'Office Documents' (C:\\_zolp\\KQ5CQ01.zsr): its file is empty or damaged; written "
       "again from the driver's C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ5CQ01.zsq",
       ""},
      {"the user's preset emptied", "user0000.zst", "", "preset 'Mine'", "is empty or damaged",
       "  reset:       preset 'Mine' (C:\\_zolp\\user0000.zst): its file is empty or damaged, and nothing "
       "holds its settings",
       "PresetList7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = rootPath(std::string("c/_zolp/") + c.file);
    const std::string whole = ReadTextOf(file), ini = ReadTextOf(rootPath(kMachineSettingsIni));
    const bool fromModel = !c.emptied[0];
    // A file written again keeps the mode and security record it had.
    const std::u16string shown = u"C:\\_zolp\\" + zolp::Utf8ToUtf16(c.file);
    const FileKeeping kept = fromModel ? MakeOwnerOnlyWithOwnSecurity(file, shown) : FileKeeping{};
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.left;
    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 1) << list.output;
    EXPECT_NE(list.output.find("  damaged:     the settings file C:\\_zolp\\" + std::string(c.file) + " of its " +
                               c.entry + " " + c.listed + "; repair it with: zolphost printer add '" +
                               kModelsPrinters[0] + "'"),
              std::string::npos)
        << list.output;
    HostRun repaired = RunNamed(list.output, kModelsPrinters[0]);
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    EXPECT_NE(repaired.output.find(c.repaired), std::string::npos) << repaired.output;
    HostRun after = Run({"printer", "list"});
    EXPECT_EQ(after.code, 0) << after.output;
    // Each printer's set in the file and the user settings: a model's file
    // holds both sets again; the user's stays as the damage left it, and of
    // the user settings only that entry of the first printer's list changed,
    // to name no file.
    const std::string now = ReadTextOf(file);
    if (fromModel) {
      EXPECT_TRUE(KeepingOf(file, shown) == kept) << "mode " << std::oct << KeepingOf(file, shown).mode;
      for (const std::string printer : kModelsPrinters) EXPECT_EQ(IniSectionText(now, printer), IniSectionText(whole, printer)) << printer;
    } else {
      EXPECT_EQ(now, c.left);
    }
    std::string expected = ini;
    if (!fromModel) {
      const std::string own = IniSectionText(ini, kModelsPrinters[0]);
      expected.replace(expected.find(own), own.size(), WithEntryEmptied(own, c.emptied));
    }
    EXPECT_EQ(ReadTextOf(rootPath(kMachineSettingsIni)), expected);
  }
}

TEST_F(EmptiedSettingsFile, ARepairKilledAtAnyWriteLeavesTheFileWholeOrNamed) {
  const std::string file = rootPath("c/_zolp/KQ5CP02.zsr");
  const std::string whole = ReadTextOf(file);
  bool finished = false;
  for (int write = 1; !finished && write < 40; ++write) {
    SCOPED_TRACE("killed after write " + std::to_string(write));
    std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
    HostRun killed =
        RunNamed(Run({"printer", "list"}).output, kModelsPrinters[0], "ZOLP_KILL_AFTER_WRITES=" + std::to_string(write));
    finished = killed.code == 0;
    // What the kill left is whole, or named with the command that finishes it.
    HostRun list = Run({"printer", "list"});
    if (list.code != 0) {
      EXPECT_NE(list.output.find("the settings file C:\\_zolp\\KQ5CP02.zsr of its preset 'Two-Sided' is empty or damaged"),
                std::string::npos)
          << list.output;
      EXPECT_EQ(RunNamed(list.output, kModelsPrinters[0]).code, 0);
      EXPECT_EQ(Run({"printer", "list"}).code, 0);
    }
    for (const std::string printer : kModelsPrinters)
      EXPECT_EQ(IniSectionText(ReadTextOf(file), printer), IniSectionText(whole, printer)) << printer;
  }
  EXPECT_TRUE(finished);
  EXPECT_FALSE(std::filesystem::exists(file + ".repair"));
}

}  // namespace
