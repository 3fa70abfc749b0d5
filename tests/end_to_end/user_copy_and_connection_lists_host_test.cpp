// The preset lists of a terminal-server user's own copy of the user settings
// and of a printer connection, damaged as a machine leaves them, judged and
// mended as a local printer's are. On a terminal server of two printers (P1,
// P2) and two users (bob, alice): the machine's own copy that lost a
// printer's section or list is named to every user and mended before a new
// user (carol) copies it; bob's copy without read permission is
// named with what to do and never replaced; emptied or cut in half, each
// printer's repair is named, the first run mends every printer's part of the
// copy from what it still holds (bob's presets listed again from the file
// that holds them), the second finds its printer whole, and alice's copy is
// never touched. A connection whose section is lost, whose preset list is
// cut or whose settings file is emptied is named and mended, its preset
// listed again.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "companions.h"
#include "host_run.h"
#include "test_root.h"
#include "text/utf.h"

namespace {

constexpr char kCopyListsSample[] = "samples/KQ5CE1A0.dat";
constexpr char kBobsCopy[] = "c/Users/bob/AppData/LocalLow/_zolp/KQ5CE170.ini";
constexpr char kBobsCopyShown[] = "C:\\Users\\bob\\AppData\\LocalLow\\_zolp\\KQ5CE170.ini";
constexpr char kBobsPresetFile[] = "C:\\Users\\bob\\AppData\\LocalLow\\_zolp\\user0000.zst";
constexpr char kAlicesCopy[] = "c/Users/alice/AppData/LocalLow/_zolp/KQ5CE170.ini";
constexpr char kMachineCopy[] = "c/_zolp/KQ5CE170.ini";
constexpr char kOfficeConnection[] = "\\\\SRV\\Office";
// The model's seven presets, each printer's list begins with them.
const std::vector<std::string> kModelPresetNames = {"Standard", "Two-Sided", "Paper Saver", "Draft",
                                                    "Handout", "Confidential", "Stapled Sets"};
// The Draft preset saved anew under a name, as a person saves it on the
// Favorites page.
std::string DraftSavedAsSteps(const std::string& name) {
  return "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype " + name +
         "\nclick 1032 1\nok\n";
}
// The eighth preset of the list picked, the user's own.
constexpr char kPickEighthPreset[] = "list 2001 data 126\nok\n";

class UserCopyAndConnectionLists : public HostPrintersTest {
 protected:
  HostRun Run(const std::vector<std::string>& args, const std::string& more = "") {
    return Host(args, env_ + more);
  }
  HostRun Sheet(const std::string& printer, const std::string& steps, const std::vector<std::string>& more = {},
                const std::string& env = "") {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    std::vector<std::string> args = {"ui", printer, "--script", script};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args, env);
  }
  void SetUser(const std::string& name) {
    std::ofstream(rootPath("machine.ini"), std::ios::app) << "[user]\nName=" << name << "\n";
  }
  // The printer's eighth preset picked on its sheet and printed with what
  // the sheet returned: it prints as the Draft preset it was saved from.
  void PickEighthAndPrint(const std::string& printer, const std::string& env = "") {
    const std::string devmode = root() + "/eighth.devmode", job = root() + "/eighth.zolp";
    HostRun pick = Sheet(printer, kPickEighthPreset, {"--devmode-out", devmode}, env);
    ASSERT_EQ(pick.code, 0) << pick.output;
    EXPECT_NE(pick.output.find("changed zdmPresetNo 0 -> 7"), std::string::npos) << pick.output;
    HostRun print = Run({"print", printer, "--devmode", devmode, "--pages", "1", "-o", job, "-v"}, env);
    ASSERT_EQ(print.code, 0) << print.output;
    EXPECT_NE(print.output.find("@PJL SET NUP=2"), std::string::npos) << print.output;
    EXPECT_NE(print.output.find("@PJL SET WATERMARK=\"DRAFT\""), std::string::npos) << print.output;
  }
  static std::vector<std::string> ModelPresetsAnd(const std::string& own) {
    std::vector<std::string> names = kModelPresetNames;
    names.push_back(own);
    return names;
  }
};

