// Preset Maintenance after a pick it refused, typed and clicked as a person
// does on the user's presets Mine (Tray 2), Mine2 (Rear Bin) and Mine3
// (Glossy), saved on the Basic page, with Mine's file missing, emptied, cut
// in half or another model's: a rename or comment of Mine stores nothing, and
// whatever comes between the pick and Close the sheet names the preset whose
// settings it holds, so that picking that preset in a fresh sheet returns the
// same DEVMODE. A file removed by hand stays missing whatever reads the list.
#include <sys/stat.h>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

constexpr char kRefusedPickUserSettings[] = "c/_zolp/KQ5CE170.ini";
// The sample lists seven presets of its model: Mine is the eighth, Mine2 the
// ninth and Mine3 the tenth.
constexpr int kRefusedMine = 126, kRefusedMine2 = 127, kRefusedMine3 = 128;

enum class RefusedPickSpoil { kMissing, kEmptied, kCutInHalf, kOtherModel };

struct SpoiltFile {
  const char* what;
  RefusedPickSpoil spoil;
  const char* pickSays;    // the refused pick's message
  const char* renameSays;  // the refused rename's and comment's
};

constexpr char kRefusedPickMissingSays[] = "This preset cannot be used: its settings file is missing. Nothing was changed.";
// Another model's file: the pick loads preset 0 in its place and takes the
// file from the entry, so a rename finds the entry without a file.
const SpoiltFile kSpoiltFiles[] = {
    {"missing", RefusedPickSpoil::kMissing, kRefusedPickMissingSays, kRefusedPickMissingSays},
    {"emptied", RefusedPickSpoil::kEmptied, "This preset cannot be used: its settings file is empty or damaged.",
     "This preset cannot be used: its settings file is empty or damaged."},
    {"cut in half", RefusedPickSpoil::kCutInHalf, "This preset cannot be used: its settings file is cut short.",
     "This preset cannot be used: its settings file is cut short."},
    {"another model's", RefusedPickSpoil::kOtherModel,
     "The settings file cannot be used: it was made for another model, driver version or language.", kRefusedPickMissingSays},
};

void PrintTo(const SpoiltFile& spoilt, std::ostream* out) { *out << spoilt.what << " file"; }

// The sample printer with Mine, Mine2 and Mine3 saved, Mine's file and the
// list kept to spoil and put back.
class SavedUserPresets : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office"});
    // Each saved from the Basic page with its own setting, as a person saves it.
    const Returned saved = Sheet(kSaveMineMine2Mine3);
    ASSERT_EQ(saved.run.code, 0) << saved.run.output;
    ASSERT_EQ(Listed(kRefusedMine, "Name"), "Mine");
    ASSERT_EQ(Listed(kRefusedMine2, "Name"), "Mine2");
    ASSERT_EQ(Listed(kRefusedMine3, "Name"), "Mine3");
    list_ = ReadTextOf(rootPath(kRefusedPickUserSettings));
    file_ = rootPath("c/_zolp/" + Listed(kRefusedMine, "").substr(std::string("C:\\_zolp\\").size()));
    whole_ = ReadTextOf(file_);
    ASSERT_NE(whole_.find("\nZstMachine="), std::string::npos) << file_;
  }

  struct Returned {
    HostRun run;
    std::string devmode;  // the DEVMODE returned with OK
  };
  // `as`: put before zolphost (WithoutFileModeOverride).
  Returned Sheet(const std::string& steps, const std::string& as = "") {
    const std::string script = root() + "/steps.txt", devmode = root() + "/returned.devmode";
    std::ofstream(script, std::ios::trunc) << steps;
    std::remove(devmode.c_str());
    HostRun run = Host({"ui", "Office", "--script", script, "--devmode-out", devmode}, env_ + as);
    return {run, ReadTextOf(devmode)};
  }

  // The header of a one-page job printed with the DEVMODE.
  std::string PrintedHeader(const std::string& devmode) { return PrintedJobHeader("Office", devmode); }

  // The list's value of the preset of choice `data`: its file (""), "Name" or "Comment".
  std::string Listed(int data, const std::string& suffix) {
    const std::string text = ReadTextOf(rootPath(kRefusedPickUserSettings));
    const std::string key = "\nPresetList" + std::to_string(data - 119) + suffix + "=";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + key.size();
    return text.substr(from, text.find_first_of("\r\n", from) - from);
  }

  // The choice of the listed preset of that name; 0 when none has it.
  int ChoiceNamed(const std::string& name) {
    for (int data = 119; data < 119 + 16; ++data)
      if (Listed(data, "Name") == name) return data;
    return 0;
  }

  // The list as saved, and Mine's file spoilt as the case says.
  void SpoilMine(RefusedPickSpoil spoil) {
    std::ofstream(rootPath(kRefusedPickUserSettings), std::ios::binary | std::ios::trunc) << list_;
    std::remove(file_.c_str());
    if (spoil == RefusedPickSpoil::kMissing) return;
    std::string text;
    if (spoil == RefusedPickSpoil::kCutInHalf) text = whole_.substr(0, whole_.size() / 2);
    if (spoil == RefusedPickSpoil::kOtherModel) {
      text = whole_;
      const size_t at = text.find("\nZstMachine=") + 1;
      text.replace(at, text.find_first_of("\r\n", at) - at, "ZstMachine=110");
    }
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
  }

  static size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  std::string list_, file_, whole_;
};

