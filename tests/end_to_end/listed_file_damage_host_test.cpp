// Settings files that the lists of three printers of one model name, as an
// office has them, damaged each way a machine leaves one: no right to read
// them (for a program that cannot override file modes), a folder in their
// place, emptied, NUL bytes, cut in half, nothing left but the file
// dialogs' in-use mark, or NUL bytes inside one printer's set (the first,
// the middle or the last). The files: the model's preset file (Two-Sided's),
// its quality file (Office Documents', where ZOLP Demo saved Black Text) and
// a file of the user's that holds ZOLP Demo's preset U1 and Other Printer's
// O2. `printer list` names each set the sheet cannot use with the command
// that mends it, and with it the sets after its NUL bytes, which their
// sheets cannot read until it has run; a file it cannot read it names with
// the cause and what the administrator does, naming no command. The command
// mends each damaged set and keeps every whole one, killed at any of its
// writes too; run on a file it cannot read, it changes nothing of it, says
// so and fails. Then each printer's sheet loads what is left: the sets kept
// as they were saved.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "host_run.h"
#include "persistence/system/process_locks.h"
#include "test_root.h"

namespace {

constexpr char kListedDamageIni[] = "c/_zolp/KQ5CE170.ini";
constexpr char kListedDamageSample[] = "samples/KQ5CE1A0.dat";
const char* const kListedDamagePrinters[] = {"ZOLP Demo", "Other Printer", "Third P"};
// The Draft preset saved anew on a printer's Favorites page under NAME.
constexpr char kSaveDraftAs[] = "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype ";
// Office Documents chosen on the Quality page.
constexpr char kPickOfficeDocuments[] = "page 5\nclick 2133\nlist 2134 data 135\n";
// ZOLP Demo's Office Documents saved with Black Text.
const std::string kSaveBlackText = std::string(kPickOfficeDocuments) + "click 2136\nclick 2282\nok\nclick 1033 1\nok\n";
// Other Printer's Office Documents saved with Thicker Bold Text.
const std::string kSaveBoldText = std::string(kPickOfficeDocuments) + "click 2136\nclick 2975\nok\nclick 1033 1\nok\n";
// What the users save first: Black Text, then Other Printer's Office
// Documents (its set, saved later, at the quality file's top, before ZOLP
// Demo's), then U1 (with a long comment, so that its set is the larger and
// half the file ends inside it) and O2 in one file of the user's, O2's set,
// saved later, at its top.
const std::pair<const char*, std::string> kFirstSaves[] = {
    {"ZOLP Demo", kSaveBlackText},
    {"Other Printer", kSaveBoldText},
    {"ZOLP Demo", kSaveDraftAs + std::string("U1\nclick 1032 2453\ntype ") + std::string(400, 'c') + "\nclick 1032 1\nok\n"},
    {"Other Printer", kSaveDraftAs + std::string("O2\nclick 1032 1\nok\n")},
};

// The printers' sets of a file's text in the order they stand.
std::vector<std::string> SetsInOrder(const std::string& text) {
  std::vector<std::pair<size_t, std::string>> at;
  for (const char* printer : kListedDamagePrinters)
    if (const size_t found = text.find(std::string("[") + printer + "]\r\n"); found != std::string::npos)
      at.emplace_back(found, printer);
  std::sort(at.begin(), at.end());
  std::vector<std::string> names;
  for (const auto& a : at) names.push_back(a.second);
  return names;
}

// Where in a file's sets NUL bytes fall.
enum SetPlace { kNoSetPlace = -1, kFirstSet, kMiddleSet, kLastSet };

// The printer whose set stands at `place` of the file.
std::string SetAt(const std::string& whole, SetPlace place) {
  const std::vector<std::string> sets = SetsInOrder(whole);
  if (sets.empty()) return {};
  return sets[place == kFirstSet ? 0 : place == kMiddleSet ? sets.size() / 2 : sets.size() - 1];
}

// Sixteen NUL bytes in place of those in the middle of the set at `place`:
// the sheet reads the file no further.
constexpr size_t kNulBytes = 16;
std::string NulInSet(const std::string& whole, SetPlace place) {
  const std::string set = IniSectionText(whole, SetAt(whole, place));
  std::string left = whole;
  left.replace(whole.find(set) + set.size() / 2, kNulBytes, kNulBytes, '\0');
  return left;
}

// The printers named on a `printer list` line as those whose sheets cannot
// read their sets until its repair has run, sorted.
std::vector<std::string> StoppedOn(const std::string& line) {
  const std::string lead = "; until the repair has run, the sheets of ", tail = " cannot read their sets in the file";
  std::vector<std::string> names;
  const size_t at = line.find(lead);
  if (at == std::string::npos) return names;
  std::string list = line.substr(at + lead.size(), line.find(tail, at) - at - lead.size());
  for (size_t comma; (comma = list.find(", ")) != std::string::npos; list.erase(0, comma + 2))
    names.push_back(list.substr(0, comma));
  names.push_back(list);
  std::sort(names.begin(), names.end());
  return names;
}

// The line of `lines` that holds `text`; empty when none does.
std::string LineWith(const std::string& lines, const std::string& text) {
  const size_t at = lines.find(text);
  if (at == std::string::npos) return {};
  const size_t begin = lines.rfind('\n', at) + 1;
  return lines.substr(begin, lines.find('\n', at) - begin);
}

// What becomes of a printer's set in a damaged file.
enum SetFate {
  kKept,     // whole: not named, kept as it stood
  kWritten,  // damaged: named, written again from the driver's file
  kReset,    // damaged, a user's: named, its entry left without a file
  kAbsent,   // a quality's copy lacking it: not named, the sheet makes it from the driver's file
};

struct ListedSet {
  const char* printer;
  const char* entry;   // the entry of its list that names the file
  SetFate cut;         // what the file cut in half leaves of it
  const char* cutWhy;  // what the list then says of it
};

struct DamagedFile {
  const char* name;
  const char* file;  // in C:\_zolp
  std::vector<ListedSet> sets;
  const char* emptiedWhy;  // what the list says of each set when nothing of the file is left
  SetFate emptied;         // and what becomes of it, and of a set NUL bytes fall in
  const char* nulWhy;      // what the list says of that set
  const char* pick;        // the sheet's steps that pick the entry
  const char* loaded;      // what the sheet's pick of the entry shows when it loads a set (none: no sign)
  const char* demosOwn;    // and of ZOLP Demo's set only as its user saved it (none: no sign)
};

// In the order the sheet's check picks them: a later pick keeps what an
// earlier one set where it sets nothing.
const DamagedFile kDamagedFiles[] = {
    {"a user's file of two printers",
     "user0000.zst",
     {{"ZOLP Demo", "preset 'U1'", kReset, "is cut short"}, {"Other Printer", "preset 'O2'", kKept, ""}},
     "is empty or damaged",
     kReset,
     "is cut short",
     "list 2001 data 126\n",
     "",
     ""},
    {"the model's preset file",
     "KQ5CP02.zsr",
     {{"ZOLP Demo", "preset 'Two-Sided'", kWritten, "is empty or damaged"},
      {"Other Printer", "preset 'Two-Sided'", kWritten, "is cut short"},
      {"Third P", "preset 'Two-Sided'", kKept, ""}},
     "is empty or damaged",
     kWritten,
     "is cut short",
     "list 2001 data 120\n",
     "changed dmDuplex 1 -> 2\n",
     ""},
    {"the model's quality file",
     "KQ5CQ01.zsr",
     {{"ZOLP Demo", "quality list 'Office Documents'", kWritten, "holds the printer's set cut short"},
      {"Other Printer", "quality list 'Office Documents'", kKept, ""},
      {"Third P", "quality list 'Office Documents'", kAbsent, ""}},
     "is empty or damaged",
     kWritten,
     "holds the printer's set cut short",
     kPickOfficeDocuments,
     "changed zdmUseUserMacro 0 -> 1\n",
     "changed zdmCharBlack 0 -> 1\n"},
};
constexpr char kPresetUnusable[] = "This preset cannot be used";

enum DamageKind { kNoReadRight, kFolderInPlace, kContent };

struct FileDamage {
  const char* name;
  DamageKind kind;
  std::string (*left)(const std::string& whole);  // kContent: what is left of a file
  bool emptied;                                    // kContent: nothing of any set left
  SetPlace nulSet = kNoSetPlace;                   // kContent: the one set damaged, by NUL bytes
};

const FileDamage kFileDamages[] = {
    {"no right to read them", kNoReadRight, nullptr, false},
    {"a folder in their place", kFolderInPlace, nullptr, false},
    {"emptied", kContent, [](const std::string&) { return std::string(); }, true},
    {"NUL bytes", kContent, [](const std::string& whole) { return std::string(whole.size(), '\0'); }, true},
    {"cut in half", kContent, [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }, false},
    {"the in-use mark only", kContent, [](const std::string&) { return std::string("[ZOLP]\r\nUSED=0\r\n"); }, true},
    {"NUL bytes in the first set", kContent, [](const std::string& w) { return NulInSet(w, kFirstSet); }, false,
     kFirstSet},
    {"NUL bytes in the middle set", kContent, [](const std::string& w) { return NulInSet(w, kMiddleSet); }, false,
     kMiddleSet},
    {"NUL bytes in the last set", kContent, [](const std::string& w) { return NulInSet(w, kLastSet); }, false,
     kLastSet},
};
// The damages run as shards, each taking every third from its own.
constexpr int kDamageShards = 3;

class ThreeListingPrinters : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters(kListedDamageSample, {std::begin(kListedDamagePrinters), std::end(kListedDamagePrinters)});
    start_ = MakeTemporaryFolder("zolp-listed-damage");
    ASSERT_FALSE(start_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(start_, ec);
    HostPrintersTest::TearDown();
  }
  HostRun Sheet(const std::string& printer, const std::string& steps) {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    return Host({"ui", printer, "--script", script}, env_);
  }
  // The first `count` of the users' first saves.
  void SaveFirst(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const HostRun saved = Sheet(kFirstSaves[i].first, kFirstSaves[i].second);
      ASSERT_EQ(saved.code, 0) << kFirstSaves[i].first << "\n" << saved.output;
    }
  }
  // The machine root kept as it is now under a name, and put back so.
  void KeepStart(const std::string& name = "start") {
    std::filesystem::remove_all(start_ + "/" + name);
    std::filesystem::copy(root(), start_ + "/" + name, std::filesystem::copy_options::recursive);
  }
  void PutBackStart(const std::string& name = "start") {
    for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
    std::filesystem::copy(start_ + "/" + name, root(), std::filesystem::copy_options::recursive);
  }
  std::string SettingsPath(const DamagedFile& f) { return rootPath(std::string("c/_zolp/") + f.file); }
  // The named command of the first printer `printer list` names run, then
  // the list again, until it passes or names none: each command's exit 0.
  // *said, when given: what the commands printed.
  HostRun RepairWhatTheListNames(std::string* said = nullptr) {
    HostRun list = Host({"printer", "list"}, env_);
    for (int round = 0; list.code != 0 && round < int(std::size(kListedDamagePrinters)); ++round) {
      if (list.output.find("repair it with: ") == std::string::npos) break;
      const HostRun repaired = RunNamedRepair(root(), list.output);
      EXPECT_EQ(repaired.code, 0) << repaired.output;
      if (said) *said += repaired.output;
      list = Host({"printer", "list"}, env_);
    }
    return list;
  }
  // The repair `told` names first, run from the root as it stands now and
  // killed after each of its writes in turn: at each moment `check` holds
  // of what is left (false), and the commands `printer list` then names
  // finish the repair (`check` of true). The root is then as it was.
  void RepairKilledAtEachWrite(const std::string& told, const std::function<void(bool)>& check) {
    KeepStart("damaged");
    bool finished = false;
    for (int write = 1; !finished && write < kMostRepairWrites; ++write) {
      SCOPED_TRACE("killed after write " + std::to_string(write));
      PutBackStart("damaged");
      finished = RunNamedRepair(root(), told, "", "ZOLP_KILL_AFTER_WRITES=" + std::to_string(write)).code == 0;
      if (finished) break;
      check(false);
      const HostRun list = RepairWhatTheListNames();
      EXPECT_EQ(list.code, 0) << list.output;
      check(true);
    }
    EXPECT_TRUE(finished);
    PutBackStart("damaged");
  }
  // More than any repair here writes.
  static constexpr int kMostRepairWrites = 40;
  std::string start_;
};