// P1 and P2 installed, then the machine a terminal server where bob saves
// BobP1 on P1 and BobP2 on P2 (his copy made at his first use) and alice
// AliceP1 on P1; bob is the user again.
class TerminalServerCopies : public UserCopyAndConnectionLists {
 protected:
  void SetUp() override {
    UserCopyAndConnectionLists::SetUp();
    InstallPrinters(kCopyListsSample, {"P1", "P2"});
    std::ofstream(rootPath("machine.ini"), std::ios::app) << "[os]\nSuiteMask=0x110\nProductType=3\n";
    ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"));
    ASSERT_TRUE(ScriptCompanionAnswer("KQ00C150", "1"));
    const struct {
      const char* user;
      const char* printer;
      const char* preset;
    } saves[] = {{"bob", "P1", "BobP1"}, {"bob", "P2", "BobP2"}, {"alice", "P1", "AliceP1"}};
    for (const auto& save : saves) {
      SetUser(save.user);
      HostRun saved = Sheet(save.printer, DraftSavedAsSteps(save.preset));
      ASSERT_EQ(saved.code, 0) << save.preset << "\n"
                               << saved.output;
    }
    SetUser("bob");
    bobs_ = ReadTextOf(rootPath(kBobsCopy));
    alices_ = ReadTextOf(rootPath(kAlicesCopy));
    machine_ = ReadTextOf(rootPath(kMachineCopy));
    ASSERT_EQ(ListedPresetNames(bobs_, "P1"), ModelPresetsAnd("BobP1"));
    ASSERT_EQ(ListedPresetNames(bobs_, "P2"), ModelPresetsAnd("BobP2"));
    ASSERT_EQ(ListedPresetNames(alices_, "P1"), ModelPresetsAnd("AliceP1"));
  }
  // Neither alice's copy nor the machine's changed.
  void ExpectOtherCopiesKept() {
    EXPECT_EQ(ReadTextOf(rootPath(kAlicesCopy)), alices_);
    EXPECT_EQ(ReadTextOf(rootPath(kMachineCopy)), machine_);
  }
  // The machine's own copy of the user settings, which the installation
  // writes and each user's first use copies: P1's section lost, P1's preset
  // list cut, or the file emptied. The list names it as the administrator
  // and as bob (and as carol, who has no copy yet), with the repair of each
  // printer it lost. Until then carol's sheet does not run (her first use
  // would copy what is left) while bob's, who works from his own copy, does.
  // Run, the repairs mend the machine's copy and write nothing of bob's;
  // carol's first use then lists P1's model presets, and bob keeps his own
  // at his next use. The machine's copy is put back as it was.
  void MachinesDamagedCopyIsNamedToEveryUserAndMended() {
    const std::string copy = rootPath(kMachineCopy);
    const size_t section = machine_.find("[P1]\r\n");
    ASSERT_NE(section, std::string::npos) << machine_;
    const size_t after = machine_.find("\r\n[", section + 1);
    // P1's list from its fifth entry on, every other line kept.
    std::string listCut = machine_;
    const size_t cut = listCut.find("PresetList4=", section);
    ASSERT_TRUE(after == std::string::npos || cut < after) << machine_;
    while (listCut.compare(cut, 10, "PresetList") == 0) listCut.erase(cut, listCut.find("\r\n", cut) + 2 - cut);
    const struct {
      const char* name;
      std::string text;
      std::vector<std::string> printers;  // those the list names
      bool usesTried;                     // carol's sheet and bob's before the repair
    } cases[] = {
        {"P1's section lost",
         machine_.substr(0, section) + (after == std::string::npos ? "" : machine_.substr(after + 2)),
         {"P1"},
         true},
        {"P1's list cut", listCut, {"P1"}, false},
        {"emptied", "", {"P1", "P2"}, false},
    };
    const std::string carolsCopy = rootPath("c/Users/carol/AppData/LocalLow/_zolp/KQ5CE170.ini");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      std::ofstream(copy, std::ios::binary | std::ios::trunc) << c.text;
      std::string told;
      // Carol, who has no copy yet, as the first case's third.
      for (const char* user : {"admin", "bob", "carol"}) {
        if (user == std::string("carol") && !c.usesTried) continue;
        SetUser(user);
        HostRun list = Run({"printer", "list"});
        EXPECT_EQ(list.code, 1) << user << "\n"
                                << list.output;
        for (const std::string& printer : {std::string("P1"), std::string("P2")}) {
          const bool named = std::count(c.printers.begin(), c.printers.end(), printer) != 0;
          EXPECT_EQ(ListedLinesOf(list.output, printer).find("  damaged:     the user settings C:\\_zolp\\KQ5CE170.ini ") !=
                        std::string::npos,
                    named)
              << user << "\n"
              << list.output;
        }
        told = list.output;
      }
      EXPECT_EQ(ReadTextOf(copy), c.text) << "the list writes nothing";
      if (c.usesTried) {
        // Carol's first use would copy what is left; bob works from his own.
        HostRun refused = Sheet("P1", "ok\n");
        EXPECT_EQ(refused.code, 1) << refused.output;
        EXPECT_NE(refused.output.find("has damaged user settings: the user settings C:\\_zolp\\KQ5CE170.ini"),
                  std::string::npos)
            << refused.output;
        EXPECT_FALSE(std::filesystem::exists(carolsCopy));
        SetUser("bob");
        HostRun bobs = Sheet("P1", "ok\n");
        EXPECT_EQ(bobs.code, 0) << bobs.output;
      }
      SetUser("admin");
      for (const std::string& printer : c.printers) {
        HostRun repaired = RunNamedRepair(root(), told, printer);
        EXPECT_EQ(repaired.code, 0) << repaired.output;
      }
      SetUser("bob");
      HostRun mended = Run({"printer", "list"});
      EXPECT_EQ(mended.code, 0) << mended.output;
      EXPECT_EQ(ReadTextOf(rootPath(kBobsCopy)), bobs_);
      SetUser("carol");
      HostRun firstUse = Sheet("P1", "ok\n");
      EXPECT_EQ(firstUse.code, 0) << firstUse.output;
      EXPECT_EQ(ListedPresetNames(ReadTextOf(carolsCopy), "P1"), kModelPresetNames);
      std::filesystem::remove_all(rootPath("c/Users/carol"));
      std::ofstream(copy, std::ios::binary | std::ios::trunc) << machine_;
    }
    SetUser("bob");
    HostRun bobsUse = Sheet("P1", "ok\n");
    EXPECT_EQ(bobsUse.code, 0) << bobsUse.output;
    EXPECT_EQ(ListedPresetNames(ReadTextOf(rootPath(kBobsCopy)), "P1"), ModelPresetsAnd("BobP1"));
    bobs_ = ReadTextOf(rootPath(kBobsCopy));
  }
  std::string bobs_, alices_, machine_;
};

