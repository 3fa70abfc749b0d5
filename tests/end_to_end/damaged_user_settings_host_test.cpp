// The user-settings INI of a printer emptied or cut short, as an
// administrator meets it: the printer list, a job and a sheet name it and the
// one command that repairs it; that command makes the printer's section again
// from what it still held and what the installation writes, and lists the
// user's preset again from its file, which picks and prints. Killed at any
// moment, the repair loses nothing, and so do Preset Maintenance's Refresh
// and its delete of a preset; a preset the user deleted is not listed
// again. What the driver makes itself is not named, and a replacement of a
// whole printer changes nothing.
#include <windows.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "companions.h"
#include "host_run.h"
#include "spooler/printer_store.h"
#include "test_root.h"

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
  // Runs the command a message names, as a person would type it.
  HostRun RunNamed(const std::string& told) {
    const size_t at = told.find("repair it with: zolphost ");
    if (at == std::string::npos) return {-1, "no command named"};
    const size_t from = at + std::string("repair it with: zolphost ").size();
    const size_t end = std::min(told.find(" (", from), told.find('\n', from));
    const std::string command = "ZOLP_WINROOT=" + Quote(root()) + " " + Quote(BinaryPath("bin/zolphost")) + " " +
                                told.substr(from, end - from) + " 2>&1";
    HostRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
    run.code = WEXITSTATUS(pclose(pipe));
    return run;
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
  static std::vector<std::string> PresetNames(const std::string& text) {
    std::vector<std::string> names;
    const size_t section = text.find("[Office]\r\n");
    if (section == std::string::npos) return names;
    const std::string own = text.substr(section, text.find("\r\n[", section + 1) - section);
    auto value = [&](const std::string& key) -> std::string {
      const size_t at = own.find("\r\n" + key + "=");
      if (at == std::string::npos) return "(none)";
      const size_t from = at + key.size() + 3;
      return own.substr(from, own.find("\r\n", from) - from);
    };
    const int count = std::atoi(value("Count").c_str());
    for (int i = 0; i < count; ++i) names.push_back(value("PresetList" + std::to_string(i) + "Name"));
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
  }
}

