// A settings file that the lists of three printers of one model name, as an
// office has them, damaged each way a machine leaves one: no right to read it
// (for a program that cannot override file modes), a folder in its place,
// emptied, NUL bytes, cut in half, or nothing left but the file dialogs'
// in-use mark. The files: the model's preset file (Two-Sided's), its quality
// file (Office Documents', where ZOLP Demo saved Black Text) and a file of
// the user's that holds ZOLP Demo's preset U1 and Other Printer's O2.
// `printer list` names each set the sheet cannot use with the command that
// mends it, and a file it cannot read with the cause and what the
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
#include "test_root.h"

namespace {

constexpr char kListedDamageIni[] = "c/_zolp/KQ5CE170.ini";
constexpr char kListedDamageSample[] = "samples/KQ5CE1A0.dat";
const char* const kListedDamagePrinters[] = {"ZOLP Demo", "Other Printer", "Third P"};
// The Draft preset saved anew on a printer's Favorites page under NAME.
constexpr char kSaveDraftAs[] = "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype ";
// Office Documents chosen on the Quality page.
constexpr char kPickOfficeDocuments[] = "page 5\nclick 2133\nlist 2134 data 135\n";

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

// What becomes of a printer's set in the damaged file.
enum SetFate {
  kKept,     // whole: not named, kept as it stood
  kWritten,  // damaged: named, written again from the driver's file
  kReset,    // damaged, a user's: named, its entry left without a file
  kAbsent,   // a quality's copy lacking it: not named, the sheet makes it from the driver's file
};

struct ListedSet {
  const char* printer;
  const char* entry;  // the entry of its list that names the file
  SetFate cut;        // what the file cut in half leaves of it
  const char* cutWhy; // what the list then says of it
};

struct DamagedFile {
  const char* name;
  const char* file;  // in C:\_zolp
  std::vector<std::pair<const char*, std::string>> saves;  // what the printers' users saved first
  std::vector<ListedSet> sets;
  const char* emptiedWhy;  // what the list says of each set when nothing of the file is left
  SetFate emptied;         // and what becomes of it
  std::string pick;        // the sheet's steps that pick the entry
  const char* loaded;      // what the sheet shows when the pick loads a set
  const char* demosOwn;    // and of ZOLP Demo's set only as its user saved it (empty: none)
};

const DamagedFile kDamagedFiles[] = {
    {"the model's preset file",
     "KQ5CP02.zsr",
     {},
     {{"ZOLP Demo", "preset 'Two-Sided'", kWritten, "is empty or damaged"},
      {"Other Printer", "preset 'Two-Sided'", kWritten, "is cut short"},
      {"Third P", "preset 'Two-Sided'", kKept, ""}},
     "is empty or damaged",
     kWritten,
     "list 2001 data 120\n",
     "changed zdmPresetNo 0 -> 1\n",
     ""},
    {"the model's quality file",
     "KQ5CQ01.zsr",
     {{"ZOLP Demo", std::string(kPickOfficeDocuments) + "click 2136\nclick 2282\nok\nclick 1033 1\nok\n"}},
     {{"ZOLP Demo", "quality list 'Office Documents'", kKept, ""},
      {"Other Printer", "quality list 'Office Documents'", kAbsent, ""},
      {"Third P", "quality list 'Office Documents'", kWritten, "holds the printer's set cut short"}},
     "is empty or damaged",
     kWritten,
     kPickOfficeDocuments,
     "changed zdmUseUserMacro 0 -> 1\n",
     "changed zdmCharBlack 0 -> 1\n"},
    // U1 with a long comment: its set is the larger, and half the file ends
    // inside it, O2's (saved later, at the top) whole.
    {"a user's file of two printers",
     "user0000.zst",
     {{"ZOLP Demo", kSaveDraftAs + std::string("U1\nclick 1032 2453\ntype ") + std::string(400, 'c') + "\nclick 1032 1\nok\n"},
      {"Other Printer", kSaveDraftAs + std::string("O2\nclick 1032 1\nok\n")}},
     {{"ZOLP Demo", "preset 'U1'", kReset, "is cut short"}, {"Other Printer", "preset 'O2'", kKept, ""}},
     "is empty or damaged",
     kReset,
     "list 2001 data 126\n",
     "changed zdmPresetNo 0 -> 7\n",
     ""},
};

enum DamageKind { kNoReadRight, kFolderInPlace, kContent };

struct FileDamage {
  const char* name;
  DamageKind kind;
  std::string (*left)(const std::string& whole);  // kContent: what is left of the file
  bool emptied;                                    // kContent: nothing of any set left
};

const FileDamage kFileDamages[] = {
    {"no right to read it", kNoReadRight, nullptr, false},
    {"a folder in its place", kFolderInPlace, nullptr, false},
    {"emptied", kContent, [](const std::string&) { return std::string(); }, true},
    {"NUL bytes", kContent, [](const std::string& whole) { return std::string(whole.size(), '\0'); }, true},
    {"cut in half", kContent, [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }, false},
    {"the in-use mark only", kContent, [](const std::string&) { return std::string("[ZOLP]\r\nUSED=0\r\n"); }, true},
};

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
  void KeepStart() { std::filesystem::copy(root(), start_, std::filesystem::copy_options::recursive); }
  void PutBackStart() {
    for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
    std::filesystem::copy(start_, root(), std::filesystem::copy_options::recursive);
  }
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
  // The printers' users save what the file's case needs.
  void SaveFirst(const DamagedFile& f) {
    for (const auto& [printer, steps] : f.saves) {
      const HostRun saved = Sheet(printer, steps);
      ASSERT_EQ(saved.code, 0) << printer << "\n" << saved.output;
    }
  }
  std::string start_;
};

