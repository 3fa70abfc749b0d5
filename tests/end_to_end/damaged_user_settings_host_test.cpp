// The user-settings INI of a printer emptied or cut short, as an
// administrator meets it: the printer list, a job and a sheet name it and the
// one command that repairs it; that command makes the printer's section again
// from what it still held and what the installation writes, and lists the
// user's preset again from its file, which picks and prints. Killed at any
// moment, the repair loses nothing, and so do Preset Maintenance's Refresh
// and its delete of a preset; a preset the user deleted is not listed
// again, and what another printer changes of its own presets in a file the
// two share leaves the record of a repair cut short applied. What the driver
// makes itself is not named, and a replacement of a whole printer changes
// nothing. A sheet killed while it adds or deletes a stamp leaves the stamp
// list whole.
#include <windows.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "companions.h"
#include "host_run.h"
#include "spooler/printer_store.h"
#include "spooler/stored_check.h"
#include "test_root.h"
#include "text/utf.h"

namespace {

constexpr char kIni[] = "c/_zolp/KQ5CE170.ini";
constexpr char16_t kWindowsIni[] = u"C:\\_zolp\\KQ5CE170.ini";
// A terminal-server user's copy, made at bob's first use.
constexpr char kBobsIni[] = "c/Users/bob/AppData/LocalLow/_zolp/KQ5CE170.ini";
// The sample lists seven presets of its model; the user's is the eighth.
constexpr char kPickMine[] = "list 2001 data 126\nok\n";

// A user-settings INI damaged as the issue met it, from its whole text; the
// printer's section stands last, after the sections all printers share.
struct Damage {
  const char* name;
  std::string text;
  const char* says;
  bool keepsFirstSection;  // what stands before the printer's section is still there
};
std::vector<Damage> DamagedForms(const std::string& whole) {
  const size_t mine = whole.find("PresetList7=");
  EXPECT_NE(mine, std::string::npos);
  return {
      {"emptied", "", "hold no section of the printer", false},
      // Half of the file ends among the stamps.
      {"cut in half", whole.substr(0, whole.size() / 2), "hold no section of the printer", true},
      {"its last preset cut off", whole.substr(0, mine),
       "hold a preset list cut short: it counts 8 presets and preset 8 is missing", true},
  };
}

class DamagedUserSettings : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
    // The user's own preset: the Draft preset saved anew as "Mine" on the
    // Favorites page, as a person saves it.
    HostRun saved = Sheet(
        "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Mine\n"
        "click 1032 1\nok\n");
    ASSERT_EQ(saved.code, 0) << saved.output;
    ASSERT_NE(ReadTextOf(rootPath(kIni)).find("PresetList7Name=Mine"), std::string::npos);
  }
  HostRun Run(const std::vector<std::string>& args) { return Host(args, env_); }
  HostRun Sheet(const std::string& steps, const std::vector<std::string>& more = {}) {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    std::vector<std::string> args = {"ui", "Office", "--script", script};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  // The Draft preset saved anew under the name, as a person saves it.
  void SaveDraftAs(const std::string& name) {
    HostRun saved = Sheet("list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype " + name +
                          "\nclick 1032 1\nok\n");
    ASSERT_EQ(saved.code, 0) << name << "\n" << saved.output;
  }
  // The user's preset picked on the sheet and printed with what it returned:
  // the job's header, read back.
  std::string PickMineAndPrint() {
    const std::string devmode = root() + "/mine.devmode", job = root() + "/mine.zolp";
    HostRun pick = Sheet(kPickMine, {"--devmode-out", devmode});
    EXPECT_EQ(pick.code, 0) << pick.output;
    EXPECT_NE(pick.output.find("changed zdmPresetNo 0 -> 7"), std::string::npos) << pick.output;
    HostRun print = Run({"print", "Office", "--devmode", devmode, "--pages", "1", "-o", job, "-v"});
    EXPECT_EQ(print.code, 0) << print.output;
    return print.output;
  }
  // Runs the command a message names, as a person would type it (the one
  // for `printer` where the message names several).
  HostRun RunNamed(const std::string& told, const std::string& printer = "") {
    return RunNamedRepair(root(), told, printer);
  }
  // The machine a terminal server where bob works, and bob's copy of the
  // user settings made at his first use (which lists the preset).
  void MakeTerminalServer() {
    std::ofstream(rootPath("machine.ini"), std::ios::app) << "[os]\nSuiteMask=0x110\nProductType=3\n[user]\nName=bob\n";
    ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"));
    ASSERT_TRUE(ScriptCompanionAnswer("KQ00C150", "1"));
    ASSERT_EQ(Sheet(kPickMine).code, 0);
    ASSERT_TRUE(std::filesystem::exists(rootPath(kBobsIni)));
  }
  // A value of the printer's data as `printer data` shows it (in `shown`,
  // else as it shows it now).
  std::string DataValue(const std::string& name, std::string shown = {}) {
    if (shown.empty()) shown = Run({"printer", "data", "Office"}).output;
    const size_t at = shown.find("\n  " + name + " ");
    if (at == std::string::npos) return "(none)";
    const size_t line = shown.find('\n', at + 1);
    const std::string text = shown.substr(at + 1, line - at - 1);
    return text.substr(text.find("REG_") + 14);
  }
  // The names of the printer's preset list in an INI file's text, in order.
  static std::vector<std::string> PresetNames(const std::string& text, const std::string& printer = "Office") {
    return ListedPresetNames(text, printer);
  }
  // The lines of the printer's section in an INI file's text, each key with
  // its value, in their order.
  static std::vector<std::pair<std::string, std::string>> SectionLines(const std::string& text,
                                                                       const std::string& printer = "Office") {
    std::vector<std::pair<std::string, std::string>> lines;
    const size_t section = text.find("[" + printer + "]\r\n");
    if (section == std::string::npos) return lines;
    const size_t end = text.find("\r\n[", section + 1);
    std::istringstream own(text.substr(section, end == std::string::npos ? std::string::npos : end - section));
    std::string line;
    std::getline(own, line);
    while (std::getline(own, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t equals = line.find('=');
      if (equals != std::string::npos) lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return lines;
  }
  // The names of the printer's quality lists in an INI file's text, in order.
  static std::vector<std::string> QualityNames(const std::string& text) {
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : SectionLines(text)) values.emplace(key, value);
    std::vector<std::string> names;
    const int count = std::atoi(values["QualityCount"].c_str());
    for (int i = 0; i < count; ++i) {
      const auto name = values.find("QualityList" + std::to_string(i) + "Name");
      names.push_back(name == values.end() ? "(none)" : name->second);
    }
    return names;
  }
  // The user-settings INI `file` (`shown` as the driver names it) given
  // `text`: the list, a job and a sheet name the damage (`says`) and the
  // command that repairs it, which is run; its output is returned. The
  // user's preset then picks and prints as saved.
  std::string DamageNameAndRepair(const std::string& file, const std::string& shown, const std::string& text,
                                  const std::string& says) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const std::string job = root() + "/job.zolp";
    std::filesystem::remove(job);
    std::string told;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"printer", "list"}, {"print", "Office", "--pages", "1", "-o", job}, {"ui", "Office"}}) {
      HostRun run = Run(args);
      EXPECT_EQ(run.code, 1) << args[0] << "\n"
                             << run.output;
      EXPECT_NE(run.output.find("the user settings " + shown + " " + says), std::string::npos) << run.output;
      EXPECT_NE(run.output.find("repair it with: zolphost printer add 'Office' --description '"), std::string::npos)
          << run.output;
      told = run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(job)) << "a job printed without the user's settings";
    HostRun repaired = RunNamed(told);
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    EXPECT_NE(repaired.output.find("the presets' old order is lost"), std::string::npos) << repaired.output;
    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 0) << list.output;
    // Listed after the model's seven, it picks and prints as saved.
    const std::string printed = PickMineAndPrint();
    EXPECT_NE(printed.find("@PJL SET NUP=2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("@PJL SET WATERMARK=\"DRAFT\""), std::string::npos) << printed;
    return repaired.output;
  }
};

TEST_F(DamagedUserSettings, AnEmptiedOrCutFileIsNamedAndTheCommandNamedBringsThePresetBack) {
  for (const Damage& c : DamagedForms(ReadTextOf(rootPath(kIni)))) {
    SCOPED_TRACE(c.name);
    const std::string repaired = DamageNameAndRepair(rootPath(kIni), "C:\\_zolp\\KQ5CE170.ini", c.text, c.says);
    EXPECT_NE(repaired.find("  listed:      preset 'Mine' from C:\\_zolp\\user0000.zst"), std::string::npos) << repaired;
    // What the damage took whole of the other sections is named, not kept.
    EXPECT_EQ(repaired.find("  reset:       the sections the damage took (us, FreeSize0us,") != std::string::npos,
              !c.keepsFirstSection)
        << repaired;
  }
}

