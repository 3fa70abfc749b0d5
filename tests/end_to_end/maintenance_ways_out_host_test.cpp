// Every way out of Preset Maintenance leaves the sheet on one preset, typed
// and clicked as a person does on the user's presets Mine (Tray 2), Mine2
// (Rear Bin) and Mine3 (Glossy): Close or Escape after a pick, a refused
// pick, a Refresh, a Move, a Delete or a rename, the dialog opened from the
// Favorites list or from the Basic page, leave the sheet naming the preset
// whose settings it holds (or none, its settings kept), so that its job
// prints as that preset picked anew, and a Save Preset after writes into no
// other preset. Beside other sheets the preset held is known by its entry,
// not by its file alone, and a delete done is never told as nothing changed.
#include <dirent.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

constexpr char kWaysOutUserSettings[] = "c/_zolp/KQ5CE170.ini";
constexpr char kWaysOutFolder[] = "c/_zolp";
constexpr char kWaysOutCue[] = "c/_zolp/go";
// The sample lists seven presets of its model (Standard the first); Mine is
// the eighth, Mine2 the ninth and Mine3 the tenth.
constexpr int kFirstData = 119;
constexpr int kMineData = 126, kMine2Data = 127, kMine3Data = 128;
constexpr char kWaysOutListChangedText[] = "The list was changed in another window meanwhile. Nothing was changed";
constexpr char kEnterAName[] = "Enter a name for the preset.";

