// A preset picked on one sheet while another sheet of the printer deletes or
// moves presets: the pick (Preset Maintenance's list, a page's preset combo,
// the preset Preset Maintenance opens on, the preset Save Preset overwrites)
// acts on the preset the sheet showed, wherever it stands now, or says that
// the list changed and loads nothing; so do Preset Maintenance's Delete,
// rename and Move of the preset picked, which write nothing when it is gone;
// the move a person makes beside a delete is kept, never lost in silence.
#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

constexpr char kPickUserSettings[] = "c/_zolp/KQ5CE170.ini";
// The sample's first five presets: the driver's own first, then the four
// the pick and the other sheet change.
constexpr int kPickedListLength = 5;
const std::vector<std::string> kPickedList = {"Standard", "Two-Sided", "Paper Saver", "Draft", "Handout"};
constexpr char kListChangedText[] = "The list was changed in another window meanwhile. Nothing was changed";

class PresetPicks : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
    // The list cut to its first five, kept with every preset's file to be
    // put back for each round.
    std::string ini = ReadTextOf(rootPath(kPickUserSettings));
    const size_t count = ini.find("\nCount=", ini.find("[Office]"));
    ASSERT_NE(count, std::string::npos) << ini;
    ini.replace(count + 7, ini.find_first_of("\r\n", count + 1) - count - 7, std::to_string(kPickedListLength));
    kept_.emplace_back(rootPath(kPickUserSettings), ini);
    for (int i = 1; i <= kPickedListLength; ++i) {
      const std::string file = rootPath("c/_zolp/KQ5CP0" + std::to_string(i) + ".zsr");
      kept_.emplace_back(file, ReadTextOf(file));
      ASSERT_FALSE(kept_.back().second.empty()) << file;
    }
    PutBack();
    ASSERT_EQ(Names(), kPickedList);
  }
  void PutBack() {
    for (const auto& [file, bytes] : kept_) std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::remove(rootPath("c/_zolp/go").c_str());
  }
  // The value of "<key>=" in the printer's section; "(none)" when missing.
  std::string Listed(const std::string& key) {
    const std::string ini = ReadTextOf(rootPath(kPickUserSettings));
    const size_t section = ini.find("[Office]");
    const size_t at = ini.find("\n" + key + "=", section);
    if (section == std::string::npos || at == std::string::npos) return "(none)";
    const size_t from = at + key.size() + 2;
    return ini.substr(from, ini.find_first_of("\r\n", from) - from);
  }
  // The presets' names as listed, in order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const int count = std::atoi(Listed("Count").c_str());
    for (int i = 0; i < count; ++i) names.push_back(Listed("PresetList" + std::to_string(i) + "Name"));
    return names;
  }
  // A script of `steps` in which "{Name}" is the list's value of that preset
  // in `list` (119 + its place) and "%" waits for the test's cue.
  std::string Script(const std::string& file, std::string steps, const std::vector<std::string>& list) {
    for (size_t at; (at = steps.find('{')) != std::string::npos;) {
      const size_t end = steps.find('}', at);
      const auto place = std::find(list.begin(), list.end(), steps.substr(at + 1, end - at - 1));
      EXPECT_NE(place, list.end()) << steps;
      steps.replace(at, end - at + 1, std::to_string(119 + (place - list.begin())));
    }
    if (const size_t at = steps.find('%'); at != std::string::npos) steps.replace(at, 1, "await C:\\_zolp\\go\n");
    const std::string path = root() + "/" + file + ".txt";
    std::ofstream(path, std::ios::trunc) << steps;
    return path;
  }
  // The fields a sheet's output tells changed in the DEVMODE it returned.
  static std::string Changed(const std::string& output) {
    std::string changed;
    for (size_t at = output.find("changed "); at != std::string::npos; at = output.find("changed ", at + 1))
      if (at == 0 || output[at - 1] == '\n') changed += output.substr(at, output.find('\n', at) - at + 1);
    return changed;
  }
  std::vector<std::pair<std::string, std::string>> kept_;  // file, bytes
};

