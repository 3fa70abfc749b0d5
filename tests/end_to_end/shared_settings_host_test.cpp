// Two printers of one description share its settings file: sheets of both
// that save at once each keep what they changed, custom sizes and presets
// alike, two saves of presets on one printer each keep their own, the
// preset maintenance of two sheets of one printer at once acts on the
// presets their users picked, a preset loaded while another sheet deletes
// or moves one keeps its texts and takes no other preset's file, and a
// stamp deleted or edited while another sheet deletes or edits one is the
// stamp shown or none.
#include <windows.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "files/path_map.h"
#include "host_run.h"
#include "test_root.h"

namespace {

// The document sheet's page that opens the custom sizes dialog.
constexpr int kInitialSettingsPage = 6;

bool EndsWithMark(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class SharedSettings : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {"Office", "Office B"});
  }
  // Two document sheets, each run by a script of its own, started at once;
  // what each command said.
  std::pair<HostRun, HostRun> SheetsAtOnce(const std::string& printer, const std::string& script,
                                           const std::string& otherPrinter, const std::string& otherScript) {
    HostRun a{-1, {}}, b{-1, {}};
    std::thread one([&] { a = Host({"ui", printer, "--script", script}, env_); });
    std::thread two([&] { b = Host({"ui", otherPrinter, "--script", otherScript}, env_); });
    one.join();
    two.join();
    return {a, b};
  }
  // A document sheet's script that renames custom size `slot`: its name
  // ends in `mark`, then OK in the dialog and on the sheet.
  std::string RenameScript(int slot, const std::string& mark) {
    const std::string path = root() + "/rename-" + mark + ".txt";
    std::ofstream(path) << "page " << kInitialSettingsPage << "\nclick 4014\nlist 2364 data " << 109 + slot
                        << "\nclick 1017 2365\nkey end\ntype " << mark << "\nclick 1017 1\nok\n";
    return path;
  }
  // A document sheet's script that saves its settings as a new preset
  // named `name`: the Favorites page's detailed settings, Save as New
  // Preset, the name typed, OK in the dialog and on the sheet.
  std::string PresetScript(const std::string& name) {
    const std::string path = root() + "/preset-" + name + ".txt";
    std::ofstream(path) << "page 0\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype " << name
                        << "\nclick 1032 1\nok\n";
    return path;
  }
  // The same for custom size `slot`, named `name` anew.
  std::string RenameAnewScript(int slot, const std::string& name) {
    const std::string path = root() + "/anew-" + name + ".txt";
    std::ofstream(path) << "page " << kInitialSettingsPage << "\nclick 4014\nlist 2364 data " << 109 + slot
                        << "\nclick 1017 2365\nkey ctrl+a\ntype " << name << "\nclick 1017 1\nok\n";
    return path;
  }
  static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
  static std::string Narrow(const WCHAR* text) {
    std::string narrow;
    for (const WCHAR* c = text; *c; ++c) narrow += char(*c);
    return narrow;
  }
  std::string Setting(const std::string& printer, const std::string& key) {
    WCHAR value[1025] = {};
    GetPrivateProfileStringW(Wide(printer).c_str(), Wide(key).c_str(), u"", value, 1025, kUserSettings);
    return Narrow(value);
  }
  // The printer's presets, name and settings file of each, as listed.
  std::vector<std::pair<std::string, std::string>> Presets(const std::string& printer) {
    std::vector<std::pair<std::string, std::string>> presets;
    const int count = GetPrivateProfileIntW(Wide(printer).c_str(), u"Count", 0, kUserSettings);
    for (int i = 0; i < count; ++i) {
      const std::string key = "PresetList" + std::to_string(i);
      presets.emplace_back(Setting(printer, key + "Name"), Setting(printer, key));
    }
    return presets;
  }
  // The printer's list cut back to the presets it was installed with.
  void KeepInstalledPresets(const std::string& printer, int installed) {
    ASSERT_TRUE(WritePrivateProfileStringW(Wide(printer).c_str(), u"Count", Wide(std::to_string(installed)).c_str(),
                                           kUserSettings));
  }
  // A document sheet's script that adds a text stamp named `name` on the
  // Stamp page, then OK.
  std::string StampScript(const std::string& name) {
    const std::string path = root() + "/stamp-" + name + ".txt";
    std::ofstream(path) << "page 2\nclick 2091\nmouse left 2310\ntype " << name << "\nclick 1022 1\nok\n";
    return path;
  }
  std::string StampName(int index) {
    WCHAR name[64] = {};
    const std::u16string section = u"Stamp" + Wide(std::to_string(index)) + u"us";
    GetPrivateProfileStringW(section.c_str(), u"wdmWmCharName", u"", name, 64, kUserSettings);
    return Narrow(name);
  }
  // The stamp the sheet's DEVMODE chose, as its summary tells; -1 when none.
  static int ChosenStamp(const std::string& output) {
    const std::string told = "changed zdmWmID 0 -> ";
    const size_t at = output.find(told);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + told.size());
  }
  static constexpr const WCHAR* kUserSettings = u"C:\\_zolp\\KQ5CE170.ini";
  std::string StoredName(int slot) {
    WCHAR name[64] = {};
    const std::u16string section = u"FreeSize" + std::u16string(1, char16_t(u'0' + slot)) + u"us";
    GetPrivateProfileStringW(section.c_str(), u"wdmFreeSizeName", u"", name, 64, kUserSettings);
    return Narrow(name);
  }
  // Each preset's list entry, to be put back for every round.
  struct StoredPresets {
    std::vector<std::pair<std::string, std::string>> entries;  // name, file
    std::vector<std::string> bytes;                            // each file's
  };
  // A Windows path's file in the root.
  std::string HostFile(const std::string& file) {
    std::string host;
    EXPECT_TRUE(zolp::MapPath(Wide(file), host)) << file;
    return host;
  }
  StoredPresets KeepPresets(const std::string& printer) {
    StoredPresets stored{Presets(printer), {}};
    for (const auto& entry : stored.entries) stored.bytes.push_back(ReadTextOf(HostFile(entry.second)));
    return stored;
  }
  // The list as kept, and the files a delete took with their presets (those
  // whose bytes were kept).
  void PutBack(const std::string& printer, const StoredPresets& stored) {
    for (size_t i = 0; i < stored.bytes.size() && i < stored.entries.size(); ++i)
      std::ofstream(HostFile(stored.entries[i].second), std::ios::binary | std::ios::trunc) << stored.bytes[i];
    const std::u16string section = Wide(printer);
    for (size_t i = 0; i < stored.entries.size(); ++i) {
      const std::u16string key = u"PresetList" + Wide(std::to_string(i));
      const auto& [name, file] = stored.entries[i];
      ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), Wide(file).c_str(), kUserSettings));
      ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), (key + u"Name").c_str(), Wide(name).c_str(), kUserSettings));
    }
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"Count", Wide(std::to_string(stored.entries.size())).c_str(),
                                           kUserSettings));
  }
  // A script for a sheet of `printer`: `steps` with "{N}" replaced by the
  // list's value of preset N (119 + N).
  std::string MaintenanceScript(const std::string& name, std::string steps) {
    for (size_t at; (at = steps.find('{')) != std::string::npos;) {
      const size_t end = steps.find('}', at);
      steps.replace(at, end - at + 1, std::to_string(119 + std::stoi(steps.substr(at + 1, end - at - 1))));
    }
    const std::string path = root() + "/maintenance-" + name + ".txt";
    std::ofstream(path) << steps;
    return path;
  }
};