// What the repair cannot list is named: a preset file cut short (its half a
// set would stand for the preset) or emptied (whose it was cannot be told),
// and what the installation offers past the list's sixteen (the model's
// seven, "Mine" and nine more files of the user's, which come first). A
// file that cannot be read may hold the preset: it is left as it was, with
// what to do, and the repair fails.
TEST_F(DamagedUserSettings, PresetsTheRepairCannotListAreNamed) {
  const std::string file = rootPath("c/_zolp/user0000.zst");
  const std::string whole = ReadTextOf(file);
  std::string more;
  for (int n = 1; n <= 9; ++n) more += "user000" + std::to_string(n) + ".zst ";
  struct Case {
    const char* name;
    std::string mine;       // what user0000.zst holds
    std::string copies;     // files made as copies of the whole one
    const char* notListed;  // what the repair says of the last file
    size_t listed;
    bool unreadable = false;  // user0000.zst without read right, the repair run as a user
  } cases[] = {
      {"a file cut short", whole.substr(0, whole.size() / 2), "",
       "  not listed:  C:\\_zolp\\user0000.zst: its preset is cut short", 0},
      {"an emptied file", "", "", "  not listed:  C:\\_zolp\\user0000.zst: the file is empty: whose preset", 0},
      {"a file that cannot be read", whole, "",
       "  not mended:  C:\\_zolp\\user0000.zst: cannot be read (Access is denied); make it readable; once it reads, "
       "Preset Maintenance's Load lists its preset again",
       0, true},
      {"more than the list holds", whole, more,
       "  not listed:  C:\\_zolp\\KQ5CP07.zsr: preset 'Stapled Sets' of the model: the list holds 16 presets already",
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.mine;
    for (size_t at = 0, next; (next = c.copies.find(' ', at)) != std::string::npos; at = next + 1)
      std::filesystem::copy_file(file, rootPath("c/_zolp/" + c.copies.substr(at, next - at)),
                                 std::filesystem::copy_options::overwrite_existing);
    std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << "";
    if (c.unreadable) std::filesystem::permissions(file, std::filesystem::perms::none);
    HostRun repaired =
        RunNamedRepair(root(), Run({"printer", "list"}).output, "", c.unreadable ? WithoutFileModeOverride() : "");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(repaired.code, c.unreadable ? 1 : 0) << repaired.output;
    EXPECT_NE(repaired.output.find(c.notListed), std::string::npos) << repaired.output;
    // Left as it was: the preset it holds is there to list again.
    if (c.unreadable) {
      EXPECT_EQ(ReadTextOf(file), c.mine);
    }
    size_t listed = 0;
    for (size_t at = repaired.output.find("  listed:"); at != std::string::npos;
         at = repaired.output.find("  listed:", at + 1))
      ++listed;
    EXPECT_EQ(listed, c.listed) << repaired.output;
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
  }
}

// What the driver makes itself: an entry emptied inside the count (as a
// delete leaves the last one), a stamp section past the stamp count (as a
// deleted stamp leaves it) and a printer the driver has not installed yet.
TEST_F(DamagedUserSettings, StatesTheDriverMakesAreNotNamed) {
  WritePrivateProfileStringW(u"Office", u"PresetList3", u"", kWindowsIni);
  WritePrivateProfileStringW(u"Office", u"PresetList3Name", u"", kWindowsIni);
  WritePrivateProfileStringW(u"Office", u"PresetList3Comment", u"", kWindowsIni);
  WritePrivateProfileStringW(u"Stamp9us", u"ZstVersion", u"330", kWindowsIni);
  zolp::PrinterRecord fresh;
  fresh.name = u"Fresh";
  fresh.driverName = u"ZOLP Printer";
  std::string error;
  ASSERT_TRUE(zolp::AddPrinter(fresh, SourcePath("samples/KQ5CE1A0.dat"), &error)) << error;
  HostRun list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 0) << list.output;
  EXPECT_EQ(list.output.find("damaged"), std::string::npos) << list.output;
  EXPECT_EQ(Sheet(kPickMine).code, 0);
}

// On a terminal server each user works on a copy of the user settings: a
// user without one yet is not named (the driver makes it at the first use);
// a copy emptied or cut short is named, and the command named makes it again
// from the machine's, with what it still held of other sections and the
// user's preset listed again.
TEST_F(DamagedUserSettings, ATerminalServerUsersCopyIsMadeAgain) {
  std::ofstream(rootPath("machine.ini"), std::ios::app) << "[os]\nSuiteMask=0x110\nProductType=3\n[user]\nName=bob\n";
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"));
  ASSERT_TRUE(ScriptCompanionAnswer("KQ00C150", "1"));
  const std::string copy = rootPath("c/Users/bob/AppData/LocalLow/_zolp/KQ5CE170.ini");
  ASSERT_FALSE(std::filesystem::exists(copy));
  HostRun list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 0) << list.output;
  EXPECT_EQ(Sheet(kPickMine).code, 0) << "the first use makes bob's copy, which lists the preset";
  ASSERT_TRUE(std::filesystem::exists(copy));

  // bob's own: a section of another printer, which the repair keeps.
  for (const Damage& c : DamagedForms("[Other]\r\nMark=kept\r\n" + ReadTextOf(copy))) {
    SCOPED_TRACE(c.name);
    const std::string repaired =
        DamageNameAndRepair(copy, "C:\\Users\\bob\\AppData\\LocalLow\\_zolp\\KQ5CE170.ini", c.text, c.says);
    EXPECT_NE(repaired.find("  copied:      the machine's user settings"), std::string::npos) << repaired;
    EXPECT_EQ(ReadTextOf(copy).find("Mark=kept") != std::string::npos, c.keepsFirstSection);
  }
}

