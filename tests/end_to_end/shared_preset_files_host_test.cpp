// A machine of three printers of one model, as an office has them: the
// model's preset files hold a section for each printer, and one file of the
// user's holds the presets of two. A preset deleted in Preset Maintenance on
// one printer goes from that printer's part of its file only, and no other
// file changes by a byte; it stays deleted through the repairs `printer
// list` names after a lost section or a cut list, and through an upgrade,
// while the other printers keep their own presets and sections.
#include <windows.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

constexpr char kModelUserSettings[] = "c/_zolp/KQ5CE170.ini";
constexpr char kDemo[] = "ZOLP Demo";
constexpr char kOther[] = "Other Printer";

class SharedPresetFiles : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("samples/KQ5CE1A0.dat", {kDemo, kOther, "Third P"});
    // The Draft preset saved anew on each printer's Favorites page, as a
    // person saves it: both land in the first file of the user's, each
    // printer's in its own section.
    SaveDraftAs(kDemo, "KeepPreset");
    SaveDraftAs(kOther, "O1");
  }
  HostRun Sheet(const std::string& printer, const std::string& steps) {
    const std::string script = root() + "/steps.txt";
    std::ofstream(script, std::ios::trunc) << steps;
    return Host({"ui", printer, "--script", script}, env_);
  }
  void SaveDraftAs(const std::string& printer, const std::string& name) {
    const HostRun saved = Sheet(printer, "list 2001 data 122\nclick 2003\nclick 11111\nclick 1032 2452\nkey ctrl+a\ntype " +
                                             name + "\nclick 1032 1\nok\n");
    ASSERT_EQ(saved.code, 0) << printer << " " << name << "\n"
                             << saved.output;
  }
  // The printer's section of an INI file's text, its header line first.
  static std::string Section(const std::string& text, const std::string& printer) {
    const size_t at = text.find("[" + printer + "]\r\n");
    if (at == std::string::npos) return {};
    std::string own = text.substr(at, text.find("\r\n[", at + 1) - at);
    while (!own.empty() && (own.back() == '\n' || own.back() == '\r')) own.pop_back();
    return own;
  }
  // The printer's preset list, "name: file" for each entry within the count.
  std::vector<std::string> Presets(const std::string& printer) {
    const std::string own = Section(ReadTextOf(rootPath(kModelUserSettings)), printer);
    auto value = [&](const std::string& key) -> std::string {
      const size_t at = own.find("\r\n" + key + "=");
      if (at == std::string::npos) return "(none)";
      const size_t from = at + key.size() + 3;
      return own.substr(from, own.find("\r\n", from) - from);
    };
    std::vector<std::string> presets;
    for (int i = 0, n = std::atoi(value("Count").c_str()); i < n; ++i) {
      const std::string key = "PresetList" + std::to_string(i);
      presets.push_back(value(key + "Name") + ": " + value(key));
    }
    return presets;
  }
  // Each file of the settings folder and its bytes.
  std::map<std::string, std::string> SettingsFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rootPath("c/_zolp")))
      if (entry.is_regular_file()) files[entry.path().lexically_relative(rootPath("c/_zolp")).string()] = ReadTextOf(entry.path().string());
    return files;
  }
  // Runs the command `printer list` names for the printer, as a person would
  // type it.
  HostRun RepairNamed(const std::string& printer) {
    return RunNamedRepair(root(), Host({"printer", "list"}, env_).output, printer);
  }
  // The user-settings INI with the printer's section taken out, or its last
  // preset's entry cut off (its count left as it was).
  void LoseSection(const std::string& printer) {
    std::string text = ReadTextOf(rootPath(kModelUserSettings));
    const std::string own = Section(text, printer);
    ASSERT_FALSE(own.empty());
    text.erase(text.find(own), own.size() + 2);
    std::ofstream(rootPath(kModelUserSettings), std::ios::binary | std::ios::trunc) << text;
  }
  void CutList(const std::string& printer) {
    std::string text = ReadTextOf(rootPath(kModelUserSettings));
    const std::string own = Section(text, printer);
    const size_t count = own.find("\r\nCount=");
    ASSERT_NE(count, std::string::npos);
    const std::string last = "\r\nPresetList" + std::to_string(std::atoi(own.c_str() + count + 8) - 1);
    std::string cut = own;
    for (size_t at; (at = cut.find(last)) != std::string::npos;) cut.erase(at, cut.find("\r\n", at + 2) - at);
    text.replace(text.find(own), own.size(), cut);
    std::ofstream(rootPath(kModelUserSettings), std::ios::binary | std::ios::trunc) << text;
  }
};