// A sheet held with its lists shown (its own preset Draft chosen, Preset
// Maintenance open, the message that two presets share a name open, a question
// of Save Preset open, or the detailed settings open) while another sheet
// deletes, moves or adds a preset; then the held sheet picks or acts as a
// person does on what it shows, or closes Preset Maintenance on the preset it
// selected. It acts on the preset it showed, wherever that preset stands now:
// it returns that preset's settings under its place now, the DEVMODE a sheet
// returns that picks the preset on the list as it is left; or, when that preset
// is gone, it says that the list changed and keeps the settings it held. The
// list ends as the other sheet's change and the held sheet's action on the
// preset shown leave it. One test a case, so that they run side by side.
struct HeldPick {
  const char* name;                // the test's
  std::string held, other;         // each sheet's steps ("%": where the held one waits)
  std::vector<std::string> after;  // the list as both sheets leave it
  const char* returned;            // the preset whose settings the held sheet returns
  std::string pick;                // its pick on a new sheet ("{Name}": on the list as left)
  bool told;                       // the held sheet says that the list changed
  const char* emptied = nullptr;   // a preset whose file is emptied before the sheets start
};

// Named in a failure by its test's name.
void PrintTo(const HeldPick& pick, std::ostream* out) { *out << pick.name; }

const std::string kDeleteTwoSided = "click 2002\nlist 2139 data {Two-Sided}\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n";
const std::string kDeleteHandout = "click 2002\nlist 2139 data {Handout}\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n";
const std::string kMoveHandoutUp = "click 2002\nlist 2139 data {Handout}\nclick 1007 2143\nclick 1007 8\nok\n";
const std::string kDraftOnTheBasicPage = "page 1\ncombo 2036 data {Draft}\n%";
// Handout renamed Draft, the name of the preset before it; the message that
// two presets share a name follows, on Handout, and the sheet waits there.
const std::string kHandoutNamedDraft = "click 2002\nlist 2139 data {Handout}\nclick 1007 2145\nkey ctrl+a\ntype Draft\n";
const std::string kDeleteDraft = "click 2002\nlist 2139 data {Draft}\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n";
const std::string kSaveNewPreset =
    "list 2001 data {Two-Sided}\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Newer\nclick 1032 1\nok\n";
// Draft picked in Preset Maintenance; the sheet waits there.
const std::string kPickDraftThen = "click 2002\nlist 2139 data {Draft}\n%";
// The name edit's text replaced, then the edit left for Close.
const std::string kRenameAndClose = "click 1007 2145\nkey ctrl+a\ntype Renamed\nclick 1007 8\nok\n";
const std::vector<std::string> kWithNewer = {"Standard", "Two-Sided", "Paper Saver", "Draft", "Handout", "Newer"};