class RefusedPresetPick : public SavedUserPresets, public testing::WithParamInterface<SpoiltFile> {};

// Mine2 chosen on the Favorites page, then Mine picked in Preset Maintenance
// (refused), "Fixed" typed into its name and words added to its comment,
// each edit left: neither is stored, each says why with the pick's message,
// Mine's file keeps its bytes (or stays missing), and the sheet still holds
// and names Mine2 (preset 0, loaded in the place of another model's file).
// Mine picked again in a fresh sheet is refused as before and changes
// nothing: it did not take Mine2's settings.
TEST_P(RefusedPresetPick, ARenameOrCommentStoresNothingThePresetDidNotHold) {
  const SpoiltFile& spoilt = GetParam();
  const bool standsIn = spoilt.spoil == RefusedPickSpoil::kOtherModel;
  const Returned held = Sheet(standsIn ? "list 2001 data 122\nlist 2001 data 119\nok\n"
                                       : "list 2001 data " + std::to_string(kRefusedMine2) + "\nok\n");
  ASSERT_EQ(held.run.code, 0) << held.run.output;
  const std::string comment = Listed(kRefusedMine, "Comment");
  SpoilMine(spoilt.spoil);
  const std::string before = ReadTextOf(file_);
  const Returned edited = Sheet("list 2001 data " + std::to_string(kRefusedMine2) + "\nclick 2002\nlist 2139 data " +
                                std::to_string(kRefusedMine) +
                                "\nanswer ok\n"
                                "click 1007 2145\nkey ctrl+a\ntype Fixed\nclick 1007 2146\nanswer ok\n"
                                "click 1007 2146\nkey end\ntype  more\nclick 1007 2145\nanswer ok\n"
                                "click 1007 8\nok\n");
  ASSERT_EQ(edited.run.code, 0) << edited.run.output;
  EXPECT_EQ(CountOf(edited.run.output, "message box"), 3u) << edited.run.output;
  // The pick's message, then the rename's and the comment's.
  const bool sameMessage = std::string(spoilt.pickSays) == spoilt.renameSays;
  EXPECT_EQ(CountOf(edited.run.output, spoilt.pickSays), sameMessage ? 3u : 1u) << edited.run.output;
  EXPECT_EQ(CountOf(edited.run.output, spoilt.renameSays), sameMessage ? 3u : 2u) << edited.run.output;
  EXPECT_EQ(Listed(kRefusedMine, "Name"), "Mine");
  EXPECT_EQ(Listed(kRefusedMine, "Comment"), comment);
  EXPECT_EQ(ReadTextOf(file_), before) << "Mine's file is not written";
  if (spoilt.spoil == RefusedPickSpoil::kMissing) {
    EXPECT_FALSE(std::ifstream(file_).good()) << "no file is made for Mine";
  }
  EXPECT_TRUE(edited.devmode == held.devmode) << "the sheet names the preset it holds\n"
                                              << edited.run.output;

  const Returned untouched = Sheet("ok\n");
  const Returned again =
      Sheet("list 2001 data " + std::to_string(kRefusedMine) + "\nanswer ok\nok\n");
  ASSERT_EQ(again.run.code, 0) << again.run.output;
  EXPECT_EQ(CountOf(again.run.output, spoilt.renameSays), 1u) << again.run.output;
  EXPECT_EQ(again.run.output.find("changed "), std::string::npos) << again.run.output;
  EXPECT_TRUE(again.devmode == untouched.devmode) << "Mine prints nothing of Mine2";
}