// Everything on one installed root. First the machine's own copy damaged
// (MachinesDamagedCopyIsNamedToEveryUserAndMended). Then bob's copy without
// read permission, everything run as a user runs it: the list names it on its
// own line with what to do and no command; a sheet, a job and a repair leave
// it as it is, and the sheet and the job say why they do not run. Then bob's copy emptied
// or cut in half (inside the stamps, before either printer's section): the
// list names the repair of P1 and of P2 and writes nothing; P1's repair
// mends both printers' parts, P2's then finds P2 whole, and every preset of
// bob's is listed where he saved it and picks and prints; the copy made again
// keeps the mode and security record of the one it replaced. Alice's copy is
// never touched, and a connection she makes after her copy was made is not
// named: her first use of it makes its section.
TEST_F(TerminalServerCopies, ADamagedCopyIsMendedForEveryPrinterItHoldsAndAnUnreadableOneIsKept) {
  {
    SCOPED_TRACE("the machine's own copy");
    MachinesDamagedCopyIsNamedToEveryUserAndMended();
  }
  const std::string copy = rootPath(kBobsCopy);
  {
    SCOPED_TRACE("without read permission");
    std::filesystem::permissions(copy, std::filesystem::perms::none);
    const std::string asUser = WithoutFileModeOverride();
    HostRun list = Run({"printer", "list"}, asUser);
    EXPECT_EQ(list.code, 1) << list.output;
    EXPECT_NE(list.output.find("  unreadable:  the user settings " + std::string(kBobsCopyShown) +
                               " cannot be read (Access is denied); make it readable (a repair changes nothing of them)\n"),
              std::string::npos)
        << list.output;
    EXPECT_EQ(list.output.find("repair it with"), std::string::npos) << list.output;
    const std::vector<std::vector<std::string>> uses = {
        {"ui", "P1"},
        {"print", "P2", "--pages", "1", "-o", root() + "/job.zolp"},
        {"printer", "add", "P1", "--description", SourcePath(kCopyListsSample), "--replace"}};
    for (const std::vector<std::string>& use : uses) {
      HostRun run = Run(use, asUser);
      if (use[0] != "printer") {
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_NE(run.output.find("cannot use its user settings: the user settings " + std::string(kBobsCopyShown) +
                                  " cannot be read"),
                  std::string::npos)
            << run.output;
      }
      // Read back as its owner may, who need not be root.
      std::filesystem::permissions(copy, std::filesystem::perms::owner_read);
      EXPECT_EQ(ReadTextOf(copy), bobs_) << use[0];
      std::filesystem::permissions(copy, std::filesystem::perms::none);
    }
    EXPECT_FALSE(std::filesystem::exists(root() + "/job.zolp"));
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Run({"printer", "list"}, asUser).code, 0);
    ExpectOtherCopiesKept();
  }
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"emptied", ""}, {"cut in half", bobs_.substr(0, bobs_.size() / 2)}};
  // The copy made again takes the place of one only bob may read.
  const FileKeeping kept = MakeOwnerOnlyWithOwnSecurity(copy, zolp::Utf8ToUtf16(kBobsCopyShown));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << c.text;
    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 1) << list.output;
    for (const char* printer : {"P1", "P2"})
      EXPECT_NE(list.output.find("repair it with: zolphost printer add '" + std::string(printer) + "'"),
                std::string::npos)
          << list.output;
    EXPECT_EQ(ReadTextOf(copy), c.text) << "the list writes nothing";
    HostRun first = RunNamedRepair(root(), list.output, "P1");
    EXPECT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("  listed:      preset 'BobP1' from " + std::string(kBobsPresetFile)), std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("  listed:      printer 'P2': preset 'BobP2' from " + std::string(kBobsPresetFile)),
              std::string::npos)
        << first.output;
    HostRun second = RunNamedRepair(root(), list.output, "P2");
    EXPECT_EQ(second.code, 0) << second.output;
    EXPECT_NE(second.output.find("printer P2 is whole: nothing needs repair"), std::string::npos) << second.output;
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
    const std::string mended = ReadTextOf(copy);
    EXPECT_TRUE(KeepingOf(copy, zolp::Utf8ToUtf16(kBobsCopyShown)) == kept) << "mode " << std::oct << KeepingOf(copy, zolp::Utf8ToUtf16(kBobsCopyShown)).mode;
    EXPECT_EQ(ListedPresetNames(mended, "P1"), ModelPresetsAnd("BobP1"));
    EXPECT_EQ(ListedPresetNames(mended, "P2"), ModelPresetsAnd("BobP2"));
    ExpectOtherCopiesKept();
  }
  PickEighthAndPrint("P2");
  SetUser("alice");
  ASSERT_EQ(Run({"printer", "connect", kOfficeConnection, "--description", SourcePath(kCopyListsSample)}).code, 0);
  HostRun list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 0) << list.output;
  HostRun firstUse = Sheet(kOfficeConnection, "ok\n");
  EXPECT_EQ(firstUse.code, 0) << firstUse.output;
  list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 0) << "the first use made the section whole\n"
                          << list.output;
  EXPECT_EQ(ListedPresetNames(ReadTextOf(rootPath(kAlicesCopy)), "P1"), ModelPresetsAnd("AliceP1"));
}

