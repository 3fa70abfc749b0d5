// Preset Maintenance and Save Preset typed and left as a person does, on the
// user's presets Mine and Mine2: a rename or comment is stored whole (file,
// then list) or not at all, with the message that names why; a name that
// another preset has is told on the preset the user named, so that the next
// name typed renames that one; and a preset given a file takes none that
// another entry names, even emptied or missing.
#include <sys/stat.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "host_run.h"
#include "test_root.h"

namespace {

constexpr char kOfficeUserSettings[] = "c/_zolp/KQ5CE170.ini";
// The sample lists seven presets of its model; Mine is the eighth, Mine2 the ninth.
constexpr int kMine = 126, kMine2 = 127;

class PresetMaintenance : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
    // Saved anew from the Draft preset on the Favorites page, as a person saves it.
    for (const char* name : {"Mine", "Mine2"}) {
      HostRun saved = Sheet(std::string("list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype ") +
                            name + "\nclick 1032 1\nok\n");
      ASSERT_EQ(saved.code, 0) << saved.output;
    }
    ASSERT_EQ(Listed(kMine, "Name"), "Mine");
    ASSERT_EQ(Listed(kMine2, "Name"), "Mine2");
  }
  HostRun Sheet(const std::string& steps, const std::string& env = "") {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    return Host({"ui", "Office", "--script", script}, env_ + env);
  }
  // The value of "<key><suffix>=" in a settings text; "(none)" when missing.
  static std::string ValueIn(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "(none)";
    const size_t from = text.find('=', at) + 1;
    return text.substr(from, text.find_first_of("\r\n", from) - from);
  }
  // The list's value of the preset of choice `data`: its file (""), "Name" or "Comment".
  std::string Listed(int data, const std::string& suffix) {
    return ValueIn(ReadTextOf(rootPath(kOfficeUserSettings)), "PresetList" + std::to_string(data - 119) + suffix);
  }
  // The steps run on the sheet and left with OK, then a job printed with the
  // DEVMODE it returned: the job's header, read back.
  std::string PrintedHeader(const std::string& steps) {
    const std::string devmode = root() + "/returned.devmode";
    std::remove(devmode.c_str());
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps << "ok\n";
    const HostRun sheet = Host({"ui", "Office", "--script", script, "--devmode-out", devmode}, env_);
    EXPECT_EQ(sheet.code, 0) << steps << sheet.output;
    return PrintedJobHeader("Office", ReadTextOf(devmode));
  }
  // A Windows path of the machine as a path of the root.
  std::string InRoot(const std::string& path) {
    std::string host = "c/" + path.substr(3);
    for (char& c : host)
      if (c == '\\') c = '/';
    return rootPath(host);
  }
};