const HeldPick kHeldPicks[] = {
    {"ComboPickAfterAnEarlierPresetDeleted", kDraftOnTheBasicPage + "combo 2036 data {Handout}\nok\n", kDeleteTwoSided,
     {"Standard", "Paper Saver", "Draft", "Handout"}, "Handout", "page 1\ncombo 2036 data {Handout}\n", false},
    {"ComboPickOfAPresetMovedUp", kDraftOnTheBasicPage + "combo 2036 data {Handout}\nok\n", kMoveHandoutUp,
     {"Standard", "Two-Sided", "Paper Saver", "Handout", "Draft"}, "Handout", "page 1\ncombo 2036 data {Handout}\n",
     false},
    {"ComboPickOfAPresetDeleted", kDraftOnTheBasicPage + "combo 2036 data {Handout}\nanswer ok\nok\n", kDeleteHandout,
     {"Standard", "Two-Sided", "Paper Saver", "Draft"}, "Draft", "page 1\ncombo 2036 data {Draft}\n", true},
    {"MaintenanceOpenedOnTheSheetsPresetAfterAnEarlierOneDeleted",
     "list 2001 data {Draft}\n%click 2002\nclick 1007 2143\nclick 1007 8\nok\n", kDeleteTwoSided,
     {"Standard", "Draft", "Paper Saver", "Handout"}, "Draft", "list 2001 data {Draft}\n", false},
    {"MaintenancePickAfterAnEarlierPresetDeleted",
     "click 2002\n%list 2139 data {Handout}\nclick 1007 2143\nclick 1007 8\nok\n", kDeleteTwoSided,
     {"Standard", "Paper Saver", "Handout", "Draft"}, "Handout", "list 2001 data {Handout}\n", false},
    {"MaintenancePickOfAPresetDeleted", "click 2002\n%list 2139 data {Handout}\nanswer ok\nclick 1007 8\nok\n",
     kDeleteHandout, {"Standard", "Two-Sided", "Paper Saver", "Draft"}, "Standard", "list 2001 data {Standard}\n", true},
    // Held before Close: the preset selected is loaded where it stands now.
    {"MaintenanceClosedAfterAnEarlierPresetDeleted", "click 2002\nlist 2139 data {Handout}\n%click 1007 8\nok\n",
     kDeleteTwoSided, {"Standard", "Paper Saver", "Draft", "Handout"}, "Handout", "list 2001 data {Handout}\n", false},
    // Held at the message after a Refresh (which lists the sample's last two
    // presets again) or a Close: the preset the message selects is the
    // renamed Handout wherever it stands, or, deleted, the preset that took
    // its place, untold: the Refresh was this sheet's own change.
    {"RefreshNoticeAfterAnEarlierPresetDeleted",
     kHandoutNamedDraft + "click 1007 2141\n%answer ok\nclick 1007 8\nok\n", kDeleteDraft,
     {"Standard", "Two-Sided", "Paper Saver", "Draft", "Confidential", "Stapled Sets"}, "Handout named Draft",
     "list 2001 data {Draft}\n", false},
    {"RefreshNoticeOfAPresetDeleted", kHandoutNamedDraft + "click 1007 2141\n%answer ok\nclick 1007 8\nok\n",
     kDeleteHandout, {"Standard", "Two-Sided", "Paper Saver", "Draft", "Confidential", "Stapled Sets"}, "Confidential",
     "list 2001 data {Confidential}\n", false},
    {"CloseNoticeAfterAnEarlierPresetDeleted",
     kHandoutNamedDraft + "click 1007 8\n%answer ok\nclick 1007 8\nok\n", kDeleteDraft,
     {"Standard", "Two-Sided", "Paper Saver", "Draft"}, "Handout named Draft", "list 2001 data {Draft}\n", false},
    // A pick refused (its file emptied) after the sheet's own preset moved:
    // the combo names that preset where it stands now.
    {"ComboPickRefusedAfterTheSheetsPresetMoved", kDraftOnTheBasicPage + "combo 2036 data {Paper Saver}\nanswer ok\nok\n",
     kMoveHandoutUp, {"Standard", "Two-Sided", "Paper Saver", "Handout", "Draft"}, "Draft",
     "page 1\ncombo 2036 data {Draft}\n", false, "Paper Saver"},
    // Held at the question whether to overwrite the preset named.
    {"SavePresetByTheSheetsPresetsNameAnEarlierOneDeletedAtTheQuestion",
     "list 2001 data {Draft}\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Draft\nclick 1032 1\n%answer yes\nok\n",
     kDeleteTwoSided, {"Standard", "Paper Saver", "Draft", "Handout"}, "Draft", "list 2001 data {Draft}\n", false},
    // A command on the Favorites page loads the sheet's preset again (the
    // media type kept): Draft, where it stands now.
    {"FavoritesCommandAfterAnEarlierPresetDeleted", "list 2001 data {Draft}\n%combo 2009 text Film\nok\n",
     kDeleteTwoSided, {"Standard", "Paper Saver", "Draft", "Handout"}, "Draft",
     "list 2001 data {Draft}\ncombo 2009 text Film\n", false},
    // Held in the detailed settings while another sheet saves a new preset:
    // left by Cancel, or by the save over the sheet's own preset, the sheet
    // keeps Draft, not the preset the other sheet added.
    {"DetailedSettingsCancelledWhileAnotherSheetAddsAPreset", "list 2001 data {Draft}\nclick 2003\n%cancel\nok\n",
     kSaveNewPreset, kWithNewer, "Draft", "list 2001 data {Draft}\n", false},
    {"DetailedSettingsSavedOverTheSheetsPresetWhileAnotherSheetAddsOne",
     "list 2001 data {Draft}\nclick 2003\n%click 22222\nok\n", kSaveNewPreset, kWithNewer, "Draft",
     "list 2001 data {Draft}\n", false},
    {"SaveOverAnotherPresetByItsNameAnEarlierOneDeletedAtTheQuestion",
     "list 2001 data {Draft}\nclick 2003\nclick 1003 2389\nkey ctrl+a\ntype Handout\nclick 22222\n%answer yes\nok\n",
     kDeleteTwoSided, {"Standard", "Paper Saver", "Draft", "Handout"}, "Handout", "list 2001 data {Handout}\n", false},
    // Preset Maintenance's commands on the preset picked before another
    // sheet's delete moved it (or took it away): Delete, a rename (the name
    // edit's save as it is left) and Move Up act on that preset where it
    // stands now, never on the one the delete moved to the selection's
    // place; gone, they write nothing and say that the list changed, and the
    // sheet holds the preset at its place now.
    {"MaintenanceDeleteAfterAnEarlierPresetDeleted", kPickDraftThen + "click 1007 2140\nanswer ok\nclick 1007 8\nok\n",
     kDeleteTwoSided, {"Standard", "Paper Saver", "Handout"}, "Handout", "list 2001 data {Handout}\n", false},
    {"MaintenanceRenameAfterAnEarlierPresetDeleted", kPickDraftThen + kRenameAndClose, kDeleteTwoSided,
     {"Standard", "Paper Saver", "Renamed", "Handout"}, "Draft renamed", "list 2001 data {Renamed}\n", false},
    {"MaintenanceMoveAfterAnEarlierPresetDeleted", kPickDraftThen + "click 1007 2143\nclick 1007 8\nok\n",
     kDeleteTwoSided, {"Standard", "Draft", "Paper Saver", "Handout"}, "Draft", "list 2001 data {Draft}\n", false},
    {"MaintenanceDeleteOfAPresetDeleted", kPickDraftThen + "click 1007 2140\nanswer ok\nanswer ok\nclick 1007 8\nok\n",
     kDeleteDraft, {"Standard", "Two-Sided", "Paper Saver", "Handout"}, "Handout", "list 2001 data {Handout}\n", true},
    {"MaintenanceRenameOfAPresetDeleted", kPickDraftThen + "click 1007 2145\nkey ctrl+a\ntype Renamed\nclick 1007 8\nanswer ok\nok\n",
     kDeleteDraft, {"Standard", "Two-Sided", "Paper Saver", "Handout"}, "Handout", "list 2001 data {Handout}\n", true},
    {"MaintenanceMoveOfAPresetDeleted", kPickDraftThen + "click 1007 2143\nanswer ok\nclick 1007 8\nok\n", kDeleteDraft,
     {"Standard", "Two-Sided", "Paper Saver", "Handout"}, "Handout", "list 2001 data {Handout}\n", true},
};