// The sample printer with Mine, Mine2 and Mine3 saved from the Basic page,
// the list and every file of the settings folder kept to be put back for
// each case.
class UserPresetsOnTheList : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
    const Returned saved = Sheet(kSaveMineMine2Mine3);
    ASSERT_EQ(saved.run.code, 0) << saved.run.output;
    ASSERT_EQ(Listed(kMineData, "Name"), "Mine");
    ASSERT_EQ(Listed(kMine2Data, "Name"), "Mine2");
    ASSERT_EQ(Listed(kMine3Data, "Name"), "Mine3");
    if (DIR* folder = opendir(rootPath(kWaysOutFolder).c_str())) {
      while (const dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.') kept_[entry->d_name] = ReadTextOf(FileOf(entry->d_name));
      closedir(folder);
    }
    ASSERT_FALSE(FileOfPreset(kMineData).empty());
  }

  std::string FileOf(const std::string& name) { return rootPath(std::string(kWaysOutFolder) + "/" + name); }
  // The host path of the file the list names for the preset of choice `data`.
  std::string FileOfPreset(int data) {
    const std::string listed = Listed(data, "");
    const size_t slash = listed.rfind('\\');
    return slash == std::string::npos ? std::string() : FileOf(listed.substr(slash + 1));
  }

  // The settings folder as SetUp left it: every file it held with its bytes,
  // none it did not hold.
  void PutBack() {
    if (DIR* folder = opendir(rootPath(kWaysOutFolder).c_str())) {
      std::vector<std::string> extra;
      while (const dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.' && !kept_.count(entry->d_name)) extra.push_back(entry->d_name);
      closedir(folder);
      for (const std::string& name : extra) std::remove(FileOf(name).c_str());
    }
    for (const auto& [name, bytes] : kept_) std::ofstream(FileOf(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  struct Returned {
    HostRun run;
    std::string devmode;  // the DEVMODE returned with OK
  };
  std::string ScriptFile(const std::string& name, const std::string& steps) {
    const std::string script = root() + "/" + name + ".txt";
    std::ofstream(script, std::ios::trunc) << steps;
    return script;
  }
  Returned Sheet(const std::string& steps) {
    const std::string devmode = root() + "/returned.devmode";
    std::remove(devmode.c_str());
    HostRun run = Host({"ui", "Office", "--script", ScriptFile("steps", steps), "--devmode-out", devmode}, env_);
    return {run, ReadTextOf(devmode)};
  }

  // The job printed with the DEVMODE: its header, read back.
  std::string JobHeader(const std::string& devmode) { return PrintedJobHeader("Office", devmode); }

  // The list's value of the preset of choice `data`: its file (""), "Name" or "Comment".
  std::string Listed(int data, const std::string& suffix) {
    const std::string text = ReadTextOf(rootPath(kWaysOutUserSettings));
    const std::string key = "\nPresetList" + std::to_string(data - kFirstData) + suffix + "=";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + key.size();
    return text.substr(from, text.find_first_of("\r\n", from) - from);
  }

  // The preset number a sheet returned, as its output tells it changed (0,
  // the printer's own, when it tells no change).
  static int NumberReturned(const std::string& output) {
    const std::string changed = "\nchanged zdmPresetNo ";
    const size_t at = output.find(changed);
    if (at == std::string::npos) return 0;
    return std::atoi(output.c_str() + output.find("-> ", at) + 3);
  }

  // The job of each preset the ways out leave a sheet on, picked in a fresh sheet.
  void PickEachAnew() {
    for (int data : {kFirstData, kMine2Data, kMine3Data}) {
      const Returned picked = Sheet("list 2001 data " + std::to_string(kMine3Data == data ? kMineData : kMine3Data) +
                                    "\nlist 2001 data " + std::to_string(data) + "\nok\n");
      ASSERT_EQ(picked.run.code, 0) << picked.run.output;
      jobs_[data] = JobHeader(picked.devmode);
    }
    ASSERT_NE(jobs_[kMine2Data], jobs_[kMine3Data]) << "Rear Bin and Glossy print alike";
    ASSERT_NE(jobs_[kMine2Data], jobs_[kFirstData]);
  }

  std::map<std::string, std::string> kept_;  // file name, bytes
  std::map<int, std::string> jobs_;          // preset choice, its job's header
};

// Where Preset Maintenance is opened, Mine2 chosen there first.
struct Opening {
  const char* name;
  std::string steps;
};
void PrintTo(const Opening& opening, std::ostream* out) { *out << opening.name; }

const Opening kOpenings[] = {
    {"FavoritesList", "list 2001 data 127\nclick 2002\n"},
    {"BasicPage", "page 1\ncombo 2036 data 127\nclick 2037\n"},
};

constexpr char kClose[] = "click 1007 8\n";
constexpr char kEscape[] = "key escape\n";

// A way out after a step in the dialog, and what the sheet is left on: the
// preset it names (empty for none), the preset whose job it prints, and the
// number it returns after Save Preset (none: the driver's own preset is
// named, which is not saved over).
struct WayOut {
  const char* what;
  std::string step;
  const char* way;
  const char* named;
  int prints;
  int saved;
};
void PrintTo(const WayOut& way, std::ostream* out) { *out << way.what << (way.way == kClose ? ", Close" : ", Escape"); }

constexpr int kNotSaved = -2;

const std::string kPickMine3 = "list 2139 data 128\n";
const std::string kPickMineRefused = "list 2139 data 126\nanswer ok\n";
const std::string kRefresh = "click 1007 2141\n";
const std::string kMoveDown = "click 1007 2144\n";
const std::string kDelete = "click 1007 2140\nanswer ok\n";
const std::string kRenameThenPickMine3 = "click 1007 2145\nkey ctrl+a\ntype Renamed\nclick 1007 2146\nlist 2139 data 128\n";

// Escape loads the preset held as the dialog opened (Mine2) anew wherever it
// stands, renamed as stored; deleted, the sheet names none and keeps its
// settings, and Save Preset makes a new preset of them.
const WayOut kWaysOut[] = {
    {"a pick", kPickMine3, kClose, "Mine3", kMine3Data, 9},
    {"a pick", kPickMine3, kEscape, "Mine2", kMine2Data, 8},
    {"a refused pick", kPickMineRefused, kClose, "Mine2", kMine2Data, 8},
    {"a refused pick", kPickMineRefused, kEscape, "Mine2", kMine2Data, 8},
    {"a Refresh", kRefresh, kClose, "Standard", kFirstData, kNotSaved},
    {"a Refresh", kRefresh, kEscape, "Mine2", kMine2Data, 8},
    {"a Move", kMoveDown, kClose, "Mine2", kMine2Data, 9},
    {"a Move", kMoveDown, kEscape, "Mine2", kMine2Data, 9},
    {"a Delete", kDelete, kClose, "Mine3", kMine3Data, 8},
    // Saved as a new preset, the last of nine.
    {"a Delete", kDelete, kEscape, "", kMine2Data, 9},
    {"a rename", kRenameThenPickMine3, kClose, "Mine3", kMine3Data, 9},
    {"a rename", kRenameThenPickMine3, kEscape, "Renamed", kMine2Data, 8},
};

class PresetMaintenanceWaysOut : public UserPresetsOnTheList, public testing::WithParamInterface<Opening> {};

// Each way out leaves the sheet naming a preset with the settings it holds:
// the job printed with the DEVMODE it returns is that preset's picked in a
// fresh sheet (Mine2's for none). The detailed settings' save after stores
// the sheet's settings into the preset named, under the name box's text
// (for none, whose name box is empty and refused, Save Preset makes a new
// preset of them, "Saved"): it writes into no other preset's file, and the
// sheet returns that preset's number.
// Mine's file is emptied, so that its pick is refused.
TEST_P(PresetMaintenanceWaysOut, LeaveTheSheetOnThePresetWhoseSettingsItHolds) {
  PickEachAnew();
  for (const WayOut& c : kWaysOut) {
    SCOPED_TRACE(testing::PrintToString(c));
    PutBack();
    std::ofstream(FileOfPreset(kMineData), std::ios::trunc);
    std::map<std::string, std::string> files;
    for (int data = kFirstData; data <= kMine3Data; ++data)
      files[FileOfPreset(data)] = ReadTextOf(FileOfPreset(data));
    const std::string mine2File = FileOfPreset(kMine2Data);
    // Detailed Settings, then its save over the preset named by the name box,
    // or, for none, Save Preset under the name proposed.
    const std::string save = c.named[0] ? "page 0\nclick 2003\nclick 22222\n"
                                        : "page 0\nclick 2003\nclick 11111\nclick 1032 1\nanswer ok\n"
                                          "click 1032 2452\ntype Saved\nclick 1032 1\n";
    const Returned left = Sheet(GetParam().steps + c.step + c.way + (c.saved == kNotSaved ? "" : save) + "ok\n");
    ASSERT_EQ(left.run.code, 0) << left.run.output;
    EXPECT_EQ(left.run.output.find(kWaysOutListChangedText), std::string::npos) << left.run.output;
    EXPECT_EQ(left.run.output.find(kEnterAName) != std::string::npos, !c.named[0]) << left.run.output;
    EXPECT_EQ(JobHeader(left.devmode), jobs_[c.prints]) << left.run.output;
    if (c.saved == kNotSaved) {
      EXPECT_EQ(NumberReturned(left.run.output), 0) << left.run.output;
      continue;
    }
    EXPECT_EQ(NumberReturned(left.run.output), c.saved) << left.run.output;
    EXPECT_EQ(Listed(kFirstData + c.saved, "Name"), c.named[0] ? c.named : "Saved");
    // The rename writes the sheet's settings into Mine2's file with its name.
    const std::string savedInto = FileOfPreset(kFirstData + c.saved);
    const std::string renamed = c.step == kRenameThenPickMine3 ? mine2File : "";
    for (const auto& [file, bytes] : files) {
      if (file != savedInto && file != renamed && std::ifstream(file).good()) {
        EXPECT_TRUE(ReadTextOf(file) == bytes) << file << " was written\n" << left.run.output;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FromEachOpening, PresetMaintenanceWaysOut, testing::ValuesIn(kOpenings),
                         [](const testing::TestParamInfo<Opening>& info) { return std::string(info.param.name); });

// Sheet A holds Mine2, picked on the Favorites list, on a page's preset combo
// or inside Preset Maintenance, while another sheet moves Mine2 up, moves
// Mine down, deletes Mine or Mine2, renames Mine2 or comments it; A's
// Preset Maintenance is open during the act, or opened after it, from the
// Favorites list or the Basic or Finishing page. A then leaves the dialog
// by Close or Escape and saves over the preset it names (Detailed Settings'
// save under its name box's text), or, naming none, saves its settings as a
// new preset. Each case runs once.
struct HeldAct {
  const char* name;
  std::string steps;               // the other sheet's
  std::vector<std::string> after;  // the names of the eighth preset on, as it leaves them
};
const std::string kMaintenanceOn = "click 2002\nlist 2139 data ";
const HeldAct kMoveMine2Up{"Mine2 moved up", kMaintenanceOn + "127\nclick 1007 2143\nclick 1007 8\nok\n",
                           {"Mine2", "Mine", "Mine3"}};
const HeldAct kMoveMineDown{"Mine moved down", kMaintenanceOn + "126\nclick 1007 2144\nclick 1007 8\nok\n",
                            {"Mine2", "Mine", "Mine3"}};
const HeldAct kDeleteMine{"Mine deleted", kMaintenanceOn + "126\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n",
                          {"Mine2", "Mine3"}};
const HeldAct kDeleteMine2{"Mine2 deleted", kMaintenanceOn + "127\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n",
                           {"Mine", "Mine3"}};
const HeldAct kRenameMine2{"Mine2 renamed",
                           kMaintenanceOn + "127\nclick 1007 2145\nkey ctrl+a\ntype Other\nclick 1007 2146\n"
                                            "click 1007 8\nok\n",
                           {"Mine", "Other", "Mine3"}};
const HeldAct kCommentMine2{"Mine2 commented",
                            kMaintenanceOn + "127\nclick 1007 2146\nkey ctrl+a\ntype Other note\n"
                                             "click 1007 2145\nclick 1007 8\nok\n",
                            {"Mine", "Mine2", "Mine3"}};

// A case: the act, whether A's dialog is open during it, the way out, and
// the preset A names after it (its index; -1 none); naming none, Save
// Preset makes the preset of this index.
struct HeldCase {
  const HeldAct* act;
  bool during;
  const char* way;
  int named;
  int madeNew = -1;
};
constexpr int kNamesNone = -1;
// Mine2's place after each act: 7 once it moved up or Mine went, else 8.
constexpr int kMine2Up = kMine2Data - kFirstData - 1, kMine2Stays = kMine2Data - kFirstData;
// A preset saved after Mine2 went is the ninth; after the rename the tenth.
constexpr int kNewAfterDelete = 9, kNewAfterRename = 10;

// How A picks Mine2 and opens Preset Maintenance, and its cases.
struct HeldRoute {
  const char* name;
  std::string pick, open;
  std::vector<HeldCase> cases;
};
void PrintTo(const HeldRoute& route, std::ostream* out) { *out << route.name; }
std::string Describe(const HeldCase& c) {
  return std::string(c.act->name) + (c.during ? ", dialog open" : ", dialog opened after") +
         (c.way == kClose ? ", Close" : ", Escape");
}

// Each act is met with the dialog open and opened after it, and each way
// out and opening are met, without every pairing: each case is two sheets.
const HeldRoute kHeldRoutes[] = {
    {"FavoritesList", "list 2001 data 127\n", "click 2002\n",
     {{&kMoveMine2Up, true, kClose, kMine2Up},
      {&kDeleteMine, false, kEscape, kMine2Up},
      {&kCommentMine2, true, kEscape, kMine2Stays},
      {&kDeleteMine2, false, kClose, kNamesNone, kNewAfterDelete}}},
    {"BasicPage", "page 1\ncombo 2036 data 127\n", "click 2037\n",
     {{&kMoveMineDown, false, kClose, kMine2Up},
      {&kCommentMine2, false, kClose, kMine2Stays},
      {&kRenameMine2, false, kEscape, kNamesNone, kNewAfterRename}}},
    {"FinishingPage", "page 3\ncombo 2095 data 127\n", "click 2096\n",
     {{&kMoveMine2Up, false, kEscape, kMine2Up},
      {&kDeleteMine2, true, kEscape, kNamesNone, kNewAfterDelete}}},
    // Picked inside the dialog, which stays open during the act.
    {"InsideTheDialog", "", "click 2002\nlist 2139 data 127\n",
     {{&kDeleteMine, true, kClose, kMine2Up},
      {&kMoveMineDown, true, kClose, kMine2Up},
      {&kRenameMine2, true, kClose, kNamesNone, kNewAfterRename}}},
};

class PresetHeldBesideAnotherSheet : public UserPresetsOnTheList, public testing::WithParamInterface<HeldRoute> {
 protected:
  // The value after `key` ("\nKEY=") in a settings file's text.
  static std::string ValueOf(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + key.size();
    return text.substr(from, text.find_first_of("\r\n", from) - from);
  }
};

// After every way out the sheet names the preset whose settings it holds,
// found by its file and name wherever it stands: its job is that preset's
// picked anew (Mine2's, also when it names none and keeps Mine2's settings),
// and the save after writes that preset's file alone, under its name and
// with the comment stored now; naming none, the name box is empty and the
// save makes a new preset, writing no preset's file.
TEST_P(PresetHeldBesideAnotherSheet, NamesThePresetWhoseSettingsPrint) {
  const Returned picked = Sheet("list 2001 data 127\nok\n");
  ASSERT_EQ(picked.run.code, 0) << picked.run.output;
  const std::string mine2Job = JobHeader(picked.devmode);
  const HeldRoute& route = GetParam();
  for (const HeldCase& c : route.cases) {
    SCOPED_TRACE(Describe(c));
    PutBack();
    const std::string mine2 = ReadTextOf(FileOfPreset(kMine2Data));
    const std::string wait = "await C:\\_zolp\\go\n";
    const std::string save = c.named >= 0 ? "page 0\nclick 2003\nclick 22222\n"
                                          : "page 0\nclick 2003\nclick 11111\nclick 1032 1\nanswer ok\n"
                                            "click 1032 2452\ntype Saved\nclick 1032 1\n";
    const std::string steps =
        route.pick + (c.during ? route.open + wait : wait + route.open) + c.way + save + "ok\n";
    const std::string devmode = root() + "/held.devmode";
    std::remove(devmode.c_str());
    StartedHost held({"ui", "Office", "--script", ScriptFile("held", steps), "--devmode-out", devmode}, env_);
    ASSERT_TRUE(held.ReadUntil("waiting for")) << held.Finish().output;
    const HostRun other = Host({"ui", "Office", "--script", ScriptFile("other", c.act->steps)}, env_);
    ASSERT_EQ(other.code, 0) << other.output;
    std::vector<std::string> names;
    for (int data = kMineData; data < kMineData + int(c.act->after.size()); ++data) names.push_back(Listed(data, "Name"));
    ASSERT_EQ(names, c.act->after) << other.output;
    // The files as the act left them, and Mine2's comment.
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : kept_)
      if (name.find(".ini") == std::string::npos) files[FileOf(name)] = ReadTextOf(FileOf(name));
    const std::string comment = c.named >= 0 ? Listed(kFirstData + c.named, "Comment") : "";
    ASSERT_EQ(comment == "Other note", c.act == &kCommentMine2) << other.output;
    std::ofstream(rootPath(kWaysOutCue)) << "go";
    const HostRun left = held.Finish();
    ASSERT_EQ(left.code, 0) << left.output;
    EXPECT_EQ(left.output.find(kWaysOutListChangedText), std::string::npos) << left.output;
    EXPECT_EQ(left.output.find(kEnterAName) != std::string::npos, c.named == kNamesNone) << left.output;
    EXPECT_EQ(JobHeader(ReadTextOf(devmode)), mine2Job) << left.output;
    const int saved = c.named >= 0 ? c.named : c.madeNew;
    EXPECT_EQ(NumberReturned(left.output), saved) << left.output;
    EXPECT_EQ(Listed(kFirstData + saved, "Name"), c.named >= 0 ? "Mine2" : "Saved");
    if (c.named >= 0) {
      EXPECT_EQ(Listed(kFirstData + saved, "Comment"), comment);
    }
    // The save wrote one file, with Mine2's tray, bin and media: Mine2's
    // own, or a new preset's (which may be given Mine2's file, freed).
    const std::string savedInto = FileOfPreset(kFirstData + saved);
    for (const char* key : {"\ndmDefaultSource=", "\nzdmOutputTrayID=", "\nzdmMediaType="})
      EXPECT_EQ(ValueOf(ReadTextOf(savedInto), key), ValueOf(mine2, key)) << key;
    for (const auto& [file, bytes] : files) {
      if (file != savedInto) {
        EXPECT_TRUE(ReadTextOf(file) == bytes) << file << " was written\n" << left.output;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachRoute, PresetHeldBesideAnotherSheet, testing::ValuesIn(kHeldRoutes),
                         [](const testing::TestParamInfo<HeldRoute>& info) { return std::string(info.param.name); });

// Mine3 picked and Preset Maintenance open on it, held there while another
// sheet deletes Mine3 and a third saves a new preset, New, which is given
// Mine3's freed file. Closed or left with Escape, the held sheet names no
// preset and keeps Mine3's settings: New is not the preset it holds, though
// it stands at Mine3's place with Mine3's file.
TEST_F(UserPresetsOnTheList, APresetGivenTheHeldPresetsFileIsNotHeld) {
  PickEachAnew();
  const std::string mine3File = Listed(kMine3Data, "");
  const std::string deleting =
      ScriptFile("deleting", "click 2002\nlist 2139 data 128\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n");
  const std::string saving =
      ScriptFile("saving", "page 1\nclick 2038\nclick 1032 2452\nkey ctrl+a\ntype New\nclick 1032 1\nok\n");
  for (const char* way : {kClose, kEscape}) {
    SCOPED_TRACE(way);
    PutBack();
    const std::string devmode = root() + "/held.devmode";
    std::remove(devmode.c_str());
    StartedHost held({"ui", "Office", "--script",
                      ScriptFile("held", std::string("list 2001 data 128\nclick 2002\nawait C:\\_zolp\\go\n") + way +
                                             "ok\n"),
                      "--devmode-out", devmode},
                     env_);
    ASSERT_TRUE(held.ReadUntil("waiting for")) << held.Finish().output;
    const HostRun deleted = Host({"ui", "Office", "--script", deleting}, env_);
    ASSERT_EQ(deleted.code, 0) << deleted.output;
    const HostRun saved = Host({"ui", "Office", "--script", saving}, env_);
    ASSERT_EQ(saved.code, 0) << saved.output;
    ASSERT_EQ(Listed(kMine3Data, "Name"), "New");
    ASSERT_EQ(Listed(kMine3Data, ""), mine3File) << "New was given another file than Mine3's";
    std::ofstream(rootPath(kWaysOutCue)) << "go";
    const HostRun heldRun = held.Finish();
    ASSERT_EQ(heldRun.code, 0) << heldRun.output;
    const std::string returned = ReadTextOf(devmode);
    EXPECT_EQ(NumberReturned(heldRun.output), -1) << heldRun.output;
    EXPECT_EQ(JobHeader(returned), jobs_[kMine3Data]) << heldRun.output;
  }
}

// Two sheets in Preset Maintenance started together on one cue, as two
// people at two desks: one adds to Mine3's comment again and again, the
// other deletes the presets before Mine3 one by one, each delete loading
// Mine3, moved into the place deleted. Every delete is done and told as
// done, never as "Nothing was changed": a comment that lands between a
// delete and the load of the preset that took its place is the list as it
// stands, not another sheet's change to the preset picked. The list ends
// with all of both sheets' changes.
//
// The comment landing there made the load of the preset in the deleted
// one's place say that the list changed: one round of one delete and one
// comment in twenty-five, a quarter of the rounds of six deletes beside
// twelve comments (3 of 12). Twelve such rounds, three shards of four run
// side by side, show a fault of one round in six with a chance of 89 %
// (0.84^12 < 0.11).
constexpr int kDeletesAtOnceShards = 3;
constexpr int kDeletesAtOnceRoundsEach = 4;
constexpr int kCommentsARound = 12;
constexpr int kDeletesARound = 6;

class DeletesBesideComments : public UserPresetsOnTheList, public testing::WithParamInterface<int> {};

TEST_P(DeletesBesideComments, AreDoneAndToldAsDone) {
  std::string commentSteps, deleteSteps;
  for (int i = 0; i < kCommentsARound; ++i) commentSteps += "click 1007 2146\nkey end\ntype +\nclick 1007 2145\n";
  // Mine2, Mine, then the sample's presets from its last, each the one before Mine3.
  const int firstDeleted = kMine2Data - kDeletesARound + 1;
  for (int data = kMine2Data; data >= firstDeleted; --data)
    deleteSteps += "list 2139 data " + std::to_string(data) + "\nclick 1007 2140\nanswer ok\n";
  const std::string commenting = ScriptFile(
      "commenting", "click 2002\nlist 2139 data 128\nawait C:\\_zolp\\go\n" + commentSteps + "click 1007 8\nok\n");
  const std::string deleting =
      ScriptFile("deleting", "click 2002\nawait C:\\_zolp\\go\n" + deleteSteps + "click 1007 8\nok\n");
  const std::string comment = Listed(kMine3Data, "Comment") + std::string(kCommentsARound, '+');
  std::vector<std::string> names;
  for (int data = kFirstData; data < firstDeleted; ++data) names.push_back(Listed(data, "Name"));
  names.push_back("Mine3");
  for (int round = 0; round < kDeletesAtOnceRoundsEach; ++round) {
    SCOPED_TRACE("round " + std::to_string(kDeletesAtOnceRoundsEach * GetParam() + round + 1));
    PutBack();
    StartedHost a({"ui", "Office", "--script", commenting}, env_);
    StartedHost b({"ui", "Office", "--script", deleting}, env_);
    ASSERT_TRUE(a.ReadUntil("waiting for")) << a.Finish().output;
    ASSERT_TRUE(b.ReadUntil("waiting for")) << b.Finish().output;
    std::ofstream(rootPath(kWaysOutCue)) << "go";
    const HostRun commented = a.Finish(), deleted = b.Finish();
    ASSERT_EQ(commented.code, 0) << commented.output;
    ASSERT_EQ(deleted.code, 0) << deleted.output;
    EXPECT_EQ(deleted.output.find(kWaysOutListChangedText), std::string::npos) << deleted.output;
    EXPECT_EQ(commented.output.find(kWaysOutListChangedText), std::string::npos) << commented.output;
    std::vector<std::string> listed;
    for (int data = kFirstData; data < kFirstData + int(names.size()); ++data) listed.push_back(Listed(data, "Name"));
    ASSERT_EQ(listed, names) << deleted.output;
    ASSERT_EQ(Listed(kFirstData + int(names.size()) - 1, "Comment"), comment) << commented.output;
  }
}

INSTANTIATE_TEST_SUITE_P(FourRoundsEach, DeletesBesideComments, testing::Range(0, kDeletesAtOnceShards));

}  // namespace
