// The user-settings INI of a printer emptied or cut short, as an
// administrator meets it: the printer list, a job and a sheet name it and the
// one command that repairs it; that command installs the printer's settings
// there again and lists the user's preset again from its file, which picks
// and prints. What the driver makes itself is not named, and a replacement of
// a whole printer changes nothing.
#include <windows.h>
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
    const std::string command = "ZOLP_WINROOT=" + Quote(root()) + " " + Quote(BinaryPath("bin/zolphost")) + " " +
                                told.substr(from, told.find(" (", from) - from) + " 2>&1";
    HostRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
    run.code = WEXITSTATUS(pclose(pipe));
    return run;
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
// set would stand for the preset), and the user's presets past the list's
// sixteen (the model's seven, "Mine" and nine more files of the user's).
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

}  // namespace