// Around a refused load of Mine, with Mine2 chosen before on the Favorites
// page: another preset picked before Mine, a Refresh before it, Mine moved
// down after it, or Stapled Sets picked and deleted, Mine taking its place.
// At Close the sheet names the preset whose settings it holds (Mine3; preset
// 0 after the Refresh; Mine2 wherever the move took it; no preset after the
// delete, holding Stapled Sets' settings; preset 0 for another model's file,
// loaded in Mine's place), without loading or telling Mine again: picking
// that preset in a fresh sheet returns the same DEVMODE.
TEST_P(RefusedPresetPick, TheSheetNamesThePresetWhoseSettingsItHolds) {
  const SpoiltFile& spoilt = GetParam();
  const auto changes = [](const std::string& output) {
    const size_t at = output.find("result ");
    return at == std::string::npos ? output : output.substr(at);
  };
  // Stapled Sets' settings named as no preset: what its pick changes, but
  // the preset number.
  constexpr int kStapledSets = 125;
  const Returned stapled = Sheet("list 2001 data " + std::to_string(kStapledSets) + "\nok\n");
  ASSERT_EQ(stapled.run.code, 0) << stapled.run.output;
  std::string unnamedStapled = changes(stapled.run.output);
  const std::string stapledNumber = "changed zdmPresetNo 0 -> " + std::to_string(kStapledSets - 119) + "\n";
  ASSERT_NE(unnamedStapled.find(stapledNumber), std::string::npos) << unnamedStapled;
  unnamedStapled.replace(unnamedStapled.find(stapledNumber), stapledNumber.size(), "changed zdmPresetNo 0 -> -1\n");

  const std::string mine = "list 2139 data " + std::to_string(kRefusedMine) + "\nanswer ok\n";
  const struct Route {
    const char* what;
    std::string steps;
    const char* held;  // by name when Mine's file is refused; null: no preset
  } routes[] = {
      {"Mine3 picked first", "list 2139 data " + std::to_string(kRefusedMine3) + "\n" + mine, "Mine3"},
      {"a Refresh first", "click 1007 2141\n" + mine, "Standard"},
      {"Mine moved down after", mine + "click 1007 2144\n", "Mine2"},
      {"Stapled Sets deleted before it",
       "list 2139 data " + std::to_string(kStapledSets) + "\nclick 1007 2140\nanswer ok\nanswer ok\n", nullptr},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.what);
    SpoilMine(spoilt.spoil);
    const Returned closed = Sheet("list 2001 data " + std::to_string(kRefusedMine2) + "\nclick 2002\n" + route.steps +
                                  "click 1007 8\nok\n");
    ASSERT_EQ(closed.run.code, 0) << closed.run.output;
    EXPECT_EQ(CountOf(closed.run.output, "cannot be used"), 1u) << "the refusal is told once\n"
                                                                << closed.run.output;
    const char* held = spoilt.spoil == RefusedPickSpoil::kOtherModel ? "Standard" : route.held;
    if (!held) {
      EXPECT_EQ(changes(closed.run.output), unnamedStapled);
      continue;
    }
    const int named = ChoiceNamed(held);
    ASSERT_NE(named, 0);
    // Draft first, so that the pick of the preset named is a change.
    const Returned picked = Sheet("list 2001 data 122\nlist 2001 data " + std::to_string(named) + "\nok\n");
    ASSERT_EQ(picked.run.code, 0) << picked.run.output;
    EXPECT_EQ(changes(closed.run.output), changes(picked.run.output));
    EXPECT_TRUE(closed.devmode == picked.devmode) << "the DEVMODE returned is the named preset's";
  }
}

// Mine's file removed by hand, then each way the sheets read the listed
// files: Preset Maintenance's Refresh, a pick of Mine, and an upgrade (its
// device sheet brings the presets up to date). None makes the file: it stays
// missing, not emptied, a pick of Mine says so, and printer list judges the
// printer as before.
class MissingPresetFile : public SavedUserPresets {};