// What the repair cannot list is named: a preset file cut short (its half a
// set would stand for the preset) or emptied (whose it was cannot be told),
// and the user's presets past the list's sixteen (the model's seven, "Mine"
// and nine more files of the user's).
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
  } cases[] = {
      {"a file cut short", whole.substr(0, whole.size() / 2), "",
       "  not listed:  C:\\_zolp\\user0000.zst: its preset is cut short", 0},
      {"an emptied file", "", "", "  not listed:  C:\\_zolp\\user0000.zst: the file is empty or cannot be read", 0},
      {"more than the list holds", whole, more,
       "  not listed:  C:\\_zolp\\user0009.zst: preset 'Mine': the list holds 16 presets already", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.mine;
    for (size_t at = 0, next; (next = c.copies.find(' ', at)) != std::string::npos; at = next + 1)
      std::filesystem::copy_file(file, rootPath("c/_zolp/" + c.copies.substr(at, next - at)),
                                 std::filesystem::copy_options::overwrite_existing);
    std::ofstream(rootPath(kIni), std::ios::binary | std::ios::trunc) << "";
    HostRun repaired = RunNamed(Run({"printer", "list"}).output);
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    EXPECT_NE(repaired.output.find(c.notListed), std::string::npos) << repaired.output;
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

// A repair killed at any moment, as a spooler's machine can stop: after each
// write of its run in turn (each shard takes every fourth moment), on the
// machine's file and on a terminal-server user's copy, and at every second
// moment with the stored DEVMODE and the printer data damaged besides. What
// it leaves is whole, or named damaged with the command that finishes it;
// after that command (`printer data` then tells that nothing is damaged),
// and after a later repair of a damaged DEVMODE, nothing that was whole is
// lost.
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
  void Keep(const std::string& name) {
    std::filesystem::remove_all(snapshot_ + "/" + name);
    std::filesystem::copy(root(), snapshot_ + "/" + name, std::filesystem::copy_options::recursive);
  }
  void PutBack(const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
    std::filesystem::copy(snapshot_ + "/" + name, root(), std::filesystem::copy_options::recursive);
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
  // What no repair may lose, in `ini`.
  void ExpectNothingLost(const std::string& ini, const std::string& when) {
    SCOPED_TRACE(when);
    const std::string text = ReadTextOf(ini);
    const std::vector<std::string> names = PresetNames(text);
    EXPECT_EQ(names.size(), 8u) << text;
    if (names.size() == 8) {
      EXPECT_EQ(names[0], "Standard");
      EXPECT_EQ(names[7], "Mine");
    }
    for (const char* kept : {"QualityList3Name=MyQuality", "wdmFreeSizeName=My Size", "wdmWmChar=MY STAMP", "Mark=kept"})
      EXPECT_NE(text.find(kept), std::string::npos) << kept;
    HostRun data = Run({"printer", "data", "Office"});
    EXPECT_EQ(data.code, 0) << data.output;
    EXPECT_EQ(DataValue("RAM", data.output), "00 02 00 00 (4 bytes)");
    EXPECT_EQ(DataValue("BatchInstallDone", data.output), "01 00 00 00 (4 bytes)");
    EXPECT_EQ(DataValue("ZOLPPrinterName", data.output), "\"Office\"");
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
    bool andStored;  // the stored DEVMODE and the printer's name in its data damaged too
    int stride;      // the moments walked: every one, or every second
  } cases[] = {
      {"the machine's file", false, false, 1},
      {"the machine's file, the stored DEVMODE and the printer data", false, true, 2},
      {"a terminal-server user's copy", true, false, 1},
  };
  Keep("installed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBack("installed");
    if (c.bobsCopy) MakeTerminalServer();
    const std::string ini = rootPath(c.bobsCopy ? kBobsIni : kIni);
    const std::string whole = Personalized(ReadTextOf(ini));
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << whole;
    ExpectNothingLost(ini, "before");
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
      }
      ExpectNothingLost(ini, "the repair finished");
      // A later repair of a damaged DEVMODE keeps them too.
      std::filesystem::resize_file(folder + "/devmode.bin", 500);
      HostRun devmode = Run({"printer", "add", "Office", "--description", SourcePath("samples/KQ5CE1A0.dat"), "--replace"});
      EXPECT_EQ(devmode.code, 0) << devmode.output;
      EXPECT_NE(devmode.output.find("reset:       stored DEVMODE"), std::string::npos) << devmode.output;
      ExpectNothingLost(ini, "a later repair of the DEVMODE");
    }
    EXPECT_TRUE(finished) << "the repair never ran to its end";
    // The preset picks and prints as saved.
    const std::string printed = PickMineAndPrint();
    EXPECT_NE(printed.find("@PJL SET NUP=2"), std::string::npos) << printed;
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
    bool finished = false;
    for (int write = 1 + GetParam(); !finished && write < 200; write += kKillShards) {
      SCOPED_TRACE("killed after write " + std::to_string(write));
      PutBack("start");
      std::ofstream(script, std::ios::trunc) << c.steps;
      HostRun killed = Host({"ui", "Office", "--script", script}, env_ + " ZOLP_KILL_AFTER_WRITES=" + std::to_string(write));
      finished = killed.code == 0;
      if (!finished) {
        ASSERT_TRUE(killed.code == -1 || killed.code == 128 + SIGKILL) << killed.output;
      }
      if (HostRun list = Run({"printer", "list"}); list.code != 0) {
        HostRun named = RunNamed(list.output);
        EXPECT_EQ(named.code, 0) << list.output << named.output;
      }
      const std::vector<std::string> names = PresetNames(ReadTextOf(rootPath(kIni)));
      EXPECT_TRUE(names == before || names == after) << ReadTextOf(rootPath(kIni));
      listedFilesHoldTheirPresets();
    }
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