class PresetPickHeld : public PresetPicks, public ::testing::WithParamInterface<HeldPick> {};

TEST_P(PresetPickHeld, ActsOnThePresetShownOrSaysTheListChanged) {
  const HeldPick& c = GetParam();
  const std::string devmode = root() + "/held.devmode", again = root() + "/again.devmode";
  if (c.emptied) {
    const size_t place = size_t(std::find(kPickedList.begin(), kPickedList.end(), c.emptied) - kPickedList.begin());
    ASSERT_LT(place, kPickedList.size()) << c.emptied;
    const std::string file = Listed("PresetList" + std::to_string(place));
    std::ofstream(rootPath("c/_zolp/" + file.substr(file.rfind('\\') + 1)), std::ios::trunc);
  }
  StartedHost held({"ui", "Office", "--script", Script("held", c.held, kPickedList), "--devmode-out", devmode}, env_);
  ASSERT_TRUE(held.ReadUntil("waiting for")) << held.Finish().output;
  const HostRun other = Host({"ui", "Office", "--script", Script("other", c.other, kPickedList)}, env_);
  std::ofstream(rootPath("c/_zolp/go")) << "go";
  const HostRun heldRun = held.Finish();
  ASSERT_EQ(other.code, 0) << other.output;
  EXPECT_EQ(heldRun.code, 0) << heldRun.output;
  EXPECT_EQ(heldRun.output.find(kListChangedText) != std::string::npos, c.told) << heldRun.output;
  EXPECT_EQ(Names(), c.after) << heldRun.output;
  // Picked again on the list as left, the preset gives what the held sheet returned.
  const HostRun picked =
      Host({"ui", "Office", "--script", Script("again", c.pick + "ok\n", c.after), "--devmode-out", again}, env_);
  ASSERT_EQ(picked.code, 0) << picked.output;
  EXPECT_EQ(Changed(heldRun.output), Changed(picked.output))
      << "the held sheet returned other settings than " << c.returned << "'s\n" << heldRun.output;
  EXPECT_FALSE(ReadTextOf(devmode).empty()) << heldRun.output;
  EXPECT_TRUE(ReadTextOf(devmode) == ReadTextOf(again)) << "the DEVMODEs differ";
}

INSTANTIATE_TEST_SUITE_P(EachCase, PresetPickHeld, ::testing::ValuesIn(kHeldPicks),
                         [](const ::testing::TestParamInfo<HeldPick>& info) { return std::string(info.param.name); });

// Two sheets started at the same moment, as two people at two desks: one
// deletes Two-Sided in Preset Maintenance, the other picks Handout there,
// moves it up and adds to its comment. Both open the dialog and wait for one
// cue, so that the delete and the pick fall within the same few milliseconds
// (started without it, the pick mostly came well before the delete).
// Whatever the order of their steps then, the list ends with all three
// changes and both sheets leave with OK, neither told of anything.
//
// A pick that came between the moment it found the preset shown and the
// moment it read the entry was left on the entry the delete emptied (Move
// Up greyed, the move lost in silence): about one round in eight. Thirty
// rounds, five shards of six run side by side, show a loss one round in
// ten with a chance of 96 % (0.9^30 < 0.05).
constexpr int kAtOnceShards = 5;
constexpr int kAtOnceRoundsEach = 6;