// The lines of a printer's section, sorted: a list made again may hold its
// entries' lines in another order than the sheet's saves left them.
std::vector<std::string> SortedSectionLines(const std::string& text, const std::string& printer) {
  const std::string section = IniSectionText(text, printer);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = section.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(section.substr(at, end - at));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The text with NUL bytes in place of four bytes of the value of `key` in
// the printer's section, after its first `kept` bytes: the driver reads the
// value cut there.
std::string ValueCutByNulBytes(std::string text, const std::string& printer, const std::string& key, size_t kept) {
  const size_t line = text.find("\r\n" + key + "=", text.find("[" + printer + "]\r\n"));
  return text.replace(line + 3 + key.size() + kept, 4, 4, '\0');
}

// Office Documents chosen on the Quality page, and saved with Black Text.
constexpr char kPickOfficeDocuments[] = "page 5\nclick 2133\nlist 2134 data 135\n";
constexpr char kSaveBlackText[] = "click 2136\nclick 2282\nok\nclick 1033 1\nok\n";

// Bob's Office Documents of P1 saved with Black Text; then NUL bytes in a
// line of P1's lists in his copy cut its value after a folder above his own
// (C:\Users), after his settings folder, inside a file's name or at once;
// the quality's line, or the line of his preset BobP1. Each time the list
// names the line on P1 with the repair and advises no removal; the repair
// lists the entry again from the files, every other line of the section as
// it was, the cut value never taken for a file; and the list passes. A
// preset bob added from a file elsewhere, whose file is then a folder, is
// told as unreadable with no advice to take the folder away, and its repair
// leaves the folder and the entry as they are. Office Documents then prints
// with Black Text, P2's part and the other copies as they were.
TEST_F(TerminalServerCopies, AListValueCutByNulBytesIsListedAgainAndNoFolderOutsideAnEntrysPlaceIsAdvisedAway) {
  HostRun saved = Sheet("P1", std::string(kPickOfficeDocuments) + kSaveBlackText);
  ASSERT_EQ(saved.code, 0) << saved.output;
  const std::string copy = rootPath(kBobsCopy), whole = ReadTextOf(copy);
  const size_t folder = std::strlen("C:\\Users\\bob\\AppData\\LocalLow\\_zolp");
  const struct {
    const char* name;
    const char* key;
    size_t kept;  // bytes of the value read before the NUL bytes
  } cases[] = {
      {"a quality's file cut to a folder above the user's", "QualityList0", std::strlen("C:\\Users")},
      {"a quality's file cut to the user's settings folder", "QualityList0", folder},
      {"a quality's file cut inside its name", "QualityList0", folder + std::strlen("\\KQ5CQ0")},
      {"a quality's file cut to nothing", "QualityList0", 0},
      {"a preset's file cut inside its name", "PresetList7", folder + std::strlen("\\user00")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << ValueCutByNulBytes(whole, "P1", c.key, c.kept);
    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 1) << list.output;
    EXPECT_NE(ListedLinesOf(list.output, "P1")
                  .find("the user settings " + std::string(kBobsCopyShown) + " hold NUL bytes in the line " + c.key +
                        " of its " + (c.key[0] == 'Q' ? "quality" : "preset") + " list"),
              std::string::npos)
        << list.output;
    HostRun repaired = RunNamedRepair(root(), list.output, "P1");
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    for (const HostRun* told : {&list, &repaired}) EXPECT_EQ(told->output.find("take away"), std::string::npos) << told->output;
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
    const std::string mended = ReadTextOf(copy);
    EXPECT_EQ(SortedSectionLines(mended, "P1"), SortedSectionLines(whole, "P1"));
    EXPECT_EQ(IniSectionText(mended, "P2"), IniSectionText(whole, "P2"));
  }
  {
    SCOPED_TRACE("a preset added from a file elsewhere, a folder now in its place");
    const std::string elsewhere = "C:\\Users\\bob\\Documents\\BobP1.zst", host = rootPath("c/Users/bob/Documents/BobP1.zst");
    std::filesystem::create_directories(rootPath("c/Users/bob/Documents"));
    std::filesystem::copy_file(rootPath("c/Users/bob/AppData/LocalLow/_zolp/user0000.zst"), host);
    std::string added = whole;
    const std::string line = "PresetList7=" + std::string(kBobsPresetFile);
    added.replace(added.find(line, added.find("[P1]\r\n")), line.size(), "PresetList7=" + elsewhere);
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << added;
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
    std::filesystem::remove(host);
    std::filesystem::create_directory(host);
    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 1) << list.output;
    EXPECT_NE(ListedLinesOf(list.output, "P1")
                  .find("  unreadable:  the settings file " + elsewhere +
                        " of its preset 'BobP1' cannot be read, a folder stands in its place; see what the folder "
                        "holds (no repair takes it away) (a repair changes nothing of it)\n"),
              std::string::npos)
        << list.output;
    HostRun repaired = Run({"printer", "add", "P1", "--description", SourcePath(kCopyListsSample), "--replace"});
    EXPECT_EQ(repaired.code, 1) << repaired.output;
    for (const HostRun* told : {&list, &repaired}) EXPECT_EQ(told->output.find("take away the"), std::string::npos) << told->output;
    EXPECT_TRUE(std::filesystem::is_directory(host));
    EXPECT_EQ(ReadTextOf(copy), added) << "the entry stays where the user added it from";
    std::filesystem::remove(host);
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << whole;
  }
  ExpectOtherCopiesKept();
  const std::string devmode = root() + "/quality.devmode", job = root() + "/quality.zolp";
  HostRun picked = Sheet("P1", std::string(kPickOfficeDocuments) + "ok\n", {"--devmode-out", devmode});
  ASSERT_EQ(picked.code, 0) << picked.output;
  HostRun print = Run({"print", "P1", "--devmode", devmode, "--pages", "1", "-o", job, "-v"});
  ASSERT_EQ(print.code, 0) << print.output;
  EXPECT_NE(print.output.find("@PJL SET BLACKTEXT=ON"), std::string::npos) << print.output;
}