// On ZOLP Demo, a preset of the model (its file every printer's), the
// user's preset whose file holds Other Printer's too, and a preset of the
// user's alone in its file, which an earlier build's delete left with its
// in-use mark, each deleted in Preset Maintenance; then ZOLP Demo's section lost,
// its list cut, or an upgrade and its list cut, each followed by the repair
// `printer list` names. The delete writes only the deleted preset's file:
// ZOLP Demo's set goes from it, the other printers' stay, and the file goes
// when no list names it and nothing but the mark is left. No repair lists
// the deleted preset again, nor puts ZOLP Demo's set back in the file; Other
// Printer's list and sections are as they were.
TEST_F(SharedPresetFiles, APresetDeletedOnOnePrinterStaysDeletedThroughRepairsAndAnUpgrade) {
  SaveDraftAs(kDemo, "Alone");
  const std::vector<std::string> demo = Presets(kDemo), other = Presets(kOther);
  ASSERT_EQ(demo.size(), 9u);
  ASSERT_EQ(demo[7], "KeepPreset: C:\\_zolp\\user0000.zst");
  ASSERT_EQ(demo[8], "Alone: C:\\_zolp\\user0001.zst");
  ASSERT_EQ(other.back(), "O1: C:\\_zolp\\user0000.zst");
  const std::string start = MakeTemporaryFolder("zolp-shared-presets");
  ASSERT_FALSE(start.empty());
  std::filesystem::copy(root(), start, std::filesystem::copy_options::recursive);
  enum Damage { kLostSection,
                kCutList,
                kUpgradeThenCutList };
  const char* const damageNames[] = {"section lost", "list cut", "upgrade, list cut"};
  struct Case {
    const char* name;
    int item;          // its item in Preset Maintenance
    const char* file;  // in C:\_zolp
    bool marked;       // its file given the in-use mark first, as an earlier build's delete left files
    bool fileGoes;     // no list names it and nothing else is left in it
  } cases[] = {
      {"Two-Sided", 120, "KQ5CP02.zsr", false, false},
      {"KeepPreset", 126, "user0000.zst", false, false},
      {"Alone", 127, "user0001.zst", true, true},
  };
  for (const Case& c : cases) {
    for (const Damage damage : {kLostSection, kCutList, kUpgradeThenCutList}) {
      SCOPED_TRACE(std::string(c.name) + ", " + damageNames[damage]);
      for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
      std::filesystem::copy(start, root(), std::filesystem::copy_options::recursive);
      const std::string file = rootPath(std::string("c/_zolp/") + c.file);
      if (c.marked) std::ofstream(file, std::ios::app | std::ios::binary) << "[ZOLP]\r\nUSED=0\r\n";
      const std::string otherSection = Section(ReadTextOf(file), kOther);
      const std::map<std::string, std::string> before = SettingsFiles();
      const HostRun deleted = Sheet(kDemo, "click 2002\nlist 2139 data " + std::to_string(c.item) +
                                               "\nclick 1007 2140\nanswer ok\nclick 1007 8\ncancel\n");
      ASSERT_EQ(deleted.code, 0) << deleted.output;
      std::vector<std::string> demoAfter = demo;
      demoAfter.erase(demoAfter.begin() + (c.item - 119));
      ASSERT_EQ(Presets(kDemo), demoAfter);
      std::map<std::string, std::string> after = SettingsFiles();
      EXPECT_EQ(after.count(c.file), c.fileGoes ? 0u : 1u);
      for (const auto& [name, bytes] : before) {
        if (name == c.file || name == "KQ5CE170.ini") continue;
        EXPECT_TRUE(after[name] == bytes) << name << " changed by the delete";
      }
      EXPECT_TRUE(Section(ReadTextOf(file), kDemo).empty()) << "ZOLP Demo's set, left in its file";
      EXPECT_TRUE(Section(ReadTextOf(file), kOther) == otherSection) << "Other Printer's set, changed";

      if (damage == kUpgradeThenCutList) {
        const HostRun upgraded = Host({"printer", "upgrade", kDemo}, env_);
        ASSERT_EQ(upgraded.code, 0) << upgraded.output;
      }
      if (damage == kLostSection) LoseSection(kDemo);
      else CutList(kDemo);
      const HostRun repaired = RepairNamed(kDemo);
      ASSERT_EQ(repaired.code, 0) << repaired.output;
      for (const char* told : {"  installed:   preset '", "  listed:      preset '"})
        EXPECT_EQ(repaired.output.find(told + std::string(c.name) + "'"), std::string::npos) << repaired.output;
      // Every other preset of ZOLP Demo's is listed again, the deleted one not.
      std::vector<std::string> listed = Presets(kDemo), expected = demoAfter;
      std::sort(listed.begin(), listed.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(listed, expected) << repaired.output;
      EXPECT_TRUE(Section(ReadTextOf(file), kDemo).empty()) << "ZOLP Demo's set, in its file again";
      EXPECT_EQ(Presets(kOther), other);
      EXPECT_TRUE(Section(ReadTextOf(file), kOther) == otherSection) << "Other Printer's set, changed";
      EXPECT_EQ(Host({"printer", "list"}, env_).code, 0);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(start, ec);
}

}  // namespace