class ListedFileDamage : public ThreeListingPrinters, public ::testing::WithParamInterface<int> {};

TEST_P(ListedFileDamage, TheListTellsWhatTheSheetCannotUseAndTheRepairKeepsEveryWholeSet) {
  const DamagedFile& f = kDamagedFiles[GetParam()];
  SaveFirst(f);
  if (HasFatalFailure()) return;
  const std::string path = rootPath(std::string("c/_zolp/") + f.file), file = std::string("C:\\_zolp\\") + f.file;
  const std::string whole = ReadTextOf(path), ini = ReadTextOf(rootPath(kListedDamageIni));
  ASSERT_FALSE(whole.empty());
  HostRun fresh = Host({"printer", "list"}, env_);
  ASSERT_EQ(fresh.code, 0) << fresh.output;
  KeepStart();
  for (const FileDamage& damage : kFileDamages) {
    SCOPED_TRACE(std::string(f.name) + ", " + damage.name);
    PutBackStart();
    const std::string aside = rootPath("aside");
    std::string left;
    std::string runAs = env_;
    if (damage.kind == kNoReadRight) {
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
      runAs += WithoutFileModeOverride();
    } else if (damage.kind == kFolderInPlace) {
      std::filesystem::rename(path, aside);
      std::filesystem::create_directory(path);
    } else {
      left = damage.left(whole);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << left;
    }
    const bool unreadable = damage.kind != kContent;
    // What becomes of each set, and what the list says of it.
    auto fateOf = [&](const ListedSet& s) { return unreadable ? kKept : damage.emptied ? f.emptied : s.cut; };
    auto whyOf = [&](const ListedSet& s) { return std::string(damage.emptied ? f.emptiedWhy : s.cutWhy); };
    if (damage.kind == kContent && !damage.emptied) {
      for (const ListedSet& s : f.sets) {
        EXPECT_EQ(SectionOf(left, s.printer) == SectionOf(whole, s.printer), s.cut == kKept)
            << s.printer << ": the cut does not leave the sets the case is about";
      }
    }

    const HostRun list = Host({"printer", "list"}, runAs);
    EXPECT_EQ(list.code, 1) << list.output;
    for (const ListedSet& s : f.sets) {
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
      } else if (fateOf(s) == kKept || fateOf(s) == kAbsent) {
        EXPECT_EQ(lines.find(file), std::string::npos) << lines;
      } else {
        EXPECT_NE(lines.find("  damaged:     " + named + " " + whyOf(s) + "; repair it with: zolphost printer add '" +
                             s.printer + "'"),
                  std::string::npos)
            << lines;
      }
    }
    if (unreadable) {
      // No command is named, and the repair run all the same changes nothing
      // of the file nor of the entries that name it, and fails.
      EXPECT_EQ(list.output.find("repair it with"), std::string::npos) << list.output;
      const HostRun repaired = Host({"printer", "add", f.sets[0].printer, "--description",
                                     SourcePath(kListedDamageSample), "--replace"},
                                    runAs);
      EXPECT_NE(repaired.code, 0) << repaired.output;
      EXPECT_NE(repaired.output.find("  not mended:  " + std::string(f.sets[0].entry) + " (" + file + "): its file " +
                                     (damage.kind == kNoReadRight ? "cannot be read (Access is denied); make it readable"
                                                                  : "cannot be read, a folder stands in its place; "
                                                                    "take away the folder") +
                                     ": nothing of it, nor any entry that names it, was changed\n"),
                std::string::npos)
          << repaired.output;
      if (damage.kind == kNoReadRight) {
        chmod(path.c_str(), 0644);
      } else {
        EXPECT_TRUE(std::filesystem::is_directory(path));
        std::filesystem::remove(path);
        std::filesystem::rename(aside, path);
      }
      EXPECT_TRUE(ReadTextOf(path) == whole) << "the file, readable again, is not as it was";
      EXPECT_EQ(ReadTextOf(rootPath(kListedDamageIni)), ini);
      EXPECT_EQ(Host({"printer", "list"}, env_).code, 0);
    } else {
      const HostRun after = RepairWhatTheListNames();
      EXPECT_EQ(after.code, 0) << after.output;
      const std::string now = ReadTextOf(path);
      for (const ListedSet& s : f.sets) {
        if (fateOf(s) == kKept) {
          EXPECT_EQ(SectionOf(now, s.printer), SectionOf(whole, s.printer)) << s.printer;
        }
      }
      // A user's file has nothing to write it again from: it stays as the
      // damage left it.
      if (f.emptied == kReset) {
        EXPECT_TRUE(now == left);
      }
      EXPECT_FALSE(std::filesystem::exists(path + ".repair"));
    }
    // What each printer's sheet loads now.
    for (const ListedSet& s : f.sets) {
      const bool reset = fateOf(s) == kReset;
      const HostRun picked = Sheet(s.printer, f.pick + (reset ? "answer ok\n" : "") + "ok\n");
      EXPECT_EQ(picked.code, 0) << s.printer << "\n" << picked.output;
      if (reset) {
        EXPECT_NE(picked.output.find("This preset cannot be used: its settings file is missing."), std::string::npos)
            << s.printer << "\n" << picked.output;
        EXPECT_EQ(picked.output.find(f.loaded), std::string::npos) << s.printer << "\n" << picked.output;
      } else {
        EXPECT_NE(picked.output.find(f.loaded), std::string::npos) << s.printer << "\n" << picked.output;
      }
      if (*f.demosOwn && s.printer == std::string(kListedDamagePrinters[0])) {
        EXPECT_EQ(picked.output.find(f.demosOwn) != std::string::npos, fateOf(s) == kKept) << picked.output;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachFile, ListedFileDamage, ::testing::Range(0, int(std::size(kDamagedFiles))));

// The repair of a model's file cut in half, killed after each of its writes
// in turn: at every moment each set the cut left whole is as it was, and
// `printer list` either names the damaged sets with the command, which then
// finishes the repair, while the file is as the cut left it; or passes, with
// every damaged set written whole.
TEST_F(ThreeListingPrinters, ARepairKilledAtAnyWriteKeepsEveryWholeSet) {
  for (const DamagedFile& f : kDamagedFiles) {
    if (f.emptied != kWritten) continue;
    SCOPED_TRACE(f.name);
    SaveFirst(f);
    if (HasFatalFailure()) return;
    const std::string path = rootPath(std::string("c/_zolp/") + f.file);
    const std::string whole = ReadTextOf(path), cut = whole.substr(0, whole.size() / 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
    const HostRun told = Host({"printer", "list"}, env_);
    ASSERT_EQ(told.code, 1) << told.output;
    std::filesystem::remove_all(start_);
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
}

// Third P's repair of the shared quality file, its set there cut short,
// beside ZOLP Demo's sheet saving Thicker Bold Text into its own set in the
// file: the sheet held before its save, held after it, or started at the
// same moment. Whichever comes first, the file ends with both: ZOLP Demo's
// set with Black Text and Thicker Bold Text, Third P's whole; and the list
// passes.
TEST_F(ThreeListingPrinters, ARepairBesideASheetSavingInTheFileLosesNeither) {
  const DamagedFile& quality = kDamagedFiles[1];
  SaveFirst(quality);
  if (HasFatalFailure()) return;
  const std::string path = rootPath(std::string("c/_zolp/") + quality.file);
  const std::string whole = ReadTextOf(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
  const HostRun told = Host({"printer", "list"}, env_);
  ASSERT_EQ(told.code, 1) << told.output;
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
    for (const char* saved : {"\r\nzdmCharBlack=1\r\n", "\r\nzdmQualityFuncEnhanceBOLD=1\r\n"})
      EXPECT_NE(demos.find(saved), std::string::npos) << saved << demos;
    const HostRun list = Host({"printer", "list"}, env_);
    EXPECT_EQ(list.code, 0) << list.output;
  }
}

}  // namespace
