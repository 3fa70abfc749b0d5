// A printer's preset list lost (its INI section gone) or cut short, beside a
// preset file that is damaged too, as an administrator meets it on a machine
// with two printers of one model: the repair `printer list` names lists the
// presets again, and a file that cannot be read (no right to read it, a
// folder in its place) is never taken for a preset the user deleted: the
// model's entry stays as the model lists it, a user's file is named with
// what to do, the file is left as it is and the repair fails. A model's
// file emptied, cut or filled with NUL bytes is damage: the preset stays
// listed and its set is written again. A file removed or left with the
// in-use mark alone, as the sheet's own delete leaves it, is a delete,
// unless the other printer's list still names the file. Then what each
// printer lists, once the files are whole again.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

constexpr char kLostListIni[] = "c/_zolp/KQ5CE170.ini";
constexpr char kLostListSample[] = "samples/KQ5CE1A0.dat";
constexpr char kDemo[] = "ZOLP Demo";
constexpr char kOther[] = "Other Printer";
// ZOLP Demo's own preset, U1, saved in a file of the user's; then its
// Preset Maintenance deletes Confidential, whose file keeps the other
// printer's set.
constexpr char kUserFile[] = "user0000.zst";
constexpr char kSaveU1AndDeleteConfidential[] =
    "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype U1\nclick 1032 1\n"
    "click 2002\nlist 2139 data 124\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n";
// Other Printer's Preset Maintenance deletes its Handout: no list but ZOLP
// Demo's names its file.
constexpr char kOtherDeletesHandout[] = "click 2002\nlist 2139 data 123\nclick 1007 2140\nanswer ok\nclick 1007 8\nok\n";
// Preset Maintenance's Load of the user's file.
constexpr char kLoadU1[] =
    "click 2002\nclick 1007 2142\nkey ctrl+a\ntype C:\\_zolp\\user0000.zst\nclick 4001 1\nclick 1007 8\nok\n";
constexpr char kInUseMark[] = "[ZOLP]\r\nUSED=0\r\n";

// A preset entry as the INI holds it.
struct LostListEntry {
  std::string path, name, comment;
  bool operator==(const LostListEntry&) const = default;
};

std::string LostListValue(const std::string& section, const std::string& key) {
  const size_t at = section.find("\r\n" + key + "=");
  if (at == std::string::npos) return {};
  const size_t from = at + key.size() + 3;
  return section.substr(from, section.find("\r\n", from) - from);
}

// The printer's preset list in an INI file's text, in order.
std::vector<LostListEntry> LostListPresets(const std::string& text, const std::string& printer) {
  std::vector<LostListEntry> list;
  const size_t at = text.find("[" + printer + "]\r\n");
  if (at == std::string::npos) return list;
  const std::string section = text.substr(at, text.find("\r\n[", at + 1) - at);
  const int count = std::atoi(LostListValue(section, "Count").c_str());
  for (int i = 0; i < count; ++i) {
    const std::string key = "PresetList" + std::to_string(i);
    list.push_back({LostListValue(section, key), LostListValue(section, key + "Name"), LostListValue(section, key + "Comment")});
  }
  return list;
}

// How the list is damaged: ZOLP Demo's section taken out, or its preset
// list cut after the first entry (the other printer's section kept).
struct LostListDamage {
  const char* name;
  std::string (*damaged)(const std::string& ini);
};
std::string LostListDemoSection(const std::string& ini, size_t* from) {
  *from = ini.find(std::string("[") + kDemo + "]\r\n");
  return ini.substr(*from, ini.find("\r\n[", *from + 1) + 2 - *from);
}
const LostListDamage kListDamages[] = {
    {"section lost",
     [](const std::string& ini) {
       size_t from = 0;
       const std::string section = LostListDemoSection(ini, &from);
       return ini.substr(0, from) + ini.substr(from + section.size());
     }},
    {"list cut",
     [](const std::string& ini) {
       size_t from = 0;
       const std::string section = LostListDemoSection(ini, &from);
       return ini.substr(0, ini.find("PresetList1=", from)) + ini.substr(from + section.size());
     }},
};

void WriteLostListFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

enum LostListFileDamage {
  kLostReadRight,
  kFolderForFile,
  kEmptiedFile,
  kCutFile,
  kNulFile,
  kMarkOnlyFile,
  kRemovedFile,
  kUndamaged,
};