// Rounds of two sheets saved at once, one of each printer, each
// renaming another custom size: both renames are stored in every round.
TEST_F(SharedSettings, TwoSheetsRenamingTwoCustomSizesAtOnceBothKept) {
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const std::string first = "A" + std::to_string(round), second = "B" + std::to_string(round);
    const auto [a, b] = SheetsAtOnce("Office", RenameScript(0, first), "Office B", RenameScript(1, second));
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_TRUE(EndsWithMark(StoredName(0), first)) << StoredName(0);
    EXPECT_TRUE(EndsWithMark(StoredName(1), second)) << StoredName(1);
  }
}

// Rounds of two sheets of one printer each saving a new preset at once: both
// are listed once, each with a settings file of its own, and no preset
// listed before is replaced.
TEST_F(SharedSettings, TwoSheetsSavingPresetsOnOnePrinterAtOnceBothKept) {
  const std::vector<std::pair<std::string, std::string>> installed = Presets("Office");
  ASSERT_FALSE(installed.empty());
  constexpr int kRounds = 4;  // two presets a round, within the sixteen a list holds
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const std::vector<std::pair<std::string, std::string>> before = Presets("Office");
    const std::string first = "Mine A" + std::to_string(round), second = "Mine B" + std::to_string(round);
    const auto [a, b] = SheetsAtOnce("Office", PresetScript(first), "Office", PresetScript(second));
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    const std::vector<std::pair<std::string, std::string>> after = Presets("Office");
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "an earlier preset was replaced";
    std::set<std::string> names, files;
    for (const auto& [name, file] : after) {
      names.insert(name);
      files.insert(file);
    }
    EXPECT_EQ(names.count(first), 1u);
    EXPECT_EQ(names.count(second), 1u);
    EXPECT_EQ(files.size(), after.size()) << "two presets share a settings file";
  }
}