class ListedFileDamage : public ThreeListingPrinters, public ::testing::WithParamInterface<int> {};

// Each damage befalls the three files at once; what becomes of each set is
// the file's.
TEST_P(ListedFileDamage, TheListTellsWhatTheSheetCannotUseAndTheRepairKeepsEveryWholeSet) {
  SaveFirst(std::size(kFirstSaves));
  if (HasFatalFailure()) return;
  std::vector<std::string> whole;
  for (const DamagedFile& f : kDamagedFiles) whole.push_back(ReadTextOf(SettingsPath(f)));
  const std::string ini = ReadTextOf(rootPath(kListedDamageIni));
  const HostRun fresh = Host({"printer", "list"}, env_);
  ASSERT_EQ(fresh.code, 0) << fresh.output;
  KeepStart();
  for (size_t d = GetParam(); d < std::size(kFileDamages); d += kDamageShards) {
    const FileDamage& damage = kFileDamages[d];
    SCOPED_TRACE(damage.name);
    PutBackStart();
    const bool unreadable = damage.kind != kContent;
    std::string runAs = env_;
    if (damage.kind == kNoReadRight) runAs += WithoutFileModeOverride();
    std::vector<std::string> left(std::size(kDamagedFiles));
    for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
      const std::string path = SettingsPath(kDamagedFiles[i]);
      if (damage.kind == kNoReadRight) {
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
      } else if (damage.kind == kFolderInPlace) {
        std::filesystem::rename(path, path + ".aside");
        std::filesystem::create_directory(path);
      } else {
        left[i] = damage.left(whole[i]);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << left[i];
      }
    }
    auto fateOf = [&](const DamagedFile& f, const ListedSet& s) {
      if (unreadable) return kKept;
      if (damage.nulSet != kNoSetPlace)
        return SetAt(whole[&f - kDamagedFiles], damage.nulSet) == s.printer ? f.emptied : kKept;
      return damage.emptied ? f.emptied : s.cut;
    };
    const HostRun list = Host({"printer", "list"}, runAs);
    EXPECT_EQ(list.code, 1) << list.output;
    for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
      const DamagedFile& f = kDamagedFiles[i];
      SCOPED_TRACE(f.name);
      const std::string file = std::string("C:\\_zolp\\") + f.file;
      for (const ListedSet& s : f.sets) {
        // The sets a cut or NUL bytes leave whole are those the case is about.
        if (damage.kind == kContent && !damage.emptied) {
          EXPECT_EQ(IniSectionText(left[i], s.printer) == IniSectionText(whole[i], s.printer), fateOf(f, s) == kKept)
              << s.printer;
        }
        const std::string lines = ListedLinesOf(list.output, s.printer);
        const std::string named = "the settings file " + file + " of its " + s.entry;
        if (unreadable) {
          EXPECT_NE(lines.find("  unreadable:  " + named +
                               (damage.kind == kNoReadRight
                                    ? " cannot be read (Access is denied); make it readable"
                                    : " cannot be read, a folder stands in its place; take away the folder") +
                               " (a repair changes nothing of it)\n"),
                    std::string::npos)
              << lines;
        } else if (fateOf(f, s) == kKept || fateOf(f, s) == kAbsent) {
          EXPECT_EQ(lines.find(file), std::string::npos) << lines;
        } else {
          const std::string why = damage.nulSet != kNoSetPlace ? f.nulWhy : damage.emptied ? f.emptiedWhy : s.cutWhy;
          // Any note stands before the repair, which ends the line.
          const std::string line = LineWith(lines, "  damaged:     " + named + " " + why);
          EXPECT_NE(line.find("; repair it with: zolphost printer add '" + std::string(s.printer) + "'"), std::string::npos)
              << lines;
          // The sets after its NUL bytes, whole, are named on its line, and
          // only there: their sheets read the file no further.
          const std::vector<std::string> order = SetsInOrder(left[i]);
          std::vector<std::string> stopped;
          if (damage.nulSet != kNoSetPlace)
            stopped.assign(std::find(order.begin(), order.end(), s.printer) + 1, order.end());
          std::sort(stopped.begin(), stopped.end());
          EXPECT_EQ(StoppedOn(line), stopped) << line;
        }
      }
    }
    if (unreadable) {
      // No command is named, and the repair run all the same changes nothing
      // of the files nor of the entries that name them, and fails.
      EXPECT_EQ(list.output.find("repair it with"), std::string::npos) << list.output;
      const HostRun repaired = Host(
          {"printer", "add", kListedDamagePrinters[0], "--description", SourcePath(kListedDamageSample), "--replace"},
          runAs);
      EXPECT_NE(repaired.code, 0) << repaired.output;
      for (const DamagedFile& f : kDamagedFiles) {
        EXPECT_NE(repaired.output.find("  not mended:  " + std::string(f.sets[0].entry) + " (C:\\_zolp\\" + f.file +
                                       "): its file " +
                                       (damage.kind == kNoReadRight
                                            ? "cannot be read (Access is denied); make it readable"
                                            : "cannot be read, a folder stands in its place; take away the folder") +
                                       ": nothing of it, nor any entry that names it, was changed\n"),
                  std::string::npos)
            << repaired.output;
      }
      for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
        const std::string path = SettingsPath(kDamagedFiles[i]);
        if (damage.kind == kNoReadRight) {
          chmod(path.c_str(), 0644);
        } else {
          EXPECT_TRUE(std::filesystem::is_directory(path));
          std::filesystem::remove(path);
          std::filesystem::rename(path + ".aside", path);
        }
        EXPECT_TRUE(ReadTextOf(path) == whole[i]) << kDamagedFiles[i].file << ", readable again, is not as it was";
      }
      EXPECT_EQ(ReadTextOf(rootPath(kListedDamageIni)), ini);
      EXPECT_EQ(Host({"printer", "list"}, env_).code, 0);
    } else {
      // Killed at each moment the repair writes: every whole set stays as it
      // was, each entry whose set is whole keeps its file, and the command the
      // list names then leaves no NUL byte in any file. Walked where NUL bytes
      // fall in the first sets, whose first repair, Other Printer's, writes
      // both a model's file and the user's (the other places' first repairs
      // write a model's file alone, as the kill walk of a cut file below does).
      if (damage.nulSet == kFirstSet)
        RepairKilledAtEachWrite(list.output, [&](bool repaired) {
          const std::string listing = ReadTextOf(rootPath(kListedDamageIni));
          for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
            const std::string now = ReadTextOf(SettingsPath(kDamagedFiles[i]));
            if (repaired) {
              EXPECT_EQ(now.find('\0'), std::string::npos) << kDamagedFiles[i].file;
            }
            for (const ListedSet& s : kDamagedFiles[i].sets) {
              if (fateOf(kDamagedFiles[i], s) == kKept) {
                EXPECT_EQ(IniSectionText(now, s.printer), IniSectionText(whole[i], s.printer)) << kDamagedFiles[i].file;
                EXPECT_NE(IniSectionText(listing, s.printer).find(std::string("C:\\_zolp\\") + kDamagedFiles[i].file),
                          std::string::npos)
                    << s.printer;
              }
            }
          }
        });
      std::string said;
      const HostRun after = RepairWhatTheListNames(&said);
      EXPECT_EQ(after.code, 0) << after.output;
      for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
        const DamagedFile& f = kDamagedFiles[i];
        const std::string now = ReadTextOf(SettingsPath(f));
        // A model's file: the repair says it wrote the one damaged set, and
        // only that one.
        if (damage.nulSet != kNoSetPlace && f.emptied == kWritten) {
          const std::string line = LineWith(said, "(C:\\_zolp\\" + std::string(f.file) + "): its file");
          EXPECT_NE(line.find("  written:     "), std::string::npos) << said;
          EXPECT_NE(line.find(": the set of " + SetAt(whole[i], damage.nulSet) + "; every other set in it kept as it stood"),
                    std::string::npos)
              << line;
        }
        for (const ListedSet& s : f.sets) {
          if (fateOf(f, s) == kKept) {
            EXPECT_EQ(IniSectionText(now, s.printer), IniSectionText(whole[i], s.printer)) << f.file;
          }
        }
        // A user's file has nothing to write it again from: it stays as the
        // damage left it, but for a damaged set beside a whole one, which is
        // taken out of it.
        if (f.emptied == kReset) {
          std::string expected = left[i];
          if (std::any_of(f.sets.begin(), f.sets.end(), [&](const ListedSet& s) { return fateOf(f, s) == kKept; }))
            for (const ListedSet& s : f.sets)
              if (const std::string set = IniSectionText(left[i], s.printer); fateOf(f, s) == kReset && set != "(none)")
                expected.erase(expected.find(set), set.size());
          EXPECT_TRUE(now == expected) << f.file;
        }
        EXPECT_FALSE(std::filesystem::exists(SettingsPath(f) + ".repair")) << f.file;
        if (damage.nulSet != kNoSetPlace) {
          EXPECT_EQ(now.find('\0'), std::string::npos) << f.file;
        }
      }
    }
    // What each printer's sheet loads now, each entry picked in turn: a pick
    // that cannot be used is told as it happens, and what the later picks
    // leave shows what each loaded.
    for (const char* printer : kListedDamagePrinters) {
      SCOPED_TRACE(printer);
      std::string steps;
      size_t unusable = 0;
      for (const DamagedFile& f : kDamagedFiles) {
        for (const ListedSet& s : f.sets) {
          if (s.printer != std::string(printer)) continue;
          steps += f.pick;
          if (fateOf(f, s) == kReset) {
            steps += "answer ok\n";
            ++unusable;
          }
        }
      }
      const HostRun picked = Sheet(printer, steps + "ok\n");
      EXPECT_EQ(picked.code, 0) << picked.output;
      size_t told = 0;
      for (size_t at = picked.output.find(kPresetUnusable); at != std::string::npos;
           at = picked.output.find(kPresetUnusable, at + 1))
        ++told;
      EXPECT_EQ(told, unusable) << picked.output;
      for (const DamagedFile& f : kDamagedFiles) {
        for (const ListedSet& s : f.sets) {
          if (s.printer != std::string(printer)) continue;
          if (*f.loaded) {
            EXPECT_NE(picked.output.find(f.loaded), std::string::npos) << f.name << "\n" << picked.output;
          }
          if (*f.demosOwn && s.printer == std::string(kListedDamagePrinters[0])) {
            EXPECT_EQ(picked.output.find(f.demosOwn) != std::string::npos, fateOf(f, s) == kKept)
                << f.name << "\n" << picked.output;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryThirdDamage, ListedFileDamage, ::testing::Range(0, kDamageShards));

// The repair of the quality file cut in half, Third P's set there cut short,
// killed after each of its writes in turn: at every moment ZOLP Demo's set,
// whole, is as it was, with its Black Text, and `printer list` either names
// Third P's set with the command, which then finishes the repair, while the
// file is as the cut left it; or passes, Third P's set written whole.
TEST_F(ThreeListingPrinters, ARepairKilledAtAnyWriteKeepsEveryWholeSet) {
  SaveFirst(1);
  if (HasFatalFailure()) return;
  // The sets as Black Text, saved alone, leaves them: ZOLP Demo's first.
  const struct {
    std::vector<ListedSet> sets;
  } f = {{{"ZOLP Demo", "quality list 'Office Documents'", kKept, ""},
          {"Other Printer", "quality list 'Office Documents'", kAbsent, ""},
          {"Third P", "quality list 'Office Documents'", kWritten, "holds the printer's set cut short"}}};
  const std::string path = SettingsPath(kDamagedFiles[2]);
  const std::string whole = ReadTextOf(path), cut = whole.substr(0, whole.size() / 2);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
  const HostRun told = Host({"printer", "list"}, env_);
  ASSERT_EQ(told.code, 1) << told.output;
  KeepStart();
  bool finished = false;
  for (int write = 1; !finished && write < 40; ++write) {
    SCOPED_TRACE("killed after write " + std::to_string(write));
    PutBackStart();
    finished = RunNamedRepair(root(), told.output, "", "ZOLP_KILL_AFTER_WRITES=" + std::to_string(write)).code == 0;
    const std::string now = ReadTextOf(path);
    for (const ListedSet& s : f.sets) {
      if (s.cut == kKept) {
        EXPECT_EQ(IniSectionText(now, s.printer), IniSectionText(whole, s.printer)) << s.printer;
      }
    }
    const HostRun list = Host({"printer", "list"}, env_);
    if (list.code != 0) {
      EXPECT_TRUE(now == cut) << "a file named damaged that the repair changed";
      for (const ListedSet& s : f.sets) {
        if (s.cut == kWritten) {
          EXPECT_NE(ListedLinesOf(list.output, s.printer).find(std::string(s.cutWhy) + "; repair it with"),
                    std::string::npos)
              << list.output;
        }
      }
      EXPECT_EQ(RepairWhatTheListNames().code, 0);
    }
    // Passed now, or after the command it named: every damaged set whole.
    const std::string mended = ReadTextOf(path);
    for (const ListedSet& s : f.sets) {
      if (s.cut == kWritten) {
        EXPECT_EQ(IniSectionText(mended, s.printer), IniSectionText(whole, s.printer)) << s.printer;
      }
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_FALSE(std::filesystem::exists(path + ".repair"));
}

// Third P's repair of the shared quality file, its set there cut short,
// beside ZOLP Demo's sheet saving Thicker Bold Text into its own set in the
// file: the sheet held before its save, held after it, or started at the
// same moment. Whichever comes first, the file ends with both: ZOLP Demo's
// set with Black Text and Thicker Bold Text, Third P's whole; and the list
// passes. The list, which only reads, waits for no process that holds the
// settings lock: it names the damage at once.
TEST_F(ThreeListingPrinters, ARepairBesideASheetSavingInTheFileLosesNeither) {
  SaveFirst(1);
  if (HasFatalFailure()) return;
  const std::string path = SettingsPath(kDamagedFiles[2]);
  const std::string whole = ReadTextOf(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
  HostRun told;
  {
    SettingsMutexHold held;
    // Ended by `timeout` (exit 124) were it to wait.
    told = Host({"printer", "list"}, env_ + " timeout 60");
  }
  ASSERT_EQ(told.code, 1) << told.output;
  EXPECT_NE(ListedLinesOf(told.output, "Third P").find("holds the printer's set cut short; repair it with"),
            std::string::npos)
      << told.output;
  KeepStart();
  // "%": held before the save, "&": after it.
  const std::string steps = std::string(kPickOfficeDocuments) + "click 2136\nclick 2975\nok\n%click 1033 1\n&ok\n";
  const struct {
    const char* name;
    char held;  // none: started at the same moment as the repair
  } cases[] = {{"held before its save", '%'}, {"held after its save", '&'}, {"started at the same moment", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutBackStart();
    std::string script = steps;
    for (const char at : {'%', '&'}) script.replace(script.find(at), 1, at == c.held ? "await C:\\_zolp\\go\n" : "");
    std::ofstream(root() + "/held.txt", std::ios::trunc) << script;
    StartedHost sheet({"ui", "ZOLP Demo", "--script", root() + "/held.txt"}, env_);
    if (c.held) {
      ASSERT_TRUE(sheet.ReadUntil("waiting for")) << sheet.Finish().output;
    }
    const HostRun repaired = RunNamedRepair(root(), told.output, "Third P");
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    std::ofstream(rootPath("c/_zolp/go")) << "go";
    const HostRun done = sheet.Finish();
    EXPECT_EQ(done.code, 0) << done.output;
    const std::string now = ReadTextOf(path), demos = IniSectionText(now, "ZOLP Demo");
    EXPECT_EQ(IniSectionText(now, "Third P"), IniSectionText(whole, "Third P"));
    for (const char* saved : {"\r\nzdmCharBlack=1\r\n", "\r\nzdmQualityFuncEnhanceBOLD=1\r\n"}) {
      EXPECT_NE(demos.find(saved), std::string::npos) << saved << demos;
    }
    const HostRun list = Host({"printer", "list"}, env_);
    EXPECT_EQ(list.code, 0) << list.output;
  }
}

}  // namespace

// NUL bytes beside whole sets, in each file at once: after the last setting
// of its first set, glued to the header of its last set (no line end
// between), or glued to the header of its first set at the file's top. Each
// set reads whole, but the sheets of the printers whose sets stand after the
// bytes read the file no further. The list names the bytes on the set that
// holds them, with the sets they stop, or, standing in no set, on each set
// they stop, and nothing else; the repair it names takes out the NUL bytes
// alone, every set kept byte for byte, and each sheet loads its own again.
TEST_F(ThreeListingPrinters, NulBytesBesideWholeSetsAreNamedOnTheSetsTheyStopAndTakenOutAlone) {
  SaveFirst(std::size(kFirstSaves));
  if (HasFatalFailure()) return;
  std::vector<std::string> whole;
  for (const DamagedFile& f : kDamagedFiles) whole.push_back(ReadTextOf(SettingsPath(f)));
  KeepStart();
  const struct {
    const char* name;
    SetPlace place;  // the set they follow the settings of, or whose header they are glued to
    bool glued;
  } kPlacements[] = {
      {"after the first set's settings", kFirstSet, false},
      {"glued to the last set's header", kLastSet, true},
      {"glued to the first set's header, the file's top", kFirstSet, true},
  };
  std::string said;
  for (const auto& placement : kPlacements) {
    SCOPED_TRACE(placement.name);
    PutBackStart();
    for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
      std::string left = whole[i];
      const std::string set = IniSectionText(left, SetAt(left, placement.place));
      if (placement.glued) {
        left.insert(left.find(set), kNulBytes, '\0');
      } else {
        // Before the line end that closes the set's last line.
        const size_t end = left.find(set) + set.size();
        const size_t lineEnd = left.rfind('\n', end - 1) - (left[left.rfind('\n', end - 1) - 1] == '\r' ? 1 : 0);
        left.insert(lineEnd, kNulBytes, '\0');
      }
      std::ofstream(SettingsPath(kDamagedFiles[i]), std::ios::binary | std::ios::trunc) << left;
    }
    const HostRun list = Host({"printer", "list"}, env_);
    EXPECT_EQ(list.code, 1) << list.output;
    for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
      const DamagedFile& f = kDamagedFiles[i];
      SCOPED_TRACE(f.name);
      const std::string file = std::string("C:\\_zolp\\") + f.file;
      const std::vector<std::string> sets = SetsInOrder(whole[i]);
      const auto at = std::find(sets.begin(), sets.end(), SetAt(whole[i], placement.place));
      for (const ListedSet& s : f.sets) {
        const std::string lines = ListedLinesOf(list.output, s.printer);
        const auto own = std::find(sets.begin(), sets.end(), s.printer);
        // Named on the set that holds them, or on each they stand before.
        if (placement.glued ? own == sets.end() || own < at : own != at) {
          EXPECT_EQ(lines.find(file), std::string::npos) << lines;
          continue;
        }
        // The sets it stops are named before the repair, which ends the line.
        const std::string line = LineWith(
            lines, "  damaged:     the settings file " + file + " of its " + s.entry +
                       (placement.glued ? " holds the printer's set whole, but NUL bytes before it, in no printer's "
                                          "set, end its sheet's reading of the file; "
                                        : " holds NUL bytes in the printer's set, after its settings; "));
        EXPECT_NE(line.find("; repair it with: zolphost printer add '" + std::string(s.printer) + "'"), std::string::npos)
            << lines;
        std::vector<std::string> stopped;
        if (!placement.glued) stopped.assign(sets.begin() + 1, sets.end());
        std::sort(stopped.begin(), stopped.end());
        EXPECT_EQ(StoppedOn(line), stopped) << line;
      }
    }
    const HostRun after = RepairWhatTheListNames(&said);
    EXPECT_EQ(after.code, 0) << after.output;
    for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
      const std::string now = ReadTextOf(SettingsPath(kDamagedFiles[i]));
      EXPECT_TRUE(now == whole[i]) << kDamagedFiles[i].file << " is not as it was saved";
    }
  }
  EXPECT_NE(said.find("they were taken out, every set in it kept as it stood"), std::string::npos) << said;
  for (const char* printer : kListedDamagePrinters) {
    SCOPED_TRACE(printer);
    std::string steps;
    for (const DamagedFile& f : kDamagedFiles)
      for (const ListedSet& s : f.sets)
        if (s.printer == std::string(printer)) steps += f.pick;
    const HostRun picked = Sheet(printer, steps + "ok\n");
    EXPECT_EQ(picked.code, 0) << picked.output;
    EXPECT_EQ(picked.output.find(kPresetUnusable), std::string::npos) << picked.output;
    for (const DamagedFile& f : kDamagedFiles)
      for (const ListedSet& s : f.sets) {
        if (s.printer != std::string(printer)) continue;
        if (*f.loaded) {
          EXPECT_NE(picked.output.find(f.loaded), std::string::npos) << f.name << "\n" << picked.output;
        }
        if (*f.demosOwn && s.printer == std::string(kListedDamagePrinters[0])) {
          EXPECT_NE(picked.output.find(f.demosOwn), std::string::npos) << f.name << "\n" << picked.output;
        }
      }
  }
}

// Sixteen NUL bytes before ZOLP Demo's set at the head of the quality file
// where it saved Black Text, on a line of their own or glued to its header:
// the sheet's reading of the file stops before the set. Its sheet, opened
// with the quality chosen and with the quality picked on the Quality page,
// says the file is damaged, naming the list of printers, and writes nothing
// into it (no byte changes); the pick prints without Black Text, as it
// reads. NUL bytes that only end the file change nothing and tell nothing.
// In both places the list names the file, and its repair takes out the NUL
// bytes alone and brings Black Text back.
TEST_F(ThreeListingPrinters, ASheetWritesNoSetIntoAFileWhoseReadingStopsBeforeItsSet) {
  const std::string devmode = root() + "/quality.devmode", script = root() + "/steps.txt";
  std::ofstream(script, std::ios::trunc) << kSaveBlackText;
  const HostRun saved = Host({"ui", "ZOLP Demo", "--script", script, "--devmode-out", devmode}, env_);
  ASSERT_EQ(saved.code, 0) << saved.output;
  const std::string path = SettingsPath(kDamagedFiles[2]), whole = ReadTextOf(path);
  ASSERT_EQ(SetsInOrder(whole).front(), "ZOLP Demo") << "its save puts its set at the head";
  constexpr char kStopsEarly[] =
      "This settings file cannot be used: NUL bytes in it end its reading before the settings that follow. Nothing is "
      "written into it until it is mended: zolphost printer list names the command that mends it.";
  constexpr char kBlackText[] = "changed zdmCharBlack 0 -> 1\n";
  const std::string nul(kNulBytes, '\0');
  const struct Case {
    const char* what;
    std::string left;
    bool stops;  // the reading stops before the set
  } cases[] = {
      {"on a line of their own", nul + "\r\n" + whole, true},
      {"glued to its header", nul + whole, true},
      {"ending the file", whole + nul, false},
  };
  auto told = [&](const HostRun& run) {
    size_t count = 0;
    for (size_t at = run.output.find(kStopsEarly); at != std::string::npos; at = run.output.find(kStopsEarly, at + 1))
      ++count;
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.left;
    std::ofstream(script, std::ios::trunc) << (c.stops ? "answer ok\n" : "") << "ok\n";
    const HostRun opened = Host({"ui", "ZOLP Demo", "--script", script, "--devmode", devmode}, env_);
    EXPECT_EQ(opened.code, 0) << opened.output;
    EXPECT_EQ(told(opened), c.stops ? 1u : 0u) << opened.output;
    // The user quality switched on loads the one selected, Office Documents:
    // told then.
    const HostRun picked = Sheet("ZOLP Demo", "page 5\nclick 2133\n" + std::string(c.stops ? "answer ok\n" : "") +
                                                  "list 2134 data 135\nok\n");
    EXPECT_EQ(picked.code, 0) << picked.output;
    EXPECT_EQ(told(picked), c.stops ? 1u : 0u) << picked.output;
    EXPECT_EQ(picked.output.find(kBlackText) != std::string::npos, !c.stops) << picked.output;
    EXPECT_TRUE(ReadTextOf(path) == c.left) << "the file was written";
  }
  // The NUL bytes that stop the reading, on a line of their own or glued to
  // the header, are named on ZOLP Demo, and the command named takes them
  // out alone.
  for (const Case& c : cases) {
    if (!c.stops) continue;
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.left;
    const HostRun list = Host({"printer", "list"}, env_);
    EXPECT_EQ(list.code, 1) << list.output;
    EXPECT_NE(ListedLinesOf(list.output, "ZOLP Demo").find("the settings file C:\\_zolp\\KQ5CQ01.zsr"),
              std::string::npos)
        << list.output;
    const HostRun repaired = RunNamedRepair(root(), list.output, "ZOLP Demo");
    EXPECT_EQ(repaired.code, 0) << repaired.output;
    std::string without = c.left;
    without.erase(0, kNulBytes);
    EXPECT_TRUE(ReadTextOf(path) == without) << "the NUL bytes are not taken out alone";
    const HostRun picked = Sheet("ZOLP Demo", kPickOfficeDocuments + std::string("ok\n"));
    EXPECT_EQ(picked.code, 0) << picked.output;
    EXPECT_NE(picked.output.find(kBlackText), std::string::npos) << picked.output;
  }
  EXPECT_EQ(Host({"printer", "list"}, env_).code, 0);
}