// A rename or a comment typed for Mine and left: onto another model's file
// (picked first, its message answered: the pick takes the file from the
// entry), onto a read-only file, or killed after each write. The list keeps
// the old texts or holds the new ones whole, a message names the true cause
// of a change not stored and none follows a change that was, and the file
// agrees with the list after the next load.
TEST_F(PresetMaintenance, ARenameOrCommentIsStoredWholeOrNotAtAll) {
  const std::string kept = ReadTextOf(rootPath(kOfficeUserSettings));
  const std::string file = InRoot(Listed(kMine, ""));
  const std::string mine = ReadTextOf(file);
  ASSERT_NE(ValueIn(mine, "wdmPresetName"), "(none)") << file;
  const std::string comment = Listed(kMine, "Comment");
  const std::string otherModel = [&] {
    std::string text = mine;
    const size_t at = text.find("\nZstMachine=") + 1;
    text.replace(at, text.find_first_of("\r\n", at) - at, "ZstMachine=110");
    return text;
  }();
  enum Spoil { kNone, kOtherModel, kReadOnly };
  struct Case {
    const char* what;
    Spoil spoil;
    const char* edit;   // the edit typed into, and the one clicked to leave it
    const char* leave;
    bool stored;        // the new text is listed
    const char* says;   // the message after the edit is left; "" none
  } cases[] = {
      {"a rename", kNone, "2145", "2146", true, ""},
      {"a comment", kNone, "2146", "2145", true, ""},
      {"a rename onto another model's file", kOtherModel, "2145", "2146", false,
       "This preset cannot be used: its settings file is missing. Nothing was changed."},
      {"a comment onto another model's file", kOtherModel, "2146", "2145", false,
       "This preset cannot be used: its settings file is missing. Nothing was changed."},
      {"a rename onto a read-only file", kReadOnly, "2145", "2146", false,
       "This preset cannot be overwritten. Enter another name."},
      {"a comment onto a read-only file", kReadOnly, "2146", "2145", false,
       "This preset cannot be overwritten. Enter another name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool name = std::string(c.edit) == "2145";
    const std::string key = name ? "Name" : "Comment", old = name ? "Mine" : comment;
    // Left by clicking the other edit, then the first preset chosen, so that
    // closing loads one that can be used.
    const std::string steps = "click 2002\nlist 2139 data " + std::to_string(kMine) + "\n" +
                              (c.spoil == kOtherModel ? "answer ok\n" : "") + "click 1007 " + c.edit +
                              "\nkey ctrl+a\ntype Fixed\nclick 1007 " + c.leave + "\n" + (*c.says ? "answer ok\n" : "") +
                              "list 2139 data 119\nclick 1007 8\nok\n";
    // Killed after each write in turn (the plain edits), then run whole.
    for (int kill = c.spoil == kNone ? 1 : 0;; ++kill) {
      SCOPED_TRACE("killed after write " + std::to_string(kill));
      std::ofstream(rootPath(kOfficeUserSettings), std::ios::binary | std::ios::trunc) << kept;
      chmod(file.c_str(), 0644);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << (c.spoil == kOtherModel ? otherModel : mine);
      if (c.spoil == kReadOnly) chmod(file.c_str(), 0444);
      HostRun run = Sheet(steps, kill ? " ZOLP_KILL_AFTER_WRITES=" + std::to_string(kill) : "");
      chmod(file.c_str(), 0644);
      const std::string listed = Listed(kMine, key);
      if (run.code != 0 && !kill) {
        ADD_FAILURE() << run.output;
        break;
      }
      if (run.code != 0) {
        EXPECT_TRUE(listed == old || listed == "Fixed") << listed;
      } else {
        EXPECT_EQ(listed, c.stored ? "Fixed" : old) << run.output;
        EXPECT_EQ(Listed(kMine, name ? "Comment" : "Name"), name ? comment : "Mine");
        if (*c.says) {
          EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        }
        // No other cause is told: none for a change stored.
        for (const char* cause : {"could not be saved", "changed in another window", "cannot be overwritten",
                                  "settings file is missing"})
          if (std::string(c.says).find(cause) == std::string::npos) {
            EXPECT_EQ(run.output.find(cause), std::string::npos) << run.output;
          }
      }
      // Not stored: the file keeps its bytes.
      if (!c.stored) {
        EXPECT_EQ(ReadTextOf(file), c.spoil == kOtherModel ? otherModel : mine);
      }
      // The next load brings the file in line with the list.
      if (c.spoil == kNone) {
        HostRun load = Sheet("click 2002\nlist 2139 data " + std::to_string(kMine) + "\nclick 1007 8\ncancel\n");
        EXPECT_EQ(load.code, 0) << load.output;
        EXPECT_EQ(ValueIn(ReadTextOf(file), name ? "wdmPresetName" : "wdmPresetComment"), Listed(kMine, key));
      }
      if (run.code == 0) break;
    }
  }
}

// One preset renamed to the other's name and the dialog closed: the notice
// selects the preset renamed (the earlier or the later of the two), and the
// name typed next, where the notice leaves the focus, renames that one; the
// other keeps its name.
TEST_F(PresetMaintenance, ANameAnotherPresetHasIsToldOnThePresetNamed) {
  const struct Case {
    int renamed, other;
    const char* taken;  // the other's name, typed for the one renamed
  } cases[] = {{kMine, kMine2, "Mine2"}, {kMine2, kMine, "Mine"}};
  const std::string kept = ReadTextOf(rootPath(kOfficeUserSettings));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    std::ofstream(rootPath(kOfficeUserSettings), std::ios::binary | std::ios::trunc) << kept;
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << "click 2002\nlist 2139 data " << c.renamed
                                           << "\nclick 1007 2145\nkey ctrl+a\ntype " << c.taken
                                           << "\nclick 1007 8\nanswer ok\ntype Fixed\nclick 1007 8\nok\n";
    HostRun run = Host({"ui", "Office", "--script", script}, env_);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Another preset has this name. Enter another name."), std::string::npos) << run.output;
    EXPECT_EQ(Listed(c.renamed, "Name"), "Fixed") << run.output;
    EXPECT_EQ(Listed(c.other, "Name"), c.taken) << run.output;
  }
}