// What becomes of the preset.
enum LostListFate {
  kKeptUnread,       // listed as the model lists it, the file left as it was (it cannot be read)
  kUserFileNamed,    // a user's file that cannot be read: not listed, named with what to do
  kSetWrittenAgain,  // listed, its set written again
  kPresetDeleted,    // not listed, its file without ZOLP Demo's set
};

struct LostListCase {
  const char* name;
  int run;           // the cases of one run share its machine root and its repair
  const char* file;  // in C:\_zolp
  LostListFileDamage damage;
  LostListFate fate;
};

// Each case a file of its own within its run, so that a run lays several on
// one machine root; the repair of a run with a file that cannot be read
// fails. No list but ZOLP Demo's names Handout's file (KQ5CP05.zsr); the
// other printer's names the rest, Confidential's (KQ5CP06.zsr) among them,
// which ZOLP Demo's user deleted.
const LostListCase kLostListCases[] = {
    {"a model's file without read right", 0, "KQ5CP02.zsr", kLostReadRight, kKeptUnread},
    {"a folder in a model's file's place", 0, "KQ5CP03.zsr", kFolderForFile, kKeptUnread},
    {"a folder in the user's file's place", 0, kUserFile, kFolderForFile, kUserFileNamed},
    {"a model's file left with the mark, the other printer naming it", 0, "KQ5CP04.zsr", kMarkOnlyFile, kSetWrittenAgain},
    {"a model's file removed, no other list naming it", 0, "KQ5CP05.zsr", kRemovedFile, kPresetDeleted},
    {"a model's file emptied", 1, "KQ5CP02.zsr", kEmptiedFile, kSetWrittenAgain},
    {"a model's file cut in half", 1, "KQ5CP03.zsr", kCutFile, kSetWrittenAgain},
    {"a model's file of NUL bytes", 1, "KQ5CP04.zsr", kNulFile, kSetWrittenAgain},
    {"a model's file left with the mark, no other list naming it", 1, "KQ5CP05.zsr", kMarkOnlyFile, kPresetDeleted},
    {"a preset the user deleted, its file kept for the other printer", 1, "KQ5CP06.zsr", kUndamaged, kPresetDeleted},
    {"a model's file removed, the other printer naming it", 1, "KQ5CP07.zsr", kRemovedFile, kSetWrittenAgain},
};
constexpr int kLostListRuns = 2;

bool RepairFails(LostListFate fate) { return fate == kKeptUnread || fate == kUserFileNamed; }

class LostListBesideDamagedFile : public HostPrintersTest {
 protected:
  HostRun Sheet(const std::string& printer, const std::string& steps, const std::string& runAs) {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    return Host({"ui", printer, "--script", script}, runAs);
  }
  std::string ZolpPath(const std::string& file) { return rootPath("c/_zolp/" + file); }
};