// A replacement of a whole printer says so and changes nothing; given
// another description than the one installed, it says that it did not apply
// it and how to install the printer from it, and fails.
TEST_F(DamagedUserSettings, AReplacementOfAWholePrinterChangesNothing) {
  const std::string ini = ReadTextOf(rootPath(kIni));
  const std::string folder = zolp::PrinterFolderPath(u"Office");
  const std::string data = ReadTextOf(folder + "/data.bin"), devmode = ReadTextOf(folder + "/devmode.bin");
  const std::string other = root() + "/other.dat";
  std::ofstream(other, std::ios::binary) << ReadTextOf(SourcePath("samples/KQ5CE1A0.dat")) << "*% another revision\n";
  struct Case {
    const char* name;
    std::string description;
    int code;
    std::vector<std::string> says;
  } cases[] = {
      {"the installed description", SourcePath("samples/KQ5CE1A0.dat"), 0,
       {"printer Office is whole: nothing needs repair, nothing was changed"}},
      {"another description", other, 1,
       {"printer Office is whole: nothing needs repair, nothing was changed",
        "the description '" + other + "' differs from the one printer 'Office' was installed with, and was not applied",
        "zolphost printer delete 'Office', then zolphost printer add 'Office' --description '" + other + "'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostRun replaced = Run({"printer", "add", "Office", "--description", c.description, "--replace"});
    EXPECT_EQ(replaced.code, c.code) << replaced.output;
    for (const std::string& text : c.says) EXPECT_NE(replaced.output.find(text), std::string::npos) << replaced.output;
    EXPECT_EQ(ReadTextOf(rootPath(kIni)), ini);
    EXPECT_EQ(ReadTextOf(folder + "/data.bin"), data);
    EXPECT_EQ(ReadTextOf(folder + "/devmode.bin"), devmode);
  }
}

// A replacement of a damaged printer given another description than the one
// it was installed with repairs it with the installed one, says that the one
// given was not applied and fails, as on a whole printer; the next
// replacement with the installed one then finds the printer whole. A
// damaged description is written again only from the file it was installed
// from: another is refused, and nothing is changed.
TEST_F(DamagedUserSettings, AReplacementOfADamagedPrinterKeepsItsDescription) {
  const std::string folder = zolp::PrinterFolderPath(u"Office");
  const std::string sample = SourcePath("samples/KQ5CE1A0.dat");
  const std::string installed = rootPath("c/Windows/System32/spool/drivers/x64/3/KQ5CE1A0.dat");
  ASSERT_EQ(ReadTextOf(installed), ReadTextOf(sample));
  const std::string other = root() + "/other.dat";
  std::ofstream(other, std::ios::binary) << ReadTextOf(sample) << "*% another revision\n";
  const std::string notApplied =
      "the description '" + other + "' differs from the one printer 'Office' was installed with, and was not applied";
  const std::string ini = ReadTextOf(rootPath(kIni));
  struct Case {
    const char* name;
    std::string cut;  // the file cut to half its size
    std::string description;
    int code;
    std::vector<std::string> says;
    bool repaired;  // the damage is gone
  } cases[] = {
      {"the stored DEVMODE cut, the installed description", folder + "/devmode.bin", sample, 0,
       {"reset:       stored DEVMODE"}, true},
      {"the stored DEVMODE cut, another description", folder + "/devmode.bin", other, 1,
       {"reset:       stored DEVMODE", "  not applied: the description " + other, notApplied}, true},
      {"the description cut, another description", installed, other, 1,
       {"cannot repair printer 'Office': its description", notApplied, "nothing was changed"}, false},
      {"the description cut, the installed description", installed, sample, 0, {"written again from " + sample}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = ReadTextOf(c.cut);
    std::filesystem::resize_file(c.cut, whole.size() / 2);
    HostRun replaced = Run({"printer", "add", "Office", "--description", c.description, "--replace"});
    EXPECT_EQ(replaced.code, c.code) << replaced.output;
    for (const std::string& text : c.says) EXPECT_NE(replaced.output.find(text), std::string::npos) << replaced.output;
    EXPECT_EQ(replaced.output.find("printer repaired") != std::string::npos, c.repaired) << replaced.output;
    EXPECT_EQ(ReadTextOf(installed), c.repaired ? ReadTextOf(sample) : whole.substr(0, whole.size() / 2));
    EXPECT_EQ(ReadTextOf(rootPath(kIni)), ini);
    EXPECT_EQ(Run({"printer", "list"}).code, c.repaired ? 0 : 1);
    // The installed description repairs what is left, or finds it whole.
    HostRun again = Run({"printer", "add", "Office", "--description", sample, "--replace"});
    EXPECT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(again.output.find("is whole: nothing needs repair") != std::string::npos, c.repaired) << again.output;
    EXPECT_EQ(ReadTextOf(installed), ReadTextOf(sample));
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
  }
}

// A sheet that renames, saves or deletes a preset while a repair of the
// machine's user settings runs, held at a cue before its change or after it
// (before it closes): the section damaged, then the repair run whole, or
// killed after a write and finished by the command the list names after the
// sheet went on. The sheet's change is in the result, or the sheet says that
// nothing was changed (a change stored before the damage is always kept);
// the list and the preset's file agree, and nothing needs repair after.
TEST_F(DamagedUserSettings, ASheetAtWorkWhileTheRepairRunsKeepsOrTellsItsChange) {
  const std::string cue = rootPath("c/_zolp/go"), mine = rootPath("c/_zolp/user0000.zst");
  const std::string sample = SourcePath("samples/KQ5CE1A0.dat");
  const std::string refused = "Nothing was changed";
  enum Change { kRenamed, kSaved, kDeleted };
  const struct Case {
    const char* name;
    std::string steps;  // "%": held before the change, "&": after it
    Change change;
  } cases[] = {
      // The name is stored as its box is left.
      {"a rename", "click 2002\nlist 2139 data 126\n%click 1007 2145\nkey ctrl+a\ntype Renamed\nclick 1007 2146\n&click 1007 8\nok\n",
       kRenamed},
      {"a save", "list 2001 data 121\n%click 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Later\nclick 1032 1\n&ok\n",
       kSaved},
      {"a delete", "click 2002\nlist 2139 data 126\n%click 1007 2140\nanswer ok\n&click 1007 8\nok\n", kDeleted},
  };
  // Whether the change is stored, with the list and the files agreeing.
  auto stored = [&](Change change) {
    const std::vector<std::string> names = PresetNames(ReadTextOf(rootPath(kIni)));
    WCHAR name[64] = {};
    GetPrivateProfileStringW(u"Office", u"wdmPresetName", u"(none)", name, 64, u"C:\\_zolp\\user0000.zst");
    const std::string file(name, name + std::char_traits<char16_t>::length(name));
    auto listed = [&](const char* preset) { return std::count(names.begin(), names.end(), preset); };
    switch (change) {
      case kRenamed:
        EXPECT_EQ(listed("Renamed") + listed("Mine"), 1);
        EXPECT_EQ(file, listed("Renamed") ? "Renamed" : "Mine");
        return listed("Renamed") == 1;
      case kSaved:
        EXPECT_EQ(listed("Mine"), 1);
        EXPECT_LE(listed("Later"), 1);
        return listed("Later") == 1;
      case kDeleted:
        EXPECT_LE(listed("Mine"), 1);
        EXPECT_EQ(std::filesystem::exists(mine), listed("Mine") == 1);
        return listed("Mine") == 0;
    }
    return false;
  };
  const std::string whole = ReadTextOf(rootPath(kIni)), mineFile = ReadTextOf(mine);
  for (const Case& c : cases) {
    for (const char held : {'%', '&'}) {
      // 0: the repair runs whole; else it is killed after that write.
      for (int kill = 0, last = 200; kill < last; kill += kill < 4 ? 1 : 3) {
        SCOPED_TRACE(std::string(c.name) + (held == '%' ? ", held before it" : ", held after it") +
                     (kill ? ", the repair killed after write " + std::to_string(kill) : ", the repair whole"));
        std::filesystem::remove(cue);
        std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << whole;
        std::string steps = c.steps;
        for (const char at : {'%', '&'}) steps.replace(steps.find(at), 1, at == held ? "await C:\\_zolp\\go\n" : "");
        const std::string script = root() + "/held.txt";
        std::ofstream(script, std::ios::trunc) << steps;
        StartedHost sheet({"ui", "Office", "--script", script}, env_);
        ASSERT_TRUE(sheet.ReadUntil("waiting for")) << sheet.Finish().output;
        // What the installation wrote there lost, the preset list whole.
        std::string now = ReadTextOf(rootPath(kIni));
        const size_t lost = now.find("\r\nMergeKey=", now.find("[Office]"));
        ASSERT_NE(lost, std::string::npos);
        now.erase(lost, now.find("\r\n", lost + 2) - lost);
        std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << now;
        HostRun repair = Host({"printer", "add", "Office", "--description", sample, "--replace"},
                              env_ + (kill ? " ZOLP_KILL_AFTER_WRITES=" + std::to_string(kill) : ""));
        if (kill && repair.code == 0) last = kill;  // the last moment walked
        // Held after its rename, the preset's comment rewritten in another
        // window meanwhile: the sheet, whose user changed nothing since,
        // leaves it so as it closes.
        const std::string elsewhere = "PresetList7Comment=Changed elsewhere";
        bool rewritten = false;
        if (held == '&' && c.change == kRenamed) {
          std::string text = ReadTextOf(rootPath(kIni));
          const size_t at = text.find("PresetList7Comment=");
          if (at != std::string::npos && text.find("PresetList7Name=Renamed") != std::string::npos) {
            text.replace(at, text.find("\r\n", at) - at, elsewhere);
            std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << text;
            rewritten = true;
          }
        }
        std::ofstream(cue) << "go";
        const HostRun done = sheet.Finish();
        if (rewritten) {
          EXPECT_NE(ReadTextOf(rootPath(kIni)).find(elsewhere), std::string::npos) << done.output;
        }
        if (HostRun list = Run({"printer", "list"}); list.code != 0) {
          HostRun finished = RunNamed(list.output);
          EXPECT_EQ(finished.code, 0) << list.output << finished.output;
        }
        if (held == '%') {
          const bool told = done.output.find(refused) != std::string::npos;
          EXPECT_TRUE(done.code == 0 || told) << done.output;
          EXPECT_NE(stored(c.change), told) << done.output << repair.output;
        } else {
          // Stored before the repair read the file: the repair keeps it,
          // whatever the sheet meets as it closes; the user changed nothing
          // after it, so closing stores and tells nothing.
          EXPECT_TRUE(stored(c.change)) << done.output << repair.output;
          EXPECT_EQ(done.output.find(refused), std::string::npos) << done.output;
          EXPECT_EQ(done.code, 0) << done.output;
        }
        HostRun list = Run({"printer", "list"});
        EXPECT_EQ(list.code, 0) << list.output;
        // What a change stored gave the list is put back for the next round.
        for (const std::string& file : {mine, rootPath("c/_zolp/user0001.zst")}) std::filesystem::remove(file);
        std::ofstream(mine, std::ios::binary) << mineFile;
        if (HasFatalFailure()) return;
      }
    }
  }
}

// A repair killed at any moment, as a spooler's machine can stop: after each
// write of its run in turn (each shard takes every fourth moment), on the
// machine's file and on a terminal-server user's copy, and at every second
// moment with the stored DEVMODE and the printer data damaged besides; and
// with a preset of the model deleted before, whose set the installation
// writes again and the repair takes out again. What it leaves is whole, or
// named damaged with the command that finishes it; after that command
// (`printer data` then tells that nothing is damaged), and after a later
// repair of a damaged DEVMODE, nothing that was whole is lost and nothing
// deleted is back.
constexpr int kKillShards = 4;

class KilledRepair : public DamagedUserSettings, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    DamagedUserSettings::SetUp();
    // The printer's memory module, as its owner sets it on the device sheet.
    HostRun device = Run({"ui", "Office", "--device", "--script", Script("answer ok\npage 0\ncombo 4006 text 512 MB\nok\n")});
    ASSERT_EQ(device.code, 0) << device.output;
    ASSERT_EQ(DataValue("RAM"), "00 02 00 00 (4 bytes)");
    snapshot_ = MakeTemporaryFolder("zolp-killed-repair");
    ASSERT_FALSE(snapshot_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(snapshot_, ec);
    DamagedUserSettings::TearDown();
  }
  std::string Script(const std::string& steps) {
    const std::string script = root() + "/device.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    return script;
  }
  // The machine root kept as it is now under a name, and put back so.
  void Keep(const std::string& name) { KeepRootIn(root(), snapshot_ + "/" + name); }
  void PutBack(const std::string& name) { PutRootBackFrom(snapshot_ + "/" + name, root()); }
  // The root kept as "whole" put back, the user settings given `damaged`,
  // and the repair run, killed after its `write`th write.
  HostRun RepairKilledAfter(int write, const std::string& damaged) {
    PutBack("whole");
    std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << damaged;
    return Host({"printer", "add", "Office", "--description", SourcePath("samples/KQ5CE1A0.dat"), "--replace"},
                env_ + " ZOLP_KILL_AFTER_WRITES=" + std::to_string(write));
  }
  // A sheet playing `steps`, killed after each of this shard's writes in
  // turn, each time from the root kept as `start`: each moment is whole, or
  // whole after the command `printer list` names, and then `check` looks at
  // what is left. True when the sheet ran to its end.
  bool SheetKilledAtEachWrite(const std::string& start, const std::string& steps, const std::function<void()>& check) {
    bool finished = false;
    const std::string script = root() + "/killed-steps.txt";
    for (int write = 1 + GetParam(); !finished && write < 200; write += kKillShards) {
      SCOPED_TRACE("killed after write " + std::to_string(write));
      PutBack(start);
      std::ofstream(script, std::ios::trunc) << steps;
      HostRun killed = Host({"ui", "Office", "--script", script}, env_ + " ZOLP_KILL_AFTER_WRITES=" + std::to_string(write));
      finished = killed.code == 0;
      if (!finished) {
        EXPECT_TRUE(killed.code == -1 || killed.code == 128 + SIGKILL) << killed.output;
        if (killed.code != -1 && killed.code != 128 + SIGKILL) return false;
      }
      if (HostRun list = Run({"printer", "list"}); list.code != 0) {
        HostRun named = RunNamed(list.output);
        EXPECT_EQ(named.code, 0) << list.output << named.output;
        EXPECT_EQ(Run({"printer", "list"}).code, 0);
      }
      check();
    }
    return finished;
  }
  // What the user made their own in the settings file besides the preset:
  // a quality list renamed, a stamp's text and a custom size's name, and
  // another printer's section.
  static std::string Personalized(std::string text) {
    // The value of the first key after `after`.
    auto change = [&](const std::string& key, const std::string& value, const std::string& after) {
      const size_t at = text.find("\r\n" + key + "=", text.find(after));
      ASSERT_NE(at, std::string::npos) << key;
      const size_t from = at + key.size() + 3;
      text.replace(from, text.find("\r\n", from) - from, value);
    };
    change("QualityList3Name", "MyQuality", "[Office]");
    change("wdmFreeSizeName", "My Size", "[FreeSize0us]");
    change("wdmWmChar", "MY STAMP", "[Stamp1us]");
    return "[Other]\r\nMark=kept\r\n" + text;
  }
  // What no repair may lose, in `ini`; a preset of the model the user
  // deleted (`deleted`, its file in `deletedFile`) stays deleted.
  void ExpectNothingLost(const std::string& ini, const std::string& when, const std::string& deleted = "",
                         const std::string& deletedFile = "") {
    SCOPED_TRACE(when);
    const std::string text = ReadTextOf(ini);
    const std::vector<std::string> names = PresetNames(text);
    const size_t listed = deleted.empty() ? 8 : 7;
    EXPECT_EQ(names.size(), listed) << text;
    if (names.size() == listed) {
      EXPECT_EQ(names[0], "Standard");
      EXPECT_EQ(names[listed - 1], "Mine");
    }
    if (!deleted.empty()) {
      EXPECT_EQ(std::count(names.begin(), names.end(), deleted), 0) << text;
      EXPECT_EQ(ReadTextOf(deletedFile).find("[Office]"), std::string::npos) << "the deleted preset, in its file again";
    }
    for (const char* kept : {"QualityList3Name=MyQuality", "wdmFreeSizeName=My Size", "wdmWmChar=MY STAMP", "Mark=kept"})
      EXPECT_NE(text.find(kept), std::string::npos) << kept;
    HostRun data = Run({"printer", "data", "Office"});
    EXPECT_EQ(data.code, 0) << data.output;
    EXPECT_EQ(DataValue("RAM", data.output), "00 02 00 00 (4 bytes)");
    EXPECT_EQ(DataValue("BatchInstallDone", data.output), "01 00 00 00 (4 bytes)");
    EXPECT_EQ(DataValue("ZOLPPrinterName", data.output), "\"Office\"");
  }
  static std::string SaveDraftAsSteps(const std::string& name) {
    return "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype " + name +
           "\nclick 1032 1\nok\n";
  }
  void SecondsSheet(const std::string& steps) {
    HostRun run = Run({"ui", "Second", "--script", Script(steps)});
    ASSERT_EQ(run.code, 0) << steps << run.output;
  }
  // A second printer of the model, whose preset "Theirs" is saved into the
  // file of Office's Mine (which holds no set of Second's); the settings
  // made Office's own (`whole`), and so with Office's preset list cut short,
  // the sections after it whole (`damaged`).
  void ShareMinesFileWithSecond(std::string* whole, std::string* damaged) {
    ASSERT_EQ(Run({"printer", "add", "Second", "--description", SourcePath("samples/KQ5CE1A0.dat")}).code, 0);
    SecondsSheet(SaveDraftAsSteps("Theirs"));
    const std::string shared = ReadTextOf(rootPath("c/_zolp/user0000.zst"));
    ASSERT_NE(shared.find("[Second]"), std::string::npos) << shared;
    ASSERT_NE(shared.find("[Office]"), std::string::npos) << shared;
    *whole = Personalized(ReadTextOf(rootPath(kIni)));
    const size_t cut = whole->find("PresetList7="), sectionEnd = whole->find("\r\n[", cut);
    ASSERT_NE(cut, std::string::npos);
    *damaged = whole->substr(0, cut) + (sectionEnd == std::string::npos ? "" : whole->substr(sectionEnd + 2));
    std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << *whole;
  }
  // The settings files the presets and quality lists name (the model's
  // copies, ".zsr", and the user's, ".zst"), each by its name with its bytes.
  std::map<std::string, std::string> SettingsFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(rootPath("c/_zolp")))
      if (entry.is_regular_file() && (entry.path().extension() == ".zsr" || entry.path().extension() == ".zst"))
        files.emplace(entry.path().filename().string(), ReadTextOf(entry.path().string()));
    return files;
  }
  // What a repair's output says, held against what is left: each of its
  // "kept:" lines against the INI's text as the repair found it (`found`)
  // and the settings files then (`files`), the quality lists' names against
  // their names before the damage (`names`, known or not). Each list whose
  // name is not known to be its name before is named on a "reset:" line with
  // the name it has now and its name before, as the record held it, or that
  // its earlier name could not be read; no other list is named.
  void ExpectToldAsLeft(const std::string& output, const std::string& found,
                        const std::map<std::string, std::string>& files, const std::vector<std::string>& names,
                        bool namesKnown) {
    const std::string text = ReadTextOf(rootPath(kIni));
    const std::vector<std::string> presets = PresetNames(text), presetsFound = PresetNames(found);
    const std::vector<std::string> quality = QualityNames(text);
    auto listKey = [](const std::string& key) {
      return key == "Count" || key == "QualityCount" || key.rfind("PresetList", 0) == 0 ||
             key.rfind("QualityList", 0) == 0;
    };
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  kept:        ", 0) != 0) continue;
      const std::string kept = line.substr(15);
      SCOPED_TRACE(kept);
      size_t n = 0;
      if (std::sscanf(kept.c_str(), "its preset list, whole in the damaged section, as it was (%zu presets)", &n) == 1 ||
          std::sscanf(kept.c_str(), "the %zu presets the damaged section still listed", &n) == 1) {
        ASSERT_LE(n, std::min(presets.size(), presetsFound.size()));
        EXPECT_TRUE(std::equal(presets.begin(), presets.begin() + n, presetsFound.begin())) << text;
      } else if (kept.rfind("what else the ", 0) == 0) {
        std::map<std::string, std::string> now;
        for (const auto& [key, value] : SectionLines(text)) now.emplace(key, value);
        for (const auto& [key, value] : SectionLines(found))
          if (!listKey(key)) {
            EXPECT_EQ(now[key], value) << key;
          }
        if (kept.find("quality lists") != std::string::npos) {
          EXPECT_EQ(quality, names) << text;
        }
      } else if (kept.rfind("the settings files of the presets and quality lists that were whole", 0) == 0) {
        const std::map<std::string, std::string> now = SettingsFiles();
        for (const auto& [name, bytes] : files) EXPECT_EQ(now.count(name) ? now.at(name) : "(gone)", bytes) << name;
        EXPECT_EQ(now.size(), files.size());
      } else if (kept.rfind("everything else: ", 0) == 0) {
        for (const char* held : {"wdmFreeSizeName=My Size", "wdmWmChar=MY STAMP", "Mark=kept"})
          EXPECT_NE(text.find(held), std::string::npos) << held;
        if (kept.find("printer data and device options") != std::string::npos) {
          EXPECT_EQ(DataValue("RAM"), "00 02 00 00 (4 bytes)");
        }
      } else {
        ADD_FAILURE() << "a kept: line that nothing holds against what is left";
      }
    }
    size_t named = 0;
    for (size_t i = 0; i < quality.size(); ++i) {
      if (namesKnown && i < names.size() && quality[i] == names[i]) continue;
      ++named;
      const std::string told = "\n  reset:       quality list " + std::to_string(i + 1) + ", now '" + quality[i] + "': " +
                               (namesKnown ? "the record of the repair cut short held its name '" + names[i] + "'"
                                           : std::string("its earlier name could not be read"));
      EXPECT_NE(output.find(told), std::string::npos) << told;
    }
    size_t lists = 0;
    for (size_t at = 0; (at = output.find("\n  reset:       quality list ", at)) != std::string::npos; ++at) ++lists;
    EXPECT_EQ(lists, named);
  }
  std::string snapshot_;
};