// Save Preset of the detailed settings, over Mine with a new name typed,
// onto Mine's read-only file: the preset cannot be overwritten, and the list
// and the file stay as they were.
TEST_F(PresetMaintenance, ANamedSaveOntoAReadOnlyFileStoresNothing) {
  const std::string file = InRoot(Listed(kMine, ""));
  const std::string mine = ReadTextOf(file);
  chmod(file.c_str(), 0444);
  HostRun run = Sheet("list 2001 data " + std::to_string(kMine) +
                      "\nclick 2003\nclick 1003 2389\nkey ctrl+a\ntype Fixed\nclick 22222\nanswer ok\ncancel\nok\n");
  chmod(file.c_str(), 0644);
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("This preset cannot be overwritten. Enter another name."), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("could not be saved"), std::string::npos) << run.output;
  EXPECT_EQ(Listed(kMine, "Name"), "Mine");
  EXPECT_EQ(ReadTextOf(file), mine);
}

// Mine2's file emptied or removed, as a crash or a hand leaves it; then a
// preset given a file by Save Preset: a new one, or Mine, whose entry the
// pick of its file (made another model's) emptied, saved again. Either gets
// a file no entry names, not Mine2's: Mine2 saved over afterwards, each
// preset picked prints its own settings.
TEST_F(PresetMaintenance, APresetGivenAFileTakesNoneAnotherEntryNames) {
  const std::string ini = rootPath(kOfficeUserSettings);
  const std::string mineFile = InRoot(Listed(kMine, "")), mine2File = InRoot(Listed(kMine2, ""));
  ASSERT_EQ(Listed(kMine2, ""), "C:\\_zolp\\user0001.zst");
  const std::string kept = ReadTextOf(ini), mine = ReadTextOf(mineFile);
  std::string otherModel = mine;
  const size_t machine = otherModel.find("\nZstMachine=") + 1;
  otherModel.replace(machine, otherModel.find_first_of("\r\n", machine) - machine, "ZstMachine=110");
  // The settings each saves, no preset chosen with them: Two-Sided with a
  // watermark, and Draft without its own.
  const std::string given = "list 2001 data 120\npage 2\nclick 2088\npage 0\n";
  const std::string mine2Again = "list 2001 data 122\npage 2\nclick 2088\npage 0\n";
  const std::string givenHeader = PrintedHeader(given), mine2Header = PrintedHeader(mine2Again);
  ASSERT_NE(givenHeader, mine2Header);
  auto savedAs = [](const std::string& name, bool over) {
    return "click 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype " + name + "\nclick 1032 1\n" +
           (over ? "answer yes\n" : "") + "ok\n";
  };
  const struct Way {
    const char* what;
    std::string steps;  // from the sheet's opening to the save
    int preset;         // the choice of the preset given a file
  } ways[] = {
      {"a new preset", given + savedAs("New", false), kMine2 + 1},
      {"Mine, its entry emptied", "list 2001 data " + std::to_string(kMine) + "\nanswer ok\n" + given + savedAs("Mine", true),
       kMine},
  };
  for (const bool removed : {false, true}) {
    for (const Way& w : ways) {
      SCOPED_TRACE(std::string(w.what) + (removed ? ", Mine2's file removed" : ", Mine2's file emptied"));
      std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept;
      std::ofstream(mineFile, std::ios::binary | std::ios::trunc) << (w.preset == kMine ? otherModel : mine);
      if (removed) std::remove(mine2File.c_str());
      else std::ofstream(mine2File, std::ios::binary | std::ios::trunc) << "";
      std::remove(rootPath("c/_zolp/user0002.zst").c_str());
      const HostRun saved = Sheet(w.steps);
      ASSERT_EQ(saved.code, 0) << saved.output;
      // user0000.zst holds a set of the printer (Mine's, or another model's)
      // and user0001.zst is Mine2's: the first free is user0002.zst.
      EXPECT_EQ(Listed(w.preset, ""), "C:\\_zolp\\user0002.zst") << saved.output;
      EXPECT_EQ(Listed(kMine2, ""), "C:\\_zolp\\user0001.zst");
      const HostRun over = Sheet(mine2Again + savedAs("Mine2", true));
      ASSERT_EQ(over.code, 0) << over.output;
      EXPECT_EQ(PrintedHeader("list 2001 data " + std::to_string(w.preset) + "\n"), givenHeader);
      EXPECT_EQ(PrintedHeader("list 2001 data " + std::to_string(kMine2) + "\n"), mine2Header);
    }
  }
}