// Rounds of a sheet renaming a custom size while a sheet of the other printer
// saves a new preset, at once: the rename and the preset are both kept.
TEST_F(SharedSettings, ACustomSizeRenamedWhileAPresetIsSavedOnTheOtherPrinterBothKept) {
  const int installed = int(Presets("Office B").size());
  // Each round keeps the other's change only by chance without a shared hold
  // of the settings file (a round in four or so): enough rounds to tell.
  constexpr int kRounds = 16;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    KeepInstalledPresets("Office B", installed);
    const std::string size = "Size" + std::to_string(round), preset = "Mine" + std::to_string(round);
    const auto [a, b] = SheetsAtOnce("Office", RenameAnewScript(0, size), "Office B", PresetScript(preset));
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_EQ(StoredName(0), size);
    const std::vector<std::pair<std::string, std::string>> presets = Presets("Office B");
    ASSERT_EQ(int(presets.size()), installed + 1);
    EXPECT_EQ(presets.back().first, preset);
  }
}

// Rounds of two sheets, one of each printer, each adding a text stamp at
// once (the stamps of a language are every printer's): both are kept, each
// in a section of its own, and each sheet's settings choose its own stamp.
TEST_F(SharedSettings, TwoSheetsAddingStampsAtOnceBothKept) {
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const int before = GetPrivateProfileIntW(u"us", u"StampCount", 0, kUserSettings);
    const std::string first = "StampA" + std::to_string(round), second = "StampB" + std::to_string(round);
    const auto [a, b] = SheetsAtOnce("Office", StampScript(first), "Office B", StampScript(second));
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_EQ(GetPrivateProfileIntW(u"us", u"StampCount", 0, kUserSettings), UINT(before + 2));
    EXPECT_EQ(StampName(ChosenStamp(a.output)), first) << a.output;
    EXPECT_EQ(StampName(ChosenStamp(b.output)), second) << b.output;
  }
}

