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

}  // namespace