TEST_F(LostListBesideDamagedFile, ListsAgainEveryPresetButThoseTheUserDeleted) {
  InstallPrinters(kLostListSample, {kDemo, kOther});
  ASSERT_EQ(Sheet(kDemo, kSaveU1AndDeleteConfidential, env_).code, 0);
  ASSERT_EQ(Sheet(kOther, kOtherDeletesHandout, env_).code, 0);
  const std::string ini = ReadTextOf(rootPath(kLostListIni));
  const std::vector<LostListEntry> demos = LostListPresets(ini, kDemo), others = LostListPresets(ini, kOther);
  ASSERT_EQ(demos.size(), 7u);
  ASSERT_EQ(demos.back().name, "U1");
  ASSERT_EQ(others.size(), 6u);
  const std::string start = MakeTemporaryFolder("zolp-lost-list");
  ASSERT_FALSE(start.empty());
  std::filesystem::copy(root(), start, std::filesystem::copy_options::recursive);
  // A file's entry as either printer listed it.
  auto entryOf = [&](const std::string& file) {
    for (const std::vector<LostListEntry>* list : {&demos, &others})
      for (const LostListEntry& e : *list)
        if (e.path == "C:\\_zolp\\" + file) return e;
    return LostListEntry{};
  };
  for (const LostListDamage& list : kListDamages) {
    SCOPED_TRACE(list.name);
    for (int run = 0; run < kLostListRuns; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
      std::filesystem::copy(start, root(), std::filesystem::copy_options::recursive);
      std::vector<const LostListCase*> cases;
      for (const LostListCase& c : kLostListCases)
        if (c.run == run) cases.push_back(&c);
      std::string runAs = env_;
      bool fails = false;
      std::vector<std::string> whole;
      for (const LostListCase* c : cases) {
        const std::string path = ZolpPath(c->file);
        whole.push_back(ReadTextOf(path));
        switch (c->damage) {
          case kLostReadRight:
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
            runAs += WithoutFileModeOverride();
            break;
          case kFolderForFile:
            std::filesystem::rename(path, path + ".aside");
            std::filesystem::create_directory(path);
            break;
          case kEmptiedFile: WriteLostListFile(path, ""); break;
          case kCutFile: WriteLostListFile(path, whole.back().substr(0, whole.back().size() / 2)); break;
          case kNulFile: WriteLostListFile(path, std::string(whole.back().size(), '\0')); break;
          case kMarkOnlyFile: WriteLostListFile(path, kInUseMark); break;
          case kRemovedFile: std::filesystem::remove(path); break;
          case kUndamaged: break;
        }
        fails = fails || RepairFails(c->fate);
      }
      WriteLostListFile(rootPath(kLostListIni), list.damaged(ini));
      const HostRun repaired = RunNamedRepair(root(), Host({"printer", "list"}, runAs).output, kDemo, runAs);
      EXPECT_EQ(repaired.code, fails ? 1 : 0) << repaired.output;
      // ZOLP Demo lists every preset but those deleted and the user's that
      // cannot be read, each as before; the other printer's list is as it was.
      std::vector<LostListEntry> listed = demos;
      for (const LostListCase* c : cases)
        if (c->fate == kPresetDeleted || c->fate == kUserFileNamed)
          listed.erase(std::remove(listed.begin(), listed.end(), entryOf(c->file)), listed.end());
      const std::string after = ReadTextOf(rootPath(kLostListIni));
      EXPECT_TRUE(LostListPresets(after, kDemo) == listed) << repaired.output;
      EXPECT_TRUE(LostListPresets(after, kOther) == others);
      for (size_t i = 0; i < cases.size(); ++i) {
        const LostListCase& c = *cases[i];
        SCOPED_TRACE(c.name);
        const std::string path = ZolpPath(c.file);
        const std::string file = "C:\\_zolp\\" + std::string(c.file);
        if (c.fate == kUserFileNamed) {
          EXPECT_NE(repaired.output.find("  not mended:  " + file + ": cannot be read, a folder stands in its place; "
                                         "take away the folder; once it reads, Preset Maintenance's Load lists its "
                                         "preset again\n"),
                    std::string::npos)
              << repaired.output;
        }
        if (c.fate == kPresetDeleted) {
          EXPECT_NE(repaired.output.find("  not listed:  " + file + ": preset '" + entryOf(c.file).name +
                                         "' of the model: its file held no preset of the printer, as after the user "
                                         "deleted it\n"),
                    std::string::npos)
              << repaired.output;
          EXPECT_EQ(ReadTextOf(path).find(std::string("[") + kDemo + "]"), std::string::npos);
        }
        // The files that cannot be read made whole again, as they were.
        if (c.damage == kLostReadRight) chmod(path.c_str(), 0644);
        if (c.damage == kFolderForFile) {
          EXPECT_TRUE(std::filesystem::is_directory(path));
          std::filesystem::remove(path);
          std::filesystem::rename(path + ".aside", path);
        }
        if (RepairFails(c.fate)) {
          EXPECT_TRUE(ReadTextOf(path) == whole[i]) << "a file that could not be read, changed";
        }
      }
      // The damaged sets of the other printer are named with the command
      // that writes them again; after it nothing is named.
      HostRun now = Host({"printer", "list"}, env_);
      if (now.code != 0) {
        EXPECT_EQ(now.output.find("repair it with: zolphost printer add '" + std::string(kDemo) + "'"),
                  std::string::npos)
            << now.output;
        const HostRun otherRepair = RunNamedRepair(root(), now.output, kOther);
        EXPECT_EQ(otherRepair.code, 0) << otherRepair.output;
        now = Host({"printer", "list"}, env_);
      }
      EXPECT_EQ(now.code, 0) << now.output;
      // Each printer lists what it listed after the repair, every file it
      // names whole for its sheet.
      const std::string mended = ReadTextOf(rootPath(kLostListIni));
      EXPECT_TRUE(LostListPresets(mended, kDemo) == listed);
      EXPECT_TRUE(LostListPresets(mended, kOther) == others);
      // The user's preset its file holds, loaded in Preset Maintenance, is
      // listed again.
      if (std::any_of(cases.begin(), cases.end(), [](const LostListCase* c) { return c->fate == kUserFileNamed; })) {
        EXPECT_EQ(Sheet(kDemo, kLoadU1, env_).code, 0);
        EXPECT_TRUE(LostListPresets(ReadTextOf(rootPath(kLostListIni)), kDemo).back() == demos.back());
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(start, ec);
}

// The same office of three printers of one model (ZOLP Demo, Other Printer,
// Third P), each damage of a shared file beside one list or two lost or cut:
// the model's preset file (Two-Sided's), the quality file where ZOLP Demo
// saved Black Text, and a file of the user's holding ZOLP Demo's U1 and
// Other Printer's O2. `printer list` names the repairs; run in its order and
// in reverse they end with the same lists and the same sets, no printer
// losing a model's preset its list lost beside the damage. A file no repair
// can mend (its driver's copy emptied too) keeps its entry under the name
// another printer's list gives it and is named `not mended:`; once the copy
// is back, the repair the list names writes it again.
constexpr char kThirdP[] = "Third P";
const char* const kOrderPrinters[] = {kDemo, kOther, kThirdP};
constexpr char kOrderDriverFolder[] = "c/Windows/System32/spool/drivers/x64/3/";
// Black Text in ZOLP Demo's Office Documents; then U1 (its long comment
// makes its set the larger, so that half the file ends inside it) and O2 in
// one file of the user's, O2's set, saved later, at its top.
const std::pair<const char*, std::string> kOrderSaves[] = {
    {kDemo, "page 5\nclick 2133\nlist 2134 data 135\nclick 2136\nclick 2282\nok\nclick 1033 1\nok\n"},
    {kDemo, "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype U1\nclick 1032 2453\ntype " +
                std::string(400, 'c') + "\nclick 1032 1\nok\n"},
    {kOther, "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype O2\nclick 1032 1\nok\n"},
};
// Two-Sided picked, then Office Documents: what the sheet shows of each.
constexpr char kPickTwoSidedAndOffice[] = "list 2001 data 120\npage 5\nclick 2133\nlist 2134 data 135\nok\n";

enum OrderDamage { kOrderEmptied, kOrderCut, kOrderNul, kOrderMark, kOrderRemoved, kOrderCopyEmptied, kOrderCopyCut };

struct OrderCase {
  const char* name;
  const char* file;  // in C:\_zolp
  OrderDamage damage;
  std::vector<std::pair<const char*, const LostListDamage*>> lists;
  const char* dropped;  // a preset its damaged set takes from ZOLP Demo's list ("": none)
  // The list's first repair killed after each of its writes in turn, then
  // ZOLP Demo's run: it finds its preset whole at every moment.
  bool killed = false;
};

const OrderCase kOrderCases[] = {
    {"the model's file emptied, ZOLP Demo's section lost", "KQ5CP02.zsr", kOrderEmptied, {{kDemo, &kListDamages[0]}}, "",
     true},
    {"the model's file cut, ZOLP Demo's list cut", "KQ5CP02.zsr", kOrderCut, {{kDemo, &kListDamages[1]}}, ""},
    {"the model's file of NUL bytes, two sections lost", "KQ5CP02.zsr", kOrderNul,
     {{kDemo, &kListDamages[0]}, {kOther, &kListDamages[0]}}, ""},
    {"the model's file with the mark only, two lists cut", "KQ5CP02.zsr", kOrderMark,
     {{kDemo, &kListDamages[1]}, {kOther, &kListDamages[1]}}, ""},
    {"the model's file removed, Third P's list naming it, two sections lost", "KQ5CP02.zsr", kOrderRemoved,
     {{kDemo, &kListDamages[0]}, {kOther, &kListDamages[0]}}, ""},
    {"the quality file cut, two sections lost", "KQ5CQ01.zsr", kOrderCut,
     {{kDemo, &kListDamages[0]}, {kOther, &kListDamages[0]}}, ""},
    {"the user's file cut, ZOLP Demo's section lost", kUserFile, kOrderCut, {{kDemo, &kListDamages[0]}}, "U1"},
    {"the model's file and its driver's copy emptied, ZOLP Demo's section lost", "KQ5CP02.zsr", kOrderCopyEmptied,
     {{kDemo, &kListDamages[0]}}, ""},
    {"the quality file and its driver's copy emptied, ZOLP Demo's list cut", "KQ5CQ01.zsr", kOrderCopyEmptied,
     {{kDemo, &kListDamages[1]}}, ""},
    {"the model's file emptied, its driver's copy cut in half, ZOLP Demo's section lost", "KQ5CP02.zsr", kOrderCopyCut,
     {{kDemo, &kListDamages[0]}}, ""},
};

// The quality lists' names of a printer's section, in order.
std::vector<std::string> QualityListNames(const std::string& ini, const std::string& printer) {
  const std::string section = IniSectionText(ini, printer);
  std::vector<std::string> names;
  const int count = std::atoi(LostListValue(section, "QualityCount").c_str());
  for (int i = 0; i < count; ++i) names.push_back(LostListValue(section, "QualityList" + std::to_string(i) + "Name"));
  return names;
}

// The printers `printer list` names a repair for, in its order, each once.
std::vector<std::string> NamedRepairs(const std::string& listing) {
  const std::string lead = "repair it with: zolphost printer add '";
  std::vector<std::string> printers;
  for (size_t at = listing.find(lead); at != std::string::npos; at = listing.find(lead, at + 1)) {
    const size_t from = at + lead.size();
    const std::string name = listing.substr(from, listing.find('\'', from) - from);
    if (std::find(printers.begin(), printers.end(), name) == printers.end()) printers.push_back(name);
  }
  return printers;
}

// What the repairs leave: each printer's lists (paths and names), and each
// printer's set in the three shared files.
struct OrderEnd {
  std::vector<std::vector<LostListEntry>> presets;
  std::vector<std::vector<std::string>> qualities;
  std::vector<std::string> sets;
  bool operator==(const OrderEnd&) const = default;
};

class RepairsInEitherOrder : public LostListBesideDamagedFile {
 protected:
  void SetUp() override {
    LostListBesideDamagedFile::SetUp();
    InstallPrinters(kLostListSample, {std::begin(kOrderPrinters), std::end(kOrderPrinters)});
    for (const auto& [printer, steps] : kOrderSaves) {
      const HostRun saved = Sheet(printer, steps, env_);
      ASSERT_EQ(saved.code, 0) << printer << "\n" << saved.output;
    }
    start_ = MakeTemporaryFolder("zolp-repair-order");
    ASSERT_FALSE(start_.empty());
    Keep("whole");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(start_, ec);
    LostListBesideDamagedFile::TearDown();
  }
  void Keep(const std::string& name) { KeepRootIn(root(), start_ + "/" + name); }
  void PutBack(const std::string& name) { PutRootBackFrom(start_ + "/" + name, root()); }
  // The damage of the case laid on the whole root: the file, then the lists.
  void Damage(const OrderCase& c) {
    const std::string path = ZolpPath(c.file), whole = ReadTextOf(path);
    switch (c.damage) {
      case kOrderEmptied: WriteLostListFile(path, ""); break;
      case kOrderCut: WriteLostListFile(path, whole.substr(0, whole.size() / 2)); break;
      case kOrderNul: WriteLostListFile(path, std::string(whole.size(), '\0')); break;
      case kOrderMark: WriteLostListFile(path, kInUseMark); break;
      case kOrderRemoved: std::filesystem::remove(path); break;
      case kOrderCopyEmptied:
        WriteLostListFile(path, "");
        WriteLostListFile(DriverCopy(c.file), "");
        break;
      case kOrderCopyCut: {
        WriteLostListFile(path, "");
        const std::string copy = ReadTextOf(DriverCopy(c.file));
        WriteLostListFile(DriverCopy(c.file), copy.substr(0, copy.size() / 2));
        break;
      }
    }
    std::string ini = ReadTextOf(rootPath(kLostListIni));
    for (const auto& [printer, list] : c.lists) ini = DamageOf(ini, printer, *list);
    WriteLostListFile(rootPath(kLostListIni), ini);
  }
  // The list damage of one printer's section.
  static std::string DamageOf(const std::string& ini, const std::string& printer, const LostListDamage& list) {
    const std::string section = IniSectionText(ini, printer);
    const size_t from = ini.find(section);
    const std::string rest = ini.substr(from + section.size());
    if (&list == &kListDamages[0]) return ini.substr(0, from) + rest;
    return ini.substr(0, ini.find("PresetList1=", from)) + rest;
  }
  std::string DriverCopy(const std::string& file) {
    const std::string base = file.substr(0, file.size() - 3);
    return rootPath(std::string(kOrderDriverFolder) + base + (file.find("CP") != std::string::npos ? "zsd" : "zsq"));
  }
  OrderEnd End() {
    OrderEnd end;
    const std::string ini = ReadTextOf(rootPath(kLostListIni));
    for (const char* printer : kOrderPrinters) {
      end.presets.push_back(LostListPresets(ini, printer));
      end.qualities.push_back(QualityListNames(ini, printer));
      for (const char* file : {"KQ5CP02.zsr", "KQ5CQ01.zsr", kUserFile})
        end.sets.push_back(IniSectionText(ReadTextOf(ZolpPath(file)), printer));
    }
    return end;
  }
  // Each repair of `printers` run as `listing` names it; what they said.
  std::string RunRepairs(const std::string& listing, const std::vector<std::string>& printers, bool mended) {
    std::string said;
    for (const std::string& printer : printers) {
      const HostRun repaired = RunNamedRepair(root(), listing, printer);
      EXPECT_EQ(repaired.code, mended ? 0 : 1) << printer << "\n" << repaired.output;
      said += repaired.output;
    }
    return said;
  }
  // The first repair `listing` names killed after each of its writes in
  // turn, from the damaged root: at every moment the file is as the damage
  // left it or holds ZOLP Demo's set, and ZOLP Demo's repair then lists
  // Two-Sided. The root is then put back as it was.
  void RepairKilledAtEachWrite(const OrderCase& c, const std::string& listing) {
    Keep("repaired");
    const std::string first = NamedRepairs(listing).front();
    bool finished = false;
    for (int write = 1; !finished && write < 40; ++write) {
      SCOPED_TRACE(first + " killed after write " + std::to_string(write));
      PutBack("damaged");
      finished = RunNamedRepair(root(), listing, first, "ZOLP_KILL_AFTER_WRITES=" + std::to_string(write)).code == 0;
      const std::string file = ReadTextOf(ZolpPath(c.file));
      EXPECT_TRUE(file.empty() || IniSectionText(file, kDemo) != "(none)") << file;
      const HostRun repaired = RunNamedRepair(root(), listing, kDemo);
      EXPECT_EQ(repaired.code, 0) << repaired.output;
      const std::vector<LostListEntry> now = LostListPresets(ReadTextOf(rootPath(kLostListIni)), kDemo);
      EXPECT_TRUE(std::find_if(now.begin(), now.end(), [](const LostListEntry& e) { return e.name == "Two-Sided"; }) !=
                  now.end())
          << repaired.output;
    }
    EXPECT_TRUE(finished);
    PutBack("repaired");
  }
  std::string start_;
};

TEST_F(RepairsInEitherOrder, EndWithTheSameListsAndSetsAndNoPresetLost) {
  const std::string wholeIni = ReadTextOf(rootPath(kLostListIni));
  const OrderEnd whole = End();
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    PutBack("whole");
    const std::string wholeFile = ReadTextOf(ZolpPath(c.file));
    Damage(c);
    const std::string damagedFile = ReadTextOf(ZolpPath(c.file));
    Keep("damaged");
    const HostRun listed = Host({"printer", "list"}, env_);
    EXPECT_EQ(listed.code, 1) << listed.output;
    std::vector<std::string> order = NamedRepairs(listed.output);
    for (const auto& [printer, list] : c.lists)
      EXPECT_NE(std::find(order.begin(), order.end(), printer), order.end()) << listed.output;
    const bool mended = c.damage != kOrderCopyEmptied && c.damage != kOrderCopyCut;
    const std::string said = RunRepairs(listed.output, order, mended);
    const OrderEnd forward = End();
    PutBack("damaged");
    std::reverse(order.begin(), order.end());
    const std::string saidReversed = RunRepairs(listed.output, order, mended);
    EXPECT_TRUE(End() == forward) << said << "\n----- in reverse:\n" << saidReversed;
    // Every printer lists what it listed before the damage, but a user's
    // preset whose set the damage took; no entry is made up.
    for (size_t p = 0; p < std::size(kOrderPrinters); ++p) {
      SCOPED_TRACE(kOrderPrinters[p]);
      std::vector<LostListEntry> expected = whole.presets[p];
      if (p == 0 && *c.dropped)
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](const LostListEntry& e) { return e.name == c.dropped; }),
                       expected.end());
      EXPECT_TRUE(forward.presets[p] == expected) << said;
      EXPECT_EQ(forward.qualities[p], whole.qualities[p]) << said;
    }
    EXPECT_EQ(said.find("NoName"), std::string::npos) << said;
    if (!mended) {
      // Nothing written from the emptied or cut copy: the file is as the damage
      // left it, named; the copy put back, the repair named writes it again.
      const std::string entry = LostListValue(IniSectionText(wholeIni, kOther), c.file[4] == 'P' ? "PresetList1Name"
                                                                                                : "QualityList0Name");
      EXPECT_NE(said.find("  not mended:  " + std::string(c.file[4] == 'P' ? "preset '" : "quality list '") + entry +
                          "' (C:\\_zolp\\" + c.file + "): its file is empty or damaged, and the driver's copy"),
                std::string::npos)
          << said;
      EXPECT_EQ(ReadTextOf(ZolpPath(c.file)), damagedFile);
      const HostRun unmendable = Host({"printer", "list"}, env_);
      EXPECT_EQ(unmendable.code, 1) << unmendable.output;
      EXPECT_EQ(unmendable.output.find("repair it with"), std::string::npos) << unmendable.output;
      std::filesystem::copy_file(SourcePath(std::string("samples/") + DriverCopy(c.file).substr(
                                                                          DriverCopy(c.file).rfind('/') + 1)),
                                 DriverCopy(c.file), std::filesystem::copy_options::overwrite_existing);
      const HostRun told = Host({"printer", "list"}, env_);
      RunRepairs(told.output, NamedRepairs(told.output), true);
      for (const char* printer : kOrderPrinters)
        EXPECT_NE(IniSectionText(ReadTextOf(ZolpPath(c.file)), printer), "(none)") << printer;
    }
    const HostRun after = Host({"printer", "list"}, env_);
    EXPECT_EQ(after.code, 0) << after.output;
    if (c.killed) RepairKilledAtEachWrite(c, listed.output);
    // The picks of each printer whose list was damaged: Two-Sided on both
    // sides; ZOLP Demo's Office Documents with Black Text where the damage
    // left its set whole.
    for (const auto& [printer, list] : c.lists) {
      const std::string devmode = root() + "/picked.devmode";
      std::ofstream(root() + "/steps.txt", std::ios::trunc) << kPickTwoSidedAndOffice;
      const HostRun picked = Host({"ui", printer, "--script", root() + "/steps.txt", "--devmode-out", devmode}, env_);
      EXPECT_EQ(picked.code, 0) << printer << "\n" << picked.output;
      EXPECT_NE(picked.output.find("changed dmDuplex 1 -> 2"), std::string::npos) << printer << "\n" << picked.output;
      if (printer != std::string(kDemo)) continue;
      const std::string header = PrintedJobHeader(printer, ReadTextOf(devmode));
      const bool blackText = c.file != std::string("KQ5CQ01.zsr") ||
                             IniSectionText(damagedFile, kDemo) == IniSectionText(wholeFile, kDemo);
      EXPECT_NE(header.find(blackText ? "@PJL SET BLACKTEXT=ON\r\n" : "@PJL SET BLACKTEXT=OFF\r\n"), std::string::npos)
          << header;
      EXPECT_NE(header.find("@PJL SET DUPLEX=ON\r\n"), std::string::npos) << header;
    }
  }
}

}  // namespace