// Two sheets of one printer doing preset maintenance: one deletes preset 1
// while the other renames, moves, deletes or overwrites the preset it shows
// at a later place. Each case runs both orders, one sheet held at a cue with
// its list filled until the other has done all it does: the other sheet
// picks and acts on a list filled before the delete (an overwrite: the
// Favorites preset picked before, saved after), and the deleting sheet
// deletes from a list filled before the other's change. Either way the list
// ends as the delete and a change of the preset picked leave it: each entry
// with its file, none blank, and only that preset overwritten.
TEST_F(SharedSettings, TwoSheetsDoingPresetMaintenanceAtOnceActOnThePresetsPicked) {
  const StoredPresets installed = KeepPresets("Office");
  const int n = int(installed.entries.size());
  ASSERT_GE(n, 6);
  constexpr int kDeleted = 1;
  const std::string cue = rootPath("c/_zolp/go");
  const std::string deleteSteps = "click 2002\nlist 2139 data {1}\n%click 1007 2140\nanswer ok\nclick 1007 8\nok\n";
  enum Action { kRename, kMoveUp, kMoveDown, kDelete, kOverwrite };
  struct Case {
    const char* what;
    std::string steps;  // the other sheet's, on the preset at `place` ("%": where it may be held)
    Action action;
    int place;
  } cases[] = {
      {"rename", "click 2002\n%list 2139 data {3}\nclick 1007 2145\nkey ctrl+a\ntype Renamed\nclick 1007 2146\nclick 1007 8\nok\n",
       kRename, 3},
      {"move up", "click 2002\n%list 2139 data {4}\nclick 1007 2143\nclick 1007 8\nok\n", kMoveUp, 4},
      {"move down", "click 2002\n%list 2139 data {3}\nclick 1007 2144\nclick 1007 8\nok\n", kMoveDown, 3},
      {"delete", "click 2002\n%list 2139 data {4}\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n", kDelete, 4},
      // The Favorites list is filled as the sheet opens; the detailed
      // settings save the preset chosen (Save Preset).
      {"overwrite", "list 2001 data {3}\n%click 2003\nclick 22222\nok\n", kOverwrite, 3},
  };
  // The list the delete and the action on installed preset `picked` leave,
  // whichever came first; an overwritten preset's file is left empty here
  // (its entry is given a file of the user's in place of the installed copy).
  auto expected = [&](Action action, int picked) {
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
      if (i != kDeleted) order.push_back(i);
    const size_t at = size_t(std::find(order.begin(), order.end(), picked) - order.begin());
    if (action == kMoveUp && at > 1) std::swap(order[at], order[at - 1]);
    if (action == kMoveDown && at + 1 < order.size()) std::swap(order[at], order[at + 1]);
    if (action == kDelete) order.erase(order.begin() + long(at));
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i : order) {
      entries.push_back(installed.entries[size_t(i)]);
      if (i == picked && action == kRename) entries.back().first = "Renamed";
      if (i == picked && action == kOverwrite) entries.back().second.clear();
    }
    return entries;
  };
  auto script = [&](const std::string& name, std::string steps, bool held) {
    steps.replace(steps.find('%'), 1, held ? "await C:\\_zolp\\go\n" : "");
    return MaintenanceScript(name, steps);
  };
  for (const Case& c : cases) {
    for (const bool deleteHeld : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (deleteHeld ? ", the delete from a list filled before" : ", after the delete"));
      PutBack("Office", installed);
      std::remove(cue.c_str());
      if (HasFatalFailure()) return;
      StartedHost held({"ui", "Office", "--script",
                        deleteHeld ? script("deleting", deleteSteps, true) : script(c.what, c.steps, true)},
                       env_);
      ASSERT_TRUE(held.ReadUntil("waiting for")) << held.Finish().output;
      const HostRun first = Host(
          {"ui", "Office", "--script", deleteHeld ? script(c.what, c.steps, false) : script("deleting", deleteSteps, false)},
          env_);
      std::ofstream(cue) << "go";
      const HostRun second = held.Finish();
      ASSERT_EQ(first.code, 0) << first.output;
      ASSERT_EQ(second.code, 0) << second.output;
      std::vector<std::pair<std::string, std::string>> now = Presets("Office");
      // An entry that names no installed file was overwritten.
      for (auto& entry : now) {
        std::string& file = entry.second;
        if (std::none_of(installed.entries.begin(), installed.entries.end(), [&](const auto& e) { return e.second == file; }))
          file.clear();
      }
      EXPECT_EQ(now, expected(c.action, c.place));
    }
  }
}