// Bob's copy cut inside P2's part (its preset list cut after its second
// entry): P2's repair lists each of the model's presets once and BobP2 after
// them. Then P2's part lost while NUL bytes stand inside P2's set in bob's
// file of presets (before P1's set): they are P2's damage, not bytes in no
// printer's set; P1's line names nothing, and P2's repair, which cannot
// write BobP2 again, does not list it as whole.
TEST_F(TerminalServerCopies, ASecondPrintersCutOrLostPartIsMendedAsItsOwn) {
  const std::string copy = rootPath(kBobsCopy);
  const size_t p2 = bobs_.find("[P2]\r\n");
  ASSERT_NE(p2, std::string::npos);
  const std::string cut = bobs_.substr(0, bobs_.find("PresetList2=", p2));
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << cut;
  HostRun list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 1) << list.output;
  HostRun repaired = RunNamedRepair(root(), list.output, "P2");
  EXPECT_EQ(repaired.code, 0) << repaired.output;
  EXPECT_EQ(ListedPresetNames(ReadTextOf(copy), "P2"), ModelPresetsAnd("BobP2")) << repaired.output;
  EXPECT_EQ(ListedPresetNames(ReadTextOf(copy), "P1"), ModelPresetsAnd("BobP1"));
  EXPECT_EQ(Run({"printer", "list"}).code, 0);
  ExpectOtherCopiesKept();

  std::ofstream(copy, std::ios::binary | std::ios::trunc) << bobs_;
  const std::string presets = rootPath("c/Users/bob/AppData/LocalLow/_zolp/user0000.zst");
  std::string file = ReadTextOf(presets);
  const size_t own = file.find("[P2]\r\n"), other = file.find("[P1]\r\n");
  ASSERT_LT(own, other) << file;
  file.replace(own + (other - own) / 2, 16, 16, '\0');
  std::ofstream(presets, std::ios::binary | std::ios::trunc) << file;
  std::string lost = bobs_;
  const size_t end = lost.find("\r\n[", p2 + 1);
  lost.erase(p2, end == std::string::npos ? std::string::npos : end + 2 - p2);
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << lost;
  list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 1) << list.output;
  EXPECT_EQ(list.output.find("in no printer's set"), std::string::npos) << list.output;
  EXPECT_EQ(ListedLinesOf(list.output, "P1").find("user0000.zst"), std::string::npos) << list.output;
  repaired = RunNamedRepair(root(), list.output, "P2");
  EXPECT_EQ(repaired.code, 0) << repaired.output;
  EXPECT_EQ(ListedPresetNames(ReadTextOf(copy), "P2"), kModelPresetNames) << repaired.output;
  EXPECT_NE(repaired.output.find("  reset:       C:\\Users\\bob\\AppData\\LocalLow\\_zolp\\user0000.zst: the printer's "
                                 "damaged set was taken out of it"),
            std::string::npos)
      << repaired.output;
  // Its NUL bytes went with it; P1's set is as saved, and listed.
  const std::string left = ReadTextOf(presets);
  EXPECT_EQ(left, file.substr(0, own) + file.substr(other)) << repaired.output;
  EXPECT_EQ(ListedPresetNames(ReadTextOf(copy), "P1"), ModelPresetsAnd("BobP1"));
  list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 0) << list.output;
  ExpectOtherCopiesKept();
}