TEST_F(MissingPresetFile, StaysMissingWhenTheSheetsReadTheList) {
  const std::string pickMine = "list 2001 data " + std::to_string(kRefusedMine) + "\nanswer ok\nok\n";
  const struct Route {
    const char* what;
    std::vector<std::string> before;  // a zolphost command before the sheet, if any
    bool device;                      // the device sheet
    std::string steps;
  } routes[] = {
      {"Refresh", {}, false, "click 2002\nclick 1007 2141\nclick 1007 8\nok\n"},
      {"a pick", {}, false, pickMine},
      {"an upgrade", {"printer", "upgrade", "Office"}, true, "answer ok\nok\n"},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.what);
    SpoilMine(RefusedPickSpoil::kMissing);
    const HostRun judged = Host({"printer", "list"}, env_);
    if (!route.before.empty()) {
      const HostRun before = Host(route.before, env_);
      ASSERT_EQ(before.code, 0) << before.output;
    }
    const std::string script = root() + "/route.txt";
    std::ofstream(script, std::ios::trunc) << route.steps;
    std::vector<std::string> ui = {"ui", "Office", "--script", script};
    if (route.device) ui.push_back("--device");
    const HostRun run = Host(ui, env_);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_FALSE(std::ifstream(file_).good()) << "a file was made for Mine\n" << run.output;
    EXPECT_EQ(Host({"printer", "list"}, env_).output, judged.output);
    const Returned picked = Sheet(pickMine);
    ASSERT_EQ(picked.run.code, 0) << picked.run.output;
    EXPECT_EQ(CountOf(picked.run.output, kRefusedPickMissingSays), 1u) << picked.run.output;
    EXPECT_FALSE(std::ifstream(file_).good());
  }
}

// A settings file that stands where the list names it but cannot be read:
// one without the right to read it (the sheet run as a user runs it), or a
// folder in its place.
enum class Unreadable { kNoReadRight, kFolder };
constexpr struct {
  const char* what;
  Unreadable how;
} kUnreadableFiles[] = {{"no right to read it", Unreadable::kNoReadRight}, {"a folder in its place", Unreadable::kFolder}};