// Rounds of a sheet loading a preset (picked in Preset Maintenance or the
// Favorites list) while another sheet deletes an earlier one or moves it.
// The loading sheet waits for the test's cue before its pick; the preset's
// settings file is made a named pipe meanwhile, so that the load stops at its
// first read of the file, after it read the entry. The other sheet deletes
// preset 1 or moves the preset then, with the file back in its place, and
// the pipe then gives the load the file's bytes. Whether the entry loaded was
// the last (emptied by the delete) or one the delete moved (holding the next
// preset's texts now), the loading sheet writes no preset's file: each keeps
// its own name and comment. A file that turns out to be another model's is
// taken from no entry but its own: the preset now under the key the load
// read keeps its file, and the sheet says that the list changed.
TEST_F(SharedSettings, APresetLoadedWhileAnotherSheetDeletesAnEarlierOneKeepsItsTexts) {
  struct Mine {
    std::string name, comment, file;
  };
  const std::vector<Mine> mine = {{"Mine 1", "First of mine", "mine1.zst"},
                                  {"Mine 2", "Second of mine", "mine2.zst"},
                                  {"Mine 3", "Third of mine", "mine3.zst"},
                                  {"Mine 4", "Fourth of mine", "mine4.zst"}};
  const std::string installed = ReadTextOf(rootPath("c/_zolp/KQ5CP02.zsr"));
  ASSERT_FALSE(installed.empty());
  const StoredPresets start = KeepPresets("Office");
  ASSERT_FALSE(start.entries.empty());
  StoredPresets listed{{start.entries[0]}, {}};  // the driver's first, then mine
  for (const Mine& m : mine) listed.entries.emplace_back(m.name, "C:\\_zolp\\" + m.file);
  const std::string cue = rootPath("c/_zolp/go");
  auto fileText = [&](const Mine& m, const WCHAR* key) {
    WCHAR text[1025] = {};
    GetPrivateProfileStringW(u"Office", key, u"", text, 1025, Wide("C:\\_zolp\\" + m.file).c_str());
    return Narrow(text);
  };
  // "%": where the loading sheet answers its messages; the other sheet
  // waits at "%" when it goes first, and answers at "^" that its change was
  // refused when it is to be, and then that the preset it shows at that place,
  // whose file the load took from its entry, has no file: what the other sheet
  // kept of its settings before is no longer that entry's.
  const std::string pickInMaintenance = "click 2002\nawait C:\\_zolp\\go\nlist 2139 data {N}\n%";
  const std::string deleteFirst = "click 2002\nlist 2139 data {1}\n%click 1007 2140\nanswer ok\n^click 1007 8\ncancel\n";
  // Each sheet is cancelled: the next case's sheets open on no preset of mine.
  struct Case {
    const char* what;
    std::string steps;                // the loading sheet's, "{N}" its preset
    int loaded;                       // the preset the sheet loads, of mine
    std::string other;                // the other sheet's steps
    bool otherModel;                  // the loaded file another model's by the time it is read whole
    std::vector<int> order;           // of mine, as the list ends with the load held in the file
    std::vector<int> orderLoadFirst;  // and with the other sheet held, its list filled, until the load is done
    bool otherRefused;                // the other sheet's change refused when the load came first
  } cases[] = {
      {"the last, its entry emptied by the delete", pickInMaintenance + "click 1007 8\ncancel\n", 4, deleteFirst,
       false, {2, 3, 4}, {2, 3, 4}, false},
      {"one the delete moves up, the next preset's entry at its place then",
       pickInMaintenance + "click 1007 8\ncancel\n", 3, deleteFirst, false, {2, 3, 4}, {2, 3, 4}, false},
      // The file cannot be used: the load held in it finds another preset
      // under the key it read, takes no file from it and says that the list
      // changed; the preset itself, where it stands now, keeps its entry (the
      // lists drawn again picture it greyed and change nothing) until the
      // user picks it. A load that comes first takes the file from the
      // preset's own entry (one message), and the other sheet's change then
      // finds that entry changed.
      {"one of another model that the delete moves up", pickInMaintenance + "click 1007 8\ncancel\n", 3, deleteFirst,
       true, {2, 3, 4}, {2, 3, 4}, false},
      {"one of another model that the delete moves up, picked in the Favorites list",
       "await C:\\_zolp\\go\nlist 2001 data {N}\n%cancel\n", 3, deleteFirst, true, {2, 3, 4}, {2, 3, 4}, false},
      {"one of another model that the other sheet moves up", pickInMaintenance + "click 1007 8\ncancel\n", 2,
       "click 2002\nlist 2139 data {2}\n%click 1007 2143\n^click 1007 8\ncancel\n", true, {2, 1, 3, 4}, {1, 2, 3, 4},
       true},
  };
  const std::string otherCue = rootPath("c/_zolp/other");
  auto fill = [](std::string steps, char mark, const std::string& with) {
    for (size_t at; (at = steps.find(mark)) != std::string::npos;) steps.replace(at, 1, with);
    return steps;
  };
  // Another model's file in place of `file`, with this printer's texts.
  auto otherModel = [](std::string text) {
    const size_t at = text.find("ZstMachine=", text.find("[Office]"));
    if (at != std::string::npos) text.replace(at, text.find_first_of("\r\n", at) - at, "ZstMachine=1");
    return text;
  };
  constexpr int kRounds = 2;
  for (const Case& c : cases) {
    for (const bool loadFirst : {false, true}) {
      for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(std::string(c.what) + (loadFirst ? ", the load first" : ", the load held") + ", round " +
                     std::to_string(round + 1));
        // Mine as a save leaves them: in the list and in their files alike.
        for (const Mine& m : mine) {
          const std::u16string file = Wide("C:\\_zolp\\" + m.file);
          std::ofstream(rootPath("c/_zolp/" + m.file), std::ios::binary) << installed;
          ASSERT_TRUE(WritePrivateProfileStringW(u"Office", u"wdmPresetName", Wide(m.name).c_str(), file.c_str()));
          ASSERT_TRUE(WritePrivateProfileStringW(u"Office", u"wdmPresetComment", Wide(m.comment).c_str(), file.c_str()));
        }
        PutBack("Office", listed);
        for (size_t i = 1; i < listed.entries.size(); ++i)
          ASSERT_TRUE(WritePrivateProfileStringW(u"Office", Wide("PresetList" + std::to_string(i) + "Comment").c_str(),
                                                 Wide(mine[i - 1].comment).c_str(), kUserSettings));
        std::remove(cue.c_str());
        std::remove(otherCue.c_str());
        if (HasFatalFailure()) return;
        const Mine& loaded = mine[size_t(c.loaded - 1)];
        const std::string file = rootPath("c/_zolp/" + loaded.file);
        const std::string bytes = ReadTextOf(file);

        // The files the loading sheet writes, listed as it writes them.
        const std::string written = root() + "/loading-writes.log";
        std::remove(written.c_str());
        std::string steps = c.steps;
        steps.replace(steps.find("{N}"), 3, "{" + std::to_string(c.loaded) + "}");
        // The loading sheet's message: another model's file is told, or,
        // held in the load while the list changed, the change.
        steps = fill(steps, '%', c.otherModel ? "answer ok\n" : "");
        const std::string other =
            fill(fill(c.other, '%', loadFirst ? "await C:\\_zolp\\other\n" : ""), '^',
                 loadFirst && c.otherRefused ? "answer ok\nanswer ok\n" : "");
        HostRun deleting{-1, "not run"}, loadedRun{-1, "not run"};
        if (loadFirst) {
          // The other sheet stands with its list filled and its preset picked;
          // the loading sheet then loads whole (the file another model's only
          // once its list is filled), and the other sheet goes on after it.
          StartedHost held({"ui", "Office", "--script", MaintenanceScript("other", other)}, env_);
          ASSERT_TRUE(held.ReadUntil("waiting for")) << held.Finish().output;
          StartedHost loading({"ui", "Office", "--script", MaintenanceScript("loading", steps)},
                              env_ + " ZOLP_WRITE_LOG=" + Quote(written));
          ASSERT_TRUE(loading.ReadUntil("waiting for")) << loading.Finish().output;
          if (c.otherModel) std::ofstream(file, std::ios::binary | std::ios::trunc) << otherModel(bytes);
          std::ofstream(cue) << "go";
          loadedRun = loading.Finish();
          std::ofstream(otherCue) << "go";
          deleting = held.Finish();
        } else {
          StartedHost loading({"ui", "Office", "--script", MaintenanceScript("loading", steps)},
                              env_ + " ZOLP_WRITE_LOG=" + Quote(written));
          ASSERT_TRUE(loading.ReadUntil("waiting for")) << loading.Finish().output;
          // The file a pipe holding its first byte, then the cue. The load's
          // read of the file takes that byte and waits for the rest: the sheet
          // stands in the load, after it read the entry.
          ASSERT_EQ(std::remove(file.c_str()), 0);
          ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
          // Open here for reading and writing: the sheet's opens of the pipe do
          // not wait, and its read waits for more until this end is closed.
          const int fifo = open(file.c_str(), O_RDWR);
          ASSERT_GE(fifo, 0);
          ASSERT_EQ(write(fifo, bytes.data(), 1), 1);
          std::ofstream(cue) << "go";
          int unread = 1;
          for (int look = 0; unread > 0 && look < 30000; ++look) {
            if (ioctl(fifo, FIONREAD, &unread) != 0) break;
            if (unread > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          // The file back in its place for every later read, the pipe still the
          // one the load reads; the other sheet deletes or moves meanwhile, and
          // the pipe then gives the load the rest of the file and its end. A
          // case of another model's file makes it so only then: the load's
          // first read found this printer's.
          auto placeFile = [&](const std::string& text) {
            std::ofstream(file + ".new", std::ios::binary) << text;
            ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
          };
          placeFile(bytes);
          if (unread == 0) deleting = Host({"ui", "Office", "--script", MaintenanceScript("other", other)}, env_);
          if (c.otherModel) placeFile(otherModel(bytes));
          EXPECT_EQ(write(fifo, bytes.data() + 1, bytes.size() - 1), ssize_t(bytes.size() - 1));
          close(fifo);
          ASSERT_EQ(unread, 0) << "the sheet never read the preset's file";
          loadedRun = loading.Finish();
        }
        ASSERT_EQ(deleting.code, 0) << deleting.output;
        ASSERT_EQ(loadedRun.code, 0) << loadedRun.output;

        std::vector<std::pair<std::string, std::string>> expected{start.entries[0]};
        for (int i : loadFirst ? c.orderLoadFirst : c.order) {
          expected.push_back(listed.entries[size_t(i)]);
          if (c.otherModel && loadFirst && i == c.loaded) expected.back().second.clear();
        }
        EXPECT_EQ(Presets("Office"), expected) << "the list both sheets leave";
        const std::string changed = "The list was changed in another window meanwhile. Nothing was changed";
        if (c.otherModel && !loadFirst) {
          EXPECT_NE(loadedRun.output.find(changed), std::string::npos) << loadedRun.output;
        }
        if (loadFirst && c.otherRefused) {
          EXPECT_NE(deleting.output.find(changed), std::string::npos) << deleting.output;
        }
        const bool deleted = c.other == deleteFirst;
        // The deleted preset's section went with it from its file.
        if (deleted) {
          EXPECT_EQ(fileText(mine[0], u"wdmPresetName"), "") << mine[0].file;
        }
        for (const Mine& m : mine) {
          if (&m != &mine[0] || !deleted) {
            EXPECT_EQ(fileText(m, u"wdmPresetName"), m.name) << m.file;
            EXPECT_EQ(fileText(m, u"wdmPresetComment"), m.comment) << m.file;
          }
          // Not even for a while: a later load of the preset moved would put
          // its texts back.
          EXPECT_EQ(ReadTextOf(written).find("/" + m.file), std::string::npos) << m.file << " was written";
        }
      }
    }
  }
}

// Two sheets on the stamp list of one printer, one held at a cue with its
// list filled (at the question of a delete, or in the Edit dialog before its
// OK) until the other has deleted or edited a stamp; each case in both
// orders. Two of the user's stamps share a name, each with its own text. A
// sheet acts only while the file holds at the place the very stamp it
// showed there: a delete or an edit held over another sheet's delete of a
// stamp before it (or of that one) says that the list changed and stores
// nothing (no other stamp overwritten, none deleted made again or listed
// twice); a delete held over an edit of a later stamp deletes, and the edit
// stays with its stamp.
TEST_F(SharedSettings, TwoSheetsDeletingOrEditingStampsActOnlyOnTheStampShown) {
  const std::string cue = rootPath("c/_zolp/go");
  const int fixed = GetPrivateProfileIntW(u"us", u"StampCount", 0, kUserSettings);
  ASSERT_GT(fixed, 0);
  using Stamps = std::vector<std::pair<std::string, std::string>>;  // name, text
  auto stamps = [&] {
    Stamps stored;
    const int count = GetPrivateProfileIntW(u"us", u"StampCount", 0, kUserSettings);
    for (int i = fixed; i < count; ++i) {
      WCHAR text[64] = {};
      const std::u16string section = u"Stamp" + Wide(std::to_string(i)) + u"us";
      GetPrivateProfileStringW(section.c_str(), u"wdmWmChar", u"", text, 64, kUserSettings);
      stored.emplace_back(StampName(i), Narrow(text));
    }
    return stored;
  };
  const Stamps made = {{"Twin", "First"}, {"Twin", "Second"}, {"Third", "Third"}};
  // Steps on the Stamp page of the user's stamp N ("{N}"); "%" where the
  // held sheet waits for the cue.
  const std::string deleting = "page 2\ncombo 2089 data {0}\n%click 2406\nanswer ok\n";
  auto editing = [](int stamp) {
    return "page 2\ncombo 2089 data {" + std::to_string(stamp) +
           "}\nclick 2090\nmouse left 2312\nkey ctrl+a\ntype Edited\n%click 1022 1\n";
  };
  const std::string refused = "answer ok\n";  // the message that the list changed
  struct Case {
    const char* what;
    std::string held, other;  // each sheet's steps; the held one's with its answers
    Stamps after;
    bool heldRefused;
  } cases[] = {
      {"a delete of the first twin held over a delete of it", deleting + refused, deleting,
       {{"Twin", "Second"}, {"Third", "Third"}}, true},
      {"an edit of the second twin held over a delete of the first", editing(1) + refused, deleting,
       {{"Twin", "Second"}, {"Third", "Third"}}, true},
      {"an edit of the last stamp held over a delete of the first", editing(2) + refused, deleting,
       {{"Twin", "Second"}, {"Third", "Third"}}, true},
      {"an edit of the first twin held over a delete of it", editing(0) + refused, deleting,
       {{"Twin", "Second"}, {"Third", "Third"}}, true},
      {"a delete of the first twin held over an edit of the second", deleting, editing(1),
       {{"Twin", "Edited"}, {"Third", "Third"}}, false},
      {"a delete of the first twin held over an edit of the last stamp", deleting, editing(2),
       {{"Twin", "Second"}, {"Third", "Edited"}}, false},
      {"a delete of the first twin held over an edit of it", deleting + refused, editing(0),
       {{"Twin", "Edited"}, {"Twin", "Second"}, {"Third", "Third"}}, true},
  };
  auto script = [&](const std::string& name, std::string steps, bool held) {
    for (size_t at; (at = steps.find('{')) != std::string::npos;) {
      const size_t end = steps.find('}', at);
      steps.replace(at, end - at + 1, std::to_string(fixed + std::stoi(steps.substr(at + 1, end - at - 1))));
    }
    steps.replace(steps.find('%'), 1, held ? "await C:\\_zolp\\go\n" : "");
    const std::string path = root() + "/stamps-" + name + ".txt";
    std::ofstream(path) << steps << "ok\n";
    return path;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WritePrivateProfileStringW(u"us", u"StampCount", Wide(std::to_string(fixed)).c_str(), kUserSettings));
    for (const auto& [name, text] : made) {
      const std::string path = root() + "/make-" + text + ".txt";
      std::ofstream(path) << "page 2\nclick 2091\nmouse left 2310\ntype " << name
                          << "\nmouse left 2312\nkey ctrl+a\ntype " << text << "\nclick 1022 1\nok\n";
      const HostRun run = Host({"ui", "Office", "--script", path}, env_);
      ASSERT_EQ(run.code, 0) << run.output;
    }
    ASSERT_EQ(stamps(), made);
    std::remove(cue.c_str());
    StartedHost held({"ui", "Office", "--script", script("held", c.held, true)}, env_);
    ASSERT_TRUE(held.ReadUntil("waiting for")) << held.Finish().output;
    const HostRun other = Host({"ui", "Office", "--script", script("other", c.other, false)}, env_);
    std::ofstream(cue) << "go";
    const HostRun heldRun = held.Finish();
    ASSERT_EQ(other.code, 0) << other.output;
    EXPECT_EQ(heldRun.code, 0) << heldRun.output;
    EXPECT_EQ(heldRun.output.find("The list was changed in another window meanwhile. Nothing was changed") !=
                  std::string::npos,
              c.heldRefused)
        << heldRun.output;
    EXPECT_EQ(stamps(), c.after);
  }
}

}  // namespace