// A connection whose preset ConnA is saved on its sheet, its settings in the
// machine's settings file: the connection's section lost, its preset list
// cut before ConnA's entry, the file emptied, or ConnA's line cut by NUL
// bytes after "C:\_z". The list names it with the
// repair, which lists ConnA again from its file; ConnA then picks and prints.
TEST_F(UserCopyAndConnectionLists, AConnectionsDamagedListIsNamedAndMended) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  env_ = "ZOLP_WINROOT=" + Quote(root());
  HostRun added = Run({"printer", "connect", kOfficeConnection, "--description", SourcePath(kCopyListsSample)});
  ASSERT_EQ(added.code, 0) << added.output;
  ASSERT_EQ(Sheet(kOfficeConnection, DraftSavedAsSteps("ConnA")).code, 0);
  const std::string ini = rootPath(kMachineCopy), whole = ReadTextOf(ini);
  ASSERT_EQ(ListedPresetNames(whole, kOfficeConnection), ModelPresetsAnd("ConnA"));
  const size_t section = whole.find("[" + std::string(kOfficeConnection) + "]\r\n");
  const size_t after = whole.find("\r\n[", section + 1);
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"its section lost",
       whole.substr(0, section) + (after == std::string::npos ? "" : whole.substr(after + 2)),
       "hold no section of the printer"},
      {"its list cut", whole.substr(0, whole.find("PresetList7=")),
       "hold a preset list cut short: it counts 8 presets and preset 8 is missing"},
      {"its settings file emptied", "", "hold no section of the printer"},
      {"its preset's line cut by NUL bytes", ValueCutByNulBytes(whole, kOfficeConnection, "PresetList7", 4),
       "hold NUL bytes in the line PresetList7 of its preset list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.text;
    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 1) << list.output;
    EXPECT_NE(list.output.find("the user settings C:\\_zolp\\KQ5CE170.ini " + std::string(c.says)), std::string::npos)
        << list.output;
    HostRun repaired = RunNamedRepair(root(), list.output);
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    EXPECT_NE(repaired.output.find("  listed:      preset 'ConnA' from C:\\_zolp\\user0000.zst"), std::string::npos)
        << repaired.output;
    EXPECT_EQ(Run({"printer", "list"}).code, 0);
    EXPECT_EQ(ListedPresetNames(ReadTextOf(ini), kOfficeConnection), ModelPresetsAnd("ConnA"));
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << whole;
  }
  PickEighthAndPrint(kOfficeConnection);
}

}  // namespace
