// Settings files that the lists of three printers of one model name, as an
// office has them, damaged each way a machine leaves one: no right to read
// them (for a program that cannot override file modes), a folder in their
// place, emptied, NUL bytes, cut in half, or nothing left but the file
// dialogs' in-use mark. The files: the model's preset file (Two-Sided's),
// its quality file (Office Documents', where ZOLP Demo saved Black Text) and
// a file of the user's that holds ZOLP Demo's preset U1 and Other Printer's
// O2. `printer list` names each set the sheet cannot use with the command
// that mends it, and a file it cannot read with the cause and what the
// administrator does, naming no command. The command mends each damaged set
// and keeps every whole one; run on a file it cannot read, it changes
// nothing of it, says so and fails. Then each printer's sheet loads what is
// left: the sets kept as they were saved.
#include <filesystem>
#include <fstream>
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
// What the users save first: Black Text, then U1 (with a long comment, so
// that its set is the larger and half the file ends inside it) and O2 in one
// file of the user's, O2's set, saved later, at its top.
const std::pair<const char*, std::string> kFirstSaves[] = {
    {"ZOLP Demo", kSaveBlackText},
    {"ZOLP Demo", kSaveDraftAs + std::string("U1\nclick 1032 2453\ntype ") + std::string(400, 'c') + "\nclick 1032 1\nok\n"},
    {"Other Printer", kSaveDraftAs + std::string("O2\nclick 1032 1\nok\n")},
};

// A section of an INI file's text, from its header to the next one (to the
// end for the last); "(none)" when the text has none.
std::string SectionOf(const std::string& text, const std::string& name) {
  const size_t at = text.find("[" + name + "]\r\n");
  if (at == std::string::npos) return "(none)";
  const size_t end = text.find("\r\n[", at + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

// The lines `printer list` gives of one printer.
std::string ListedLinesOf(const std::string& listing, const std::string& printer) {
  const std::string text = "\n" + listing;
  const size_t at = text.find("\n" + printer + "\n");
  if (at == std::string::npos) return "(not listed)";
  size_t end = at + printer.size() + 2;
  while (end < text.size() && text.compare(end, 2, "  ") == 0) end = text.find('\n', end) + 1;
  return text.substr(at + 1, end - at - 1);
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
  SetFate emptied;         // and what becomes of it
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
     "list 2001 data 120\n",
     "changed dmDuplex 1 -> 2\n",
     ""},
    {"the model's quality file",
     "KQ5CQ01.zsr",
     {{"ZOLP Demo", "quality list 'Office Documents'", kKept, ""},
      {"Other Printer", "quality list 'Office Documents'", kAbsent, ""},
      {"Third P", "quality list 'Office Documents'", kWritten, "holds the printer's set cut short"}},
     "is empty or damaged",
     kWritten,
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
};

const FileDamage kFileDamages[] = {
    {"no right to read them", kNoReadRight, nullptr, false},
    {"a folder in their place", kFolderInPlace, nullptr, false},
    {"emptied", kContent, [](const std::string&) { return std::string(); }, true},
    {"NUL bytes", kContent, [](const std::string& whole) { return std::string(whole.size(), '\0'); }, true},
    {"cut in half", kContent, [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }, false},
    {"the in-use mark only", kContent, [](const std::string&) { return std::string("[ZOLP]\r\nUSED=0\r\n"); }, true},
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
  void KeepStart() {
    std::filesystem::remove_all(start_);
    std::filesystem::copy(root(), start_, std::filesystem::copy_options::recursive);
  }
  void PutBackStart() {
    for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
    std::filesystem::copy(start_, root(), std::filesystem::copy_options::recursive);
  }
  std::string SettingsPath(const DamagedFile& f) { return rootPath(std::string("c/_zolp/") + f.file); }
  // The named command of the first printer `printer list` names run, then
  // the list again, until it passes or names none: each command's exit 0.
  HostRun RepairWhatTheListNames() {
    HostRun list = Host({"printer", "list"}, env_);
    for (int round = 0; list.code != 0 && round < int(std::size(kListedDamagePrinters)); ++round) {
      if (list.output.find("repair it with: ") == std::string::npos) break;
      const HostRun repaired = RunNamedRepair(root(), list.output);
      EXPECT_EQ(repaired.code, 0) << repaired.output;
      list = Host({"printer", "list"}, env_);
    }
    return list;
  }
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
      return unreadable ? kKept : damage.emptied ? f.emptied : s.cut;
    };
    const HostRun list = Host({"printer", "list"}, runAs);
    EXPECT_EQ(list.code, 1) << list.output;
    for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
      const DamagedFile& f = kDamagedFiles[i];
      SCOPED_TRACE(f.name);
      const std::string file = std::string("C:\\_zolp\\") + f.file;
      for (const ListedSet& s : f.sets) {
        // The sets a cut leaves whole are those the case is about.
        if (damage.kind == kContent && !damage.emptied) {
          EXPECT_EQ(SectionOf(left[i], s.printer) == SectionOf(whole[i], s.printer), s.cut == kKept) << s.printer;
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
          EXPECT_NE(lines.find("  damaged:     " + named + " " + (damage.emptied ? f.emptiedWhy : s.cutWhy) +
                               "; repair it with: zolphost printer add '" + s.printer + "'"),
                    std::string::npos)
              << lines;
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
      const HostRun after = RepairWhatTheListNames();
      EXPECT_EQ(after.code, 0) << after.output;
      for (size_t i = 0; i < std::size(kDamagedFiles); ++i) {
        const DamagedFile& f = kDamagedFiles[i];
        const std::string now = ReadTextOf(SettingsPath(f));
        for (const ListedSet& s : f.sets) {
          if (fateOf(f, s) == kKept) {
            EXPECT_EQ(SectionOf(now, s.printer), SectionOf(whole[i], s.printer)) << f.file;
          }
        }
        // A user's file has nothing to write it again from: it stays as the
        // damage left it.
        if (f.emptied == kReset) {
          EXPECT_TRUE(now == left[i]) << f.file;
        }
        EXPECT_FALSE(std::filesystem::exists(SettingsPath(f) + ".repair")) << f.file;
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
  const DamagedFile& f = kDamagedFiles[2];
  const std::string path = SettingsPath(f);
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
        EXPECT_EQ(SectionOf(now, s.printer), SectionOf(whole, s.printer)) << s.printer;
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
        EXPECT_EQ(SectionOf(mended, s.printer), SectionOf(whole, s.printer)) << s.printer;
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
    const std::string now = ReadTextOf(path), demos = SectionOf(now, "ZOLP Demo");
    EXPECT_EQ(SectionOf(now, "Third P"), SectionOf(whole, "Third P"));
    for (const char* saved : {"\r\nzdmCharBlack=1\r\n", "\r\nzdmQualityFuncEnhanceBOLD=1\r\n"}) {
      EXPECT_NE(demos.find(saved), std::string::npos) << saved << demos;
    }
    const HostRun list = Host({"printer", "list"}, env_);
    EXPECT_EQ(list.code, 0) << list.output;
  }
}

}  // namespace