// A value's data in the printer's data file with a bit flipped.
void DamageValue(const std::string& file, const std::u16string& name) {
  std::string bytes = ReadTextOf(file);
  const std::string needle(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  const size_t at = bytes.find(needle);
  ASSERT_NE(at, std::string::npos);
  bytes[at + needle.size() + 2] ^= 0x01;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_P(KilledRepair, ARepairKilledAtAnyMomentLosesNothing) {
  const std::string folder = zolp::PrinterFolderPath(u"Office");
  struct Case {
    const char* name;
    bool bobsCopy;   // a terminal-server user's copy, else the machine's file
    bool andStored;       // the stored DEVMODE and the printer's name in its data damaged too
    int stride;           // the moments walked: every one, or every second
    std::string deleted;  // a preset of the model deleted before, whose set the installation writes again
  } cases[] = {
      {"the machine's file", false, false, 1, ""},
      {"the machine's file, the stored DEVMODE and the printer data", false, true, 2, ""},
      {"a terminal-server user's copy", true, false, 1, ""},
      {"the machine's file, a preset of the model deleted before", false, false, 1, "Two-Sided"},
  };
  Keep("installed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBack("installed");
    if (c.bobsCopy) MakeTerminalServer();
    const std::string twoSided = rootPath("c/_zolp/KQ5CP02.zsr");
    if (!c.deleted.empty()) {
      HostRun deleted = Sheet("click 2002\nlist 2139 data 120\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n");
      ASSERT_EQ(deleted.code, 0) << deleted.output;
    }
    const std::string ini = rootPath(c.bobsCopy ? kBobsIni : kIni);
    const std::string whole = Personalized(ReadTextOf(ini));
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << whole;
    ExpectNothingLost(ini, "before", c.deleted, twoSided);
    Keep("whole");
    bool finished = false;
    for (int write = 1 + c.stride * GetParam(); !finished && write < 200; write += c.stride * kKillShards) {
      const std::string moment = "killed after write " + std::to_string(write);
      SCOPED_TRACE(moment);
      PutBack("whole");
      std::ofstream(ini, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.find("PresetList7="));
      if (c.andStored) {
        std::filesystem::resize_file(folder + "/devmode.bin", 500);
        DamageValue(folder + "/data.bin", u"ZOLPPrinterName");
      }
      HostRun killed = Host({"printer", "add", "Office", "--description", SourcePath("samples/KQ5CE1A0.dat"), "--replace"},
                            env_ + " ZOLP_KILL_AFTER_WRITES=" + std::to_string(write));
      finished = killed.code == 0;
      if (!finished) {
        ASSERT_TRUE(killed.code == -1 || killed.code == 128 + SIGKILL) << killed.output;
      }
      // Whole, or named with the command that finishes it (by `printer data`
      // for damaged printer data, which the list names with the command's options).
      if (HostRun list = Run({"printer", "list"}); list.code != 0) {
        const bool commandListed = list.output.find("repair it with: ") != std::string::npos;
        HostRun named = RunNamed(commandListed ? list.output : Run({"printer", "data", "Office"}).output);
        EXPECT_EQ(named.code, 0) << list.output << named.output;
        // The record the repair cut short left is its own and of this state.
        EXPECT_EQ(named.output.find("is not applied"), std::string::npos) << named.output;
      }
      ExpectNothingLost(ini, "the repair finished", c.deleted, twoSided);
      // A later repair of a damaged DEVMODE keeps them too.
      std::filesystem::resize_file(folder + "/devmode.bin", 500);
      HostRun devmode = Run({"printer", "add", "Office", "--description", SourcePath("samples/KQ5CE1A0.dat"), "--replace"});
      EXPECT_EQ(devmode.code, 0) << devmode.output;
      EXPECT_NE(devmode.output.find("reset:       stored DEVMODE"), std::string::npos) << devmode.output;
      ExpectNothingLost(ini, "a later repair of the DEVMODE", c.deleted, twoSided);
    }
    EXPECT_TRUE(finished) << "the repair never ran to its end";
    // The preset picks and prints as saved (the eighth, after the model's seven).
    if (!c.deleted.empty()) continue;
    const std::string printed = PickMineAndPrint();
    EXPECT_NE(printed.find("@PJL SET NUP=2"), std::string::npos) << printed;
  }
}

// A stamp added or deleted on the sheet, the sheet killed after each of its
// writes in turn (each shard takes every fourth moment): the stamp list is
// as it was or as the change leaves it, every stamp once and none blank, or
// the printer list names the damage with the command that brings back every
// stamp that was listed. The delete moves the stamps after the one deleted.
TEST_P(KilledRepair, AStampAddedOrDeletedKilledAtAnyMomentLosesNothing) {
  using Stamps = std::vector<std::string>;  // each stamp's name and text, as listed
  const std::string ini = rootPath(kIni);
  const int fixed = GetPrivateProfileIntW(u"us", u"StampCount", 0, kWindowsIni);
  ASSERT_GT(fixed, 0);
  auto stamps = [&] {
    Stamps listed;
    const int count = GetPrivateProfileIntW(u"us", u"StampCount", 0, kWindowsIni);
    for (int i = fixed; i < count; ++i) {
      const std::u16string section = u"Stamp" + std::u16string(zolp::Utf8ToUtf16(std::to_string(i))) + u"us";
      WCHAR name[64] = {}, text[64] = {};
      GetPrivateProfileStringW(section.c_str(), u"wdmWmCharName", u"", name, 64, kWindowsIni);
      GetPrivateProfileStringW(section.c_str(), u"wdmWmChar", u"", text, 64, kWindowsIni);
      listed.push_back(zolp::Utf16ToUtf8(name) + "/" + zolp::Utf16ToUtf8(text));
    }
    return listed;
  };
  auto make = [](const std::string& name) {
    return "page 2\nclick 2091\nmouse left 2310\ntype " + name + "\nmouse left 2312\nkey ctrl+a\ntype Of" + name +
           "\nclick 1022 1\nok\n";
  };
  for (const char* name : {"StampA", "StampB", "StampC"}) {
    HostRun made = Sheet(make(name));
    ASSERT_EQ(made.code, 0) << made.output;
  }
  const Stamps before = stamps();
  ASSERT_EQ(before, (Stamps{"StampA/OfStampA", "StampB/OfStampB", "StampC/OfStampC"}));
  struct Case {
    const char* name;
    std::string steps;
    Stamps after;
  } cases[] = {
      {"a stamp added", make("StampD"), {"StampA/OfStampA", "StampB/OfStampB", "StampC/OfStampC", "StampD/OfStampD"}},
      {"the first of the user's stamps deleted",
       "page 2\ncombo 2089 data " + std::to_string(fixed) + "\nclick 2406\nanswer ok\nok\n",
       {"StampB/OfStampB", "StampC/OfStampC"}},
  };
  Keep("stamps");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool finished = SheetKilledAtEachWrite("stamps", c.steps, [&] {
      const Stamps now = stamps();
      EXPECT_TRUE(now == before || now == c.after) << ::testing::PrintToString(now);
    });
    EXPECT_TRUE(finished) << "the sheet never ran to its end";
    EXPECT_EQ(stamps(), c.after);
  }
}

// A repair killed after each write in turn leaves its record; the record
// then cut, emptied, changed by one byte, copied into another printer's
// folder, or put back after later changes is named by the repair the list
// names, and not applied: that repair works from what the printer holds,
// lists the user's presets again from their files and names what it could
// not keep. Then the list names nothing, the printer data are its own
// printer's, the presets are listed (the later ones among them), and a sheet
// opens.
TEST_P(KilledRepair, ARecordNotOfThePrinterAndItsStateIsNotApplied) {
  const std::string sample = SourcePath("samples/KQ5CE1A0.dat");
  ASSERT_EQ(Run({"printer", "add", "Second", "--description", sample}).code, 0);
  const std::string folder = zolp::PrinterFolderPath(u"Office"), record = folder + "/repair.record";
  const std::string whole = Personalized(ReadTextOf(rootPath(kIni)));
  std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << whole;
  const std::vector<std::string> seconds = PresetNames(whole, "Second");
  ASSERT_EQ(seconds.size(), 7u);
  const std::string secondsData = Run({"printer", "data", "Second"}).output;
  Keep("whole");
  enum How { kCut, kEmptied, kByteChanged, kCopied, kPutBackAfterChanges };
  const struct Form {
    const char* name;
    How how;
    const char* says;
    const char* printer;  // whose repair is run
  } forms[] = {
      {"cut", kCut, "it cannot be used: its bytes are not those written", "Office"},
      {"emptied", kEmptied, "it cannot be used: it is empty", "Office"},
      {"one byte changed", kByteChanged, "it cannot be used: its bytes are not those written", "Office"},
      {"copied to another printer", kCopied, "it is the record of printer 'Office'", "Second"},
      {"put back after later changes", kPutBackAfterChanges, "it is older than what the printer holds", "Office"},
  };
  bool finished = false;
  for (int write = 1 + GetParam(); !finished && write < 200; write += kKillShards) {
    const std::string moment = "killed after write " + std::to_string(write);
    SCOPED_TRACE(moment);
    HostRun killed = RepairKilledAfter(write, whole.substr(0, whole.find("PresetList7=")));
    finished = killed.code == 0;
    if (!std::filesystem::exists(record)) continue;
    Keep("killed");
    for (const Form& f : forms) {
      SCOPED_TRACE(f.name);
      PutBack("killed");
      std::string bytes = ReadTextOf(record);
      ASSERT_GT(bytes.size(), 100u);
      switch (f.how) {
        case kCut: std::filesystem::resize_file(record, bytes.size() / 2); break;
        case kEmptied: std::filesystem::resize_file(record, 0); break;
        case kByteChanged:
          bytes[bytes.size() / 2] ^= 0x20;
          std::ofstream(record, std::ios::binary | std::ios::trunc) << bytes;
          break;
        case kCopied:
          std::filesystem::copy_file(record, zolp::PrinterFolderPath(u"Second") + "/repair.record");
          break;
        case kPutBackAfterChanges: {
          HostRun finish = RunNamed(Run({"printer", "list"}).output);
          ASSERT_EQ(finish.code, 0) << finish.output;
          HostRun later = Sheet(
              "list 2001 data 121\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Later\nclick 1032 1\nok\n");
          ASSERT_EQ(later.code, 0) << later.output;
          ASSERT_TRUE(WritePrivateProfileStringW(u"Office", u"QualityList3Name", u"Renamed later", kWindowsIni));
          std::ofstream(record, std::ios::binary | std::ios::trunc) << bytes;
          break;
        }
      }
      HostRun named = Run({"printer", "list"});
      EXPECT_NE(named.output.find("the record it left in the printer's folder is not applied (" + std::string(f.says)),
                std::string::npos)
          << named.output;
      HostRun repaired = RunNamed(named.output, f.printer);
      EXPECT_EQ(repaired.code, 0) << repaired.output;
      EXPECT_NE(repaired.output.find("is not applied: " + std::string(f.says)), std::string::npos) << repaired.output;
      // What the user sees.
      HostRun list = Run({"printer", "list"});
      EXPECT_EQ(list.output.find("repair it with: zolphost printer add '" + std::string(f.printer) + "'"),
                std::string::npos)
          << list.output;
      const std::string text = ReadTextOf(rootPath(kIni));
      const std::string data = Run({"printer", "data", f.printer}).output;
      EXPECT_EQ(DataValue("BatchInstallDone", data), "01 00 00 00 (4 bytes)");
      EXPECT_EQ(DataValue("ZOLPPrinterName", data), "\"" + std::string(f.printer) + "\"");
      if (f.how == kCopied) {
        EXPECT_EQ(PresetNames(text, "Second"), seconds) << repaired.output;
        EXPECT_EQ(DataValue("RAM", data), DataValue("RAM", secondsData));
      } else {
        const std::vector<std::string> names = PresetNames(text);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Mine"), 1) << repaired.output;
        // What the repair cut short had changed and its record held is named.
        if (DataValue("RAM", data) != "00 02 00 00 (4 bytes)") {
          EXPECT_NE(repaired.output.find("not kept:    the printer data as the record"), std::string::npos)
              << repaired.output;
        }
        if (text.find("QualityList3Name=MyQuality") == std::string::npos && f.how != kPutBackAfterChanges) {
          EXPECT_NE(repaired.output.find("not kept:    what a repair cut short had changed in the section"),
                    std::string::npos)
              << repaired.output;
        }
        // A quality list's name that is not the user's is named with the name
        // it has now, never called kept: with the name the record held, or,
        // the record unreadable, that its earlier name could not be read.
        const std::vector<std::string> quality = QualityNames(text);
        ASSERT_EQ(quality.size(), 8u) << text;
        if (quality[3] != "MyQuality") {
          for (const char* kept : {"the quality lists and their names", "the names of the user's quality lists"})
            EXPECT_EQ(repaired.output.find(kept), std::string::npos) << repaired.output;
          EXPECT_NE(repaired.output.find("\n  reset:       quality list 4, now '" + quality[3] + "': " +
                                         (f.how == kPutBackAfterChanges
                                              ? "the record of the repair cut short held its name 'MyQuality'"
                                              : "its earlier name could not be read")),
                    std::string::npos)
              << repaired.output;
        }
        if (f.how == kPutBackAfterChanges) {
          EXPECT_EQ(std::count(names.begin(), names.end(), "Later"), 1) << repaired.output;
          EXPECT_NE(text.find("QualityList3Name=Renamed later"), std::string::npos) << repaired.output;
          EXPECT_EQ(DataValue("RAM", data), "00 02 00 00 (4 bytes)");
        }
      }
      HostRun sheet = Run({"ui", f.printer, "--script", Script("ok\n")});
      EXPECT_EQ(sheet.code, 0) << sheet.output;
      HostRun again = Run({"printer", "add", f.printer, "--description", sample, "--replace"});
      EXPECT_NE(again.output.find("is whole: nothing needs repair"), std::string::npos) << again.output;
    }
  }
  EXPECT_TRUE(finished) << "the repair never ran to its end";
}

// A repair killed after each write in turn (each shard every fourth moment);
// at each moment that leaves its record, Office's own set in its preset
// file is changed, so that the record is rightly not applied. The repair
// the list names says only what it did: each of its kept: lines holds
// against what is left, and a quality list whose name is not the one the
// user gave it (the installation of the repair cut short wrote the model's
// there) is named on a reset: line with the name it has now and the name
// the record held. That repair killed in turn at the same moment, the
// repair that finishes it from its record names them so too.
TEST_P(KilledRepair, ARecordAnOwnChangeMadeOlderLeavesNoQualityNameCalledKept) {
  const std::string record = zolp::PrinterFolderPath(u"Office") + "/repair.record";
  const std::string whole = Personalized(ReadTextOf(rootPath(kIni)));
  const std::vector<std::string> names = QualityNames(whole);
  ASSERT_EQ(names.size(), 8u);
  ASSERT_EQ(names[3], "MyQuality");
  std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << whole;
  Keep("whole");
  bool finished = false;
  for (int write = 1 + GetParam(); !finished && write < 200; write += kKillShards) {
    SCOPED_TRACE("killed after write " + std::to_string(write));
    HostRun killed = RepairKilledAfter(write, whole.substr(0, whole.find("PresetList7=")));
    finished = killed.code == 0;
    if (!std::filesystem::exists(record)) continue;
    ASSERT_TRUE(WritePrivateProfileStringW(u"Office", u"wdmPresetComment", u"Changed later", u"C:\\_zolp\\user0000.zst"));
    // Where the name is the model's, the repair named killed too.
    const bool nameLost = QualityNames(ReadTextOf(rootPath(kIni))) != names;
    // Where the name is the model's, the repair named killed too, at its
    // first moment that leaves a record of its own.
    if (nameLost) {
      Keep("older");
      const std::string older = ReadTextOf(record);
      for (int again = 1; ReadTextOf(record) == older; ++again) {
        ASSERT_LT(again, 50) << "no moment of the repair named leaves a record";
        PutBack("older");
        RunNamedRepair(root(), Run({"printer", "list"}).output, "Office",
                       "ZOLP_KILL_AFTER_WRITES=" + std::to_string(again));
      }
      ASSERT_TRUE(std::filesystem::exists(record));
    }
    const std::string found = ReadTextOf(rootPath(kIni));
    const std::map<std::string, std::string> files = SettingsFiles();
    HostRun repaired = RunNamed(Run({"printer", "list"}).output, "Office");
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    EXPECT_NE(repaired.output.find(nameLost ? "  resumed:     a repair cut short"
                                            : "is not applied: it is older than what the printer holds: the user's "
                                              "preset files changed after it was written"),
              std::string::npos)
        << repaired.output;
    ExpectToldAsLeft(repaired.output, found, files, names, true);
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
  }
  EXPECT_TRUE(finished) << "the repair never ran to its end";
}

// Another printer of the model shares the user's preset file of Office's
// preset (its own preset saved there, for the file held no set of its). A
// repair of Office killed after each write in turn leaves its record; the
// other printer then saves a new preset, renames its preset or deletes it:
// the repair the list names applies the record and keeps what the cut
// section still held (the quality list's name among it), and the other
// printer's list is as its change left it. A change of Office's own set in
// the shared file makes the record older, and it is not applied.
TEST_P(KilledRepair, AnotherPrintersPresetChangeInASharedFileLeavesTheRecordApplied) {
  std::string whole, damaged;
  ShareMinesFileWithSecond(&whole, &damaged);
  if (HasFatalFailure()) return;
  const std::vector<std::string> seconds = PresetNames(whole, "Second");
  ASSERT_EQ(seconds.size(), 8u);
  ASSERT_EQ(seconds.back(), "Theirs");
  const std::vector<std::string> secondsLess(seconds.begin(), seconds.end() - 1);
  auto with = [](std::vector<std::string> names, const std::string& last) {
    names.push_back(last);
    return names;
  };
  Keep("whole");
  const struct Change {
    const char* name;
    std::string secondsSteps;  // a sheet of Second's; empty: Office's set in the shared file changed
    std::vector<std::string> secondsAfter;
  } changes[] = {
      {"Second saves a new preset", SaveDraftAsSteps("Theirs too"), with(seconds, "Theirs too")},
      {"Second renames its preset",
       "click 2002\nlist 2139 data 126\nclick 1007 2145\nkey ctrl+a\ntype Renamed\n"
       "click 1007 2146\nclick 1007 8\nok\n",
       with(secondsLess, "Renamed")},
      {"Second deletes its preset", "click 2002\nlist 2139 data 126\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n",
       secondsLess},
      {"Office's own set in the shared file changed", "", seconds},
  };
  bool finished = false;
  int recorded = 0;
  for (int write = 1 + GetParam(); !finished && write < 200; write += kKillShards) {
    SCOPED_TRACE("killed after write " + std::to_string(write));
    HostRun killed = RepairKilledAfter(write, damaged);
    finished = killed.code == 0;
    if (!std::filesystem::exists(zolp::PrinterFolderPath(u"Office") + "/repair.record")) continue;
    // Each moment that leaves a record takes the next change.
    const Change& c = changes[recorded++ % std::size(changes)];
    SCOPED_TRACE(c.name);
    if (!c.secondsSteps.empty()) {
      SecondsSheet(c.secondsSteps);
    } else {
      ASSERT_TRUE(WritePrivateProfileStringW(u"Office", u"wdmPresetComment", u"Changed later", u"C:\\_zolp\\user0000.zst"));
    }
    HostRun list = Run({"printer", "list"});
    HostRun repaired = RunNamed(list.output, "Office");
    EXPECT_EQ(repaired.code, 0) << list.output << repaired.output;
    if (c.secondsSteps.empty()) {
      EXPECT_NE(repaired.output.find("is not applied: it is older than what the printer holds: the user's preset "
                                     "files changed after it was written"),
                std::string::npos)
          << repaired.output;
      const std::vector<std::string> names = PresetNames(ReadTextOf(rootPath(kIni)));
      EXPECT_EQ(std::count(names.begin(), names.end(), "Mine"), 1) << repaired.output;
    } else {
      EXPECT_EQ(repaired.output.find("is not applied"), std::string::npos) << repaired.output;
      ExpectNothingLost(rootPath(kIni), "the repair finished");
    }
    EXPECT_EQ(PresetNames(ReadTextOf(rootPath(kIni)), "Second"), c.secondsAfter);
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
  }
  EXPECT_TRUE(finished) << "the repair never ran to its end";
}

// A record left by a repair of the build before, of the earlier form, whose
// state took in the user's preset files whole: it is judged as it was
// written. The record a killed repair leaves is written so (its parts as
// they are but the later forms' last, the earlier record's quality names,
// the preset files' check over each user preset file's folded Windows path
// and bytes); the repair applies it while those files are as they were, and
// calls it older once another printer saved a preset.
class EarlierRecord : public KilledRepair {
 protected:
  static void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
  static uint32_t CheckOf(const std::string& bytes) {
    return zolp::StoredBytesCheck(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
  }
  void WriteInTheEarlierForm(const std::string& record) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rootPath("c/_zolp"))) {
      const std::string name = entry.path().filename().string();
      if (name.size() == 12 && name.rfind("user", 0) == 0 && name.substr(8) == ".zst") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string presets;
    for (const std::string& name : names) {
      const std::u16string path = zolp::FoldName(u"C:\\_zolp\\" + zolp::Utf8ToUtf16(name));
      PutU32(presets, uint32_t(path.size() * 2));
      presets.append(reinterpret_cast<const char*>(path.data()), path.size() * 2);
      const std::string content = ReadTextOf(rootPath("c/_zolp/" + name));
      PutU32(presets, uint32_t(content.size()));
      presets += content;
    }
    // Magic, form, check; then the flags, the printer's name and the checks
    // of its data, its DEVMODE, its section and the preset files.
    std::string bytes = ReadTextOf(record);
    ASSERT_GT(bytes.size(), 40u);
    // The count of an earlier record's quality names it ends with: none.
    uint32_t earlierNames = ~0u;
    std::memcpy(&earlierNames, bytes.data() + bytes.size() - 4, 4);
    ASSERT_EQ(earlierNames, 0u);
    bytes.resize(bytes.size() - 4);
    uint32_t nameBytes = 0;
    std::memcpy(&nameBytes, bytes.data() + 16, 4);
    const uint32_t form = 2, presetsCheck = CheckOf(presets);
    std::memcpy(bytes.data() + 20 + nameBytes + 12, &presetsCheck, 4);
    std::memcpy(bytes.data() + 4, &form, 4);
    const uint32_t check = CheckOf(bytes.substr(12));
    std::memcpy(bytes.data() + 8, &check, 4);
    std::ofstream(record, std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST_F(EarlierRecord, IsJudgedAsItWasWritten) {
  const std::string sample = SourcePath("samples/KQ5CE1A0.dat");
  const std::string record = zolp::PrinterFolderPath(u"Office") + "/repair.record";
  std::string whole, damaged;
  ShareMinesFileWithSecond(&whole, &damaged);
  if (HasFatalFailure()) return;
  Keep("whole");
  // Killed at the first moment that leaves a record.
  for (int write = 1; !std::filesystem::exists(record); ++write) {
    PutBack("whole");
    std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << damaged;
    ASSERT_LT(write, 50) << "no moment leaves a record";
    Host({"printer", "add", "Office", "--description", sample, "--replace"},
         env_ + " ZOLP_KILL_AFTER_WRITES=" + std::to_string(write));
  }
  WriteInTheEarlierForm(record);
  if (HasFatalFailure()) return;
  Keep("earlier record");
  const struct {
    const char* name;
    std::string secondsSteps;  // what Second's user does first (none: nothing)
    const char* says;          // what the repair says of the record (empty: nothing, it goes on from it)
  } cases[] = {
      {"nothing changed since", "", ""},
      {"Second saved a preset since", SaveDraftAsSteps("Theirs too"),
       "is not applied: it is older than what the printer holds: the user's preset files changed after it was written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutBack("earlier record");
    if (!c.secondsSteps.empty()) SecondsSheet(c.secondsSteps);
    HostRun repaired = RunNamed(Run({"printer", "list"}).output, "Office");
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    if (*c.says) {
      EXPECT_NE(repaired.output.find(c.says), std::string::npos) << repaired.output;
    } else {
      EXPECT_EQ(repaired.output.find("is not applied"), std::string::npos) << repaired.output;
      EXPECT_NE(repaired.output.find("resumed:"), std::string::npos) << repaired.output;
      ExpectNothingLost(rootPath(kIni), "the repair finished");
    }
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
  }
}

// Preset Maintenance's Refresh, and its delete of a preset with the strip of
// the preset's file, killed after each of their writes in turn: the list is
// as it was or as the command leaves it, or the printer is named damaged
// with the command that brings back every preset that was listed; never a
// count below its entries on a printer called whole. Every user preset
// listed still has its file.
TEST_P(KilledRepair, ARefreshOrAPresetDeleteKilledAtAnyMomentLosesNothing) {
  HostRun saved = Sheet(
      "list 2001 data 121\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Later\nclick 1032 1\nok\n");
  ASSERT_EQ(saved.code, 0) << saved.output;
  ASSERT_EQ(PresetNames(ReadTextOf(rootPath(kIni))).size(), 9u);
  Keep("two of mine");
  const std::string deleteDraft = "click 2002\nlist 2139 data 122\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n";
  struct Case {
    const char* name;
    std::string before;  // steps that make the list the command starts from
    std::string steps;
    size_t listed;  // presets before, and after
    size_t after;
  } cases[] = {
      {"Refresh", "", "click 2002\nclick 1007 2141\nclick 1007 8\nok\n", 9, 9},
      // The model's preset comes back at the end.
      {"Refresh bringing back a model preset deleted", deleteDraft, "click 2002\nclick 1007 2141\nclick 1007 8\nok\n", 8,
       9},
      {"the delete of Mine", "", "click 2002\nlist 2139 data 126\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n", 9, 8},
  };
  // The file of each preset listed, and whether it holds the preset.
  auto listedFilesHoldTheirPresets = [&] {
    const int count = GetPrivateProfileIntW(u"Office", u"Count", 0, kWindowsIni);
    for (int i = 0; i < count; ++i) {
      WCHAR file[MAX_PATH] = {}, machine[16] = {};
      const std::string narrow = "PresetList" + std::to_string(i);
      const std::u16string key(narrow.begin(), narrow.end());
      GetPrivateProfileStringW(u"Office", key.c_str(), u"", file, MAX_PATH, kWindowsIni);
      EXPECT_NE(file[0], 0) << "entry " << i << " names no file";
      GetPrivateProfileStringW(u"Office", u"ZstMachine", u"", machine, 16, file);
      EXPECT_NE(machine[0], 0) << "entry " << i << "'s file holds no preset";
    }
  };
  const std::string script = root() + "/command.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBack("two of mine");
    if (!c.before.empty()) {
      ASSERT_EQ(Sheet(c.before).code, 0);
    }
    Keep("start");
    const std::vector<std::string> before = PresetNames(ReadTextOf(rootPath(kIni)));
    ASSERT_EQ(before.size(), c.listed);
    std::ofstream(script, std::ios::trunc) << c.steps;
    // What the command leaves, run to its end.
    ASSERT_EQ(Run({"ui", "Office", "--script", script}).code, 0);
    const std::vector<std::string> after = PresetNames(ReadTextOf(rootPath(kIni)));
    ASSERT_EQ(after.size(), c.after);
    for (const char* mine : {"Later", "Mine"}) {
      if (std::count(after.begin(), after.end(), mine) == 0) {
        EXPECT_NE(std::string(c.name).find(mine), std::string::npos) << mine << " went";
      }
    }
    const bool finished = SheetKilledAtEachWrite("start", c.steps, [&] {
      const std::vector<std::string> names = PresetNames(ReadTextOf(rootPath(kIni)));
      EXPECT_TRUE(names == before || names == after) << ReadTextOf(rootPath(kIni));
      listedFilesHoldTheirPresets();
    });
    EXPECT_TRUE(finished) << "the command never ran to its end";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFourthWrite, KilledRepair, ::testing::Range(0, kKillShards));

// A preset deleted in Preset Maintenance is gone from its file too: a repair
// of a lost or cut section does not list it again, and lists the one saved
// after it.
TEST_F(DamagedUserSettings, ADeletedPresetIsNotListedAgain) {
  HostRun saved = Sheet(
      "list 2001 data 121\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Later\nclick 1032 1\nok\n");
  ASSERT_EQ(saved.code, 0) << saved.output;
  HostRun deleted = Sheet("click 2002\nlist 2139 data 126\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n");
  ASSERT_EQ(deleted.code, 0) << deleted.output;
  const std::string whole = ReadTextOf(rootPath(kIni));
  ASSERT_EQ(PresetNames(whole).back(), "Later");
  EXPECT_FALSE(std::filesystem::exists(rootPath("c/_zolp/user0000.zst"))) << "the deleted preset's file, which held it alone";
  for (const Damage& c : DamagedForms(whole)) {
    SCOPED_TRACE(c.name);
    std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << c.text;
    HostRun repaired = RunNamed(Run({"printer", "list"}).output);
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    const std::vector<std::string> names = PresetNames(ReadTextOf(rootPath(kIni)));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Mine"), 0) << repaired.output;
    EXPECT_EQ(std::count(names.begin(), names.end(), "Later"), 1) << repaired.output;
    EXPECT_EQ(names.size(), 8u) << repaired.output;
  }
}

// A user quality's file added as a preset in Preset Maintenance, then that
// preset deleted: the quality list still names the file, so the file stays
// whole, the printer's preset in it too.
TEST_F(DamagedUserSettings, AQualityFileAddedAsAPresetStaysWhenThatPresetIsDeleted) {
  const std::string quality = rootPath("c/_zolp/KQ5CQ01.zsr");
  const std::string before = ReadTextOf(rootPath(kIni));
  ASSERT_NE(before.find("QualityList0=C:\\_zolp\\KQ5CQ01.zsr"), std::string::npos);
  ASSERT_NE(ReadTextOf(quality).find("[Office]\r\nZstVersion="), std::string::npos);
  HostRun run = Sheet(
      "click 2002\nclick 1007 2142\nkey ctrl+a\ntype C:\\_zolp\\KQ5CQ01.zsr\nclick 4001 1\nclick 1007 2140\nanswer ok\n"
      "click 1007 8\nok\n");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("delete the selected preset"), std::string::npos) << run.output;
  const std::string after = ReadTextOf(rootPath(kIni));
  EXPECT_EQ(PresetNames(after), PresetNames(before));
  EXPECT_NE(after.find("QualityList0=C:\\_zolp\\KQ5CQ01.zsr"), std::string::npos);
  // The sheet's OK may store the quality anew; the file keeps the printer's set.
  EXPECT_NE(ReadTextOf(quality).find("[Office]\r\nZstVersion="), std::string::npos) << "the quality's file";
}

// A full list of sixteen, one of the user's presets deleted and another saved
// after: the list cut short is made again with every preset it held, each in
// its place, and not the deleted one.
TEST_F(DamagedUserSettings, AFullListKeepsEveryPresetItListed) {
  auto save = [&](const std::string& name) {
    HostRun saved = Sheet("list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype " + name +
                          "\nclick 1032 1\nok\n");
    ASSERT_EQ(saved.code, 0) << name << "\n" << saved.output;
  };
  for (int i = 1; i <= 8; ++i) save("Saved" + std::to_string(i));
  ASSERT_EQ(PresetNames(ReadTextOf(rootPath(kIni))).size(), 16u);
  // The third of them (the eleventh preset) deleted, then one saved anew.
  HostRun deleted = Sheet("click 2002\nlist 2139 data 129\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n");
  ASSERT_EQ(deleted.code, 0) << deleted.output;
  save("SavedLast");
  const std::string whole = ReadTextOf(rootPath(kIni));
  const std::vector<std::string> listed = PresetNames(whole);
  ASSERT_EQ(listed.size(), 16u);
  ASSERT_EQ(std::count(listed.begin(), listed.end(), "Saved3"), 0);
  ASSERT_EQ(listed.back(), "SavedLast");
  std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.find("PresetList15="));
  HostRun repaired = RunNamed(Run({"printer", "list"}).output);
  EXPECT_EQ(repaired.code, 0) << repaired.output;
  EXPECT_EQ(PresetNames(ReadTextOf(rootPath(kIni))), listed) << repaired.output;
}

// A preset the user deleted stays deleted, whatever its file holds: one of
// the model's, one of the model's marked read-only and one of the user's
// marked read-only, each deleted from a full list of sixteen and another
// saved after it. Two repairs of the list cut short, an upgrade and a repair
// after it list every preset the list held, each in its place, ahead of what
// the installation offers, and never the deleted one; none of them makes the
// deleted preset's set in its file again.
TEST_F(DamagedUserSettings, ADeletedPresetStaysDeletedAcrossRepairsAndAnUpgrade) {
  struct Case {
    const char* name;
    const char* file;     // the deleted preset's, in C:\_zolp
    int item;             // its item in Preset Maintenance
    bool readOnly;        // marked so in its file
    const char* deleted;  // its name
    const char* gone;     // what its file no longer holds (a save after it may take the file)
  } cases[] = {
      {"a preset of the model", "KQ5CP02.zsr", 120, false, "Two-Sided", "[Office]"},
      {"a preset of the model marked read-only", "KQ5CP02.zsr", 120, true, "Two-Sided", "[Office]"},
      {"a preset of the user's marked read-only", "user0000.zst", 126, true, "Mine", "wdmPresetName=Mine\r\n"},
  };
  const std::string start = MakeTemporaryFolder("zolp-deleted-preset");
  ASSERT_FALSE(start.empty());
  std::filesystem::copy(root(), start, std::filesystem::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
    std::filesystem::copy(start, root(), std::filesystem::copy_options::recursive);
    const std::string file = rootPath(std::string("c/_zolp/") + c.file);
    if (c.readOnly) {
      const std::u16string windowsFile = u"C:\\_zolp\\" + std::u16string(c.file, c.file + std::strlen(c.file));
      ASSERT_TRUE(WritePrivateProfileStringW(u"Office", u"Readonly", u"1", windowsFile.c_str()));
    }
    for (int i = 1; i <= 8; ++i) SaveDraftAs("Saved" + std::to_string(i));
    HostRun deleted = Sheet("click 2002\nlist 2139 data " + std::to_string(c.item) +
                            "\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n");
    ASSERT_EQ(deleted.code, 0) << deleted.output;
    SaveDraftAs("SavedLast");
    const std::vector<std::string> listed = PresetNames(ReadTextOf(rootPath(kIni)));
    ASSERT_EQ(listed.size(), 16u);
    ASSERT_EQ(std::count(listed.begin(), listed.end(), c.deleted), 0);
    ASSERT_EQ(listed.back(), "SavedLast");
    for (const char* round : {"a repair", "a second repair", "an upgrade", "a repair after the upgrade"}) {
      SCOPED_TRACE(round);
      HostRun run{-1, {}};
      if (std::string(round) == "an upgrade") {
        run = Run({"printer", "upgrade", "Office"});
      } else {
        const std::string whole = ReadTextOf(rootPath(kIni));
        std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.find("PresetList15="));
        run = RunNamed(Run({"printer", "list"}).output);
      }
      EXPECT_EQ(run.code, 0) << run.output;
      EXPECT_EQ(PresetNames(ReadTextOf(rootPath(kIni))), listed) << run.output;
      EXPECT_EQ(ReadTextOf(file).find(c.gone), std::string::npos) << "the deleted preset, in its file again";
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(start, ec);
}

// A settings file the user saved into and that is whole is not written
// again by the installation a repair runs: a user quality saved with Black
// Text on, and a preset of the model whose comment the user saved in Preset
// Maintenance. Its bytes stay, the repair names no file it wrote, the list
// keeps its name and comment (from the file where the damage took the
// entry), and the quality prints as saved.
TEST_F(DamagedUserSettings, AWholeSettingsFileTheUserSavedIsNotWrittenAgain) {
  struct Case {
    const char* name;
    std::string saved;    // the steps that save into it
    const char* file;     // in C:\_zolp
    const char* cutAt;    // the key the INI is cut before
    const char* listed;   // what the INI lists after the repair
    std::string pick;     // the steps that choose it for a job; empty: none
    const char* printed;  // what the job's header then says
  } cases[] = {
      {"a user quality saved with Black Text on",
       "page 5\nclick 2133\nlist 2134 data 135\nclick 2136\nclick 2282\nok\nclick 1033 1\nok\n", "KQ5CQ01.zsr",
       "PresetList6=", "QualityList0Name=Office Documents", "page 5\nclick 2133\nlist 2134 data 135\nok\n",
       "@PJL SET BLACKTEXT=ON"},
      {"a preset of the model whose comment the user saved",
       "click 2002\nlist 2139 data 120\nclick 1007 2146\nkey ctrl+a\ntype My two sides\nclick 1007 2145\n"
       "click 1007 8\nok\n",
       "KQ5CP02.zsr", "PresetList1=", "PresetList1Comment=My two sides", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostRun saved = Sheet(c.saved);
    ASSERT_EQ(saved.code, 0) << saved.output;
    const std::string file = rootPath(std::string("c/_zolp/") + c.file), bytes = ReadTextOf(file);
    const std::string whole = ReadTextOf(rootPath(kIni));
    ASSERT_NE(whole.find(c.listed), std::string::npos);
    std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.find(c.cutAt));
    HostRun repaired = RunNamed(Run({"printer", "list"}).output);
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    EXPECT_EQ(ReadTextOf(file), bytes) << repaired.output;
    EXPECT_EQ(repaired.output.find("written again"), std::string::npos) << repaired.output;
    EXPECT_NE(ReadTextOf(rootPath(kIni)).find(c.listed), std::string::npos) << repaired.output;
    if (c.pick.empty()) continue;
    const std::string devmode = root() + "/picked.devmode";
    HostRun pick = Sheet(c.pick, {"--devmode-out", devmode});
    EXPECT_EQ(pick.code, 0) << pick.output;
    HostRun print = Run({"print", "Office", "--devmode", devmode, "--pages", "1", "-o", root() + "/picked.zolp", "-v"});
    EXPECT_EQ(print.code, 0) << print.output;
    EXPECT_NE(print.output.find(c.printed), std::string::npos) << print.output;
  }
}

// The repair of a damaged DEVMODE keeps the user's presets and the device
// options also where the printer's installation mark reads cleared (as an
// older repair cut short left it): the driver would install the printer
// afresh for such a printer's default.
TEST_F(DamagedUserSettings, ADevmodeRepairKeepsThePresetsWhereTheMarkReadsCleared) {
  const std::string folder = zolp::PrinterFolderPath(u"Office");
  const BYTE cleared[4] = {0, 0, 0, 0};
  ASSERT_EQ(zolp::WritePrinterData(u"Office", zolp::kDefaultDataKey, u"BatchInstallDone", REG_BINARY, cleared), 0u);
  std::filesystem::resize_file(folder + "/devmode.bin", 500);
  const std::string ini = ReadTextOf(rootPath(kIni));
  const std::string data = ReadTextOf(folder + "/data.bin");
  HostRun repaired = RunNamed(Run({"printer", "data", "Office"}).output);
  EXPECT_EQ(repaired.code, 0) << repaired.output;
  EXPECT_NE(repaired.output.find("reset:       stored DEVMODE"), std::string::npos) << repaired.output;
  EXPECT_EQ(ReadTextOf(rootPath(kIni)), ini);
  EXPECT_EQ(ReadTextOf(folder + "/data.bin"), data);
  EXPECT_EQ(Run({"printer", "list"}).code, 0);
}

}  // namespace