class PresetPicksAtOnce : public PresetPicks, public ::testing::WithParamInterface<int> {};

TEST_P(PresetPicksAtOnce, AMoveAndACommentBesideADeleteAreKept) {
  const std::string deleting = Script(
      "deleting", "click 2002\nlist 2139 data {Two-Sided}\n%click 1007 2140\nanswer ok\nclick 1007 8\nok\n", kPickedList);
  const std::string moving =
      Script("moving",
             "click 2002\n%list 2139 data {Handout}\nclick 1007 2143\nclick 1007 2146\nkey end\ntype , moved\n"
             "click 1007 2145\nclick 1007 8\nok\n",
             kPickedList);
  const std::string comment = Listed("PresetList4Comment") + ", moved";
  const std::vector<std::string> both = {"Standard", "Paper Saver", "Handout", "Draft"};
  for (int round = 0; round < kAtOnceRoundsEach; ++round) {
    SCOPED_TRACE("round " + std::to_string(kAtOnceRoundsEach * GetParam() + round + 1));
    PutBack();
    StartedHost a({"ui", "Office", "--script", deleting}, env_);
    StartedHost b({"ui", "Office", "--script", moving}, env_);
    ASSERT_TRUE(a.ReadUntil("waiting for")) << a.Finish().output;
    ASSERT_TRUE(b.ReadUntil("waiting for")) << b.Finish().output;
    std::ofstream(rootPath("c/_zolp/go")) << "go";
    const HostRun deleted = a.Finish(), moved = b.Finish();
    ASSERT_EQ(deleted.code, 0) << deleted.output;
    ASSERT_EQ(moved.code, 0) << moved.output;
    ASSERT_EQ(Names(), both) << moved.output;
    ASSERT_EQ(Listed("PresetList2Comment"), comment) << moved.output;
  }
}

INSTANTIATE_TEST_SUITE_P(SixRoundsEach, PresetPicksAtOnce, ::testing::Range(0, kAtOnceShards));

// The same moment for Preset Maintenance's Delete and a rename (the name
// edit's save) of the preset picked, Handout, beside the other sheet's delete
// of Two-Sided, round by round in turn: each lands on Handout, never on the
// preset the delete moved to the place the pick selected, and neither sheet
// is told of anything. The held cases above show each command after the
// delete, deterministically; these rounds add only the command meeting the
// delete within the same few milliseconds, so four are run, not the move's
// thirty.
constexpr int kCommandRoundsAtOnce = 4;

struct AtOnceCommand {
  std::string steps;               // after the pick of Handout
  std::vector<std::string> after;  // the list as both sheets leave it
};

TEST_F(PresetPicks, ADeleteAndARenameBesideADeleteAtOnceActOnThePresetPicked) {
  const std::string deleting = Script(
      "deleting", "click 2002\nlist 2139 data {Two-Sided}\n%click 1007 2140\nanswer ok\nclick 1007 8\nok\n", kPickedList);
  const AtOnceCommand commands[] = {
      {"click 1007 2140\nanswer ok\nclick 1007 8\nok\n", {"Standard", "Paper Saver", "Draft"}},
      {"click 1007 2145\nkey ctrl+a\ntype Renamed\nclick 1007 8\nok\n", {"Standard", "Paper Saver", "Draft", "Renamed"}},
  };
  for (int round = 0; round < kCommandRoundsAtOnce; ++round) {
    const AtOnceCommand& command = commands[round % std::size(commands)];
    SCOPED_TRACE("round " + std::to_string(round + 1));
    PutBack();
    const std::string acting = Script("acting", "click 2002\n%list 2139 data {Handout}\n" + command.steps, kPickedList);
    StartedHost a({"ui", "Office", "--script", deleting}, env_);
    StartedHost b({"ui", "Office", "--script", acting}, env_);
    ASSERT_TRUE(a.ReadUntil("waiting for")) << a.Finish().output;
    ASSERT_TRUE(b.ReadUntil("waiting for")) << b.Finish().output;
    std::ofstream(rootPath("c/_zolp/go")) << "go";
    const HostRun deleted = a.Finish(), acted = b.Finish();
    ASSERT_EQ(deleted.code, 0) << deleted.output;
    ASSERT_EQ(acted.code, 0) << acted.output;
    ASSERT_EQ(Names(), command.after) << acted.output;
  }
}

}  // namespace