// Text typed in Preset Maintenance is stored or told, never dropped in
// silence. With no preset selected (a setting changed on the Basic page, the
// dialog opened from its button: the boxes empty, nothing to store into) a
// name or a comment typed and left stores nothing and the dialog says the
// list changed, each time. A name typed with blanks around it is stored as
// the box shows it, trimmed; one of blanks alone is refused by name. The
// list and Mine2's file hold what the case says and no other message is told.
TEST_F(PresetMaintenance, TextTypedIsStoredOrToldNeverDropped) {
  const std::string ini = rootPath(kOfficeUserSettings), file = InRoot(Listed(kMine2, ""));
  const std::string kept = ReadTextOf(ini), mine2 = ReadTextOf(file);
  const std::string pickMine2 = "click 2002\nlist 2139 data " + std::to_string(kMine2) + "\nclick 1007 2145\nkey ctrl+a\n";
  constexpr char kListChanged[] = "The list was changed in another window meanwhile. Nothing was changed";
  const struct Case {
    const char* what;
    std::string steps;
    const char* name;  // Mine2's name in the list and in its file after
    const char* says;  // the message told, "" none
    size_t told;       // how many times
  } cases[] = {
      {"a name and a comment with no preset selected",
       "page 1\ncombo 2007 text Tray 2\nclick 2037\nclick 1007 2145\ntype Typed\nclick 1007 2146\nanswer ok\n"
       "type Note\nclick 1007 8\nanswer ok\nok\n",
       "Mine2", kListChanged, 2},
      {"a name with blanks around it", pickMine2 + "type  Renamed \nclick 1007 2146\nclick 1007 8\nok\n", "Renamed", "",
       0},
      {"a name of blanks alone", pickMine2 + "type   \nclick 1007 2146\nanswer ok\nkey escape\nok\n", "Mine2",
       "Enter a name for the preset.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << mine2;
    const HostRun run = Sheet(c.steps);
    ASSERT_EQ(run.code, 0) << run.output;
    size_t told = 0;
    for (size_t at = run.output.find("message box"); at != std::string::npos; at = run.output.find("message box", at + 1))
      ++told;
    EXPECT_EQ(told, c.told) << run.output;
    if (*c.says) {
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    EXPECT_EQ(Listed(kMine2, "Name"), c.name) << run.output;
    EXPECT_EQ(ValueIn(ReadTextOf(file), "wdmPresetName"), c.name);
    if (std::string(c.name) == "Mine2") {
      EXPECT_EQ(ReadTextOf(ini), kept) << "nothing stored";
      EXPECT_EQ(ReadTextOf(file), mine2);
    }
  }
}

}  // namespace