void MakeUnreadable(const std::string& file, const std::string& bytes, Unreadable how) {
  std::filesystem::remove_all(file);
  if (how == Unreadable::kFolder) {
    std::filesystem::create_directory(file);
    return;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  // It may be written, not read: a save that rewrites it must read it first.
  chmod(file.c_str(), S_IWUSR);
}

// What stands at the file's place once it may be read again: its bytes, or
// "(folder)".
std::string StandingThere(const std::string& file, Unreadable how) {
  if (how == Unreadable::kFolder) return std::filesystem::is_directory(file) ? "(folder)" : ReadTextOf(file);
  chmod(file.c_str(), S_IRUSR | S_IWUSR);
  return ReadTextOf(file);
}

constexpr char kUnreadablePickSays[] = "This preset cannot be used: its settings file cannot be read. Make the file "
                                       "readable, or take away a folder that stands in its place, then choose the "
                                       "preset again. Nothing was changed.";
constexpr char kUnreadableSaveSays[] = "The preset could not be saved: its settings file cannot be read, so it cannot "
                                       "be written. Make the file readable, or take away a folder that stands in its "
                                       "place, then try again.";

// Mine2 chosen on the Favorites page, then Mine, whose file cannot be read:
// the pick says that the file cannot be read (not that it is missing) and
// what to do, and the sheet returns Mine2's DEVMODE. Then the detailed
// settings' Save Preset named "Mine", overwrite Yes: the save says that
// Mine's file cannot be written (not the settings folder), and the sheet
// still names Mine2, whose settings it holds: it returns Mine2's DEVMODE
// (Mine2's number and name), and the job prints Mine2's Rear Bin. Neither
// the file nor the list is written.
TEST_F(SavedUserPresets, APresetFileThatCannotBeReadIsToldSoAndItsFailedSaveNamesThePresetHeld) {
  const std::string mine2 = "list 2001 data " + std::to_string(kRefusedMine2) + "\n";
  const std::string pickMine = mine2 + "list 2001 data " + std::to_string(kRefusedMine) + "\nanswer ok\n";
  const Returned held = Sheet(mine2 + "ok\n");
  ASSERT_EQ(held.run.code, 0) << held.run.output;
  const std::string heldHeader = PrintedHeader(held.devmode);
  ASSERT_NE(heldHeader.find("@PJL SET OUTBIN=REAR\r\n"), std::string::npos) << heldHeader;
  for (const auto& unreadable : kUnreadableFiles) {
    SCOPED_TRACE(unreadable.what);
    MakeUnreadable(file_, whole_, unreadable.how);
    const Returned picked = Sheet(pickMine + "ok\n", WithoutFileModeOverride());
    ASSERT_EQ(picked.run.code, 0) << picked.run.output;
    EXPECT_EQ(CountOf(picked.run.output, kUnreadablePickSays), 1u) << picked.run.output;
    EXPECT_EQ(picked.run.output.find("missing"), std::string::npos) << picked.run.output;
    EXPECT_TRUE(picked.devmode == held.devmode) << "the sheet holds Mine2\n" << picked.run.output;

    const Returned saved = Sheet(pickMine +
                                     "click 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype Mine\nclick 1032 1\n"
                                     "answer yes\nanswer ok\nok\nok\n",
                                 WithoutFileModeOverride());
    ASSERT_EQ(saved.run.code, 0) << saved.run.output;
    EXPECT_EQ(CountOf(saved.run.output, kUnreadableSaveSays), 1u) << saved.run.output;
    EXPECT_EQ(saved.run.output.find("settings folder"), std::string::npos) << saved.run.output;
    EXPECT_TRUE(saved.devmode == held.devmode) << "the sheet names Mine2, whose settings it holds\n"
                                               << saved.run.output;
    EXPECT_EQ(PrintedHeader(saved.devmode), heldHeader);
    EXPECT_EQ(StandingThere(file_, unreadable.how), unreadable.how == Unreadable::kFolder ? "(folder)" : whole_);
    EXPECT_EQ(ReadTextOf(rootPath(kRefusedPickUserSettings)), list_) << "the list is not written";
  }
}

// A user quality edited (Black Text on) and saved into its slot while the
// shared quality file cannot be read: the sheet says that it could not be
// saved, the sheet's settings are as they were before the edit (the same
// DEVMODE as the edit cancelled, whose job prints no black text), and the
// file and the list keep what they held.
TEST_F(SavedUserPresets, AQualitySavedIntoAFileThatCannotBeReadSaysSoAndChangesNothing) {
  const std::string quality = rootPath("c/_zolp/KQ5CQ01.zsr"), bytes = ReadTextOf(quality);
  ASSERT_NE(list_.find("QualityList0=C:\\_zolp\\KQ5CQ01.zsr"), std::string::npos);
  const std::string edit = "page 5\nclick 2133\nlist 2134 data 135\nclick 2136\nclick 2282\n";
  MakeUnreadable(quality, bytes, Unreadable::kNoReadRight);
  const Returned cancelled = Sheet(edit + "cancel\nok\n", WithoutFileModeOverride());
  const Returned saved = Sheet(edit + "ok\nclick 1033 1\nanswer ok\nok\n", WithoutFileModeOverride());
  EXPECT_EQ(StandingThere(quality, Unreadable::kNoReadRight), bytes);
  ASSERT_EQ(cancelled.run.code, 0) << cancelled.run.output;
  ASSERT_EQ(saved.run.code, 0) << saved.run.output;
  EXPECT_EQ(CountOf(saved.run.output, "The quality could not be saved, and its settings are as they were."), 1u)
      << saved.run.output;
  EXPECT_TRUE(saved.devmode == cancelled.devmode) << saved.run.output;
  const std::string header = PrintedHeader(saved.devmode);
  EXPECT_NE(header.find("@PJL SET BLACKTEXT=OFF\r\n"), std::string::npos) << header;
  EXPECT_EQ(ReadTextOf(rootPath(kRefusedPickUserSettings)), list_) << "the list is not written";
}

INSTANTIATE_TEST_SUITE_P(EachUnusableFile, RefusedPresetPick, testing::ValuesIn(kSpoiltFiles),
                         [](const testing::TestParamInfo<SpoiltFile>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
